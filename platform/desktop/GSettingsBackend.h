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
// mode at once, and the picture read back with `gsettings get`. Screens that show different
// pictures get one canvas of the whole virtual desktop, spanned over them.
class GSettingsBackend final : public HandoffBackend {
public:
    static const GSettingsWallpaperKeys kGnome;
    static const GSettingsWallpaperKeys kCinnamon;
    static const GSettingsWallpaperKeys kMate;

    GSettingsBackend(GSettingsWallpaperKeys keys, CommandRunner runner = CommandRunner(),
        WallpaperHandoff handoff = WallpaperHandoff());
    QString name() const override { return m_keys.backendName; }
    bool readsBack() const override { return true; }

    // The GVariant text of a string (quoted, with quotes and backslashes escaped): gsettings
    // would otherwise read a path that happens to look like GVariant text as that value.
    static QString gvariantString(const QString& text);
    // The string that gsettings printed (in single or double quotes, escapes undone); empty
    // for anything else.
    static QString gvariantStringValue(const QString& printed);

protected:
    bool handToDesktop(const QString& desktopPath, WallpaperPosition position) override;
    bool handScreensToDesktop(const DesktopWallpaper& wallpaper) override;

private:
    // option: the picture-options word; empty leaves the user's own.
    bool showPicture(const QString& desktopPath, const QString& option);
    bool set(const QString& key, const QString& value, bool missingKeyIsFine = false);

    GSettingsWallpaperKeys m_keys;
    CommandRunner m_runner;
};
