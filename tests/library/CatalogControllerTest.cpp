/*
 * Drives CatalogController on a real library database and settings object, then compares what the
 * rotation shows, what the settings store, what the tables hold and which signals went out. open()
 * writes two catalogs and the settings before it builds the controller, and current() and rowsOf()
 * read from that controller, so a test calls open() before them. Tests that change rows by plain
 * SQL call reload() before they expect the controller to know. The parameterised cases build their
 * own controller, because each needs different rows.
 */
#include "library/CatalogController.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TinyTmpfs.h"

#include <QSignalSpy>

namespace {

// The catalogs' rules without any window: a real library, the settings, and what they announce.
class CatalogControllerTest : public LibraryFixture {
protected:
    // Catalog "D" with 1.jpg to 5.jpg, and an empty catalog "E"; the controller on `inUse`.
    CatalogController& open(const QString& inUse = QStringLiteral("D"), int index = 0)
    {
        // D goes in before E, which makes D the first catalog left when a test removes E.
        addCatalog("D", "Default Catalog");
        addPictures("D", pictures);
        addCatalog("E", "Empty");
        // The settings come before the controller, which starts from the catalog and position
        // stored in them: open("D", 2) shows /p/3.jpg at once.
        config.setDftCatalogID(inUse);
        config.setCurrentIndex(index);
        m_controller = std::make_unique<CatalogController>("Default Catalog", "My Photos", db(), config);
        // Attached after construction, so the count starts at zero for the calls the test makes
        // itself.
        outdated = std::make_unique<QSignalSpy>(m_controller.get(), &CatalogController::wallpaperOutdated);
        return *m_controller;
    }
    QString current() const { return m_controller->rotation().CurrentPicFileName(); }
    QStringList rowsOf(const QString& id) { return m_controller->pictures(id); }

