// The change on its worker: the main thread keeps answering, quick requests collapse,
// outcomes come back in order, and closing waits for the change that runs.
#include "tests/engine/EngineFixture.h"

#include "platform/desktop/SwayBackend.h"
#include "tests/support/HungTool.h"
#include "tests/support/TickWatch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

using namespace testpictures;

namespace {

class WallpaperChangeTest : public EngineFixture { };

TEST_F(WallpaperChangeTest, AHungDesktopToolLeavesTheMainThreadAnswering)
{
    catalogWithPictures("C", 3);
    // Has to live until the end of the test, since both changes run into it.
    const HungTool swaymsg(home.root() + QStringLiteral("/tools"), QStringLiteral("swaymsg"));
    TWallPaper& wallpaper = engine("C", 0,
        std::make_unique<SwayBackend>(CommandRunner(), WallpaperHandoff(home.root() + QStringLiteral("/cache"))));
    QElapsedTimer hang;
    hang.start();
    // Started before the first request, so that a request which blocks its caller would show as a
    // gap too.
    const TickWatch watch;
    wallpaper.Next();
    wallpaper.Next(); // waits behind the hung one
    EXPECT_EQ(config.CurrentIndex(), 2) << "the position moves at once";
    // Waits by running the event loop, which delivers the hints and lets the main thread show that
    // it answers.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hints.isEmpty(); }, 20000));
    const qint64 firstTold = hang.elapsed();
    // Taken before waitForChanges(), so the figure covers just the time up to the first hint.
    const qint64 largestGap = watch.largestGapMs();

    // The lower bound leaves half a second for inexact timers, the upper one ten seconds for a
    // slow machine.
    EXPECT_GE(firstTold, 4500) << "the tool is given its 5 s";
    EXPECT_LT(firstTold, 15000);
    EXPECT_LT(largestGap, 1000) << "the longest the main thread did not answer, in ms";
    EXPECT_EQ(hints, QStringList { "Cannot set the wallpaper: swaymsg did not finish in time." });
    EXPECT_EQ(applied(), "") << "a refused picture is not recorded";
    // The event is sent for a refused picture too, so counting events is not counting successes.
    EXPECT_EQ(changes, 1);

    waitForChanges();
    EXPECT_EQ(hints.size(), 2) << "the waiting change was made after the hung one";
    EXPECT_EQ(changes, 2);
}

TEST_F(WallpaperChangeTest, QuickStepsMoveEveryPlaceAndDrawOnlyTheLastWaitingPicture)
{
    const QStringList pictures = catalogWithPictures("C", 5);
    TWallPaper& wallpaper = engine("C", 0);
    // The steps ask for pictures 1, 2 and 3. Picture 1 is already being made, 2 waits and is
    // replaced by 3, so two changes are drawn and picture 2 never appears.
    wallpaper.Next();
    wallpaper.Next();
    wallpaper.Next();
    EXPECT_EQ(config.CurrentIndex(), 3);
    EXPECT_EQ(wallpaper.CurrentPicFileName(), pictures[3]);
    waitForChanges();
    EXPECT_EQ(changes, 2) << "the first change ran; the two asked for meanwhile collapsed into the newest";
    EXPECT_EQ(applied(), pictures[3]);
    EXPECT_TRUE(hints.isEmpty());
}

TEST_F(WallpaperChangeTest, QuickEditsAreAllMadeInOrder)
{
    addCatalog("C", "C", kStretch, 1, -1, -1);
    const QImage original = pattern({ 6, 4 });
    const QString path = write(pictureFolder() + "p.png", original, "png");
    addPictures("C", { path });
    TWallPaper& wallpaper = engine("C", 0);
    // Edits build on each other, so a waiting one may not be replaced as a step may. All three
    // reach the file, yet only two changes are counted.
    wallpaper.RotateCW();
    wallpaper.FlipX();
    wallpaper.RotateCW();
    waitForChanges();
    // The order shows in the result. Turn, flip, turn equals a plain left-right mirror of the
    // original, whereas turn, turn, flip would give a top-bottom mirror.
    const QImage expected = original.transformed(QTransform().rotate(90))
                                .mirrored(true, false)
                                .transformed(QTransform().rotate(90))
                                .convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB32), expected);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(applied(), path);
}

