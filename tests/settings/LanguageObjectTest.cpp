/*
 * Tests the table of interface texts and the language files that fill it. Each row of
 * TLanguageObject::kTexts has a section, a key and an English default; a TextId is the index of a
 * row, and the named getters and setters reach the same texts. LoadFromFile lays a file's values
 * over the defaults, and SaveToFile writes the texts out in table order. LanguageFilePath and
 * LoadLanguageAtStart pick the file from the Language setting. The last two tests hold the shipped
 * files against the table, so a new or changed text must reach those files as well.
 */
#include "inifile/IniFile.h"
#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "tests/support/TestConfigLocations.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSet>

namespace {

using TextId = TLanguageObject::TextId;

// Holds only while the TextId values run from 0 in the same order as the rows of kTexts; the loops
// over kTextCount depend on that.
TextId idAt(std::size_t index)
{
    return static_cast<TextId>(index);
}

QString defaultAt(std::size_t index)
{
    return QString::fromUtf8(TLanguageObject::kTexts[index].englishDefault);
}

// MIREVO_SOURCE_DIR must name the source tree. When it is unset the path starts at the root of the
// file system, and the tests of the shipped files fail.
QString shippedLanguageFile(const QString& name)
{
    return qEnvironmentVariable("MIREVO_SOURCE_DIR") + QStringLiteral("/assets/languages/") + name;
}

// Order counts as well as spelling: the list is compared with the blocks of the table, with a
// saved file and with the shipped Chinese file. A section added to the table has to be added here
// at the same place.
const QStringList kSectionsInFileOrder = {
    "FmMain",
    "FmAddFolder",
    "FmImgMgr",
    "FmOpt",
    "FmDownloadBkgImg",
    "FmSelFillBlankImg",
    "FmCatOption",
    "FmAlert",
    "FmAddWPFromExplorer",
    "Others",
    "UpdateCheck",
    "Library",
    "FmPlayer",
    "FmAbout",
    "FmFindDup",
};

class LanguageObjectTest : public ::testing::Test {
protected:
    TempHome home;
    // Must stay below home, whose root it uses: members are initialised in the order they are
    // declared.
    QString path = home.root() + QStringLiteral("/test.lng");

