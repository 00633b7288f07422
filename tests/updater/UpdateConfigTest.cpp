#include "inifile/IniFile.h"
#include "tests/support/TempHome.h"
#include "updater/uUpdateConfig.h"

#include <gtest/gtest.h>

namespace {

TEST(UpdateConfig, MissingFileLeavesEverySettingEmpty)
{
    TempHome home;
    TUpdateConfig config;
    config.LoadFromFile(home.root() + "/update.ini");
    EXPECT_EQ(config.UpdateUpdateRoot, "");
    EXPECT_EQ(config.UpdateVersionFile, "");
    EXPECT_EQ(config.IgnoreVersion, "");
    EXPECT_EQ(config.PublicKey, "");
}

TEST(UpdateConfig, ReadsTheUpdateSectionWithoutRegardToCase)
{
    TempHome home;
    const QString path = TempHome::writeFile(home.root() + "/update.ini",
        "[update]\nupdateroot=http://h/r/\nVersionFile = http://h/v.xml\n"
        "PublicKey=abc=\n[Other]\nIgnoreVersion=9\n");
    TUpdateConfig config;
    config.LoadFromFile(path);
    EXPECT_EQ(config.UpdateUpdateRoot, "http://h/r/");
    EXPECT_EQ(config.UpdateVersionFile, "http://h/v.xml");
    EXPECT_EQ(config.IgnoreVersion, "");
    EXPECT_EQ(config.PublicKey, "abc=");
}

TEST(UpdateConfig, SavingWritesAllThreeKeysAndKeepsThePublicKey)
{
    TempHome home;
    const QString path = TempHome::writeFile(home.root() + "/update.ini", "[Update]\nPublicKey=KEY\n");
    TUpdateConfig config;
    config.LoadFromFile(path);
    config.IgnoreVersion = QStringLiteral("12");
    ASSERT_TRUE(config.SaveToFile(path));
    EXPECT_EQ(TempHome::readFile(path), "[Update]\nPublicKey=KEY\nUpdateRoot=\nVersionFile=\nIgnoreVersion=12\n");
}

TEST(UpdateConfig, AbsentIniObjectDoesNothing)
{
    TUpdateConfig config;
    config.IgnoreVersion = QStringLiteral("3");
    config.LoadSettings(nullptr);
    EXPECT_FALSE(config.SaveSettings(nullptr));
    EXPECT_EQ(config.IgnoreVersion, "3");
}

} // namespace