// A missing picture, then an undecodable one asked for while the first runs: each hint
// comes after the change it belongs to, and the event comes after the record.
TEST_F(WallpaperChangeTest, HintsAndEventsComeInTheOrderOfTheirChanges)
{
    addCatalog("C", "C", kCentre, 1, -1, -1);
    const QString missing = pictureFolder() + "gone.png";
    const QString broken = TempHome::writeFile(pictureFolder() + "broken.png", "no picture");
    const QString good = write(pictureFolder() + "good.png", solid({ 8, 8 }, Qt::red), "png");
    write(home.appPath() + "images/fill_in_blank_space.jpg", solid({ 16, 16 }, Qt::green), "jpeg");
    addPictures("C", { missing, good, broken });
    TWallPaper& wallpaper = engine("C", 0);
    QStringList told;
    // These callbacks put hints and events into one list, which is the only way to see their
    // order. The second reads applied() at the time of the event, so it also proves that the
    // record was written before.
    wallpaper.setOnShowHintInfo([&](const QString& text) { told << text; });
    wallpaper.setOnChangeWallpaper([&](TWallPaper*) { told << "changed to " + applied(); });

    wallpaper.ChangeWallpaper();
    wallpaper.Next();
    // The second step replaces the waiting one, so the good picture at position 1 is never drawn
    // and nothing is told about it.
    wallpaper.Next();
    EXPECT_TRUE(told.isEmpty()) << "nothing is told before the event loop or a wait";
    waitForChanges();
    // The missing picture gives a hint but no event. The undecodable one gives both, because the
    // background is still applied.
    EXPECT_EQ(told,
        QStringList({ "File " + missing + " is not exist.", broken + " Convert Image failed.",
            "changed to " + composedPath() }));

    told.clear();
    // Wraps from position 2 to 0, the missing picture again, this time without waitForChanges().
    wallpaper.Next();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 10000)) << "told through the event loop";
    EXPECT_EQ(told, QStringList { "File " + missing + " is not exist." });
}

TEST_F(WallpaperChangeTest, ClosingWaitsForTheRunningChangeAndLeavesAWholeBitmap)
{
    // A large screen makes composing slow enough that the change should still be running when the
    // engine is closed.
    screen = QSize(2000, 1500);
    catalogWithPictures("C", 1, kCentre, 1);
    write(pictureFolder() + "C/0.png", pattern({ 600, 450 }), "png");
    write(home.appPath() + "images/fill_in_blank_space.jpg", solid({ 64, 64 }, Qt::green), "jpeg");
    TWallPaper& wallpaper = engine("C", 0);
    wallpaper.ChangeWallpaper();
    closeEngine();
    const QImage result(composedPath());
    EXPECT_EQ(result.size(), QSize(2000, 1500));
    // 14 + 40 bytes of headers and 4 bytes for each of 3,000,000 pixels make 12,000,054. A file
    // cut short by the closing would be smaller.
    EXPECT_EQ(TempHome::readFile(composedPath()).size(), 54 + 2000 * 1500 * 4);
    EXPECT_EQ(applied(), composedPath()) << "what the desktop took is still recorded";
    EXPECT_EQ(changes, 0) << "nobody is told any more";
    EXPECT_EQ(QDir(home.appPath()).entryList(QDir::Files | QDir::Hidden), QStringList { "Wallpaper.bmp" });
}

// An edit asked for just before closing is the user's work: it is made, even while another
// change still runs; a waiting change that only shows another picture is not.
TEST_F(WallpaperChangeTest, ClosingMakesAWaitingEditButDropsAWaitingStep)
{
    screen = QSize(2000, 1500);
    catalogWithPictures("C", 2, kCentre, 1);
    const QImage original = pattern({ 600, 450 });
    const QString first = write(pictureFolder() + "C/0.png", original, "png");
    write(home.appPath() + "images/fill_in_blank_space.jpg", solid({ 64, 64 }, Qt::green), "jpeg");
    {
        // The reference must not be used after closeEngine(), so it lives in a block of its own
        // and the second half takes a new one.
        TWallPaper& wallpaper = engine("C", 0);
        wallpaper.ChangeWallpaper();
        // Asked for while the first change runs, so it is still waiting when the engine closes.
        wallpaper.RotateCW();
        closeEngine();
    }
    EXPECT_EQ(QImage(first).size(), QSize(450, 600)) << "the rotation was made";

    // The blue marks the second picture: had the waiting step been drawn, the middle of the 2000 x
    // 1500 bitmap, at (1000, 750), would be blue.
    write(pictureFolder() + "C/1.png", solid({ 600, 450 }, Qt::blue), "png");
    TWallPaper& wallpaper = engine("C", 0);
    wallpaper.ChangeWallpaper();
    wallpaper.Next();
    closeEngine();
    EXPECT_EQ(config.CurrentIndex(), 1) << "the position moved when asked";
    EXPECT_FALSE(near(QImage(composedPath()).pixelColor(1000, 750), Qt::blue)) << "the waiting step was not drawn";
}

} // namespace
