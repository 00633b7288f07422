/*
 * Drives the image manager window from outside by triggering its actions, clicking its buttons and
 * sending keys, then checks that the places holding the same data agree: the lists in the window,
 * the rows in the library, the settings and the engine's current list. Tests start with Default
 * Catalog in use, holding five sample pictures, and an empty My Photos. Message boxes and file
 * dialogs are answered from a queue, so a test sets the answer before it triggers the action and
 * reads the shown messages afterwards. Some tests write to the library behind the window and then
 * select another catalog and come back, which makes the list load again.
 */
#include "library/LibraryDatabase.h"
#include "manager/ManagerResources.h"
#include "manager/PictureListModel.h"
#include "manager/uFmFindDuplicates.h"
#include "manager/uFmImageManager.h"
#include "shell/MainVerbs.h"
#include "shell/uFmPlayer.h"
#include "tests/manager/ManagerFixture.h"
#include "ui_uFmImageManager.h"
#include "ui_uFmPlayer.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QListView>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The window is a member while the settings, engine and library come from the base class. The base
// is built first and destroyed last, so the references handed to the window stay valid for its
// whole life.
class ImageManagerTest : public ManagerTest {
protected:
    // The window is shown and pending events are run before a test body starts, so each test meets
    // a window that has finished its first layout and loading.
    ImageManagerTest()
        : manager(&main(), config(), fixture.language, engine().catalogs(), fixture.services.openUrl)
    {
        manager.show();
        QApplication::processEvents();
    }

    QTreeWidget& catalogList() { return *manager.ui().lvCatalog; }
    QStringList catalogNames()
    {
        QStringList names;
        for (int i = 0; i < catalogList().topLevelItemCount(); ++i)
            names.append(catalogList().topLevelItem(i)->text(0));
        return names;
    }
    // An exact match must give one row, so a missing or doubled name fails here with the name
    // printed. The ASSERT leaves only this helper: the calling test goes on with the selection it
    // had before.
    void selectCatalog(const QString& name)
    {
        const auto rows = catalogList().findItems(name, Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1) << name.toStdString();
        catalogList().setCurrentItem(rows.first());
    }
    // The one row carrying the in-use mark, by name; empty when none does.
    QString markedCatalog()
    {
        QString marked;
        // An icon cannot tell which file it came from, so the mark is recognised by its pixels.
        // Both sides are rendered at size 16, because images of different sizes would never
        // compare equal.
        const QImage inUse = ManagerIconImage(QStringLiteral("catalog-in-use.svg"));
        for (int i = 0; i < catalogList().topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = catalogList().topLevelItem(i);
            if (row->icon(0).pixmap(16).toImage() == inUse) {
                // The loop does not stop at the first hit, so a second marked row is noticed too.
                // EXPECT is needed here because an ASSERT cannot be used in a function that
                // returns a value.
                EXPECT_TRUE(marked.isEmpty()) << "two rows are marked";
                marked = row->text(0);
            }
        }
        return marked;
    }
    // Makes the row current and selects it, without a mouse event. Rows count from 0 and sample
    // pictures from 1, so clickPicture(2) lands on samplePicture(3).
    void clickPicture(int row) { manager.ui().lbPicFile->setCurrentIndex(manager.pictures().index(row)); }
    static QImage ManagerIconImage(const QString& name) { return ManagerIcon(name).pixmap(16).toImage(); }

    TFmImagesManger manager;
};

TEST_F(ImageManagerTest, OpensOnTheCatalogInUseWithItsPicturesAndTheMark)
{
    EXPECT_EQ(catalogNames(), (QStringList { "Default Catalog", "My Photos" }));
    EXPECT_EQ(manager.selectedCatalog().name, "Default Catalog");
    EXPECT_EQ(markedCatalog(), "Default Catalog");
    QStringList samples;
    for (int i = 1; i <= 5; ++i)
        samples.append(fixture.samplePicture(i));
    EXPECT_EQ(manager.pictures().paths(), samples);
    // Nothing has been clicked yet, so these actions must be enabled by the initial selection
    // alone.
    for (QAction* action : { manager.actRenameCatalog, manager.actDelCatalog, manager.actSetDftCatalog,
             manager.actCatalogOptions, manager.actAddWallpaper, manager.actDelWallpaper, manager.actSetWallpaper })
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
}

