/*
 * Runs the command-line wallpaper backends against fake executables and checks the arguments those
 * tools receive, the picture copies left on disk and the hints given on failure. A typical test
 * puts a fake tool into a temporary tools folder, builds a backend whose runner is given that
 * folder, applies a picture and compares the recorded calls with a full expected list. The tool
 * must be in place before the backend applies, because a tool that cannot be found is a case of
 * its own. Copies are numbered in a cache folder below the temporary home, so the expected file
 * names follow from the number of changes a test has made.
 */
#include "platform/desktop/GSettingsBackend.h"
#include "platform/desktop/LxqtBackend.h"
#include "platform/desktop/SwayBackend.h"
#include "platform/desktop/XfceBackend.h"

#include "tests/platform/desktop/FakeTool.h"
#include "tests/platform/desktop/TestPictures.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTest>

namespace {

// GoogleTest builds a new fixture for each test, so the home, the hints and the copy numbers start
// afresh. The hint sinks capture this fixture, which is why the backends are locals of the test
// bodies and end before it does.
class CommandBackends : public ::testing::Test {
protected:
    // The members are constructed before this body runs, so home can already be used. The tools
    // folder is made even for tests that install nothing: they then search a folder that exists
    // and is empty.
    CommandBackends()
    {
        QDir().mkpath(home.appDataPath());
        QDir().mkpath(tools());
        picture = writePicture(home.root() + QStringLiteral("/pictures/beach.jpg"), 64, 48, Qt::darkCyan);
    }

    QString tools() const { return home.root() + QStringLiteral("/tools"); }
    CommandRunner runner() const { return CommandRunner({ tools() }); }
    // Spelled out here rather than asked of the handoff, so the tests also pin down the folder it
    // picks when it is given an empty folder name.
    QString cacheFolder() const { return home.home() + QStringLiteral("/.cache/Quorly/Wallpaper Tessaly/desktop"); }
    // For example, copy(2, "jpg") ends in /wallpaper-2.jpg. The number rises with each change, and
    // the suffix is that of the format handed over, which can differ from that of the source
    // picture.
    QString copy(int number, const QString& suffix) const
    {
        return cacheFolder() + QStringLiteral("/wallpaper-") + QString::number(number) + QLatin1Char('.') + suffix;
    }
    // The default delay of five seconds leaves replaced copies in place while a test looks at
    // them; tests that watch a removal pass a short delay instead.
    template <typename Backend> std::unique_ptr<Backend> make(int removalDelayMs = 5000)
    {
        auto backend = std::make_unique<Backend>(runner(), WallpaperHandoff(QString(), removalDelayMs));
        backend->setHintSink([this](const QString& text) { hints << text; });
        return backend;
    }
    // The monitors are given, so that the display the tests run on does not matter.
    std::unique_ptr<XfceBackend> makeXfce(const QStringList& monitors = {})
    {
        // The lambda holds its own copy of the list, because the backend keeps the function after
        // this method and its parameter are gone.
        auto backend = std::make_unique<XfceBackend>(
            runner(), WallpaperHandoff(QString(), 5000), [monitors] { return monitors; });
        backend->setHintSink([this](const QString& text) { hints << text; });
        return backend;
    }

    QString writeComposedBitmap() const;
    void expectOpaqueCopy(const QString& sent, const QByteArray& format) const;

    TempHome home;
    QString picture;
    // Collects from each backend made in a test, in order of arrival. A test with several phases
    // has to clear it between them before comparing the whole list.
    QStringList hints;
};

} // namespace

TEST_F(CommandBackends, XfceStopsAtTheFirstFailingSet)
{
    // The fake exits with 1 for the listing as well as for the set. A failed listing therefore
    // does not end the change, while the first failed set does: two calls in all and a single
    // hint. The line end of the tool's error text is not part of the hint.
    const FakeTool xfconf(
        tools(), QStringLiteral("xfconf-query"), QByteArray(), 1, "Failed to init libxfconf: Could not connect\n");
    auto backend = makeXfce();
    EXPECT_FALSE(backend->apply(picture, WallpaperPosition::Centre));
    EXPECT_EQ(hints,
        QStringList { QStringLiteral(
            "Cannot set the wallpaper: xfconf-query failed: Failed to init libxfconf: Could not connect") });
    EXPECT_EQ(xfconf.calls().size(), 2u); // the listing, then the first set
}

