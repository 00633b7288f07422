#include "inifile/IniFile.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace {

class IniFileTest : public ::testing::Test
{
protected:
    TempHome home;
    QString path = home.root() + QStringLiteral("/test.ini");
};

TEST_F(IniFileTest, MissingFileGivesDefaultsAndFirstWriteCreatesIt)
{
    IniFile ini(path);
    EXPECT_EQ(ini.readString("System", "Language", "English"), "English");
    EXPECT_EQ(ini.readInteger("System", "ImageSize", 1), 1);
    ASSERT_TRUE(ini.writeString("System", "Language", "Deutsch"));
    EXPECT_EQ(ini.readString("System", "Language", "English"), "Deutsch");
    EXPECT_EQ(TempHome::readFile(path), "[System]\nLanguage=Deutsch\n");
}

TEST_F(IniFileTest, SectionsAndKeysMatchWithoutCaseAndKeepTheirWrittenForm)
{
    IniFile ini(path);
    ini.writeString("Control Panel\\Desktop", "WallpaperStyle", "2");
    ini.writeString("control panel\\desktop", "wallpaperstyle", "0");
    ini.writeString("CONTROL PANEL\\DESKTOP", "TileWallpaper", "1");
    EXPECT_EQ(TempHome::readFile(path), "[Control Panel\\Desktop]\nwallpaperstyle=0\nTileWallpaper=1\n");
    EXPECT_EQ(ini.readString("Control Panel\\Desktop", "WALLPAPERSTYLE", ""), "0");
    EXPECT_EQ(ini.sectionNames(), QStringList{"Control Panel\\Desktop"});
}

TEST_F(IniFileTest, ReadsValuesTheWayThePrivateProfileFunctionsDo)
{
    const QString longValue(3000, QLatin1Char('x'));
    TempHome::writeFile(path,
                        "\xEF\xBB\xBF; a comment\r\n"
                        "garbage line without equals\r\n"
                        "[ Sec One ]\r\n"
                        "  Spaced Key  =  padded value  \r\n"
                        "Quoted=\"  inside quotes  \"\r\n"
                        "Empty=\r\n"
                        "Utf8=\xE4\xB8\xAD\xE6\x96\x87\r\n"
                        "=no key\r\n"
                        "Long=" + longValue.toUtf8() + "\r\n"
                        "Number= 42 \r\n"
                        "NotNumber=12abc\r\n"
                        "Negative=-7\r\n"
                        "[Other]\r\n"
                        "Spaced Key=other section\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readString("Sec One", "spaced key", "d"), "padded value");
    EXPECT_EQ(ini.readString("Sec One", "Quoted", "d"), "  inside quotes  ");
    EXPECT_EQ(ini.readString("Sec One", "Empty", "d"), "");
    EXPECT_EQ(ini.readString("Sec One", "Utf8", "d"), QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87"));
    EXPECT_EQ(ini.readString("Sec One", "Long", "d").size(), IniFile::kMaxValueLength);
    EXPECT_EQ(ini.readInteger("Sec One", "Number", 0), 42);
    EXPECT_EQ(ini.readInteger("Sec One", "NotNumber", 5), 5);
    EXPECT_EQ(ini.readInteger("Sec One", "Negative", 5), -7);
    EXPECT_TRUE(ini.readBool("Sec One", "Negative", false));
    EXPECT_FALSE(ini.readBool("Sec One", "NotNumber", false));
    EXPECT_EQ(ini.readString("Other", "Spaced Key", "d"), "other section");
    EXPECT_EQ(ini.keyNames("Sec One").size(), 8);
}

TEST_F(IniFileTest, WritingKeepsEveryOtherLineAndAppendsInsideTheSection)
{
    TempHome::writeFile(path, "; keep me\n[A]\nx=1\n\n[B]\ny=2\n");
    IniFile ini(path);
    ini.writeString("A", "z", "3");
    ini.writeString("C", "w", "4");
    ini.writeString("B", "y", "two\nlines");
    EXPECT_EQ(TempHome::readFile(path), "; keep me\n[A]\nx=1\nz=3\n\n[B]\ny=two lines\n\n[C]\nw=4\n");
    EXPECT_TRUE(ini.deleteKey("a", "X"));
    EXPECT_FALSE(ini.valueExists("A", "x"));
    EXPECT_EQ(ini.readString("A", "z", ""), "3");
}

TEST_F(IniFileTest, ReadAllReadsManyValuesWithTheSameRules)
{
    TempHome::writeFile(path, "[A]\nx = 1 \nempty=\n[b]\nY=\"quoted\"\n");
    const IniFile ini(path);
    EXPECT_EQ(ini.readAll({{"A", "x", "d1"}, {"a", "EMPTY", "d2"}, {"B", "y", "d3"}, {"B", "missing", "d4"},
                           {"C", "x", QString(3000, QLatin1Char('z'))}}),
              QStringList({"1", "", "quoted", "d4", QString(IniFile::kMaxValueLength, QLatin1Char('z'))}));
    EXPECT_TRUE(ini.readAll({}).isEmpty());
}

TEST_F(IniFileTest, UnwritableFileReportsFailure)
{
    IniFile ini(home.root() + QStringLiteral("/no/such/folder/x.ini"));
    EXPECT_FALSE(ini.writeString("S", "k", "v"));
    EXPECT_EQ(ini.readString("S", "k", "default"), "default");
}

} // namespace
