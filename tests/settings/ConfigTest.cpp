/*
 * Exercises TConfig against a temporary home: settings in Wallpaper.ini, per-user values in
 * registry.ini and the autostart entry. The tests work from both ends, writing through a setter
 * and looking in the file, or changing the file and asking a getter. Some settings are held in the
 * object while others are read from the file at each call, so whether an edit shows depends on the
 * setting. A second TConfig over the same home stands for a restart.
 */
#include "settings/uConfig.h"
#include "tests/support/TestConfigLocations.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class ConfigTest : public ::testing::Test {
protected:
    TConfigLocations locations(bool legacyOs = false) const { return testConfigLocations(home, legacyOs); }
    QString iniPath() const { return home.appDataPath() + QStringLiteral("Wallpaper.ini"); }
    QString registryText() const { return QString::fromUtf8(TempHome::readFile(home.appDataPath() + "registry.ini")); }

    // The test framework builds a new fixture for each test, so no files carry over between tests.
    // Within one test, all configs made from locations() share this home and so the same files.
    TempHome home;
};

TEST_F(ConfigTest, EmptyProfileCreatesTheDataFolderAndGivesEveryDefault)
{
    TConfig config(locations());
    EXPECT_TRUE(QDir(home.appDataPath()).exists());
    EXPECT_EQ(config.AppPath(), home.appPath());
    EXPECT_EQ(config.AppDataPath(), home.appDataPath());
    EXPECT_EQ(config.AppWpPosition(), 2);
    EXPECT_EQ(config.ImageSize(), 1);
    // Milliseconds: the default is 60 minutes, 60 * 60000.
    EXPECT_EQ(config.PicChangeInterVal(), 3600000);
    EXPECT_EQ(config.Language(), "English");
    EXPECT_FALSE(config.ChangePicRandom());
    EXPECT_TRUE(config.ShowController());
    EXPECT_TRUE(config.ChangeOnStart());
    EXPECT_TRUE(config.ShowImgEditAlert());
    EXPECT_TRUE(config.AutoFillBlankSpace());
    EXPECT_EQ(config.DftCatalogID(), "");
    EXPECT_EQ(config.CurrentIndex(), 0);
    EXPECT_FALSE(config.RunAppWhenOsBoot());
    EXPECT_FALSE(QFile::exists(iniPath())) << "reading alone writes nothing";
}

TEST_F(ConfigTest, FailedUpdateVersionIsAbsentUntilRecordedAndSurvivesARestart)
{
    // Each statement uses a temporary TConfig that is gone at its end, so the value can travel
    // only through the file.
    EXPECT_EQ(TConfig(locations()).FailedUpdateVersion(), std::nullopt);
    TConfig(locations()).setFailedUpdateVersion(4);
    EXPECT_TRUE(TempHome::readFile(iniPath()).contains("FailedUpdateVersion=4\n"));
    EXPECT_EQ(TConfig(locations()).FailedUpdateVersion(), 4);
    // A word in place of the number reads as no value, the same as a missing key, rather than as
    // some default version.
    TempHome::writeFile(iniPath(), "[System]\nFailedUpdateVersion=four\n");
    EXPECT_EQ(TConfig(locations()).FailedUpdateVersion(), std::nullopt);
}

TEST_F(ConfigTest, HeldValuesIgnoreHandEditsWhileEachReadValuesFollowThem)
{
    TConfig config(locations());
    config.setCurrentIndex(1);
    config.setImageSize(1);
    // These edits go through separate IniFile objects, behind the config's back. CurrentIndex
    // follows at once and reads 7, while ImageSize and ShowController keep 1 and true until a new
    // TConfig is built.
    IniFile(iniPath()).writeString("System", "CurrentIndex", "7");
    IniFile(iniPath()).writeString("System", "ImageSize", "0");
    IniFile(iniPath()).writeString("System", "ShowController", "0");
    EXPECT_EQ(config.CurrentIndex(), 7);
    EXPECT_EQ(config.ImageSize(), 1);
    EXPECT_TRUE(config.ShowController());
    TConfig restarted(locations());
    EXPECT_EQ(restarted.ImageSize(), 0);
    EXPECT_FALSE(restarted.ShowController());
}

TEST_F(ConfigTest, WritesReachTheFileAtOnceInItsValueForms)
{
    TConfig config(locations());
    config.setShowController(false);
    config.setShowImgEditAlert(false);
    config.setChangePicRandom(true);
    config.setDftCatalogID("ABC");
    config.setAppWpPosition(0);
    // Opened while the config is still alive, so a setter that kept its value back until
    // destruction would fail here. Switches are stored as 1 and 0.
    IniFile ini(iniPath());
    EXPECT_EQ(ini.readString("System", "ShowController", "?"), "0");
    EXPECT_EQ(ini.readString("System", "ShowImgEditAlert", "?"), "0");
    EXPECT_EQ(ini.readString("System", "ChangePicRandom", "?"), "1");
    EXPECT_EQ(ini.readString("System", "DefaultCatalogID", "?"), "ABC");
    EXPECT_EQ(ini.readString("System", "AppWpPosition", "?"), "0");
    EXPECT_FALSE(config.ShowImgEditAlert());
}

