#pragma once

#include "platform/desktop/CommandRunner.h"
#include "platform/desktop/HandoffBackend.h"

// sway sets the background of every output through its IPC command `output * bg`.
class SwayBackend final : public HandoffBackend {
public:
    explicit SwayBackend(CommandRunner runner = CommandRunner(), WallpaperHandoff handoff = WallpaperHandoff());
    QString name() const override { return QStringLiteral("sway"); }

    // sway joins the words of the command and runs the path through word expansion, so the
    // path goes in single quotes (a quote inside closed, escaped and reopened) and the whole
    // word in double quotes for sway's own argument splitting.
    static QString quotedPath(const QString& path);

protected:
    bool handToDesktop(const QString& desktopPath, WallpaperPosition position) override;

private:
    CommandRunner m_runner;
};
