#pragma once

#include "library/CatalogController.h"
#include "online/uQuorlyAds.h"
#include "options/FillPicker.h"
#include "shell/ImageEditConfirmation.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSqlDatabase>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class LongIntervalTimer;
class QSystemTrayIcon;
class SleepWatcher;
class TConfig;
class TFmAddWPFromExplorer;
class TFmImagesManger;
class TFmOptions;
class TFmPlayer;
class TLanguageObject;
class TTrayMenu;
class TWallPaper;

// What the main window hands to the desktop and to windows built elsewhere. Tests replace
// the openers with recorders and answer the dialogs.
struct TFmMainServices {
    std::function<void(const QUrl&)> openUrl;
    std::function<void(const QString&)> openFolder;
    std::function<void(const QString&)> showFileInFolder;
    // The fill-image picker of the options windows, for the background picture `localFile`;
    // it calls `reapplyWallpaper` when it closes. The picker buttons stay disabled while none
    // is set.
    std::function<void(QWidget* owner, const QString& localFile, std::function<void()> reapplyWallpaper)>
        openFillPicker;
    // The once-per-run update check, about a second after start (empty: no check), told
    // which necessary release the updater failed to install, if any.
    std::function<void(const QString& programFolder, std::optional<int> failedUpdateVersion)> startUpdateCheck;
    // The file managers' "Add To" entry (empty: nothing registered).
    std::function<void(const QString& executablePath, const QString& menuText)> registerFileManagerEntry;
    // Without a tray icon the controller is always shown and carries the whole tray menu.
    bool trayAvailable = true;
    // The ad feed is asked once per run; tests of other things leave the network alone.
    bool fetchAds = true;

    static TFmMainServices fromSystem();
};

// The hub of the program, never shown: it owns the library connection, the wallpaper engine,
// the tray icon with its menu, the change timer and the ad in the controller, and it takes
// the messages other processes send. Its construction is the start-up of the whole program;
// a step that fails shows its error, the steps that need what it would have made are left
// out, their commands are disabled, and the program goes on with its tray icon.
class TFmMain : public QWidget {
    Q_OBJECT
public:
    static constexpr int kUpdateCheckDelayMs = 1000;

    explicit TFmMain(TConfig& config, TLanguageObject& language, TFmMainServices services);
    ~TFmMain() override;

    // Messages from other processes (1025 to 1028) and forwarded paths (WM_COPYDATA).
    void handleMessage(int number);
    void WMUpdatePicList();
    void WMUpdateLanguage();
    void MyCopyDataMsg(const QString& path);

    // Engine events and settings files that cannot be read or saved: the tray balloon tells
    // them, or the controller when there is no tray.
    void ShowHintInfo(const QString& Msg);
    void OnWpTessalyWallpaper();
    // The ad feed has ended: a fetched ad reaches the controller without waiting for a change.
    void OnAdUpdateFinish();

    void ShowController();
    void PopupMenu1Popup();

    // How long the undo of a removed picture is offered.
    static constexpr int kUndoMs = 15000;

    // Parts, for the program's other windows and for tests.
    TTrayMenu& trayMenu() { return *m_trayMenu; }
    TFmPlayer* controller() const;
    TWallPaper* wallPaper() const { return FWallPaper.get(); }
    const QSqlDatabase& connection() const { return ADOConnection1; }
    const TAdItem& ADItem() const { return m_adItem; }
    LongIntervalTimer& TimerCwp() { return *m_timerCwp; }
    QSystemTrayIcon& TrayIcon1() { return *m_trayIcon; }
    // The windows of their own while they are open.
    TFmAddWPFromExplorer* addFromExplorerDialog() const;
    TFmImagesManger* imageManager() const;
    TFmOptions* optionsWindow() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Start-up (MainStartup.cpp).
    void FormCreate();
    void openLibrary();
    void loadLanguage();
    void AddApp2RCLKMenu();
    void createWallPaper();
    void startChangeTimer();
    void countRun();
    void startAds();
    void createTrayIcon();

    // The engine; when the library could not be opened before (another program held it), it is
    // opened and the engine started now. Throws what keeps it from starting.
    TWallPaper& engine();
    // Lets the engine tell the user and the main window.
    void attachEngine();
    void closeLibrary();

    // Commands (MainCommands.cpp).
    void connectCommands();
    void updateCommandStates();
    void CatalogMenuItemClick(QAction* item);
    void mnuChangeAutoClick();
    void runImageEdit(void (TWallPaper::*operation)());
    // The current picture's path; throws when the catalog has none.
    QString currentPicture();
    void actRemoveCurrPicExecute();
    // Removes the current picture and offers to undo it, in the tray balloon or the controller.
    void removeCurrentPicture();
    void undoRemoval();
    void actOpenAppDirExecute();
    void actOpenPicDirExecute();
    void actImgManagerExecute();
    void actOptionsExecute();
    // The services' picker for the options windows, with the wallpaper applied again after it.
    FillPickerOpener fillPicker();
    void actShowControllerExecute();
    void actHomePageExecute();
    void actAboutExecute();
    void actHelpExecute();
    void actExitExecute();
    void tmrUpdateTimer();
    void tmrCwpTimer();

    void FormClose();
    TFmPlayer* createController();
    // One of the fetched ads, or the default one, into the controller.
    void showRandomAd();
    void showAdInController();

    TConfig& m_config;
    TLanguageObject& m_language;
    TFmMainServices m_services;
    std::unique_ptr<TTrayMenu> m_trayMenu;
    QSystemTrayIcon* m_trayIcon = nullptr;
    LongIntervalTimer* m_timerCwp = nullptr;
    std::unique_ptr<SleepWatcher> m_sleepWatcher;
    QTimer m_tmrUpdate;
    QSqlDatabase ADOConnection1;
    std::unique_ptr<TWallPaper> FWallPaper;
    QPointer<TFmPlayer> FmPlayer;
    TAdItem m_adItem;
    // The windows of their own, one at a time; each is brought forward when asked for again.
    QPointer<TFmAddWPFromExplorer> FmAddWPFromExplorer;
    QPointer<TFmImagesManger> FmImagesManger;
    QPointer<TFmOptions> FmOptions;
    bool m_closed = false;
    // The last removal while its undo is offered.
    RemovedPictures m_lastRemoval;
    QElapsedTimer m_sinceRemoval;
};
