#include "engine/WallpaperComposer.h"

#include "decode/PictureDecoder.h"
#include "engine/Bmp32Writer.h"
#include "engine/WallpaperGeometry.h"

#include <QPainter>

using wallpaper::Composition;

namespace {

// Bitmaps up to this size (a 2560 x 1600 screen at 32 bits) are kept between changes.
constexpr qsizetype kKeptBytes = qsizetype(2560) * 1600 * 4;

void resize(QImage& image, QSize size)
{
    if (image.size() != size)
        image = QImage(size, QImage::Format_ARGB32_Premultiplied);
}

// The plan for the request's picture; an undecodable picture counts as 0 x 0 and is told in
// `result`. `image`: the picture's upright size as planned.
wallpaper::WallpaperPlan planFor(
    const CompositionRequest& request, const PictureDecoder& picture, QSize& image, CompositionResult& result)
{
    image = picture.uprightSize();
    if (!picture.decodable()) {
        result.pictureReadable = false;
        image = QSize(0, 0);
    }
    return wallpaper::planWallpaper(image, request.screen, request.position, request.sizeCode);
}

} // namespace

bool WallpaperComposer::loadTile(const QString& background)
{
    PictureDecoder decoder(background);
    const QSize size = decoder.uprightSize();
    if (!wallpaper::tileGrid(QSize(1, 1), size) || !decoder.decodable())
        return false;
    resize(m_tile, size);
    return !m_tile.isNull() && decoder.drawOnto(m_tile, QPoint(0, 0), size, false);
}

void WallpaperComposer::paintBackground(const QRegion& region, bool tiled, QPoint origin)
{
    QPainter painter(&m_canvas);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setClipRegion(region);
    if (!tiled) {
        painter.fillRect(m_canvas.rect(), Qt::transparent);
        return;
    }
    // A texture brush anchored at the wallpaper's top-left corner lays exactly the grid's
    // tiles, with their own transparency.
    painter.setBrushOrigin(-origin);
    painter.fillRect(m_canvas.rect(), QBrush(m_tile));
}

bool WallpaperComposer::paintCentred(
    const CompositionRequest& request, PictureDecoder& picture, QSize drawSize, QPoint origin, bool& pictureShown)
{
    // The background goes first: it is small, and a background that cannot be used
    // abandons the composition before the picture is decoded for nothing.
    const bool tiled = !request.background.isEmpty();
    if (tiled && !loadTile(request.background))
        return false;
    // An opaque picture hides what lies under it: the background goes only around it.
    const QPoint offset = wallpaper::centredOffset(request.screen, drawSize) - origin;
    const QRect pictureRect = QRect(offset, drawSize).intersected(m_canvas.rect());
    const bool hides = !pictureRect.isEmpty() && !picture.hasAlpha();
    paintBackground(hides ? QRegion(m_canvas.rect()).subtracted(pictureRect) : QRegion(m_canvas.rect()), tiled, origin);
    // An undecodable picture counts as 0 x 0: only the background shows.
    pictureShown = !pictureRect.isEmpty() && picture.drawOnto(m_canvas, offset, drawSize);
    if (!pictureShown)
        paintBackground(QRegion(pictureRect), tiled, origin);
    return true;
}

CompositionResult WallpaperComposer::compose(const CompositionRequest& request)
{
    CompositionResult result { request.picture, true, QString() };
    PictureDecoder picture(request.picture);
    QSize image;
    const wallpaper::WallpaperPlan plan = planFor(request, picture, image, result);
    if (plan.composition == Composition::None)
        return result;

    const QImage* composed = &m_picture;
    if (plan.composition == Composition::Centred) {
        resize(m_canvas, request.screen);
        bool shown = false;
        if (!paintCentred(request, picture, plan.drawSize, QPoint(0, 0), shown))
            return result; // no usable background: the picture goes to the desktop as it is
        result.pictureReadable = shown;
        composed = &m_canvas;
    } else {
        resize(m_picture, plan.drawSize);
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

CompositionResult WallpaperComposer::composePart(const CompositionRequest& request, const QRect& part)
{
    CompositionResult result { request.picture, true, QString() };
    PictureDecoder picture(request.picture);
    QSize image;
    const wallpaper::WallpaperPlan plan = planFor(request, picture, image, result);
    resize(m_canvas, part.size());
    if (m_canvas.isNull()) {
        result.writeError = QStringLiteral("No memory for a bitmap of ") + QString::number(part.width())
            + QStringLiteral(" x ") + QString::number(part.height()) + QStringLiteral(" pixels");
        return result;
    }
    const QPoint origin = part.topLeft();
    bool drawn = false;
    switch (request.position) {
    case WallpaperPosition::Centre:
        if (!paintCentred(request, picture, plan.drawSize, origin, drawn)) {
            // Without a usable background the blank space stays black.
            const CompositionRequest bare { request.picture, request.position, request.sizeCode, QString(),
                request.screen, request.output };
            paintCentred(bare, picture, plan.drawSize, origin, drawn);
        }
        // A part the picture does not reach is whole without it.
        drawn = drawn
            || (!image.isEmpty() && picture.decodable()
                && !QRect(wallpaper::centredOffset(request.screen, plan.drawSize), plan.drawSize).intersects(part));
        break;
    case WallpaperPosition::Tile: {
        m_canvas.fill(Qt::transparent);
        const QSize tile = plan.drawSize;
        if (tile.isEmpty())
            break;
        // A tile as large as the wallpaper does not repeat: only its part is decoded. A smaller
        // one is decoded once, no further than the wallpaper reaches, and laid from the corner.
        if (tile.width() >= request.screen.width() && tile.height() >= request.screen.height()) {
            drawn = picture.drawOnto(m_canvas, -origin, tile, false);
            break;
        }
        resize(m_picture, tile.boundedTo(request.screen));
        if (m_picture.isNull() || !picture.drawOnto(m_picture, QPoint(0, 0), tile, false))
            break;
        QPainter painter(&m_canvas);
        painter.setBrushOrigin(-origin);
        painter.fillRect(m_canvas.rect(), QBrush(m_picture));
        drawn = true;
        break;
    }
    default:
        // Stretched over the whole wallpaper; a position the desktop would not know too.
        m_canvas.fill(Qt::transparent);
        drawn = !image.isEmpty() && picture.drawOnto(m_canvas, -origin, request.screen, false);
        break;
    }
    if (!drawn)
        result.pictureReadable = false;
    if (writeBmp32(m_canvas, request.output, &result.writeError))
        result.appliedPath = request.output;
    return result;
}

void WallpaperComposer::releaseLarge()
{
    for (QImage* image : { &m_canvas, &m_tile, &m_picture }) {
        if (image->sizeInBytes() > kKeptBytes)
            *image = QImage();
    }
}
