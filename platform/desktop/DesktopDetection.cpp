/*
 * Decides from environment variables alone which desktop kind serves a session. detectDesktop()
 * tries the clues in a fixed order and returns at the first that matches, from the explicit choice
 * down to headless. One table pairs each kind with its own word and is read in both directions;
 * the other maps entries of XDG_CURRENT_DESKTOP to kinds. Words are trimmed and lower-cased before
 * a table is searched, so an entry with a capital letter would not be found.
 */
#include "platform/desktop/DesktopDetection.h"

#include <array>
#include <utility>

namespace {

const std::array<std::pair<DesktopKind, const char*>, 10> kNames = { {
    { DesktopKind::Gnome, "gnome" },
    { DesktopKind::Cinnamon, "cinnamon" },
    { DesktopKind::Mate, "mate" },
    { DesktopKind::Kde, "kde" },
    { DesktopKind::Xfce, "xfce" },
    { DesktopKind::Lxqt, "lxqt" },
    { DesktopKind::Sway, "sway" },
    { DesktopKind::Portal, "portal" },
    { DesktopKind::X11, "x11" },
    { DesktopKind::Headless, "headless" },
} };

// Entries of XDG_CURRENT_DESKTOP, lower-cased. Ubuntu, Budgie and Unity are GNOME underneath
// and share its settings schema.
const std::array<std::pair<const char*, DesktopKind>, 13> kCurrentDesktopEntries = { {
    { "gnome", DesktopKind::Gnome },
    { "gnome-classic", DesktopKind::Gnome },
    { "gnome-flashback", DesktopKind::Gnome },
    { "ubuntu", DesktopKind::Gnome },
    { "unity", DesktopKind::Gnome },
    { "budgie", DesktopKind::Gnome },
    { "x-cinnamon", DesktopKind::Cinnamon },
    { "cinnamon", DesktopKind::Cinnamon },
    { "mate", DesktopKind::Mate },
    { "kde", DesktopKind::Kde },
    { "xfce", DesktopKind::Xfce },
    { "lxqt", DesktopKind::Lxqt },
    { "sway", DesktopKind::Sway },
} };

// The order of the list decides, not the order of the table, and unknown entries are passed over:
// "pop:GNOME" finds nothing for "pop" and then gives Gnome.
std::optional<DesktopKind> kindOfCurrentDesktop(const QString& list)
{
    for (const QString& entry : list.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString word = entry.trimmed().toLower();
        for (const auto& [name, kind] : kCurrentDesktopEntries) {
            if (word == QLatin1String(name))
                return kind;
        }
    }
    return std::nullopt;
}

bool isSet(const QProcessEnvironment& environment, const char* name)
{
    // A variable that is set but empty counts as not set.
    return !environment.value(QLatin1String(name)).isEmpty();
}

} // namespace

QString desktopKindName(DesktopKind kind)
{
    for (const auto& [each, name] : kNames) {
        if (each == kind)
            return QLatin1String(name);
    }
    return QString();
}

std::optional<DesktopKind> desktopKindFromName(const QString& name)
{
    const QString word = name.trimmed().toLower();
    // Scripts and settings written before the headless backend had its name.
    if (word == QLatin1String("file"))
        return DesktopKind::Headless;
    for (const auto& [kind, each] : kNames) {
        if (word == QLatin1String(each))
            return kind;
    }
    return std::nullopt;
}

DesktopKind detectDesktop(const QProcessEnvironment& environment)
{
    // An unset variable, "auto" and an unknown word all give nothing here, so the session's own
    // clues decide.
    if (const auto chosen = desktopKindFromName(environment.value(QStringLiteral("MIREVO_DESKTOP"))))
        return *chosen;
    if (isSet(environment, "SWAYSOCK"))
        return DesktopKind::Sway;
    if (const auto current = kindOfCurrentDesktop(environment.value(QStringLiteral("XDG_CURRENT_DESKTOP"))))
        return *current;
    if (isSet(environment, "KDE_SESSION_VERSION"))
        return DesktopKind::Kde;
    // An unknown Wayland desktop hides the X root window; the portal is the one way in.
    if (isSet(environment, "WAYLAND_DISPLAY")
        || environment.value(QStringLiteral("XDG_SESSION_TYPE")).compare(QLatin1String("wayland"), Qt::CaseInsensitive)
            == 0)
        return DesktopKind::Portal;
    // Tested after Wayland, because a Wayland session often sets DISPLAY as well, for its X11
    // compatibility server, and would otherwise be taken for a plain X session.
    if (isSet(environment, "DISPLAY"))
        return DesktopKind::X11;
    return DesktopKind::Headless;
}

bool hasDisplay(const QProcessEnvironment& environment)
{
    const QString platform = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    // Prefixes are compared because the value can go on after the platform's name, as in
    // "wayland;xcb". "offscreen" returns true here without any display, while "xcb" still needs
    // one of the two variables below.
    if (!platform.isEmpty() && !platform.startsWith(QLatin1String("xcb"))
        && !platform.startsWith(QLatin1String("wayland")))
        return true;
    return !environment.value(QStringLiteral("DISPLAY")).isEmpty()
        || !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
}