TEST_F(ConfigTest, IntervalIsWrittenInMinutesAndReadInMillisecondsWithoutWrapping)
{
    TConfig config(locations());
    // Stored minutes times 60000. 71582 gives 4294920000, just under 2^32 = 4294967296, and 71583
    // gives 4294980000, just over it. In 32 bits the latter would wrap to 12704, turning about 50
    // days into 13 seconds.
    const std::pair<QString, qint64> cases[] = {
        { "5", 300000 },
        { "71582", 4294920000LL },
        { "71583", 4294980000LL }, // past what 32 bits of milliseconds hold
        { "100000000", 6000000000000LL }, // the largest the options accept
        { "-3", 3600000 }, // hand-edited garbage reads as the default
        { "ten", 3600000 },
    };
    for (const auto& [stored, expected] : cases) {
        IniFile(iniPath()).writeString("System", "PicChangeInterval", stored);
        EXPECT_EQ(config.PicChangeInterVal(), expected) << stored.toStdString();
    }
    // Setter and getter use different units: 5 goes in as minutes and comes back as 300000
    // milliseconds. Passing the getter's result to the setter would multiply the interval by
    // 60000.
    config.setPicChangeInterVal(5);
    EXPECT_EQ(IniFile(iniPath()).readString("System", "PicChangeInterval", ""), "5");
    EXPECT_EQ(config.PicChangeInterVal(), 300000);
}

TEST_F(ConfigTest, UnreadableNumbersGiveTheKeysDefaultsAndNegativeIndexesReadSoundly)
{
    // One file with several kinds of damage: words where a number or a switch belongs, an empty
    // value, a negative index and a line without an equals sign. ChangeOnStart stands after the
    // garbage line to show that reading goes on past it.
    TempHome::writeFile(iniPath(),
        "[System]\nImageSize=big\nShowController=yes\nAppWpPosition=\nCurrentIndex=-5\n"
        "this line is garbage\nChangeOnStart=0\n");
    TConfig config(locations());
    EXPECT_EQ(config.ImageSize(), 1);
    EXPECT_TRUE(config.ShowController());
    EXPECT_EQ(config.AppWpPosition(), 2);
    EXPECT_EQ(config.CurrentIndex(), 0);
    EXPECT_FALSE(config.ChangeOnStart());
    // A stored -5 reads as 0, but -1 set here comes back as -1, so callers must be ready for a
    // negative index.
    config.setCurrentIndex(-1);
    EXPECT_EQ(config.CurrentIndex(), -1);
}

TEST_F(ConfigTest, OldSettingsFileMovesFromTheProgramFolderOnce)
{
    // The old file has a lower-case name while iniPath() spells Wallpaper.ini, so the move has to
    // find the first and produce the second. The source is gone afterwards, which leaves nothing
    // for a later start to move.
    TempHome::writeFile(home.appPath() + "wallpaper.ini", "[System]\nImageSize=0\n");
    TConfig config(locations());
    EXPECT_EQ(config.ImageSize(), 0);
    EXPECT_FALSE(QFile::exists(home.appPath() + "wallpaper.ini"));
    EXPECT_TRUE(QFile::exists(iniPath()));
}

TEST_F(ConfigTest, OldSettingsFileIsIgnoredWhenTheDataFolderHasOne)
{
    TempHome::writeFile(iniPath(), "[System]\nImageSize=1\n");
    TempHome::writeFile(home.appPath() + "Wallpaper.ini", "[System]\nImageSize=0\n");
    TConfig config(locations());
    EXPECT_EQ(config.ImageSize(), 1);
    // The passed-over file stays as it was, neither merged nor deleted.
    EXPECT_EQ(TempHome::readFile(home.appPath() + "Wallpaper.ini"), "[System]\nImageSize=0\n");
}

TEST_F(ConfigTest, OnALegacySystemTheDataFolderIsTheProgramFolder)
{
    TempHome::writeFile(home.appPath() + "Wallpaper.ini", "[System]\nImageSize=0\n");
    // With the legacy flag both folders are the same, so the settings file is read where it lies
    // and the separate data folder is never created.
    TConfig config(locations(true));
    EXPECT_EQ(config.AppDataPath(), config.AppPath());
    EXPECT_EQ(config.ImageSize(), 0);
    EXPECT_FALSE(QDir(home.appDataPath()).exists());
}

