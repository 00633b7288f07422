#pragma once

#include "platform/desktop/CommandRunner.h"
#include "platform/desktop/HandoffBackend.h"

// Where a GSettings desktop keeps its wallpaper.
struct GSettingsWallpaperKeys {
    QString backendName; // the MIREVO_DESKTOP word
    QString schema;
    QString pictureKey;
    QString darkPictureKey; // empty where the desktop has no dark-mode picture
    bool pictureIsUri; // a file:// URI, else a plain path
};

// GNOME and its family (Ubuntu, Unity, Budgie), Cinnamon and MATE: `gsettings set` on the
// desktop's background schema, `picture-options` first so the new picture is drawn in its
// mode at once.
class GSettingsBackend final : public HandoffBackend {
public:
    static const GSettingsWallpaperKeys kGnome;
    static const GSettingsWallpaperKeys kCinnamon;
    static const GSettingsWallpaperKeys kMate;

    GSettingsBackend(GSettingsWallpaperKeys keys, CommandRunner runner = CommandRunner(),
        WallpaperHandoff handoff = WallpaperHandoff());
    QString name() const override { return m_keys.backendName; }

    // The GVariant text of a string (quoted, with quotes and backslashes escaped): gsettings
    // would otherwise read a path that happens to look like GVariant text as that value.
    static QString gvariantString(const QString& text);

protected:
    bool handToDesktop(const QString& desktopPath, WallpaperPosition position) override;

private:
    bool set(const QString& key, const QString& value, bool missingKeyIsFine = false);

    GSettingsWallpaperKeys m_keys;
    CommandRunner m_runner;
};
