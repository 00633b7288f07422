/*
 * Writes BMP files piece by piece with bmprows::Writer and compares them with an image built pixel
 * by pixel, read back once through Qt and once through bmprows::Reader. The writer has to be
 * committed before either reader opens the path. A second test turns a bitmap with transparency
 * into an opaque one and checks that a PNG is refused.
 */
#include "decode/BmpRows.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestPictures.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

using namespace testpictures;

namespace {

// A canvas written in pieces at their places, black where none went, read back by Qt and by
// the row reader alike, at both depths.
TEST(BmpRowsTest, PiecesGoToTheirPlacesAndReadBackRowByRow)
{
    TempHome home;
    const QImage left = pattern({ 30, 17 });
    // The two pieces fill the width exactly, 30 + 17 = 47, but the left one is 17 rows high on a
    // canvas of 30, so the area below it stays unwritten.
    const QImage right = solid({ 17, 30 }, QColor(10, 200, 30));
    for (const auto depth : { bmprows::Writer::Depth::Opaque24, bmprows::Writer::Depth::WithAlpha32 }) {
        SCOPED_TRACE(int(depth));
        const QString path = home.root() + QStringLiteral("/canvas-%1.bmp").arg(int(depth));
        bmprows::Writer canvas(path, QSize(47, 30), depth);
        ASSERT_TRUE(canvas.isOpen()) << canvas.errorString().toStdString();
        EXPECT_TRUE(canvas.write(QPoint(0, 0), left.convertToFormat(QImage::Format_RGB32)));
        EXPECT_TRUE(canvas.write(QPoint(30, 0), right.convertToFormat(QImage::Format_RGB32)));
        // What falls outside is cut off.
        EXPECT_TRUE(canvas.write(QPoint(40, 25), solid({ 20, 20 }, Qt::blue).convertToFormat(QImage::Format_RGB32)));
        ASSERT_TRUE(canvas.commit()) << canvas.errorString().toStdString();

        QImage expected(47, 30, QImage::Format_RGB32);
        expected.fill(Qt::black);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 30; ++x)
                expected.setPixel(x, y, left.pixel(x, y) | 0xff000000);
        // Of the blue square placed at (40, 25) only 7 columns and 5 rows fit: x 40 to 46 and y 25
        // to 29. It was written last and so covers the right piece there.
        for (int y = 0; y < 30; ++y)
            for (int x = 30; x < 47; ++x)
                expected.setPixel(x, y, y >= 25 && x >= 40 ? qRgb(0, 0, 255) : qRgb(10, 200, 30));
        // Both sides are compared as RGB32 because the file with alpha may be read in another
        // format.
        EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB32), expected);

        const bmprows::Reader reader(path);
        ASSERT_TRUE(reader.isOpen());
        ASSERT_EQ(reader.size(), QSize(47, 30));
        // Rows 14 to 17 cross the lower edge of the left piece: 14 to 16 hold its pattern and 17
        // is black there. Rows counted from the wrong end would not match.
        QImage rows(47, 4, QImage::Format_RGB32);
        ASSERT_TRUE(reader.readRows(14, 4, rows.bits(), rows.bytesPerLine()));
        EXPECT_EQ(rows, expected.copy(0, 14, 47, 4));
    }
}

// A composed 32-bit bitmap becomes an opaque 24-bit one with the same colours; anything that
// is no such bitmap is refused with the reason.
TEST(BmpRowsTest, ACopyAsOpaqueKeepsTheColoursAndRefusesOtherFiles)
{
    TempHome home;
    QImage composed(21, 13, QImage::Format_ARGB32);
    // Transparent pixels hold black as their colour, which is what has to remain at (0, 0) once
    // the alpha is dropped.
    composed.fill(Qt::transparent);
    composed.setPixelColor(4, 5, QColor(200, 100, 50));
    const QString source = write(home.root() + QStringLiteral("/composed.bmp"), composed, "BMP");
    const QString target = home.root() + QStringLiteral("/opaque.bmp");
    QString error;
    ASSERT_TRUE(bmprows::copyAsOpaque(source, target, &error)) << error.toStdString();
    const QImage copy(target);
    EXPECT_FALSE(copy.hasAlphaChannel());
    EXPECT_EQ(copy.pixelColor(4, 5), QColor(200, 100, 50));
    EXPECT_EQ(copy.pixelColor(0, 0), QColor(Qt::black));

    const QString png = write(home.root() + QStringLiteral("/picture.png"), composed, "PNG");
    EXPECT_FALSE(bmprows::Reader(png).isOpen());
    EXPECT_FALSE(bmprows::copyAsOpaque(png, target, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
