/*
 * Checks how the version stamp is read from executables and how locale names become Windows
 * language numbers. The version tests take the running test program as their sample, then strip,
 * alter or cut a copy of it and read the stamp back. Three outcomes are told apart: the version
 * itself, an empty string where there is no stamp, and "-1" where the stamp or the file around it
 * is damaged.
 */
#include "base/SystemLanguage.h"
#include "platform/FileVersion.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <ostream>

namespace {

// The macro comes from the build and must expand to a string literal.
const QString kExpectedVersion = QStringLiteral(MIREVO_EXPECTED_FILE_VERSION);

// Qt needs an existing application object to answer this, so call it from inside tests and not
// while globals are being initialised.
QString ownExecutable()
{
    return QCoreApplication::applicationFilePath();
}

// --- file versions ---------------------------------------------------------------------

class FileVersionTest : public ::testing::Test {
protected:
    TempHome home;

    // Writes the copy into the test's temporary home and returns its path. A negative keepBytes
    // keeps the whole file; otherwise only that many bytes from the start are kept.
    QString copyOfOwnExecutable(const QString& name, qint64 keepBytes = -1) const
    {
        const QByteArray bytes = TempHome::readFile(ownExecutable());
        return TempHome::writeFile(
            home.root() + QLatin1Char('/') + name, keepBytes < 0 ? bytes : bytes.left(keepBytes));
    }

    // A failed assertion leaves only this helper; the calling test goes on with whatever state the
    // copy is in.
    static void runObjcopy(const QStringList& arguments)
    {
        QProcess objcopy;
        objcopy.start(QStringLiteral("objcopy"), arguments);
        // Also false when the program can't be started, hence the hint about installing it.
        ASSERT_TRUE(objcopy.waitForFinished(60000)) << "objcopy (binutils) must be installed";
        ASSERT_EQ(objcopy.exitCode(), 0) << objcopy.readAllStandardError().toStdString();
    }
};

TEST_F(FileVersionTest, OfOurOwnExecutableIsTheProjectVersion)
{
    // Three dots, so four parts.
    EXPECT_EQ(kExpectedVersion.count(QLatin1Char('.')), 3);
    EXPECT_EQ(platform::fileVersionString(ownExecutable()), kExpectedVersion);
}

TEST_F(FileVersionTest, OfFilesWithoutAVersionIsEmpty)
{
    EXPECT_EQ(platform::fileVersionString(home.root() + QStringLiteral("/missing")), "");
    EXPECT_EQ(platform::fileVersionString(home.root()), "");
    EXPECT_EQ(platform::fileVersionString(TempHome::writeFile(home.root() + QStringLiteral("/empty"), {})), "");
    EXPECT_EQ(
        platform::fileVersionString(TempHome::writeFile(home.root() + QStringLiteral("/text"), "not a program\n")), "");
    // An ELF program built by someone else carries no stamp.
    EXPECT_EQ(platform::fileVersionString(QStringLiteral("/bin/sh")), "");
    // An ELF file of the other byte order is not one of ours.
    QByteArray bigEndian("\x7F"
                         "ELF\x02\x02\x01",
        7);
    // Brings the file to 71 bytes, more than the 64 of a 64-bit ELF header, so the byte order is
    // what rules it out and not its length. The literal above is split because the E would
    // otherwise be read as part of the hex escape.
    bigEndian.append(64, '\0');
    EXPECT_EQ(
        platform::fileVersionString(TempHome::writeFile(home.root() + QStringLiteral("/big-endian"), bigEndian)), "");
}

TEST_F(FileVersionTest, OfOurExecutableWithTheSectionRemovedIsEmpty)
{
    // objcopy rewrites the file it is given, so it works on a copy and never on the running
    // program.
    const QString copy = copyOfOwnExecutable(QStringLiteral("stripped"));
    runObjcopy({ QStringLiteral("--remove-section=.mirevo_version"), copy });
    EXPECT_EQ(platform::fileVersionString(copy), "");
}

TEST_F(FileVersionTest, OfAMalformedStampIsMinusOne)
{
    const QString copy = copyOfOwnExecutable(QStringLiteral("malformed"));
    // Same length as the real stamp, so the section keeps its size.
    QByteArray bad = kExpectedVersion.toLatin1();
    bad[0] = 'x';
    bad.append('\0');
    const QString content = TempHome::writeFile(home.root() + QStringLiteral("/bad-version"), bad);
    runObjcopy({ QStringLiteral("--update-section"), QStringLiteral(".mirevo_version=") + content, copy });
    EXPECT_EQ(platform::fileVersionString(copy), "-1");
}

TEST_F(FileVersionTest, OfATruncatedCopyIsMinusOne)
{
    // The section table sits at the end of the file, so a cut copy has lost it.
    const qint64 size = QFile(ownExecutable()).size();
    EXPECT_EQ(platform::fileVersionString(copyOfOwnExecutable(QStringLiteral("half"), size / 2)), "-1");
    // Twenty bytes hold the 16 identifying bytes of an ELF file but not its full header. It is
    // thus recognised as ELF and reported as damaged, unlike the empty file above, which gives an
    // empty string.
    EXPECT_EQ(platform::fileVersionString(copyOfOwnExecutable(QStringLiteral("short-header"), 20)), "-1");
}

// --- language numbers ------------------------------------------------------------------

struct LocaleRow {
    const char* locale;
    int languageId;
};

// The cases are named only by index, so this is what shows the locale in a failure message.
void PrintTo(const LocaleRow& row, std::ostream* out)
{
    *out << row.locale;
}

class LanguageIdTest : public ::testing::TestWithParam<LocaleRow> { };

TEST_P(LanguageIdTest, LocaleGivesItsWindowsLanguageNumber)
{
    EXPECT_EQ(platform::languageIdForLocale(QString::fromLatin1(GetParam().locale)), GetParam().languageId);
}

// A Windows language number is the sublanguage times 1024 plus the primary language. Chinese is 4,
// so zh_TW is 1 * 1024 + 4 = 1028, zh_CN is 2 * 1024 + 4 = 2052 and zh_HK is 3 * 1024 + 4 = 3076.
// The encoding suffix in "zh_CN.UTF-8" has no influence, and "C" gives the same number as en_US.
INSTANTIATE_TEST_SUITE_P(Locales, LanguageIdTest,
    ::testing::Values(LocaleRow { "zh_CN.UTF-8", 2052 }, LocaleRow { "en_US", 1033 }, LocaleRow { "en_GB", 2057 },
        LocaleRow { "zh_TW", 1028 }, LocaleRow { "de_DE", 1031 }, LocaleRow { "fr_FR", 1036 },
        LocaleRow { "zh_HK", 3076 }, LocaleRow { "zh_SG", 4100 }, LocaleRow { "C", 1033 }));

} // namespace
