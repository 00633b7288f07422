// Where the program's own files go when its shipped files are read-only (an installed copy),
// where an installed copy finds its shipped files, and what its autostart entry starts.
#include "platform/Launcher.h"
#include "settings/ProgramFiles.h"
#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "tests/support/TestConfigLocations.h"
#include "tests/support/TinyTmpfs.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString kPicture = QStringLiteral("images/fill_in_blank_space.jpg");

class ReadOnlyProgramFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!disk.isMounted())
            GTEST_SKIP() << disk.skipReason().toStdString();
        TempHome::writeFile(home.appPath() + kPicture, "shipped");
        ASSERT_TRUE(disk.setReadOnly(true));
    }

    TempHome home;
    TinyTmpfs disk { 128, home.appPath() };
};

TEST_F(ReadOnlyProgramFolder, WritesGoToTheDataFolderAndReadsLookThereFirst)
{
    TConfig config(testConfigLocations(home));
    EXPECT_FALSE(programfiles::isShippedFolderWritable(config));

    // Nothing of the user's yet: the shipped file is read.
    EXPECT_EQ(programfiles::forReading(config, kPicture), home.appPath() + kPicture);

    const QString written = programfiles::forWriting(config, kPicture);
    EXPECT_EQ(written, home.appDataPath() + kPicture);
    EXPECT_TRUE(QDir(home.appDataPath() + "images").exists()) << "the folder is there for the write";
    TempHome::writeFile(written, "the user's own");
    EXPECT_EQ(programfiles::forReading(config, kPicture), written);
    EXPECT_EQ(TempHome::readFile(home.appPath() + kPicture), "shipped");
    EXPECT_EQ(programfiles::forWriting(config, "Wallpaper.bmp"), home.appDataPath() + "Wallpaper.bmp");
}

TEST(WritableProgramFolder, KeepsEverythingInTheProgramFolder)
{
    TempHome home;
    // A file of the same name in the data folder changes nothing for such a copy.
    TempHome::writeFile(home.appDataPath() + kPicture, "left from an installed copy");
    TConfig config(testConfigLocations(home));
    EXPECT_TRUE(programfiles::isShippedFolderWritable(config));
    EXPECT_EQ(programfiles::forReading(config, kPicture), home.appPath() + kPicture);
    EXPECT_EQ(programfiles::forWriting(config, kPicture), home.appPath() + kPicture);
}

// An installed layout: <prefix>/lib/mirevo/Mirevo and <prefix>/bin/mirevo.
struct LauncherCase {
    const char* name;
    const char* linkTarget; // relative to bin/; empty for no launcher
    bool startsThroughLauncher;
};

class InstalledLauncher : public ::testing::TestWithParam<LauncherCase> { };

TEST_P(InstalledLauncher, AutostartStartsTheLauncherOnlyWhenItStartsThisProgram)
{
    TempHome home;
    const QString prefix = home.root() + "/prefix";
    const QString program = TempHome::writeFile(prefix + "/lib/mirevo/Mirevo", "program");
    TempHome::writeFile(prefix + "/lib/other/Mirevo", "another program");
    QDir().mkpath(prefix + "/bin");
    const QString launcher = prefix + "/bin/mirevo";
    if (*GetParam().linkTarget) {
        ASSERT_TRUE(QFile::link(QString::fromUtf8(GetParam().linkTarget), launcher));
    }

    TConfigLocations locations = testConfigLocations(home);
    locations.appPath = prefix + "/lib/mirevo/";
    locations.executablePath = program;
    TConfig config(locations);
    config.setRunAppWhenOsBoot(true);
    const QString text = QString::fromUtf8(TempHome::readFile(home.configHome() + "/autostart/mirevo.desktop"));
    const QString expected = GetParam().startsThroughLauncher ? launcher : program;
    EXPECT_TRUE(text.contains("Exec=" + expected + "\n")) << text.toStdString();
    EXPECT_TRUE(config.RunAppWhenOsBoot());
}

// The shipped files of an installed copy lie in <prefix>/share/mirevo/, beside the program
// folder <prefix>/lib/mirevo/; a folder without them there keeps them in its program folder.
TEST(ShippedData, IsFoundFromTheProgramFolder)
{
    TempHome home;
    const QString prefix = home.root() + "/prefix";
    const QString programFolder = prefix + "/lib/mirevo/";
    QDir().mkpath(programFolder);
    EXPECT_EQ(platform::shippedDataFolderFor(programFolder), programFolder) << "no share/mirevo yet";
    QDir().mkpath(prefix + "/share/mirevo/wallpaper");
    EXPECT_EQ(platform::shippedDataFolderFor(programFolder), programFolder) << "a folder without languages";
    TempHome::writeFile(prefix + "/share/mirevo/languages/English.lng", "[FmMain]\n");
    EXPECT_EQ(platform::shippedDataFolderFor(programFolder), prefix + "/share/mirevo/");

    // The settings carry it, and the language files come from there.
    TConfigLocations locations = testConfigLocations(home);
    locations.appPath = programFolder;
    locations.shippedDataPath = platform::shippedDataFolderFor(programFolder);
    TConfig config(locations);
    EXPECT_EQ(config.ShippedDataPath(), prefix + "/share/mirevo/");
    EXPECT_EQ(LanguageFilePath(config), prefix + "/share/mirevo/languages/English.lng");
    EXPECT_EQ(TConfig(testConfigLocations(home)).ShippedDataPath(), home.appPath()) << "empty means the program folder";
}

INSTANTIATE_TEST_SUITE_P(Layouts, InstalledLauncher,
    ::testing::Values(LauncherCase { "LinkToThisProgram", "../lib/mirevo/Mirevo", true },
        LauncherCase { "NoLauncher", "", false }, LauncherCase { "LinkToAnotherProgram", "../lib/other/Mirevo", false },
        LauncherCase { "DanglingLink", "../lib/gone/Mirevo", false }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
