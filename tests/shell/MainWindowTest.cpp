/*
 * Drives the main window from outside: a test prepares the fixture, calls start(), triggers menu
 * items, buttons or messages, then reads the engine, the controller, the message box history and
 * the recorded openers. Whatever shapes the start, such as settings, services or the desktop
 * variable, is set before start(). Wallpaper changes finish on a worker and hints arrive through
 * the event loop, so tests wait for the engine or run the loop before they look. Two parameterised
 * groups repeat a start with and without a tray, and the last tests run the interval timer alone.
 */
#include "engine/uWallPaper.h"
#include "library/LibraryDatabase.h"
#include "manager/uFmAddWPFromExplorer.h"
#include "platform/uFunctions.h"
#include "shell/ImageEditConfirmation.h"
#include "shell/LongIntervalTimer.h"
#include "shell/TrayMenu.h"
#include "shell/uFmAbout.h"
#include "shell/uFmAlert.h"
#include "shell/uFmPlayer.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/support/HungTool.h"
#include "tests/support/TickWatch.h"
#include "ui_uFmAbout.h"
#include "ui_uFmAddWPFromExplorer.h"
#include "ui_uFmAlert.h"
#include "ui_uFmPlayer.h"
#include "widgets/MessageBoxes.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

namespace {

// Answers the next alert the way a person would: tick the box or not, then a button.
void answerAlert(bool tickBox, bool yes)
{
    // This only queues the answer, so it has to be called before the command that asks. It serves
    // tests in which boxes are not shown; clickAlert() serves those with a real dialog.
    MessageBoxes::setNextAnswer(yes ? QMessageBox::Yes : QMessageBox::No, tickBox);
}

// Clicks the shown alert dialog itself: the box, then a button.
void clickAlert(bool tickBox, bool yes)
{
    // The dialog blocks its caller, so the click is posted beforehand: the zero timer fires inside
    // the dialog's own event loop, when the alert is the active modal widget.
    QTimer::singleShot(0, [=] {
        auto* alert = qobject_cast<TFmAlert*>(QApplication::activeModalWidget());
        ASSERT_NE(alert, nullptr);
        alert->ui().chkDoNotShowAgain->setChecked(tickBox);
        (yes ? alert->ui().btnYes : alert->ui().btnNo)->click();
    });
}

QSize pictureSize(const QString& path)
{
    // Read from the file each time, so it shows what an edit really saved. A file that cannot be
    // read gives 0 x 0.
    return QImage(path).size();
}

class MainWindowTest : public ::testing::Test {
protected:
    // Google Test makes a new object for each test, so every test gets its own temporary home,
    // settings and recording lists.
    MainWindowFixture fixture;
};

TEST_F(MainWindowTest, StartsWithTheLibraryTheEngineAndTheTexts)
{
    fixture.config().setShowController(false);
    TFmMain& main = fixture.start();
    EXPECT_EQ(main.windowTitle(), "Quorly Wallpaper Tessaly");
    EXPECT_FALSE(main.isVisible());
    ASSERT_NE(main.wallPaper(), nullptr);
    EXPECT_TRUE(main.trayMenu().mnuNextPic->isEnabled());
    EXPECT_EQ(main.trayMenu().actExit->text(), "Exit");
    EXPECT_EQ(main.TrayIcon1().toolTip(), "Quorly Wallpaper Tessaly");
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
    EXPECT_TRUE(main.TimerCwp().isEnabled());
    // One hour, 3,600,000 ms, is the interval when no test sets another. Tests that count on no
    // automatic change during their run lean on this.
    EXPECT_EQ(main.TimerCwp().interval(), 60LL * 60000);
    // The controller exists from the start, hidden unless the setting asks for it.
    ASSERT_NE(main.controller(), nullptr);
    EXPECT_FALSE(main.controller()->isVisible());
    EXPECT_EQ(main.controller()->adText(), "www.quorly.com - Useful Softwares");
    EXPECT_EQ(main.ADItem().AdUrl, "https://www.quorly.com/?from=ad");
}

TEST_F(MainWindowTest, ControllerIsShownAtStartWhenTheSettingSaysSo)
{
    fixture.config().setShowController(true);
    TFmMain& main = fixture.start();
    ASSERT_NE(main.controller(), nullptr);
    EXPECT_TRUE(main.controller()->isVisible());
    EXPECT_EQ(main.controller()->adText(), "www.quorly.com - Useful Softwares");
}

TEST_F(MainWindowTest, RunTimesCountsStarts)
{
    fixture.start();
    EXPECT_EQ(fixture.config().RunTimes(), 1);
    // The old window is gone before the next one is built. The settings object stays in the
    // fixture, so the count carries on from 1 to 2 to 3.
    fixture.stop();
    fixture.start();
    EXPECT_EQ(fixture.config().RunTimes(), 2);
    fixture.stop();
    fixture.start();
    EXPECT_EQ(fixture.config().RunTimes(), 3);
}

TEST_F(MainWindowTest, FirstRunBalloonSaysSomethingUseful)
{
    EXPECT_TRUE(fixture.language.FmMainFirstRunBalloon().contains(QStringLiteral("icon")));
}

TEST_F(MainWindowTest, ChangeOnStartChangesOnceBeforeTheTimerRuns)
{
    fixture.config().setChangeOnStart(true);
    TFmMain& main = fixture.start();
    const QString current = main.wallPaper()->CurrentPicFileName();
    EXPECT_FALSE(current.isEmpty());
    // appliedWallpaper() waits for the engine first, so this compares a finished change and not
    // one still on the worker.
    EXPECT_EQ(fixture.appliedWallpaper(), current);
}

// A desktop tool that never answers: the menus keep answering, and three quick Nexts from
// the menu move three places while the first change still waits for the tool.
TEST_F(MainWindowTest, AHungDesktopToolLeavesTheMenusAnsweringAndQuickNextsMoveEveryPlace)
{
    const HungTool swaymsg(fixture.home.root() + QStringLiteral("/tools"), QStringLiteral("swaymsg"));
    // Replaces the headless choice made in the fixture's constructor, and has to come before
    // start() so that the window begins with this desktop.
    qputenv("MIREVO_DESKTOP", "sway");
    TFmMain& main = fixture.start();
    TWallPaper& engine = *main.wallPaper();
    const QStringList pictures = engine.picFile().CurrentPicList();
    // With three pictures, three moves would end where they began and the check below would pass
    // without any movement. Four is the smallest list that tells the two apart.
    ASSERT_GE(pictures.size(), 4);
    // Worked out before the clicks, and wrapped at the end of the list: from index 3 of 5
    // pictures, (3 + 3) % 5 gives 1.
    const int moved = (engine.picFile().ItemIndex() + 3) % pictures.size();
    const TickWatch watch;
    for (int i = 0; i < 3; ++i)
        main.trayMenu().mnuNextPic->trigger();
    // Read without waiting: the position and the stored index move during trigger() itself, while
    // the desktop tool is still hanging.
    EXPECT_EQ(engine.picFile().ItemIndex(), moved);
    EXPECT_EQ(fixture.config().CurrentIndex(), moved);
    // Waiting this way keeps the event loop running, which both the hint and the tick watch need.
    // A plain sleep would block them and spoil the gap measured below.
    EXPECT_TRUE(QTest::qWaitFor([&] { return main.TrayIcon1().toolTip().contains("did not finish in time"); }, 20000))
        << main.TrayIcon1().toolTip().toStdString();
    EXPECT_LT(watch.largestGapMs(), 1000) << "the longest the menus did not answer, in ms";
}

TEST_F(MainWindowTest, ZeroIntervalNeverChangesAutomatically)
{
    fixture.config().setPicChangeInterVal(0);
    TFmMain& main = fixture.start();
    // A remaining time of -1 means that nothing is being counted down, as opposed to 0, which
    // would mean due now.
    EXPECT_EQ(main.TimerCwp().remaining(), -1);
    main.trayMenu().mnuNextPic->trigger(); // the menu still works
    EXPECT_FALSE(fixture.appliedWallpaper().isEmpty());
}

TEST_F(MainWindowTest, AutomaticChangingOffKeepsTheTimerOffAfterNext)
{
    TFmMain& main = fixture.start();
    // Triggering the checkable item flips it. It starts checked, so this first trigger turns
    // automatic changing off and the one further down turns it on again.
    main.trayMenu().mnuChangeAuto->trigger();
    EXPECT_FALSE(main.trayMenu().mnuChangeAuto->isChecked());
    EXPECT_FALSE(main.TimerCwp().isEnabled());
    main.trayMenu().mnuNextPic->trigger();
    // The timer is looked at after the change is complete, so a restart of it at the end of a
    // change would be caught too.
    main.wallPaper()->waitForIdle();
    EXPECT_FALSE(main.TimerCwp().isEnabled());
    main.trayMenu().mnuChangeAuto->trigger();
    EXPECT_TRUE(main.TimerCwp().isEnabled());
    // Turning it on begins a whole interval: more than 3,595,000 of the 3,600,000 ms must be left,
    // with five seconds allowed for a slow machine.
    EXPECT_GT(main.TimerCwp().remaining(), 60LL * 60000 - 5000);
}

TEST_F(MainWindowTest, ShowHideControllerCaptionsFollowTheSetting)
{
    fixture.config().setShowController(false);
    TFmMain& main = fixture.start();
    QAction* command = main.trayMenu().actShowController;
    // Called by hand in place of opening the menu. The caption is read after this call each time,
    // because the menu's opening is the moment at which it has to match the setting.
    main.PopupMenu1Popup();
    EXPECT_EQ(command->text(), "Show Controller");

    command->trigger();
    EXPECT_TRUE(fixture.config().ShowController());
    ASSERT_NE(main.controller(), nullptr);
    EXPECT_TRUE(main.controller()->isVisible());
    main.PopupMenu1Popup();
    EXPECT_EQ(command->text(), "Hide Controller");

    command->trigger();
    EXPECT_FALSE(fixture.config().ShowController());
    ASSERT_NE(main.controller(), nullptr); // hidden, not freed
    EXPECT_FALSE(main.controller()->isVisible());
    main.PopupMenu1Popup();
    EXPECT_EQ(command->text(), "Show Controller");
}

TEST_F(MainWindowTest, HideButtonThenShowGivesAFreshControllerWithTheCurrentAd)
{
    fixture.config().setShowController(true);
    TFmMain& main = fixture.start();
    ASSERT_TRUE(main.controller()->isVisible());
    main.controller()->ui().btnHideController->click();
    // deleteLater() takes effect when the event loop gets to it. Sending the deferred deletes here
    // makes the controller go now, so the null check below holds. Hiding from the menu, by
    // contrast, keeps the object.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main.controller(), nullptr);
    EXPECT_FALSE(fixture.config().ShowController());

    main.trayMenu().actShowController->trigger();
    ASSERT_NE(main.controller(), nullptr);
    EXPECT_TRUE(main.controller()->isVisible());
    EXPECT_EQ(main.controller()->adText(), main.ADItem().AdText);
}

TEST_F(MainWindowTest, WithoutATrayTheControllerIsShownAndCarriesTheMenu)
{
    fixture.config().setShowController(false);
    // No tray: the controller has to appear although the setting says hidden, since it then
    // carries the menu. Its hide button and the menu's show command are out of use, so it cannot
    // be hidden by either of them.
    TFmMain& main = fixture.start(false);
    ASSERT_NE(main.controller(), nullptr);
    EXPECT_TRUE(main.controller()->isVisible());
    EXPECT_TRUE(main.controller()->ui().btnMenu->isVisible());
    EXPECT_FALSE(main.controller()->ui().btnHideController->isVisible());
    EXPECT_FALSE(main.trayMenu().actShowController->isEnabled());
}

TEST_F(MainWindowTest, RotateAsksAndTheBoxStopsTheQuestion)
{
    fixture.config().setChangeOnStart(true);
    TFmMain& main = fixture.start();
    const QString picture = main.wallPaper()->CurrentPicFileName();
    const QSize before = pictureSize(picture);
    // A quarter turn shows in the size only when width and height differ: the first sample is 64 x
    // 40 and must become 40 x 64.
    ASSERT_NE(before.width(), before.height());

    // No, box ticked: nothing changes and the question does not come again.
    answerAlert(true, false);
    main.trayMenu().actRotateCW->trigger();
    main.wallPaper()->waitForIdle();
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history().at(0).text, fixture.language.FmMainImgEditAlert());
    EXPECT_EQ(MessageBoxes::history().at(0).title, "Alert");
    EXPECT_EQ(pictureSize(picture), before);
    // The tick is kept even though the answer was No. The box and the button are two separate
    // decisions.
    EXPECT_FALSE(fixture.config().ShowImgEditAlert());