    const QStringList pictures { "/p/1.jpg", "/p/2.jpg", "/p/3.jpg", "/p/4.jpg", "/p/5.jpg" };
    std::unique_ptr<QSignalSpy> outdated;

private:
    std::unique_ptr<CatalogController> m_controller;
};

// Which picture is current follows the picture, not its position, whatever rows come or go.
struct IdentityCase {
    const char* name;
    QStringList rows; // the catalog in use, in row order
    int current; // the position made current
    QStringList removed; // paths removed through the catalogs
    QStringList added; // then added
    QString expectedCurrent; // the current picture afterwards
    int expectedIndex; // CurrentIndex afterwards
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the struct's namespace;
// without it a failure would print the raw bytes of the case.
void PrintTo(const IdentityCase& identityCase, std::ostream* out)
{
    *out << identityCase.name;
}

class CurrentPictureTest : public CatalogControllerTest, public ::testing::WithParamInterface<IdentityCase> { };

TEST_P(CurrentPictureTest, StaysThePictureShown)
{
    const IdentityCase& c = GetParam();
    addCatalog("C", "Catalog");
    addPictures("C", c.rows);
    config.setDftCatalogID("C");
    CatalogController catalogs("Default Catalog", "My Photos", db(), config);
    catalogs.useCatalog("C", c.current);
    catalogs.removePictures("C", c.removed);
    catalogs.addPictures("C", c.added);
    EXPECT_EQ(catalogs.rotation().CurrentPicFileName(), c.expectedCurrent);
    EXPECT_EQ(config.CurrentIndex(), c.expectedIndex) << "CurrentIndex is the picture's position in the new list";
}

// With current 2 on /3, removing /4 and /2 leaves /1 and /3, so the index drops by one, for the
// one earlier row. Removing /x in the duplicate case takes positions 1 and 3, both ahead of 4,
// which gives 2. In the second-occurrence case the rows become /x, /2, /x, /3: a search by path
// would stop at 0, while the right row is at 2. The last argument turns each case's name into the
// test's name, so names must be unique and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, CurrentPictureTest,
    ::testing::Values(IdentityCase { "RowBeforeRemoved", { "/1", "/2", "/3", "/4" }, 2, { "/1" }, {}, "/3", 1 },
        IdentityCase { "RowsBeforeAndAfterRemoved", { "/1", "/2", "/3", "/4" }, 2, { "/4", "/2" }, {}, "/3", 1 },
        IdentityCase { "RowAfterRemoved", { "/1", "/2", "/3", "/4" }, 1, { "/3" }, {}, "/2", 1 },
        IdentityCase { "CurrentRemovedLeavesItsPlaceToTheNext", { "/1", "/2", "/3", "/4" }, 2, { "/3" }, {}, "/4", 2 },
        IdentityCase { "DuplicatedPathBeforeRemoved", { "/1", "/x", "/2", "/x", "/3" }, 4, { "/x" }, {}, "/3", 2 },
        IdentityCase { "SecondOccurrenceKeepsItsIdentity", { "/1", "/x", "/2", "/x", "/3" }, 3, { "/1" }, {}, "/x", 2 },
        IdentityCase { "AddedRowsComeAfter", { "/1", "/2" }, 1, {}, { "/0", "/3" }, "/2", 1 },
        IdentityCase { "LastRemovedWrapsOnRead", { "/1", "/2", "/3" }, 2, { "/3" }, {}, "/2", 2 }),
    [](const ::testing::TestParamInfo<IdentityCase>& info) { return info.param.name; });

TEST_F(CatalogControllerTest, SetAsWallpaperThenDeletingAnEarlierPictureKeepsItAndRemoveTakesIt)
{
    CatalogController& catalogs = open();
    catalogs.useCatalog("D", 2);
    ASSERT_EQ(current(), "/p/3.jpg");
    catalogs.removePictures("D", { "/p/1.jpg" });
    EXPECT_EQ(current(), "/p/3.jpg");
    EXPECT_EQ(config.CurrentIndex(), 1);
    // Position 2 now holds /p/4.jpg, so a removal that still went by the old index would take the
    // wrong picture.
    const RemovedPictures removed = catalogs.removeCurrentPicture();
    ASSERT_EQ(removed.rows.size(), 1);
    EXPECT_EQ(removed.rows.first().second, "/p/3.jpg");
    EXPECT_EQ(rowsOf("D"), (QStringList { "/p/2.jpg", "/p/4.jpg", "/p/5.jpg" }));
}

TEST_F(CatalogControllerTest, RemovingTheCurrentPictureTwiceRemovesNothingElse)
{
    CatalogController& catalogs = open("D", 2);
    // /p/4.jpg slides into position 2, and the call below must not mistake it for the picture that
    // was current.
    catalogs.removePictures("D", { "/p/3.jpg" });
    EXPECT_TRUE(catalogs.removeCurrentPicture().isEmpty()) << "the picture on the desktop has left already";
    EXPECT_EQ(rowsOf("D"), (QStringList { "/p/1.jpg", "/p/2.jpg", "/p/4.jpg", "/p/5.jpg" }));
}

TEST_F(CatalogControllerTest, ACurrentPictureChangedByAnotherProcessIsFollowedAfterAReload)
{
    CatalogController& catalogs = open("D", 3);
    ASSERT_EQ(current(), "/p/4.jpg");
    // Plain SQL goes past the controller, as another program's write would. Two rows before
    // position 3 disappear, so reload() has to find /p/4.jpg again at 1.
    exec("DELETE FROM wallpapers WHERE wpfile IN ('/p/1.jpg', '/p/2.jpg')");
    QSignalSpy listed(&catalogs, &CatalogController::catalogsChanged);
    catalogs.reload();
    EXPECT_EQ(current(), "/p/4.jpg");
    EXPECT_EQ(config.CurrentIndex(), 1);
    EXPECT_EQ(listed.size(), 1);
}

TEST_F(CatalogControllerTest, UsingACatalogWritesTheSettingThenShowsThePicture)
{
    CatalogController& catalogs = open();
    QStringList order;
    // Each slot reads the setting or the rotation at the moment of the signal, so the list proves
    // both the order of the signals and that the state was already updated when they went out.
    QObject::connect(&catalogs, &CatalogController::catalogInUseChanged,
        [&](const QString& id) { order.append("in use " + id + " stored " + config.DftCatalogID()); });
    QObject::connect(&catalogs, &CatalogController::wallpaperOutdated, [&] { order.append("show " + current()); });
    catalogs.useCatalog("D", 4);
    EXPECT_EQ(order, (QStringList { "in use D stored D", "show /p/5.jpg" }));

    order.clear();
    config.setCurrentIndex(3);
    catalogs.useCatalog("E", 0);
    EXPECT_EQ(order, QStringList { "in use E stored E" }) << "an empty catalog shows nothing";
    EXPECT_EQ(config.CurrentIndex(), 3) << "and keeps the stored position";
    EXPECT_EQ(catalogs.rotation().shownCatalogID(), "E");
}

TEST_F(CatalogControllerTest, ASwitchTheSettingsCannotKeepIsMadeForThisRunAndTold)
{
    CatalogController& catalogs = open("D", 0);
    // The settings file lies under this folder, so a read-only file system there makes the write
    // fail. Where none can be mounted the test is skipped.
    TinyTmpfs disk(128, home.appDataPath());
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    ASSERT_TRUE(disk.setReadOnly(true));
    try {
        // The switch is made before the exception leaves: the rotation and the setting in memory
        // both hold E afterwards, though the file could not be written.
        catalogs.useCatalog("E", 0);
        ADD_FAILURE() << "a setting that was not written is told";
    } catch (const std::exception& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains("Wallpaper.ini")) << error.what();
    }
    EXPECT_EQ(catalogs.rotation().shownCatalogID(), "E");
    EXPECT_EQ(config.DftCatalogID(), "E");
}

