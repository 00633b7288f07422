/*
 * Checks that the factory gives each desktop kind the backend of the same name, that environment
 * variables steer the choice, and that a backend with no desktop to reach fails with one clear
 * hint. The environment is shared by the whole process, so the tests change it through objects
 * that put the old value back when they go out of scope.
 */
#include "platform/desktop/DesktopBackendFactory.h"

#include "tests/platform/desktop/TestPictures.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// This program must never reach the session's real desktop: its D-Bus session bus is a
// socket that does not exist, set before anything opens the bus.
const bool kNoSessionBus = qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/mirevo-test-bus");

// Sets a variable for the life of the object.
class ScopedVariable {
public:
    // The old value is read in the initialisers, before the body overwrites it.
    ScopedVariable(const char* name, const QByteArray& value)
        : m_name(name)
        , m_wasSet(qEnvironmentVariableIsSet(name))
        , m_saved(qgetenv(name))
    {
        qputenv(name, value);
    }
    // An unset variable and an empty one both read as an empty array, so the separate flag decides
    // between restoring and removing it.
    ~ScopedVariable()
    {
        if (m_wasSet)
            qputenv(m_name, m_saved);
        else
            qunsetenv(m_name);
    }

private:
    // Just the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* m_name;
    bool m_wasSet;
    QByteArray m_saved;
};

} // namespace

TEST(DesktopBackendFactory, EveryKindGetsItsBackend)
{
    TempHome home;
    for (const DesktopKind kind :
        { DesktopKind::Gnome, DesktopKind::Cinnamon, DesktopKind::Mate, DesktopKind::Kde, DesktopKind::Xfce,
            DesktopKind::Lxqt, DesktopKind::Sway, DesktopKind::Portal, DesktopKind::X11, DesktopKind::Headless })
        EXPECT_EQ(createDesktopBackend(kind)->name(), desktopKindName(kind));
}

TEST(DesktopBackendFactory, TheEnvironmentChoosesTheBackend)
{
    TempHome home;
    // With auto the choice falls to XDG_CURRENT_DESKTOP, a list separated by colons. Here GNOME is
    // its second entry and still has to be found.
    const ScopedVariable noOverride("MIREVO_DESKTOP", "auto");
    const ScopedVariable desktop("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    EXPECT_EQ(createDesktopBackend()->name(), QStringLiteral("gnome"));
    // Overrides the same variable again while the first object lives. They are destroyed in
    // reverse order, so the value goes from file back to xfce, then auto, then what it was before
    // the test.
    const ScopedVariable chosen("MIREVO_DESKTOP", "xfce");
    EXPECT_EQ(createDesktopBackend()->name(), QStringLiteral("xfce"));
    const ScopedVariable headless("MIREVO_DESKTOP", "file");
    EXPECT_EQ(createDesktopBackend()->name(), QStringLiteral("headless"));
}

TEST(DesktopBackendFactory, EveryBackendSaysWhyWhenTheDesktopIsAbsent)
{
    // qputenv returns true on success, so this stops the test if the session's real bus could
    // still be reached.
    ASSERT_TRUE(kNoSessionBus);
    TempHome home;
    QDir().mkpath(home.appDataPath());
    const QString noTools = home.root() + QStringLiteral("/no-tools");
    QDir().mkpath(noTools);
    // An empty folder as the whole search path hides the desktop tools installed on the host, so
    // the command backends find none.
    const ScopedVariable path("PATH", QFile::encodeName(noTools));
    const ScopedVariable display("DISPLAY", ":4243");
    const QString picture = writePicture(home.root() + QStringLiteral("/p.png"), 16, 16, Qt::green);

    for (const DesktopKind kind :
        { DesktopKind::Gnome, DesktopKind::Cinnamon, DesktopKind::Mate, DesktopKind::Kde, DesktopKind::Xfce,
            DesktopKind::Lxqt, DesktopKind::Sway, DesktopKind::Portal, DesktopKind::X11, DesktopKind::Headless }) {
        auto backend = createDesktopBackend(kind);
        // A new list for each kind, so the count below belongs to one backend alone.
        QStringList hints;
        backend->setHintSink([&](const QString& text) { hints << text; });
        const bool applied = backend->apply(picture, WallpaperPosition::Centre);
        const std::string name = desktopKindName(kind).toStdString();
        // Only the headless backend has nothing to fail; the others say why in one hint.
        EXPECT_EQ(applied, kind == DesktopKind::Headless) << name;
        EXPECT_EQ(hints.size(), kind == DesktopKind::Headless ? 0 : 1) << name;
        for (const QString& hint : hints)
            EXPECT_TRUE(hint.startsWith(QStringLiteral("Cannot set the wallpaper: "))) << hint.toStdString();
    }
}
