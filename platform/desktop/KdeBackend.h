#pragma once

#include "platform/desktop/HandoffBackend.h"

#include <QDBusConnection>

// KDE Plasma 5 and 6: a desktop script, run by plasmashell over D-Bus, gives every desktop
// the image wallpaper plugin with our picture and fill mode (the same call on both). Plasma
// 6.6 moved tiling out of that plugin, so FillMode 3 no longer tiles there: a tiled
// wallpaper on it needs a picture that is already tiled to screen size, which is for the
// engine to compose before it calls apply.
class KdeBackend final : public HandoffBackend {
public:
    explicit KdeBackend(
        QDBusConnection bus = QDBusConnection::sessionBus(), WallpaperHandoff handoff = WallpaperHandoff());
    QString name() const override { return QStringLiteral("kde"); }

    // The script for one change; the URI goes in as a quoted, escaped script string.
    static QString script(const QString& pictureUri, WallpaperPosition position);

protected:
    bool handToDesktop(const QString& desktopPath, WallpaperPosition position) override;

private:
    QDBusConnection m_bus;
};
