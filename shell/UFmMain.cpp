#include "shell/UFmMain.h"

#include "engine/uWallPaper.h"
#include "manager/uFmAddWPFromExplorer.h"
#include "manager/uFmImageManager.h"
#include "options/uFmOptions.h"
#include "platform/DesktopServices.h"
#include "platform/Launcher.h"
#include "platform/SleepWatcher.h"
#include "platform/SpecialFolders.h"
#include "platform/filemanager/FileManagerEntries.h"
#include "platform/instance/InstanceProtocol.h"
#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "shell/LongIntervalTimer.h"
#include "shell/MenuIcons.h"
#include "shell/ShellLog.h"
#include "shell/TrayMenu.h"
#include "shell/UpdateOffer.h"
#include "shell/uFmPlayer.h"
#include "widgets/MessageBoxes.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QSystemTrayIcon>

#include <utility>

TFmMainServices TFmMainServices::fromSystem()
{
    TFmMainServices services;
    services.openUrl = [](const QUrl& url) { platform::openUrl(url); };
    services.openFolder = [](const QString& folder) { platform::openFolder(folder); };
    services.showFileInFolder = [](const QString& file) { platform::showFileInFolder(file); };
    services.startUpdateCheck = &StartUpdateCheck;
    // An installed copy (one started through its bin/mirevo) has its file managers' entries
    // in the system folders, shipped with it; it writes nothing into the home.
    if (platform::installedLauncherFor(platform::executablePath()).isEmpty()) {
        services.registerFileManagerEntry = [](const QString& executablePath, const QString& menuText) {
            FileManagerEntries(FileManagerLocations::fromSystem()).registerEntries(executablePath, menuText);
        };
    }
    services.trayAvailable = QSystemTrayIcon::isSystemTrayAvailable();
    return services;
}

TFmMain::TFmMain(TConfig& config, TLanguageObject& language, TFmMainServices services)
    : m_config(config)
    , m_language(language)
    , m_services(std::move(services))
    , m_trayMenu(std::make_unique<TTrayMenu>())
    , m_timerCwp(new LongIntervalTimer(this))
{
    setObjectName(QStringLiteral("FmMain"));
    // Shown once the start-up is through, when the tray icon or the controller is there; a
    // problem found before this window existed was kept for it.
    m_config.setOnSettingsProblem([this](const QString& message) {
        QMetaObject::invokeMethod(
            this, [this, message] { ShowHintInfo(message); }, Qt::QueuedConnection);
    });
    createTrayIcon();
    connectCommands();
    connect(m_timerCwp, &LongIntervalTimer::timeout, this, [this] { tmrCwpTimer(); });
    m_sleepWatcher = SleepWatcher::onSystemBus();
    m_timerCwp->watchResume(m_sleepWatcher.get());
    connect(m_timerCwp, &LongIntervalTimer::deadlineChanged, this, [this](qint64 deadline) {
        if (deadline >= 0 && m_config.CountIntervalAcrossRestarts())
            m_config.setNextChangeTime(deadline);
    });
    m_tmrUpdate.setSingleShot(true);
    m_tmrUpdate.setInterval(kUpdateCheckDelayMs);
    connect(&m_tmrUpdate, &QTimer::timeout, this, &TFmMain::tmrUpdateTimer);
    m_tmrUpdate.start();
    FormCreate();
}

TFmMain::~TFmMain()
{
    m_config.setOnSettingsProblem(nullptr);
    FormClose();
}

TFmPlayer* TFmMain::controller() const
{
    return FmPlayer;
}

TFmAddWPFromExplorer* TFmMain::addFromExplorerDialog() const
{
    return FmAddWPFromExplorer;
}

TFmImagesManger* TFmMain::imageManager() const
{
    return FmImagesManger;
}

TFmOptions* TFmMain::optionsWindow() const
{
    return FmOptions;
}

void TFmMain::createTrayIcon()
{
    m_trayIcon = new QSystemTrayIcon(applicationIcon(), this);
    m_trayIcon->setContextMenu(m_trayMenu->PopupMenu1);
    m_trayIcon->setToolTip(TConfig::kProductName);
    connect(m_trayIcon, &QSystemTrayIcon::messageClicked, this,
        [this] { MessageBoxes::guard(this, [this] { undoRemoval(); }); });
    // A left click opens the same menu as a right click.
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            m_trayMenu->PopupMenu1->popup(QCursor::pos());
    });
    if (m_services.trayAvailable)
        m_trayIcon->show();
}

void TFmMain::tmrCwpTimer()
{
    // Nobody is at the keyboard for a tick: what goes wrong is told in the tray.
    try {
        engine().Next();
    } catch (const std::exception& error) {
        qCWarning(lcShell) << "A timed change failed:" << error.what();
        ShowHintInfo(QString::fromUtf8(error.what()));
    }
}

void TFmMain::handleMessage(int number)
{
    switch (number) {
    case instanceprotocol::kUpdatePicList:
        WMUpdatePicList();
        break;
    case instanceprotocol::kUpdateLanguage:
        WMUpdateLanguage();
        break;
    default:
        break; // 1026 and 1027 are reserved and change nothing
    }
}

