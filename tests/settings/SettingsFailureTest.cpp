// Settings on a full or read-only disk and settings files that cannot be read: the files keep
// every byte, each failure is logged and the user is told once per run.
#include "settings/uConfig.h"
#include "tests/support/NoFileAccessOverride.h"
#include "tests/support/TestConfigLocations.h"
#include "tests/support/TinyTmpfs.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Global because a Qt message handler is a plain function and cannot carry an object of its own.
QStringList capturedWarnings;

// Keeps warnings and drops the rest. Nothing is passed on to the previous handler, so no message
// is printed by it while a capture lives.
void captureWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        capturedWarnings.append(message);
}

// Collects the warnings logged while it lives.
class WarningCapture {
public:
    // qInstallMessageHandler returns the handler it replaces, which the destructor puts back. The
    // list is shared, so one capture at a time: a second one would clear what the first had
    // collected.
    WarningCapture()
        : m_previous(qInstallMessageHandler(captureWarning))
    {
        capturedWarnings.clear();
    }
    ~WarningCapture() { qInstallMessageHandler(m_previous); }
    // A reference to the shared list, so it also shows warnings that arrive after the call.
    const QStringList& warnings() const { return capturedWarnings; }

private:
    QtMessageHandler m_previous;
};

// The values differ from those the tests write (CurrentIndex 3 against 4, PicChangeInterval 5
// against 30), so a write that got through would change the bytes. The hand-written comment line
// must survive too.
const QByteArray kWallpaperIni = "; kept by hand\n[System]\nShowController=0\nImageSize=0\nLanguage=Deutsch\n"
                                 "CurrentIndex=3\nPicChangeInterval=5\n";
// RunTimes 7 and a.jpg stand against the 8 and b.jpg that the tests try to write.
const QByteArray kRegistryIni = "[Software\\Quorly Wallpaper Tessaly]\nRunTimes=7\n\n[Control Panel\\Desktop]\n"
                                "WallpaperStyle=2\nTileWallpaper=0\nWallpaper=/pictures/a.jpg\n";

// The settings' data folder on a tiny file system of its own.
class SettingsOnTinyDiskTest : public ::testing::Test {
protected:
    // Skips where the small file system cannot be mounted; a skip in SetUp keeps the test body
    // from running.
    void SetUp() override
    {
        if (!disk.isMounted())
            GTEST_SKIP() << disk.skipReason().toStdString();
        locations = testConfigLocations(home);
        // Moves just the data folder to the small disk; the other locations stay in home. Both
        // files are written here, before a test fills the disk or makes it read-only.
        locations.appDataRoot = disk.path();
        dataFolder = disk.path() + QStringLiteral("/Quorly/Wallpaper Tessaly/");
        TempHome::writeFile(dataFolder + "Wallpaper.ini", kWallpaperIni);
        TempHome::writeFile(dataFolder + "registry.ini", kRegistryIni);
    }

