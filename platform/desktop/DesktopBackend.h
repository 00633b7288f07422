#pragma once

#include <QString>

#include <functional>
#include <memory>

class UserStore;

// Points the desktop at a wallpaper file. One implementation per desktop family, chosen once
// at start (MIREVO_DESKTOP overrides the automatic choice). Every implementation records the
// path it was given as "Wallpaper" under "\Control Panel\Desktop\" in the per-user store,
// before any copy it makes for the desktop.
class DesktopBackend {
public:
    // Receives texts for the user (a missing tool, a failing command).
    using HintSink = std::function<void(const QString&)>;

    // The position codes the program stores (0 centre, 1 tile, 2 stretch).
    enum Position { Centre = 0, Tile = 1, Stretch = 2 };

    virtual ~DesktopBackend() = default;
    DesktopBackend(const DesktopBackend&) = delete;
    DesktopBackend& operator=(const DesktopBackend&) = delete;

    // Records the path, then hands it to the desktop with the position code (0 centre,
    // 1 tile, 2 stretch; another code sets the picture and leaves the desktop's own mode
    // where the desktop allows that). False when the desktop could not be told; a hint
    // says why.
    bool apply(const QString& finalPath, int positionCode);
    // The MIREVO_DESKTOP word of this backend ("gnome", "x11", "file", ...).
    virtual QString name() const = 0;

    void setHintSink(HintSink sink) { m_hint = std::move(sink); }

protected:
    explicit DesktopBackend(UserStore& store);
    virtual bool applyToDesktop(const QString& finalPath, int positionCode) = 0;
    void hint(const QString& text) const;

private:
    UserStore& m_store;
    HintSink m_hint;
};

// The backend for the running session (or the one MIREVO_DESKTOP names).
std::unique_ptr<DesktopBackend> createDesktopBackend(UserStore& store);