void TFmMain::WMUpdatePicList()
{
    if (FWallPaper)
        MessageBoxes::guard(this, [this] { FWallPaper->catalogs().reload(); });
}

void TFmMain::WMUpdateLanguage()
{
    m_trayMenu->applyLanguage(m_language);
}

void TFmMain::MyCopyDataMsg(const QString& path)
{
    // Without a library there is nowhere to add the picture.
    if (!FmAddWPFromExplorer && !MessageBoxes::guard(this, [this] {
            FmAddWPFromExplorer = new TFmAddWPFromExplorer(this, m_config, m_language, engine().catalogs());
        }))
        return;
    FmAddWPFromExplorer->appendPath(path);
    showInFront(FmAddWPFromExplorer);
}

void TFmMain::removeCurrentPicture()
{
    const RemovedPictures removed = engine().DeleteCurrentPicture();
    if (removed.isEmpty())
        return;
    const QString text
        = m_language.FmImgMgrRemovedOnePicture().arg(FWallPaper->catalogs().catalogName(removed.catalogId))
        + QLatin1Char(' ') + m_language.FmImgMgrClickToUndo();
    if (m_trayIcon->isVisible())
        m_trayIcon->showMessage(TConfig::kProductName, text, QSystemTrayIcon::Information, kUndoMs);
    else if (FmPlayer)
        FmPlayer->showNotice(text, [this] { MessageBoxes::guard(this, [this] { undoRemoval(); }); });
    // Set after the message, which forgets any earlier offer.
    m_lastRemoval = removed;
    m_sinceRemoval.start();
}

void TFmMain::undoRemoval()
{
    const RemovedPictures removed = std::exchange(m_lastRemoval, {});
    if (FWallPaper && !removed.isEmpty() && m_sinceRemoval.elapsed() <= kUndoMs)
        FWallPaper->catalogs().restore(removed);
}

void TFmMain::ShowHintInfo(const QString& Msg)
{
    // A balloon of its own ends the offer of the one before it.
    m_lastRemoval = {};
    m_trayIcon->setToolTip(Msg);
    // Without a tray the controller, which is always shown then, carries the message.
    if (m_trayIcon->isVisible())
        m_trayIcon->showMessage(TConfig::kProductName, Msg);
    else if (FmPlayer)
        FmPlayer->showNotice(Msg);
}

void TFmMain::OnWpTessalyWallpaper()
{
    if (m_trayMenu->mnuChangeAuto->isChecked()) {
        m_timerCwp->setEnabled(false);
        m_timerCwp->setEnabled(true);
    }
    showRandomAd();
}

void TFmMain::OnAdUpdateFinish()
{
    // The feed's end is no change: a next change time kept across restarts stands.
    if (m_config.CountIntervalAcrossRestarts())
        showRandomAd();
    else
        OnWpTessalyWallpaper();
}

void TFmMain::showRandomAd()
{
    const TAdItem defaultAd = DefaultAd(m_config.WebSiteUrl());
    TAdItem ad;
    GetRandomAd(ad, defaultAd);
    m_adItem = ad.AdText.isEmpty() ? defaultAd : ad;
    showAdInController();
}

void TFmMain::showAdInController()
{
    if (FmPlayer)
        FmPlayer->setAdText(m_adItem.AdText);
}

TFmPlayer* TFmMain::createController()
{
    // Owned by the main window, which frees it at the latest with itself; a close releases it
    // earlier, and the reference empties.
    FmPlayer = new TFmPlayer(m_config, m_language, this);
    FmPlayer->setEditActions(m_trayMenu->editActions());
    if (!m_services.trayAvailable)
        FmPlayer->setTrayMenu(m_trayMenu->PopupMenu1);
    connect(FmPlayer, &TFmPlayer::priorClicked, m_trayMenu->mnuPrevPic, &QAction::trigger);
    connect(FmPlayer, &TFmPlayer::nextClicked, m_trayMenu->mnuNextPic, &QAction::trigger);
    // The controller's remove button does not ask.
    connect(FmPlayer, &TFmPlayer::removeClicked, this,
        [this] { MessageBoxes::guard(this, [this] { removeCurrentPicture(); }); });
    connect(FmPlayer, &TFmPlayer::managerClicked, m_trayMenu->actImgManager, &QAction::trigger);
    connect(FmPlayer, &TFmPlayer::adClicked, this, [this] { OpenAdUrl(m_adItem.AdUrl, m_services.openUrl); });
    FmPlayer->setAdText(m_adItem.AdText);
    return FmPlayer;
}

void TFmMain::ShowController()
{
    if (!FmPlayer)
        createController();
    FmPlayer->show();
}

void TFmMain::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
    QCoreApplication::quit();
}

void TFmMain::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    m_timerCwp->setEnabled(false);
    m_tmrUpdate.stop();
    if (FmPlayer)
        FmPlayer->close();
    // The library's windows go before the catalogs they show.
    for (QWidget* window : std::initializer_list<QWidget*> { FmImagesManger, FmOptions, FmAddWPFromExplorer })
        delete window;
    FWallPaper.reset();
    closeLibrary();
    m_trayIcon->hide();
}