    // The next rotate runs at once.
    main.trayMenu().actRotateCW->trigger();
    main.wallPaper()->waitForIdle();
    // The size is read back from the file, so this proves that the turn was saved and not just
    // shown. No answer was queued for this second rotate.
    EXPECT_EQ(pictureSize(picture), before.transposed());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainWindowTest, FlipAskedAndAnsweredYesRunsAndAsksAgainNextTime)
{
    fixture.config().setChangeOnStart(true);
    TFmMain& main = fixture.start();
    const QString picture = main.wallPaper()->CurrentPicFileName();
    const QImage before(picture);
    answerAlert(false, true);
    main.trayMenu().actFlipX->trigger();
    main.wallPaper()->waitForIdle();
    // Yes without the tick leaves the question switched on, which is why a second answer is queued
    // for the next flip.
    EXPECT_TRUE(fixture.config().ShowImgEditAlert());
    EXPECT_NE(QImage(picture), before);

    // The reference is taken after the first flip. The picture on disk has already changed, so
    // comparing with the earlier image would say nothing about the second command.
    const QImage flipped(picture);
    answerAlert(false, false);
    main.trayMenu().actFlipY->trigger();
    main.wallPaper()->waitForIdle();
    EXPECT_EQ(QImage(picture), flipped);
}

