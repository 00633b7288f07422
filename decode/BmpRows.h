#pragma once

#include "base/AtomicFile.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>

// Uncompressed BMP files handled a few rows at a time, so that a bitmap of several screens
// (a 3840 x 2160 screen alone is 33 MB at 32 bits) never has to be held whole: the composed
// wallpapers of every screen, the one canvas that spans them all, and the copies the desktops
// are handed are all read and written through these.
namespace bmprows {

// The 14-byte file header and the 40-byte BITMAPINFOHEADER of a bottom-up BI_RGB bitmap of
// 24 or 32 bits per pixel.
QByteArray fileHeader(QSize size, int bitsPerPixel);
// Bytes of one stored row, padded to four bytes.
qsizetype rowBytes(int width, int bitsPerPixel);

// Reads the rows of an uncompressed 24- or 32-bit BMP with a 40-byte (or longer) info header,
// bottom-up or top-down: the kind the engine writes and most tools write. Anything else
// (compressed, palettes, masks) is not open, and the caller decodes it whole instead.
class Reader {
public:
    explicit Reader(const QString& path);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    QSize size() const { return m_size; }
    // Rows top..top+count-1 (from the top) as opaque 32-bit pixels (QImage::Format_RGB32:
    // B, G, R, 0xFF in memory), each `stride` bytes after the one before. A 32-bit bitmap's
    // fourth byte is not alpha to a desktop: the colour is shown as stored.
    bool readRows(int top, int count, uchar* into, qsizetype stride) const;

private:
    int m_fd = -1;
    QSize m_size;
    int m_bitsPerPixel = 0;
    bool m_bottomUp = true;
    qint64 m_pixelsAt = 0;
};

// Writes a BMP of a given size in pieces, at any place: the file is black until rows are
// written into it, and replaces the target atomically (AtomicFile) on commit, so a desktop
// never reads half a canvas.
class Writer {
public:
    enum class Depth { Opaque24 = 24, WithAlpha32 = 32 };

    Writer(const QString& path, QSize size, Depth depth);
    // An uncommitted bitmap is discarded.
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // False, with errorString(), when the file could not be made.
    bool isOpen() const { return m_open; }
    QSize size() const { return m_size; }
    // Puts rows of 32-bit pixels (B, G, R, A in memory: Format_RGB32, ARGB32 or
    // ARGB32_Premultiplied) with their top-left corner at `at`; what falls outside is cut off.
    bool write(QPoint at, const uchar* rows, int width, int height, qsizetype stride);
    bool write(QPoint at, const QImage& image);
    // Syncs and renames into place; false, with errorString(), when anything failed.
    bool commit();
    QString errorString() const { return m_file.errorString(); }

private:
    AtomicFile m_file;
    QSize m_size;
    int m_bitsPerPixel;
    bool m_open = false;
    QByteArray m_row;
};

// The picture of a 24- or 32-bit BMP at `source` as an opaque 24-bit BMP at `target`,
// streamed a slice of rows at a time. False, with the reason, when the source is not such a
// bitmap or the copy could not be written.
bool copyAsOpaque(const QString& source, const QString& target, QString* error = nullptr);

} // namespace bmprows
