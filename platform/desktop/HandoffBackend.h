#pragma once

#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/WallpaperHandoff.h"

#include <functional>

// A desktop that reads the wallpaper from a file it is told about (through a command or a
// D-Bus call): it gets a fresh copy per change, so the change shows even where the desktop
// would ignore a name it already has.
class HandoffBackend : public DesktopBackend {
public:
    bool applyWallpaper(const DesktopWallpaper& wallpaper) final;

protected:
    // bitmaps: what this desktop's picture reader takes in place of our BMP.
    HandoffBackend(WallpaperHandoff handoff, WallpaperHandoff::Bitmaps bitmaps);

    // Tells the desktop to show `desktopPath` (our fresh copy) on every screen; false with a
    // hint when it could not be told or did not take it.
    virtual bool handToDesktop(const QString& desktopPath, WallpaperPosition position) = 0;
    // Screens that show different pictures. By default every screen gets the primary
    // screen's: a desktop that keeps one wallpaper for all its screens.
    virtual bool handScreensToDesktop(const DesktopWallpaper& wallpaper);

    // For a desktop that keeps a picture per screen: a fresh copy of each screen's picture
    // (screens showing one file share its copy) is given to `tell`, in the screens' order.
    using TellScreens = std::function<bool(const QList<ScreenWallpaper>& fresh)>;
    bool handEachScreen(const DesktopWallpaper& wallpaper, const TellScreens& tell);
    // For a desktop that spans one picture over all its screens: a fresh copy of the canvas
    // the engine made, or, where it made none, one put together from the screens' pictures.
    using TellCanvas = std::function<bool(const QString& canvas)>;
    bool handCanvas(const DesktopWallpaper& wallpaper, const TellCanvas& tell);

private:
    // The one picture on every screen, as the desktop places it.
    bool handOne(const ScreenWallpaper& screen);
    // A fresh copy of `path`, or, without room for one, the file itself (the desktop shows
    // it unless it already had that name). Empty, with a hint, for a missing file.
    QString freshCopy(const QString& path);

    WallpaperHandoff m_handoff;
    WallpaperHandoff::Bitmaps m_bitmaps;
};
