#include "engine/WallpaperComposer.h"

#include "engine/Bmp32Writer.h"
#include "engine/PictureReader.h"
#include "engine/WallpaperGeometry.h"

#include <QPainter>

using wallpaper::Composition;

bool WallpaperComposer::paintBackground(const QString& background)
{
    QImage tile;
    PictureReader reader(background);
    const QSize size = reader.uprightSize();
    const auto grid = wallpaper::tileGrid(m_canvas.size(), size);
    if (!grid || !reader.read(tile, size, QRect(QPoint(0, 0), size)))
        return false;
    if (tile.hasAlphaChannel())
        m_canvas.fill(Qt::transparent);
    // A texture brush anchored at the top-left corner lays exactly the grid's tiles.
    QPainter painter(&m_canvas);
    painter.fillRect(grid->coveredRect().intersected(m_canvas.rect()), QBrush(tile));
    return true;
}

CompositionResult WallpaperComposer::compose(const CompositionRequest& request)
{
    CompositionResult result { request.picture, true, QString() };
    PictureReader reader(request.picture);
    QSize image = reader.uprightSize();
    if (image.isEmpty()) {
        result.pictureReadable = false;
        image = QSize(0, 0);
    }
    const wallpaper::WallpaperPlan plan
        = wallpaper::planWallpaper(image, request.screen, request.position, request.sizeCode);
    if (plan.composition == Composition::None)
        return result;

    const QImage* composed = &m_picture;
    if (plan.composition == Composition::Centred) {
        // The background goes first: it is small, and a background that cannot be used
        // abandons the composition before the picture is decoded for nothing.
        if (m_canvas.size() != request.screen)
            m_canvas = QImage(request.screen, QImage::Format_ARGB32_Premultiplied);
        if (request.background.isEmpty())
            m_canvas.fill(Qt::transparent);
        else if (!paintBackground(request.background))
            return result; // no usable background: the picture goes to the desktop as it is
        // An undecodable picture counts as 0 x 0: only the background shows.
        const auto covered
            = plan.drawSize.isEmpty() ? std::nullopt : reader.read(m_picture, plan.drawSize, plan.visiblePart());
        if (covered) {
            QPainter painter(&m_canvas);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(covered->translated(plan.offset), m_picture);
        } else {
            result.pictureReadable = false;
        }
        composed = &m_canvas;
    } else {
        if (!reader.read(m_picture, plan.drawSize, plan.visiblePart())) {
            // Counted as 0 x 0 it needs no shrinking: the desktop gets the file as it is.
            result.pictureReadable = false;
            return result;
        }
        if (m_picture.size() != plan.drawSize)
            m_picture = m_picture.scaled(plan.drawSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // A bitmap that cannot be written must not leave the desktop on a stale or missing file:
    // the picture itself is applied instead.
    if (writeBmp32(*composed, request.output, &result.writeError))
        result.appliedPath = request.output;
    return result;
}
