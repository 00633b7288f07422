#include "engine/Bmp32Writer.h"

#include "base/AtomicFile.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <vector>

#include <sys/uio.h>

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kPixelsPerMetre = 2835; // 72 dpi

std::array<uchar, kFileHeaderSize + kInfoHeaderSize> bmpHeader(int width, int height)
{
    std::array<uchar, kFileHeaderSize + kInfoHeaderSize> header {};
    const quint32 pixelBytes = quint32(width) * quint32(height) * 4u;
    auto put16 = [&](int at, quint16 value) { qToLittleEndian<quint16>(value, header.data() + at); };
    auto put32 = [&](int at, quint32 value) { qToLittleEndian<quint32>(value, header.data() + at); };
    header[0] = 'B';
    header[1] = 'M';
    put32(2, kFileHeaderSize + kInfoHeaderSize + pixelBytes);
    put32(10, kFileHeaderSize + kInfoHeaderSize);
    put32(14, kInfoHeaderSize);
    put32(18, quint32(width));
    put32(22, quint32(height)); // positive: bottom-up rows
    put16(26, 1); // planes
    put16(28, 32); // bits per pixel
    put32(30, 0); // BI_RGB
    put32(34, pixelBytes);
    put32(38, kPixelsPerMetre);
    put32(42, kPixelsPerMetre);
    return header;
}

// Writes every piece, resuming after short writes; false on an error (errno says which).
bool writeAll(int fd, std::vector<iovec>& pieces)
{
    size_t next = 0;
    while (next < pieces.size()) {
        const int count = int(std::min<size_t>(pieces.size() - next, IOV_MAX));
        const ssize_t written = ::writev(fd, pieces.data() + next, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        size_t left = size_t(written);
        while (next < pieces.size() && left >= pieces[next].iov_len)
            left -= pieces[next++].iov_len;
        if (left > 0) {
            pieces[next].iov_base = static_cast<char*>(pieces[next].iov_base) + left;
            pieces[next].iov_len -= left;
        }
    }
    return true;
}

} // namespace

bool writeBmp32(const QImage& image, const QString& path, QString* error)
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (image.isNull())
        return fail(QStringLiteral("no picture to write"));
    // These formats already hold B, G, R, A bytes in memory on little-endian machines.
    const bool bgraInMemory = image.format() == QImage::Format_ARGB32_Premultiplied
        || image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32;
    const QImage pixels = bgraInMemory ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    AtomicFile file(path);
    if (!file.open())
        return fail(file.errorString());
    const auto header = bmpHeader(pixels.width(), pixels.height());
    // The header and the rows, bottom row first, handed to the kernel in a few large
    // gathered writes straight from the picture's memory.
    std::vector<iovec> pieces;
    pieces.reserve(size_t(pixels.height()) + 1);
    pieces.push_back({ const_cast<uchar*>(header.data()), header.size() });
    const size_t rowBytes = size_t(pixels.width()) * 4;
    for (int y = pixels.height() - 1; y >= 0; --y)
        pieces.push_back({ const_cast<uchar*>(pixels.constScanLine(y)), rowBytes });
    if (!writeAll(file.handle(), pieces))
        file.setWriteError(errno);
    if (!file.commit())
        return fail(file.errorString());
    return true;
}
