#include "decode/PictureHeader.h"
#include "decode/JpegMetadata.h"
#include "decode/PictureDecoder.h"
#include "tests/support/TestPictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QRegularExpression>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace testpictures;

namespace {

QByteArray encode(const QImage& image, const char* format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// An EXIF block padded the way cameras pad theirs with maker notes and a thumbnail, so that
// the frame header lies far beyond the first kilobytes.
QByteArray paddedExif(int orientation)
{
    QByteArray segment = exifSegment(orientation) + QByteArray(40000, '\0');
    qToBigEndian<quint16>(quint16(segment.size() - 2), segment.data() + 2);
    return segment;
}

std::optional<QSize> headerSize(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return pictureheader::uprightSize(buffer);
}

QSize decoderSize(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return PictureDecoder(&buffer).uprightSize();
}

TEST(PictureHeader, AgreesWithTheDecoderOnEveryKindOfPicture)
{
    const QImage photo = pattern({ 48, 20 });
    struct Case {
        const char* what;
        QByteArray bytes;
        QSize upright;
        bool decoderAgrees = true;
    };
    QList<Case> cases = {
        { "baseline JPEG", encode(photo, "jpeg"), { 48, 20 } },
        { "progressive JPEG", encode(photo, "jpeg", true), { 48, 20 } },
        { "grey JPEG", encode(photo.convertToFormat(QImage::Format_Grayscale8), "jpeg"), { 48, 20 } },
        { "JPEG behind a 40 KB EXIF block, turned", jpegmeta::withMetadata(encode(photo, "jpeg"), { paddedExif(6) }),
            { 20, 48 } },
        { "PNG", encode(photo, "png"), { 48, 20 } },
        { "PNG header alone", pngHeaderOnly({ 30000, 20000 }), { 30000, 20000 } },
        { "24-bit BMP", encode(photo.convertToFormat(QImage::Format_RGB888), "bmp"), { 48, 20 } },
        { "32-bit BMP", encode(photo.convertToFormat(QImage::Format_ARGB32), "bmp"), { 48, 20 } },
    };
    for (const int orientation : { 1, 2, 3, 4, 5, 6, 7, 8 }) {
        for (const bool bigEndian : { false, true }) {
            const bool turned = orientation >= 5;
            cases.append({ "JPEG with an EXIF orientation",
                jpegmeta::withMetadata(encode(photo, "jpeg"), { exifSegment(orientation, bigEndian) }),
                turned ? QSize(20, 48) : QSize(48, 20) });
        }
    }
    // Rows stored top-down: a negative height, which the decoder's own header reading passes
    // on as it is, so that the old way knew no size for these.
    QByteArray topDown = cases.at(6).bytes;
    qToLittleEndian<qint32>(-20, topDown.data() + 22);
    EXPECT_EQ(QImage::fromData(topDown).size(), QSize(48, 20));
    cases.append({ "top-down BMP", topDown, { 48, 20 }, false });

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(headerSize(c.bytes), std::optional<QSize>(c.upright));
        if (c.decoderAgrees) {
            EXPECT_EQ(decoderSize(c.bytes), c.upright);
        }
    }
}

TEST(PictureHeader, BrokenHeadersGiveNoSizeAndOtherFormatsAreLeftToTheDecoder)
{
    const QByteArray jpeg = encode(pattern({ 48, 20 }), "jpeg");
    const qsizetype frame = jpeg.indexOf("\xFF\xC0");
    ASSERT_GT(frame, 0);
    for (const QByteArray& broken : { jpeg.left(frame + 5), jpeg.left(2), QByteArray("\xFF\xD8\xFF\xDA\0\x02", 6),
             QByteArray("BM", 2), encode(pattern({ 4, 4 }), "png").left(20) + QByteArray(4, '\0') }) {
        const std::optional<QSize> size = headerSize(broken);
        EXPECT_TRUE(!size || size->isEmpty()) << broken.toHex().left(40).constData();
    }
    EXPECT_EQ(headerSize(QByteArray()), std::nullopt);
    EXPECT_EQ(headerSize("GIF89a\x10\0\x08\0"), std::nullopt);
    EXPECT_EQ(headerSize("just some text"), std::nullopt);
}

// What libjpeg passes over between the markers in front of the frame header, put just after
// the start of image and again just before the frame: the header reader must find the same
// size (and libjpeg must still read the picture).
TEST(PictureHeader, PassesOverWhatLibjpegPassesOverBetweenMarkers)
{
    const QByteArray jpeg = encode(pattern({ 48, 20 }), "jpeg");
    const qsizetype frame = jpeg.indexOf("\xFF\xC0");
    ASSERT_GT(frame, 2);
    const std::pair<const char*, QByteArray> insertions[] = {
        { "stray bytes", QByteArray("junk\x01\x02") },
        { "fill bytes", QByteArray("\xFF\xFF\xFF") },
        { "stuffed zeros", QByteArray("\xFF\x00\xFF\x00", 4) },
        { "a comment whose length counts nothing", QByteArray("\xFF\xFE\x00\x00", 4) },
        { "an APP segment whose length counts one byte", QByteArray("\xFF\xE0\x00\x01", 4) },
        { "markers without a length", QByteArray("\xFF\x01\xFF\xD3") },
    };
    for (const auto& [what, insertion] : insertions) {
        SCOPED_TRACE(what);
        const QByteArray damaged = jpeg.left(frame) + insertion + jpeg.mid(frame);
        EXPECT_EQ(headerSize(damaged), std::optional<QSize>(QSize(48, 20)));
        EXPECT_EQ(decoderSize(damaged), QSize(48, 20));
        const QByteArray early = jpeg.left(2) + insertion + jpeg.mid(2);
        EXPECT_EQ(headerSize(early), std::optional<QSize>(QSize(48, 20)));
        EXPECT_EQ(decoderSize(early), QSize(48, 20));
    }
    // A second start of image is where libjpeg gives up, and so does the header reader.
    const QByteArray twice = jpeg.left(frame) + "\xFF\xD8" + jpeg.mid(frame);
    EXPECT_TRUE(headerSize(twice)->isEmpty());
    EXPECT_TRUE(decoderSize(twice).isEmpty());
}

// Files the fuzzer found where libjpeg read a size and the header reader gave none; each name
// holds libjpeg's size as "-d<W>x<H>-".
TEST(PictureHeader, DamagedHeadersThatLibjpegReadsGetItsSize)
{
    const QDir folder(qEnvironmentVariable("MIREVO_SOURCE_DIR") + "/tests/decode/hostile/jpeg-header-divergence");
    const QStringList names = folder.entryList({ "*.jpg" }, QDir::Files);
    ASSERT_EQ(names.size(), 12);
    const QRegularExpression sizeInName("-d(\\d+)x(\\d+)-");
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QRegularExpressionMatch match = sizeInName.match(name);
        ASSERT_TRUE(match.hasMatch());
        const QSize named(match.captured(1).toInt(), match.captured(2).toInt());
        EXPECT_EQ(decoderSize(bytes), named);
        EXPECT_EQ(headerSize(bytes), std::optional<QSize>(named));
    }
}

} // namespace
