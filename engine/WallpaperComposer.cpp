#include "engine/WallpaperComposer.h"

#include "engine/Bmp32Writer.h"
#include "engine/PictureReader.h"
#include "engine/WallpaperGeometry.h"

#include <QPainter>

using wallpaper::Composition;

bool WallpaperComposer::paintBackground(const QString& background)
{
    PictureReader reader(background);
    const QSize size = reader.uprightSize();
    const auto grid = wallpaper::tileGrid(m_canvas.size(), size);
    if (!grid || !reader.read(m_background, size, QRect(QPoint(0, 0), size)))
        return false;
    if (m_background.hasAlphaChannel())
        m_canvas.fill(Qt::transparent);
    // A texture brush anchored at the top-left corner lays exactly the grid's tiles.
    QPainter painter(&m_canvas);
    painter.fillRect(grid->coveredRect().intersected(m_canvas.rect()), QBrush(m_background));
    return true;
}

CompositionResult WallpaperComposer::compose(const CompositionRequest& request)
{
    CompositionResult result { request.picture, true };
    PictureReader reader(request.picture);
    QSize image = reader.uprightSize();
    if (image.isEmpty()) {
        result.pictureReadable = false;
        image = QSize(0, 0);
    }
    wallpaper::WallpaperPlan plan = wallpaper::planWallpaper(image, request.screen, request.positionCode, request.sizeCode);
    if (plan.composition == Composition::None)
        return result;

    std::optional<QPoint> origin;
    if (!image.isEmpty()) {
        origin = reader.read(m_picture, plan.drawSize, plan.visiblePart());
        if (!origin) {
            // Undecodable after all: it counts as 0 x 0, as a picture without a header does.
            result.pictureReadable = false;
            plan = wallpaper::planWallpaper(QSize(0, 0), request.screen, request.positionCode, request.sizeCode);
            if (plan.composition == Composition::None)
                return result;
        }
    }

    const QImage* composed = &m_picture;
    if (plan.composition == Composition::Centred) {
        if (m_canvas.size() != request.screen)
            m_canvas = QImage(request.screen, QImage::Format_ARGB32_Premultiplied);
        if (request.background.isEmpty())
            m_canvas.fill(Qt::transparent);
        else if (!paintBackground(request.background))
            return result; // no usable background: the picture goes to the desktop as it is
        if (origin) {
            QPainter painter(&m_canvas);
            painter.drawImage(plan.offset + *origin, m_picture);
        }
        composed = &m_canvas;
    }
    // A bitmap that cannot be written must not leave the desktop on a stale or missing file:
    // the picture itself is applied instead.
    if (writeBmp32(*composed, request.output))
        result.appliedPath = request.output;
    return result;
}
