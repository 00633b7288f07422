#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <optional>

// The desktop families we know how to set a wallpaper on.
enum class DesktopKind { Gnome, Cinnamon, Mate, Kde, Xfce, Lxqt, Sway, Portal, X11, Headless };

// The MIREVO_DESKTOP word of a kind ("gnome", "x11", ...), and back (case-insensitive;
// nothing for "auto" and for words we do not know). "file", the headless backend's former
// word, still names it.
QString desktopKindName(DesktopKind kind);
std::optional<DesktopKind> desktopKindFromName(const QString& name);

// Which backend serves the session the environment describes. A pure function of the
// variables so it can be checked against a table: MIREVO_DESKTOP (unless "auto" or unknown),
// then sway's socket, then the first known entry of XDG_CURRENT_DESKTOP, then
// KDE_SESSION_VERSION, then a Wayland session of an unknown desktop (the portal), then an
// X display (the root window), and with none of them the headless backend.
DesktopKind detectDesktop(const QProcessEnvironment& environment);

// Whether the environment gives windows somewhere to show: an X or Wayland display, or a Qt
// platform that needs none (QT_QPA_PLATFORM=offscreen, say).
bool hasDisplay(const QProcessEnvironment& environment);
