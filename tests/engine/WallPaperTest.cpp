/*
 * Drives the wallpaper engine through its public calls: stepping, deleting, switching catalogs,
 * composing, editing and converting. The tests share the state of EngineFixture: a catalog is set
 * up, engine() starts on an ID and a position, a request is made, and the change has to be waited
 * for before its results are read. Results are judged from outside, by the recorded picture path,
 * the style values, the files on disk, the hints and the number of change events. The last test
 * stands apart and checks the primary screen that Qt reports.
 */
#include "engine/BitmapConversion.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/TinyTmpfs.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QtEndian>

#include <sys/inotify.h>
#include <unistd.h>

using namespace testpictures;

namespace {

class WallPaperTest : public EngineFixture { };

// Counts the times a file named `name` in `folder` is put in place, created or renamed over,
// while `action` runs: every rewrite of a settings file is one of these.
int countRewrites(const QString& folder, const QString& name, const std::function<void()>& action)
{
    // Non-blocking, because the loop below reads until the queue is empty; a blocking read would
    // then hang the test.
    const int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(watcher, 0);
    // The watch has to exist before the action runs, or its events are lost. The folder is watched
    // and not the file, since a file renamed over the old one is a new file that a watch on the
    // old one would not follow.
    EXPECT_GE(inotify_add_watch(watcher, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO), 0);
    action();
    int count = 0;
    // The records are read in place through an inotify_event pointer, so the buffer needs that
    // type's alignment.
    alignas(inotify_event) char buffer[64 * 1024];
    // One read can return several records. Once nothing is left it returns -1, which ends the
    // loop; length must therefore stay signed.
    for (ssize_t length; (length = read(watcher, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len > 0 && QFile::decodeName(event->name) == name)
                ++count;
            // Records vary in length: event->len counts the name together with its padding, so the
            // next record starts right behind it.
            at += sizeof(inotify_event) + event->len;
        }
    }
    close(watcher);
    return count;
}

TEST_F(WallPaperTest, OneChangeRecordsPathAndStyleValuesInOneWriteOfTheStore)
{
    const QStringList pictures = catalogWithPictures("C", 2, kTile, 0);
    TWallPaper& wallpaper = engine("C", 0);
    // The name is split into folder and file, because countRewrites watches the folder and filters
    // by the bare name.
    const QFileInfo store(config.userStore().fileName());
    EXPECT_EQ(countRewrites(store.absolutePath(), store.fileName(),
                  [&] {
                      wallpaper.Next();
                      // Waiting belongs inside the action: the store is written while the change
                      // is made, and countRewrites collects the events as soon as the action
                      // returns.
                      wallpaper.waitForIdle();
                  }),
        1);
    EXPECT_EQ(applied(), pictures[1]);
    EXPECT_EQ(style("WallpaperStyle"), "0");
    EXPECT_EQ(style("TileWallpaper"), "1");
}

TEST_F(WallPaperTest, NextAfterTheLastPictureAppliesTheFirstAndPreviousGoesBack)
{
    const QStringList pictures = catalogWithPictures("C", 5);
    TWallPaper& wallpaper = engine("C", 4);
    // From position 4 of five pictures the step wraps to 0; previous() then wraps from 0 back to
    // 4.
    wallpaper.Next();
    waitForChanges();
    EXPECT_EQ(config.CurrentIndex(), 0);
    EXPECT_EQ(applied(), pictures[0]);
    EXPECT_EQ(wallpaper.CurrentPicFileName(), pictures[0]);
    wallpaper.previous();
    waitForChanges();
    EXPECT_EQ(applied(), pictures[4]);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(hints.isEmpty());
    EXPECT_EQ(style("WallpaperStyle"), "2");
    EXPECT_EQ(style("TileWallpaper"), "0");
}

TEST_F(WallPaperTest, DeletingTheCurrentPictureAppliesThePictureAfterTheOneThatFollowedIt)
{
    const QStringList pictures = catalogWithPictures("C", 5);
    TWallPaper& wallpaper = engine("C", 1);
    // Of the pictures 0 1 2 3 4 the list keeps 0 2 3 4. The position moves from 1 to 2, and entry
    // 2 of the shorter list is pictures[3].
    wallpaper.DeleteCurrentPicture();
    waitForChanges();
    EXPECT_EQ(wallpaper.picFile().CurrentPicList().size(), 4);
    EXPECT_FALSE(wallpaper.picFile().CurrentPicList().contains(pictures[1]));
    EXPECT_EQ(config.CurrentIndex(), 2);
    EXPECT_EQ(applied(), pictures[3]) << "entry 2 of the new list";
    EXPECT_TRUE(QFileInfo::exists(pictures[1])) << "the picture file itself stays";
    EXPECT_EQ(rows("SELECT COUNT(*) FROM wallpapers WHERE wpfile = ?", { pictures[1] })[0][0].toInt(), 0);
    EXPECT_EQ(changes, 1);
}

TEST_F(WallPaperTest, DeletingTheLastPictureWrapsToTheFirst)
{
    const QStringList pictures = catalogWithPictures("C", 5);
    TWallPaper& wallpaper = engine("C", 4);
    // Position 4 was the last of five. The step after it lies beyond the four that remain, so it
    // wraps to 0.
    wallpaper.DeleteCurrentPicture();
    waitForChanges();
    EXPECT_EQ(wallpaper.picFile().CurrentPicList().size(), 4);
    EXPECT_EQ(applied(), pictures[0]);
}

TEST_F(WallPaperTest, UsingTheCatalogInUseReloadsNothingButChangesToTheIndex)
{
    const QStringList pictures = catalogWithPictures("C", 5);
    TWallPaper& wallpaper = engine("C", 0);
    addPictures("C", { pictures[0] }); // not seen until a reload
    // The ID is the one already loaded, so only the position changes. The extra row stays out of
    // the list, which keeps its 5 entries until reload() makes it 6; a path may be listed twice.
    wallpaper.catalogs().useCatalog("C", 3);
    waitForChanges();
    EXPECT_EQ(wallpaper.picFile().CurrentPicList().size(), 5);
    EXPECT_EQ(applied(), pictures[3]);
    EXPECT_EQ(changes, 1);
    wallpaper.catalogs().reload();
    EXPECT_EQ(wallpaper.picFile().CurrentPicList().size(), 6);
    EXPECT_EQ(changes, 1) << "reloading changes no wallpaper";
}

TEST_F(WallPaperTest, ACatalogChangedByAnotherProcessIsRotatedAsLoadedUntilAReload)
{
    const QStringList pictures = catalogWithPictures("C", 4);
    TWallPaper& wallpaper = engine("C", 0);
    // Deleting and adding again moves picture 0 behind the others: the store now holds 1 2 3 0,
    // while the engine still has 0 1 2 3 loaded.
    exec("DELETE FROM wallpapers WHERE wpfile = ?", { pictures[0] });
    addPictures("C", { pictures[0] });

    wallpaper.Next();
    waitForChanges();
    EXPECT_EQ(applied(), pictures[2]) << "the first row is gone, so position 1 is the third picture";
    // Two steps without a wait in between: one runs and the other waits. Neither is dropped, so
    // with the first step the count reaches 3.
    wallpaper.Next();
    wallpaper.Next();
    waitForChanges();
    EXPECT_EQ(config.CurrentIndex(), 3);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(wallpaper.CurrentPicFileName(), pictures[0]) << "position 3 now reads the re-added row";

    wallpaper.catalogs().reload();
    EXPECT_EQ(
        wallpaper.picFile().CurrentPicList(), (QStringList { pictures[1], pictures[2], pictures[3], pictures[0] }));
    // The position is still 3, the last of four, so this step wraps to 0, where the reloaded list
    // has pictures[1].
    wallpaper.Next();
    waitForChanges();
    EXPECT_EQ(applied(), pictures[1]) << "after the last comes the first of the reloaded list";
    EXPECT_TRUE(hints.isEmpty());
}

TEST_F(WallPaperTest, UsingACatalogSwitchesToItAndAppliesTheGivenIndex)
{
    catalogWithPictures("A", 2);
    const QStringList other = catalogWithPictures("B", 3);
    TWallPaper& wallpaper = engine("A", 0);
    wallpaper.catalogs().useCatalog("B", 2);
    waitForChanges();
    EXPECT_EQ(wallpaper.picFile().CurCatalogID(), "B");
    EXPECT_EQ(applied(), other[2]);
}

TEST_F(WallPaperTest, UsingACatalogAtIndexMinusOneAppliesNothingUntilTheNextStep)
{
    catalogWithPictures("A", 2);
    const QStringList other = catalogWithPictures("B", 3);
    TWallPaper& wallpaper = engine("A", 0);
    // Position -1 stands before the first picture. Nothing is drawn for it, the current file name
    // is empty, and the next step leads to 0.
    wallpaper.catalogs().useCatalog("B", -1);
    waitForChanges();
    EXPECT_EQ(wallpaper.picFile().CurCatalogID(), "B");
    EXPECT_EQ(config.CurrentIndex(), -1);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(applied(), "");
    EXPECT_EQ(wallpaper.CurrentPicFileName(), "");
    wallpaper.Next();
    waitForChanges();
    EXPECT_EQ(applied(), other[0]);
}

TEST_F(WallPaperTest, UsingAnEmptyCatalogKeepsThePositionAndTheDesktop)
{
    const QStringList pictures = catalogWithPictures("A", 3);
    addCatalog("E", "Empty", 2, 1, -1, -1);
    TWallPaper& wallpaper = engine("A", 2);
    // The asked index 0 is not taken over: an empty catalog has no such entry, so the stored
    // position stays at 2.
    wallpaper.catalogs().useCatalog("E", 0);
    waitForChanges();
    EXPECT_EQ(wallpaper.picFile().CurCatalogID(), "E");
    EXPECT_TRUE(wallpaper.picFile().CurrentPicList().isEmpty());
    EXPECT_EQ(config.CurrentIndex(), 2);
    EXPECT_EQ(changes, 0);
}

TEST_F(WallPaperTest, AnEmptyCatalogChangesNothingAtAll)
{
    addCatalog("E", "Empty", 0, 1, -1, -1);
    TWallPaper& wallpaper = engine("E", 0);
    // Each request is followed by its own wait, so none can be replaced by a later one and each
    // really meets the empty list.
    wallpaper.Next();
    waitForChanges();
    wallpaper.previous();
    waitForChanges();
    wallpaper.ChangeWallpaper();
    waitForChanges();
    wallpaper.RotateCW();
    waitForChanges();
    wallpaper.DeleteCurrentPicture();
    waitForChanges();
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(hints.isEmpty());
    // False means that no value was recorded at all, which is not the same as a recorded "0".
    EXPECT_FALSE(style("WallpaperStyle"));
    EXPECT_FALSE(style("TileWallpaper"));
    EXPECT_EQ(applied(), "");
    EXPECT_FALSE(QFileInfo::exists(composedPath()));
}

TEST_F(WallPaperTest, AMissingPictureOnlyTellsTheUser)
{
    addCatalog("C", "C", 0, 1, -1, -1);
    const QString missing = pictureFolder() + "gone.jpg";
    addPictures("C", { missing });
    TWallPaper& wallpaper = engine("C", 0);
    wallpaper.ChangeWallpaper();
    waitForChanges();
    EXPECT_EQ(hints, QStringList { "File " + missing + " is not exist." });
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(applied(), "");
    // The change ends at the missing file, before the style values or the composed bitmap are
    // touched.
    EXPECT_FALSE(style("WallpaperStyle"));
    EXPECT_FALSE(QFileInfo::exists(composedPath()));
    EXPECT_EQ(wallpaper.picFile().CurrentPicList(), QStringList { missing }) << "the entry stays";
}

TEST_F(WallPaperTest, RandomModeWithOnePictureReappliesItEveryTime)
{
    const QStringList pictures = catalogWithPictures("C", 1);
    config.setChangePicRandom(true);
    TWallPaper& wallpaper = engine("C", 0);
    // With one picture the random choice has no alternative. The waits keep the three requests
    // from collapsing, so each one counts as a change.
    wallpaper.Next();
    waitForChanges();
    wallpaper.Next();
    waitForChanges();
    wallpaper.previous();
    waitForChanges();
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(applied(), pictures[0]);
}

TEST_F(WallPaperTest, ASmallCentredPictureIsComposedOverTheGlobalBackground)
{
    const QStringList pictures = catalogWithPictures("C", 1, kCentre, 1);
    write(home.appPath() + "images/fill_in_blank_space.jpg", solid({ 16, 16 }, Qt::green), "jpeg");
    TWallPaper& wallpaper = engine("C", 0);
    wallpaper.ChangeWallpaper();
    waitForChanges();
    EXPECT_EQ(applied(), composedPath());
    EXPECT_EQ(style("WallpaperStyle"), "0");
    EXPECT_EQ(style("TileWallpaper"), "0");
    const QImage result(composedPath());
    EXPECT_EQ(result.size(), QSize(64, 48));
    // (32, 24) is the middle of the 64 x 48 screen and lies on the picture; (1, 1) lies outside it
    // and shows the background. Both colours come close but not exact, as the background went
    // through JPEG.
    EXPECT_TRUE(near(result.pixelColor(32, 24), Qt::red));
    EXPECT_TRUE(near(result.pixelColor(1, 1), Qt::green));
    EXPECT_EQ(changes, 1);
}

TEST_F(WallPaperTest, TheCatalogsOwnBackgroundComesBeforeTheGlobalOne)
{
    catalogWithPictures("C", 1, kCentre, 1);
    write(home.appPath() + "images/fill_in_blank_space.jpg", solid({ 16, 16 }, Qt::green), "jpeg");
    // A catalog's own background is found by its ID, here C, followed by "_bkg.jpg". Both files
    // exist, so the blue corner proves which one is looked for first.
    write(home.appPath() + "images/C_bkg.jpg", solid({ 16, 16 }, Qt::blue), "jpeg");
    engine("C", 0).ChangeWallpaper();
    waitForChanges();
    EXPECT_TRUE(near(QImage(composedPath()).pixelColor(1, 1), Qt::blue));
}

TEST_F(WallPaperTest, AReadOnlyProgramFolderComposesIntoTheDataFolderWithTheUsersBackground)
{
    catalogWithPictures("C", 1, kCentre, 1);
    // An installed copy: the shipped pictures on a read-only disk, the user's own in the data
    // folder, which wins.
    TinyTmpfs disk(256, home.appPath());
    // Mounting can be refused where the tests run, which says nothing about the engine, so the
    // test is skipped then.
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    write(home.appPath() + "images/fill_in_blank_space.jpg", solid({ 16, 16 }, Qt::green), "jpeg");
    write(home.appPath() + "images/C_bkg.jpg", solid({ 16, 16 }, Qt::green), "jpeg");
    // The shipped files must be in place before this, as nothing can be written to the disk
    // afterwards.
    ASSERT_TRUE(disk.setReadOnly(true));
    // It has the same name as the shipped green one, so only the colour tells which folder was
    // used.
    write(home.appDataPath() + "images/C_bkg.jpg", solid({ 16, 16 }, Qt::blue), "jpeg");

    engine("C", 0).ChangeWallpaper();
    waitForChanges();
    const QString composed = home.appDataPath() + "Wallpaper.bmp";
    EXPECT_EQ(applied(), composed);
    EXPECT_TRUE(near(QImage(composed).pixelColor(1, 1), Qt::blue));
    EXPECT_FALSE(QFile::exists(composedPath()));
    EXPECT_TRUE(hints.isEmpty()) << hints.join('\n').toStdString();
}

TEST_F(WallPaperTest, WithoutTheBackgroundOptionTheBlankSpaceIsBlack)
{
    catalogWithPictures("C", 1, kCentre, 1, false);
    write(home.appPath() + "images/fill_in_blank_space.jpg", solid({ 16, 16 }, Qt::green), "jpeg");
    // The catalog's own options say no fill; the global setting decides.
    config.setAutoFillBlankSpace(false);
    TWallPaper& wallpaper = engine("C", 0);
    wallpaper.ChangeWallpaper();
    waitForChanges();
    // An exact comparison works here: the bitmap is stored without loss and the black does not
    // come from a JPEG.
    EXPECT_EQ(QImage(composedPath()).pixelColor(1, 1), QColor(Qt::black));
}

TEST_F(WallPaperTest, AMissingBackgroundAppliesThePictureItselfCentred)
{
    const QStringList pictures = catalogWithPictures("C", 1, kCentre, 1);
    // No background file has been written, so there is nothing to compose with and the picture's
    // own path is applied.
    engine("C", 0).ChangeWallpaper();
    waitForChanges();
    EXPECT_EQ(applied(), pictures[0]);
    EXPECT_EQ(style("WallpaperStyle"), "0");
    EXPECT_EQ(changes, 1);
}

TEST_F(WallPaperTest, ABitmapThatCannotBeWrittenNeverLeavesTheDesktopOnAStaleFile)
{
    const QStringList pictures = catalogWithPictures("C", 1, kCentre, 1);
    write(home.appPath() + "images/fill_in_blank_space.jpg", solid({ 16, 16 }, Qt::green), "jpeg");
    // A folder now has the bitmap's name, so the write has to fail, and the path must not be
    // recorded as if it held a picture.
    QDir().mkpath(composedPath()); // something in the way that cannot be replaced
    engine("C", 0).ChangeWallpaper();
    waitForChanges();
    EXPECT_EQ(applied(), pictures[0]);
    EXPECT_EQ(changes, 1);
}

// The program folder on a full disk: the composed bitmap, a converted one and an edited
// picture all keep their old bytes, and the hints say why.
TEST_F(WallPaperTest, AFullDiskKeepsEveryOldFileAndTheHintsSayWhy)
{
    TinyTmpfs disk(256, home.appPath());
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    // The disk is mounted over the program folder first; files written there earlier would be
    // hidden by it.
    addCatalog("C", "C", kCentre, 1, -1, -1);
    const QString picture = write(home.appPath() + "p.png", pattern({ 6, 4 }), "png");
    write(home.appPath() + "images/fill_in_blank_space.jpg", solid({ 16, 16 }, Qt::green), "jpeg");
    addPictures("C", { picture });
    TWallPaper& wallpaper = engine("C", 0);
    wallpaper.ChangeWallpaper();
    waitForChanges();
    // This first change, made while there is room, provides the old bitmap that the full disk must
    // not damage.
    ASSERT_EQ(applied(), composedPath());
    const QByteArray bitmap = TempHome::readFile(composedPath());
    const QByteArray pictureBytes = TempHome::readFile(picture);
    // Comes after every file has been written and its bytes remembered, as no new data fits from
    // here on.
    disk.fill();

    wallpaper.ChangeWallpaper();
    waitForChanges();
    EXPECT_EQ(TempHome::readFile(composedPath()), bitmap);
    EXPECT_EQ(applied(), picture) << "the picture itself, never a stale bitmap";
    ASSERT_EQ(hints.size(), 1);
    EXPECT_TRUE(hints[0].contains(composedPath())) << hints[0].toStdString();
    EXPECT_TRUE(hints[0].contains("No space left on device")) << hints[0].toStdString();

    // Cleared so that hints[0] below belongs to the rotation and not to the change before it.
    hints.clear();
    wallpaper.RotateCW();
    waitForChanges();
    EXPECT_EQ(TempHome::readFile(picture), pictureBytes);
    ASSERT_FALSE(hints.isEmpty());
    EXPECT_TRUE(hints[0].contains(picture)) << hints[0].toStdString();
    EXPECT_TRUE(hints[0].contains("No space left on device")) << hints[0].toStdString();

    QString error;
    // The source can still be written because it lies outside the full disk; only the target of
    // the conversion is on it.
    const QString photo = write(pictureFolder() + "photo.jpg", solid({ 16, 12 }, Qt::red), "jpeg");
    EXPECT_FALSE(convertJpegToBitmap(photo, composedPath(), &error));
    EXPECT_TRUE(error.contains("No space left on device")) << error.toStdString();
    EXPECT_EQ(TempHome::readFile(composedPath()), bitmap);
    disk.release();
    // Hidden names are listed as well, so a leftover whose name begins with a dot would be noticed
    // too.
    EXPECT_EQ(QDir(home.appPath()).entryList(QDir::Files | QDir::Hidden), QStringList({ "p.png", "Wallpaper.bmp" }))
        << "no temporary file stays";
}

TEST_F(WallPaperTest, TiledPicturesSetTheTileStyle)
{
    const QStringList pictures = catalogWithPictures("C", 1, kTile, 1);
    engine("C", 0).ChangeWallpaper();
    waitForChanges();
    // A tiled picture is handed over as it is, without a composed bitmap. TileWallpaper tells it
    // from a centred one, as WallpaperStyle is "0" for both.
    EXPECT_EQ(applied(), pictures[0]);
    EXPECT_EQ(style("WallpaperStyle"), "0");
    EXPECT_EQ(style("TileWallpaper"), "1");
}

TEST_F(WallPaperTest, AnUndecodablePictureIsReportedAndLeavesOnlyTheBackground)
{
    addCatalog("C", "C", kCentre, 1, -1, -1);
    // No picture at all, and one whose header claims more than 200 megapixels.
    const QStringList broken = { TempHome::writeFile(pictureFolder() + "broken.jpg", "this is no picture"),
        TempHome::writeFile(pictureFolder() + "huge.png", pngHeaderOnly({ 20000, 10001 })) };
    // The header gives 20000 x 10001 = 200,020,000 pixels, just over the limit, and no pixel data
    // follows it.
    addPictures("C", broken);
    write(home.appPath() + "images/fill_in_blank_space.jpg", solid({ 16, 16 }, Qt::green), "jpeg");
    for (int index = 0; index < broken.size(); ++index) {
        SCOPED_TRACE(broken[index].toStdString());
        const QByteArray bytes = TempHome::readFile(broken[index]);
        // Hints and changes add up over the life of the fixture, so each round starts them afresh.
        hints.clear();
        changes = 0;
        engine("C", index).ChangeWallpaper();
        waitForChanges();
        EXPECT_EQ(hints, QStringList { broken[index] + " Convert Image failed." });
        // The change still goes through and counts: the bitmap is composed with the picture left
        // out, so even its middle is green.
        EXPECT_EQ(applied(), composedPath());
        EXPECT_TRUE(near(QImage(composedPath()).pixelColor(32, 24), Qt::green));
        EXPECT_EQ(TempHome::readFile(broken[index]), bytes);
        EXPECT_EQ(changes, 1);
    }
}

TEST_F(WallPaperTest, RotatingTheCurrentPictureRewritesItAndShowsItAgain)
{
    addCatalog("C", "C", kStretch, 1, -1, -1);
    const QImage original = pattern({ 6, 4 });
    const QString path = write(pictureFolder() + "p.png", original, "png");
    addPictures("C", { path });
    TWallPaper& wallpaper = engine("C", 0);
    wallpaper.RotateCW();
    waitForChanges();
    EXPECT_EQ(QImage(path).size(), QSize(4, 6));
    EXPECT_EQ(changes, 1);
    // Undoes the turn on the rewritten file. PNG keeps pixels exactly, so the original must come
    // back without any tolerance.
    wallpaper.RotateCCW();
    waitForChanges();
    EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB32), original);
    wallpaper.FlipX();
    waitForChanges();
    EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB32), original.mirrored(true, false));
    wallpaper.FlipY();
    waitForChanges();
    EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB32), original.mirrored(true, true));
    // Four edits, each waited for, give four changes, although the path shown is the same each
    // time.
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(applied(), path);
}

