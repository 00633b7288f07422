/*
 * Moves pixels between uncompressed BMP files and buffers of four-byte pixels, working out where
 * each row lies in the file and reading or writing it at that offset. Reader checks the header
 * once in its constructor, and its row reads then rely on the geometry stored there. Writer lays
 * out a zero-filled file of the final length, accepts pieces in whatever order they come, and
 * publishes the result through commit, after which it takes no more. Both turn image rows, counted
 * from the top, into stored rows, which a bottom-up file holds in reverse. The opaque copy joins
 * the two, with one slice buffer carrying the pixels across.
 */
#include "decode/BmpRows.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace bmprows {
namespace {

    constexpr int kFileHeaderSize = 14;
    constexpr int kInfoHeaderSize = 40;
    constexpr int kPixelsPerMetre = 2835; // 72 dpi
    constexpr quint32 kBiRgb = 0;
    constexpr quint32 kBiBitfields = 3;
    // Rows handed over at once when a whole bitmap is copied: a few hundred kilobytes.
    constexpr int kRowsPerSlice = 64;

    // One pread may deliver fewer bytes than asked, so the loop goes on from where the last call
    // stopped. An interrupted call is repeated, while end of file before the full size counts as
    // failure. A size of zero succeeds at once.
    bool readFully(int fd, qint64 offset, char* into, qint64 size)
    {
        while (size > 0) {
            const ssize_t got = ::pread(fd, into, size_t(size), offset);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            into += got;
            offset += got;
            size -= got;
        }
        return true;
    }

    // Counterpart of readFully for short writes. On a failed pwrite, errno is left for the caller
    // to record.
    bool writeFully(int fd, qint64 offset, const char* from, qint64 size)
    {
        while (size > 0) {
            const ssize_t put = ::pwrite(fd, from, size_t(size), offset);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return false;
            from += put;
            offset += put;
            size -= put;
        }
        return true;
    }

} // namespace

qsizetype rowBytes(int width, int bitsPerPixel)
{
    // Adding 3 and clearing the two lowest bits rounds up to a multiple of four: 5 pixels at 24
    // bits are 15 bytes, 15 + 3 = 18, stored as 16. Rows at 32 bits are multiples of four already.
    return (qsizetype(width) * bitsPerPixel / 8 + 3) & ~qsizetype(3);
}

QByteArray fileHeader(QSize size, int bitsPerPixel)
{
    QByteArray header(kFileHeaderSize + kInfoHeaderSize, '\0');
    uchar* data = reinterpret_cast<uchar*>(header.data());
    // Padding counts as pixel data: 5 x 2 pixels at 24 bits give 2 rows of 16 bytes, so 32 here
    // and 54 + 32 = 86 as the file size.
    const quint32 pixelBytes = quint32(rowBytes(size.width(), bitsPerPixel)) * quint32(size.height());
    const auto put16 = [data](int at, quint16 value) { qToLittleEndian<quint16>(value, data + at); };
    const auto put32 = [data](int at, quint32 value) { qToLittleEndian<quint32>(value, data + at); };
    data[0] = 'B';
    data[1] = 'M';
    put32(2, kFileHeaderSize + kInfoHeaderSize + pixelBytes);
    put32(10, kFileHeaderSize + kInfoHeaderSize);
    put32(14, kInfoHeaderSize);
    put32(18, quint32(size.width()));
    put32(22, quint32(size.height())); // positive: bottom-up rows
    put16(26, 1); // planes
    put16(28, quint16(bitsPerPixel));
    put32(30, kBiRgb);
    put32(34, pixelBytes);
    put32(38, kPixelsPerMetre);
    put32(42, kPixelsPerMetre);
    return header;
}

