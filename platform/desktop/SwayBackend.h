#pragma once

#include "platform/desktop/CommandRunner.h"
#include "platform/desktop/HandoffBackend.h"

// sway sets the background of every output through its IPC command `output * bg`; screens
// that show different pictures each get `output <name> bg <file> fill`, and the outputs sway
// has are read back (`swaymsg -t get_outputs`): a name it does not know is a failed change.
class SwayBackend final : public HandoffBackend {
public:
    explicit SwayBackend(CommandRunner runner = CommandRunner(), WallpaperHandoff handoff = WallpaperHandoff());
    QString name() const override { return QStringLiteral("sway"); }
    bool readsBack() const override { return true; }

    // sway joins the words of the command and runs the path through word expansion, so the
    // path goes in single quotes (a quote inside closed, escaped and reopened) and the whole
    // word in double quotes for sway's own argument splitting.
    static QString quotedPath(const QString& path);

protected:
    bool handToDesktop(const QString& desktopPath, WallpaperPosition position) override;
    bool handScreensToDesktop(const DesktopWallpaper& wallpaper) override;

private:
    bool setBackground(const QString& output, const QString& path, const QString& mode);
    CommandRunner m_runner;
};