    // The context tells which write had been made when a comparison fails.
    void expectFilesUnchanged(const std::string& context) const
    {
        EXPECT_EQ(TempHome::readFile(dataFolder + "Wallpaper.ini"), kWallpaperIni) << context;
        EXPECT_EQ(TempHome::readFile(dataFolder + "registry.ini"), kRegistryIni) << context;
        // Hidden entries are listed as well, so a leftover temporary file with a leading dot is
        // seen. QDir sorts by name without regard to case, which puts "registry.ini" before
        // "Wallpaper.ini".
        const QStringList names = QDir(dataFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(names, QStringList({ "registry.ini", "Wallpaper.ini" })) << context << ": no temporary file stays";
    }

    TempHome home;
    TinyTmpfs disk { 128 };
    TConfigLocations locations;
    QString dataFolder;
};

// Every write the settings make, one after the other on the same full disk.
const std::vector<std::pair<const char*, std::function<void(TConfig&)>>>& everySettingsWrite()
{
    // Built once, so the reference stays valid and its size can serve as the expected number of
    // warnings. The name beside each write goes into the failure message.
    static const std::vector<std::pair<const char*, std::function<void(TConfig&)>>> writes {
        { "ShowController", [](TConfig& c) { c.setShowController(true); } },
        { "ChangeOnStart", [](TConfig& c) { c.setChangeOnStart(false); } },
        { "ShowImgEditAlert", [](TConfig& c) { c.setShowImgEditAlert(false); } },
        { "ImageSize", [](TConfig& c) { c.setImageSize(1); } },
        { "AutoFillBlankSpace", [](TConfig& c) { c.setAutoFillBlankSpace(false); } },
        { "DefaultCatalogID", [](TConfig& c) { c.setDftCatalogID("0E8C3D0B-0000-4000-8000-000000000001"); } },
        { "AppWpPosition", [](TConfig& c) { c.setAppWpPosition(1); } },
        { "ChangePicRandom", [](TConfig& c) { c.setChangePicRandom(true); } },
        { "CurrentIndex", [](TConfig& c) { c.setCurrentIndex(4); } },
        { "PicChangeInterval", [](TConfig& c) { c.setPicChangeInterVal(30); } },
        { "RunTimes", [](TConfig& c) { c.setRunTimes(8); } },
        { "AppliedWallpaper",
            [](TConfig& c) { c.recordAppliedWallpaper("/pictures/b.jpg", WallpaperPosition::Tile); } },
    };
    return writes;
}

TEST_F(SettingsOnTinyDiskTest, FullDiskKeepsEverySettingsFileAndTellsOnce)
{
    // Reads the files while the disk still has room; the handler is set before the first failure,
    // so the message comes during the writes.
    TConfig config(locations);
    QStringList told;
    config.setOnSettingsProblem([&told](const QString& message) { told.append(message); });
    disk.fill();
    // Started after the disk is full, so that the count below holds the warnings of the writes
    // alone.
    const WarningCapture log;
    for (const auto& [name, write] : everySettingsWrite()) {
        write(config);
        expectFilesUnchanged(name);
    }
    // Twelve writes must give twelve warnings but a single message to the user.
    // recordAppliedWallpaper therefore has to log one warning, not one for each value it stores.
    EXPECT_EQ(log.warnings().size(), qsizetype(everySettingsWrite().size())) << "every failed write is logged";
    ASSERT_EQ(told.size(), 1) << "told once per run";
    // The first write in the list, ShowController, goes to Wallpaper.ini, so the one message names
    // that file. The later failures in registry.ini are logged without a message.
    EXPECT_TRUE(told.constFirst().contains(dataFolder + "Wallpaper.ini")) << told.constFirst().toStdString();
    EXPECT_TRUE(told.constFirst().contains("No space left on device")) << told.constFirst().toStdString();
    // setShowImgEditAlert(false) could not be stored, yet the getter returns false.
    EXPECT_FALSE(config.ShowImgEditAlert()) << "the run goes on with the value it was given";
}

TEST_F(SettingsOnTinyDiskTest, ReadOnlyFolderIsToldWithItsReason)
{
    ASSERT_TRUE(disk.setReadOnly(true));
    TConfig config(locations);
    // RunTimes is kept in registry.ini and fails first, so the message must name that file; the
    // failed CurrentIndex write in Wallpaper.ini adds no second one.
    config.setRunTimes(8);
    config.setCurrentIndex(1);
    expectFilesUnchanged("read-only");
    QStringList told;
    // Both failures lie before this call, so the message must be delivered by setting the handler.
    config.setOnSettingsProblem([&told](const QString& message) { told.append(message); });
    ASSERT_EQ(told.size(), 1) << "a failure found before the handler was set waits for it";
    EXPECT_TRUE(told.constFirst().contains(dataFolder + "registry.ini")) << told.constFirst().toStdString();
    EXPECT_TRUE(told.constFirst().contains("Read-only file system")) << told.constFirst().toStdString();
}

// A settings file that is there but cannot be read keeps its content over a whole start: the
// run uses the defaults and the user hears of it once.
class UnreadableSettingsTest : public ::testing::TestWithParam<const char*> {
protected:
    TempHome home;
};

TEST_P(UnreadableSettingsTest, ModeWriteOnlyFileKeepsItsContentOverAStart)
{
    const QString dataFolder = home.appDataPath();
    const QString unreadable = dataFolder + GetParam();
    TempHome::writeFile(dataFolder + "Wallpaper.ini", kWallpaperIni);
    TempHome::writeFile(dataFolder + "registry.ini", kRegistryIni);
    // Mode 0200 lets the owner write but not read. Code that took the unreadable file for an empty
    // one could therefore write defaults over it, and that is what this test watches for.
    ASSERT_EQ(::chmod(QFile::encodeName(unreadable).constData(), 0200), 0);
    QStringList told;
    {
        // A privileged user reads files whatever their mode, which would leave nothing to test.
        // The override lives in this block alone, so it has ended when the bytes are compared
        // below.
        const NoFileAccessOverride normalUser;
        ASSERT_TRUE(normalUser.isActive()) << normalUser.failure().toStdString();
        const WarningCapture log;
        TConfig config(testConfigLocations(home));
        // What a start does with the settings: count the run, record the wallpaper, move on.
        config.setRunTimes(config.RunTimes() + 1);
        config.recordAppliedWallpaper("/pictures/b.jpg", WallpaperPosition::Centre);
        config.setCurrentIndex(config.CurrentIndex() + 1);
        // Set after the failed reads and writes, yet one message is expected for all of them.
        config.setOnSettingsProblem([&told](const QString& message) { told.append(message); });
        const bool wallpaperIniRefused = QString(GetParam()) == "Wallpaper.ini";
        EXPECT_EQ(config.ImageSize(), wallpaperIniRefused ? 1 : 0) << "the default, or the value the file holds";
        EXPECT_EQ(config.Language(), wallpaperIniRefused ? "English" : "Deutsch");
        // With registry.ini readable the count is 7 + 1 = 8. With it unreadable the answer is 0,
        // although setRunTimes was called just before: the new count does not take.
        EXPECT_EQ(config.RunTimes(), wallpaperIniRefused ? 8 : 0);
        EXPECT_FALSE(log.warnings().isEmpty());
    }
    // The QString on one side makes this a comparison of text; two const char pointers would be
    // compared by address.
    EXPECT_EQ(TempHome::readFile(dataFolder + GetParam()),
        GetParam() == QString("Wallpaper.ini") ? kWallpaperIni : kRegistryIni);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.constFirst().contains(unreadable)) << told.constFirst().toStdString();
    EXPECT_TRUE(told.constFirst().contains("Permission denied")) << told.constFirst().toStdString();
}

// Test names may not contain a dot, so "Wallpaper.ini" becomes "Wallpaperini".
INSTANTIATE_TEST_SUITE_P(Files, UnreadableSettingsTest, ::testing::Values("Wallpaper.ini", "registry.ini"),
    [](const auto& info) { return QString(info.param).remove(QLatin1Char('.')).toStdString(); });

} // namespace
