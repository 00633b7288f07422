/*
 * Keeps the program's settings in an INI file, a user store and the autostart entry. The
 * constructor settles the folders, moves an older INI file over and then reads six values into
 * members; the other INI settings are asked from FIniFile at each call. Setters write at once and
 * return whether that worked. A failed write ends in settingsFileFailed(), which logs it, keeps
 * the reason for requireWritten() and passes the first problem to the handler, or holds it until
 * there is one. GetConfig() gives out the shared instance.
 */
#include "settings/uConfig.h"

#include "platform/Autostart.h"
#include "platform/Launcher.h"
#include "platform/SpecialFolders.h"
#include "settings/SettingsLog.h"
#include "settings/uLanguageObject.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <memory>
#include <stdexcept>

namespace {

const QString kIniFileName = QStringLiteral("Wallpaper.ini");
const QString kRunKeyValue = TConfig::kProductName;

// The file in `folder` whose name matches `fileName` without regard to case, if any.
QString findIgnoringCase(const QString& folder, const QString& fileName)
{
    const QDir dir(folder);
    // An exact match wins, so with both "Wallpaper.ini" and "wallpaper.ini" present the result
    // does not depend on the order of the listing.
    if (dir.exists(fileName))
        return dir.filePath(fileName);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& entry : entries) {
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return QString();
}

// What the autostart entry starts: an installed copy's launcher, so that the entry outlives a
// move of the program folder; any other copy names its own executable, as it always has.
QString startPath(const QString& executablePath)
{
    // An empty answer means that the executable has no installed launcher.
    const QString launcher = platform::installedLauncherFor(executablePath);
    return launcher.isEmpty() ? executablePath : launcher;
}

} // namespace

TConfigLocations TConfigLocations::fromSystem()
{
    TConfigLocations locations;
    locations.appPath = platform::executableFolder();
    // Derived from appPath, which therefore has to be filled in first.
    locations.shippedDataPath = platform::shippedDataFolderFor(locations.appPath);
    locations.appDataRoot = platform::dataHomePath();
    locations.configHome = platform::configHomePath();
    locations.executablePath = platform::executablePath();
    locations.legacyOs = platform::isLegacyOsVersion();
    return locations;
}

void MoveLegacyFileToDataFolder(const QString& fileName, const QString& appPath, const QString& appDataPath)
{
    // A file already in the data folder, in any spelling, counts as the current one and is not
    // replaced by the older one.
    if (QDir(appPath) == QDir(appDataPath) || !findIgnoringCase(appDataPath, fileName).isEmpty())
        return;
    // The old file may differ in case; the copy gets the spelling of `fileName`, the one opened
    // afterwards.
    const QString source = findIgnoringCase(appPath, fileName);
    if (source.isEmpty())
        return;
    // Copy first: the program folder's file goes only once the data folder holds it.
    if (QFile::copy(source, QDir(appDataPath).filePath(fileName)))
        QFile::remove(source);
}

