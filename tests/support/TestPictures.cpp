/*
 * Builds picture files in memory, through Qt's writers where these suffice and byte by byte where
 * a header, segment or animation must be exact. encoded() is the shared step for the Qt-written
 * pictures, and TempHome::writeFile() stores those that go to disk. Byte order changes with the
 * format: PNG fields and JPEG segment lengths are big-endian, GIF, BMP and WebP fields
 * little-endian, and EXIF can be either. Literals holding zero bytes are given an explicit length,
 * since they would otherwise end at the first zero.
 */
#include "tests/support/TestPictures.h"

#include "decode/JpegMetadata.h"
#include "tests/support/TempHome.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>

#include <cstdlib>

namespace testpictures {

namespace {

    quint32 crc32(const QByteArray& data)
    {
        quint32 crc = 0xFFFFFFFFu;
        for (const char byte : data) {
            crc ^= uchar(byte);
            // The subtraction gives all ones when the low bit is set and zero otherwise, so the
            // polynomial is applied without a branch.
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    }

    // The length field counts the data alone, while the CRC covers type and data: 13 bytes of IHDR
    // data make a chunk of 4 + 4 + 13 + 4 = 25 bytes.
    QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
    {
        QByteArray chunk(4, '\0');
        qToBigEndian<quint32>(quint32(data.size()), chunk.data());
        chunk += type + data;
        QByteArray crc(4, '\0');
        qToBigEndian<quint32>(crc32(type + data), crc.data());
        return chunk + crc;
    }

    // When Qt cannot write the format, the result is empty and no error is reported.
    QByteArray encoded(const QImage& image, const char* format, int quality = 95)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        writer.setQuality(quality);
        writer.write(image);
        return bytes;
    }

} // namespace

QImage solid(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QImage halves(QSize size, QColor top, QColor bottom)
{
    QImage image = solid(size, top);
    // With an odd height the bottom gets the extra row: of 5 rows, 0 and 1 are top and 2 to 4
    // bottom. The temporary painter ends with this statement, before the image is returned.
    QPainter(&image).fillRect(0, size.height() / 2, size.width(), size.height() - size.height() / 2, bottom);
    return image;
}

QImage pattern(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        // One step right adds 37 to red and one step down adds 11, modulo 256, so direct
        // neighbours differ. The pattern repeats every 256 pixels both ways, which hides a shift
        // of exactly that much.
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) & 0xFF, (x * 5 + y * 73) & 0xFF, (x * y) & 0xFF));
    }
    return image;
}

QString write(const QString& path, const QImage& image, const char* format, int quality)
{
    return TempHome::writeFile(path, encoded(image, format, quality));
}

QImage labelled(QImage image, const QString& label)
{
    image.setText(QStringLiteral("Label"), label);
    return image;
}

QByteArray exifSegment(int orientation, bool bigEndian)
{
    // TIFF header, then one directory with one entry: orientation, SHORT, count 1.
    QByteArray tiff(26, '\0');
    char* t = tiff.data();
    // Both helpers follow the byte order announced by the first two bytes; a field written
    // otherwise would be misread.
    auto put16 = [&](int at, quint16 v) { bigEndian ? qToBigEndian(v, t + at) : qToLittleEndian(v, t + at); };
    auto put32 = [&](int at, quint32 v) { bigEndian ? qToBigEndian(v, t + at) : qToLittleEndian(v, t + at); };
    t[0] = t[1] = bigEndian ? 'M' : 'I';
    put16(2, 42);
    put32(4, 8);
    put16(8, 1);
    put16(10, 0x0112);
    put16(12, 3);
    put32(14, 1);
    // A SHORT fills the first two of the entry's four value bytes in either byte order; the other
    // two stay zero.
    put16(18, quint16(orientation));
    put32(22, 0); // no next directory
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1\0\0", 4);
    // The length counts itself but not the marker: 6 + 26 + 2 = 34.
    qToBigEndian<quint16>(quint16(payload.size() + 2), segment.data() + 2);
    return segment + payload;
}

QByteArray iccSegment()
{
    // The two bytes after the name say part 1 of 1, so the whole profile has to fit one segment,
    // whose 16-bit length ends at 65535.
    const QByteArray payload
        = QByteArray("ICC_PROFILE\0", 12) + QByteArray("\x01\x01", 2) + QColorSpace(QColorSpace::SRgb).iccProfile();
    QByteArray segment("\xFF\xE2\0\0", 4);
    qToBigEndian<quint16>(quint16(payload.size() + 2), segment.data() + 2);
    return segment + payload;
}

// The pixels are stored as given, not turned; the orientation is just recorded in the tag.
QString writeJpegWithMetadata(const QString& path, const QImage& image, int orientation)
{
    const QByteArray jpeg = jpegmeta::withMetadata(encoded(image, "jpeg"), { exifSegment(orientation), iccSegment() });
    return TempHome::writeFile(path, jpeg);
}

QByteArray pngHeaderOnly(QSize size, bool interlaced)
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(size.width()), header.data());
    qToBigEndian<quint32>(quint32(size.height()), header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 2; // RGB
    header[12] = interlaced ? 1 : 0;
    // A few compressed bytes of picture data: enough for a reader to get past the header.
    const QByteArray data = qCompress(QByteArray(64, '\0')).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", data)
        + pngChunk("IEND", QByteArray());
}

