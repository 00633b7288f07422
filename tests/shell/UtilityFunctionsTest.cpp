/*
 * Pins down the small platform helpers by their exact results: file sizes as text, URL encoding,
 * file versions, the language number and the special folders. The size and encoding tests are
 * tables of input and expected text, run row by row as parameterized tests. The others depend on
 * process-wide state such as the default locale, environment variables or the user's home, so they
 * set it up first and put back the locale and the variables they change. Tests that share a
 * process would otherwise influence one another.
 */
#include "platform/uFunctions.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>

#include <map>
#include <ostream>

namespace {

// --- FormatFileSize --------------------------------------------------------------------

struct SizeRow {
    qint32 bytes;
    const char* text;
};

void PrintTo(const SizeRow& row, std::ostream* out)
{
    *out << row.bytes << " bytes";
}

// Every case runs under a chosen default locale and puts the previous one back.
class FormatFileSizeTest : public ::testing::TestWithParam<SizeRow> {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(m_previous); }

private:
    // Built together with the test object, before SetUp runs, so it holds the default locale that
    // was in force until then.
    QLocale m_previous;
};

TEST_P(FormatFileSizeTest, InTheCLocale)
{
    EXPECT_EQ(FormatFileSize(GetParam().bytes), QString::fromLatin1(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Sizes, FormatFileSizeTest,
    ::testing::Values(SizeRow { 0, "0 KB" }, SizeRow { 1023, "0 KB" }, SizeRow { 1024, "1 KB" },
        SizeRow { 1536, "1 KB" }, SizeRow { 1048575, "1023 KB" }, SizeRow { 1048576, "1.00 MB" },
        SizeRow { 1572864, "1.50 MB" }, SizeRow { 1053818, "1.00 MB" }, SizeRow { 1054343, "1.01 MB" },
        SizeRow { 1048576000, "1000.00 MB" }, SizeRow { 2147483647, "2048.00 MB" }));

TEST(FormatFileSize, UsesTheLocaleDecimalSeparator)
{
    // Restored by hand at the end, as there is no fixture here. The checks between are
    // expectations, not assertions, so a failing one does not skip the restoring. The German
    // format uses a decimal comma but no thousands separator: "1000,00 MB".
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(FormatFileSize(1572864), "1,50 MB");
    EXPECT_EQ(FormatFileSize(1048576000), "1000,00 MB");
    EXPECT_EQ(FormatFileSize(4096), "4 KB");
    QLocale::setDefault(previous);
}

// --- URLEncode -------------------------------------------------------------------------

struct EncodeRow {
    // A QByteArray, because a row may contain a zero byte, at which a plain C string would end.
    QByteArray utf8;
    const char* encoded;
};

void PrintTo(const EncodeRow& row, std::ostream* out)
{
    *out << "gives " << row.encoded;
}

class URLEncodeTest : public ::testing::TestWithParam<EncodeRow> { };

TEST_P(URLEncodeTest, EncodesByteByByte)
{
    EXPECT_EQ(URLEncode(GetParam().utf8), QString::fromLatin1(GetParam().encoded));
}

// ASCII letters and digits stay, a space becomes "+", and the other bytes become "%" with two
// upper-case hex digits, even "-", ".", "_" and "~". A character outside ASCII gives one group per
// UTF-8 byte, so the two bytes C3 A9 become "%C3%A9". The row with the zero byte passes its
// length, 3, explicitly.
INSTANTIATE_TEST_SUITE_P(Texts, URLEncodeTest,
    ::testing::Values(EncodeRow { "", "" }, EncodeRow { "Quorly Wallpaper Tessaly", "Quorly+Wallpaper+Tessaly" },
        EncodeRow { "1.1.4.0", "1%2E1%2E4%2E0" }, EncodeRow { "\xC3\xA9", "%C3%A9" },
        EncodeRow { "a b.c-d", "a+b%2Ec%2Dd" }, EncodeRow { "_~*'()", "%5F%7E%2A%27%28%29" },
        EncodeRow { "AZaz09", "AZaz09" }, EncodeRow { "&=?/+%", "%26%3D%3F%2F%2B%25" },
        EncodeRow { QByteArray("\x00\x7F\xFF", 3), "%00%7F%FF" },
        EncodeRow { "\xE4\xB8\xAD\xE6\x96\x87", "%E4%B8%AD%E6%96%87" }));

// --- processes and versions ------------------------------------------------------------

TEST(GetFileVersionString, OfTheRunningProgramIsTheProjectVersion)
{
    const QString expected = QStringLiteral(MIREVO_EXPECTED_FILE_VERSION);
    EXPECT_EQ(GetFileVersionString(QCoreApplication::applicationFilePath()), expected);
    EXPECT_EQ(GetAppVersion(), expected);
}

TEST(GetFileVersionString, OfAFileWithoutVersionIsEmpty)
{
    TempHome home;
    // A file without a version and a file that does not exist give the same empty text.
    EXPECT_EQ(GetFileVersionString(TempHome::writeFile(home.root() + QStringLiteral("/notes.txt"), "text\n")), "");
    EXPECT_EQ(GetFileVersionString(home.root() + QStringLiteral("/missing.exe")), "");
}

// --- language number -------------------------------------------------------------------

// Sets locale variables for one test and restores them.
class LocaleEnvironment {
public:
    using Values = std::map<QByteArray, QByteArray>;
    // A variable that is not in the values is unset, so the settings of the machine running the
    // test cannot leak in.
    explicit LocaleEnvironment(const Values& values)
    {
        for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
            // The flag tells a variable that was unset from one that was set to nothing; the bytes
            // are empty in both cases, but only the first may be unset again.
            m_saved[name] = { qEnvironmentVariableIsSet(name), qgetenv(name) };
            const auto it = values.find(name);
            if (it == values.end())
                qunsetenv(name);
            else
                qputenv(name, it->second);
        }
    }
    ~LocaleEnvironment()
    {
        for (const auto& [name, saved] : m_saved) {
            if (saved.first)
                qputenv(name.constData(), saved.second);
            else
                qunsetenv(name.constData());
        }
    }

private:
    std::map<QByteArray, std::pair<bool, QByteArray>> m_saved;
};

TEST(GetSystemLanguageId, FollowsTheLocaleAsADecimalNumber)
{
    {
        // LC_ALL takes precedence over LANG, so the Chinese number is expected. Each environment
        // has its own block, so it is undone before the next one is set up.
        const LocaleEnvironment chinese(
            LocaleEnvironment::Values { { "LC_ALL", "zh_CN.UTF-8" }, { "LANG", "en_US.UTF-8" } });
        EXPECT_EQ(GetSystemLanguageId(), "2052");
    }
    {
        const LocaleEnvironment german(LocaleEnvironment::Values { { "LANG", "de_DE.UTF-8" } });
        EXPECT_EQ(GetSystemLanguageId(), "1031");
    }
    {
        // With none of the three variables set, the number falls back to 1033.
        const LocaleEnvironment none(LocaleEnvironment::Values {});
        EXPECT_EQ(GetSystemLanguageId(), "1033");
    }
}

// --- special folders -------------------------------------------------------------------

TEST(GetSpecialFolderPath, MapsShellFolderNumbersToThisUsersFolders)
{
    TempHome home;
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_APPDATA), home.dataHome());
    // The plain number must work like the constant, and both application data constants lead to
    // the same folder.
    EXPECT_EQ(GetSpecialFolderPath(26), home.dataHome());
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_LOCAL_APPDATA), home.dataHome());
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_PROFILE), home.home());
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_DESKTOP), home.home() + QStringLiteral("/Desktop"));
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_DESKTOPDIRECTORY), home.home() + QStringLiteral("/Desktop"));
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_PERSONAL), home.home() + QStringLiteral("/Documents"));
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_MYPICTURES), home.home() + QStringLiteral("/Pictures"));
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_MYMUSIC), home.home() + QStringLiteral("/Music"));
    // Numbers without a folder give an empty text.
    EXPECT_EQ(GetSpecialFolderPath(9999), "");
    EXPECT_EQ(GetSpecialFolderPath(-1), "");
}

TEST(GetSpecialFolderPath, FollowsTheUsersOwnFolderNames)
{
    TempHome home;
    // Written before the first look-up. The $HOME in the file has to come back expanded to the
    // temporary home.
    TempHome::writeFile(home.configHome() + QStringLiteral("/user-dirs.dirs"),
        "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_MYPICTURES), home.home() + QStringLiteral("/Bilder"));
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_PERSONAL), home.home() + QStringLiteral("/Dokumente"));
}

} // namespace
