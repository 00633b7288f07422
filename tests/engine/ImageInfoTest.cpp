/*
 * Checks what TImageFileObject::GetImageInfo tells about a picture file: its width and height in
 * pixels and its length in bytes. The tests put real files into a temporary home and compare the
 * answer with the size they were made with. Taken together they pin down that the extension
 * decides whether a pixel size is looked for, that the header is enough to find it, and that a
 * failure shows as zeros in the result and not as an error.
 */
#include "engine/uImageFileObject.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestPictures.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace testpictures;

namespace {

class ImageInfoTest : public ::testing::Test {
protected:
    TempHome home;
    QString folder = home.root() + "/pictures/";
};

TEST_F(ImageInfoTest, AJpegGivesItsSizeAndBytes)
{
    // The upper-case extension is deliberate: names have to match whatever their case, as "a.Bmp"
    // does below.
    const QString path = write(folder + "photo.JPG", solid({ 1024, 768 }, Qt::gray), "jpeg");
    const TImageInfo info = TImageFileObject::GetImageInfo(path);
    EXPECT_EQ(info.ImgWidth, 1024);
    EXPECT_EQ(info.ImgHeight, 768);
    EXPECT_EQ(info.FileSize, QFileInfo(path).size());
    EXPECT_GT(info.FileSize, 0);
}

TEST_F(ImageInfoTest, EveryOtherFormatTakenReportsItsSizeToo)
{
    const struct {
        const char* name;
        const char* format;
        QSize size;
    } cases[] = {
        { "a.png", "png", { 30, 20 } },
        { "a.Bmp", "bmp", { 7, 9 } },
        { "a.webp", "webp", { 33, 12 } },
        { "a.tiff", "tiff", { 5, 40 } },
    };
    for (const auto& c : cases) {
        const TImageInfo info
            = TImageFileObject::GetImageInfo(write(folder + c.name, solid(c.size, Qt::red), c.format));
        EXPECT_EQ(QSize(info.ImgWidth, info.ImgHeight), c.size) << c.name;
    }
    const QString gif = TempHome::writeFile(folder + "moving.gif", animatedGif({ 16, 9 }, { Qt::red, Qt::blue }));
    const TImageInfo info = TImageFileObject::GetImageInfo(gif);
    EXPECT_EQ(QSize(info.ImgWidth, info.ImgHeight), QSize(16, 9));
}

TEST_F(ImageInfoTest, ThePixelSizeComesFromTheHeaderAlone)
{
    // A PNG that is nothing but its header still tells its size.
    const QString path = TempHome::writeFile(folder + "huge.png", pngHeaderOnly({ 30000, 20000 }));
    const TImageInfo info = TImageFileObject::GetImageInfo(path);
    EXPECT_EQ(info.ImgWidth, 30000);
    EXPECT_EQ(info.ImgHeight, 20000);
}

TEST_F(ImageInfoTest, APhotoTurnedByItsExifOrientationReportsItsUprightSize)
{
    const QString path = writeJpegWithMetadata(folder + "phone.jpg", solid({ 40, 20 }, Qt::red), 6);
    // Orientation 6 asks for a quarter turn, so the stored 40 x 20 is seen as 20 x 40 and the two
    // sides must come back swapped.
    const TImageInfo info = TImageFileObject::GetImageInfo(path);
    EXPECT_EQ(info.ImgWidth, 20);
    EXPECT_EQ(info.ImgHeight, 40);
}

TEST_F(ImageInfoTest, OtherNamesGetOnlyTheirByteSize)
{
    const QString path = write(folder + "picture.xpm", solid({ 30, 20 }, Qt::red), "png");
    // The content is a valid PNG, so the zeros below can only come from the name.
    const TImageInfo info = TImageFileObject::GetImageInfo(path);
    EXPECT_EQ(info.ImgWidth, 0);
    EXPECT_EQ(info.ImgHeight, 0);
    EXPECT_EQ(info.FileSize, QFileInfo(path).size());
}

TEST_F(ImageInfoTest, MissingAndUndecodableFilesGiveZeros)
{
    const TImageInfo missing = TImageFileObject::GetImageInfo(folder + "none.jpg");
    EXPECT_EQ(missing.ImgWidth + missing.ImgHeight, 0);
    EXPECT_EQ(missing.FileSize, 0);
    const TImageInfo broken = TImageFileObject::GetImageInfo(TempHome::writeFile(folder + "x.jpg", "not a jpeg"));
    EXPECT_EQ(broken.ImgWidth + broken.ImgHeight, 0);
    // "not a jpeg" is 10 bytes long; the byte size is kept even when no picture can be recognised.
    EXPECT_EQ(broken.FileSize, 10);
    const TImageInfo empty = TImageFileObject::GetImageInfo(TempHome::writeFile(folder + "e.png", ""));
    EXPECT_EQ(empty.ImgWidth + empty.ImgHeight + empty.FileSize, 0);
}

} // namespace
