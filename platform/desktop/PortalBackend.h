#pragma once

#include "platform/desktop/HandoffBackend.h"

#include <QDBusConnection>

// The XDG desktop portal's Wallpaper interface, for desktops we do not know by name (most
// Wayland compositors, sandboxes). The portal has no position modes: the engine composes a
// screen-sized picture for the centred and tiled cases, so the picture is handed over as is.
// The portal may ask the user to confirm; its answer comes later and is not waited for, and
// nothing tells afterwards what the desktop shows. It sets one picture for all screens, placed
// by the desktop, so it cannot span one: screens that would show different pictures all get
// the primary screen's.
class PortalBackend final : public HandoffBackend {
public:
    explicit PortalBackend(
        QDBusConnection bus = QDBusConnection::sessionBus(), WallpaperHandoff handoff = WallpaperHandoff());
    QString name() const override { return QStringLiteral("portal"); }
    bool readsBack() const override { return false; }

protected:
    bool handToDesktop(const QString& desktopPath, WallpaperPosition position) override;

private:
    QDBusConnection m_bus;
};
