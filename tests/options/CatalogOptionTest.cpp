/*
 * Checks the dialog that edits one catalog's own wallpaper options, from the control states it
 * derives from a stored row to the row and picture files it leaves behind. Most tests create a
 * catalog through the store, open the dialog on its id, work the controls directly and then read
 * back the row, the files or the recorded picker calls. The catalog has to exist first, because
 * setting the id on the dialog loads that row. A second fixture adds the image manager, to see
 * when a saved catalog is also applied to the desktop.
 */
#include "manager/uFmImageManager.h"
#include "options/uFmCatalogOption.h"
#include "tests/options/ModalDialog.h"
#include "tests/options/OptionsFixture.h"
#include "tests/support/TinyTmpfs.h"
#include "ui_uFmCatalogOption.h"
#include "ui_uFmImageManager.h"

#include <QAction>
#include <QTest>
#include <QTreeWidget>

namespace {

// ownBackground() follows catalogId, which open() sets and openCatalog() leaves alone, so a test
// that opens some other id has to work out paths and rows from that id itself.
class CatalogOptionTest : public OptionsTest {
protected:
    // A catalog with the given row, opened in a fresh dialog with a picker hook that records.
    std::unique_ptr<TFmCatalogOption> open(const CatalogOptions& options, bool withPicker = true)
    {
        catalogId = store().create(QStringLiteral("Holiday"), options);
        return openCatalog(catalogId, withPicker);
    }
    std::unique_ptr<TFmCatalogOption> openCatalog(const QString& id, bool withPicker = true)
    {
        // Left empty, the opener tells the dialog that there is no picker, and the picker button
        // then stays disabled. The recording lambda captures the fixture, so a dialog must not
        // outlive the test that holds it.
        FillPickerOpener picker;
        if (withPicker)
            picker = [this](QWidget* owner, const QString& localFile) { pickerCalls.append({ owner, localFile }); };
        auto dialog = std::make_unique<TFmCatalogOption>(
            &main(), config(), fixture.language, main().wallPaper()->catalogs(), std::move(picker));
        // Loads the row and sets the controls; it throws for an id that has no row, so show() is
        // not reached then.
        dialog->setCatalogID(id);
        dialog->show();
        return dialog;
    }
    QString ownBackground() const { return fixture.home.appPath() + "images/" + catalogId + "_bkg.jpg"; }