Reader::Reader(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    uchar header[kFileHeaderSize + kInfoHeaderSize];
    if (!readFully(fd, 0, reinterpret_cast<char*>(header), sizeof header) || header[0] != 'B' || header[1] != 'M') {
        ::close(fd);
        return;
    }
    const quint32 pixelsAt = qFromLittleEndian<quint32>(header + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(header + 14);
    const qint32 width = qFromLittleEndian<qint32>(header + 18);
    const qint32 height = qFromLittleEndian<qint32>(header + 22);
    const quint16 bits = qFromLittleEndian<quint16>(header + 28);
    const quint32 compression = qFromLittleEndian<quint32>(header + 30);
    // Only the plain layouts: B, G, R (and a fourth byte) per pixel. A 32-bit bitmap with bit
    // fields is taken only with the masks of that same layout.
    bool plain = compression == kBiRgb;
    // The three masks take the 12 bytes after the first 40 of the info header, hence the minimum
    // of 52. Bit fields at another depth or in a shorter header leave plain false.
    if (compression == kBiBitfields && bits == 32 && infoSize >= 52) {
        uchar masks[12];
        plain = readFully(fd, kFileHeaderSize + kInfoHeaderSize, reinterpret_cast<char*>(masks), sizeof masks)
            && qFromLittleEndian<quint32>(masks) == 0x00ff0000u && qFromLittleEndian<quint32>(masks + 4) == 0x0000ff00u
            && qFromLittleEndian<quint32>(masks + 8) == 0x000000ffu;
    }
    // A negative height marks top-down rows. It is widened before the sign changes, because the
    // lowest 32-bit value has no positive counterpart in 32 bits.
    const qint64 absHeight = height < 0 ? -qint64(height) : height;
    // The file must reach the end of its last row, so a truncated bitmap is refused here and not
    // halfway through a read. A failed lseek returns -1, which is below any required length and is
    // refused too. Moving the file position does no harm, as pread takes its own offset.
    if (!plain || infoSize < kInfoHeaderSize || (bits != 24 && bits != 32) || width <= 0 || absHeight <= 0
        || width > 1 << 16 || absHeight > 1 << 16
        || ::lseek(fd, 0, SEEK_END) < qint64(pixelsAt) + rowBytes(width, bits) * absHeight) {
        ::close(fd);
        return;
    }
    // Set only once every check has passed: isOpen() depends on it, and the destructor closes only
    // a descriptor that was kept.
    m_fd = fd;
    m_size = QSize(width, int(absHeight));
    m_bitsPerPixel = bits;
    m_bottomUp = height > 0;
    m_pixelsAt = pixelsAt;
}

Reader::~Reader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// The caller's buffer must hold `count` rows of `stride` bytes, with at least four bytes per
// pixel. After a failed read, the rows before it have already been filled.
bool Reader::readRows(int top, int count, uchar* into, qsizetype stride) const
{
    if (m_fd < 0 || top < 0 || count < 0 || top + count > m_size.height())
        return false;
    const qsizetype stored = rowBytes(m_size.width(), m_bitsPerPixel);
    std::vector<uchar> packed(m_bitsPerPixel == 24 ? size_t(stored) : 0);
    for (int y = top; y < top + count; ++y) {
        // With 100 bottom-up rows, image row 0 is stored row 99.
        const int fileRow = m_bottomUp ? m_size.height() - 1 - y : y;
        const qint64 offset = m_pixelsAt + qint64(fileRow) * stored;
        uchar* row = into + qsizetype(y - top) * stride;
        // Stored and delivered pixels are both four bytes wide here, so the row is read straight
        // into place and only its fourth bytes are overwritten. 24-bit rows go through `packed` to
        // be spread out.
        if (m_bitsPerPixel == 32) {
            if (!readFully(m_fd, offset, reinterpret_cast<char*>(row), qint64(m_size.width()) * 4))
                return false;
            for (int x = 0; x < m_size.width(); ++x)
                row[x * 4 + 3] = 0xff;
            continue;
        }
        if (!readFully(m_fd, offset, reinterpret_cast<char*>(packed.data()), stored))
            return false;
        for (int x = 0; x < m_size.width(); ++x) {
            row[x * 4] = packed[size_t(x) * 3];
            row[x * 4 + 1] = packed[size_t(x) * 3 + 1];
            row[x * 4 + 2] = packed[size_t(x) * 3 + 2];
            row[x * 4 + 3] = 0xff;
        }
    }
    return true;
}

Writer::Writer(const QString& path, QSize size, Depth depth)
    : m_file(path)
    , m_size(size)
    , m_bitsPerPixel(int(depth))
{
    if (size.isEmpty() || !m_file.open())
        return;
    const QByteArray header = fileHeader(size, m_bitsPerPixel);
    const qint64 total = header.size() + qint64(rowBytes(size.width(), m_bitsPerPixel)) * size.height();
    // The whole file at once, all zero: black wherever nothing is written.
    if (::ftruncate(m_file.handle(), total) != 0
        || !writeFully(m_file.handle(), 0, header.constData(), header.size())) {
        m_file.setWriteError(errno);
        return;
    }
    m_open = true;
}

Writer::~Writer() = default;

bool Writer::write(QPoint at, const uchar* rows, int width, int height, qsizetype stride)
{
    if (!m_open)
        return false;
    // Clipping decides both what is written and where reading starts. 100 columns placed at x =
    // -10 on a canvas 50 wide leave columns 0 to 49, so firstColumn is 10 and each source row
    // starts 40 bytes in. A piece wholly outside is a success with nothing to do.
    const QRect placed = QRect(at, QSize(width, height)).intersected(QRect(QPoint(0, 0), m_size));
    if (placed.isEmpty())
        return true;
    const int bytesPerPixel = m_bitsPerPixel / 8;
    const qsizetype stored = rowBytes(m_size.width(), m_bitsPerPixel);
    const qint64 pixelsAt = kFileHeaderSize + kInfoHeaderSize;
    const int firstColumn = placed.left() - at.x();
    for (int y = placed.top(); y <= placed.bottom(); ++y) {
        const uchar* source = rows + qsizetype(y - at.y()) * stride + qsizetype(firstColumn) * 4;
        const char* span = reinterpret_cast<const char*>(source);
        if (bytesPerPixel == 3) {
            m_row.resize(qsizetype(placed.width()) * 3);
            uchar* packed = reinterpret_cast<uchar*>(m_row.data());
            for (int x = 0; x < placed.width(); ++x)
                std::memcpy(packed + qsizetype(x) * 3, source + qsizetype(x) * 4, 3);
            span = m_row.constData();
        }
        // Only the clipped span of the stored row is written, so pixels beside it keep what
        // earlier pieces put there, and the padding stays zero.
        const qint64 offset
            = pixelsAt + qint64(m_size.height() - 1 - y) * stored + qint64(placed.left()) * bytesPerPixel;
        if (!writeFully(m_file.handle(), offset, span, qint64(placed.width()) * bytesPerPixel)) {
            m_file.setWriteError(errno);
            // One failed write ends the bitmap for good: later writes and commit() return false,
            // so an incomplete picture is not put in place.
            m_open = false;
            return false;
        }
    }
    return true;
}

bool Writer::write(QPoint at, const QImage& image)
{
    // These three formats share the byte order the raw overload expects. Alpha is not blended: a
    // 24-bit bitmap simply drops the fourth byte.
    const bool bgraInMemory = image.format() == QImage::Format_ARGB32_Premultiplied
        || image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32;
    if (!bgraInMemory)
        return write(at, image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return write(at, image.constBits(), image.width(), image.height(), image.bytesPerLine());
}

bool Writer::commit()
{
    if (!m_open)
        return false;
    // Cleared before the attempt, so whatever its outcome, a second commit or a late write is
    // refused.
    m_open = false;
    return m_file.commit();
}

bool copyAsOpaque(const QString& source, const QString& target, QString* error)
{
    const Reader reader(source);
    if (!reader.isOpen()) {
        if (error)
            *error = source + QStringLiteral(" is no bitmap that can be copied");
        return false;
    }
    Writer writer(target, reader.size(), Writer::Depth::Opaque24);
    const int width = reader.size().width();
    std::vector<uchar> slice(size_t(width) * 4 * kRowsPerSlice);
    for (int top = 0; writer.isOpen() && top < reader.size().height(); top += kRowsPerSlice) {
        // The last slice may be shorter: 150 rows go over as 64, 64 and 22.
        const int count = std::min(kRowsPerSlice, reader.size().height() - top);
        if (!reader.readRows(top, count, slice.data(), qsizetype(width) * 4)) {
            if (error)
                *error = QStringLiteral("Cannot read ") + source;
            return false;
        }
        // The result needs no check here: a failure closes the writer, which ends the loop and
        // makes commit() below return false with the reason.
        writer.write(QPoint(0, top), slice.data(), width, count, qsizetype(width) * 4);
    }
    if (!writer.commit()) {
        if (error)
            *error = writer.errorString();
        return false;
    }
    return true;
}

} // namespace bmprows
