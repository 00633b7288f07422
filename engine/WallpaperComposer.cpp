#include "engine/WallpaperComposer.h"

#include "decode/PictureDecoder.h"
#include "engine/Bmp32Writer.h"
#include "engine/WallpaperGeometry.h"

#include <QPainter>

using wallpaper::Composition;

bool WallpaperComposer::loadTile(const QString& background)
{
    PictureDecoder decoder(background);
    const QSize size = decoder.uprightSize();
    if (!wallpaper::tileGrid(m_canvas.size(), size) || !decoder.decodable())
        return false;
    if (m_tile.size() != size)
        m_tile = QImage(size, QImage::Format_ARGB32_Premultiplied);
    return !m_tile.isNull() && decoder.drawOnto(m_tile, QPoint(0, 0), size, false);
}

void WallpaperComposer::paintBackground(const QRegion& region, bool tiled)
{
    QPainter painter(&m_canvas);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setClipRegion(region);
    if (!tiled) {
        painter.fillRect(m_canvas.rect(), Qt::transparent);
        return;
    }
    // A texture brush anchored at the top-left corner lays exactly the grid's tiles, with
    // their own transparency.
    const auto grid = wallpaper::tileGrid(m_canvas.size(), m_tile.size());
    painter.fillRect(grid->coveredRect().intersected(m_canvas.rect()), QBrush(m_tile));
}

CompositionResult WallpaperComposer::compose(const CompositionRequest& request)
{
    CompositionResult result { request.picture, true, QString() };
    PictureDecoder picture(request.picture);
    QSize image = picture.uprightSize();
    if (!picture.decodable()) {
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
        const bool tiled = !request.background.isEmpty();
        if (tiled && !loadTile(request.background))
            return result; // no usable background: the picture goes to the desktop as it is
        // An opaque picture hides what lies under it: the background goes only around it.
        const QRect pictureRect = QRect(plan.offset, plan.drawSize).intersected(m_canvas.rect());
        const bool hides = !pictureRect.isEmpty() && !picture.hasAlpha();
        paintBackground(hides ? QRegion(m_canvas.rect()).subtracted(pictureRect) : QRegion(m_canvas.rect()), tiled);
        // An undecodable picture counts as 0 x 0: only the background shows.
        if (pictureRect.isEmpty() || !picture.drawOnto(m_canvas, plan.offset, plan.drawSize)) {
            result.pictureReadable = false;
            paintBackground(QRegion(pictureRect), tiled);
        }
        composed = &m_canvas;
    } else {
        if (m_picture.size() != plan.drawSize)
            m_picture = QImage(plan.drawSize, QImage::Format_ARGB32_Premultiplied);
        if (m_picture.isNull() || !picture.drawOnto(m_picture, QPoint(0, 0), plan.drawSize, false)) {
            // Counted as 0 x 0 it needs no shrinking: the desktop gets the file as it is.
            result.pictureReadable = false;
            return result;
        }
    }
    // A bitmap that cannot be written must not leave the desktop on a stale or missing file:
    // the picture itself is applied instead.
    if (writeBmp32(*composed, request.output, &result.writeError))
        result.appliedPath = request.output;
    return result;
}
