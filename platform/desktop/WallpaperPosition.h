#pragma once

#include <QString>

#include <optional>

// Where the wallpaper goes on the screen, as the settings, the library and the desktop style
// values store it: 0 centre, 1 tile, 2 stretch. A stored code outside these (a hand-edited
// settings file, a catalog row written by another tool) is carried as it is: every switch
// over a position has a branch for codes it does not know.
enum class WallpaperPosition : int { Centre = 0, Tile = 1, Stretch = 2 };

// The one conversion from a stored code.
constexpr WallpaperPosition wallpaperPositionFromCode(int code)
{
    return static_cast<WallpaperPosition>(code);
}
constexpr int positionCode(WallpaperPosition position)
{
    return static_cast<int>(position);
}

// The desktop style values recorded in the per-user store for a position: centre "0" and
// "0", tile "0" and "1", stretch "2" and "0"; nothing for a code the desktop does not know.
struct DesktopStyleValues {
    QString wallpaperStyle;
    QString tileWallpaper;
};
inline std::optional<DesktopStyleValues> desktopStyleValues(WallpaperPosition position)
{
    switch (position) {
    case WallpaperPosition::Centre:
        return DesktopStyleValues { QStringLiteral("0"), QStringLiteral("0") };
    case WallpaperPosition::Tile:
        return DesktopStyleValues { QStringLiteral("0"), QStringLiteral("1") };
    case WallpaperPosition::Stretch:
        return DesktopStyleValues { QStringLiteral("2"), QStringLiteral("0") };
    }
    return std::nullopt;
}