QByteArray pngWithBrokenChunk(const QImage& image)
{
    QByteArray png = encoded(image, "png");
    const qsizetype data = png.indexOf("IDAT");
    // `data` is where the type name starts: 4 skips the name and 10 goes into the compressed
    // bytes, so the chunk must hold at least 11. XOR with a non-zero value is sure to change the
    // byte.
    png[data + 4 + 10] = char(png[data + 4 + 10] ^ 0x5A);
    return png;
}

// Expects 32 bits per pixel, a positive height and a point inside the picture; nothing is checked.
// Rows are stored bottom-up: in a 4 by 3 picture, (1, 0) is at offset + (2 * 4 + 1) * 4 = offset +
// 36.
BmpPixel bmpPixel(const QByteArray& bmp, int x, int y)
{
    const int offset = qFromLittleEndian<qint32>(bmp.constData() + 10);
    const int width = qFromLittleEndian<qint32>(bmp.constData() + 18);
    const int height = qFromLittleEndian<qint32>(bmp.constData() + 22);
    const qsizetype at = offset + (qsizetype(height - 1 - y) * width + x) * 4;
    return BmpPixel { uchar(bmp[at]), uchar(bmp[at + 1]), uchar(bmp[at + 2]), uchar(bmp[at + 3]) };
}

QColor bmpColorAt(const QString& path, int x, int y)
{
    const BmpPixel p = bmpPixel(TempHome::readFile(path), x, y);
    return QColor(p.red, p.green, p.blue);
}

QByteArray animatedGif(QSize size, const QList<QColor>& frames)
{
    const auto le16 = [](int value) {
        QByteArray bytes(2, '\0');
        qToLittleEndian<quint16>(quint16(value), bytes.data());
        return bytes;
    };
    // A global table of four colours (the frames' first), 8 bits a channel.
    QByteArray gif = "GIF89a" + le16(size.width()) + le16(size.height()) + QByteArray("\xF1\0\0", 3);
    // Missing colours are filled with black, since the header promises four entries. Frames beyond
    // the fourth are left out, as they would have no colour index.
    for (int i = 0; i < 4; ++i) {
        const QColor colour = frames.value(i, Qt::black);
        gif += char(colour.red());
        gif += char(colour.green());
        gif += char(colour.blue());
    }
    gif += QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\0\0\0", 19);
    for (int frame = 0; frame < frames.size() && frame < 4; ++frame) {
        gif += QByteArray("\x21\xF9\x04\x04\x0A\0\0\0", 8); // 100 ms, kept in place
        gif += "\x2C" + le16(0) + le16(0) + le16(size.width()) + le16(size.height()) + '\0';
        // Codes of 3 bits: a clear code (4) before every pixel keeps the table from growing,
        // then the end code (5).
        QByteArray data;
        quint32 bits = 0;
        int count = 0;
        const auto put = [&](quint32 code) {
            // Codes are packed from the low bits up. One pixel of frame 2 gives codes 4, 2, 5: 4 +
            // (2 << 3) + (5 << 6) = 0x154, written as bytes 0x54 and 0x01.
            bits |= code << count;
            count += 3;
            while (count >= 8) {
                data += char(bits & 0xFF);
                bits >>= 8;
                count -= 8;
            }
        };
        for (int pixel = 0; pixel < size.width() * size.height(); ++pixel) {
            put(4);
            put(quint32(frame));
        }
        put(5);
        if (count > 0)
            data += char(bits & 0xFF);
        gif += '\x02'; // the smallest code size
        // A block's length is a single byte, so 300 bytes go out as blocks of 255 and 45. The zero
        // after the loop ends the frame's data.
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            gif += char(block.size()) + block;
        }
        gif += '\0';
    }
    return gif + '\x3B';
}

QByteArray animatedWebP(QSize size, const QList<QColor>& frames)
{
    const auto le = [](quint32 value, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out += char((value >> (8 * i)) & 0xFF);
        return out;
    };
    const auto chunk = [&](const QByteArray& fourcc, const QByteArray& payload) {
        // An odd payload gets a padding byte that its size field leaves out: 5 bytes are announced
        // as 5 but take 4 + 4 + 5 + 1 = 14.
        return fourcc + le(quint32(payload.size()), 4) + payload
            + (payload.size() % 2 ? QByteArray(1, '\0') : QByteArray());
    };
    // WebP stores these sizes less one, so a width of 64 is written as 63; both sides must be at
    // least 1.
    const quint32 lastX = quint32(size.width() - 1);
    const quint32 lastY = quint32(size.height() - 1);
    QByteArray body = "WEBP";
    body += chunk("VP8X", QByteArray(1, '\x02') + QByteArray(3, '\0') + le(lastX, 3) + le(lastY, 3)); // animated
    body += chunk("ANIM", le(0xFFFFFFFFu, 4) + le(0, 2)); // white behind, looping for ever
    // Quality 100 is what makes Qt's WebP writer work without loss.
    for (const QColor& colour : frames) {
        // A single lossless picture as Qt writes it: its chunks after the RIFF header are the
        // frame's data.
        const QByteArray single = encoded(solid(size, colour), "webp", 100);
        body += chunk("ANMF", le(0, 3) + le(0, 3) + le(lastX, 3) + le(lastY, 3) + le(100, 3) + '\0' + single.mid(12));
    }
    // The RIFF size counts "WEBP" and the chunks, but not the 8 bytes before them.
    return "RIFF" + le(quint32(body.size()), 4) + body;
}

// Each channel is compared on its own, limit included, and alpha is ignored: at 40, reds of 100
// and 140 are near, 100 and 141 are not.
bool near(QColor a, QColor b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace testpictures