TEST_F(ImageManagerTest, NewAndRenameRefuseANameInUseButTakeItsOwnInOtherCase)
{
    // The name is queued first because trigger() runs the connected code before it returns, and
    // that code asks for the name.
    MessageBoxes::setNextText(QStringLiteral("Holiday"));
    manager.actNewCatalog->trigger();
    EXPECT_EQ(catalogNames(), (QStringList { "Default Catalog", "My Photos", "Holiday" }));
    EXPECT_EQ(manager.selectedCatalog().name, "Holiday");
    EXPECT_FALSE(catalogNamed("Holiday").isEmpty());
    EXPECT_TRUE(manager.pictures().paths().isEmpty());

    // The second New asks for a name already in the list: the count stays at 3 and exactly one
    // message appears.
    MessageBoxes::setNextText(QStringLiteral("My Photos"));
    manager.actNewCatalog->trigger();
    EXPECT_EQ(catalogList().topLevelItemCount(), 3);
    EXPECT_EQ(shownTexts(), QStringList { fixture.language.FmImgMgrAlertCatalogIsExisted() });

    // Cancel and the very same name change nothing and say nothing.
    MessageBoxes::clearHistory();
    // The optional without a value stands for Cancel; the other is the name the selected catalog
    // already has. The history was cleared just before, so the refusal of My Photos above does not
    // count in the check after the loop.
    for (const std::optional<QString>& answer : { std::optional<QString>(), std::optional<QString>("Holiday") }) {
        MessageBoxes::setNextText(answer);
        manager.actRenameCatalog->trigger();
    }
    EXPECT_TRUE(shownTexts().isEmpty());

    // Only the case differs from the catalog's present name. The rename must go through without a
    // message, and both the list and the library must hold the new spelling.
    MessageBoxes::setNextText(QStringLiteral("HOLIDAY"));
    manager.actRenameCatalog->trigger();
    EXPECT_EQ(catalogNames().last(), "HOLIDAY");
    EXPECT_EQ(store().catalogs().last().name, "HOLIDAY");
    EXPECT_TRUE(shownTexts().isEmpty());
}

// Names are kept without blanks at their ends; an empty name is refused like a name in use.
struct NameCase {
    // UTF-8 text, since one case starts with a blank outside ASCII; the tests convert it with
    // fromUtf8.
    const char* typed;
    const char* kept; // nullptr: refused with the message of a name in use
};

// Each name runs through New and through Rename, so the six cases give twelve tests, and both ways
// of naming a catalog are held to the same rules.
class CatalogNameTest : public ImageManagerTest, public ::testing::WithParamInterface<NameCase> { };

TEST_P(CatalogNameTest, NewCatalog)
{
    MessageBoxes::setNextText(QString::fromUtf8(GetParam().typed));
    manager.actNewCatalog->trigger();
    if (GetParam().kept) {
        EXPECT_EQ(catalogNames().last(), QString::fromUtf8(GetParam().kept));
        EXPECT_TRUE(shownTexts().isEmpty());
    } else {
        // A refused name must leave the list as it was and show one message. An empty or blank
        // name gets the same text as a name in use.
        EXPECT_EQ(catalogNames(), (QStringList { "Default Catalog", "My Photos" }));
        EXPECT_EQ(shownTexts(), QStringList { fixture.language.FmImgMgrAlertCatalogIsExisted() });
    }
}

TEST_P(CatalogNameTest, Rename)
{
    // Default Catalog is the one renamed, so "My Photos " trims to the name of the other catalog
    // and is refused, while "my photos" differs from it in case and is accepted.
    selectCatalog(QStringLiteral("Default Catalog"));
    MessageBoxes::setNextText(QString::fromUtf8(GetParam().typed));
    manager.actRenameCatalog->trigger();
    // A refused rename leaves the old name in the first row. The row keeps its place either way,
    // so first() is right for both outcomes.
    EXPECT_EQ(catalogNames().first(), GetParam().kept ? QString::fromUtf8(GetParam().kept) : "Default Catalog");
    EXPECT_EQ(shownTexts().size(), GetParam().kept ? 0 : 1);
}

// The blanks trimmed include the wide space U+3000: with it in front, "My Photos" is still found
// to be in use. Tests are named by index because the typed texts hold blanks, which a test name
// may not contain.
INSTANTIATE_TEST_SUITE_P(Names, CatalogNameTest,
    ::testing::Values(NameCase { "  Holiday \t", "Holiday" }, NameCase { "   ", nullptr }, NameCase { "", nullptr },
        NameCase { "My Photos ", nullptr }, NameCase { "\u3000My Photos", nullptr },
        NameCase { "my photos", "my photos" }),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::to_string(info.index); });

