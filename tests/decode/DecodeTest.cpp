/*
 * Runs encoded pictures through PictureDecoder and compares the result with Qt's own decoding,
 * both when drawn onto an image and when read whole. Helpers at the top build test pictures,
 * encode them in memory and measure differences; others patch JPEG bytes to claim false sizes or
 * carry extra scans. The fixture writes these bytes into a temporary home, since the decoder takes
 * a path. The limit tests also pass the file to WallpaperComposer, where a refused picture must
 * count as unreadable.
 */
#include "decode/DecodeLimits.h"
#include "decode/PictureDecoder.h"
#include "engine/PictureEdit.h"
#include "engine/WallpaperComposer.h"
#include "tests/engine/CentredComposition.h"
#include "tests/support/CodecPictures.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestPictures.h"

#include <QBuffer>
#include <QColorSpace>
#include <QElapsedTimer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace testpictures;
using codecpictures::Rgb16;

namespace {

// A picture with smooth colour changes, where any two good shrinking filters agree closely.
QImage gradient(QSize size)
{
    // Red follows x, green follows y and blue their sum. Dividing by the full size keeps values
    // below 255: at width 640 the last column gets 639 * 255 / 640 = 254.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y,
                qRgb(x * 255 / size.width(), y * 255 / size.height(), (x + y) * 255 / (size.width() + size.height())));
    return image;
}

// A picture with every kind of transparency, from none to full.
QImage translucent(QSize size)
{
    QImage image = pattern(size).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // Alpha rises by 41 a pixel and wraps at 256: in the first row x = 6 gives 246 and x =
            // 7 gives 287 - 256 = 31. Neighbours therefore differ strongly, and a shifted pixel
            // shows up.
            const QRgb pixel = image.pixel(x, y);
            image.setPixel(x, y, qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), (x * 41 + y * 7) & 0xFF));
        }
    return image;
}

QByteArray encoded(const QImage& image, const char* format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(95);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

// A real JPEG whose frame header is rewritten to claim `size`.
QByteArray claiming(QByteArray jpeg, QSize size)
{
    // FF C0 starts the frame header of a baseline JPEG and FF C2 that of a progressive one. After
    // the two marker bytes come a two-byte length and one byte of precision, so the height lies at
    // offset 5 and the width at offset 7, both big-endian. The compressed data stays that of the
    // small picture.
    qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (frame < 0)
        frame = jpeg.indexOf(QByteArray("\xFF\xC2", 2));
    EXPECT_GT(frame, 0);
    qToBigEndian<quint16>(quint16(size.height()), jpeg.data() + frame + 5);
    qToBigEndian<quint16>(quint16(size.width()), jpeg.data() + frame + 7);
    return jpeg;
}

// Ours: the picture drawn at its own size onto a transparent image.
QImage drawnWhole(const QString& path)
{
    PictureDecoder decoder(path);
    // The canvas needs an alpha channel and a transparent start, so that the picture's own
    // transparency survives for the comparison.
    QImage image(decoder.uprightSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    EXPECT_TRUE(decoder.drawOnto(image, QPoint(0, 0), decoder.uprightSize(), false));
    return image;
}

QImage decodedByQt(const QString& path)
{
    QImageReader reader(path);
    // Qt ignores the orientation tag unless told otherwise; without this, turned photos would come
    // out in their stored position and not match uprightSize.
    reader.setAutoTransform(true);
    return reader.read();
}

// The largest difference of any channel of any pixel (alpha included); -1 for other sizes.
int largestDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    // Premultiplying makes all fully transparent pixels equal, whatever colour they hide, so only
    // differences that can show are counted.
    const QImage first = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int largest = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) {
            const QRgb p = first.pixel(x, y);
            const QRgb q = second.pixel(x, y);
            largest = std::max({ largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q)) });
        }
    return largest;
}

double meanDifference(const QImage& a, const QImage& b)
{
    // Alpha is ignored here, and both images must have the same size, since the loops take their
    // bounds from the first. The total is divided by three channels per pixel, giving a mean on
    // the scale of 0 to 255.
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    double total = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) {
            const QRgb p = first.pixel(x, y);
            const QRgb q = second.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return total / (3.0 * first.width() * first.height());
}

class DecodeTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for every test, so names may repeat between tests without
    // the files meeting.
    QString file(const QString& name, const QByteArray& bytes)
    {
        return TempHome::writeFile(home.root() + "/pictures/" + name, bytes);
    }

    TempHome home;
};

TEST_F(DecodeTest, EveryKindOfPictureComesOutAsQtDecodesIt)
{
    const QImage photo = pattern({ 45, 23 });
    QImage palette = translucent({ 30, 17 }).convertToFormat(QImage::Format_Indexed8);
    // Text chunks (a long one compressed) and a colour space, which the decoder passes over.
    QImage described = photo;
    described.setText(QStringLiteral("Title"), QStringLiteral("A picture with words"));
    described.setText(QStringLiteral("Comment"), QString(5000, QLatin1Char('w')));
    described.setColorSpace(QColorSpace::SRgb);
    struct Case {
        QString what;
        QByteArray bytes;
        // The largest channel difference allowed. It is above 0 just for the 16-bit pictures,
        // where reducing to 8 bits can round differently.
        int tolerance;
    };
    std::vector<Case> cases = {
        { "baseline.jpg", encoded(photo, "jpeg"), 0 },
        { "progressive.jpg", encoded(photo, "jpeg", true), 0 },
        { "grey.jpg", encoded(photo.convertToFormat(QImage::Format_Grayscale8), "jpeg"), 0 },
        { "cmyk.jpg", codecpictures::cmykJpeg(photo), 0 },
        { "rgb.png", encoded(photo, "png"), 0 },
        { "described.png", encoded(described, "png"), 0 },
        { "alpha.png", encoded(translucent({ 33, 21 }), "png"), 0 },
        { "palette.png", encoded(palette, "png"), 0 },
        { "grey.png", encoded(photo.convertToFormat(QImage::Format_Grayscale8), "png"), 0 },
        { "grey16.png", encoded(gradient({ 40, 30 }).convertToFormat(QImage::Format_Grayscale16), "png"), 1 },
        { "rgba16.png", encoded(translucent({ 33, 21 }).convertToFormat(QImage::Format_RGBA64), "png"), 2 },
        { "mono.png", encoded(photo.convertToFormat(QImage::Format_Mono), "png"), 0 },
        { "picture.bmp", encoded(photo, "bmp"), 0 },
        { "picture.tif", encoded(photo, "tiff"), 0 },
        { "picture.webp", encoded(translucent({ 33, 21 }), "webp"), 0 },
        { "picture.gif", animatedGif({ 30, 17 }, { Qt::red, Qt::blue }), 0 },
        { "animated.webp", animatedWebP({ 30, 17 }, { Qt::red, Qt::blue }), 0 },
    };
    // The same path is written anew for each of the eight orientation values, so its bytes are
    // read back at once and stored in the case under a name of their own.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const QString path = writeJpegWithMetadata(home.root() + "/turned.jpg", photo, orientation);
        cases.push_back({ QStringLiteral("orientation-%1.jpg").arg(orientation), TempHome::readFile(path), 0 });
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        const QString path = file(c.what, c.bytes);
        const QImage expected = decodedByQt(path);
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(PictureDecoder(path).uprightSize(), expected.size());
        const int drawn = largestDifference(drawnWhole(path), expected);
        // Images of different sizes give -1, which would pass the upper bound below; this check
        // catches them.
        EXPECT_GE(drawn, 0);
        EXPECT_LE(drawn, c.tolerance);
        // The edits read the whole picture as it is stored, transparency unpremultiplied.
        const QImage whole = PictureDecoder(path).readWhole(qint64(64) << 20);
        const int read = largestDifference(whole, expected);
        EXPECT_GE(read, 0);
        EXPECT_LE(read, c.tolerance);
        // largestDifference premultiplies and so forgives small colour errors under low alpha.
        // Where Qt itself delivers straight ARGB32, the colours can be compared exactly; its other
        // alpha formats would go through a conversion first.
        if (!expected.hasAlphaChannel()) {
            EXPECT_FALSE(whole.hasAlphaChannel());
        } else if (expected.format() == QImage::Format_ARGB32) {
            EXPECT_EQ(whole.convertToFormat(QImage::Format_ARGB32), expected);
        }
    }
}