TEST_F(MainWindowTest, AlertDialogGivesItsButtonAndItsBox)
{
    // The fixture's constructor turned showing off, so it is turned on for this test. The next
    // fixture turns it off again, and nothing has to be restored here.
    MessageBoxes::setShowing(true); // the dialog itself, clicked
    TFmMain& main = fixture.start();
    struct Row {
        bool tick;
        bool yes;
    };
    for (const Row row : { Row { true, false }, Row { false, true }, Row { true, true } }) {
        // Has to be posted before the call below, which does not return until a button is pressed.
        clickAlert(row.tick, row.yes);
        const TAlertAnswer answer = AskWithAlertDialog(&main, QStringLiteral("Turn it?"), fixture.language);
        EXPECT_EQ(answer.result, row.yes ? TFmAlert::kResultYes : TFmAlert::kResultNo);
        EXPECT_EQ(answer.doNotShowAgain, row.tick);
    }
}

TEST_F(MainWindowTest, AlertClosedWithEscAnswersNo)
{
    TFmMain& main = fixture.start();
    TFmAlert alert(&main, fixture.language);
    // Posted before exec(), which blocks. The key goes to whatever modal widget is active by then,
    // so the test also fails if the alert did not become modal.
    QTimer::singleShot(0, [] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(modal, &esc);
    });
    EXPECT_EQ(alert.exec(), TFmAlert::kResultNo);
    EXPECT_EQ(alert.windowTitle(), "Alert");
    // The ampersand marks the keyboard shortcut and is part of text(), though the button does not
    // draw it.
    EXPECT_EQ(alert.ui().btnYes->text(), "&Yes");
}