TEST_F(ImageManagerTest, RemovedPicturesComeBackWithUndo)
{
    const QStringList before = manager.pictures().paths();
    QItemSelectionModel& selection = *manager.ui().lbPicFile->selectionModel();
    // This makes row 2 current. The two select() calls below change the selection to rows 0 and 2
    // but leave the current row alone, so the picture at row 2 is both the current one and among
    // those removed.
    clickPicture(2);
    selection.select(manager.pictures().index(0), QItemSelectionModel::ClearAndSelect);
    selection.select(manager.pictures().index(2), QItemSelectionModel::Select);
    manager.actDelWallpaper->trigger();
    // Five pictures less the two selected; row 1 between them must stay.
    EXPECT_EQ(manager.pictures().rowCount(), 3);
    EXPECT_EQ(manager.ui().lblStatus->text(), "Removed 2 pictures from Default Catalog");
    EXPECT_FALSE(manager.ui().preview->shownPath() == before.at(2)) << "the preview left with its picture";
    ASSERT_TRUE(manager.ui().btnUndo->isVisibleTo(&manager));
    manager.ui().btnUndo->click();
    // Comparing with the whole earlier list checks the order as well: the two pictures must return
    // to rows 0 and 2, not to the end. The library is compared next, since a list restored only on
    // screen would be lost at the next load.
    EXPECT_EQ(manager.pictures().paths(), before);
    EXPECT_EQ(store().pictures(config().DftCatalogID()), before);
    // One undo uses up the offer: the button goes and the status text with it.
    EXPECT_FALSE(manager.ui().btnUndo->isVisibleTo(&manager));
    EXPECT_TRUE(manager.ui().lblStatus->text().isEmpty());
}

