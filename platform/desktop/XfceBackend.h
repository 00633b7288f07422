#pragma once

#include "platform/desktop/CommandRunner.h"
#include "platform/desktop/HandoffBackend.h"
#include "platform/desktop/RandrMonitors.h"

#include <functional>

// XFCE keeps a picture per monitor and per workspace in the xfce4-desktop channel of
// xfconf: every `last-image` property there (and the older `image-path`) gets the picture,
// its sibling `image-style` the mode. Every monitor RandR reports gets workspace0 as well,
// under its connector name (monitorVirtual-1), which is what xfdesktop reads: a picture set
// before xfdesktop ever ran then shows when it starts. A channel without any picture also
// gets monitor0/workspace0, which older versions read.
class XfceBackend final : public HandoffBackend {
public:
    using MonitorNames = std::function<QStringList()>;

    explicit XfceBackend(
        CommandRunner runner = CommandRunner(), WallpaperHandoff handoff = WallpaperHandoff(),
        MonitorNames monitorNames = [] { return randrMonitorNames(); });
    QString name() const override { return QStringLiteral("xfce"); }

protected:
    bool handToDesktop(const QString& desktopPath, WallpaperPosition position) override;

private:
    bool set(const QStringList& arguments);

    CommandRunner m_runner;
    MonitorNames m_monitorNames;
};