TEST_F(MainWindowTest, RemoveAsksWithTheFileNameAndNoChangesNothing)
{
    fixture.config().setChangeOnStart(true);
    TFmMain& main = fixture.start();
    const QString current = main.wallPaper()->CurrentPicFileName();
    const qsizetype count = main.wallPaper()->picFile().CurrentPicList().size();

    MessageBoxes::setNextAnswer(QMessageBox::No);
    main.trayMenu().actRemoveCurrPic->trigger();
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history().at(0).title, "Hint");
    // The file name stands between the prompt and a space followed by U+FF1F, the full-width
    // question mark. A plain question mark would not match.
    EXPECT_EQ(
        MessageBoxes::history().at(0).text, QStringLiteral("Confirm Delete ") + current + QStringLiteral(" \uFF1F"));
    EXPECT_EQ(main.wallPaper()->picFile().CurrentPicList().size(), count);

    MessageBoxes::setNextAnswer(QMessageBox::Yes);
    // The earlier No left the current picture alone, so this second command is about the same
    // file.
    main.trayMenu().actRemoveCurrPic->trigger();
    EXPECT_EQ(main.wallPaper()->picFile().CurrentPicList().size(), count - 1);
    EXPECT_FALSE(main.wallPaper()->picFile().CurrentPicList().contains(current));
    EXPECT_TRUE(QFile::exists(current)); // the file itself stays
}

TEST_F(MainWindowTest, RemoveAndOpenFolderWithoutAPictureShowAnErrorFirst)
{
    TFmMain& main = fixture.start();
    QSqlQuery query(main.connection());
    // A catalog row with no wallpapers gives a state without a current picture. It is written
    // through the window's own connection, so the engine sees it without a second handle on the
    // library.
    runStatement(query, QStringLiteral("INSERT INTO wpcatalog (id, catalogname) VALUES ('ID-E', 'Empty')"));
    main.wallPaper()->catalogs().useCatalog(QStringLiteral("ID-E"), 0);
    // Anything said while switching to the empty catalog is dropped, so the count of 2 below
    // belongs to the two commands alone.
    MessageBoxes::clearHistory();
    main.trayMenu().actRemoveCurrPic->trigger();
    main.trayMenu().actOpenPicDir->trigger();
    ASSERT_EQ(MessageBoxes::history().size(), 2);
    EXPECT_EQ(MessageBoxes::history().at(0).icon, QMessageBox::Critical);
    EXPECT_EQ(MessageBoxes::history().at(1).icon, QMessageBox::Critical);
    EXPECT_TRUE(fixture.shownFiles.isEmpty());
}

TEST_F(MainWindowTest, ControllerRemoveButtonDoesNotAsk)
{
    fixture.config().setChangeOnStart(true);
    TFmMain& main = fixture.start();
    const QString current = main.wallPaper()->CurrentPicFileName();
    main.controller()->ui().btnRemoveCurrent->click();
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
    EXPECT_FALSE(main.wallPaper()->picFile().CurrentPicList().contains(current));
    // Removing the current picture must also move the engine on, or the removed file would remain
    // the current one.
    EXPECT_NE(main.wallPaper()->CurrentPicFileName(), current);
}

TEST_F(MainWindowTest, ARemovedPictureComesBackFromTheControllerLineOrTheBalloon)
{
    fixture.config().setChangeOnStart(true);
    // The second round builds a new window on the same home and settings. It can expect a full
    // list again because the first round ended by undoing its removal.
    for (const bool tray : { false, true }) {
        TFmMain& main = fixture.start(tray);
        const QStringList before = main.wallPaper()->picFile().CurrentPicList();
        main.controller()->ui().btnRemoveCurrent->click();
        ASSERT_EQ(main.wallPaper()->picFile().count(), before.size() - 1);
        if (tray) {
            // Emitted by hand, as the desktop running the test may have no tray that could show a
            // balloon to click.
            emit main.TrayIcon1().messageClicked();
        } else {
            ASSERT_TRUE(main.controller()->isShowingNotice());
            EXPECT_TRUE(main.controller()->ui().lblad->toolTip().contains("Removed 1 picture from Default Catalog"));
            QTest::mouseClick(main.controller()->ui().lblad, Qt::LeftButton);
        }
        // The lists are compared in order, so the picture has to return to its old place and not
        // merely to the end.
        EXPECT_EQ(main.wallPaper()->picFile().CurrentPicList(), before) << (tray ? "balloon" : "controller");
        EXPECT_TRUE(fixture.openedUrls.isEmpty()) << "the click undoes, it opens no ad";
    }
}

