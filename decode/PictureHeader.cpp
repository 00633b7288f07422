#include "decode/PictureHeader.h"

#include "decode/JpegMetadata.h"

#include <QIODevice>
#include <QtEndian>

#include <limits>

namespace pictureheader {
namespace {

    // Reads the device through one window of a few kilobytes: a JPEG's frame header usually
    // sits in the first window, and a large EXIF block in front of it costs one more read.
    class Window {
    public:
        explicit Window(const ReadAt& readAt)
            : m_readAt(readAt)
        {
        }

        // `length` bytes (at most a window) at `offset`; null past the end.
        const uchar* at(qint64 offset, qint64 length)
        {
            if (offset < m_offset || offset + length > m_offset + m_size) {
                m_offset = offset;
                m_size = qMax<qint64>(0, m_readAt(offset, m_bytes, kSize));
                if (m_size < length)
                    return nullptr;
            }
            return reinterpret_cast<const uchar*>(m_bytes) + (offset - m_offset);
        }

        // Up to `length` bytes at `offset`, fewer at the end of the file or of the window.
        QByteArray bytes(qint64 offset, qint64 length)
        {
            if (!at(offset, 1))
                return {};
            return QByteArray(m_bytes + (offset - m_offset), qMin(length, m_offset + m_size - offset));
        }

    private:
        static constexpr qint64 kSize = 4096;
        const ReadAt& m_readAt;
        char m_bytes[kSize];
        qint64 m_offset = 0;
        qint64 m_size = 0;
    };

    constexpr uchar kApp1 = 0xE1;

    bool turnsAQuarter(int orientation)
    {
        return orientation >= 5 && orientation <= 8;
    }

    // The markers from the start of the image to the first frame header, found the way libjpeg
    // finds them: any bytes up to the next 0xFF are passed over, and so are fill bytes (0xFF)
    // and stuffed zeros (0xFF 0x00); a segment whose length does not even count its own two
    // bytes is taken as empty. So every picture libjpeg reads has a size here.
    QSize jpegSize(Window& window)
    {
        qint64 at = 2;
        int orientation = 0;
        for (int markers = 0; markers < 1000;) {
            const uchar* pair = window.at(at, 2);
            if (!pair)
                return {};
            if (pair[0] != 0xFF || pair[1] == 0xFF) { // a stray byte, or a fill byte
                ++at;
                continue;
            }
            const uchar code = pair[1];
            const qint64 marker = at;
            at += 2;
            if (code == 0x00) // a stuffed zero is no marker
                continue;
            ++markers;
            if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) // no length
                continue;
            // A second start of image, the end, or the picture data before any frame.
            if (code == 0xD8 || code == 0xD9 || code == 0xDA)
                return {};
            const uchar* lengthBytes = window.at(at, 2);
            if (!lengthBytes)
                return {};
            const quint16 length = qFromBigEndian<quint16>(lengthBytes);
            // Start of frame: every SOFn but DHT (C4), JPG (C8) and DAC (CC).
            if (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC) {
                const uchar* frame = window.at(marker, 9);
                if (!frame)
                    return {};
                const QSize size(qFromBigEndian<quint16>(frame + 7), qFromBigEndian<quint16>(frame + 5));
                if (size.isEmpty())
                    return {};
                return turnsAQuarter(orientation) ? size.transposed() : size;
            }
            // The first EXIF block gives the orientation; its first window holds the tag.
            if (code == kApp1 && orientation == 0 && length >= 2)
                orientation = jpegmeta::orientation(window.bytes(marker, qMin<qint64>(length + 2, 4096)));
            at += qMax<qint64>(length, 2);
        }
        return {};
    }

    QSize pngSize(const uchar* header)
    {
        if (qFromBigEndian<quint32>(header + 12) != 0x49484452u) // "IHDR"
            return {};
        const quint32 width = qFromBigEndian<quint32>(header + 16);
        const quint32 height = qFromBigEndian<quint32>(header + 20);
        if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu)
            return {};
        return QSize(int(width), int(height));
    }

    // The core header (OS/2, 12 bytes) has 16-bit sizes; the info headers signed 32-bit ones,
    // a negative height meaning rows stored top-down.
    QSize bmpSize(Window& window)
    {
        const uchar* header = window.at(0, 26);
        if (!header)
            return {};
        const quint32 infoSize = qFromLittleEndian<quint32>(header + 14);
        if (infoSize == 12)
            return QSize(qFromLittleEndian<quint16>(header + 18), qFromLittleEndian<quint16>(header + 20));
        if (infoSize < 40)
            return {};
        const qint32 width = qFromLittleEndian<qint32>(header + 18);
        const qint32 height = qFromLittleEndian<qint32>(header + 22);
        if (width <= 0 || height == 0 || height == std::numeric_limits<qint32>::min())
            return {};
        return QSize(width, height < 0 ? -height : height);
    }

} // namespace

std::optional<QSize> uprightSize(QIODevice& device)
{
    return uprightSize([&device](qint64 offset, char* into, qint64 size) {
        return device.seek(offset) ? device.read(into, size) : qint64(-1);
    });
}

std::optional<QSize> uprightSize(const ReadAt& readAt)
{
    Window window(readAt);
    const uchar* start = window.at(0, 2);
    if (!start)
        return std::nullopt;
    if (start[0] == 0xFF && start[1] == 0xD8)
        return jpegSize(window);
    if (start[0] == 'B' && start[1] == 'M')
        return bmpSize(window);
    const uchar* png = window.at(0, 24);
    if (png && qFromBigEndian<quint64>(png) == 0x89504E470D0A1A0Aull)
        return pngSize(png);
    return std::nullopt;
}

} // namespace pictureheader
