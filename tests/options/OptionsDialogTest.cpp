/*
 * Checks the global options dialog: how it fills its controls from the settings, which controls
 * the position and fill rules enable, and what Save does with the result. A successful save writes
 * the settings file, passes the interval to the change timer, has the engine apply the wallpaper
 * again and ends with one message. The failure tests cut this path at different points, to show
 * what is kept and whether the dialog stays open. Tests either build the dialog themselves or go
 * through the tray command, which uses the main window's own wiring.
 */
#include "options/uFmCatalogOption.h"
#include "options/uFmOptions.h"
#include "platform/Autostart.h"
#include "shell/LongIntervalTimer.h"
#include "shell/TrayMenu.h"
#include "tests/options/ModalDialog.h"
#include "tests/options/OptionsFixture.h"
#include "tests/support/TinyTmpfs.h"
#include "ui_uFmOptions.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace {

// open() returns a dialog the test owns, while throughTheTray() works on the one the main window
// holds, which is gone when the helper returns. Values needed later have to be read from the
// settings, not from that dialog.
class OptionsDialogTest : public OptionsTest {
protected:
    // A dialog as the tray command makes it, shown (which fills it from the settings).
    std::unique_ptr<TFmOptions> open(bool withPicker = true)
    {
        FillPickerOpener picker;
        if (withPicker)
            picker = [this](QWidget* owner, const QString& localFile) { pickerCalls.append({ owner, localFile }); };
        // The callback takes milliseconds and sets the main window's timer directly, so tests with
        // this dialog can read the interval from TimerCwp().
        auto dialog = std::make_unique<TFmOptions>(
            &main(), config(), fixture.language, &engine().catalogs(),
            [this](qint64 milliseconds) { main().TimerCwp().setInterval(milliseconds); }, std::move(picker));
        dialog->show();
        return dialog;
    }
    // Opens the dialog through the tray command and lets `act` work it.
    void throughTheTray(const std::function<void(TFmOptions&)>& act)
    {
        // Unlike the catalog command, this returns while the dialog is still open, so the window
        // can be worked without a polling timer.
        main().trayMenu().actOptions->trigger();
        // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
        ASSERT_NE(main().optionsWindow(), nullptr);
        act(*main().optionsWindow());
        // A closed window goes with the next deferred deletion.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QList<std::pair<QWidget*, QString>> pickerCalls;
};

TEST_F(OptionsDialogTest, ShowsTheSettingsOnTheFirstTab)
{
    config().setRunAppWhenOsBoot(true);
    config().setChangePicRandom(true);
    config().setChangeOnStart(false);
    // The setter takes minutes, but PicChangeInterVal() returns milliseconds: 60 here is shown as
    // 60 in the field and would be read back as 3600000.
    config().setPicChangeInterVal(60);
    config().setAppWpPosition(0);
    config().setImageSize(1);
    config().setAutoFillBlankSpace(false);
    config().setCountIntervalAcrossRestarts(true);
    auto dialog = open();
    Ui::FmOptions& ui = dialog->ui();
    EXPECT_EQ(ui.PageControl1->currentWidget(), ui.tsGeneral);
    EXPECT_EQ(ui.PageControl1->count(), 2);
    EXPECT_TRUE(ui.chkRawss->isChecked());
    EXPECT_TRUE(ui.chkChangePicRandom->isChecked());
    EXPECT_FALSE(ui.chkChangeOnStart->isChecked());
    EXPECT_EQ(ui.seInterval->value(), 60);
    EXPECT_EQ(ui.cboWpPosition->currentIndex(), 0);
    EXPECT_EQ(ui.cboImgSize->currentIndex(), 1);
    EXPECT_FALSE(ui.chkAutoFillBlankSpace->isChecked());
    EXPECT_TRUE(ui.chkCountAcrossRestarts->isChecked());
    EXPECT_EQ(ui.cboWpPosition->count(), 3);
    EXPECT_EQ(ui.cboImgSize->itemText(1), fixture.language.FmOptcboImgSizeAutoAdjust());
    EXPECT_TRUE(testpictures::near(ui.imgFillInBlank->pixmap().toImage().pixelColor(5, 5), Qt::green));
}

// The stored minute count as the field shows it.
struct IntervalCase {
    const char* name;
    // Kept as text so that a case can store something that is not a number.
    const char* stored;
    int shown;
};

class IntervalShownTest : public OptionsDialogTest, public ::testing::WithParamInterface<IntervalCase> { };

TEST_P(IntervalShownTest, IsPulledIntoTheFieldsRange)
{
    // Writes the raw entry past the setter, as a settings file edited by hand could hold it.
    config().iniFile().writeString(
        TConfig::kSection, QStringLiteral("PicChangeInterval"), QString::fromLatin1(GetParam().stored));
    EXPECT_EQ(open()->ui().seInterval->value(), GetParam().shown);
}

// The field's range is 1 to 100000000, so 0 is shown as 1 and 4294967295 as 100000000. That last
// value is the largest unsigned 32-bit number; squeezed into a signed int it would become -1 and
// end up at the wrong end of the range. Text that is no number gives 60.
INSTANTIATE_TEST_SUITE_P(Stored, IntervalShownTest,
    ::testing::Values(IntervalCase { "sixty", "60", 60 }, IntervalCase { "zero", "0", 1 },
        IntervalCase { "highest", "100000000", 100000000 }, IntervalCase { "aboveHighest", "4294967295", 100000000 },
        IntervalCase { "notANumber", "soon", 60 }),
    [](const auto& info) { return std::string(info.param.name); });

// When the dialog opens, the position rule runs first and the picker button then follows the
// fill setting alone.
struct OpenCase {
    const char* name;
    int position;
    bool fill;
    bool sizeEnabled;
    bool fillBoxEnabled;
    // Equal to fill in every case, even where the position has disabled the fill box itself.
    bool pickerEnabled;
};

class OpenTimeRuleTest : public OptionsDialogTest, public ::testing::WithParamInterface<OpenCase> { };

// The settings are made before open(), since the dialog reads them when it is shown.
TEST_P(OpenTimeRuleTest, PickerButtonFollowsTheFillSetting)
{
    const OpenCase& c = GetParam();
    config().setAppWpPosition(c.position);
    config().setAutoFillBlankSpace(c.fill);
    auto dialog = open();
    Ui::FmOptions& ui = dialog->ui();
    EXPECT_EQ(ui.cboImgSize->isEnabled(), c.sizeEnabled);
    EXPECT_EQ(ui.chkAutoFillBlankSpace->isEnabled(), c.fillBoxEnabled);
    EXPECT_EQ(ui.imgFillInBlank->isEnabled(), c.fillBoxEnabled);
    EXPECT_EQ(ui.btnSelFIBSPic->isEnabled(), c.pickerEnabled);
    // The labels stay enabled even when stretch disables the size box, whereas in the catalog
    // dialog they follow their controls.
    EXPECT_TRUE(ui.lblPosition->isEnabled());
    EXPECT_TRUE(ui.lblImageSize->isEnabled());
}

// In tileFillOn the fill box is disabled by the position, yet the picker button is enabled because
// the fill setting is on. Position 5 is not known and follows the centre rule, so size and fill
// box are enabled and only the button is off.
INSTANTIATE_TEST_SUITE_P(Settings, OpenTimeRuleTest,
    ::testing::Values(OpenCase { "centreFillOn", 0, true, true, true, true },
        OpenCase { "centreFillOff", 0, false, true, true, false },
        OpenCase { "tileFillOn", 1, true, true, false, true }, OpenCase { "tileFillOff", 1, false, true, false, false },
        OpenCase { "stretchFillOn", 2, true, false, false, true },
        OpenCase { "stretchFillOff", 2, false, false, false, false },
        OpenCase { "unknownPositionFillOff", 5, false, true, true, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionsDialogTest, ChangingThePositionAppliesTheRuleAgain)
{
    config().setAppWpPosition(1);
    config().setAutoFillBlankSpace(true);
    auto dialog = open();
    Ui::FmOptions& ui = dialog->ui();
    ui.cboWpPosition->setCurrentIndex(0);
    EXPECT_TRUE(ui.btnSelFIBSPic->isEnabled());
    // From here on the position decides about the button too: choosing tile disables it, although
    // the same settings had it enabled when the dialog opened.
    ui.cboWpPosition->setCurrentIndex(1);
    EXPECT_FALSE(ui.btnSelFIBSPic->isEnabled());
    EXPECT_FALSE(ui.chkAutoFillBlankSpace->isEnabled());
    // With the fill box unchecked, choosing centre still enables the button.
    ui.cboWpPosition->setCurrentIndex(0);
    ui.chkAutoFillBlankSpace->click();
    EXPECT_FALSE(ui.btnSelFIBSPic->isEnabled());
    // A detour through stretch is needed, because setting a combo box to the index it already has
    // emits no change and the rule would not run.
    ui.cboWpPosition->setCurrentIndex(2);
    ui.cboWpPosition->setCurrentIndex(0);
    EXPECT_FALSE(ui.chkAutoFillBlankSpace->isChecked());
    EXPECT_TRUE(ui.btnSelFIBSPic->isEnabled());
}

TEST_F(OptionsDialogTest, PickerReplacesTheGlobalPictureAndTheImageFollows)
{
    config().setAutoFillBlankSpace(true);
    // Built by hand because the picker has to write the global picture. The interval callback does
    // nothing, as this test never saves.
    auto dialog = std::make_unique<TFmOptions>(
        &main(), config(), fixture.language, &engine().catalogs(), [](qint64) {},
        [this](QWidget* owner, const QString& localFile) {
            pickerCalls.append({ owner, localFile });
            testpictures::write(globalBackground(), testpictures::solid({ 8, 8 }, Qt::blue), "jpeg");
        });
    dialog->show();
    dialog->ui().btnSelFIBSPic->click();
    ASSERT_EQ(pickerCalls.size(), 1);
    EXPECT_EQ(pickerCalls[0].first, dialog.get());
    // The global picture has one fixed name, where a catalog's picture is named after its id.
    EXPECT_EQ(pickerCalls[0].second, "fill_in_blank_space.jpg");
    EXPECT_TRUE(testpictures::near(dialog->ui().imgFillInBlank->pixmap().toImage().pixelColor(4, 4), Qt::blue));
}

TEST_F(OptionsDialogTest, WithoutAPickerItsButtonStaysDisabled)
{
    // With fill on and the position at centre, both rules would enable the button, so only the
    // missing picker can keep it disabled.
    config().setAutoFillBlankSpace(true);
    config().setAppWpPosition(0);
    auto dialog = open(false);
    EXPECT_FALSE(dialog->ui().btnSelFIBSPic->isEnabled());
    // Two clicks turn fill off and on again, so the rule for the fill box runs with fill on at the
    // end and still must not enable the button.
    dialog->ui().chkAutoFillBlankSpace->click();
    dialog->ui().chkAutoFillBlankSpace->click();
    EXPECT_FALSE(dialog->ui().btnSelFIBSPic->isEnabled());
}

// A saved interval reaches the settings file in minutes and the change timer in milliseconds,
// without wrapping at the top of the range.
struct SavedIntervalCase {
    const char* name;
    int minutes;
    qint64 milliseconds;
};

class SavedIntervalTest : public OptionsDialogTest, public ::testing::WithParamInterface<SavedIntervalCase> { };

TEST_P(SavedIntervalTest, ReachesTheChangeTimer)
{
    const SavedIntervalCase& c = GetParam();
    forgetAppliedWallpaper();
    throughTheTray([&c](TFmOptions& dialog) {
        dialog.ui().seInterval->setValue(c.minutes);
        dialog.ui().btnSave->click();
    });
    // The file holds minutes, while the getter and the timer below work in milliseconds.
    EXPECT_EQ(config().iniFile().readString(TConfig::kSection, QStringLiteral("PicChangeInterval"), QString()),
        QString::number(c.minutes));
    EXPECT_EQ(config().PicChangeInterVal(), c.milliseconds);
    EXPECT_EQ(main().TimerCwp().interval(), c.milliseconds);
    EXPECT_TRUE(main().TimerCwp().isEnabled());
    EXPECT_GT(main().TimerCwp().remaining(), 0);
    // Saved, applied again, and confirmed.
    EXPECT_FALSE(fixture.appliedWallpaper().isEmpty());
    const QList<MessageBoxes::Shown> shown = MessageBoxes::history();
    // Exactly one box, the confirmation; a second one would mean that some step of the save had
    // also reported something.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].icon, QMessageBox::Information);
    EXPECT_EQ(shown[0].title, "Hint");
    EXPECT_EQ(shown[0].text, fixture.language.FmOptAlertSaveSucc());
}

// Minutes times 60000, so 5 gives 300000. 71583 is the first count whose product, 4294980000, no
// longer fits in 32 bits; wrapped, it would leave 12704 milliseconds, a change about every 13
// seconds. The highest count needs 64 bits as well.
INSTANTIATE_TEST_SUITE_P(Minutes, SavedIntervalTest,
    ::testing::Values(SavedIntervalCase { "five", 5, 300000 }, SavedIntervalCase { "lowest", 1, 60000 },
        SavedIntervalCase { "past32BitMilliseconds", 71583, 4294980000LL },
        SavedIntervalCase { "highest", 100000000, 6000000000000LL }),
    [](const auto& info) { return std::string(info.param.name); });

// A settings folder on a full or read-only disk: the failure is told with the file and the
// reason, nothing is applied, and the dialog stays open with what was typed.
class FailedSaveTest : public OptionsDialogTest, public ::testing::WithParamInterface<bool> { };

TEST_P(FailedSaveTest, IsToldAndTheDialogKeepsWhatWasTyped)
{
    const bool readOnly = GetParam();
    // Mounted over the data folder, so the settings file is written to this small disk. Where
    // mounting is not possible, the test is skipped.
    TinyTmpfs disk(256, fixture.home.appDataPath());
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    const qint64 interval = main().TimerCwp().interval();
    // Opened without throughTheTray(), because the disk has to fail between the edits and the save
    // and the dialog is looked at afterwards.
    main().trayMenu().actOptions->trigger();
    ASSERT_NE(main().optionsWindow(), nullptr);
    TFmOptions& dialog = *main().optionsWindow();
    dialog.ui().chkChangePicRandom->setChecked(true);
    dialog.ui().seInterval->setValue(42);
    // The disk fails only now, after the dialog has opened normally. The comma expression fills
    // the disk and gives true, so that both branches suit the ASSERT.
    ASSERT_TRUE(readOnly ? disk.setReadOnly(true) : (disk.fill(), true));
    // Drops boxes shown earlier, so that the count of one below covers this save alone.
    MessageBoxes::clearHistory();
    dialog.ui().btnSave->click();

    const QList<MessageBoxes::Shown> shown = MessageBoxes::history();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(shown[0].text.startsWith("The settings could not be saved: ")) << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.contains("Wallpaper.ini")) << shown[0].text.toStdString();
    // Looks for a word of the system's own reason, Read-only file system or No space left on
    // device, to be sure that the cause is passed on.
    EXPECT_TRUE(shown[0].text.contains(readOnly ? "Read-only" : "space")) << shown[0].text.toStdString();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.ui().chkChangePicRandom->isChecked());
    EXPECT_EQ(dialog.ui().seInterval->value(), 42);
    EXPECT_EQ(main().TimerCwp().interval(), interval) << "nothing is applied that the file does not hold";
    dialog.close();
}

INSTANTIATE_TEST_SUITE_P(Disk, FailedSaveTest, ::testing::Bool(),
    [](const auto& info) { return std::string(info.param ? "ReadOnly" : "Full"); });

TEST_F(OptionsDialogTest, SaveWritesEverySetting)
{
    // Starts fill at off, so that reading it back as on can only come from the save.
    config().setAutoFillBlankSpace(false);
    throughTheTray([](TFmOptions& dialog) {
        Ui::FmOptions& ui = dialog.ui();
        ui.chkChangePicRandom->setChecked(true);
        ui.chkChangeOnStart->setChecked(false);
        ui.cboWpPosition->setCurrentIndex(1);
        ui.cboImgSize->setCurrentIndex(0);
        ui.chkAutoFillBlankSpace->setChecked(true);
        ui.cboSeveralScreens->setCurrentIndex(2);
        ui.chkCountAcrossRestarts->setChecked(true);
        ui.btnSave->click();
    });
    EXPECT_TRUE(config().ChangePicRandom());
    EXPECT_FALSE(config().ChangeOnStart());
    EXPECT_EQ(config().AppWpPosition(), 1);
    EXPECT_EQ(config().ImageSize(), 0);
    EXPECT_TRUE(config().AutoFillBlankSpace());
    EXPECT_EQ(config().SeveralScreens(), ScreensMode::OnePictureAcross);
    // A fresh settings object reads the same from the file.
    TConfig reread(fixture.locations());
    EXPECT_TRUE(reread.ChangePicRandom());
    EXPECT_FALSE(reread.ChangeOnStart());
    EXPECT_EQ(reread.AppWpPosition(), 1);
    EXPECT_EQ(reread.ImageSize(), 0);
    EXPECT_TRUE(reread.AutoFillBlankSpace());
    EXPECT_EQ(reread.SeveralScreens(), ScreensMode::OnePictureAcross);
    EXPECT_TRUE(reread.CountIntervalAcrossRestarts());
    // The engine now composes with the new global options: the desktop was told "tile".
    engine().waitForIdle();
    EXPECT_EQ(config().userStore().readString(UserStore::kDesktopKey, QStringLiteral("TileWallpaper")), "1");
}

TEST_F(OptionsDialogTest, StartUpEntryIsWrittenAndRemoved)
{
    // Without this the check after the first save could pass on an entry that was already there.
    ASSERT_FALSE(QFile::exists(autostartFile()));
    throughTheTray([](TFmOptions& dialog) {
        EXPECT_FALSE(dialog.ui().chkRawss->isChecked());
        dialog.ui().chkRawss->setChecked(true);
        dialog.ui().btnSave->click();
    });
    ASSERT_TRUE(QFile::exists(autostartFile()));
    EXPECT_EQ(AutostartEntry(fixture.home.configHome()).registeredExecutable(), fixture.home.appPath() + "Mirevo");

    // The dialog is opened anew, so the box being checked shows that the saved choice is read
    // back, and saving it unchecked must delete the file rather than leave an entry switched off.
    throughTheTray([](TFmOptions& dialog) {
        EXPECT_TRUE(dialog.ui().chkRawss->isChecked());
        dialog.ui().chkRawss->setChecked(false);
        dialog.ui().btnSave->click();
    });
    EXPECT_FALSE(QFile::exists(autostartFile()));
}

TEST_F(OptionsDialogTest, ExitEscAndTheCloseBoxWriteNothing)
{
    for (const auto& close : std::initializer_list<std::function<void(TFmOptions&)>> {
             [](TFmOptions& dialog) { dialog.ui().btnCancel->click(); },
             [](TFmOptions& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
             [](TFmOptions& dialog) { dialog.close(); } }) {
        // Taken again in every pass, so each way of closing is compared with the state just before
        // it.
        const QMap<QString, QByteArray> before = writtenFiles();
        const qint64 interval = main().TimerCwp().interval();
        throughTheTray([&close](TFmOptions& dialog) {
            Ui::FmOptions& ui = dialog.ui();
            ui.chkRawss->setChecked(true);
            // These boxes are inverted rather than set to a fixed value, so they differ from the
            // settings whatever the defaults are.
            ui.chkChangeOnStart->setChecked(!ui.chkChangeOnStart->isChecked());
            ui.chkChangePicRandom->setChecked(!ui.chkChangePicRandom->isChecked());
            ui.seInterval->setValue(7);
            ui.cboWpPosition->setCurrentIndex(0);
            ui.cboImgSize->setCurrentIndex(0);
            ui.chkAutoFillBlankSpace->setChecked(!ui.chkAutoFillBlankSpace->isChecked());
            close(dialog);
        });
        EXPECT_EQ(writtenFiles(), before);
        EXPECT_FALSE(QFile::exists(autostartFile()));
        EXPECT_EQ(main().TimerCwp().interval(), interval);
        // Closing with unsaved edits is silent: there is no question and no confirmation.
        EXPECT_TRUE(MessageBoxes::history().isEmpty());
    }
}

TEST_F(OptionsDialogTest, WithoutAnEngineTheSettingsAreStillSaved)
{
    qint64 timerInterval = 0;
    // The null pointer takes the place of the engine's catalogs, so Save has nothing to apply the
    // wallpaper with. It must still write the file, call the interval callback and confirm.
    TFmOptions dialog(&main(), config(), fixture.language, nullptr,
        [&timerInterval](qint64 milliseconds) { timerInterval = milliseconds; });
    dialog.show();
    dialog.ui().seInterval->setValue(9);
    dialog.ui().btnSave->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // 9 minutes times 60000; the callback receives the same number of milliseconds as the getter
    // returns.
    EXPECT_EQ(config().PicChangeInterVal(), 540000);
    EXPECT_EQ(timerInterval, 540000);
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history()[0].text, fixture.language.FmOptAlertSaveSucc());
}

TEST_F(OptionsDialogTest, AFailureWhileApplyingEndsTheSaveButKeepsWhatWasWritten)
{
    auto dialog = open();
    dialog->ui().seInterval->setValue(11);
    dialog->ui().cboImgSize->setCurrentIndex(0);
    // The library is gone: the engine cannot read the catalog's options.
    QSqlDatabase library = main().connection();
    library.close();
    // Save writes the settings and sets the timer before it applies the wallpaper, so only the
    // last step fails. That is why the new interval of 11 minutes, 660000 milliseconds, is in
    // force, and the dialog closes although an error is shown.
    dialog->ui().btnSave->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(config().PicChangeInterVal(), 660000);
    EXPECT_EQ(main().TimerCwp().interval(), 660000);
    EXPECT_EQ(TConfig(fixture.locations()).ImageSize(), 0);
    const QList<MessageBoxes::Shown> shown = MessageBoxes::history();
    // The error takes the place of the confirmation; the two are not shown one after the other.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
    EXPECT_NE(shown[0].text, fixture.language.FmOptAlertSaveSucc());
}

TEST_F(OptionsDialogTest, TheNoteShowsOnlyWhileTheCatalogInUseKeepsOptionsOfItsOwn)
{
    CatalogController& catalogs = engine().catalogs();
    const QString inUse = catalogs.catalogInUse();
    // The test depends on the catalog in use starting without own options, so this stops it early
    // if the fixture ever changes.
    ASSERT_FALSE(catalogs.options(inUse).useownopt);
    auto dialog = open();
    // A widget on a tab that is not in front counts as not visible, so without this switch the
    // first check would pass for the wrong reason and the one after reopening would fail.
    dialog->ui().PageControl1->setCurrentWidget(dialog->ui().tsWallpaperOpts);
    EXPECT_FALSE(dialog->ui().lblWPOptionNote->isVisible());
    dialog.reset();

    // Changes a copy of the stored options, so the position, size and other values go back as they
    // were.
    CatalogOptions own = catalogs.options(inUse);
    own.useownopt = true;
    catalogs.setOptions(inUse, own);
    dialog = open();
    dialog->ui().PageControl1->setCurrentWidget(dialog->ui().tsWallpaperOpts);
    EXPECT_TRUE(dialog->ui().lblWPOptionNote->isVisible());
    EXPECT_EQ(dialog->ui().lblWPOptionNote->text(), fixture.language.FmOptlblWPOptionNote_Caption());
}

TEST_F(OptionsDialogTest, OpensInTheMiddleOfItsOwnerOrOfTheScreen)
{
    // The main window is never shown: the screen's middle (give or take the rounding of the
    // two middles).
    auto dialog = open();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The distance is the horizontal and vertical offsets added together, so 4 pixels cover both
    // directions.
    EXPECT_LE((dialog->frameGeometry().center() - screen.center()).manhattanLength(), 4);

    // Over a window on the screen, its middle.
    QWidget owner;
    // Its middle lies near (390, 280), so the dialog has to take its place from this window and
    // not from the screen.
    owner.setGeometry(40, 30, 700, 500);
    owner.show();
    // Declared after its owner, so it is destroyed first; a parent widget destroyed earlier would
    // try to delete this dialog, which lives on the stack.
    TFmCatalogOption catalogOptions(&owner, config(), fixture.language, engine().catalogs());
    catalogOptions.setCatalogID(engine().catalogs().catalogInUse());
    catalogOptions.show();
    EXPECT_LE((catalogOptions.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 4);
}

} // namespace