TEST_F(DecodeTest, A16BitPngWithATransparentColourMatchesAllSixteenBits)
{
    // The transparent colour, one that differs from it in the low byte of red only, red, white.
    const Rgb16 clear { 0x1234, 0x5678, 0x9ABC };
    // Cut to their high bytes, both colours would be 12 56 9A, so a decoder that compares after
    // the reduction to 8 bits would make this one transparent too.
    const Rgb16 almost { 0x12FF, 0x5678, 0x9ABC };
    // Four pixels a row: the transparent colour stands at (0, 0) and (1, 1), the near match at (1,
    // 0) and (0, 1).
    const std::vector<Rgb16> pixels = { clear, almost, { 0xFFFF, 0, 0 }, { 0xFFFF, 0xFFFF, 0xFFFF }, almost, clear,
        { 0xFFFF, 0xFFFF, 0xFFFF }, { 0xFFFF, 0, 0 } };
    for (const bool interlaced : { false, true }) {
        SCOPED_TRACE(interlaced ? "interlaced" : "not interlaced");
        const QString path = file("tRNS16.png", codecpictures::rgb16Png({ 4, 2 }, pixels, clear, interlaced));
        for (const QImage& image : { drawnWhole(path), PictureDecoder(path).readWhole(1 << 20) }) {
            ASSERT_EQ(image.size(), QSize(4, 2));
            const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
            EXPECT_EQ(qAlpha(straight.pixel(0, 0)), 0);
            EXPECT_EQ(qAlpha(straight.pixel(1, 1)), 0);
            // Reduction rounds to the nearest value: 0x12FF / 257 is about 18.9 and becomes 19, or
            // 0x13, while 0x5678 and 0x9ABC round down to 0x56 and 0x9A.
            EXPECT_EQ(straight.pixel(1, 0), qRgba(0x13, 0x56, 0x9A, 255));
            EXPECT_EQ(straight.pixel(0, 1), qRgba(0x13, 0x56, 0x9A, 255));
            EXPECT_EQ(straight.pixel(2, 0), qRgb(255, 0, 0));
            EXPECT_EQ(straight.pixel(3, 0), qRgb(255, 255, 255));
        }
    }
    // On the wallpaper the transparent pixels show the background.
    const QString path = file("tRNS16.png", codecpictures::rgb16Png({ 4, 2 }, pixels, clear, false));
    // A 4 by 2 picture centred on 8 by 4 starts at (2, 1), so the points checked below are the
    // picture's pixels (0, 0), (1, 0) and (2, 0).
    const CompositionRequest request = centredOverGreen(home, path, QSize(8, 4));
    ASSERT_TRUE(WallpaperComposer().compose(request).pictureReadable);
    EXPECT_EQ(bmpColorAt(request.output, 2, 1), QColor(Qt::green));
    EXPECT_EQ(bmpColorAt(request.output, 3, 1), QColor(0x13, 0x56, 0x9A));
    EXPECT_EQ(bmpColorAt(request.output, 4, 1), QColor(Qt::red));
}

TEST_F(DecodeTest, AShrunkPictureMatchesASmoothShrinkOfTheWholePicture)
{
    const QImage picture = gradient({ 640, 480 });
    for (const char* format : { "jpeg", "png" }) {
        SCOPED_TRACE(format);
        const QString path = file(QStringLiteral("gradient.") + format, encoded(picture, format));
        // The first three sizes shrink by factors from 6.4 down to 1.6. The last one enlarges, and
        // by different factors across and down, which is why the expected image ignores the aspect
        // ratio.
        for (const QSize size : { QSize(100, 75), QSize(213, 160), QSize(400, 300), QSize(900, 500) }) {
            SCOPED_TRACE(size.width());
            QImage ours(size, QImage::Format_ARGB32_Premultiplied);
            ASSERT_TRUE(PictureDecoder(path).drawOnto(ours, QPoint(0, 0), size, false));
            const QImage expected = decodedByQt(path).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            EXPECT_LT(meanDifference(ours, expected), 1.5);
        }
    }
}

