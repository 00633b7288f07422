#pragma once

#include "platform/desktop/CommandRunner.h"
#include "platform/desktop/HandoffBackend.h"

// LXQt's desktop is pcmanfm-qt, which takes the picture and its mode as options. It keeps
// one wallpaper for all screens and cannot span one over them: screens that would show
// different pictures all get the primary screen's. Nothing tells afterwards what it shows.
class LxqtBackend final : public HandoffBackend {
public:
    explicit LxqtBackend(CommandRunner runner = CommandRunner(), WallpaperHandoff handoff = WallpaperHandoff());
    QString name() const override { return QStringLiteral("lxqt"); }
    bool readsBack() const override { return false; }

protected:
    bool handToDesktop(const QString& desktopPath, WallpaperPosition position) override;

private:
    CommandRunner m_runner;
};
