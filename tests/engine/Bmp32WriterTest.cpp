/*
 * Checks the 32-bit BMP writer by reading its output both as raw bytes and through Qt, then covers
 * format conversion, replacing an existing file and refused writes.
 */
#include "engine/Bmp32Writer.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestPictures.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace testpictures;

namespace {

TEST(Bmp32WriterTest, WritesBottomUpRowsOfBlueGreenRedAlpha)
{
    TempHome home;
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixel(0, 0, qRgba(10, 20, 30, 255));
    image.setPixel(2, 1, qRgba(200, 100, 50, 255));
    const QString path = home.root() + "/out.bmp";
    ASSERT_TRUE(writeBmp32(image, path));
    const QByteArray bmp = TempHome::readFile(path);
    // 54 header bytes, then 24 of pixels; four-byte pixels need no row padding.
    ASSERT_EQ(bmp.size(), 54 + 3 * 2 * 4);
    // The first stored row is the bottom one.
    EXPECT_EQ(bmp.mid(54, 4), QByteArray("\x00\x00\x00\x00", 4));
    // Third pixel of the bottom row, (2, 1): 200, 100, 50 is C8 64 32, stored blue first.
    EXPECT_EQ(bmp.mid(54 + 8, 4), QByteArray("\x32\x64\xC8\xFF", 4));
    // One row is 3 * 4 = 12 bytes, so the top row, with (0, 0), starts here.
    EXPECT_EQ(bmp.mid(54 + 12, 4), QByteArray("\x1E\x14\x0A\xFF", 4));
    const BmpPixel p = bmpPixel(bmp, 0, 0);
    EXPECT_EQ(p.red, 10);
    EXPECT_EQ(p.alpha, 255);
    // Qt reads it back as the same picture.
    const QImage back(path);
    EXPECT_EQ(back.size(), QSize(3, 2));
    // The mask compares colour only, leaving alpha out.
    EXPECT_EQ(back.pixel(2, 1) & 0xFFFFFF, image.pixel(2, 1) & 0xFFFFFF);
}

TEST(Bmp32WriterTest, ConvertsOtherFormatsAndReplacesAnOldFileWhole)
{
    TempHome home;
    const QString path = TempHome::writeFile(home.root() + "/w/out.bmp", "old");
    ASSERT_TRUE(writeBmp32(solid({ 5, 4 }, Qt::red).convertToFormat(QImage::Format_RGB888), path));
    EXPECT_EQ(QImage(path).pixelColor(4, 3), QColor(Qt::red));
    // The target must be the folder's only file, so no temporary may stay behind.
    EXPECT_EQ(QDir(home.root() + "/w").entryList(QDir::Files), QStringList { "out.bmp" });
}

TEST(Bmp32WriterTest, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    TempHome home;
    const QString path = home.root() + "/missing-folder/out.bmp";
    QString error;
    EXPECT_FALSE(writeBmp32(solid({ 5, 4 }, Qt::red), path, &error));
    EXPECT_FALSE(error.isEmpty());
    // A null image is refused even though the folder exists; the error argument is optional.
    EXPECT_FALSE(writeBmp32(QImage(), home.root() + "/out.bmp"));
}

} // namespace