// Members are initialised in the order the class declares them, whatever the order here. FIniFile
// and FRegSet are built from FAppDataPath, so it must stay declared before them.
TConfig::TConfig(const TConfigLocations& locations)
    : FAppPath(locations.appPath)
    , FAppDataPath(locations.legacyOs ? locations.appPath
                                      : locations.appDataRoot + QLatin1Char('/') + product::kFolder + QLatin1Char('/'))
    , FIniFile(FAppDataPath + kIniFileName)
    , FRegSet(FAppDataPath)
    , m_shippedDataPath(locations.shippedDataPath.isEmpty() ? locations.appPath : locations.shippedDataPath)
    , m_executablePath(locations.executablePath)
    , m_configHome(locations.configHome)
{
    // The callback holds `this`, so the object must not change its address while the two stores
    // exist. It is set ahead of the reads below, so that a failure they report is not lost.
    const auto failed = [this](const QString& reason) { settingsFileFailed(reason); };
    FIniFile.setOnFailure(failed);
    FRegSet.setOnFailure(failed);
    // On a legacy system the data folder is the program folder itself, so there is nothing to
    // create or move.
    if (!locations.legacyOs) {
        QDir().mkpath(FAppDataPath);
        MoveLegacyFileToDataFolder(kIniFileName, FAppPath, FAppDataPath);
    }
    FShowController = FIniFile.readBool(kSection, QStringLiteral("ShowController"), true);
    FChangeOnStart = FIniFile.readBool(kSection, QStringLiteral("ChangeOnStart"), true);
    FShowImgEditAlert = FIniFile.readBool(kSection, QStringLiteral("ShowImgEditAlert"), true);
    FImageSize = FIniFile.readInteger(kSection, QStringLiteral("ImageSize"), 1);
    FAutoFillBlankSpace = FIniFile.readBool(kSection, QStringLiteral("AutoFillBlankSpace"), true);
    FDftCatalogID = FIniFile.readString(kSection, QStringLiteral("DefaultCatalogID"), QString());
}

// The member takes the new value even when the write fails; false then means that only this run
// knows it. The next five setters work the same way.
bool TConfig::setShowController(bool value)
{
    FShowController = value;
    return FIniFile.writeBool(kSection, QStringLiteral("ShowController"), value);
}

bool TConfig::setChangeOnStart(bool value)
{
    FChangeOnStart = value;
    return FIniFile.writeBool(kSection, QStringLiteral("ChangeOnStart"), value);
}

bool TConfig::setShowImgEditAlert(bool value)
{
    FShowImgEditAlert = value;
    return FIniFile.writeBool(kSection, QStringLiteral("ShowImgEditAlert"), value);
}

bool TConfig::setImageSize(int value)
{
    FImageSize = value;
    return FIniFile.writeInteger(kSection, QStringLiteral("ImageSize"), value);
}

bool TConfig::setAutoFillBlankSpace(bool value)
{
    FAutoFillBlankSpace = value;
    return FIniFile.writeBool(kSection, QStringLiteral("AutoFillBlankSpace"), value);
}

bool TConfig::setDftCatalogID(const QString& value)
{
    FDftCatalogID = value;
    return FIniFile.writeString(kSection, QStringLiteral("DefaultCatalogID"), value);
}

int TConfig::AppWpPosition() const
{
    return FIniFile.readInteger(kSection, QStringLiteral("AppWpPosition"), 2);
}

bool TConfig::setAppWpPosition(int value)
{
    return FIniFile.writeInteger(kSection, QStringLiteral("AppWpPosition"), value);
}

ScreensMode TConfig::SeveralScreens() const
{
    return screensModeFromCode(FIniFile.readInteger(kSection, QStringLiteral("SeveralScreens"), 0));
}

bool TConfig::setSeveralScreens(ScreensMode value)
{
    return FIniFile.writeInteger(kSection, QStringLiteral("SeveralScreens"), int(value));
}

bool TConfig::ChangePicRandom() const
{
    return FIniFile.readBool(kSection, QStringLiteral("ChangePicRandom"), false);
}

bool TConfig::setChangePicRandom(bool value)
{
    return FIniFile.writeBool(kSection, QStringLiteral("ChangePicRandom"), value);
}

int TConfig::CurrentIndex() const
{
    const int index = FIniFile.readInteger(kSection, QStringLiteral("CurrentIndex"), 0);
    // -1 is let through as a stored value, while -2 and below read as 0. There is no upper limit
    // here, so a caller has to check the index against its own list.
    return index < -1 ? 0 : index;
}

bool TConfig::setCurrentIndex(int value)
{
    return FIniFile.writeInteger(kSection, QStringLiteral("CurrentIndex"), value);
}

QString TConfig::Language() const
{
    return FIniFile.readString(kSection, QStringLiteral("Language"), QStringLiteral("English"));
}