TEST_F(DecodeTest, OnlyThePartOnTheImageIsDrawnAndItLandsWhereTheWholeWould)
{
    const QImage picture = pattern({ 300, 200 });
    const std::pair<const char*, QByteArray> files[] = {
        { "baseline.jpg", encoded(picture, "jpeg") },
        { "progressive.jpg", encoded(picture, "jpeg", true) },
        { "cmyk.jpg", codecpictures::cmykJpeg(picture) },
        { "pattern.png", encoded(picture, "png") },
    };
    for (const auto& [name, bytes] : files) {
        const QString path = file(name, bytes);
        // The first size draws without scaling, the second shrinks; the window must fit in both.
        for (const QSize size : { QSize(300, 200), QSize(140, 90) }) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(size.width()));
            QImage whole(size, QImage::Format_ARGB32_Premultiplied);
            ASSERT_TRUE(PictureDecoder(path).drawOnto(whole, QPoint(0, 0), size, false));
            // A window onto the middle of the drawn picture: cut off on every side.
            const QRect window(size.width() / 3 + 1, size.height() / 4 + 3, size.width() / 3, size.height() / 2);
            // At 300 by 200 the window starts at (101, 53) and measures 100 by 100. The odd start
            // keeps it off the block borders of a JPEG.
            QImage part(window.size(), QImage::Format_RGB32);
            part.fill(Qt::black);
            // The negative position puts the picture's corner outside the image, so pixel (0, 0)
            // of the part shows pixel (101, 53) of the whole. No difference at all is allowed:
            // scaling has to be worked out from the whole picture, not from the visible part.
            ASSERT_TRUE(PictureDecoder(path).drawOnto(part, -window.topLeft(), size));
            EXPECT_EQ(largestDifference(part, whole.copy(window)), 0);
        }
    }
}

// `picture` followed by as many bytes as a file needs to claim `size` plausibly.
QByteArray padded(const QByteArray& picture, QSize size)
{
    // A file may claim a fixed number of pixels whatever its length, and beyond that a certain
    // number for each byte. The division rounds down, so one byte is added to be enough. For
    // smaller claims the result can fall to zero or below, and then nothing is appended.
    const qint64 pixels = qint64(size.width()) * size.height();
    const qint64 needed = (pixels - decodelimits::kPixelsAnyFileMayClaim) / decodelimits::kPixelsPerFileByte + 1;
    return picture + QByteArray(std::max<qint64>(0, needed - picture.size()), '\0');
}

