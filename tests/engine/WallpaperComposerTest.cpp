/*
 * Exercises the composer end to end: a generated picture goes to disk, a request names it with a
 * position and size code, and the resulting bitmap is read back and checked pixel by pixel. The
 * screen is only 64 x 48, so every expected place can be worked out by hand. A patterned 16 x 16
 * background makes a shifted tile show up as a wrong colour. Other tests cover the outcomes where
 * the source picture itself is applied and no bitmap may appear. The parameterized suite at the
 * end draws one wallpaper whole and in parts and requires identical pixels.
 */
#include "engine/WallpaperComposer.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestPictures.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace testpictures;

namespace {

const QSize kScreen(64, 48);

// The members depend on one another in declaration order: home must exist before the paths built
// from its folders, and tile before the background written from it. Reordering them would use a
// member before it is constructed.
class WallpaperComposerTest : public ::testing::Test {
protected:
    // Takes the raw codes: position 0 centres, 1 tiles and 2 stretches; size 0 keeps the picture's
    // own size and 1 lets it shrink to fit. Without a background that field keeps its default,
    // which stands for no background at all.
    CompositionRequest request(const QString& picture, int position, int size, bool withBackground = true)
    {
        CompositionRequest r;
        r.picture = picture;
        r.position = wallpaperPositionFromCode(position);
        r.sizeCode = size;
        if (withBackground)
            r.background = background;
        r.screen = kScreen;
        r.output = output;
        return r;
    }

    // Goes back to the bitmap at the output path, so a check made after a second compose sees the
    // second result.
    QColor at(int x, int y) const { return bmpColorAt(output, x, y); }