    QString catalogId;
    QList<std::pair<QWidget*, QString>> pickerCalls;
};

// What the group shows for one stored row.
struct EnablingCase {
    // Becomes the last part of the test's name through the lambda below, so it has to be unique
    // within the suite and made of letters and digits.
    const char* name;
    int position;
    bool ownOptions;
    // The expected combo box index, where -1 means that nothing is selected. Stored positions 7
    // and -4 both end up here as -1, while 2 stays 2.
    int shownPosition;
    bool groupEnabled;
    bool positionEnabled;
    // Stretch (2) is the one position that switches the size off while the catalog has its own
    // options.
    bool sizeEnabled;
    bool fillEnabled; // the fill check box, its picture and the picker button
};

class CatalogEnablingTest : public CatalogOptionTest, public ::testing::WithParamInterface<EnablingCase> { };

TEST_P(CatalogEnablingTest, FollowsTheOwnOptionsAndThePosition)
{
    const EnablingCase& c = GetParam();
    // The values are position, size, fill and own options. Size 1 and fill on are the same for
    // every case, so the checks below can expect them even where the controls are disabled.
    auto dialog = open({ c.position, 1, true, c.ownOptions });
    Ui::FmCatalogOption& ui = dialog->ui();
    EXPECT_EQ(ui.chkuseownopt->isChecked(), c.ownOptions);
    EXPECT_EQ(ui.GroupBox1->isEnabled(), c.groupEnabled);
    EXPECT_EQ(ui.cboWpPosition->currentIndex(), c.shownPosition);
    EXPECT_EQ(ui.cboImgSize->currentIndex(), 1);
    EXPECT_TRUE(ui.chkAutoFillBlankSpace->isChecked());
    EXPECT_EQ(ui.cboWpPosition->isEnabled(), c.positionEnabled);
    EXPECT_EQ(ui.lblPosition->isEnabled(), c.positionEnabled);
    EXPECT_EQ(ui.cboImgSize->isEnabled(), c.sizeEnabled);
    EXPECT_EQ(ui.lblImageSize->isEnabled(), c.sizeEnabled);
    EXPECT_EQ(ui.chkAutoFillBlankSpace->isEnabled(), c.fillEnabled);
    EXPECT_EQ(ui.imgFillInBlank->isEnabled(), c.fillEnabled);
    EXPECT_EQ(ui.btnSelFIBSPic->isEnabled(), c.fillEnabled);
}

// Without own options everything is disabled, whatever the position. With them, tile (1) takes
// away only the fill controls, stretch (2) takes away size and fill, and a position that is not
// set or not known leaves all of them enabled, as centre (0) does.
INSTANTIATE_TEST_SUITE_P(Rows, CatalogEnablingTest,
    ::testing::Values(EnablingCase { "notOwnStretch", 2, false, 2, false, false, false, false },
        EnablingCase { "notOwnCentre", 0, false, 0, false, false, false, false },
        EnablingCase { "ownCentre", 0, true, 0, true, true, true, true },
        EnablingCase { "ownTile", 1, true, 1, true, true, true, false },
        EnablingCase { "ownStretch", 2, true, 2, true, true, false, false },
        EnablingCase { "ownNotSet", -1, true, -1, true, true, true, true },
        EnablingCase { "ownOutOfRange", 7, true, -1, true, true, true, true },
        EnablingCase { "ownNegative", -4, true, -1, true, true, true, true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogOptionTest, TurningOwnOptionsOnWithStretchThenChoosingCentre)
{
    auto dialog = open({ 2, 1, true, false });
    Ui::FmCatalogOption& ui = dialog->ui();
    // click() acts as the user would: it toggles the box, emits clicked, and does nothing on a
    // disabled box.
    ui.chkuseownopt->click();
    EXPECT_TRUE(ui.GroupBox1->isEnabled());
    EXPECT_TRUE(ui.cboWpPosition->isEnabled());
    // The group is enabled now, but the stored position is still stretch, so size and fill stay
    // off until the position changes.
    EXPECT_FALSE(ui.cboImgSize->isEnabled());
    EXPECT_FALSE(ui.chkAutoFillBlankSpace->isEnabled());
    EXPECT_FALSE(ui.btnSelFIBSPic->isEnabled());
    ui.cboWpPosition->setCurrentIndex(0);
    EXPECT_TRUE(ui.cboImgSize->isEnabled());
    EXPECT_TRUE(ui.chkAutoFillBlankSpace->isEnabled());
    EXPECT_TRUE(ui.btnSelFIBSPic->isEnabled());
    // Turning own options off overrides the position: centre alone would keep these controls
    // enabled.
    ui.chkuseownopt->click();
    EXPECT_FALSE(ui.GroupBox1->isEnabled());
    EXPECT_FALSE(ui.cboWpPosition->isEnabled());
    EXPECT_FALSE(ui.btnSelFIBSPic->isEnabled());
}

// Save writes the four columns as the controls hold them, enabled or not.
struct SaveCase {
    const char* name;
    CatalogOptions stored;
    std::function<void(Ui::FmCatalogOption&)> edit;
    // Position, size, fill and own options as text, with the two flags stored as -1 for on and 0
    // for off.
    QStringList written;
};

class CatalogSaveTest : public CatalogOptionTest, public ::testing::WithParamInterface<SaveCase> { };

TEST_P(CatalogSaveTest, WritesAllFourColumns)
{
    const SaveCase& c = GetParam();
    auto dialog = open(c.stored);
    c.edit(dialog->ui());
    dialog->ui().btnSave->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(catalogRow(catalogId), c.written);
}

// In the second case the stored 9 is shown as no selection, so saving without an edit replaces it
// with -1. The first case shows that a valid row survives opening and saving unchanged, even with
// its controls disabled.
INSTANTIATE_TEST_SUITE_P(Rows, CatalogSaveTest,
    ::testing::Values(SaveCase { "unchangedWithoutOwnOptions", { 2, 1, true, false }, [](Ui::FmCatalogOption&) {},
                          { "2", "1", "-1", "0" } },
        SaveCase { "outOfRangePositionWritesNotSet", { 9, 0, false, true }, [](Ui::FmCatalogOption&) {},
            { "-1", "0", "0", "-1" } },
        SaveCase { "tiledKeepsItsFillChoice", { 0, 0, true, false },
            [](Ui::FmCatalogOption& ui) {
                ui.chkuseownopt->click();
                // Tile disables the fill box but leaves it checked, which is why the fill column
                // is still written as -1.
                ui.cboWpPosition->setCurrentIndex(1);
                ui.cboImgSize->setCurrentIndex(1);
            },
            { "1", "1", "-1", "-1" } },
        SaveCase { "ownOptionsOff", { 0, 1, false, true },
            [](Ui::FmCatalogOption& ui) {
                // The fill box has to be clicked before own options go off. In the other order it
                // would already be disabled, the click would do nothing, and the column would be
                // written as 0 instead of -1.
                ui.chkAutoFillBlankSpace->click();
                ui.chkuseownopt->click();
            },
            { "0", "1", "-1", "0" } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogOptionTest, CancelEscAndTheCloseBoxWriteNothing)
{
    for (const auto& close : std::initializer_list<std::function<void(TFmCatalogOption&)>> {
             [](TFmCatalogOption& dialog) { dialog.ui().btnCancel->click(); },
             [](TFmCatalogOption& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
             [](TFmCatalogOption& dialog) { dialog.close(); } }) {
        // Each way of closing gets a new catalog and dialog, so one pass cannot hide what another
        // wrote.
        auto dialog = open({ 2, 1, true, false });
        // Taken after opening, since creating the catalog and copying its background picture on
        // first opening write files themselves.
        const QMap<QString, QByteArray> before = writtenFiles();
        const QByteArray background = TempHome::readFile(ownBackground());
        // The edits change all four values of the row, so a write of any column would show. Their
        // order matters for the last one: the fill box can be clicked only once own options are on
        // and the position is no longer stretch.
        dialog->ui().chkuseownopt->click();
        dialog->ui().cboWpPosition->setCurrentIndex(0);
        dialog->ui().cboImgSize->setCurrentIndex(0);
        dialog->ui().chkAutoFillBlankSpace->click();
        close(*dialog);
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(writtenFiles(), before);
        EXPECT_EQ(TempHome::readFile(ownBackground()), background);
        EXPECT_EQ(catalogRow(catalogId), (QStringList { "2", "1", "-1", "0" }));
    }
}

TEST_F(CatalogOptionTest, BackgroundPictureIsCopiedOnFirstOpeningAndNeverOverwritten)
{
    const QByteArray global = TempHome::readFile(globalBackground());
    auto dialog = open({ 0, 1, true, true });
    EXPECT_EQ(TempHome::readFile(ownBackground()), global);
    // Stops the test here if there is no picture, as a null image has no pixel to compare. The
    // colours are compared with near() because JPEG does not keep them exactly.
    ASSERT_FALSE(dialog->ui().imgFillInBlank->pixmap().isNull());
    EXPECT_TRUE(testpictures::near(dialog->ui().imgFillInBlank->pixmap().toImage().pixelColor(5, 5), Qt::green));
    dialog.reset();

    // With the global picture now red, a second copy would change both the bytes and the colour
    // checked below.
    testpictures::write(globalBackground(), testpictures::solid({ 24, 24 }, Qt::red), "jpeg");
    // Opens the same id again; open() would create another catalog, which would rightly get a copy
    // of the red picture.
    dialog = openCatalog(catalogId);
    EXPECT_EQ(TempHome::readFile(ownBackground()), global);
    EXPECT_TRUE(testpictures::near(dialog->ui().imgFillInBlank->pixmap().toImage().pixelColor(5, 5), Qt::green));
}

TEST_F(CatalogOptionTest, AReadOnlyProgramFolderGetsTheCatalogsCopyInTheDataFolder)
{
    // Read before mounting, because the mounted disk hides what the folder held until then. The
    // bytes are written back onto the disk before it turns read-only.
    const QByteArray global = TempHome::readFile(globalBackground());
    // An installed copy: the program folder, with its global picture, on a read-only disk.
    TinyTmpfs disk(256, fixture.home.appPath());
    // Mounting may not be possible where the tests run, and the case is then skipped rather than
    // failed.
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    TempHome::writeFile(globalBackground(), global);
    ASSERT_TRUE(disk.setReadOnly(true));

    auto dialog = open({ 0, 1, true, true });
    // The file keeps the name it would have in the program folder; only the folder in front of
    // images differs.
    const QString copy = fixture.home.appDataPath() + "images/" + catalogId + "_bkg.jpg";
    EXPECT_EQ(TempHome::readFile(copy), global);
    EXPECT_FALSE(QFile::exists(ownBackground()));
    ASSERT_FALSE(dialog->ui().imgFillInBlank->pixmap().isNull());
    EXPECT_TRUE(testpictures::near(dialog->ui().imgFillInBlank->pixmap().toImage().pixelColor(5, 5), Qt::green));
    dialog.reset();

    // Read from there from now on, and never overwritten.
    // Another size than the copied picture: the preview cache knows files by name, second and size.
    testpictures::write(copy, testpictures::solid({ 40, 40 }, Qt::blue), "jpeg");
    dialog = openCatalog(catalogId);
    EXPECT_TRUE(testpictures::near(dialog->ui().imgFillInBlank->pixmap().toImage().pixelColor(5, 5), Qt::blue));
}

TEST_F(CatalogOptionTest, WithoutAGlobalPictureTheImageStaysEmpty)
{
    // Has to go before the first opening, which is when the copy would be made.
    QFile::remove(globalBackground());
    auto dialog = open({ 0, 1, true, true });
    EXPECT_FALSE(QFile::exists(ownBackground()));
    EXPECT_TRUE(dialog->ui().imgFillInBlank->pixmap().isNull());
}

TEST_F(CatalogOptionTest, PickerReplacesTheCatalogsPictureWhichStaysAfterCancel)
{
    // Creates the row without open(), because this test needs a picker that really writes a file,
    // not one that only records.
    catalogId = store().create(QStringLiteral("Holiday"), { 0, 1, true, true });
    // Writes to the path that ownBackground() gives, so the dialog has to read the file again once
    // the picker returns for the blue to appear.
    FillPickerOpener picker = [this](QWidget* owner, const QString& localFile) {
        pickerCalls.append({ owner, localFile });
        testpictures::write(
            fixture.home.appPath() + "images/" + localFile, testpictures::solid({ 8, 8 }, Qt::blue), "jpeg");
    };
    auto picking = std::make_unique<TFmCatalogOption>(
        &main(), config(), fixture.language, main().wallPaper()->catalogs(), picker);
    picking->setCatalogID(catalogId);
    // The dialog has not been shown: setting the id was enough to enable the button.
    picking->ui().btnSelFIBSPic->click();
    ASSERT_EQ(pickerCalls.size(), 1);
    EXPECT_EQ(pickerCalls[0].first, picking.get());
    EXPECT_EQ(pickerCalls[0].second, catalogId + "_bkg.jpg");
    EXPECT_TRUE(testpictures::near(picking->ui().imgFillInBlank->pixmap().toImage().pixelColor(4, 4), Qt::blue));
    picking->ui().btnCancel->click();
    // The picker has written the file by itself, outside Save, so Cancel has nothing to take back
    // and the blue picture stays.
    EXPECT_TRUE(testpictures::near(QImage(ownBackground()).pixelColor(4, 4), Qt::blue));
}

TEST_F(CatalogOptionTest, WithoutAPickerItsButtonStaysDisabled)
{
    // Own options, centre and fill are all on, which enables the button in the ownCentre case
    // above, so the missing picker is the only reason left for it to be disabled.
    auto dialog = open({ 0, 1, true, true }, false);
    EXPECT_TRUE(dialog->ui().chkAutoFillBlankSpace->isEnabled());
    EXPECT_FALSE(dialog->ui().btnSelFIBSPic->isEnabled());
}

TEST_F(CatalogOptionTest, AFailedSaveIsShownAndTheDialogStaysOpen)
{
    auto dialog = open({ 2, 1, true, false });
    dialog->ui().chkuseownopt->click();
    // QSqlDatabase is a handle to a shared connection, so closing this copy closes the one the
    // program uses and the save fails.
    QSqlDatabase library = main().connection();
    library.close();
    dialog->ui().btnSave->click();
    EXPECT_TRUE(dialog->isVisible());
    const QList<MessageBoxes::Shown> shown = MessageBoxes::history();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
    EXPECT_FALSE(shown[0].text.isEmpty());
}

TEST_F(CatalogOptionTest, AnIdThatCouldReachAnotherFolderGetsNoPictureOfItsOwn)
{
    QSqlQuery insert(main().connection());
    // Inserted with SQL because the test needs to choose the id itself, while create() hands one
    // back.
    ASSERT_TRUE(insert.exec("INSERT INTO wpcatalog (id, catalogname, wpposition, wpsize, usebkgimg, useownopt) "
                            "VALUES ('../escape', 'Odd', 0, 1, -1, -1)"));
    auto dialog = openCatalog(QStringLiteral("../escape"));
    // Joined without a check, images/ and ../escape_bkg.jpg would lead out of the images folder to
    // this file.
    EXPECT_FALSE(QFile::exists(fixture.home.appPath() + "escape_bkg.jpg"));
    EXPECT_TRUE(dialog->ui().imgFillInBlank->pixmap().isNull());
    // The row's values would otherwise enable the button and a picker was supplied, so an empty
    // list shows that the id alone keeps the picker from being called.
    dialog->ui().btnSelFIBSPic->click();
    EXPECT_TRUE(pickerCalls.isEmpty());
}

TEST_F(CatalogOptionTest, AMissingCatalogCannotBeLoaded)
{
    TFmCatalogOption dialog(&main(), config(), fixture.language, main().wallPaper()->catalogs());
    EXPECT_THROW(dialog.setCatalogID(QStringLiteral("NO-SUCH-CATALOG")), std::exception);
    // A failed load must not leave the id behind, or the dialog would name a catalog it holds no
    // values for.
    EXPECT_TRUE(dialog.CatalogID().isEmpty());
}

// The image manager's command: the dialog for the selected catalog; a saved catalog in use is
// applied again with its new options.
class CatalogOptionsCommandTest : public CatalogOptionTest {
protected:
    // The manager is built before SetUp() could run, so the base fixture has to have its main
    // window and engine ready from its own constructor.
    CatalogOptionsCommandTest()
        : manager(&main(), config(), fixture.language, engine().catalogs(), fixture.services.openUrl)
    {
        manager.show();
        QApplication::processEvents();
    }
    // The desktop style values the engine last recorded.
    QString appliedStyle()
    {
        return config()
            .userStore()
            .readString(UserStore::kDesktopKey, QStringLiteral("TileWallpaper"))
            .value_or(QString());
    }

    TFmImagesManger manager;
};

TEST_F(CatalogOptionsCommandTest, SaveAppliesTheCatalogsNewOptions)
{
    EXPECT_EQ(manager.selectedCatalog().id, config().DftCatalogID());
    EXPECT_TRUE(manager.actCatalogOptions->isEnabled());
    // Clears what was applied earlier, so that a wallpaper found at the end comes from this save.
    forgetAppliedWallpaper();
    QString title;
    // Must be set up before the command is triggered: trigger() does not return until the modal
    // dialog closes, and the polling timer works inside that loop.
    onModalDialog<TFmCatalogOption>([&title](TFmCatalogOption& dialog) {
        title = dialog.windowTitle();
        // A click toggles, so clicking a box that is already checked would turn own options off.
        if (!dialog.ui().chkuseownopt->isChecked())
            dialog.ui().chkuseownopt->click();
        dialog.ui().cboWpPosition->setCurrentIndex(1);
        dialog.ui().btnSave->click();
    });
    manager.actCatalogOptions->trigger();
    EXPECT_EQ(title, "Options [Default Catalog]");
    EXPECT_EQ(catalogRow(config().DftCatalogID()).mid(0, 1), QStringList { "1" });
    EXPECT_EQ(catalogRow(config().DftCatalogID()).last(), "-1");
    EXPECT_FALSE(fixture.appliedWallpaper().isEmpty());
    // Position 1 is tile, and the desktop's TileWallpaper value is 1 for it.
    EXPECT_EQ(appliedStyle(), "1");
}

TEST_F(CatalogOptionsCommandTest, CancelChangesNeitherTheCatalogNorTheWallpaper)
{
    const QStringList row = catalogRow(config().DftCatalogID());
    forgetAppliedWallpaper();
    onModalDialog<TFmCatalogOption>([](TFmCatalogOption& dialog) {
        dialog.ui().chkuseownopt->click();
        dialog.ui().btnCancel->click();
    });
    manager.actCatalogOptions->trigger();
    // That nothing was applied proves something only after the engine has finished any work still
    // waiting.
    engine().waitForIdle();
    EXPECT_EQ(catalogRow(config().DftCatalogID()), row);
    EXPECT_TRUE(fixture.appliedWallpaper().isEmpty());
}

TEST_F(CatalogOptionsCommandTest, SavingAnotherCatalogLeavesTheWallpaperAlone)
{
    const QString other = store().create(QStringLiteral("Other"), { 2, 1, true, false });
    forgetAppliedWallpaper();
    // Opened directly rather than through the manager's command, so this covers the dialog's own
    // save: it writes the row and leaves the desktop as it is.
    auto dialog = openCatalog(other);
    dialog->ui().chkuseownopt->click();
    dialog->ui().btnSave->click();
    engine().waitForIdle();
    EXPECT_EQ(catalogRow(other).last(), "-1");
    EXPECT_TRUE(fixture.appliedWallpaper().isEmpty());
}

TEST_F(CatalogOptionsCommandTest, DisabledWithoutASelectedCatalog)
{
    // Clearing the list's selection has to reach the action at once, as no events are processed
    // before the check.
    manager.ui().lvCatalog->clearSelection();
    EXPECT_FALSE(manager.actCatalogOptions->isEnabled());
}

} // namespace

namespace {

// A catalog's own "Several screens": a catalog that has not chosen shows the setting's
// choice; the one chosen is kept in its row.
TEST_F(CatalogOptionTest, SeveralScreensIsTheCatalogsOwnChoice)
{
    config().setSeveralScreens(ScreensMode::DifferentPictures);
    // Only the first four values are given, so the screens choice keeps its default, which counts
    // as not chosen.
    auto dialog = open({ 0, 1, true, false });
    Ui::FmCatalogOption& ui = dialog->ui();
    // The enum value is used as the index, so the combo box entries have to stay in the order of
    // ScreensMode.
    EXPECT_EQ(ui.cboSeveralScreens->currentIndex(), int(ScreensMode::DifferentPictures));
    EXPECT_FALSE(ui.cboSeveralScreens->isEnabled()) << "without its own options";
    EXPECT_EQ(ui.cboSeveralScreens->accessibleName(), QStringLiteral("Several screens"));
    EXPECT_EQ(ui.lblSeveralScreens->buddy(), ui.cboSeveralScreens);

    ui.chkuseownopt->click();
    ASSERT_TRUE(ui.cboSeveralScreens->isEnabled());
    ui.cboSeveralScreens->setCurrentIndex(int(ScreensMode::OnePictureAcross));
    ui.btnSave->click();
    EXPECT_EQ(store().options(catalogId).wpscreens, int(ScreensMode::OnePictureAcross));
}

} // namespace
