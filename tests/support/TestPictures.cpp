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
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    }

    QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
    {
        QByteArray chunk(4, '\0');
        qToBigEndian<quint32>(quint32(data.size()), chunk.data());
        chunk += type + data;
        QByteArray crc(4, '\0');
        qToBigEndian<quint32>(crc32(type + data), crc.data());
        return chunk + crc;
    }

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
    QPainter(&image).fillRect(0, size.height() / 2, size.width(), size.height() - size.height() / 2, bottom);
    return image;
}

QImage pattern(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) & 0xFF, (x * 5 + y * 73) & 0xFF, (x * y) & 0xFF));
    }
    return image;
}

QString write(const QString& path, const QImage& image, const char* format, int quality)
{
    return TempHome::writeFile(path, encoded(image, format, quality));
}

QByteArray exifSegment(int orientation, bool bigEndian)
{
    // TIFF header, then one directory with one entry: orientation, SHORT, count 1.
    QByteArray tiff(26, '\0');
    char* t = tiff.data();
    auto put16 = [&](int at, quint16 v) { bigEndian ? qToBigEndian(v, t + at) : qToLittleEndian(v, t + at); };
    auto put32 = [&](int at, quint32 v) { bigEndian ? qToBigEndian(v, t + at) : qToLittleEndian(v, t + at); };
    t[0] = t[1] = bigEndian ? 'M' : 'I';
    put16(2, 42);
    put32(4, 8);
    put16(8, 1);
    put16(10, 0x0112);
    put16(12, 3);
    put32(14, 1);
    put16(18, quint16(orientation));
    put32(22, 0); // no next directory
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1\0\0", 4);
    qToBigEndian<quint16>(quint16(payload.size() + 2), segment.data() + 2);
    return segment + payload;
}

QByteArray iccSegment()
{
    const QByteArray payload
        = QByteArray("ICC_PROFILE\0", 12) + QByteArray("\x01\x01", 2) + QColorSpace(QColorSpace::SRgb).iccProfile();
    QByteArray segment("\xFF\xE2\0\0", 4);
    qToBigEndian<quint16>(quint16(payload.size() + 2), segment.data() + 2);
    return segment + payload;
}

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
    png[data + 4 + 10] = char(png[data + 4 + 10] ^ 0x5A);
    return png;
}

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

bool near(QColor a, QColor b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace testpictures
