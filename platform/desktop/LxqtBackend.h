#pragma once

#include "platform/desktop/CommandRunner.h"
#include "platform/desktop/HandoffBackend.h"

// LXQt's desktop is pcmanfm-qt, which takes the picture and its mode as options.
class LxqtBackend final : public HandoffBackend {
public:
    explicit LxqtBackend(CommandRunner runner = CommandRunner(), WallpaperHandoff handoff = WallpaperHandoff());
    QString name() const override { return QStringLiteral("lxqt"); }

protected:
    bool handToDesktop(const QString& desktopPath, WallpaperPosition position) override;

private:
    CommandRunner m_runner;
};
