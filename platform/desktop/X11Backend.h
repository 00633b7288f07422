#pragma once

#include "platform/desktop/DesktopBackend.h"

// A bare X server (or a window manager that draws no desktop): the picture becomes the
// root window's background pixmap, set through a connection of our own, and is announced
// in _XROOTPMAP_ID and ESETROOT_PMAP_ID for programs that draw over the root (terminals
// with see-through backgrounds, panels). The pixmap outlives our connection
// (RETAIN_PERMANENT), and the one an earlier setter left is freed, so only one stays.
class X11Backend final : public DesktopBackend {
public:
    // displayName empty: the DISPLAY of the environment.
    explicit X11Backend(QString displayName = QString());
    QString name() const override { return QStringLiteral("x11"); }

    bool readsBack() const override { return true; }

    // One root pixmap holding each screen's picture at the screen's place.
    bool applyWallpaper(const DesktopWallpaper& wallpaper) override;

private:
    QString m_displayName;
};
