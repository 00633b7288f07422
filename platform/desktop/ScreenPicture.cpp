#include "platform/desktop/ScreenPicture.h"

#include "decode/BmpRows.h"
#include "decode/PictureDecoder.h"

#include <QPainter>

#include <algorithm>
#include <vector>

QImage composeScreenPicture(const QString& path, const QSize& screen, WallpaperPosition position)
{
    PictureDecoder picture(path);
    const QSize size = picture.uprightSize();
    if (!picture.decodable() || screen.isEmpty())
        return QImage();

    QImage canvas(screen, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    if (position == WallpaperPosition::Tile) {
        // Beyond the screen's size a tile shows only its top-left part, and only that is decoded.
        QImage tile(size.boundedTo(screen), QImage::Format_ARGB32_Premultiplied);
        if (tile.isNull() || !picture.drawOnto(tile, QPoint(0, 0), size, false))
            return QImage();
        QPainter(&canvas).fillRect(canvas.rect(), QBrush(tile));
        return canvas;
    }
    // Stretched to the screen, or centred in its own size (each half of the difference
    // truncated toward zero, the picture cut off on both sides where larger).
    const bool stretched = position == WallpaperPosition::Stretch;
    const QSize drawSize = stretched ? screen : size;
    const QPoint at
        = stretched ? QPoint(0, 0) : QPoint((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2);
    if (!picture.drawOnto(canvas, at, drawSize))
        return QImage();
    return canvas;
}

bool screenPictureRows(const ScreenWallpaper& screen, const ScreenRows& take)
{
    // About a megabyte a slice.
    constexpr qsizetype kSliceBytes = 1 << 20;
    const QSize size = screen.screen.geometry.size();
    if (size.isEmpty())
        return false;
    const bmprows::Reader bitmap(screen.fitsScreen ? screen.path : QString());
    if (bitmap.isOpen() && bitmap.size() == size) {
        const qsizetype stride = qsizetype(size.width()) * 4;
        const int rowsPerSlice = int(std::clamp<qsizetype>(kSliceBytes / stride, 1, size.height()));
        std::vector<uchar> slice(size_t(stride) * size_t(rowsPerSlice));
        for (int top = 0; top < size.height(); top += rowsPerSlice) {
            const int count = std::min(rowsPerSlice, size.height() - top);
            if (!bitmap.readRows(top, count, slice.data(), stride) || !take(top, count, slice.data(), stride))
                return false;
        }
        return true;
    }
    const QImage picture = composeScreenPicture(screen.path, size, screen.position);
    return !picture.isNull() && take(0, picture.height(), picture.constBits(), picture.bytesPerLine());
}