TEST_F(MainWindowTest, ForwardedPathsGatherInOneDialogEachPathOnce)
{
    TFmMain& main = fixture.start();
    // Four calls leave three entries: the second differs from the first in case and counts as a
    // new path, while the third repeats the first exactly and is dropped. First arrival sets the
    // order.
    main.MyCopyDataMsg(QStringLiteral("/pics/A.jpg"));
    main.MyCopyDataMsg(QStringLiteral("/pics/a.JPG")); // another file on Linux
    main.MyCopyDataMsg(QStringLiteral("/pics/A.jpg"));
    main.MyCopyDataMsg(QStringLiteral("/pics/b.png"));
    TFmAddWPFromExplorer* dialog = main.addFromExplorerDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(dialog->listedPaths(), (QStringList { "/pics/A.jpg", "/pics/a.JPG", "/pics/b.png" }));
    EXPECT_EQ(dialog->ui().grpSelectedPics->title(), "Selected &Pictures (3)");

    // Closing frees it; the next path starts a fresh list.
    dialog->close();
    // Closing schedules the deletion. It has to be carried out before the next path arrives, so
    // that the path opens a new dialog and does not meet the old one.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main.addFromExplorerDialog(), nullptr);
    main.MyCopyDataMsg(QStringLiteral("/pics/c.jpg"));
    ASSERT_NE(main.addFromExplorerDialog(), nullptr);
    EXPECT_EQ(main.addFromExplorerDialog()->listedPaths(), QStringList { "/pics/c.jpg" });
}

TEST_F(MainWindowTest, AtMostTenThousandForwardedPathsWait)
{
    TFmMain& main = fixture.start();
    // The loop includes the limit itself and so sends one path too many: 0.jpg to 9999.jpg fill
    // the list and 10000.jpg is turned away. The literal name used below has to change along with
    // kMaxPaths.
    for (int i = 0; i <= TFmAddWPFromExplorer::kMaxPaths; ++i)
        main.MyCopyDataMsg(QStringLiteral("/pics/%1.jpg").arg(i));
    TFmAddWPFromExplorer* dialog = main.addFromExplorerDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->listedPaths().size(), TFmAddWPFromExplorer::kMaxPaths);
    EXPECT_FALSE(dialog->listedPaths().contains("/pics/10000.jpg"));
    // A fresh dialog takes new ones again.
    dialog->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main.MyCopyDataMsg(QStringLiteral("/pics/10000.jpg"));
    ASSERT_NE(main.addFromExplorerDialog(), nullptr);
    EXPECT_EQ(main.addFromExplorerDialog()->listedPaths(), QStringList { "/pics/10000.jpg" });
}

TEST_F(MainWindowTest, Message1025ReloadsTheListAndTheReservedOnesDoNothing)
{
    TFmMain& main = fixture.start();
    const qsizetype before = main.wallPaper()->picFile().CurrentPicList().size();
    QSqlQuery query(main.connection());
    // The row goes into the library behind the engine's back, so the list in memory is out of date
    // until something reloads it. The named file does not exist, and the reload is expected to
    // list it all the same.
    runStatement(query,
        QStringLiteral("INSERT INTO wallpapers (catalogid, wpfile, wpposition, wpsize) "
                       "VALUES (?, ?, -1, -1)"),
        { fixture.config().DftCatalogID(), fixture.samplePicture(1) + QStringLiteral(".copy.jpg") });
    // Both are sent while a reload would be visible, so an unchanged count proves that they do not
    // trigger one.
    main.handleMessage(1026);
    main.handleMessage(1027);
    EXPECT_EQ(main.wallPaper()->picFile().CurrentPicList().size(), before);
    main.handleMessage(1025);
    EXPECT_EQ(main.wallPaper()->picFile().CurrentPicList().size(), before + 1);
}

TEST_F(MainWindowTest, Message1028PutsTheTextsOnTheMenu)
{
    TFmMain& main = fixture.start();
    // Changing the language object alone is not what is tested; message 1028 is the signal that
    // carries the new text to the menu.
    fixture.language.setFmMainmnuNextPic_Caption(QStringLiteral("Onward"));
    main.handleMessage(1028);
    EXPECT_EQ(main.trayMenu().mnuNextPic->text(), "Onward");
}