    TempHome home;
    QString folder = home.root() + "/pictures/";
    QString output = home.appPath() + "Wallpaper.bmp";
    QImage tile = pattern({ 16, 16 });
    QString background = write(home.appPath() + "images/bg.png", tile, "png");
    WallpaperComposer composer;
};

TEST_F(WallpaperComposerTest, CentresASmallPictureOverBackgroundTilesFromTheTopLeft)
{
    const QString picture = write(folder + "red.png", solid({ 20, 10 }, Qt::red), "png");
    const CompositionResult result = composer.compose(request(picture, 0, 1));
    EXPECT_EQ(result.appliedPath, output);
    EXPECT_TRUE(result.pictureReadable);

    const QByteArray bmp = TempHome::readFile(output);
    // 14 bytes of file header, 40 of info header, then 4 bytes for each of 64 x 48 pixels: 12342
    // in all. Four-byte pixels need no row padding. The assertion also guards the fixed offsets
    // read below.
    ASSERT_EQ(bmp.size(), 14 + 40 + 64 * 48 * 4);
    EXPECT_EQ(bmp.left(2), "BM");
    EXPECT_EQ(qFromLittleEndian<quint32>(bmp.constData() + 14), 40u) << "BITMAPINFOHEADER";
    EXPECT_EQ(qFromLittleEndian<qint32>(bmp.constData() + 18), 64);
    EXPECT_EQ(qFromLittleEndian<qint32>(bmp.constData() + 22), 48) << "bottom-up rows";
    EXPECT_EQ(qFromLittleEndian<quint16>(bmp.constData() + 28), 32);
    EXPECT_EQ(qFromLittleEndian<quint32>(bmp.constData() + 30), 0u) << "BI_RGB";

    // The picture sits at (22, 19) .. (41, 28); everything else shows the tile's own pixels.
    EXPECT_EQ(at(22, 19), QColor(Qt::red));
    EXPECT_EQ(at(41, 28), QColor(Qt::red));
    // One column left of the picture. Tiles start at the screen's corner, not at the picture's, so
    // the expected pixel is the screen coordinate modulo 16, here (5, 3).
    EXPECT_EQ(at(21, 19), tile.pixelColor(21 % 16, 19 % 16));
    EXPECT_EQ(at(0, 0), tile.pixelColor(0, 0));
    EXPECT_EQ(at(63, 47), tile.pixelColor(63 % 16, 47 % 16));
    // Row 29 is the first below the picture, which ends at row 28.
    EXPECT_EQ(at(40, 29), tile.pixelColor(40 % 16, 29 % 16));
    EXPECT_EQ(bmpPixel(bmp, 30, 20).alpha, 255);
    EXPECT_EQ(bmpPixel(bmp, 0, 0).alpha, 255);
    // Only files are listed, so the images folder beside the bitmap does not disturb the
    // comparison.
    EXPECT_EQ(QDir(home.appPath()).entryList(QDir::Files), QStringList { "Wallpaper.bmp" }) << "no temporary file left";
}

TEST_F(WallpaperComposerTest, WithoutABackgroundTheBlankSpaceStaysBlackAndTransparent)
{
    const QString picture = write(folder + "red.png", solid({ 20, 10 }, Qt::red), "png");
    composer.compose(request(picture, 0, 0, false));
    const QByteArray bmp = TempHome::readFile(output);
    const BmpPixel corner = bmpPixel(bmp, 0, 0);
    // No channel can be negative, so a sum of 0 means that each of the four is 0.
    EXPECT_EQ(corner.red + corner.green + corner.blue + corner.alpha, 0);
    const BmpPixel middle = bmpPixel(bmp, 32, 24);
    EXPECT_EQ(middle.red, 255);
    EXPECT_EQ(middle.alpha, 255);
}

TEST_F(WallpaperComposerTest, ALargePictureShrinksToFitAndLeavesBarsOfBackground)
{
    // 128 x 64 on 64 x 48: the width decides, 64 x 32 drawn at (0, 8).
    const QString picture = write(folder + "wide.png", halves({ 128, 64 }, Qt::red, Qt::blue), "png");
    // The factors are 64 / 128 = 0.5 and 48 / 64 = 0.75; the smaller one wins, or the picture
    // would overflow the width.
    composer.compose(request(picture, 0, 1));
    // The picture fills rows 8 to 39, so rows 7 and 40 are the nearest ones that must still show
    // background. The colours are compared loosely because scaling may blend them.
    EXPECT_EQ(at(10, 7), tile.pixelColor(10, 7));
    EXPECT_TRUE(near(at(10, 9), Qt::red));
    EXPECT_TRUE(near(at(60, 38), Qt::blue));
    EXPECT_EQ(at(10, 40), tile.pixelColor(10, 40 % 16));
}

TEST_F(WallpaperComposerTest, ABannerWiderThanTheScreenIsCutOffOnBothSides)
{
    // The fit code does not shrink this banner: it is wider than the screen but, at 20 rows, not
    // taller. Drawn pixel for pixel from a PNG, it can be compared exactly.
    const QImage banner = pattern({ 100, 20 });
    const QString picture = write(folder + "banner.png", banner, "png");
    composer.compose(request(picture, 0, 1));
    // Offset (-18, 14): screen column 0 shows the banner's column 18.
    EXPECT_EQ(at(0, 14), banner.pixelColor(18, 0));
    // The far corner: column 63 + 18 = 81 and row 33 - 14 = 19, the banner's last row.
    EXPECT_EQ(at(63, 33), banner.pixelColor(81, 19));
    EXPECT_EQ(at(5, 13), tile.pixelColor(5, 13));
}

TEST_F(WallpaperComposerTest, AJpegBannerDecodesOnlyWhatShowsAndLandsInPlace)
{
    // Left third red, the rest blue: column 0 of the screen is banner column 18 (red),
    // column 40 is banner column 58 (blue).
    QImage banner = solid({ 100, 20 }, Qt::blue);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 33; ++x)
            banner.setPixelColor(x, y, Qt::red);
    const QString picture = write(folder + "banner.jpg", banner, "jpeg");
    composer.compose(request(picture, 0, 0));
    // Screen row 24 is banner row 10, and red reaches screen column 32 - 18 = 14. Both samples
    // stay well away from that edge, where JPEG compression smears the colours.
    EXPECT_TRUE(near(at(0, 24), Qt::red));
    EXPECT_TRUE(near(at(40, 24), Qt::blue));
    EXPECT_EQ(at(5, 13), tile.pixelColor(5, 13));
}