TEST_F(DecodeTest, PicturesBeyondTheLimitsAreRefusedBeforeAnyDecoding)
{
    const QByteArray jpeg = encoded(solid({ 64, 64 }, Qt::red), "jpeg");
    const QByteArray progressive = encoded(solid({ 64, 64 }, Qt::red), "jpeg", true);
    struct Case {
        QString what;
        QByteArray bytes;
        bool decodable;
    };
    // The cases sit close to both sides of the limits: 20000 * 10001 is 200,020,000 pixels against
    // exactly 200,000,000, and 7200 * 7100 is 51,120,000 against 50,000,000 for interlaced PNGs.
    // Padding keeps the rule on file length from deciding the cases about size, while the thin
    // ones fail by that rule alone, one of them by a single byte.
    const Case cases[] = {
        { "over200mp.png", padded(pngHeaderOnly({ 20000, 10001 }), { 20000, 10001 }), false },
        { "exactly200mp.png", padded(pngHeaderOnly({ 20000, 10000 }), { 20000, 10000 }), true },
        { "over200mp.jpg", padded(claiming(jpeg, { 15000, 14000 }), { 15000, 14000 }), false },
        // 196 megapixels: a baseline JPEG streams, a progressive one would hold 588 MB.
        { "baseline196mp.jpg", padded(claiming(jpeg, { 14000, 14000 }), { 14000, 14000 }), true },
        { "progressive196mp.jpg", padded(claiming(progressive, { 14000, 14000 }), { 14000, 14000 }), false },
        { "progressive50mp.jpg", padded(claiming(progressive, { 8688, 5792 }), { 8688, 5792 }), true },
        // An interlaced PNG is held whole: 50 MP at most.
        { "interlaced51mp.png", padded(pngHeaderOnly({ 7200, 7100 }, true), { 7200, 7100 }), false },
        { "interlaced50mp.png", pngHeaderOnly({ 10000, 5000 }, true), true },
        // A few bytes claiming far more pixels than they could describe.
        { "thin51mp.jpg", claiming(jpeg, { 8000, 6400 }), false },
        { "thin51mp.png", pngHeaderOnly({ 8000, 6400 }), false },
        { "thin200mp.png", padded(pngHeaderOnly({ 20000, 10000 }), { 20000, 10000 }).chopped(1), false },
        { "small50mp.png", pngHeaderOnly({ 10000, 5000 }), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        const QString path = file(c.what, c.bytes);
        // The time covers opening, all refusals and the composed wallpaper. Decoding even one of
        // these sizes by mistake should exceed it.
        QElapsedTimer timer;
        timer.start();
        PictureDecoder decoder(path);
        // The size comes from the header, so it is known for refused pictures too.
        EXPECT_FALSE(decoder.uprightSize().isEmpty());
        EXPECT_EQ(decoder.decodable(), c.decodable);
        // The accepted files hold a bare header or the data of a 64 by 64 picture, so there is no
        // full picture in them to draw.
        if (c.decodable)
            continue;
        QImage canvas(64, 48, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::green);
        EXPECT_FALSE(decoder.drawOnto(canvas, QPoint(0, 0), QSize(64, 48)));
        // The allowance of 2 to the power of 40 bytes is far above any need here, so the refusal
        // cannot come from it.
        EXPECT_TRUE(decoder.readWhole(qint64(1) << 40).isNull());
        EXPECT_FALSE(editPictureFile(path, PictureEdit::RotateClockwise));
        EXPECT_EQ(canvas.pixel(32, 24), qRgb(0, 255, 0));
        // The wallpaper counts it as unreadable: the background alone shows.
        const CompositionRequest request = centredOverGreen(home, path, QSize(64, 48), 1);
        EXPECT_FALSE(WallpaperComposer().compose(request).pictureReadable);
        EXPECT_EQ(bmpColorAt(request.output, 32, 24), QColor(Qt::green));
        EXPECT_LT(timer.elapsed(), 300);
    }
}

// Every scan of a JPEG: the offset of its SOS marker and the offset where its data ends (the
// next marker that is neither a stuffed zero nor a restart).
QList<std::pair<qsizetype, qsizetype>> scansOf(const QByteArray& jpeg)
{
    QList<std::pair<qsizetype, qsizetype>> scans;
    for (qsizetype at = jpeg.indexOf("\xFF\xDA"); at >= 0; at = jpeg.indexOf("\xFF\xDA", at + 2)) {
        // The length after the marker counts its own two bytes but not the marker. With three
        // components it is 12, and the compressed data starts at offset 14 of the scan.
        qsizetype end = at + 2 + qFromBigEndian<quint16>(jpeg.constData() + at + 2);
        while (end + 1 < jpeg.size()) {
            const uchar next = uchar(jpeg[end + 1]);
            // Inside compressed data an FF byte is followed by 00, and restart markers run from D0
            // to D7. Both belong to the scan; any other byte after FF ends it.
            if (uchar(jpeg[end]) == 0xFF && next != 0x00 && (next < 0xD0 || next > 0xD7))
                break;
            ++end;
        }
        scans.append({ at, end });
    }
    return scans;
}

// A progressive JPEG with `extra` more scans: copies of its DC refinement scan, which reads one
// bit a block whatever came before and so can be repeated; without their data when `empty`.
QByteArray withExtraScans(const QByteArray& progressive, int extra, bool empty)
{
    for (const auto& [at, end] : scansOf(progressive)) {
        // The component count follows the marker and the length. Each component then takes two
        // bytes, so with three of them the spectral range starts at offset 5 + 6 = 11.
        const int components = uchar(progressive[at + 4]);
        const qsizetype spectrum = at + 5 + 2 * components;
        // A range from 0 to 0 means the scan carries DC values. The high half of the third byte is
        // the previous bit position: zero in a first scan, above zero in a refinement.
        const bool dcRefinement = progressive[spectrum] == 0 && progressive[spectrum + 1] == 0
            && (uchar(progressive[spectrum + 2]) >> 4) != 0;
        if (!dcRefinement)
            continue;
        const qsizetype headerEnd = at + 2 + qFromBigEndian<quint16>(progressive.constData() + at + 2);
        const QByteArray copy = progressive.mid(at, (empty ? headerEnd : end) - at);
        // The copies go directly behind the original scan, where the tables and state it relies on
        // are still in force. Just the first such scan is repeated.
        return progressive.left(end) + copy.repeated(extra) + progressive.mid(end);
    }
    ADD_FAILURE() << "no DC refinement scan";
    return progressive;
}

TEST_F(DecodeTest, AJpegOfMoreThanAHundredScansOrTenDamagedOnesIsUnreadable)
{
    const QByteArray progressive = encoded(gradient({ 96, 64 }), "jpeg", true);
    // The encoder decides how many scans it writes, so the extra ones are counted from here: with
    // 10 scans, 90 copies give exactly 100.
    const int scans = int(scansOf(progressive).size());
    ASSERT_GE(scans, 6);
    struct Case {
        QString what;
        QByteArray bytes;
        bool drawn;
    };
    const Case cases[] = {
        { "100scans.jpg", withExtraScans(progressive, 100 - scans, false), true },
        { "101scans.jpg", withExtraScans(progressive, 101 - scans, false), false },
        { "10damaged.jpg", withExtraScans(progressive, 10, true), true },
        { "11damaged.jpg", withExtraScans(progressive, 11, true), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        const QString path = file(c.what, c.bytes);
        PictureDecoder decoder(path);
        // The header does not tell how many scans follow, so even the files refused below pass
        // this check; the refusal comes while drawing.
        EXPECT_TRUE(decoder.decodable());
        QImage canvas(96, 64, QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(decoder.drawOnto(canvas, QPoint(0, 0), QSize(96, 64)), c.drawn);
        const CompositionRequest request = centredOverGreen(home, path, QSize(128, 96));
        EXPECT_EQ(WallpaperComposer().compose(request).pictureReadable, c.drawn);
    }
    // Repeated refinements change nothing that shows.
    EXPECT_LE(
        largestDifference(drawnWhole(file("100scans.jpg", cases[0].bytes)), drawnWhole(file("p.jpg", progressive))), 1);
}

TEST_F(DecodeTest, ADecodeOutOfTimeCountsAsUnreadable)
{
    const QImage picture = gradient({ 300, 200 });
    // The interlaced PNG is assembled by the test helper from 300 * 200 = 60,000 equal pixels; its
    // content does not matter, as only success or failure is checked.
    const std::pair<const char*, QByteArray> kinds[] = {
        { "baseline.jpg", encoded(picture, "jpeg") },
        { "progressive.jpg", encoded(picture, "jpeg", true) },
        { "plain.png", encoded(picture, "png") },
        { "interlaced.png", codecpictures::rgb16Png({ 300, 200 }, std::vector<Rgb16>(300 * 200), {}, true) },
    };
    for (const auto& [name, bytes] : kinds) {
        SCOPED_TRACE(name);
        const QString path = file(QString::fromLatin1(name), bytes);
        // The same file is first decoded without a set limit, which shows that the failure in the
        // second round comes from the time and not from the picture.
        for (const bool inTime : { true, false }) {
            PictureDecoder decoder(path);
            // With zero milliseconds the time is already over when decoding starts, so the outcome
            // does not depend on the speed of the machine.
            if (!inTime)
                decoder.setTimeLimit(std::chrono::milliseconds(0));
            QImage canvas(150, 100, QImage::Format_ARGB32_Premultiplied);
            EXPECT_EQ(decoder.drawOnto(canvas, QPoint(0, 0), QSize(150, 100)), inTime);
            // The same decoder is used a second time, so the limit has to hold for reading whole
            // as well as for drawing, and a drawn picture must still be readable afterwards.
            EXPECT_EQ(decoder.readWhole(qint64(64) << 20).isNull(), !inTime);
        }
    }
}

} // namespace