TEST_F(ImageManagerTest, FindDuplicatesKeepsTheOldestOfEachGroupAndItsRemovalCanBeUndone)
{
    const QString inUse = config().DftCatalogID();
    const QString sea = picture(QStringLiteral("sea.jpg"));
    const QString seaCopy = fixture.home.root() + QStringLiteral("/pictures/sea copy.jpg");
    const QString seaAgain = fixture.home.root() + QStringLiteral("/pictures/sea again.jpg");
    // Copies made by the file system have the same bytes under three paths, which is what makes
    // them one group. QFile::copy fails when the target exists, so the test stops here if a file
    // is left over.
    ASSERT_TRUE(QFile::copy(sea, seaCopy) && QFile::copy(sea, seaAgain));
    // As an older release added them: without fingerprints, which the window reads first.
    QSqlQuery query(main().connection());
    // The order matters: sea goes in first and is the one expected to be kept. The rows get no
    // fingerprint, so the dialog has to read the files before it can compare them.
    for (const QString& path : { sea, seaCopy, seaAgain })
        ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO wallpapers (catalogid, wpfile, wpposition, wpsize) "
                                              "VALUES ('%1', '%2', -1, -1)")
                                   .arg(inUse, path)));
    // The rows were written past the window, so its list does not know them. Going to another
    // catalog and back loads them.
    selectCatalog(QStringLiteral("My Photos"));
    selectCatalog(QStringLiteral("Default Catalog"));
    ASSERT_TRUE(manager.actFindDuplicates->isEnabled());
    EXPECT_EQ(manager.actFindDuplicates->text(), "Fi&nd Duplicates");

    // These are filled while the dialog is open and checked once it has closed. Texts and states
    // are copied out because the dialog's items do not belong to the test.
    QStringList shown;
    QList<Qt::CheckState> states;
    // The timer is set before the trigger because trigger() does not return until the dialog is
    // closed. The dialog's own event loop then runs this lambda, which inspects the dialog and
    // closes it.
    QTimer::singleShot(0, &manager, [&] {
        auto* dialog = manager.findChild<TFmFindDuplicates*>();
        ASSERT_NE(dialog, nullptr);
        // The wait keeps events running for up to ten seconds, so the dialog can finish reading
        // fingerprints; its texts and groups are looked at only after that.
        QTRY_VERIFY_WITH_TIMEOUT(dialog->ready(), 10000);
        EXPECT_EQ(dialog->windowTitle(), "Duplicates in Default Catalog");
        EXPECT_EQ(dialog->status().text(),
            "1 pictures have copies. The oldest of each is kept; the copies selected are removed.");
        ASSERT_EQ(dialog->groups().topLevelItemCount(), 1);
        const QTreeWidgetItem* group = dialog->groups().topLevelItem(0);
        // The oldest picture counts as a copy in the heading: one kept and two to remove make "3
        // copies", while the status text counts the group as one picture.
        EXPECT_EQ(group->text(0), "3 copies of one picture");
        for (int i = 0; i < group->childCount(); ++i) {
            shown.append(group->child(i)->text(0));
            states.append(group->child(i)->checkState(0));
        }
        dialog->removeButton().click();
    });
    manager.actFindDuplicates->trigger();
    EXPECT_EQ(shown, (QStringList { sea, seaCopy, seaAgain }));
    // The unchecked row is the one that stays, so pressing Remove without touching a box takes two
    // of the three.
    EXPECT_EQ(states, (QList<Qt::CheckState> { Qt::Unchecked, Qt::Checked, Qt::Checked }));
    EXPECT_TRUE(store().pictures(inUse).contains(sea));
    EXPECT_FALSE(store().pictures(inUse).contains(seaCopy) || store().pictures(inUse).contains(seaAgain));
    EXPECT_EQ(manager.ui().lblStatus->text(), "Removed 2 pictures from Default Catalog");
    manager.ui().btnUndo->click();
    // The first five entries are the sample pictures, so mid(5) leaves the three inserted here.
    // The undo must put the two copies back after the one kept, in their old order.
    EXPECT_EQ(store().pictures(inUse).mid(5), (QStringList { sea, seaCopy, seaAgain }));

    // Without copies the window says so and removes nothing.
    selectCatalog(QStringLiteral("My Photos"));
    // My Photos is empty, so there is nothing to compare. The dialog still has to be closed from
    // here, with reject() as its Remove button is disabled, or trigger() would not return.
    QTimer::singleShot(0, &manager, [&] {
        auto* dialog = manager.findChild<TFmFindDuplicates*>();
        ASSERT_NE(dialog, nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->ready(), 10000);
        EXPECT_EQ(dialog->status().text(), "No duplicates were found.");
        EXPECT_FALSE(dialog->removeButton().isEnabled());
        dialog->reject();
    });
    manager.actFindDuplicates->trigger();
    EXPECT_TRUE(manager.ui().lblStatus->text().isEmpty());
}

TEST_F(ImageManagerTest, DeletingTheCatalogInUseMovesTheEngineToTheFirstLeft)
{
    const QString photos = catalogNamed("My Photos");
    const QString before = fixture.appliedWallpaper();
    // The first round answers No to the question, which must leave both catalogs in place.
    MessageBoxes::setNextAnswer(QMessageBox::No);
    manager.actDelCatalog->trigger();
    EXPECT_EQ(catalogList().topLevelItemCount(), 2);

    // An empty catalog is left, so the engine has nothing to show and the wallpaper stays.
    MessageBoxes::setNextAnswer(QMessageBox::Yes);
    manager.actDelCatalog->trigger();
    EXPECT_EQ(catalogNames(), QStringList { "My Photos" });
    // The settings and the engine each hold the id of the catalog in use; both must move on to the
    // one left, and the mark in the list with them.
    EXPECT_EQ(config().DftCatalogID(), photos);
    EXPECT_EQ(engine().picFile().CurCatalogID(), photos);
    EXPECT_TRUE(engine().picFile().CurrentPicList().isEmpty());
    EXPECT_EQ(markedCatalog(), "My Photos");
    EXPECT_EQ(manager.selectedCatalog().id, photos);
    EXPECT_EQ(fixture.appliedWallpaper(), before);
    // My Photos never had a picture in this test, so the count over the whole table must be 0 once
    // the rows of Default Catalog are gone.
    QSqlQuery rows(QStringLiteral("SELECT count(*) FROM wallpapers"), main().connection());
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toInt(), 0) << "the deleted catalog's pictures stay in the library";
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(QFile::exists(fixture.samplePicture(i))) << "picture files are never deleted";
}