TEST_F(WallpaperComposerTest, APhotoWithAnExifOrientationIsDrawnUpright)
{
    // Stored with red on top; orientation 6 means "turn a quarter clockwise to view", so the
    // viewer sees red on the right and blue on the left, 20 x 40.
    const QString picture = writeJpegWithMetadata(folder + "phone.jpg", halves({ 40, 20 }, Qt::red, Qt::blue), 6);
    composer.compose(request(picture, 0, 0));
    // Offset (22, 4).
    EXPECT_TRUE(near(at(24, 24), Qt::blue));
    // The upright picture covers columns 22 to 41 and changes from blue to red at column 32. An
    // ignored orientation would give a 40 x 20 picture with red above blue, and these samples
    // would fail.
    EXPECT_TRUE(near(at(39, 24), Qt::red));
    EXPECT_EQ(at(21, 24), tile.pixelColor(21 % 16, 24 % 16));
    EXPECT_EQ(at(24, 3), tile.pixelColor(24 % 16, 3));
    EXPECT_TRUE(near(at(24, 4), Qt::blue));
}

TEST_F(WallpaperComposerTest, AnUprightPhotoLargerThanTheScreenIsScaledInItsStoredAxes)
{
    // Stored 160 x 80, viewed 80 x 160: fits to 24 x 48 at (20, 0).
    const QString picture = writeJpegWithMetadata(folder + "phone.jpg", halves({ 160, 80 }, Qt::red, Qt::blue), 6);
    composer.compose(request(picture, 0, 1));
    // The height decides: 48 / 160 = 0.3, and 0.3 x 80 = 24 columns, from 20 to 43. Columns 19 and
    // 44 are therefore the first ones outside.
    EXPECT_EQ(at(19, 20), tile.pixelColor(19 % 16, 20 % 16));
    EXPECT_TRUE(near(at(22, 20), Qt::blue));
    EXPECT_TRUE(near(at(41, 20), Qt::red));
    EXPECT_EQ(at(44, 20), tile.pixelColor(44 % 16, 20 % 16));
}

TEST_F(WallpaperComposerTest, ATiledPictureThatShrankIsWrittenAtItsNewSize)
{
    const QString picture = write(folder + "big.png", solid({ 128, 96 }, Qt::green), "png");
    // Shrinking changes the pixels to be tiled, so the source file can no longer be applied and a
    // bitmap of one tile is written instead. Both factors are 0.5, which gives 64 x 48.
    EXPECT_EQ(composer.compose(request(picture, 1, 1)).appliedPath, output);
    const QImage written(output);
    EXPECT_EQ(written.size(), QSize(64, 48));
    EXPECT_EQ(written.pixelColor(10, 10), QColor(Qt::green));
}

TEST_F(WallpaperComposerTest, StretchedAndSmallTiledPicturesGoToTheDesktopAsTheyAre)
{
    const QString picture = write(folder + "big.png", solid({ 128, 96 }, Qt::green), "png");
    // A stretched picture is not shrunk even when it is larger than the screen and the fit code is
    // set.
    EXPECT_EQ(composer.compose(request(picture, 2, 1)).appliedPath, picture);
    const QString small = write(folder + "small.png", solid({ 8, 8 }, Qt::green), "png");
    EXPECT_EQ(composer.compose(request(small, 1, 1)).appliedPath, small);
    EXPECT_FALSE(QFileInfo::exists(output));
}

TEST_F(WallpaperComposerTest, AMissingOrUndecodableBackgroundAbandonsTheComposition)
{
    const QString picture = write(folder + "red.png", solid({ 20, 10 }, Qt::red), "png");
    // The two failures differ: here the file does not exist, while the second request names a file
    // that is there but holds no picture. Both fall back to the source picture and write nothing.
    CompositionRequest missing = request(picture, 0, 1);
    missing.background = home.appPath() + "images/none.jpg";
    EXPECT_EQ(composer.compose(missing).appliedPath, picture);
    CompositionRequest broken = request(picture, 0, 1);
    broken.background = TempHome::writeFile(home.appPath() + "images/broken.jpg", "not a picture");
    EXPECT_EQ(composer.compose(broken).appliedPath, picture);
    EXPECT_FALSE(QFileInfo::exists(output));
}

