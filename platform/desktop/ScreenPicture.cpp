#include "platform/desktop/ScreenPicture.h"

#include "platform/desktop/DesktopBackend.h"

#include <QImageReader>
#include <QPainter>

namespace {

// The decoder works on the stored picture, before its EXIF turn; the screen region it
// covers is turned the other way round.
QSize storedSize(const QSize& shownSize, const QImageReader& reader)
{
    return reader.transformation().testFlag(QImageIOHandler::TransformationRotate90) ? shownSize.transposed()
                                                                                     : shownSize;
}

QRect centredClip(const QSize& picture, const QSize& visible)
{
    const int width = std::min(picture.width(), visible.width());
    const int height = std::min(picture.height(), visible.height());
    return QRect((picture.width() - width) / 2, (picture.height() - height) / 2, width, height);
}

} // namespace

QImage composeScreenPicture(const QString& path, const QSize& screen, WallpaperPosition position)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || screen.isEmpty())
        return QImage();
    const QSize visible = storedSize(screen, reader);

    QImage canvas(screen, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    if (position == WallpaperPosition::Stretch) {
        reader.setScaledSize(visible);
        const QImage picture = reader.read();
        if (picture.isNull())
            return QImage();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), screen), picture);
    } else if (position == WallpaperPosition::Tile) {
        // Beyond the screen's size a tile shows only its top-left part (without a turn to undo).
        if (reader.transformation() == QImageIOHandler::TransformationNone
            && (stored.width() > screen.width() || stored.height() > screen.height()))
            reader.setClipRect(QRect(QPoint(0, 0), stored.boundedTo(screen)));
        const QImage picture = reader.read();
        if (picture.isNull())
            return QImage();
        painter.fillRect(canvas.rect(), QBrush(picture));
    } else {
        const QRect clip = centredClip(stored, visible);
        if (clip.size() != stored)
            reader.setClipRect(clip);
        const QImage picture = reader.read();
        if (picture.isNull())
            return QImage();
        painter.drawImage((screen.width() - picture.width()) / 2, (screen.height() - picture.height()) / 2, picture);
    }
    return canvas;
}
