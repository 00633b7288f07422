#pragma once

#include "base/Product.h"
#include "inifile/IniFile.h"
#include "platform/UserStore.h"
#include "platform/desktop/WallpaperPosition.h"
#include "settings/ScreensMode.h"

#include <QString>

#include <functional>
#include <optional>

// Where a TConfig finds the program, its data and the user's folders. GetConfig fills it
// from the running system; tests point it at temporary folders.
struct TConfigLocations {
    QString appPath; // program folder, with a trailing separator
    // The shipped files that do not depend on the architecture (languages/, wallpaper/,
    // images/), with a trailing separator; empty means the program folder.
    QString shippedDataPath;
    QString appDataRoot; // the user's application-data folder (XDG data home), no trailing separator
    QString configHome; // the user's config folder, for the autostart entry
    QString executablePath; // full path of the running executable
    bool legacyOs = false; // the data folder is then the program folder

    static TConfigLocations fromSystem();
};

// The program's settings: "Wallpaper.ini" (section System) in the data folder, plus the
// per-user store that stands in for the registry. Some values are read once and held,
// the others are read from the file at every access; every write reaches the file at once.
class TConfig {
public:
    static inline const QString kSection = QStringLiteral("System");
    static inline const QString kProductName = product::kName;

    explicit TConfig(const TConfigLocations& locations);
    TConfig(const TConfig&) = delete;
    TConfig& operator=(const TConfig&) = delete;

    const QString& AppPath() const { return FAppPath; }
    const QString& AppDataPath() const { return FAppDataPath; }
    // Where the shipped languages/, wallpaper/ and images/ are: /usr/share/mirevo/ for a
    // package, the program folder for a build folder.
    const QString& ShippedDataPath() const { return m_shippedDataPath; }

    // Every setter writes the file at once and returns whether the write reached it; what went
    // wrong is then lastWriteFailure().

    // Held values: read at creation.
    bool ShowController() const { return FShowController; }
    bool setShowController(bool value);
    bool ChangeOnStart() const { return FChangeOnStart; }
    bool setChangeOnStart(bool value);
    bool ShowImgEditAlert() const { return FShowImgEditAlert; }
    bool setShowImgEditAlert(bool value);
    int ImageSize() const { return FImageSize; }
    bool setImageSize(int value);
    bool AutoFillBlankSpace() const { return FAutoFillBlankSpace; }
    bool setAutoFillBlankSpace(bool value);
    const QString& DftCatalogID() const { return FDftCatalogID; }
    bool setDftCatalogID(const QString& value);

    // Values read from the file at every access.
    int AppWpPosition() const;
    bool setAppWpPosition(int value);
    // How several screens are used; a missing or unknown code is the same picture on each.
    ScreensMode SeveralScreens() const;
    bool setSeveralScreens(ScreensMode value);
    bool ChangePicRandom() const;
    bool setChangePicRandom(bool value);
    // -1 means "no current picture"; any other negative number reads as 0.
    int CurrentIndex() const;
    bool setCurrentIndex(int value);
    QString Language() const;
    // The stored number is minutes and is written as given; reading returns milliseconds,
    // carried in 64 bits so that no stored minute count wraps. A negative count reads as
    // the default of 60 minutes.
    qint64 PicChangeInterVal() const;
    bool setPicChangeInterVal(qint64 minutes);
    // Count the interval across restarts: the next change keeps its time when the program
    // ends and starts again (a long interval survives logging out and in). Off by default.
    bool CountIntervalAcrossRestarts() const;
    bool setCountIntervalAcrossRestarts(bool value);
    // The time of the next automatic change, in milliseconds since 1970 UTC, kept while
    // CountIntervalAcrossRestarts is on; nothing when none is kept or it does not read.
    std::optional<qint64> NextChangeTime() const;
    bool setNextChangeTime(qint64 msecsSinceEpoch);

    // The package version of a necessary release that the updater could not install: Mirevo
    // then offers it through the normal question instead of ending itself for it again.
    std::optional<int> FailedUpdateVersion() const;
    bool setFailedUpdateVersion(int version);

    // Addresses of the maker's services, editable in the settings file.
    QString WebSiteUrl() const;
    QString AdServerUrl() const;
    QString SupportAddress() const;

    // Per-user store values.
    bool RunAppWhenOsBoot() const;
    bool setRunAppWhenOsBoot(bool value);
    int RunTimes() const;
    bool setRunTimes(int value);
    // What the desktop was last given: the file as "Wallpaper", and the desktop style values
    // of its position, recorded together in one write (a position the desktop does not know
    // records the file alone).
    void recordAppliedWallpaper(const QString& path, WallpaperPosition position);

    // A settings file that cannot be read or saved (a full disk, a read-only folder, no read
    // permission, a folder in the file's place): every failure is logged, and the user is
    // told once per run, through this handler, in a message that names the file and the
    // reason. A failure found before a handler is set waits for it.
    using TSettingsProblemHandler = std::function<void(const QString& message)>;
    void setOnSettingsProblem(TSettingsProblemHandler handler);

    // Why the last write that failed failed, naming the file.
    const QString& lastWriteFailure() const { return m_lastFailure; }
    // For a command that writes settings: throws, with a message for the person that names the
    // file and the reason, when `written` is false.
    void requireWritten(bool written) const;

    IniFile& iniFile() { return FIniFile; }
    UserStore& userStore() { return FRegSet; }
    const QString& executablePath() const { return m_executablePath; }

private:
    QString FAppPath;
    QString FAppDataPath;
    IniFile FIniFile;
    mutable UserStore FRegSet; // reading RunTimes creates a missing counter
    bool FShowController;
    bool FChangeOnStart;
    bool FShowImgEditAlert;
    int FImageSize;
    bool FAutoFillBlankSpace;
    QString FDftCatalogID;

    QString m_shippedDataPath;
    QString m_executablePath;
    QString m_configHome;

    void settingsFileFailed(const QString& reason);
    void tellSettingsProblem();
    TSettingsProblemHandler m_onSettingsProblem;
    QString m_untoldProblem;
    QString m_lastFailure;
    bool m_problemTold = false;
};

// The process's one settings object, created at the first call from the running system.
TConfig& GetConfig();

// The old-settings-file rule, shared by the settings file and the library database: when
// the data folder has no file of that name (in any letter case), the program folder's file
// is copied there and removed from the program folder once the copy succeeded.
void MoveLegacyFileToDataFolder(const QString& fileName, const QString& appPath, const QString& appDataPath);
