#pragma once

#include "platform/desktop/CommandRunner.h"
#include "platform/desktop/HandoffBackend.h"
#include "platform/desktop/RandrMonitors.h"

#include <functional>
#include <optional>

// XFCE keeps a picture per monitor and per workspace in the xfce4-desktop channel of
// xfconf: every `last-image` property there (and the older `image-path`) gets the picture,
// its sibling `image-style` the mode. Every monitor RandR reports gets workspace0 as well,
// under its connector name (monitorVirtual-1), which is what xfdesktop reads: a picture set
// before xfdesktop ever ran then shows when it starts. A channel without any picture also
// gets monitor0/workspace0, which older versions read. Screens that show different pictures
// each get their own file under their own monitor name. What the channel holds afterwards is
// read back.
class XfceBackend final : public HandoffBackend {
public:
    using MonitorNames = std::function<QStringList()>;

    explicit XfceBackend(
        CommandRunner runner = CommandRunner(), WallpaperHandoff handoff = WallpaperHandoff(),
        MonitorNames monitorNames = [] { return randrMonitorNames(); });
    QString name() const override { return QStringLiteral("xfce"); }
    bool readsBack() const override { return true; }

protected:
    bool handToDesktop(const QString& desktopPath, WallpaperPosition position) override;
    bool handScreensToDesktop(const DesktopWallpaper& wallpaper) override;

private:
    // One picture property and what it is to hold.
    struct Picture {
        QString property;
        QString path;
        int style; // image-style; -1 leaves it alone
    };
    // Every picture property of the channel, with workspace0 of each of `monitors`; nothing,
    // with a hint, when xfconf-query is missing.
    std::optional<QStringList> pictureProperties(const QStringList& monitors);
    bool show(const QList<Picture>& pictures);
    bool set(const QStringList& arguments);

    CommandRunner m_runner;
    MonitorNames m_monitorNames;
};
