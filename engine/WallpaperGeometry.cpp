/*
 * Turns a picture size, a wallpaper size and the options into a plan of what to draw and where.
 * planWallpaper() takes the drawn size from fittedSize() first, then picks the composition by
 * comparing that size with the screen or with the original. The results depend on the arguments
 * alone, and nothing is kept between calls.
 */
#include "engine/WallpaperGeometry.h"

namespace wallpaper {

QSize fittedSize(QSize image, QSize screen, WallpaperPosition position, int sizeCode)
{
    const int imgW = image.width();
    const int imgH = image.height();
    const int screenW = screen.width();
    const int screenH = screen.height();
    // Stretch, and any code past it, is never fitted.
    if (positionCode(position) > positionCode(WallpaperPosition::Tile) || sizeCode != int(SizeMode::Fit)
        || imgW <= screenW || imgH <= screenH)
        return image;
    // The ratios are compared in extended precision; a tie fits the width.
    const long double ratioW = static_cast<long double>(imgW) / screenW;
    const long double ratioH = static_cast<long double>(imgH) / screenH;
    if (ratioW >= ratioH) {
        const float factor = static_cast<float>(static_cast<long double>(screenW) / imgW);
        return QSize(screenW, static_cast<int>(static_cast<long double>(imgH) * factor));
    }
    // 3000 x 4000 on 1920 x 1080 has ratios of 1.56 and 3.70, so the height decides: the factor is
    // 0.27 and the result 810 x 1080.
    const float factor = static_cast<float>(static_cast<long double>(screenH) / imgH);
    return QSize(static_cast<int>(static_cast<long double>(imgW) * factor), screenH);
}

QPoint centredOffset(QSize screen, QSize drawn)
{
    // Integer division truncates toward zero: a difference of -101 gives -50.
    return QPoint((screen.width() - drawn.width()) / 2, (screen.height() - drawn.height()) / 2);
}

std::optional<TileGrid> tileGrid(QSize screen, QSize tile)
{
    if (tile.width() <= 0 || tile.height() <= 0)
        return std::nullopt;
    return TileGrid { tile, screen.width() / tile.width() + 1, screen.height() / tile.height() + 1 };
}

QRect WallpaperPlan::visiblePart() const
{
    const QRect drawn(QPoint(0, 0), drawSize);
    if (composition != Composition::Centred)
        return drawn;
    // The screen is moved into the picture's coordinates. A 3000 x 900 picture on 1920 x 1080 has
    // the offset (-540, 90), which leaves 1920 x 900 pixels starting at (540, 0).
    return drawn.intersected(QRect(-offset, screen));
}

WallpaperPlan planWallpaper(QSize image, QSize screen, WallpaperPosition position, int sizeCode)
{
    WallpaperPlan plan;
    plan.screen = screen;
    plan.drawSize = fittedSize(image, screen, position, sizeCode);
    switch (position) {
    case WallpaperPosition::Centre:
        // One short side is enough. A 0 x 0 picture is composed too, so that its background still
        // shows.
        if (plan.drawSize.width() < screen.width() || plan.drawSize.height() < screen.height()) {
            plan.composition = Composition::Centred;
            plan.offset = centredOffset(screen, plan.drawSize);
        }
        break;
    case WallpaperPosition::Tile:
        if (plan.drawSize != image)
            plan.composition = Composition::Shrunk;
        break;
    default:
        break;
    }
    return plan;
}

} // namespace wallpaper
