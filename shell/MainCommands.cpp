// The tray menu's commands: each handler is a few lines that call the engine.
#include "shell/UFmMain.h"

#include "engine/uWallPaper.h"
#include "manager/uFmImageManager.h"
#include "options/uFmOptions.h"
#include "platform/uFunctions.h"
#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "shell/CatalogMenu.h"
#include "shell/LongIntervalTimer.h"
#include "shell/TrayMenu.h"
#include "shell/uFmAbout.h"
#include "shell/uFmPlayer.h"
#include "widgets/MessageBoxes.h"
#include "widgets/WindowPlacement.h"

#include <QAction>
#include <QFile>
#include <QMenu>

#include <stdexcept>

// Call this once: a second call would connect each signal again, and one click would then run its
// command twice.
void TFmMain::connectCommands()
{
    TTrayMenu& menu = *m_trayMenu;
    connect(menu.PopupMenu1, &QMenu::aboutToShow, this, &TFmMain::PopupMenu1Popup);
    // The submenu's own signal reports whichever item was chosen, so this one connection outlives
    // the items, which are rebuilt at each opening.
    connect(menu.mnuCatalog, &QMenu::triggered, this, &TFmMain::CatalogMenuItemClick);
    connect(menu.mnuChangeAuto, &QAction::triggered, this, &TFmMain::mnuChangeAutoClick);
    // engine() is called at the click and inside the guard, so the library need not be open when
    // the menu is wired.
    connect(menu.mnuPrevPic, &QAction::triggered, this,
        [this] { MessageBoxes::guard(this, [this] { engine().previous(); }); });
    connect(
        menu.mnuNextPic, &QAction::triggered, this, [this] { MessageBoxes::guard(this, [this] { engine().Next(); }); });
    connect(menu.actRotateCW, &QAction::triggered, this, [this] { runImageEdit(&TWallPaper::RotateCW); });
    connect(menu.actRotateCCW, &QAction::triggered, this, [this] { runImageEdit(&TWallPaper::RotateCCW); });
    connect(menu.actFlipX, &QAction::triggered, this, [this] { runImageEdit(&TWallPaper::FlipX); });
    connect(menu.actFlipY, &QAction::triggered, this, [this] { runImageEdit(&TWallPaper::FlipY); });
    connect(menu.actRemoveCurrPic, &QAction::triggered, this, &TFmMain::actRemoveCurrPicExecute);
    connect(menu.actOpenAppDir, &QAction::triggered, this, &TFmMain::actOpenAppDirExecute);
    connect(menu.actOpenPicDir, &QAction::triggered, this, &TFmMain::actOpenPicDirExecute);
    connect(menu.actImgManager, &QAction::triggered, this, &TFmMain::actImgManagerExecute);
    connect(menu.actShowController, &QAction::triggered, this,
        [this] { MessageBoxes::guard(this, [this] { actShowControllerExecute(); }); });
    connect(menu.actOptions, &QAction::triggered, this,
        [this] { MessageBoxes::guard(this, [this] { actOptionsExecute(); }); });
    connect(menu.actHomePage, &QAction::triggered, this, &TFmMain::actHomePageExecute);
    connect(menu.actAbout, &QAction::triggered, this, &TFmMain::actAboutExecute);
    connect(menu.actHelp, &QAction::triggered, this, &TFmMain::actHelpExecute);
    connect(menu.actExit, &QAction::triggered, this, &TFmMain::actExitExecute);
}

// The states are taken from FWallPaper and the tray flag as they stand at the call and do not
// follow later changes, so this has to run again when either changes.
void TFmMain::updateCommandStates()
{
    // The catalogs are listed from the library; the other commands open it when they need it.
    m_trayMenu->mnuCatalog->menuAction()->setEnabled(FWallPaper != nullptr);
    // Without a tray the controller is the only way in: it cannot be hidden.
    m_trayMenu->actShowController->setEnabled(m_services.trayAvailable);
}

// Tests FWallPaper directly instead of calling engine(), so that opening the menu does not open
// the library by itself.
void TFmMain::PopupMenu1Popup()
{
    // The caption says what a click will do. It follows the stored setting, not the window's
    // visibility, because actShowControllerExecute decides by that same setting.
    m_trayMenu->actShowController->setText(m_config.ShowController() ? m_language.FmMainactShowController_Hide()
                                                                     : m_language.FmMainactShowController_Caption());
    // Read at every opening: another process may have changed the library.
    if (FWallPaper) {
        CatalogController& catalogs = FWallPaper->catalogs();
        MessageBoxes::guard(this, [this, &catalogs] {
            // Both arguments are read before the submenu is cleared, so if a read throws, the old
            // items stay.
            InitCatalogMenus(m_trayMenu->mnuCatalog, catalogs.catalogs(), catalogs.catalogInUse());
        });
    }
}

void TFmMain::CatalogMenuItemClick(QAction* item)
{
    MessageBoxes::guard(this, [this, item] { engine().catalogs().useCatalog(CatalogIdOf(item), 0); });
}

