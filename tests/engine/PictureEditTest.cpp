/*
 * Covers the editing of picture files on disk and the two helpers it leans on: the choice of an
 * encoder by file name and the handling of JPEG metadata. The editing tests write a picture,
 * change it in place with editPictureFile and read it back, checking pixels, format and metadata.
 * The helper tests need no edit and feed names or raw bytes straight in.
 */
#include "engine/PictureEdit.h"
#include "decode/JpegMetadata.h"
#include "engine/EncoderLookup.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestPictures.h"

#include <QDir>
#include <QImageReader>

#include <gtest/gtest.h>

using namespace testpictures;

namespace {

class PictureEditTest : public ::testing::Test {
protected:
    // Applies the Exif orientation, so the tests compare what a viewer shows and not the stored
    // pixels. A file that cannot be read gives a null image.
    static QImage read(const QString& path)
    {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        return reader.read();
    }

    TempHome home;
    QString folder = home.root() + "/pictures/";
};

TEST_F(PictureEditTest, TurningAPngClockwiseAndBackGivesTheSamePixels)
{
    // Unequal sides make a missing turn visible in the size alone.
    const QImage original = pattern({ 7, 5 });
    const QString path = write(folder + "pattern.png", original, "png");
    ASSERT_TRUE(editPictureFile(path, PictureEdit::RotateClockwise));
    const QImage turned = read(path);
    ASSERT_EQ(turned.size(), QSize(5, 7));
    // Clockwise: the old bottom-left corner is the new top-left.
    EXPECT_EQ(turned.pixel(0, 0), original.pixel(0, 4));
    // A clockwise turn takes (x, y) to (height - 1 - y, x). With height 5, (0, 0) lands on (4, 0)
    // and (6, 0) on (4, 6).
    EXPECT_EQ(turned.pixel(4, 0), original.pixel(0, 0));
    EXPECT_EQ(turned.pixel(4, 6), original.pixel(6, 0));

    ASSERT_TRUE(editPictureFile(path, PictureEdit::RotateCounterClockwise));
    const QImage back = read(path);
    // QImage's comparison looks at the pixel format too, and a decoded file may come back in
    // another one, so it is converted first.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), original);
    EXPECT_EQ(QImageReader(path).format(), "png");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList { "pattern.png" }) << "same name, no leftovers";
}

TEST_F(PictureEditTest, MirrorsKeepABitmapABitmap)
{
    const QImage original = pattern({ 6, 4 });
    const QString path = write(folder + "p.BMP", original, "bmp");
    ASSERT_TRUE(editPictureFile(path, PictureEdit::MirrorLeftRight));
    EXPECT_EQ(read(path).convertToFormat(QImage::Format_RGB32), original.mirrored(true, false));
    // Works on the file the first mirror left behind, which is why both axes are mirrored in the
    // expected picture.
    ASSERT_TRUE(editPictureFile(path, PictureEdit::MirrorTopBottom));
    EXPECT_EQ(read(path).convertToFormat(QImage::Format_RGB32), original.mirrored(true, true));
    EXPECT_EQ(QImageReader(path).format(), "bmp");
}

TEST_F(PictureEditTest, AFlippedJpegStaysAJpegWithItsExifBlockAndProfileAndANormalOrientation)
{
    // Orientation 3 (upside down): the viewer sees blue on top. Flipping top to bottom shows
    // red on top, and the file must now say "normal".
    const QString path = writeJpegWithMetadata(folder + "photo.jpeg", halves({ 32, 32 }, Qt::red, Qt::blue), 3);
    // JPEG is lossy, so colours are compared with near() and sampled away from the border between
    // the halves.
    ASSERT_TRUE(near(read(path).pixelColor(16, 2), Qt::blue));

    ASSERT_TRUE(editPictureFile(path, PictureEdit::MirrorTopBottom));
    const QByteArray bytes = TempHome::readFile(path);
    // FF D8 is the marker that starts every JPEG stream.
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xD8", 2));
    EXPECT_EQ(QImageReader(path).format(), "jpeg");
    const QList<QByteArray> metadata = jpegmeta::metadataSegments(bytes);
    ASSERT_EQ(metadata.size(), 2);
    EXPECT_EQ(jpegmeta::orientation(metadata[0]), 1);
    // Only the orientation value may differ, so the Exif segment keeps its length.
    EXPECT_EQ(metadata[0].size(), exifSegment(3).size());
    EXPECT_EQ(metadata[1], iccSegment()) << "the colour profile is carried over unchanged";
    const QImage after = read(path);
    EXPECT_TRUE(near(after.pixelColor(16, 2), Qt::red));
    EXPECT_TRUE(near(after.pixelColor(16, 29), Qt::blue));
}