TEST_F(MainWindowTest, AWallpaperChangePicksAFetchedAd)
{
    TFmMain& main = fixture.start();
    main.trayMenu().actShowController->trigger();
    // With a single entry the pick is certain, however it is made. The list belongs to no fixture
    // and outlives the window, so the test empties it at the end to keep later tests from seeing
    // it.
    SetAdList({ { QStringLiteral("Fetched"), QStringLiteral("https://ads.example/1") } });
    main.trayMenu().mnuNextPic->trigger();
    main.wallPaper()->waitForIdle();
    EXPECT_EQ(main.ADItem().AdText, "Fetched");
    EXPECT_EQ(main.controller()->adText(), "Fetched");
    EXPECT_EQ(toolTipAsShown(main.controller()->ui().lblad), "Fetched");

    SetAdList({ { QStringLiteral("Other"), QStringLiteral("file:///etc/passwd") } });
    // Stands for the end of a fetch: the ad on show is replaced at once, without waiting for the
    // next wallpaper change.
    main.OnAdUpdateFinish();
    EXPECT_EQ(main.controller()->adText(), "Other");
    // A release is sent straight to the label, with no press before it. The point lies just inside
    // the label's corner.
    QMouseEvent click(
        QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(main.controller()->ui().lblad, &click);
    EXPECT_TRUE(fixture.openedUrls.isEmpty()); // only web addresses are opened
    SetAdList({});
}

TEST_F(MainWindowTest, FolderHomePageAndHelpCommands)
{
    fixture.config().setChangeOnStart(true);
    TFmMain& main = fixture.start();
    main.trayMenu().actOpenAppDir->trigger();
    EXPECT_EQ(fixture.openedFolders, QStringList { fixture.home.appPath() });
    main.trayMenu().actOpenPicDir->trigger();
    EXPECT_EQ(fixture.shownFiles, QStringList { main.wallPaper()->CurrentPicFileName() });

    main.trayMenu().actHelp->trigger(); // no help file: no reaction
    EXPECT_TRUE(fixture.openedUrls.isEmpty());
    main.trayMenu().actHomePage->trigger();
    ASSERT_EQ(fixture.openedUrls.size(), 1);
    EXPECT_EQ(fixture.openedUrls.at(0).toString(),
        QStringLiteral("https://www.quorly.com/?from=app&version=") + GetAppVersion());

    // The same window reacts now that the file is there, so the help file is looked for at each
    // click and not once at start. Its content does not matter, because the opener just records
    // the address.
    TempHome::writeFile(fixture.home.appPath() + QStringLiteral("help/help.chm"), "help");
    main.trayMenu().actHelp->trigger();
    ASSERT_EQ(fixture.openedUrls.size(), 2);
    EXPECT_EQ(fixture.openedUrls.at(1), QUrl::fromLocalFile(fixture.home.appPath() + QStringLiteral("help/help.chm")));
}

TEST_F(MainWindowTest, ALibraryThatCannotBeOpenedIsReportedAndTheProgramGoesOn)
{
    // A file of 4096 x's exists but is not a database, so opening fails on its content and not
    // because it is missing. It must be in place before start() opens the library.
    TempHome::writeFile(fixture.home.appDataPath() + QStringLiteral("tessaly.sdb"), QByteArray(4096, 'x'));
    TFmMain& main = fixture.start();
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_TRUE(MessageBoxes::history().at(0).text.contains(QStringLiteral("tessaly.sdb")));
    // A null engine is a regular state of the window: every user of wallPaper() has to allow for
    // it.
    EXPECT_EQ(main.wallPaper(), nullptr);
    EXPECT_FALSE(main.trayMenu().mnuCatalog->menuAction()->isEnabled());
    // What does not need the library still works.
    EXPECT_EQ(main.trayMenu().actExit->text(), "Exit");
    EXPECT_TRUE(main.trayMenu().actAbout->isEnabled());
    main.PopupMenu1Popup();
    // The reload message finds no engine here. It has to pass quietly, without a crash and without
    // a second box.
    main.handleMessage(1025);
    EXPECT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(fixture.config().RunTimes(), 1);
    // A command that needs the library tries it again, and says again what is wrong with it.
    main.trayMenu().mnuNextPic->trigger();
    ASSERT_EQ(MessageBoxes::history().size(), 2);
    EXPECT_TRUE(MessageBoxes::history().at(1).text.contains(QStringLiteral("tessaly.sdb")));
    EXPECT_EQ(main.wallPaper(), nullptr);
}

TEST_F(MainWindowTest, ALibraryLockedAtStartComesBackAtTheNextCommandAndTick)
{
    // With no change at start, the wallpaper checked at the end can come only from the later Next
    // command.
    fixture.config().setChangeOnStart(false);
    const QString path = fixture.home.appDataPath() + QStringLiteral("tessaly.sdb");
    QSqlDatabase other = openLibraryDatabase(path);
    {
        // Another program holds the whole file.
        QSqlQuery lock(other);
        // The transaction belongs to the connection and not to the query, so the lock stays when
        // this block ends and lasts until the COMMIT below.
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    }
    TFmMain& main = fixture.start();
    ASSERT_EQ(main.wallPaper(), nullptr);
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_TRUE(MessageBoxes::history().at(0).text.contains(path)) << MessageBoxes::history().at(0).text.toStdString();
    EXPECT_TRUE(main.TimerCwp().isEnabled()) << "the tick tries again";

    QSqlQuery(QStringLiteral("COMMIT"), other);
    // The command itself opens the library, builds the engine and then makes the change. The
    // history stays at one entry, as this attempt succeeds.
    main.trayMenu().mnuNextPic->trigger();
    ASSERT_NE(main.wallPaper(), nullptr);
    EXPECT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(fixture.appliedWallpaper(), main.wallPaper()->CurrentPicFileName());
    // Two empty strings would also satisfy the comparison above, so this rules out that nothing
    // was applied at all.
    EXPECT_FALSE(fixture.appliedWallpaper().isEmpty());
    EXPECT_TRUE(main.trayMenu().mnuCatalog->menuAction()->isEnabled());
    // The name is taken while the handle is still valid. Qt wants no QSqlDatabase object left on a
    // connection when it is removed, hence the empty handle assigned before removeDatabase().
    const QString name = other.connectionName();
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

TEST_F(MainWindowTest, RegistersTheFileManagerEntryWithTheLanguageText)
{
    QStringList registered;
    // Set before start(), which hands the services to the window. The lambda writes into a local
    // list, which is fine as long as the registration is made during start().
    fixture.services.registerFileManagerEntry
        = [&](const QString& exe, const QString& text) { registered << exe << text; };
    fixture.start();
    EXPECT_EQ(registered, (QStringList { fixture.home.appPath() + "Mirevo", "Add To Quorly Wallpaper Tessaly" }));
}

TEST_F(MainWindowTest, AFailingFileManagerEntryDoesNotStopTheStart)
{
    // The exception must be caught inside the start: the engine is still built, and the user is
    // not bothered with a box.
    fixture.services.registerFileManagerEntry
        = [](const QString&, const QString&) { throw std::runtime_error("read-only"); };
    TFmMain& main = fixture.start();
    EXPECT_NE(main.wallPaper(), nullptr);
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
}

TEST_F(MainWindowTest, UpdateCheckStartsOnceAboutASecondAfterStart)
{
    QStringList checks;
    QElapsedTimer clock;
    // -1 means no check so far. Only the first call sets the time, while the list takes every
    // call, so a repeat would show there.
    qint64 firstAfter = -1;
    fixture.services.startUpdateCheck = [&](const QString& folder, std::optional<int>) {
        checks << folder;
        if (firstAfter < 0)
            firstAfter = clock.elapsed();
    };
    // Started before the window, so the time measured includes the start itself.
    clock.start();
    fixture.start();
    // Long enough for a check due after about one second to run, with 600 ms to spare in which a
    // second one would be noticed.
    QTest::qWait(1600);
    EXPECT_EQ(checks, QStringList { fixture.home.appPath() });
    // The bound is 900 and not 1000 ms, to leave room for a timer that fires a little early.
    EXPECT_GE(firstAfter, 900);
}

TEST_F(MainWindowTest, EngineHintsReachTheTrayTooltip)
{
    TFmMain& main = fixture.start();
    // The index is not wrapped, so the test relies on the start position not being the last one in
    // the list.
    const int next = main.wallPaper()->picFile().ItemIndex() + 1;
    const QString missing = main.wallPaper()->picFile().CurrentPicList().at(next);
    // Deleted after the list was loaded, so the engine still has the entry and meets the missing
    // file when it moves to it.
    ASSERT_TRUE(QFile::remove(missing));
    main.trayMenu().mnuNextPic->trigger();
    // Told through the event loop, once the change is made.
    EXPECT_TRUE(QTest::qWaitFor([&] { return main.TrayIcon1().toolTip().contains(missing); }, 10000))
        << main.TrayIcon1().toolTip().toStdString();
}

// A settings file with a folder in its place: the start goes on with the defaults, and the
// user hears of it once, by the tray or, without one, by the controller.
class SettingsProblemTest : public ::testing::TestWithParam<bool> {
protected:
    MainWindowFixture fixture;
};

TEST_P(SettingsProblemTest, IsToldOnceByTheTrayOrTheController)
{
    const bool tray = GetParam();
    const QString registry = fixture.home.appDataPath() + "registry.ini";
    // Has to come before the first use of config(), which start() makes here, so that the settings
    // find a folder where their file should be.
    ASSERT_TRUE(QDir().mkpath(registry));
    TFmMain& main = fixture.start(tray);
    // One pass of the event loop delivers a notice that was queued during the start.
    QTest::qWait(0);
    ASSERT_NE(main.controller(), nullptr);
    TFmPlayer& controller = *main.controller();
    const QString told = tray ? main.TrayIcon1().toolTip() : toolTipAsShown(controller.ui().lblad);
    EXPECT_TRUE(told.contains(registry)) << told.toStdString();
    EXPECT_TRUE(told.contains("folder")) << told.toStdString();
    // The notice goes to one place: the controller shows it just when there is no tray to do so.
    EXPECT_EQ(controller.isShowingNotice(), !tray);
    if (!tray) {
        EXPECT_TRUE(controller.isVisible());
        // A click puts the ad back, without opening it.
        QTest::mouseClick(controller.ui().lblad, Qt::LeftButton);
        EXPECT_EQ(toolTipAsShown(controller.ui().lblad), controller.adText());
        EXPECT_TRUE(fixture.openedUrls.isEmpty());
    }

    // A marker text: had the problem been told a second time through the tray, it would have
    // overwritten this.
    main.TrayIcon1().setToolTip("seen");
    // One more settings change, together with a wallpaper change below, gives the program a fresh
    // occasion to complain about the same folder.
    fixture.config().setRunTimes(9);
    main.trayMenu().mnuNextPic->trigger();
    main.wallPaper()->waitForIdle();
    QTest::qWait(0);
    EXPECT_EQ(main.TrayIcon1().toolTip(), "seen") << "told once per run";
    EXPECT_FALSE(controller.isShowingNotice());
    // The folder must still be there: saving may not remove it to make room for a file.
    EXPECT_TRUE(QFileInfo(registry).isDir());
}

// Bool() runs the test with false and with true, and the lambda turns the value into a readable
// ending for the test's name.
INSTANTIATE_TEST_SUITE_P(Tray, SettingsProblemTest, ::testing::Bool(),
    [](const auto& info) { return std::string(info.param ? "WithTray" : "WithoutTray"); });

// Plasma is not running here, so the KDE desktop refuses the change at start: the user hears
// why, by the tray or, without one, by the controller, and nothing is recorded as applied.
class RefusedChangeTest : public ::testing::TestWithParam<bool> {
protected:
    MainWindowFixture fixture;
};

TEST_P(RefusedChangeTest, AtStartIsToldAndNotRecorded)
{
    const bool tray = GetParam();
    qputenv("MIREVO_DESKTOP", "kde");
    fixture.config().setChangeOnStart(true);
    TFmMain& main = fixture.start(tray);
    ASSERT_NE(main.controller(), nullptr);
    // A function and not a stored string, because the text has to be read anew each time the wait
    // below polls it.
    const auto told = [&] { return tray ? main.TrayIcon1().toolTip() : toolTipAsShown(main.controller()->ui().lblad); };
    // The change runs on the worker; its hint comes through the event loop once it is made.
    EXPECT_TRUE(QTest::qWaitFor([&] { return told().contains("Cannot set the wallpaper"); }, 20000))
        << told().toStdString();
    EXPECT_EQ(main.controller()->isShowingNotice(), !tray);
    // This reads the store after the engine is idle, so an empty result means that the refused
    // path was not recorded, not that it is still on its way.
    EXPECT_TRUE(fixture.appliedWallpaper().isEmpty()) << fixture.appliedWallpaper().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Tray, RefusedChangeTest, ::testing::Bool(),
    [](const auto& info) { return std::string(info.param ? "WithTray" : "WithoutTray"); });

TEST_F(MainWindowTest, ExitClosesTheLibraryAndTheEngine)
{
    TFmMain& main = fixture.start();
    // The name is copied out now, because after Exit there is no open connection left to ask for
    // it.
    const QString connection = main.connection().connectionName();
    ASSERT_TRUE(QSqlDatabase::contains(connection));
    main.trayMenu().actExit->trigger();
    // Exit leaves some objects to be deleted later, and this carries that out. The window object
    // itself is owned by the fixture and still lives, so its accessors may be called below.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main.wallPaper(), nullptr);
    EXPECT_EQ(main.controller(), nullptr);
    EXPECT_FALSE(QSqlDatabase::contains(connection));
    EXPECT_FALSE(main.TimerCwp().isEnabled());
}

TEST_F(MainWindowTest, AboutShowsTheProductAndOpensItsAddresses)
{
    TFmMain& main = fixture.start();
    // The dialog gets the recording opener, so clicks on its addresses end up in openedUrls and no
    // browser or mail program starts.
    TFmAbout about(&main, fixture.config(), fixture.language, fixture.services.openUrl);
    EXPECT_EQ(about.windowTitle(), "About");
    EXPECT_EQ(about.ui().lblProductName->text(), "Quorly Wallpaper Tessaly");
    EXPECT_EQ(about.ui().lblVersion->text(), GetAppVersion());
    EXPECT_EQ(about.ui().lblHomePage->text(), "https://www.quorly.com");
    EXPECT_EQ(about.ui().Label2->text(), "support@quorly.com");
    about.show();
    QMouseEvent click(
        QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(about.ui().lblHomePage, &click);
    EXPECT_FALSE(about.isVisible());
    // A click on an address also closes the dialog, so it is shown again before the second label
    // is tried.
    about.show();
    QApplication::sendEvent(about.ui().Label2, &click);
    ASSERT_EQ(fixture.openedUrls.size(), 2);
    // The label shows the bare address, while the one opened also carries the source and the
    // program's version as query values.
    EXPECT_EQ(fixture.openedUrls.at(0).toString(),
        QStringLiteral("https://www.quorly.com/?from=app&version=") + GetAppVersion());
    EXPECT_EQ(fixture.openedUrls.at(1).toString(), "mailto:support@quorly.com");
}

TEST(LongIntervalTimer, ChainsStepsToFireOncePerInterval)
{
    LongIntervalTimer timer;
    // The longest single wait is cut to 20 ms, so 70 ms needs at least four steps, such as 20 + 20
    // + 20 + 10, and the chaining is tested without a long run.
    timer.setMaxStep(20);
    QSignalSpy fired(&timer, &LongIntervalTimer::timeout);
    timer.setInterval(70);
    timer.setEnabled(true);
    // More than 50 ms left shows that remaining() counts to the end of the whole interval. The
    // time left in one step could not exceed 20.
    EXPECT_GT(timer.remaining(), 50);
    ASSERT_TRUE(fired.wait(2000));
    EXPECT_EQ(fired.count(), 1);
    timer.setEnabled(false);
    EXPECT_EQ(timer.remaining(), -1);
}

TEST(LongIntervalTimer, HoldsIntervalsBeyondWhatQTimerTakes)
{
    LongIntervalTimer timer;
    // 3,456,000,000 ms, above the 2,147,483,647 that a 32-bit int holds. The LL suffix makes the
    // whole product 64-bit; with plain ints it would overflow.
    const qint64 fortyDays = 40LL * 24 * 60 * 60 * 1000;
    timer.setInterval(fortyDays);
    timer.setEnabled(true);
    EXPECT_GT(timer.remaining(), fortyDays - 60000);
    EXPECT_LE(timer.remaining(), fortyDays);
}

TEST(LongIntervalTimer, ZeroNeverFires)
{
    LongIntervalTimer timer;
    QSignalSpy fired(&timer, &LongIntervalTimer::timeout);
    timer.setInterval(0);
    timer.setEnabled(true);
    // A plain QTimer with interval 0 fires on every pass of the event loop, so here zero has to be
    // treated as off. wait() returns false when the 100 ms go by without a signal.
    EXPECT_FALSE(fired.wait(100));
    EXPECT_EQ(timer.remaining(), -1);
}

} // namespace