TEST_F(ImageManagerTest, DeletingTheLastCatalogLetsTheEngineGoOfItsPictures)
{
    // A catalog not in use goes without a word to the engine.
    selectCatalog(QStringLiteral("My Photos"));
    // My Photos goes first while Default Catalog stays in use, so the engine must still hold its
    // five pictures.
    MessageBoxes::setNextAnswer(QMessageBox::Yes);
    manager.actDelCatalog->trigger();
    EXPECT_EQ(engine().picFile().CurrentPicList().size(), 5);
    EXPECT_FALSE(manager.actDelCatalog->isEnabled()) << "no row is selected afterwards";

    const QString inUse = config().DftCatalogID();
    // The deletion left no row selected and the action disabled, so a catalog has to be selected
    // before the action can run again.
    selectCatalog(QStringLiteral("Default Catalog"));
    MessageBoxes::setNextAnswer(QMessageBox::Yes);
    manager.actDelCatalog->trigger();
    EXPECT_TRUE(catalogNames().isEmpty());
    // With no catalog left to move to, the setting keeps the id of the deleted one. What stops the
    // engine from showing its pictures is the emptied list checked next.
    EXPECT_EQ(config().DftCatalogID(), inUse);
    EXPECT_TRUE(engine().picFile().CurrentPicList().isEmpty()) << "the engine would rotate deleted pictures";
    for (QAction* action : { manager.actDelCatalog, manager.actAddWallpaper, manager.actSetWallpaper })
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
}

TEST_F(ImageManagerTest, SetAsWallpaperTakesTheCaretRowOrTheFirst)
{
    const QString photos = catalogNamed("My Photos");
    // Right after opening, before any click: the first picture.
    engine().picFile().setItemIndex(3);
    // The engine was just moved to index 3, the fourth picture. Getting the first one shows that
    // the choice comes from the window's list and not from the engine's position.
    manager.actSetWallpaper->trigger();
    EXPECT_EQ(fixture.appliedWallpaper(), fixture.samplePicture(1));

    clickPicture(2);
    manager.actSetWallpaper->trigger();
    EXPECT_EQ(fixture.appliedWallpaper(), fixture.samplePicture(3));
    // The engine must also take the picture as its current one, so that its position agrees with
    // the desktop.
    EXPECT_EQ(engine().CurrentPicFileName(), fixture.samplePicture(3));

    // An empty catalog becomes the one in use and the desktop keeps its picture.
    selectCatalog(QStringLiteral("My Photos"));
    manager.actSetWallpaper->trigger();
    EXPECT_EQ(config().DftCatalogID(), photos);
    EXPECT_EQ(engine().picFile().CurCatalogID(), photos);
    EXPECT_EQ(markedCatalog(), "My Photos");
    EXPECT_EQ(fixture.appliedWallpaper(), fixture.samplePicture(3));
}

TEST_F(ImageManagerTest, ThePictureSetStaysCurrentWhenAPictureBeforeItIsDeleted)
{
    // In Default Catalog, 3.jpg is set as the wallpaper; then 1.jpg is deleted.
    clickPicture(2);
    manager.actSetWallpaper->trigger();
    ASSERT_EQ(fixture.appliedWallpaper(), fixture.samplePicture(3));
    // Selecting through the selection model leaves the caret on row 2, where 3.jpg is. Delete
    // works on the selection, so it takes 1.jpg and not the picture set as the wallpaper.
    manager.ui().lbPicFile->selectionModel()->select(manager.pictures().index(0), QItemSelectionModel::ClearAndSelect);
    manager.actDelWallpaper->trigger();
    ASSERT_EQ(manager.pictures().rowCount(), 4);

    // The status names the picture the desktop shows, and the controller's Remove takes that one.
    EXPECT_TRUE(CommandLineStatus(main()).startsWith(QStringLiteral("path: %1\n").arg(fixture.samplePicture(3))))
        << CommandLineStatus(main()).toStdString();
    // 3.jpg was at index 2 of five pictures. With 1.jpg gone the list is 2, 3, 4, 5, so it is now
    // at index 1. An index left at 2 would point to 4.jpg, and the controller's button below would
    // remove the wrong picture.
    EXPECT_EQ(config().CurrentIndex(), 1);
    main().ShowController();
    main().controller()->ui().btnRemoveCurrent->click();
    EXPECT_EQ(store().pictures(config().DftCatalogID()),
        (QStringList { fixture.samplePicture(2), fixture.samplePicture(4), fixture.samplePicture(5) }));
    // The removal came from the controller, not from this window, yet its list must follow.
    EXPECT_EQ(manager.pictures().paths(), store().pictures(config().DftCatalogID()));
}