qint64 TConfig::PicChangeInterVal() const
{
    constexpr qint64 kDefaultMinutes = 60;
    // Read as text because the accepted range goes beyond a 32-bit int: 3000000000 is valid here.
    // A missing entry gives empty text, which fails to parse and ends as the default.
    const QString text = FIniFile.readString(kSection, QStringLiteral("PicChangeInterval"), QString());
    bool ok = false;
    qint64 minutes = text.toLongLong(&ok, 10);
    // The options dialog stores at most 100000000 minutes; anything past a 32-bit count is
    // hand-edited garbage and reads as the default, like any other unreadable number.
    if (!ok || minutes < 0 || minutes > 0xFFFFFFFFLL)
        minutes = kDefaultMinutes;
    // Stored minutes come out as milliseconds: 5 gives 300000. The highest accepted count gives
    // 257698037700000, well within 64 bits. A stored 0 stays 0.
    return minutes * 60000;
}

// Takes minutes although the getter returns milliseconds, so a value read there must be divided by
// 60000 before it is passed back.
bool TConfig::setPicChangeInterVal(qint64 minutes)
{
    return FIniFile.writeString(kSection, QStringLiteral("PicChangeInterval"), QString::number(minutes));
}

bool TConfig::CountIntervalAcrossRestarts() const
{
    return FIniFile.readBool(kSection, QStringLiteral("CountIntervalAcrossRestarts"), false);
}

bool TConfig::setCountIntervalAcrossRestarts(bool value)
{
    return FIniFile.writeBool(kSection, QStringLiteral("CountIntervalAcrossRestarts"), value);
}

std::optional<qint64> TConfig::NextChangeTime() const
{
    // Written as UTC time for a person to read.
    const QDateTime time = QDateTime::fromString(
        FIniFile.readString(kSection, QStringLiteral("NextChangeTime"), QString()), Qt::ISODateWithMs);
    // A missing or unreadable entry gives no time at all, which callers can tell from a real one.
    return time.isValid() ? std::optional<qint64>(time.toMSecsSinceEpoch()) : std::nullopt;
}

bool TConfig::setNextChangeTime(qint64 msecsSinceEpoch)
{
    // The UTC text ends in "Z", which is what makes the getter read it back as the same moment:
    // 1500 is stored as "1970-01-01T00:00:01.500Z".
    return FIniFile.writeString(kSection, QStringLiteral("NextChangeTime"),
        QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::UTC).toString(Qt::ISODateWithMs));
}

std::optional<int> TConfig::FailedUpdateVersion() const
{
    bool ok = false;
    // Read as text so that a missing entry, which does not parse, stays distinct from a stored 0.
    const int version = FIniFile.readString(kSection, QStringLiteral("FailedUpdateVersion"), QString()).toInt(&ok);
    return ok ? std::optional<int>(version) : std::nullopt;
}

bool TConfig::setFailedUpdateVersion(int version)
{
    return FIniFile.writeInteger(kSection, QStringLiteral("FailedUpdateVersion"), version);
}

QString TConfig::WebSiteUrl() const
{
    return FIniFile.readString(kSection, QStringLiteral("WebSite"), QStringLiteral("https://www.quorly.com"));
}

QString TConfig::AdServerUrl() const
{
    return FIniFile.readString(kSection, QStringLiteral("AdServer"), QStringLiteral("https://ads.quorly.com"));
}

QString TConfig::SupportAddress() const
{
    return FIniFile.readString(kSection, QStringLiteral("SupportAddress"), QStringLiteral("support@quorly.com"));
}

bool TConfig::RunAppWhenOsBoot() const
{
    // True only if the entry starts what this copy would register itself; an entry that names
    // another copy reads as off.
    const QString registered = AutostartEntry(m_configHome).registeredExecutable();
    return !registered.isEmpty() && registered.compare(startPath(m_executablePath), Qt::CaseInsensitive) == 0;
}

