#pragma once

#include "platform/desktop/HandoffBackend.h"

#include <QDBusConnection>

// KDE Plasma 5 and 6: a desktop script, run by plasmashell over D-Bus, gives every desktop
// the image wallpaper plugin with our picture and fill mode (the same call on both). Plasma
// 6.6 moved tiling out of that plugin, so FillMode 3 no longer tiles there: a tiled
// wallpaper on it needs a picture that is already tiled to screen size, which is for the
// engine to compose before it calls apply. Screens that show different pictures: each
// desktop (one per screen) gets the picture of the screen it is on. Plasma cannot be asked
// afterwards what it shows.
class KdeBackend final : public HandoffBackend {
public:
    explicit KdeBackend(
        QDBusConnection bus = QDBusConnection::sessionBus(), WallpaperHandoff handoff = WallpaperHandoff());
    QString name() const override { return QStringLiteral("kde"); }
    bool readsBack() const override { return false; }

    // One screen's picture for the script: where the screen is, in the desktop's own
    // (scaled) coordinates, which Plasma's screenGeometry() gives too.
    struct ScreenPicture {
        QRect logical;
        QString uri;
        WallpaperPosition position;
    };
    // The script for one change; each URI goes in as a quoted, escaped script string.
    static QString script(const QString& pictureUri, WallpaperPosition position);
    static QString script(const QList<ScreenPicture>& pictures);

protected:
    bool handToDesktop(const QString& desktopPath, WallpaperPosition position) override;
    bool handScreensToDesktop(const DesktopWallpaper& wallpaper) override;

private:
    bool evaluate(const QString& script);
    QDBusConnection m_bus;
};
