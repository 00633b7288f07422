#include "platform/desktop/ScreenPicture.h"

#include "decode/PictureDecoder.h"

#include <QPainter>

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