TEST_F(ImageManagerTest, UseCatalogMarksItAndTellsTheEngineWithoutAChange)
{
    const QString photos = catalogNamed("My Photos");
    const QString before = fixture.appliedWallpaper();
    selectCatalog(QStringLiteral("My Photos"));
    // This changes only which catalog is in use. The settings, the engine and the mark follow at
    // once, while the desktop keeps its picture.
    manager.actSetDftCatalog->trigger();
    EXPECT_EQ(config().DftCatalogID(), photos);
    EXPECT_EQ(engine().picFile().CurCatalogID(), photos);
    EXPECT_EQ(markedCatalog(), "My Photos");
    EXPECT_EQ(fixture.appliedWallpaper(), before);
}

TEST_F(ImageManagerTest, AddingTakesPicturesByTheirContentAndLeavesTheRestOut)
{
    const QString png = picture(QStringLiteral("new.png"));
    const QString text = fixture.home.root() + QStringLiteral("/pictures/notes.jpg");
    // The name ends in .jpg but the content is plain text, so a check by file name would let it
    // in.
    TempHome::writeFile(text, "not a picture");
    // The bad file comes first, which shows that leaving it out does not stop the pictures after
    // it from being added.
    FileDialogs::setNextAnswer({ text, png });
    manager.actAddWallpaper->trigger();
    EXPECT_EQ(manager.pictures().paths().last(), png);
    EXPECT_FALSE(store().pictures(config().DftCatalogID()).contains(text));
}

TEST_F(ImageManagerTest, AddingSkipsAPathListedExactlyAndKeepsOneInOtherCase)
{
    const QString upper = picture(QStringLiteral("IMG_1.JPG"));
    const QString lower = picture(QStringLiteral("img_1.jpg"));
    // One choice holds a new path twice and a path already listed. Only one row may come of it, so
    // repeats within the choice are checked as well as those against the list.
    FileDialogs::setNextAnswer({ upper, fixture.samplePicture(2), upper });
    manager.actAddWallpaper->trigger();
    // The lower-case path differs from the listed one only in case and counts as another file; the
    // upper-case one is skipped again.
    FileDialogs::setNextAnswer({ lower, upper });
    manager.actAddWallpaper->trigger();
    // Cancelled: nothing.
    manager.actAddWallpaper->trigger();

    // Five samples and the two new paths make seven rows, in the order they were first added.
    const QStringList expected = QStringList { fixture.samplePicture(1), fixture.samplePicture(2),
        fixture.samplePicture(3), fixture.samplePicture(4), fixture.samplePicture(5), upper, lower };
    EXPECT_EQ(manager.pictures().paths(), expected);
    EXPECT_EQ(store().pictures(config().DftCatalogID()), expected);
    EXPECT_EQ(engine().picFile().CurrentPicList(), expected) << "the engine's list is reloaded";

    // The same picture may go into another catalog.
    selectCatalog(QStringLiteral("My Photos"));
    // A path is a repeat only within one catalog: this one is listed in Default Catalog and still
    // goes into My Photos.
    FileDialogs::setNextAnswer({ upper });
    manager.actAddWallpaper->trigger();
    EXPECT_EQ(store().pictures(catalogNamed("My Photos")), QStringList { upper });
}

TEST_F(ImageManagerTest, DeleteKeyRemovesEveryRowOfTheSelectedPathsAndKeepsTheFiles)
{
    const QString twice = picture(QStringLiteral("twice.jpg"));
    const QString id = config().DftCatalogID();
    // Two rows of one path, as an older library may hold them.
    for (int i = 0; i < 2; ++i) {
        QSqlQuery insert(main().connection());
        runStatement(insert,
            QStringLiteral("INSERT INTO wallpapers (catalogid, wpfile, wpposition, wpsize) VALUES (?, ?, -1, -1)"),
            { id, twice });
    }
    // Shown again, the list holds both rows of the same path.
    selectCatalog(QStringLiteral("My Photos"));
    selectCatalog(QStringLiteral("Default Catalog"));
    // Five samples and the two rows of the same path, at rows 5 and 6.
    ASSERT_EQ(manager.pictures().rowCount(), 7);

    QItemSelectionModel& selection = *manager.ui().lbPicFile->selectionModel();
    selection.select(manager.pictures().index(0), QItemSelectionModel::ClearAndSelect);
    // Only the first of the two equal rows is selected. Removal goes by path, so row 6 must go
    // too: seven rows less row 0 and the pair leave four.
    selection.select(manager.pictures().index(5), QItemSelectionModel::Select);
    manager.ui().lbPicFile->setFocus();
    QTest::keyClick(manager.ui().lbPicFile, Qt::Key_Delete);

    // Both rows of the path go from the library, and from the list.
    EXPECT_EQ(store().pictures(id),
        (QStringList {
            fixture.samplePicture(2), fixture.samplePicture(3), fixture.samplePicture(4), fixture.samplePicture(5) }));
    EXPECT_EQ(manager.pictures().paths(), store().pictures(id));
    EXPECT_EQ(engine().picFile().CurrentPicList(), store().pictures(id));
    EXPECT_TRUE(QFile::exists(fixture.samplePicture(1)));
    EXPECT_TRUE(QFile::exists(twice));
}