TEST_F(CommandBackends, LxqtGetsThePictureAndItsMode)
{
    // One picture is applied four times, and each change makes a new copy, so the expected paths
    // run from wallpaper-1.jpg to wallpaper-4.jpg.
    const FakeTool pcmanfm(tools(), QStringLiteral("pcmanfm-qt"));
    auto backend = make<LxqtBackend>();
    ASSERT_TRUE(backend->apply(picture, WallpaperPosition::Tile));
    ASSERT_TRUE(backend->apply(picture, WallpaperPosition::Stretch));
    ASSERT_TRUE(backend->apply(picture, WallpaperPosition::Centre));
    // Code 7 gives a position with no mode of its own, so the expected fourth call has one
    // argument instead of two.
    ASSERT_TRUE(backend->apply(picture, wallpaperPositionFromCode(7)));
    const std::vector<QStringList> expected {
        { QStringLiteral("--set-wallpaper=") + copy(1, QStringLiteral("jpg")),
            QStringLiteral("--wallpaper-mode=tile") },
        { QStringLiteral("--set-wallpaper=") + copy(2, QStringLiteral("jpg")),
            QStringLiteral("--wallpaper-mode=stretch") },
        { QStringLiteral("--set-wallpaper=") + copy(3, QStringLiteral("jpg")),
            QStringLiteral("--wallpaper-mode=center") },
        // A code without a mode leaves the desktop's own mode alone.
        { QStringLiteral("--set-wallpaper=") + copy(4, QStringLiteral("jpg")) },
    };
    // Compares the number of calls, their order and each argument, so an extra option or a second
    // call would fail here too.
    EXPECT_EQ(pcmanfm.calls(), expected);
}

TEST_F(CommandBackends, SwaySetsEveryOutput)
{
    const FakeTool swaymsg(tools(), QStringLiteral("swaymsg"));
    auto backend = make<SwayBackend>();
    ASSERT_TRUE(backend->apply(picture, WallpaperPosition::Centre));
    ASSERT_TRUE(backend->apply(picture, WallpaperPosition::Tile));
    ASSERT_TRUE(backend->apply(picture, WallpaperPosition::Stretch));
    // The quotes belong to the argument itself. swaymsg joins its arguments into one command that
    // sway parses again, and the cache path contains a space, so an unquoted path would fall apart
    // into two words.
    const auto call = [&](int number, const char* mode) {
        return QStringList { QStringLiteral("output"), QStringLiteral("*"), QStringLiteral("bg"),
            QStringLiteral("\"'") + copy(number, QStringLiteral("jpg")) + QStringLiteral("'\""), QLatin1String(mode),
            QStringLiteral("#000000") };
    };
    const std::vector<QStringList> expected { call(1, "center"), call(2, "tile"), call(3, "stretch") };
    EXPECT_EQ(swaymsg.calls(), expected);
    // A single quote cannot be escaped inside single quotes. The inner string is closed, an
    // escaped quote is added and the string is opened again: it's becomes it'\''s, with the outer
    // double quotes around the whole.
    EXPECT_EQ(SwayBackend::quotedPath(QStringLiteral("/a/it's.png")), QStringLiteral("\"'/a/it'\\''s.png'\""));
}