TEST_F(CatalogControllerTest, RemovingTheCatalogInUseUsesTheFirstLeftFromItsFirstPicture)
{
    CatalogController& catalogs = open("E");
    exec("INSERT INTO wallpapers (catalogid, wpfile, wpposition, wpsize) VALUES ('E', '/e/1.jpg', -1, -1)");
    catalogs.reload();
    QSignalSpy inUse(&catalogs, &CatalogController::catalogInUseChanged);
    QSignalSpy removed(&catalogs, &CatalogController::catalogsChanged);
    catalogs.remove("E");
    EXPECT_EQ(config.DftCatalogID(), "D");
    EXPECT_EQ(current(), "/p/1.jpg");
    EXPECT_EQ(outdated->size(), 1);
    EXPECT_EQ(removed.size(), 1);
    ASSERT_EQ(inUse.size(), 1);
    EXPECT_EQ(inUse.first().first().toString(), "D");
    EXPECT_TRUE(rows("SELECT 1 FROM wallpapers WHERE catalogid = 'E'").isEmpty());
}

TEST_F(CatalogControllerTest, RemovingAnotherCatalogLeavesTheRotationAlone)
{
    CatalogController& catalogs = open("D", 2);
    catalogs.remove("E");
    EXPECT_EQ(config.DftCatalogID(), "D");
    EXPECT_EQ(current(), "/p/3.jpg");
    EXPECT_EQ(outdated->size(), 0);
}

TEST_F(CatalogControllerTest, RemovingTheLastCatalogLeavesNothingToRotate)
{
    CatalogController& catalogs = open("D", 2);
    catalogs.remove("E");
    catalogs.remove("D");
    EXPECT_TRUE(catalogs.catalogs().isEmpty());
    EXPECT_EQ(catalogs.rotation().count(), 0);
    EXPECT_EQ(current(), QString());
}

TEST_F(CatalogControllerTest, NamesMustBeFreeAndNotEmpty)
{
    CatalogController& catalogs = open();
    QSignalSpy listed(&catalogs, &CatalogController::catalogsChanged);
    EXPECT_FALSE(catalogs.isNameFree("Empty"));
    EXPECT_FALSE(catalogs.isNameFree(""));
    EXPECT_TRUE(catalogs.isNameFree("empty")) << "another letter case is another name";
    EXPECT_TRUE(catalogs.isNameFree("Empty", "E")) << "a catalog may keep its own name";
    EXPECT_THROW(catalogs.create("Empty"), TLibraryError);
    EXPECT_THROW(catalogs.rename("D", "Empty"), TLibraryError);
    EXPECT_EQ(listed.size(), 0);

    const CatalogEntry holiday = catalogs.create("Holiday");
    catalogs.rename(holiday.id, "Holidays");
    EXPECT_EQ(listed.size(), 2);
    EXPECT_EQ(catalogs.catalogs().last(), (CatalogEntry { holiday.id, "Holidays" }));
    const CatalogOptions options = catalogs.options(holiday.id);
    EXPECT_EQ(options.wpposition, 2);
    EXPECT_EQ(options.wpsize, 1);
    EXPECT_TRUE(options.usebkgimg);
    EXPECT_FALSE(options.useownopt);
}

TEST_F(CatalogControllerTest, AddingToTheCatalogInUseRotatesThroughTheNewPicturesAtOnce)
{
    CatalogController& catalogs = open("D", 4);
    QSignalSpy added(&catalogs, &CatalogController::picturesAdded);
    // /p/6.jpg is new, /p/1.jpg is already held and the second /p/6.jpg is a repeat, so one path
    // is added and returned.
    EXPECT_EQ(catalogs.addPictures("D", { "/p/6.jpg", "/p/1.jpg", "/p/6.jpg" }), QStringList { "/p/6.jpg" });
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.first().at(1).toStringList(), QStringList { "/p/6.jpg" });
    // The controller was on position 4, the former last row; moving on to 5 shows that the
    // rotation has the longer list and did not wrap to /p/1.jpg.
    catalogs.rotation().Next();
    EXPECT_EQ(current(), "/p/6.jpg");
    EXPECT_TRUE(catalogs.addPictures("D", { "/p/2.jpg" }).isEmpty());
    EXPECT_EQ(added.size(), 1) << "nothing added, nothing announced";
}

