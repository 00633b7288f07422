#pragma once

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

    // Hands the file to the desktop with its position; a position the desktop does not know
    // sets the picture and leaves the desktop's own mode where the desktop allows that. False
    // when the desktop could not be told; a hint says why.
    virtual bool apply(const QString& finalPath, WallpaperPosition position) = 0;
    // The MIREVO_DESKTOP word of this backend ("gnome", "x11", "headless", ...).
    virtual QString name() const = 0;

    void setHintSink(HintSink sink) { m_hint = std::move(sink); }

protected:
    DesktopBackend() = default;
    void hint(const QString& text) const;

private:
    HintSink m_hint;
};

// The backend for the running session (or the one MIREVO_DESKTOP names).
std::unique_ptr<DesktopBackend> createDesktopBackend();
