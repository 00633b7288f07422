#pragma once

#include "platform/desktop/WallpaperPosition.h"

#include <QList>
#include <QRect>
#include <QString>

// One monitor of the desktop as the wallpaper sees it.
struct DesktopScreen {
    QString name; // the connector ("DP-1", "HDMI-A-1"), as the desktop names its outputs
    QRect geometry; // in physical pixels, in the virtual desktop; empty when not known
    QRect logical; // in the desktop's own (scaled) coordinates
    bool primary = false;

    bool portrait() const { return geometry.height() > geometry.width(); }
    friend bool operator==(const DesktopScreen&, const DesktopScreen&) = default;
};

// What one screen is to show.
struct ScreenWallpaper {
    DesktopScreen screen;
    QString path;
    WallpaperPosition position = WallpaperPosition::Centre;
    // `path` is a bitmap made at exactly this screen's size, to be shown as it is.
    bool fitsScreen = false;
};

// What the desktop is to show on all its screens: each screen's own picture, the primary
// screen first, and, when one picture spans them all, that picture of the whole bounding box
// (the screens' compositions are its parts, at their places).
struct DesktopWallpaper {
    QList<ScreenWallpaper> screens;
    QString spannedCanvas;

    // The one picture given to every screen alike, placed by the desktop: the form of a
    // change on a single screen, or where the screens are not known.
    static DesktopWallpaper single(const QString& path, WallpaperPosition position)
    {
        return DesktopWallpaper { { ScreenWallpaper { DesktopScreen { {}, {}, {}, true }, path, position, false } },
            QString() };
    }
    const ScreenWallpaper& primary() const { return screens.constFirst(); }
    // Every screen shows the same file in the same way: the desktop can be given that one
    // picture, as with a single screen.
    bool sameEverywhere() const
    {
        for (const ScreenWallpaper& screen : screens) {
            if (screen.path != primary().path || screen.position != primary().position)
                return false;
        }
        return !screens.isEmpty();
    }
    // The bounding box of the screens in physical pixels.
    QRect boundingBox() const
    {
        QRect box;
        for (const ScreenWallpaper& screen : screens)
            box = box.united(screen.screen.geometry);
        return box;
    }
};