    TConfigLocations locations() const { return testConfigLocations(home); }
};

TEST_F(LanguageObjectTest, NewObjectSpeaksEnglish)
{
    const TLanguageObject lang;
    EXPECT_EQ(lang.FmMainactExit_Caption(), "Exit");
    EXPECT_EQ(lang.FmMainmnuChangeAuto_Caption(), "&Change Wallpaper Automatically");
    EXPECT_EQ(lang.FmAddFolderCaption(), "Add Folder");
    EXPECT_EQ(lang.FmImgMgrCaption(), "Wallpaper Management");
    EXPECT_EQ(lang.FmOptcboitemTitled(), "Tiled");
    EXPECT_EQ(lang.FmCatOptionchkuseownopt_Caption(), "This catalog &uses its own options");
    EXPECT_EQ(lang.FmAddWPFromExplorerAlertAddSuccAndChangeCat(),
        "Added wallpapers successfully. Change catalog to [%s] now?");
    EXPECT_EQ(lang.OthersDefaultCatalogName(), "Default Catalog");
    EXPECT_EQ(lang.OthersDefaultPhotoCatalog(), "My Photos");
    // The literals above are a sample that does not depend on the table; this loop covers all
    // rows, but only against the table's own defaults.
    for (std::size_t i = 0; i < TLanguageObject::kTextCount; ++i)
        EXPECT_EQ(lang.text(idAt(i)), defaultAt(i)) << TLanguageObject::kTexts[i].key;
}

// The first ten sections hold the texts every language file has had; later sections follow
// them. Each section is one block of rows, so a file is written section by section.
TEST_F(LanguageObjectTest, TableKeysAreDistinctAndEachSectionIsOneBlock)
{
    QSet<QString> seen;
    QStringList sections;
    // A name is added only when it differs from the previous row's. A section split by rows of
    // another one would therefore be listed twice and fail the comparison below.
    for (const TLanguageText& row : TLanguageObject::kTexts) {
        const QString section = QString::fromLatin1(row.section);
        if (sections.isEmpty() || sections.constLast() != section)
            sections.append(section);
        // Section and key are joined because a key such as Caption occurs in more than one
        // section. Lower case is used since lookups in the file ignore case, so two keys differing
        // only in case would be one entry.
        seen.insert(section.toLower() + QLatin1Char('/') + QString::fromLatin1(row.key).toLower());
    }
    EXPECT_EQ(seen.size(), qsizetype(TLanguageObject::kTextCount));
    EXPECT_EQ(sections, kSectionsInFileOrder);
}

// A language file made before a text existed shows that text in English.
TEST_F(LanguageObjectTest, AnOlderFileKeepsItsTextsAndShowsNewOnesInEnglish)
{
    // Two kinds of gap are covered: these sections each supply one text and lack others, and
    // UpdateCheck is absent altogether.
    TempHome::writeFile(
        path, QString::fromUtf8("[FmSelFillBlankImg]\nCaption=选择图片\n[Others]\nbtnOK_Caption=确定\n").toUtf8());
    TLanguageObject lang;
    lang.LoadFromFile(path);
    EXPECT_EQ(lang.FmSelFillBlankImgCaption(), QString::fromUtf8("选择图片"));
    EXPECT_EQ(lang.OthersbtnOK_Caption(), QString::fromUtf8("确定"));
    EXPECT_EQ(lang.FmSelFillBlankImgBuiltInPageTitle(), "Pictures to fill the blank space around your wallpaper");
    EXPECT_EQ(lang.OthersHint(), "Hint");
    EXPECT_EQ(lang.UpdateCheckNewVersion(),
        "There are new version of Quorly Wallpaper Tessaly, click OK to update the program.");
    EXPECT_EQ(lang.UpdateCheckNoNewVersion(), "No new version.");
}

TEST_F(LanguageObjectTest, PropertiesAndTableEntriesAreTheSameText)
{
    TLanguageObject lang;
    lang.setFmMainactExit_Caption(QStringLiteral("Quit"));
    lang.setText(TextId::OthersDefaultPhotoCatalog, QStringLiteral("Pictures"));
    EXPECT_EQ(lang.text(TextId::FmMainactExit_Caption), "Quit");
    EXPECT_EQ(lang.OthersDefaultPhotoCatalog(), "Pictures");
}

TEST_F(LanguageObjectTest, FileWithOneKeyChangesOnlyThatText)
{
    TempHome::writeFile(path, "[FmMain]\nactExit_Caption=Quit\n");
    TLanguageObject lang;
    // Loading starts again from the defaults. Without that, this text would survive, as the file
    // has no key for it, and a switch of language would leave a mixture.
    lang.setOthersbtnOK_Caption(QStringLiteral("stale text from before the load"));
    lang.LoadFromFile(path);
    EXPECT_EQ(lang.FmMainactExit_Caption(), "Quit");
    // Starts at 1 because row 0 is FmMainactExit_Caption, the one text the file changes.
    for (std::size_t i = 1; i < TLanguageObject::kTextCount; ++i)
        EXPECT_EQ(lang.text(idAt(i)), defaultAt(i)) << TLanguageObject::kTexts[i].key;
}

TEST_F(LanguageObjectTest, SaveToFileWritesEveryKeyUnderItsSectionInTableOrder)
{
    ASSERT_TRUE(TLanguageObject().SaveToFile(path));
    const IniFile ini(path);
    EXPECT_EQ(ini.sectionNames(), kSectionsInFileOrder);
    QStringList writtenKeys;
    // Both lists spell an entry as section/key, so a single comparison finds a missing, an extra
    // or a misplaced one.
    for (const QString& section : ini.sectionNames()) {
        for (const QString& key : ini.keyNames(section))
            writtenKeys.append(section + QLatin1Char('/') + key);
    }
    QStringList tableKeys;
    for (const TLanguageText& row : TLanguageObject::kTexts)
        tableKeys.append(QString::fromLatin1(row.section) + QLatin1Char('/') + QString::fromLatin1(row.key));
    EXPECT_EQ(writtenKeys.size(), qsizetype(TLanguageObject::kTextCount));
    EXPECT_EQ(writtenKeys, tableKeys);
    EXPECT_EQ(ini.readString("FmOpt", "cboitemTitled", "?"), "Tiled");
}

TEST_F(LanguageObjectTest, SavedTextsLoadBackUnchanged)
{
    TLanguageObject written;
    // The number makes each text unique, so a value that lands in the wrong row shows up. arg()
    // replaces only %1 and leaves %s, which has to pass through the file untouched like the
    // Chinese characters.
    for (std::size_t i = 0; i < TLanguageObject::kTextCount; ++i)
        written.setText(idAt(i), QStringLiteral("Text %1 \u6587\u5B57 & %s").arg(i));
    ASSERT_TRUE(written.SaveToFile(path));
    TLanguageObject read;
    read.LoadFromFile(path);
    for (std::size_t i = 0; i < TLanguageObject::kTextCount; ++i)
        EXPECT_EQ(read.text(idAt(i)), written.text(idAt(i)));
}

TEST_F(LanguageObjectTest, EmptyValueStaysEmpty)
{
    // A key with nothing after the equals sign counts as present and gives an empty text; only an
    // absent key falls back to English.
    TempHome::writeFile(path, "[Others]\nbtnOK_Caption=\n");
    TLanguageObject lang;
    lang.LoadFromFile(path);
    EXPECT_EQ(lang.OthersbtnOK_Caption(), "");
    EXPECT_EQ(lang.OthersbtnSave_Caption(), "Save");
}

TEST_F(LanguageObjectTest, LongValueIsCutTo2047Characters)
{
    // Each of these characters takes three bytes in UTF-8, so the 2047 that are kept fill 6141
    // bytes. The limit counts characters, not bytes.
    const QString longText = QString(2047, QChar(0x4E2D)) + QStringLiteral("tail that is dropped");
    TempHome::writeFile(path, "[FmAlert]\nCaption=" + longText.toUtf8() + "\n");
    TLanguageObject lang;
    lang.LoadFromFile(path);
    EXPECT_EQ(lang.FmAlertCaption(), longText.left(2047));
}

TEST_F(LanguageObjectTest, GarbageLinesAndUnknownNamesAreSkipped)
{
    // Among the noise are entries that must work: [fmmain] and ACTABOUT_CAPTION match without
    // regard to case, blanks around key and value are trimmed, and the quotes around &Nope are
    // removed. actHelp_Caption stands under an unknown section, so the FmMain text of that name
    // stays "Help".
    TempHome::writeFile(path,
        "orphan=before any section\n"
        "[FmMain\n"
        "this line is garbage\n"
        "[fmmain]\n"
        "=no key at all\n"
        "ACTABOUT_CAPTION = About Mirevo \n"
        "NoSuchKey=ignored\n"
        "\x01\x02 binary noise\n"
        "[NoSuchSection]\n"
        "actHelp_Caption=not ours\n"
        "[Others]\n"
        "btnNo_Caption=\"&Nope\"\n");
    TLanguageObject lang;
    lang.LoadFromFile(path);
    EXPECT_EQ(lang.FmMainactAbout_Caption(), "About Mirevo");
    EXPECT_EQ(lang.FmMainactHelp_Caption(), "Help");
    EXPECT_EQ(lang.OthersbtnNo_Caption(), "&Nope");
    EXPECT_EQ(lang.FmMainactExit_Caption(), "Exit");
}

TEST_F(LanguageObjectTest, NullIniFileChangesNothing)
{
    TLanguageObject lang;
    // A null file leaves the texts as they are, where loading from a real file resets them first.
    // Saving to null reports success, as there is nothing to write.
    lang.setFmAlertCaption(QStringLiteral("kept"));
    lang.LoadSettings(nullptr);
    EXPECT_EQ(lang.FmAlertCaption(), "kept");
    EXPECT_TRUE(lang.SaveSettings(nullptr));
}

TEST_F(LanguageObjectTest, MissingFileGivesEnglish)
{
    TLanguageObject lang;
    lang.LoadFromFile(home.root() + QStringLiteral("/no-such.lng"));
    EXPECT_EQ(lang.FmMainactExit_Caption(), "Exit");
    EXPECT_EQ(lang.OthersDefaultCatalogName(), "Default Catalog");
}

TEST_F(LanguageObjectTest, ProcessWideObjectStartsInEnglish)
{
    // Both calls give the same object, shared by the whole process. The tests here load into
    // objects of their own; a load into the shared one would outlast its test and could break
    // these checks.
    EXPECT_EQ(&GetLanguage(), &GetLanguage());
    EXPECT_EQ(GetLanguage().FmMainactOptions_Caption(), "Options");
    EXPECT_EQ(GetLanguage().OthersDefaultCatalogName(), "Default Catalog");
}

TEST_F(LanguageObjectTest, StartUpLoadsTheFileNamedByTheLanguageSetting)
{
    TConfig config(locations());
    config.iniFile().writeString(TConfig::kSection, "Language", "Klingon");
    const QString expected = home.appPath() + QStringLiteral("languages/Klingon.lng");
    // The path is worked out before the file exists. Whether it can be loaded shows only in the
    // result of LoadLanguageAtStart.
    EXPECT_EQ(LanguageFilePath(config), expected);
    TempHome::writeFile(expected, "[FmMain]\nactExit_Caption=Qapla\n");
    TLanguageObject lang;
    EXPECT_TRUE(LoadLanguageAtStart(config, lang));
    EXPECT_EQ(lang.FmMainactExit_Caption(), "Qapla");
}

TEST_F(LanguageObjectTest, StartUpWithoutTheFileKeepsEnglish)
{
    TConfig config(locations());
    // With no Language setting the name is English, and here no such file exists. The load reports
    // false, yet the texts are still English because they come from the built-in table.
    EXPECT_EQ(LanguageFilePath(config), home.appPath() + QStringLiteral("languages/English.lng"));
    TLanguageObject lang;
    EXPECT_FALSE(LoadLanguageAtStart(config, lang));
    EXPECT_EQ(lang.FmMainactExit_Caption(), "Exit");
}

TEST_F(LanguageObjectTest, LanguageNameMatchesTheFileWithoutRegardToCase)
{
    TempHome::writeFile(home.appPath() + QStringLiteral("languages/Chinese.lng"), "[Others]\nbtnOK_Caption=OK!\n");
    // The result carries the spelling found in the folder, not the one asked for, since a
    // case-sensitive file system would not open the latter.
    EXPECT_EQ(LanguageFilePath(home.appPath(), "chinese"), home.appPath() + QStringLiteral("languages/Chinese.lng"));
    TConfig config(locations());
    config.iniFile().writeString(TConfig::kSection, "Language", "CHINESE");
    TLanguageObject lang;
    EXPECT_TRUE(LoadLanguageAtStart(config, lang));
    EXPECT_EQ(lang.OthersbtnOK_Caption(), "OK!");
}

TEST_F(LanguageObjectTest, LanguageSettingCannotLeaveTheLanguagesFolder)
{
    // A real file is placed exactly where "../outside" would lead, so a load that followed the
    // name would show up as "Escaped". Both kinds of slash are tried, and each gives an empty
    // path.
    TempHome::writeFile(home.appPath() + QStringLiteral("outside.lng"), "[FmMain]\nactExit_Caption=Escaped\n");
    EXPECT_EQ(LanguageFilePath(home.appPath(), "../outside"), "");
    EXPECT_EQ(LanguageFilePath(home.appPath(), "..\\outside"), "");
    TConfig config(locations());
    config.iniFile().writeString(TConfig::kSection, "Language", "../outside");
    TLanguageObject lang;
    EXPECT_FALSE(LoadLanguageAtStart(config, lang));
    EXPECT_EQ(lang.FmMainactExit_Caption(), "Exit");
}

TEST(WithoutMnemonic, LeavesTheCaptionAPersonReads)
{
    // A mark before a letter goes, and && becomes one &. A mark in brackets goes with its
    // brackets, ASCII or full-width, even when a colon follows. (%d) holds no mark and stays, and
    // an & at the very end marks nothing and is kept.
    const std::pair<const char*, const char*> cases[] = {
        { "&Delete", "Delete" },
        { "Add &Images", "Add Images" },
        { "Tom && Jerry", "Tom & Jerry" },
        { "删除(&D)", "删除" },
        { "主页(&H)：", "主页：" },
        { "已选图片(%d)(&P)", "已选图片(%d)" },
        { "保存（&S）", "保存" },
        { "No marks", "No marks" },
        { "Ends with &", "Ends with &" },
    };
    for (const auto& [caption, plain] : cases)
        EXPECT_EQ(WithoutMnemonic(QString::fromUtf8(caption)), QString::fromUtf8(plain)) << caption;
}

TEST_F(LanguageObjectTest, ShippedEnglishFileIsWhatSaveToFileWrites)
{
    // The comparison is byte for byte, so changing a default in the table fails this test until
    // the shipped file is refreshed.
    ASSERT_TRUE(TLanguageObject().SaveToFile(path));
    const QByteArray expected = TempHome::readFile(path);
    const QByteArray shipped = TempHome::readFile(shippedLanguageFile("English.lng"));
    if (shipped != expected) {
        // Leave the fresh file where a developer can copy it over the shipped one.
        const QString fresh = QDir::temp().filePath(QStringLiteral("mirevo-English.lng"));
        // QFile::copy does not overwrite, so a copy left by an earlier run would otherwise stay
        // and be offered as the fresh one.
        QFile::remove(fresh);
        QFile::copy(path, fresh);
        ADD_FAILURE() << "assets/languages/English.lng differs from the defaults; fresh copy: " << fresh.toStdString();
    }
}

TEST_F(LanguageObjectTest, ShippedChineseFileTranslatesEveryText)
{
    const IniFile chinese(shippedLanguageFile("Chinese.lng"));
    // The total equals the number of rows and the loop below finds each row's key, so together
    // they also rule out keys the table does not know.
    int keyCount = 0;
    for (const QString& section : chinese.sectionNames())
        keyCount += chinese.keyNames(section).size();
    EXPECT_EQ(chinese.sectionNames(), kSectionsInFileOrder);
    EXPECT_EQ(keyCount, int(TLanguageObject::kTextCount));

    TLanguageObject lang;
    lang.LoadFromFile(chinese.fileName());
    for (std::size_t i = 0; i < TLanguageObject::kTextCount; ++i) {
        const TLanguageText& row = TLanguageObject::kTexts[i];
        // Asks the file itself, because lang.text() would cover a missing key with its English
        // default.
        EXPECT_TRUE(chinese.valueExists(row.section, row.key)) << row.key;
        EXPECT_FALSE(lang.text(idAt(i)).isEmpty()) << row.key;
        // Every text carries Chinese characters, so none was left in English by mistake.
        const QString text = lang.text(idAt(i));
        // 0x4E00 is the start of the main block of Chinese characters.
        EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x4E00; })) << row.key;
        // A text that marks a key in English marks one in Chinese too.
        const auto marksAKey = [](const QString& caption) {
            // WithoutMnemonic removes marks and also turns && into &. Doing only the second to the
            // other copy leaves a difference exactly when a mark was removed: "&Delete" differs,
            // "Tom && Jerry" does not.
            return WithoutMnemonic(caption) != QString(caption).replace(QStringLiteral("&&"), QStringLiteral("&"));
        };
        EXPECT_EQ(marksAKey(text), marksAKey(defaultAt(i))) << row.key;
        // Every placeholder of the English text is kept.
        for (const char* placeholder : { "%s", "%d", "%1", "%2" }) {
            // Comparing the two answers catches a placeholder that was added as well as one that
            // was dropped.
            EXPECT_EQ(text.contains(QLatin1String(placeholder)), defaultAt(i).contains(QLatin1String(placeholder)))
                << row.key << " " << placeholder;
        }
    }
    // The Chinese captions put the key in brackets at the end, the form WithoutMnemonic removes as
    // a whole.
    EXPECT_TRUE(lang.FmMainmnuChangeAuto_Caption().endsWith("(&C)"));
    EXPECT_TRUE(lang.OthersbtnYes_Caption().endsWith("(&Y)"));
    EXPECT_TRUE(lang.OthersbtnNo_Caption().endsWith("(&N)"));

    // The file is laid out exactly as the program itself would write it.
    ASSERT_TRUE(lang.SaveToFile(path));
    // Loading and saving must reproduce the same bytes, so a hand edit that changes the order or
    // the spacing fails here even when the texts are right.
    EXPECT_EQ(TempHome::readFile(path), TempHome::readFile(chinese.fileName()));
}

} // namespace
