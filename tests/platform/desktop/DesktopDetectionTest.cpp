/*
 * Feeds made-up sets of session variables to detectDesktop and compares the desktop kind that
 * comes back, then checks that the override words turn into kinds and back again. The variables
 * are passed in as a QProcessEnvironment and not set in the test process, so the cases share no
 * state and their order does not matter. A table holds the detection cases, and one loop builds
 * the environment for a row, runs the detection and names the row on failure.
 */
#include "platform/desktop/DesktopDetection.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace {

// Starts from an empty environment, not a copy of the process's own, so a variable that a case
// leaves out is really absent. With no pairs the result is the empty environment that the first
// case needs.
QProcessEnvironment environmentOf(std::initializer_list<std::pair<const char*, const char*>> variables)
{
    QProcessEnvironment environment;
    for (const auto& [name, value] : variables)
        environment.insert(QLatin1String(name), QLatin1String(value));
    return environment;
}

struct DetectionCase {
    const char* label;
    // An initializer_list refers to its elements without owning them. Here they live as long as
    // the `cases` array that is brace-initialised with them, so a DetectionCase must not be
    // carried out of that scope.
    std::initializer_list<std::pair<const char*, const char*>> variables;
    DesktopKind expected;
};

} // namespace

TEST(DesktopDetection, FollowsTheSessionVariables)
{
    // Rows with competing variables fix which one wins: XDG_SESSION_TYPE "wayland" beside DISPLAY
    // ":0" must give Portal, not X11. "Foo::xfce" splits at its colons into "Foo", an empty entry
    // and "xfce", and the first two must be passed over. The override "amiga" names no kind, so
    // XDG_CURRENT_DESKTOP still decides and gives Kde.
    const DetectionCase cases[] = {
        { "nothing at all", {}, DesktopKind::Headless },
        { "plain GNOME", { { "XDG_CURRENT_DESKTOP", "GNOME" }, { "WAYLAND_DISPLAY", "wayland-0" } },
            DesktopKind::Gnome },
        { "Ubuntu's list", { { "XDG_CURRENT_DESKTOP", "ubuntu:GNOME" } }, DesktopKind::Gnome },
        { "Budgie", { { "XDG_CURRENT_DESKTOP", "Budgie:GNOME" } }, DesktopKind::Gnome },
        { "Unity", { { "XDG_CURRENT_DESKTOP", "Unity" } }, DesktopKind::Gnome },
        { "case does not matter", { { "XDG_CURRENT_DESKTOP", "gnome" } }, DesktopKind::Gnome },
        { "Cinnamon", { { "XDG_CURRENT_DESKTOP", "X-Cinnamon" }, { "DISPLAY", ":0" } }, DesktopKind::Cinnamon },
        { "MATE", { { "XDG_CURRENT_DESKTOP", "MATE" }, { "DISPLAY", ":0" } }, DesktopKind::Mate },
        { "Plasma 6 on Wayland",
            { { "XDG_CURRENT_DESKTOP", "KDE" }, { "KDE_SESSION_VERSION", "6" }, { "WAYLAND_DISPLAY", "wayland-0" } },
            DesktopKind::Kde },
        { "Plasma without the list", { { "KDE_SESSION_VERSION", "5" }, { "DISPLAY", ":0" } }, DesktopKind::Kde },
        { "XFCE", { { "XDG_CURRENT_DESKTOP", "XFCE" }, { "DISPLAY", ":0" } }, DesktopKind::Xfce },
        { "LXQt", { { "XDG_CURRENT_DESKTOP", "LXQt" }, { "DISPLAY", ":0" } }, DesktopKind::Lxqt },
        { "an unknown entry before a known one", { { "XDG_CURRENT_DESKTOP", "Foo::xfce" } }, DesktopKind::Xfce },
        { "sway by its socket", { { "SWAYSOCK", "/run/user/1000/sway-ipc.sock" }, { "WAYLAND_DISPLAY", "wayland-1" } },
            DesktopKind::Sway },
        { "sway by its name", { { "XDG_CURRENT_DESKTOP", "sway" } }, DesktopKind::Sway },
        { "an unknown Wayland desktop", { { "XDG_CURRENT_DESKTOP", "Hyprland" }, { "WAYLAND_DISPLAY", "wayland-1" } },
            DesktopKind::Portal },
        { "a Wayland session type alone", { { "XDG_SESSION_TYPE", "wayland" }, { "DISPLAY", ":0" } },
            DesktopKind::Portal },
        { "a bare X server", { { "DISPLAY", ":1" }, { "XDG_SESSION_TYPE", "x11" } }, DesktopKind::X11 },
        { "an unknown X desktop", { { "XDG_CURRENT_DESKTOP", "i3" }, { "DISPLAY", ":1" } }, DesktopKind::X11 },
        { "empty values count as unset", { { "DISPLAY", "" }, { "WAYLAND_DISPLAY", "" } }, DesktopKind::Headless },
        { "the override wins", { { "MIREVO_DESKTOP", "x11" }, { "XDG_CURRENT_DESKTOP", "GNOME" } }, DesktopKind::X11 },
        { "the override in capitals", { { "MIREVO_DESKTOP", "HEADLESS" }, { "DISPLAY", ":0" } },
            DesktopKind::Headless },
        { "the headless backend's old word", { { "MIREVO_DESKTOP", "File" }, { "DISPLAY", ":0" } },
            DesktopKind::Headless },
        { "the override names the portal", { { "MIREVO_DESKTOP", "portal" } }, DesktopKind::Portal },
        { "auto detects", { { "MIREVO_DESKTOP", "auto" }, { "XDG_CURRENT_DESKTOP", "MATE" } }, DesktopKind::Mate },
        { "an unknown override detects", { { "MIREVO_DESKTOP", "amiga" }, { "XDG_CURRENT_DESKTOP", "KDE" } },
            DesktopKind::Kde },
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports all the failing rows by
    // label.
    for (const DetectionCase& each : cases)
        EXPECT_EQ(detectDesktop(environmentOf(each.variables)), each.expected) << each.label;
}

TEST(DesktopDetection, EveryOverrideWordNamesItsKind)
{
    // These words must survive the trip to a kind and back unchanged, so a spelling that comes
    // back as a different word does not belong in this list.
    const char* words[] = { "gnome", "kde", "xfce", "mate", "cinnamon", "lxqt", "sway", "portal", "x11", "headless" };
    for (const char* word : words) {
        const auto kind = desktopKindFromName(QLatin1String(word));
        // A fatal check, because the next step dereferences the optional.
        ASSERT_TRUE(kind.has_value()) << word;
        EXPECT_EQ(desktopKindName(*kind), QLatin1String(word));
    }
    // "auto" yields no kind of its own, and neither does a null string; a caller has to handle the
    // empty optional.
    EXPECT_FALSE(desktopKindFromName(QStringLiteral("auto")).has_value());
    EXPECT_FALSE(desktopKindFromName(QString()).has_value());
}