TEST_F(WallpaperComposerTest, ABitmapThatCannotBeWrittenLeavesThePictureItselfApplied)
{
    // A folder where the bitmap should go: the rename into place fails even for root.
    QDir().mkpath(output);
    const QString picture = write(folder + "red.png", solid({ 20, 10 }, Qt::red), "png");
    const CompositionResult result = composer.compose(request(picture, 0, 1));
    EXPECT_EQ(result.appliedPath, picture);
    // The failure lies in writing, not in decoding, so the picture still counts as readable.
    EXPECT_TRUE(result.pictureReadable);
    EXPECT_EQ(QDir(home.appPath()).entryList(QDir::Files), QStringList()) << "no temporary file left";
}

TEST_F(WallpaperComposerTest, EachChangeReplacesTheBitmapWithTheNewPicture)
{
    const QString red = write(folder + "red.png", solid({ 20, 10 }, Qt::red), "png");
    const QString blue = write(folder + "blue.png", solid({ 10, 10 }, Qt::blue), "png");
    composer.compose(request(red, 0, 1));
    EXPECT_EQ(at(32, 24), QColor(Qt::red));
    composer.compose(request(blue, 0, 1));
    EXPECT_EQ(at(32, 24), QColor(Qt::blue));
    // The red picture covered columns 22 to 41, the narrower blue one only 27 to 36. Column 23 was
    // red before, so it shows whether the second bitmap started from a fresh background.
    EXPECT_EQ(at(23, 24), tile.pixelColor(23 % 16, 24 % 16)) << "the old picture is gone";
}

} // namespace

namespace {

struct PartCase {
    const char* name;
    int position;
    int size;
    QSize picture;
};

// Lets GoogleTest print a failing case by its name; it finds the operator through the namespace of
// PartCase.
std::ostream& operator<<(std::ostream& out, const PartCase& partCase)
{
    return out << partCase.name;
}

class ComposedPartsTest : public WallpaperComposerTest, public ::testing::WithParamInterface<PartCase> { };

// One picture across several screens: each screen's part, drawn on its own, is exactly that
// part of the whole wallpaper, so that the parts line up across the screens' edges, the
// background's tiles and a tiled picture too.
TEST_P(ComposedPartsTest, EachPartIsItsPlaceOfTheWhole)
{
    const PartCase& c = GetParam();
    const QString picture = write(folder + "pattern.png", pattern(c.picture), "png");
    CompositionRequest whole = request(picture, c.position, c.size);
    // 75 is 48 + 27, the widths of the first two parts, which stand side by side.
    whole.screen = QSize(75, 48);
    ASSERT_TRUE(composer.composePart(whole, QRect(QPoint(0, 0), whole.screen)).pictureReadable);
    // A deep copy, because the loop composes again with the same composer and the reference must
    // outlive those calls.
    const QImage all = composer.lastPart().copy();
    // The first two parts meet at column 48 and differ in height, like unequal screens. The third
    // starts at (5, 30), inside a background tile in both directions, so a part that restarted its
    // tiles at its own corner would fail.
    for (const QRect& part : { QRect(0, 0, 48, 27), QRect(48, 0, 27, 48), QRect(5, 30, 37, 13) }) {
        SCOPED_TRACE(part.x());
        const CompositionResult result = composer.composePart(whole, part);
        // A part is written as a bitmap in every case here, including the stretched and small
        // tiled pictures that compose() would apply as they are.
        EXPECT_EQ(result.appliedPath, output);
        // QImage treats images of different formats as unequal, so the bitmap read back is
        // converted before the comparison.
        EXPECT_EQ(QImage(output).convertToFormat(QImage::Format_ARGB32_Premultiplied), all.copy(part));
    }
}

// The sizes avoid even divisions. Tiles 13 wide leave 48 = 3 x 13 + 9, so the second part must
// begin at tile column 9; the fitted 200 x 90 picture has the factor 0.375, and its 33.75 rows are
// not whole either.
INSTANTIATE_TEST_SUITE_P(Parts, ComposedPartsTest,
    ::testing::Values(PartCase { "centredSmallOverTiles", 0, 0, QSize(20, 14) },
        PartCase { "centredFitted", 0, 1, QSize(200, 90) }, PartCase { "centredLargerCutOff", 0, 0, QSize(120, 100) },
        PartCase { "tiled", 1, 0, QSize(13, 11) }, PartCase { "stretched", 2, 0, QSize(30, 20) }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