TEST_F(CommandBackends, AMissingToolLeavesAHintAndTheRecord)
{
    // No fake tool is made, and the runner is given just the empty tools folder, so the outcome
    // does not depend on what the host has installed.
    auto backend = make<LxqtBackend>();
    EXPECT_FALSE(backend->apply(picture, WallpaperPosition::Centre));
    EXPECT_EQ(hints, QStringList { QStringLiteral("Cannot set the wallpaper: pcmanfm-qt is not installed.") });
    // The refused copy does not stay behind.
    EXPECT_TRUE(QDir(cacheFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(CommandBackends, AFailingToolGivesItsOwnWords)
{
    // The tool's error text takes precedence over its exit code: the 2 does not appear in the
    // hint.
    const FakeTool swaymsg(tools(), QStringLiteral("swaymsg"), QByteArray(), 2, "Error: Unable to connect to sway\n");
    auto backend = make<SwayBackend>();
    EXPECT_FALSE(backend->apply(picture, WallpaperPosition::Centre));
    EXPECT_EQ(hints,
        QStringList { QStringLiteral("Cannot set the wallpaper: swaymsg failed: Error: Unable to connect to sway") });
}

TEST_F(CommandBackends, AFailureWithoutWordsGivesTheExitCode)
{
    // The error text is left empty here, so the hint falls back to the number: exit code 3.
    const FakeTool pcmanfm(tools(), QStringLiteral("pcmanfm-qt"), QByteArray(), 3);
    auto backend = make<LxqtBackend>();
    EXPECT_FALSE(backend->apply(picture, WallpaperPosition::Centre));
    EXPECT_EQ(hints, QStringList { QStringLiteral("Cannot set the wallpaper: pcmanfm-qt failed with exit code 3.") });
}

TEST_F(CommandBackends, AHungToolIsStopped)
{
    // Written by hand because this tool must not answer. With exec the shell becomes the sleep
    // process, so stopping the tool stops the sleeper itself and leaves no child behind holding
    // the output pipes open.
    TempHome::writeFile(tools() + QStringLiteral("/swaymsg"), "#!/bin/sh\nexec sleep 30\n");
    // The script needs both rights: execute for it to be started, and read for the shell to load
    // it.
    QFile::setPermissions(tools() + QStringLiteral("/swaymsg"), QFile::ReadOwner | QFile::ExeOwner);
    // Built without make() because the runner needs its own time limit of 300 ms. The bound of
    // 5000 ms below leaves slack for a slow machine and is still far from the 30 seconds the tool
    // would sleep.
    SwayBackend backend(CommandRunner({ tools() }, 300));
    backend.setHintSink([this](const QString& text) { hints << text; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(backend.apply(picture, WallpaperPosition::Centre));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(hints, QStringList { QStringLiteral("Cannot set the wallpaper: swaymsg did not finish in time.") });
}

TEST_F(CommandBackends, EveryChangeGetsAFreshNameAndThePreviousGoesLater)
{
    const FakeTool pcmanfm(tools(), QStringLiteral("pcmanfm-qt"));
    auto backend = make<LxqtBackend>(200);
    ASSERT_TRUE(backend->apply(picture, WallpaperPosition::Centre));
    ASSERT_TRUE(backend->apply(picture, WallpaperPosition::Centre)); // the same picture again still gets a new name
    EXPECT_TRUE(QFile::exists(copy(1, QStringLiteral("jpg")))); // the desktop may still be reading it
    EXPECT_TRUE(QFile::exists(copy(2, QStringLiteral("jpg"))));
    // qWaitFor processes events while it waits, which a plain sleep would not do, so a removal
    // driven by a timer in this thread can take place. The 200 ms delay fits well within the 3000
    // ms allowed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(copy(1, QStringLiteral("jpg"))); }, 3000));
    // Just the replaced copy is removed; the newest one must outlive the delay because the desktop
    // is showing it.
    EXPECT_TRUE(QFile::exists(copy(2, QStringLiteral("jpg"))));

    // A new start carries on after the copy the desktop shows, and clears what was left.
    TempHome::writeFile(copy(1, QStringLiteral("png")), "left by a crash");
    // The folder now holds wallpaper-2.jpg and the stray wallpaper-1.png. The new backend has to
    // find its place from these files: it continues with 3, drops the stray file at once and keeps
    // copy 2 for the delay, since the desktop may still be reading it. Starting again at 1 would
    // reuse a name the desktop has already seen.
    auto restarted = make<LxqtBackend>(200);
    ASSERT_TRUE(restarted->apply(picture, WallpaperPosition::Centre));
    EXPECT_EQ(pcmanfm.calls().back().value(0), QStringLiteral("--set-wallpaper=") + copy(3, QStringLiteral("jpg")));
    EXPECT_FALSE(QFile::exists(copy(1, QStringLiteral("png"))));
    EXPECT_TRUE(QFile::exists(copy(2, QStringLiteral("jpg"))));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(copy(2, QStringLiteral("jpg"))); }, 3000));
    EXPECT_TRUE(QFile::exists(copy(3, QStringLiteral("jpg"))));
}

TEST_F(CommandBackends, ARefusedChangeKeepsTheShownCopy)
{
    auto backend = make<LxqtBackend>(200);
    {
        // The block ends the working fake before the failing one takes the same name in the same
        // folder.
        const FakeTool pcmanfm(tools(), QStringLiteral("pcmanfm-qt"));
        ASSERT_TRUE(backend->apply(picture, WallpaperPosition::Centre));
    }
    const FakeTool failing(tools(), QStringLiteral("pcmanfm-qt"), QByteArray(), 1, "no desktop\n");
    EXPECT_FALSE(backend->apply(picture, WallpaperPosition::Centre));
    // Checked without waiting: by the time apply returns, the refused copy 2 must be gone. Copy 1
    // has not been replaced, so it must not be removed either.
    EXPECT_TRUE(QFile::exists(copy(1, QStringLiteral("jpg"))));
    EXPECT_FALSE(QFile::exists(copy(2, QStringLiteral("jpg"))));
}

// The composed wallpaper: alpha zero where nothing was drawn, black on the desktop it was
// made for.
QString CommandBackends::writeComposedBitmap() const
{
    QImage composed(40, 30, QImage::Format_ARGB32);
    // Qt::transparent is black with alpha zero. Dropping the alpha therefore leaves these pixels
    // black, while the one pixel set below stays as it is and proves that the picture itself came
    // through.
    composed.fill(Qt::transparent);
    composed.setPixelColor(20, 15, QColor(200, 100, 50));
    const QString bitmap = home.appPath() + QStringLiteral("Wallpaper.bmp");
    // An EXPECT, since the fatal ASSERT macros return without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(composed.save(bitmap, "BMP"));
    return bitmap;
}

void CommandBackends::expectOpaqueCopy(const QString& sent, const QByteArray& format) const
{
    // The format is detected from the file's contents, so a bitmap merely renamed to .png would
    // fail.
    EXPECT_EQ(QImageReader::imageFormat(sent), format);
    const QImage shown(sent);
    // Guards the pixel reads below, which need a loaded image of at least 21 by 16 pixels. A
    // failure leaves this helper and not the calling test.
    ASSERT_EQ(shown.size(), QSize(40, 30));
    EXPECT_FALSE(shown.hasAlphaChannel());
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(20, 15), QColor(200, 100, 50));
}

TEST_F(CommandBackends, ABitmapReachesABitmapReaderWithoutAlpha)
{
    const QString bitmap = writeComposedBitmap();
    const FakeTool pcmanfm(tools(), QStringLiteral("pcmanfm-qt"));
    auto backend = make<LxqtBackend>();
    ASSERT_TRUE(backend->apply(bitmap, WallpaperPosition::Centre));

    // The format stays BMP for this desktop, but the file is still written anew: the source has an
    // alpha channel and the copy must have none.
    const QString sent = copy(1, QStringLiteral("bmp"));
    EXPECT_EQ(pcmanfm.calls().at(0).value(0), QStringLiteral("--set-wallpaper=") + sent);
    expectOpaqueCopy(sent, "bmp");
}

TEST_F(CommandBackends, ABitmapReachesSwayAsAnOpaquePng)
{
    const QString bitmap = writeComposedBitmap();
    const FakeTool swaymsg(tools(), QStringLiteral("swaymsg"));
    auto backend = make<SwayBackend>();
    ASSERT_TRUE(backend->apply(bitmap, WallpaperPosition::Centre));

    const QString sent = copy(1, QStringLiteral("png"));
    // Index 3 is the path, after output, * and bg. The source was a .bmp, so the .png suffix shows
    // that the picture was converted for sway.
    EXPECT_EQ(swaymsg.calls().at(0).value(3), QStringLiteral("\"'") + sent + QStringLiteral("'\""));
    expectOpaqueCopy(sent, "png");
}

TEST_F(CommandBackends, AMissingPictureIsNotHandedOver)
{
    const FakeTool pcmanfm(tools(), QStringLiteral("pcmanfm-qt"));
    auto backend = make<LxqtBackend>();
    const QString missing = home.root() + QStringLiteral("/gone.jpg");
    EXPECT_FALSE(backend->apply(missing, WallpaperPosition::Centre));
    // The tool is present and would succeed, so the empty call list shows that the file is checked
    // before the tool is run.
    EXPECT_TRUE(pcmanfm.calls().empty());
    EXPECT_EQ(hints,
        QStringList {
            QStringLiteral("Cannot set the wallpaper: the file ") + missing + QStringLiteral(" does not exist.") });
}

TEST_F(CommandBackends, WithoutRoomForACopyThePictureItselfIsHandedOver)
{
    const FakeTool pcmanfm(tools(), QStringLiteral("pcmanfm-qt"));
    // The cache folder cannot be made: a file stands where its parent should be.
    const QString blocker = TempHome::writeFile(home.root() + QStringLiteral("/blocker"), "a file");
    // A folder cannot be created below a regular file, so making the copy must fail. That is not a
    // failed change: the source path is sent instead and no hint is given.
    LxqtBackend backend(runner(), WallpaperHandoff(blocker + QStringLiteral("/desktop")));
    backend.setHintSink([this](const QString& text) { hints << text; });
    ASSERT_TRUE(backend.apply(picture, WallpaperPosition::Centre));
    EXPECT_EQ(pcmanfm.calls().at(0).value(0), QStringLiteral("--set-wallpaper=") + picture);
    EXPECT_TRUE(hints.isEmpty());
    // The source must not be taken for a copy of the backend's own and cleaned up.
    EXPECT_TRUE(QFile::exists(picture));
}

namespace {

// Two screens, each with a bitmap made for it.
DesktopWallpaper twoScreens(const QString& left, const QString& right)
{
    // A landscape screen of 48 by 27 with a portrait one of 27 by 48 to its right, starting at x =
    // 48. The different shapes let a test tell which picture went to which output.
    DesktopWallpaper wallpaper;
    wallpaper.screens << ScreenWallpaper { DesktopScreen {
                                               QStringLiteral("DP-1"), QRect(0, 0, 48, 27), QRect(0, 0, 48, 27), true },
        left, WallpaperPosition::Centre, true }
                      << ScreenWallpaper { DesktopScreen { QStringLiteral("HDMI-A-1"), QRect(48, 0, 27, 48),
                                               QRect(48, 0, 27, 48), false },
                             right, WallpaperPosition::Centre, true };
    return wallpaper;
}

} // namespace

// Each output its own picture, filled; the outputs sway has are read back.
TEST_F(CommandBackends, SwaySetsEachOutputItsOwnPictureAndReadsTheOutputsBack)
{
    const QString left = writePicture(home.appPath() + QStringLiteral("Wallpaper.png"), 48, 27, Qt::darkRed);
    const QString right
        = writePicture(home.appPath() + QStringLiteral("Wallpaper-HDMI-A-1.png"), 27, 48, Qt::darkGreen);
    // The JSON is the answer to the get_outputs query. It names both outputs, which the backend
    // needs to see before it reports success.
    const FakeTool swaymsg(tools(), QStringLiteral("swaymsg"),
        R"([{"name": "DP-1", "active": true}, {"name": "HDMI-A-1", "active": true}])", 0, QByteArray(), "get_outputs");
    auto backend = make<SwayBackend>();
    ASSERT_TRUE(backend->applyWallpaper(twoScreens(left, right))) << hints.join(QLatin1Char('\n')).toStdString();
    // The screens ask for Centre, yet fill is expected: each picture was made at the size of its
    // screen, so filling shows it unchanged.
    const auto set = [&](const char* output, int number) {
        return QStringList { QLatin1String(output), QStringLiteral("bg"),
            QStringLiteral("\"'") + copy(number, QStringLiteral("png")) + QStringLiteral("'\""), QStringLiteral("fill"),
            QStringLiteral("#000000") };
    };
    // The query comes last, after both outputs are set, and its answer then decides whether the
    // change counts as done.
    const std::vector<QStringList> expected { QStringList { QStringLiteral("output") } + set("DP-1", 1),
        QStringList { QStringLiteral("output") } + set("HDMI-A-1", 2),
        { QStringLiteral("-t"), QStringLiteral("get_outputs") } };
    EXPECT_EQ(swaymsg.calls(), expected);
    // The portrait size proves that copy 2 was made from the right-hand picture and not from the
    // left one again.
    EXPECT_EQ(QImage(copy(2, QStringLiteral("png"))).size(), QSize(27, 48));
    EXPECT_TRUE(hints.isEmpty()) << hints.join(QLatin1Char('\n')).toStdString();
}

// A desktop that silently keeps what it had: the change failed, and the hint says so.
TEST_F(CommandBackends, ADesktopThatKeepsTheOldValueIsAFailedChange)
{
    {
        SCOPED_TRACE("sway without the output");
        // Each call exits with 0, but the list lacks HDMI-A-1. A zero exit code alone is thus not
        // accepted as proof of a change.
        const FakeTool swaymsg(tools(), QStringLiteral("swaymsg"), R"([{"name": "DP-1", "active": true}])", 0,
            QByteArray(), "get_outputs");
        const QString left = writePicture(home.appPath() + QStringLiteral("Wallpaper.png"), 48, 27, Qt::darkRed);
        auto backend = make<SwayBackend>();
        EXPECT_FALSE(backend->applyWallpaper(twoScreens(left, picture)));
        EXPECT_EQ(hints,
            QStringList {
                QStringLiteral("The wallpaper was not changed: sway has no output HDMI-A-1 (it has DP-1).") });
    }
    // Without this the sway hint would still be in the list when the second phase compares it.
    hints.clear();
    {
        SCOPED_TRACE("gsettings keeping its picture");
        // gsettings prints a string value in single quotes. The hint below has neither these nor
        // the line end, so the answer is unwrapped before it is compared and shown.
        const FakeTool gsettings(
            tools(), QStringLiteral("gsettings"), "'file:///old/picture.jpg'\n", 0, QByteArray(), "get");
        // Built directly because this constructor takes the desktop's settings as its first
        // argument, which make() has no place for.
        GSettingsBackend backend(GSettingsBackend::kGnome, runner(), WallpaperHandoff(QString(), 5000));
        backend.setHintSink([this](const QString& text) { hints << text; });
        EXPECT_FALSE(backend.apply(picture, WallpaperPosition::Centre));
        EXPECT_EQ(hints,
            QStringList {
                QStringLiteral("The wallpaper was not changed: the desktop still shows file:///old/picture.jpg.") });
        // The last call must be the read-back. The parentheses around the list keep the
        // preprocessor from taking its commas as separators between macro arguments.
        EXPECT_EQ(gsettings.calls().back(),
            (QStringList { QStringLiteral("get"), QStringLiteral("org.gnome.desktop.background"),
                QStringLiteral("picture-uri") }));
        // The copies the desktops did not take do not stay behind.
        EXPECT_EQ(QDir(cacheFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}
