// The start-up of the program: TFmMain's creation, step by step.
#include "shell/UFmMain.h"

#include "engine/uWallPaper.h"
#include "library/LibraryDatabase.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/filemanager/FileManagerEntries.h"
#include "platform/uFunctions.h"
#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "shell/LongIntervalTimer.h"
#include "shell/MenuIcons.h"
#include "shell/ShellLog.h"
#include "shell/TrayMenu.h"
#include "shell/uFmPlayer.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QSqlQuery>
#include <QSystemTrayIcon>

#include <exception>

void TFmMain::FormCreate()
{
    // The product name everywhere a person or a second process looks.
    setWindowTitle(TConfig::kProductName);
    QApplication::setApplicationDisplayName(TConfig::kProductName);

    // The library, then the texts, then the engine that needs both. A failed library leaves
    // the engine out; the texts, the controller and the ads do not depend on it. A failed step
    // is shown, and the steps of its group after it are left out.
    // Commands and timer ticks that need the engine try the library again.
    const bool libraryOpen = MessageBoxes::guard(this, [this] { openLibrary(); });
    loadLanguage();
    AddApp2RCLKMenu();
    if (libraryOpen && MessageBoxes::guard(this, [this] { createWallPaper(); })) {
        MessageBoxes::guard(this, [this] {
            // Hints come through the event loop, so what the change at start has to say (a
            // desktop that refused the picture, a missing file) is shown once the tray icon
            // and the controller are there.
            FWallPaper->setOnShowHintInfo([this](const QString& Msg) { ShowHintInfo(Msg); });
            if (m_config.ChangeOnStart())
                FWallPaper->Next(); // before the change event is attached: no timer restart, no new ad
            attachEngine();
        });
    }
    startChangeTimer();
    updateCommandStates();
    countRun();

    if (m_config.ShowController() || !m_services.trayAvailable)
        ShowController();
    m_adItem = DefaultAd(m_config.WebSiteUrl());
    if (!FmPlayer)
        createController(); // stays hidden until asked for
    FmPlayer->setAdText(m_adItem.AdText);
    startAds();
    WMUpdateLanguage();
}

void TFmMain::openLibrary()
{
    // Older releases kept the library in the program folder.
    if (m_config.AppDataPath() != m_config.AppPath()) {
        QDir().mkpath(m_config.AppDataPath());
        MoveLegacyFileToDataFolder(kLibraryFileName, m_config.AppPath(), m_config.AppDataPath());
    }
    ADOConnection1 = openLibraryDatabase(m_config.AppDataPath() + kLibraryFileName);
    try {
        upgradeLibrarySchema(ADOConnection1);
        QSqlQuery qryTessaly(ADOConnection1);
        runStatement(qryTessaly, QStringLiteral("SELECT * FROM wpcatalog"));
    } catch (...) {
        // The next try starts from the beginning.
        closeLibrary();
        throw;
    }
}

void TFmMain::closeLibrary()
{
    if (!ADOConnection1.isValid())
        return;
    const QString name = ADOConnection1.connectionName();
    ADOConnection1.close();
    ADOConnection1 = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

TWallPaper& TFmMain::engine()
{
    if (!FWallPaper) {
        if (!ADOConnection1.isOpen())
            openLibrary();
        createWallPaper();
        FWallPaper->setOnShowHintInfo([this](const QString& Msg) { ShowHintInfo(Msg); });
        attachEngine();
        updateCommandStates();
    }
    return *FWallPaper;
}

void TFmMain::attachEngine()
{
    FWallPaper->setOnChangeWallpaper([this](TWallPaper*) { OnWpTessalyWallpaper(); });
}

void TFmMain::loadLanguage()
{
    LoadLanguageAtStart(m_config, m_language);
}

void TFmMain::AddApp2RCLKMenu()
{
    if (!m_services.registerFileManagerEntry)
        return;
    const QString menuText = FileManagerEntries::menuTextFor(m_language.FmMainContextMenuAddto());
    // An entry that cannot be written is no reason to stop the start.
    try {
        m_services.registerFileManagerEntry(m_config.executablePath(), menuText);
    } catch (const std::exception& error) {
        qCInfo(lcShell) << "The file managers' entry was not written:" << error.what();
    }
}

void TFmMain::createWallPaper()
{
    FWallPaper = std::make_unique<TWallPaper>(
        m_language.OthersDefaultCatalogName(), m_language.OthersDefaultPhotoCatalog(), ADOConnection1, m_config);
}

void TFmMain::startChangeTimer()
{
    m_timerCwp->setInterval(m_config.PicChangeInterVal());
    // Counted across restarts, the kept time stands; one passed meanwhile makes its change
    // now, unless the change at start has just made it.
    const std::optional<qint64> kept
        = m_config.CountIntervalAcrossRestarts() ? m_config.NextChangeTime() : std::nullopt;
    const bool changedAtStart = m_config.ChangeOnStart() && FWallPaper;
    if (kept && (!changedAtStart || *kept > m_timerCwp->now()))
        m_timerCwp->startUntil(*kept);
    else
        m_timerCwp->setEnabled(true);
}

void TFmMain::countRun()
{
    // The first two starts greet the user from the tray.
    if (m_config.RunTimes() <= 1 && m_trayIcon->isVisible())
        m_trayIcon->showMessage(TConfig::kProductName, m_language.FmMainFirstRunBalloon(), applicationIcon(), 15000);
    m_config.setRunTimes(m_config.RunTimes() + 1);
}

void TFmMain::startAds()
{
    if (!m_services.fetchAds)
        return;
    QPointer<TFmMain> self(this);
    StartGetAds(
        URLEncode(TConfig::kProductName.toUtf8()), URLEncode(GetAppVersion().toUtf8()),
        [self] {
            if (self)
                self->OnAdUpdateFinish();
        },
        m_config.AdServerUrl(), DefaultAd(m_config.WebSiteUrl()));
}
