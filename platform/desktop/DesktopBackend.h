#pragma once

#include "platform/desktop/DesktopScreens.h"
#include "platform/desktop/WallpaperPosition.h"

#include <QString>

#include <functional>
#include <memory>

// Points the desktop at a wallpaper file. One implementation per desktop family, chosen once
// at start (MIREVO_DESKTOP overrides the automatic choice). What was applied is recorded by
// the engine, not here.
class DesktopBackend {
public:
    // Receives texts for the user (a missing tool, a failing command).
    using HintSink = std::function<void(const QString&)>;

    virtual ~DesktopBackend() = default;
    DesktopBackend(const DesktopBackend&) = delete;
    DesktopBackend& operator=(const DesktopBackend&) = delete;

    // Hands the file to the desktop with its position, for every screen alike; a position
    // the desktop does not know sets the picture and leaves the desktop's own mode where the
    // desktop allows that. False when the desktop could not be told, or did not take it; a
    // hint says why.
    bool apply(const QString& finalPath, WallpaperPosition position)
    {
        return applyWallpaper(DesktopWallpaper::single(finalPath, position));
    }
    // Gives each screen its own picture. Where the desktop can be asked afterwards what it
    // shows (readsBack()), it is, and a desktop that kept what it had makes this false.
    virtual bool applyWallpaper(const DesktopWallpaper& wallpaper) = 0;
    // The MIREVO_DESKTOP word of this backend ("gnome", "x11", "headless", ...).
    virtual QString name() const = 0;
    // Whether a change is checked against what the desktop holds afterwards.
    virtual bool readsBack() const = 0;

    void setHintSink(HintSink sink) { m_hint = std::move(sink); }

protected:
    DesktopBackend() = default;
    void hint(const QString& text) const;
    // The desktop still holds `holds` after it was told to show the new picture.
    void hintNotTaken(const QString& holds) const;

private:
    HintSink m_hint;
};

// The backend for the running session (or the one MIREVO_DESKTOP names).
std::unique_ptr<DesktopBackend> createDesktopBackend();
