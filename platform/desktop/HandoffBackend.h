#pragma once

#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/WallpaperHandoff.h"

// A desktop that reads the wallpaper from a file it is told about (through a command or a
// D-Bus call): it gets a fresh copy per change, so the change shows even where the desktop
// would ignore a name it already has.
class HandoffBackend : public DesktopBackend {
public:
    bool apply(const QString& finalPath, WallpaperPosition position) final;

protected:
    // bitmaps: what this desktop's picture reader takes in place of our BMP.
    HandoffBackend(WallpaperHandoff handoff, WallpaperHandoff::Bitmaps bitmaps);

    // Tells the desktop to show `desktopPath` (our fresh copy); false with a hint when it
    // could not be told.
    virtual bool handToDesktop(const QString& desktopPath, WallpaperPosition position) = 0;

private:
    WallpaperHandoff m_handoff;
    WallpaperHandoff::Bitmaps m_bitmaps;
};