// Switching on starts a whole interval: with 30 minutes set, the next change is due 30 minutes
// after the click, however little was left before.
void TFmMain::mnuChangeAutoClick()
{
    // The menu item has already toggled its check mark; the switch is not stored.
    m_timerCwp->setEnabled(m_trayMenu->mnuChangeAuto->isChecked());
}

// The engine is asked for inside the inner lambda, so answering No does not call it. Capturing by
// reference works because RunConfirmedImageEdit runs the operation before it returns.
void TFmMain::runImageEdit(void (TWallPaper::*operation)())
{
    MessageBoxes::guard(this, [&] {
        RunConfirmedImageEdit(
            m_config, this, m_language.FmMainImgEditAlert(), m_language, [&] { (engine().*operation)(); });
    });
}

// Returns the current picture's path or throws, so callers need not handle an empty one. Call it
// inside MessageBoxes::guard, as Qt does not support exceptions leaving a slot.
QString TFmMain::currentPicture()
{
    const QString picture = engine().CurrentPicFileName();
    if (picture.isEmpty())
        throw std::runtime_error(m_language.FmMainAlertNoPictures().toStdString());
    return picture;
}

void TFmMain::actRemoveCurrPicExecute()
{
    MessageBoxes::guard(this, [this] {
        // The path is fetched while the question is built, so with no picture the exception comes
        // before anything is asked.
        const QString question = m_language.FmMainAlertConfirmDelete().arg(currentPicture());
        if (MessageBoxes::question(this, m_language.OthersHint(), question) == QMessageBox::Yes)
            removeCurrentPicture();
    });
}

void TFmMain::actOpenAppDirExecute()
{
    m_services.openFolder(m_config.AppPath());
}

void TFmMain::actOpenPicDirExecute()
{
    MessageBoxes::guard(this, [this] { m_services.showFileInFolder(currentPicture()); });
}

void TFmMain::actImgManagerExecute()
{
    MessageBoxes::guard(this, [this] {
        // One window at a time: a click while it exists brings it forward. The pointer must read
        // as null once WA_DeleteOnClose has destroyed the window, or the next click would use a
        // dead object.
        if (!FmImagesManger) {
            // If engine() throws here, the pointer stays null and the next click tries again.
            FmImagesManger = new TFmImagesManger(
                this, m_config, m_language, engine().catalogs(), m_services.openUrl, fillPicker());
            FmImagesManger->setAttribute(Qt::WA_DeleteOnClose);
        }
        showInFront(FmImagesManger);
    });
}

void TFmMain::actOptionsExecute()
{
    if (!FmOptions) {
        // Unlike the image manager, the options open without the library and then get a null
        // catalog pointer. The interval callback acts on the timer itself, which, if enabled,
        // counts a whole new interval from that moment.
        FmOptions = new TFmOptions(
            this, m_config, m_language, FWallPaper ? &FWallPaper->catalogs() : nullptr,
            [this](qint64 milliseconds) { m_timerCwp->setInterval(milliseconds); }, fillPicker());
        FmOptions->setAttribute(Qt::WA_DeleteOnClose);
    }
    showInFront(FmOptions);
}

// Returns an empty function when the service is missing, so the receiving windows can test for it.
// The lambdas hold a bare `this` and must not be called once the main window is gone.
FillPickerOpener TFmMain::fillPicker()
{
    if (!m_services.openFillPicker)
        return {};
    return [this](QWidget* owner, const QString& localFile) {
        // FWallPaper is tested when the picker calls back, not when it opens, since the two
        // moments can lie apart.
        m_services.openFillPicker(owner, localFile, [this] {
            if (FWallPaper)
                MessageBoxes::guard(this, [this] { FWallPaper->ChangeWallpaper(); });
        });
    };
}

void TFmMain::actShowControllerExecute()
{
    // The window changes first and the setting is saved after, so a failed save is reported with
    // the controller already hidden or shown. FmPlayer may still be null even though the setting
    // is on.
    if (m_config.ShowController()) {
        if (FmPlayer)
            FmPlayer->hide();
        m_config.requireWritten(m_config.setShowController(false));
    } else {
        ShowController();
        m_config.requireWritten(m_config.setShowController(true));
    }
}

void TFmMain::actHomePageExecute()
{
    m_services.openUrl(HomePageAddress(m_config.WebSiteUrl(), GetAppVersion()));
}

void TFmMain::actAboutExecute()
{
    // exec() returns only when the dialog has closed, so it can live on the stack.
    TFmAbout FmAbout(this, m_config, m_language, m_services.openUrl);
    FmAbout.exec();
}

void TFmMain::actHelpExecute()
{
    // The path is joined as it stands, so AppPath() has to end with a separator. When the file is
    // missing, the click does nothing.
    const QString help = m_config.AppPath() + QStringLiteral("help/help.chm");
    if (QFile::exists(help))
        m_services.openUrl(QUrl::fromLocalFile(help));
}

void TFmMain::actExitExecute()
{
    // Goes through the window's close event, which can still refuse, instead of quitting the
    // application directly.
    close();
}

void TFmMain::tmrUpdateTimer()
{
    // One check per run; the check keeps no tie to the main window and may end the program.
    if (m_services.startUpdateCheck)
        m_services.startUpdateCheck(m_config.AppPath(), m_config.FailedUpdateVersion());
}
