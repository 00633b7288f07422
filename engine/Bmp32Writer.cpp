#include "engine/Bmp32Writer.h"

#include "base/AtomicFile.h"
#include "decode/BmpRows.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

#include <sys/uio.h>

namespace {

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
    const QByteArray header = bmprows::fileHeader(pixels.size(), 32);
    // The header and the rows, bottom row first, handed to the kernel in a few large
    // gathered writes straight from the picture's memory.
    std::vector<iovec> pieces;
    pieces.reserve(size_t(pixels.height()) + 1);
    pieces.push_back({ const_cast<char*>(header.constData()), size_t(header.size()) });
    const size_t rowBytes = size_t(pixels.width()) * 4;
    for (int y = pixels.height() - 1; y >= 0; --y)
        pieces.push_back({ const_cast<uchar*>(pixels.constScanLine(y)), rowBytes });
    if (!writeAll(file.handle(), pieces))
        file.setWriteError(errno);
    if (!file.commit())
        return fail(file.errorString());
    return true;
}