bool TConfig::setRunAppWhenOsBoot(bool value)
{
    AutostartEntry entry(m_configHome);
    const bool written = value ? entry.registerExecutable(startPath(m_executablePath), kProductName) : entry.remove();
    // The autostart entry is not one of the stores hooked up in the constructor, so its failure is
    // reported by hand.
    if (!written)
        settingsFileFailed(QStringLiteral("Cannot write ") + entry.fileName());
    return written;
}

int TConfig::RunTimes() const
{
    // Empty for a missing counter and for unreadable text alike. The lookup as text below tells
    // them apart, so only a missing one is written and this const getter leaves damaged text as it
    // is.
    const auto stored = FRegSet.readInteger(UserStore::kProductKey, QStringLiteral("RunTimes"));
    if (stored)
        return *stored;
    // A missing counter is created at 0; unreadable text counts as 0 too.
    if (!FRegSet.readString(UserStore::kProductKey, QStringLiteral("RunTimes")))
        FRegSet.writeInteger(UserStore::kProductKey, QStringLiteral("RunTimes"), 0);
    return 0;
}

bool TConfig::setRunTimes(int value)
{
    return FRegSet.writeInteger(UserStore::kProductKey, QStringLiteral("RunTimes"), value);
}

void TConfig::recordAppliedWallpaper(const QString& path, WallpaperPosition position)
{
    QList<std::pair<QString, QString>> values;
    // A position without style values leaves the stored style alone, and only the path is
    // recorded. The values are collected first so that a single call writes them together.
    if (const auto style = desktopStyleValues(position)) {
        values.append({ QStringLiteral("WallpaperStyle"), style->wallpaperStyle });
        values.append({ QStringLiteral("TileWallpaper"), style->tileWallpaper });
    }
    values.append({ QStringLiteral("Wallpaper"), path });
    FRegSet.writeStrings(UserStore::kDesktopKey, values);
}

void TConfig::settingsFileFailed(const QString& reason)
{
    qCWarning(lcSettings).noquote() << reason;
    // Set before the early return below, because requireWritten() needs the latest reason even
    // when the user has already been told of a problem.
    m_lastFailure = reason;
    // One message per run: later failures only reach the log, whether the first has been shown or
    // still waits for a handler.
    if (m_problemTold || !m_untoldProblem.isEmpty())
        return;
    m_untoldProblem = reason + QStringLiteral(".\n") + kProductName
        + QStringLiteral(" goes on with the settings it has; the file keeps what it held before.");
    tellSettingsProblem();
}

// Wraps a setter's result, as in requireWritten(setImageSize(2)), and turns false into an
// exception. Call it right after the write, since the next failure replaces the reason it quotes.
void TConfig::requireWritten(bool written) const
{
    if (!written)
        throw std::runtime_error(GetLanguage().OthersSettingsNotSaved().arg(m_lastFailure).toStdString());
}

void TConfig::setOnSettingsProblem(TSettingsProblemHandler handler)
{
    // A problem from before this call, such as one during construction, is told right away.
    m_onSettingsProblem = std::move(handler);
    tellSettingsProblem();
}

void TConfig::tellSettingsProblem()
{
    if (!m_onSettingsProblem || m_untoldProblem.isEmpty())
        return;
    // The flag is set and the text emptied before the handler runs, so a write that fails inside
    // the handler does not call it again.
    m_problemTold = true;
    m_onSettingsProblem(std::exchange(m_untoldProblem, QString()));
}

TConfig& GetConfig()
{
    // Built on the first call, which C++ guards against threads arriving together. The constructor
    // can run settingsFileFailed(), so neither may call GetConfig(): entering this initialisation
    // again is undefined.
    static const std::unique_ptr<TConfig> config = std::make_unique<TConfig>(TConfigLocations::fromSystem());
    return *config;
}