TEST_F(ConfigTest, AppliedWallpaperIsRecordedWithTheStyleValuesOfItsPosition)
{
    TConfig config(locations());
    UserStore& store = config.userStore();
    struct Row {
        int code;
        const char* style;
        const char* tile;
    };
    // WallpaperStyle is 0 for both code 0 and code 1, and only TileWallpaper tells them apart.
    // Code 2 has to come last, because the check after the loop expects its values, 2 and 0, to be
    // still in place.
    for (const Row& row : { Row { 0, "0", "0" }, Row { 1, "0", "1" }, Row { 2, "2", "0" } }) {
        const QString path = QStringLiteral("/pictures/%1.jpg").arg(row.code);
        config.recordAppliedWallpaper(path, wallpaperPositionFromCode(row.code));
        EXPECT_EQ(store.readString(UserStore::kDesktopKey, "WallpaperStyle"), QString(row.style));
        EXPECT_EQ(store.readString(UserStore::kDesktopKey, "TileWallpaper"), QString(row.tile));
        EXPECT_EQ(store.readString(UserStore::kDesktopKey, "Wallpaper"), path);
    }
    config.recordAppliedWallpaper("/pictures/odd.jpg", wallpaperPositionFromCode(3));
    EXPECT_EQ(store.readString(UserStore::kDesktopKey, "Wallpaper"), QStringLiteral("/pictures/odd.jpg"));
    // Matching the raw text also fixes the order of the keys and that nothing stands between them.
    EXPECT_TRUE(registryText().contains(
        "[Control Panel\\Desktop]\nWallpaperStyle=2\nTileWallpaper=0\nWallpaper=/pictures/odd.jpg\n"))
        << "a code the desktop does not know leaves the style values as they were";
}

TEST_F(ConfigTest, RunTimesStartsAtZeroAndCountsInThePerUserStore)
{
    TConfig config(locations());
    EXPECT_EQ(config.RunTimes(), 0);
    // Once RunTimes() has returned, the 0 is already in the store, unlike the ini settings, which
    // reading leaves unwritten.
    EXPECT_TRUE(registryText().contains("[Software\\Quorly Wallpaper Tessaly]\nRunTimes=0\n"));
    config.setRunTimes(config.RunTimes() + 1);
    EXPECT_EQ(config.RunTimes(), 1);
    // A count that is not a number reads as 0, so counting starts over.
    config.userStore().writeString(UserStore::kProductKey, "RunTimes", "lots");
    EXPECT_EQ(config.RunTimes(), 0);
}

TEST_F(ConfigTest, StartAtLogonIsAnAutostartFileNamingThisExecutable)
{
    TConfig config(locations());
    const QString entry = home.configHome() + "/autostart/mirevo.desktop";
    config.setRunAppWhenOsBoot(true);
    EXPECT_TRUE(config.RunAppWhenOsBoot());
    const QString text = QString::fromUtf8(TempHome::readFile(entry));
    EXPECT_TRUE(text.contains("Exec=" + home.appPath() + "Mirevo\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Type=Application\n"));
    // A session skips the entry once the program is gone, and shows it with the program's icon.
    EXPECT_TRUE(text.contains("TryExec=" + home.appPath() + "Mirevo\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Icon=mirevo\n")) << text.toStdString();

    // The getter asks whether the entry starts this executable, not merely whether an entry
    // exists. The upper-case path still matches, while a copy in another folder gets false
    // although the file is there.
    TConfigLocations otherCase = locations();
    otherCase.executablePath = otherCase.executablePath.toUpper();
    EXPECT_TRUE(TConfig(otherCase).RunAppWhenOsBoot()) << "paths compare without regard to case";
    TConfigLocations otherCopy = locations();
    otherCopy.executablePath = home.root() + "/elsewhere/Mirevo";
    EXPECT_FALSE(TConfig(otherCopy).RunAppWhenOsBoot());

    config.setRunAppWhenOsBoot(false);
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_FALSE(config.RunAppWhenOsBoot());
}

TEST_F(ConfigTest, AutostartEntryQuotesAPathWithBlanks)
{
    TConfigLocations spaced = locations();
    // Exec is a command line, where an unquoted blank would end the program's path after "My".
    // TryExec names a file and takes no quotes. The last check shows that the quoted path is read
    // back as the same executable.
    spaced.executablePath = home.root() + "/My Apps/Mirevo";
    TConfig config(spaced);
    config.setRunAppWhenOsBoot(true);
    const QString text = QString::fromUtf8(TempHome::readFile(home.configHome() + "/autostart/mirevo.desktop"));
    EXPECT_TRUE(text.contains("Exec=\"" + home.root() + "/My Apps/Mirevo\"\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("TryExec=" + home.root() + "/My Apps/Mirevo\n")) << "TryExec is a plain path";
    EXPECT_TRUE(config.RunAppWhenOsBoot());
}

TEST_F(ConfigTest, ServiceAddressesHaveDefaultsAndCanBePointedElsewhere)
{
    TConfig config(locations());
    // Only the scheme and the @ are checked, so the default addresses can change without touching
    // this test.
    EXPECT_TRUE(config.WebSiteUrl().startsWith("https://"));
    EXPECT_TRUE(config.AdServerUrl().startsWith("https://"));
    EXPECT_TRUE(config.SupportAddress().contains('@'));
    // The same config object picks up the AdServer key on its next call, with no restart.
    IniFile(iniPath()).writeString("System", "AdServer", "http://127.0.0.1:8080");
    EXPECT_EQ(config.AdServerUrl(), "http://127.0.0.1:8080");
}

} // namespace
