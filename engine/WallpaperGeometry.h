#pragma once

#include "platform/desktop/WallpaperPosition.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// Where the picture goes on the screen: pure arithmetic, no pixels. The numbers follow the
// composer's long-standing rules exactly, down to the one-pixel-short results of the fit, so
// that a wallpaper looks the same as it always did.
namespace wallpaper {

enum class SizeMode { Original = 0, Fit = 1 };

// The size the picture is drawn at. Only a centred or tiled picture in fit mode that is
// larger than the screen in both directions shrinks; one larger in one direction only keeps
// its size. The factor is rounded to a 32-bit float before the product is truncated, so a
// side can come out one pixel short (4000 x 2000 on 1920 x 1080 gives 1920 x 959).
QSize fittedSize(QSize image, QSize screen, WallpaperPosition position, int sizeCode);

// Top-left corner of a picture of `drawn` size centred on `screen`; each half is truncated
// toward zero, so with an odd difference the right or bottom side loses one pixel more.
QPoint centredOffset(QSize screen, QSize drawn);

// A background tiled from the top-left corner: screen / tile + 1 columns and rows, the last
// ones running past the edges (clipped).
struct TileGrid {
    QSize tile;
    int columns = 0;
    int rows = 0;
    // The area the tiles cover, from the top-left corner.
    QRect coveredRect() const { return QRect(0, 0, columns * tile.width(), rows * tile.height()); }
};
// Nothing for a tile with a zero side: such a background cannot be tiled.
std::optional<TileGrid> tileGrid(QSize screen, QSize tile);

enum class Composition {
    None, // the picture file itself goes to the desktop
    Centred, // a screen-sized bitmap: background tiles, the picture centred over them
    Shrunk, // a bitmap of the fitted picture alone, for the desktop to tile
};

struct WallpaperPlan {
    Composition composition = Composition::None;
    QSize drawSize; // the picture's size on the wallpaper
    QPoint offset; // its top-left corner on the screen (centred composition only)
    // The part of the drawn picture that lands on the screen, in the drawn picture's own
    // coordinates: only this part needs decoding.
    QRect visiblePart() const;
    QSize screen;
};

// What to compose for a picture of `image` size (0 x 0 when it cannot be decoded).
WallpaperPlan planWallpaper(QSize image, QSize screen, WallpaperPosition position, int sizeCode);

} // namespace wallpaper
