/*
 * Builds the fingerprint from a size and a callback that reads at an offset, so the same
 * calculation serves a file or any other source. A read that fails or falls short gives an empty
 * string, not a partial hash.
 */
#include "library/PictureFingerprint.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>

#include <algorithm>

namespace picturefingerprint {
namespace {

    // Another value would change the fingerprints of files too long to be hashed whole, and they
    // would no longer match those already stored.
    constexpr qint64 kEndBytes = 64 * 1024;

    bool addBytes(QCryptographicHash& hash, const Reader& readAt, qint64 offset, qint64 length)
    {
        QByteArray buffer(int(length), Qt::Uninitialized);
        qint64 done = 0;
        while (done < length) {
            // A reader may return less than asked for, so reading goes on from where it stopped.
            const qint64 read = readAt(offset + done, buffer.data() + done, length - done);
            if (read <= 0)
                return false; // an error, or a file that shrank while it was read
            done += read;
        }
        hash.addData(buffer);
        return true;
    }

} // namespace

QString ofContent(qint64 size, const Reader& readAt)
{
    if (size < 0)
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const qint64 head = std::min(size, kEndBytes);
    // The tail never overlaps the head. At 100 KiB it starts at 64 KiB and the whole file is
    // hashed once; at 200 KiB it starts at 136 KiB and the 72 KiB between are skipped. Up to 64
    // KiB its length is 0.
    const qint64 tailStart = std::max(head, size - kEndBytes);
    if (!addBytes(hash, readAt, 0, head) || !addBytes(hash, readAt, tailStart, size - tailStart))
        return {};
    return QString::number(size) + QLatin1Char(':') + QString::fromLatin1(hash.result().toHex());
}

QString ofFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ofContent(file.size(), [&file](qint64 offset, char* into, qint64 length) -> qint64 {
        return file.seek(offset) ? file.read(into, length) : -1;
    });
}

} // namespace picturefingerprint
