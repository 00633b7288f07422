#pragma once

#include "platform/desktop/CommandRunner.h"
#include "platform/desktop/HandoffBackend.h"

// XFCE keeps a picture per monitor and per workspace in the xfce4-desktop channel of
// xfconf: every `last-image` property there (and the older `image-path`) gets the picture,
// its sibling `image-style` the mode. A channel without any gets monitor0/workspace0.
class XfceBackend final : public HandoffBackend {
public:
    explicit XfceBackend(CommandRunner runner = CommandRunner(), WallpaperHandoff handoff = WallpaperHandoff());
    QString name() const override { return QStringLiteral("xfce"); }

protected:
    bool handToDesktop(const QString& desktopPath, WallpaperPosition position) override;

private:
    bool set(const QStringList& arguments);

    CommandRunner m_runner;
};