TEST_F(PictureEditTest, TurningAnExifRotatedPhotoTurnsWhatTheUserSees)
{
    // Viewed 20 x 40 with blue on the left; a quarter clockwise puts blue on top, 40 x 20.
    const QString path = writeJpegWithMetadata(folder + "phone.jpg", halves({ 40, 20 }, Qt::red, Qt::blue), 6);
    ASSERT_TRUE(editPictureFile(path, PictureEdit::RotateClockwise));
    const QImage after = read(path);
    // read() obeys the orientation tag. Were the pixels turned but the tag left at 6, it would
    // turn them once more and give 20 x 40.
    ASSERT_EQ(after.size(), QSize(40, 20));
    EXPECT_TRUE(near(after.pixelColor(20, 2), Qt::blue));
    EXPECT_TRUE(near(after.pixelColor(20, 17), Qt::red));
}

TEST_F(PictureEditTest, ANameWithoutAnEncoderIsLeftAlone)
{
    // The bytes are a PNG that decodes well. The edit must be refused because of the .tif name,
    // before anything is written.
    const QString path = write(folder + "picture.tif", pattern({ 6, 4 }), "png");
    const QByteArray before = TempHome::readFile(path);
    EXPECT_FALSE(editPictureFile(path, PictureEdit::RotateClockwise));
    EXPECT_EQ(TempHome::readFile(path), before);
    EXPECT_FALSE(editPictureFile(folder + "missing.png", PictureEdit::RotateClockwise));
}

TEST(EncoderLookupTest, ChoosesByTheUpperCasedExtensionOfTheFileName)
{
    EXPECT_EQ(encoderMimeType("/a/b/photo.JPEG"), "image/jpeg");
    EXPECT_EQ(encoderMimeType("/a/b/photo.jpg"), "image/jpeg");
    EXPECT_EQ(encoderMimeType("C.Png"), "image/png");
    EXPECT_EQ(encoderMimeType("x.bmp"), "image/bmp");
    EXPECT_EQ(encoderMimeType("scan.tif"), "");
    EXPECT_EQ(encoderMimeType("/photos.jpg/noextension"), "") << "only the file-name part counts";
    // "jpg" and "jpeg" are both names Qt has for this format, so either answer is right.
    EXPECT_TRUE(QByteArrayList({ "jpg", "jpeg" }).contains(encoderFormat("image/jpeg")));
    EXPECT_EQ(encoderFormat("image/png"), "png");
    // The empty type is what an unsupported name gives above, so the two lookups can be chained
    // without a check in between.
    EXPECT_EQ(encoderFormat(""), "");
}

TEST(JpegMetadataTest, ResetsTheOrientationInEitherByteOrder)
{
    // Exif data may be stored in either byte order, and the value has to be read and written back
    // in the order of the segment.
    for (const bool bigEndian : { false, true }) {
        QByteArray segment = exifSegment(8, bigEndian);
        EXPECT_EQ(jpegmeta::orientation(segment), 8);
        jpegmeta::resetOrientation(segment);
        EXPECT_EQ(jpegmeta::orientation(segment), 1);
    }
    QByteArray notExif = iccSegment();
    const QByteArray before = notExif;
    // A colour profile segment holds no orientation, so the reset, which works in place, has to
    // leave every byte as it was.
    jpegmeta::resetOrientation(notExif);
    EXPECT_EQ(notExif, before);
}

TEST(JpegMetadataTest, TellsACompleteJpegFromOneCutShort)
{
    TempHome home;
    const QByteArray jpeg = TempHome::readFile(write(home.root() + "/a.jpg", pattern({ 40, 40 }), "jpeg"));
    EXPECT_TRUE(jpegmeta::isComplete(jpeg));
    // Two thirds of the file still begin like a good JPEG; what is missing is the end.
    EXPECT_FALSE(jpegmeta::isComplete(jpeg.left(jpeg.size() * 2 / 3)));
    EXPECT_FALSE(jpegmeta::isComplete(QByteArray()));
    // Input that is no JPEG has no place for segments and comes back unchanged.
    EXPECT_EQ(jpegmeta::withMetadata("not a jpeg", { exifSegment(1) }), "not a jpeg");
}

} // namespace