TEST_F(WallPaperTest, OnOldSystemsAJpegIsConvertedToA24BitBitmapFirst)
{
    addCatalog("C", "C", kStretch, 1, -1, -1);
    const QString photo = write(pictureFolder() + "photo.jpg", solid({ 16, 12 }, Qt::red), "jpeg");
    addPictures("C", { photo });
    legacyOs = true;
    engine("C", 0).ChangeWallpaper();
    waitForChanges();
    EXPECT_EQ(applied(), composedPath());
    const QByteArray bmp = TempHome::readFile(composedPath());
    // A BMP file has a 14-byte file header, and the bits per pixel stand 14 bytes into the info
    // header after it, hence offset 28, as a little-endian 16-bit number.
    EXPECT_EQ(qFromLittleEndian<quint16>(bmp.constData() + 28), 24);
    // The picture keeps its own 16 x 12; the conversion does not scale it to the screen.
    EXPECT_EQ(QImage(composedPath()).size(), QSize(16, 12));
    EXPECT_TRUE(hints.isEmpty());
}

TEST_F(WallPaperTest, ACatalogIdThatNamesAnotherFolderNeverPicksItsBackground)
{
    addCatalog("C", "C");
    TWallPaper& wallpaper = engine("C", 0);
    // This file is meant to lie where the ID would lead if it were simply joined to the images
    // folder. Without it, falling back to the global picture would prove little.
    write(home.root() + "/elsewhere_bkg.jpg", solid({ 4, 4 }, Qt::red), "jpeg");
    // The global path is returned although that file was not written here, so getting a path does
    // not mean that the file exists.
    EXPECT_EQ(wallpaper.backgroundPicturePath("../../elsewhere"), home.appPath() + "images/fill_in_blank_space.jpg");
}

} // namespace

namespace {

TEST(PrimaryScreenTest, TheScreenSizeIsThePrimaryScreensInDevicePixels)
{
    // Needs a running QGuiApplication; without one there is no primary screen to ask for.
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QList<DesktopScreen> screens = screenlayout::fromQt();
    ASSERT_FALSE(screens.isEmpty());
    // The primary screen has to come first in the list, which the checks on first() rely on.
    EXPECT_TRUE(screens.first().primary);
    EXPECT_EQ(screens.first().name, screen->name());
    // QScreen reports its geometry in device-independent pixels. A screen of 1920 x 1080 at a
    // ratio of 2 must therefore be listed as 3840 x 2160.
    EXPECT_EQ(screens.first().geometry.size(), screen->geometry().size() * screen->devicePixelRatio());
    EXPECT_FALSE(screens.first().geometry.isEmpty());
}

} // namespace