TEST_F(CatalogControllerTest, OptionsOfTheCatalogInUseAreShownAgain)
{
    CatalogController& catalogs = open("D", 0);
    // The fields are wpposition, wpsize, usebkgimg and useownopt, in that order. E is not in use,
    // so the picture shown is not affected.
    catalogs.setOptions("E", { 0, 0, false, true });
    EXPECT_EQ(outdated->size(), 0);
    catalogs.setOptions("D", { 1, 0, false, true });
    EXPECT_EQ(outdated->size(), 1);
    EXPECT_EQ(catalogs.rotation().WpOptions().WPPosition, wallpaperPositionFromCode(1));
    config.setAppWpPosition(0);
    // With useownopt false the global position 0 applies, although the catalog stores 1. This call
    // and the next each announce once, which brings the count from 1 to 3.
    catalogs.setOptions("D", { 1, 0, false, false });
    catalogs.globalOptionsChanged();
    EXPECT_EQ(outdated->size(), 3);
    EXPECT_EQ(catalogs.rotation().WpOptions().WPPosition, wallpaperPositionFromCode(0));
}

TEST_F(CatalogControllerTest, AFailedRemoveKeepsEveryRowAndTheCurrentPicture)
{
    CatalogController& catalogs = open("D", 2);
    exec("CREATE TRIGGER refuse BEFORE DELETE ON wallpapers WHEN OLD.wpfile = '/p/2.jpg' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    QSignalSpy removed(&catalogs, &CatalogController::picturesRemoved);
    // Whichever row goes first, the abort must undo the whole call. /p/1.jpg lies ahead of the
    // current picture, so a half-done removal would also shift the position.
    EXPECT_THROW(catalogs.removePictures("D", { "/p/1.jpg", "/p/2.jpg" }), TLibraryError);
    EXPECT_EQ(rowsOf("D"), pictures);
    EXPECT_EQ(current(), "/p/3.jpg");
    EXPECT_EQ(removed.size(), 0);
}

TEST_F(CatalogControllerTest, UndoPutsTheSameRowsBackInTheirPlacesAndKeepsTheCurrentPicture)
{
    CatalogController& catalogs = open("D", 3);
    // A second row for /p/2.jpg at the end: removing two paths then takes three rows, and undo has
    // to put them back in separate places.
    exec("INSERT INTO wallpapers (catalogid, wpfile, wpposition, wpsize) VALUES ('D', '/p/2.jpg', -1, -1)");
    catalogs.reload();
    const QStringList before = rowsOf("D");
    const QList<QVariantList> rowIds = rows("SELECT rowid FROM wallpapers WHERE catalogid = 'D' ORDER BY rowid");
    const RemovedPictures removed = catalogs.removePictures("D", { "/p/2.jpg", "/p/1.jpg" });
    EXPECT_EQ(removed.rows.size(), 3);
    EXPECT_EQ(removed.pictureCount(), 2);
    ASSERT_EQ(current(), "/p/4.jpg");

    QSignalSpy restored(&catalogs, &CatalogController::picturesRestored);
    catalogs.restore(removed);
    EXPECT_EQ(rowsOf("D"), before);
    EXPECT_EQ(rows("SELECT rowid FROM wallpapers WHERE catalogid = 'D' ORDER BY rowid"), rowIds);
    EXPECT_EQ(current(), "/p/4.jpg");
    EXPECT_EQ(config.CurrentIndex(), 3);
    EXPECT_EQ(restored.size(), 1);
}

TEST_F(CatalogControllerTest, UndoOfARemovedCurrentPictureBringsItBack)
{
    CatalogController& catalogs = open("D", 1);
    const RemovedPictures removed = catalogs.removeCurrentPicture();
    catalogs.restore(removed);
    EXPECT_EQ(rowsOf("D"), pictures);
}

TEST_F(CatalogControllerTest, UndoAfterTheCatalogWentDoesNothingAndATakenRowGoesLast)
{
    CatalogController& catalogs = open("D", 0);
    catalogs.addPictures("E", { "/e/1.jpg" });
    const RemovedPictures fromEmpty = catalogs.removePictures("E", { "/e/1.jpg" });
    catalogs.remove("E");
    // E no longer exists, so putting the row back would leave a picture without a catalog.
    catalogs.restore(fromEmpty);
    EXPECT_TRUE(rows("SELECT 1 FROM wallpapers WHERE catalogid = 'E'").isEmpty());

    // This is the highest row id, and SQLite gives a new row the largest id plus one. So /p/6.jpg
    // gets the id that /p/5.jpg had, and the restored row has to take a new one at the end.
    const RemovedPictures last = catalogs.removePictures("D", { "/p/5.jpg" });
    catalogs.addPictures("D", { "/p/6.jpg" }); // takes the freed row id
    catalogs.restore(last);
    EXPECT_EQ(rowsOf("D"), (QStringList { "/p/1.jpg", "/p/2.jpg", "/p/3.jpg", "/p/4.jpg", "/p/6.jpg", "/p/5.jpg" }));
}

} // namespace
