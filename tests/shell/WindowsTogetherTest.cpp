// The program's windows on a desktop with a window manager, as a person meets them: one open
// window never keeps another from being used or brought forward.
#include "tests/shell/MirevoProcessTest.h"

namespace {

using namespace mirevoprocess;

class WindowsTogether : public MirevoProcessTest {
protected:
    // The visible windows whose title matches `title` (a regular expression).
    QStringList windows(const QString& title)
    {
        return xdotool(
            display, { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title });
    }
    bool waitForWindow(const QString& title)
    {
        return waitFor([&] { return !windows(title).isEmpty(); }, 10000);
    }
    QString activeTitle()
    {
        return xdotool(display, { QStringLiteral("getactivewindow"), QStringLiteral("getwindowname") }).value(0);
    }
    bool waitUntilActive(const QString& title)
    {
        return waitFor([&] { return activeTitle().contains(QRegularExpression(title)); }, 10000);
    }

    QString display;
};

TEST_F(WindowsTogether, TheAddDialogWorksOverTheManagerAndEachWindowComesForwardWhenAskedFor)
{
    if (!canTypeIntoWindows() || QStandardPaths::findExecutable(QStringLiteral("xfwm4")).isEmpty())
        GTEST_SKIP() << "Xvfb, xdotool and xfwm4 are needed";
    XvfbServer server(QSize(1280, 800));
    display = server.display();
    ASSERT_TRUE(server.startWindowManager());
    const QStringList before = startInstanceOn(server);
    ASSERT_EQ(before.size(), 5) << "the instance did not start on Xvfb";
    const QString manager = QStringLiteral("^Wallpapers? Management");

    ASSERT_EQ(run({ QStringLiteral("--manager") }).exitCode, 0);
    ASSERT_TRUE(waitForWindow(manager));

    // Pictures sent from the file manager while the image manager is open: the add dialog
    // takes the keyboard, and Return adds them.
    const QString fresh = home.root() + QStringLiteral("/sea.jpg");
    ASSERT_TRUE(QFile::copy(before.first(), fresh));
    ASSERT_EQ(run({ QStringLiteral("--add"), fresh }).exitCode, 0);
    ASSERT_TRUE(waitForWindow(QStringLiteral("^Add File")));
    ASSERT_TRUE(waitUntilActive(QStringLiteral("^Add File"))) << activeTitle().toStdString();
    QTest::qWait(300);
    xdotool(display, { QStringLiteral("key"), QStringLiteral("Return") });
    ASSERT_TRUE(waitFor([&] { return libraryPictures().size() == 6; }, 10000))
        << libraryPictures().join('\n').toStdString();
    EXPECT_EQ(libraryPictures().last(), fresh);
    // "Added wallpapers successfully." is read and closed.
    ASSERT_TRUE(waitUntilActive(QStringLiteral("^") + kProduct + QStringLiteral("$"))) << activeTitle().toStdString();
    xdotool(display, { QStringLiteral("key"), QStringLiteral("Return") });

    // The options over the open manager, then the manager over the open options.
    ASSERT_EQ(run({ QStringLiteral("--options") }).exitCode, 0);
    EXPECT_TRUE(waitUntilActive(QStringLiteral("^Options( |$)"))) << activeTitle().toStdString();
    ASSERT_EQ(run({ QStringLiteral("--manager") }).exitCode, 0);
    EXPECT_TRUE(waitUntilActive(manager)) << activeTitle().toStdString();
    EXPECT_EQ(windows(manager).size(), 1) << "the open manager is brought forward, not opened twice";
    EXPECT_FALSE(windows(QStringLiteral("^Options( |$)")).isEmpty()) << "the options stay open behind it";
}

} // namespace