TEST_F(ImageManagerTest, ALibraryErrorIsShownAndTheWindowGoesOn)
{
    // The constructor runs the statement at once. The list on screen was loaded earlier and keeps
    // its five rows, but the next write to the table fails.
    QSqlQuery(QStringLiteral("DROP TABLE wallpapers"), main().connection());
    FileDialogs::setNextAnswer({ picture(QStringLiteral("new.jpg")) });
    manager.actAddWallpaper->trigger();
    // Exactly one message is required, and the test stops here without it, because first() needs
    // an entry to read.
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history().first().icon, QMessageBox::Critical);
    EXPECT_TRUE(MessageBoxes::history().first().text.contains(QStringLiteral("wallpapers")))
        << MessageBoxes::history().first().text.toStdString();
    EXPECT_EQ(manager.pictures().rowCount(), 5) << "nothing is listed that the library did not take";
    EXPECT_TRUE(manager.isVisible());
}

TEST_F(ImageManagerTest, ASelectedPictureReadsInTheSelectionColoursEvenWhenItsFileIsMissing)
{
    // This is the file of row 2, so the two rows checked below are one with its file and one
    // without.
    ASSERT_TRUE(QFile::remove(fixture.samplePicture(3)));
    // Wide enough for the whole rows.
    manager.resize(1600, 600);
    QListView* list = manager.ui().lbPicFile;
    list->setFocus();
    // Rows 1 and 2 selected, the caret (with its dotted frame) left on row 0.
    list->selectionModel()->select(
        QItemSelection(manager.pictures().index(1), manager.pictures().index(2)), QItemSelectionModel::ClearAndSelect);
    // The colours are read from a picture of the list as it was painted, so the code that draws
    // the rows is tested and not just the palette.
    const QImage shot = list->viewport()->grab().toImage();
    const QPalette palette = list->palette();
    for (int row : { 1, 2 }) {
        const QRect rect = list->visualRect(manager.pictures().index(row));
        // A pixel in the top right corner of the row is clear of the text in a window this wide,
        // so it shows the plain background.
        const QColor background = shot.pixelColor(rect.right() - 1, rect.top());
        // Whether the test window becomes the active one depends on the platform, so the highlight
        // colour of either state is accepted.
        EXPECT_TRUE(background == palette.color(QPalette::Active, QPalette::Highlight)
            || background == palette.color(QPalette::Inactive, QPalette::Highlight))
            << row << " " << background.name().toStdString();
    }
    // The text of both is in the selection's text colour, the missing file's as well.
    const auto textColours = [&shot, list, this](int row) {
        // Smoothed letters contain many mixed shades, so all colours in a strip near the left edge
        // are collected, and the test asks whether the exact text colour is among them.
        QSet<QRgb> colours;
        const QRect rect = list->visualRect(manager.pictures().index(row));
        for (int x = rect.left() + 2; x < rect.left() + 200; ++x) {
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                colours.insert(shot.pixel(x, y));
        }
        return colours;
    };
    for (int row : { 1, 2 }) {
        const QSet<QRgb> colours = textColours(row);
        EXPECT_TRUE(colours.contains(palette.color(QPalette::Active, QPalette::HighlightedText).rgb())
            || colours.contains(palette.color(QPalette::Inactive, QPalette::HighlightedText).rgb()))
            << row;
        EXPECT_FALSE(colours.contains(QColor(0xC0, 0xC0, 0xC0).rgb())) << row; // the old silver
    }
}

} // namespace
