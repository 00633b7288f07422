/*
 * Composes screen-sized images from picture files with composeScreenPicture and samples pixels
 * whose colour follows from the geometry. The sources are mostly JPEGs with large plain areas,
 * written into a temporary home; some carry an orientation tag, and some are too large for the
 * decoding limit in force. Samples from a picture are compared loosely because JPEG is lossy,
 * while the black around it is compared exactly.
 */
#include "platform/desktop/ScreenPicture.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace {

const QSize kScreen(640, 480);

// Left half red, right half blue, a green square in the middle.
QImage halvesWithCentre(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    // Taking the width minus the left half leaves no uncovered column when the width is odd.
    painter.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    painter.fillRect(width / 2 - 50, height / 2 - 50, 100, 100, Qt::green);
    return image;
}

// Within what JPEG's rounding leaves of a pure colour.
bool near(QRgb pixel, const QColor& colour)
{
    // Each channel must be less than 40 away from the wanted one, which still keeps the pure
    // colours used here well apart.
    return std::abs(qRed(pixel) - colour.red()) < 40 && std::abs(qGreen(pixel) - colour.green()) < 40
        && std::abs(qBlue(pixel) - colour.blue()) < 40;
}

// Decoding is held to a small budget here, so a picture that would be decoded whole fails.
class SmallDecodeBudget {
public:
    // The limit belongs to QImageReader as a whole, not to one reader, so it holds for all
    // decoding in the process until the destructor puts the old value back. The guard therefore
    // has to be a named local; a temporary would end at once.
    explicit SmallDecodeBudget(int megabytes)
        : m_saved(QImageReader::allocationLimit())
    {
        QImageReader::setAllocationLimit(megabytes);
    }
    ~SmallDecodeBudget() { QImageReader::setAllocationLimit(m_saved); }

private:
    int m_saved;
};

} // namespace

TEST(ScreenPicture, ALargePictureCentredDecodesOnlyWhatTheScreenShows)
{
    TempHome home;
    const QString path = home.root() + QStringLiteral("/large.jpg");
    ASSERT_TRUE(halvesWithCentre(3000, 2000).save(path, "JPEG", 95));
    const SmallDecodeBudget budget(8); // the whole picture needs 24 MB
    // Proves that the limit bites: a plain read of the file fails, so the composition below cannot
    // succeed by decoding it whole.
    ASSERT_TRUE(QImageReader(path).read().isNull());

    const QImage screen = composeScreenPicture(path, kScreen, WallpaperPosition::Centre);
    ASSERT_EQ(screen.size(), kScreen);
    // The screen shows the picture's columns (3000 - 640) / 2 = 1180 to 1819. The green square,
    // columns 1450 to 1549, lands on screen columns 270 to 369.
    EXPECT_TRUE(near(screen.pixel(320, 240), Qt::green));
    EXPECT_TRUE(near(screen.pixel(5, 240), Qt::red)); // the picture's columns 1180 on
    EXPECT_TRUE(near(screen.pixel(634, 240), Qt::blue));
}

TEST(ScreenPicture, ALargePictureStretchedIsDecodedAtScreenSize)
{
    TempHome home;
    const QString path = home.root() + QStringLiteral("/large.jpg");
    ASSERT_TRUE(halvesWithCentre(3000, 2000).save(path, "JPEG", 95));
    const SmallDecodeBudget budget(8);
    const QImage screen = composeScreenPicture(path, kScreen, WallpaperPosition::Stretch);
    ASSERT_EQ(screen.size(), kScreen);
    // Stretched to 640 wide, the colour border falls at column 320 and the green square shrinks to
    // about 21 columns around it, far from both samples.
    EXPECT_TRUE(near(screen.pixel(100, 100), Qt::red));
    EXPECT_TRUE(near(screen.pixel(540, 100), Qt::blue));
}

TEST(ScreenPicture, APhotoIsShownUpright)
{
    TempHome home;
    // Stored on its side (red left, blue right) with an EXIF turn of 90 degrees clockwise:
    // upright it is red above blue.
    const QString path = home.root() + QStringLiteral("/phone.jpg");
    QImageWriter writer(path, "jpeg");
    // This writes an orientation tag and leaves the stored pixels on their side, so the turn is
    // left to whoever reads the file.
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    QImage sideways(200, 100, QImage::Format_RGB32);
    sideways.fill(Qt::red);
    // The temporary painter ends with this statement, so the image is finished before it is
    // written.
    QPainter(&sideways).fillRect(100, 0, 100, 100, Qt::blue);
    ASSERT_TRUE(writer.write(sideways));

    const QImage screen = composeScreenPicture(path, kScreen, WallpaperPosition::Centre);
    ASSERT_EQ(screen.size(), kScreen);
    // Centred, the upright picture covers columns 270 to 369 and rows 140 to 339, with the colour
    // border at row 240.
    EXPECT_TRUE(near(screen.pixel(320, 240 - 50), Qt::red)); // upright: 100 wide, 200 high
    EXPECT_TRUE(near(screen.pixel(320, 240 + 50), Qt::blue));
    // Column 260 is ten columns left of the picture. Were the picture shown unturned, 200 wide, it
    // would begin at column 220 and this pixel would not be black.
    EXPECT_EQ(screen.pixel(320 - 60, 240), qRgb(0, 0, 0));
}

TEST(ScreenPicture, ATurnedPhotoLargerThanTheScreenIsCutAroundItsCentre)
{
    TempHome home;
    const QString path = home.root() + QStringLiteral("/tall.jpg");
    QImageWriter writer(path, "jpeg");
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    QImage sideways(1000, 400, QImage::Format_RGB32);
    sideways.fill(Qt::red);
    QPainter(&sideways).fillRect(500, 0, 500, 400, Qt::blue);
    ASSERT_TRUE(writer.write(sideways));

    // Upright 400 x 1000: rows 260 to 740 fill the screen's height, centred across.
    const QImage screen = composeScreenPicture(path, kScreen, WallpaperPosition::Centre);
    ASSERT_EQ(screen.size(), kScreen);
    // The border between the colours is at upright row 500, which is screen row 500 - 260 = 240,
    // so rows 100 and 400 lie on either side of it.
    EXPECT_TRUE(near(screen.pixel(320, 100), Qt::red));
    EXPECT_TRUE(near(screen.pixel(320, 400), Qt::blue));
    EXPECT_TRUE(near(screen.pixel(125, 100), Qt::red)); // columns 120 to 519
    EXPECT_EQ(screen.pixel(115, 100), qRgb(0, 0, 0));
    EXPECT_TRUE(near(screen.pixel(515, 400), Qt::blue));
    EXPECT_EQ(screen.pixel(525, 400), qRgb(0, 0, 0));
}

TEST(ScreenPicture, NothingForAFileThatIsNoPicture)
{
    TempHome home;
    const QString path = TempHome::writeFile(home.root() + QStringLiteral("/empty.png"), QByteArray());
    // A file that exists but holds no bytes and a path with no file behind it end alike, in a null
    // image and not in a black screen.
    EXPECT_TRUE(composeScreenPicture(path, kScreen, WallpaperPosition::Centre).isNull());
    EXPECT_TRUE(
        composeScreenPicture(home.root() + QStringLiteral("/missing.png"), kScreen, WallpaperPosition::Tile).isNull());
}
