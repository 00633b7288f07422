/*
 * Pins how the settings file is read and written, mostly by comparing its exact bytes after each
 * operation. Reads fall back to a default given by the caller; writes change a single line and
 * leave the rest alone. Failures come back as false, as an error string and through a callback,
 * and the tests check that these agree. Two states last for the life of an IniFile object: a file
 * that could not be read stays refused, and an implausibly large one is held in memory.
 */
#include "inifile/IniFile.h"
#include "tests/support/NoFileAccessOverride.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// The path lies in a fresh temporary home and nothing exists there until a test writes it, so each
// test starts without a file. home must stay declared before path, which is built from it.
class IniFileTest : public ::testing::Test {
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
    // Only the written key is in the file: the defaults handed to the earlier reads are not
    // stored.
    EXPECT_EQ(TempHome::readFile(path), "[System]\nLanguage=Deutsch\n");
}

TEST_F(IniFileTest, SectionsAndKeysMatchWithoutCaseAndKeepTheirWrittenForm)
{
    IniFile ini(path);
    ini.writeString("Control Panel\\Desktop", "WallpaperStyle", "2");
    ini.writeString("control panel\\desktop", "wallpaperstyle", "0");
    ini.writeString("CONTROL PANEL\\DESKTOP", "TileWallpaper", "1");
    // The second write found the first one's line in spite of the different case and replaced it,
    // key spelling included. The section header keeps the spelling it was created with.
    EXPECT_EQ(TempHome::readFile(path), "[Control Panel\\Desktop]\nwallpaperstyle=0\nTileWallpaper=1\n");
    EXPECT_EQ(ini.readString("Control Panel\\Desktop", "WALLPAPERSTYLE", ""), "0");
    EXPECT_EQ(ini.sectionNames(), QStringList { "Control Panel\\Desktop" });
}

TEST_F(IniFileTest, ReadsValuesTheWayThePrivateProfileFunctionsDo)
{
    // Longer than a value may be, so that the cut to kMaxValueLength shows.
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
        "Long="
            + longValue.toUtf8()
            + "\r\n"
              "Number= 42 \r\n"
              "NotNumber=12abc\r\n"
              "Negative=-7\r\n"
              "[Other]\r\n"
              "Spaced Key=other section\r\n");
    IniFile ini(path);
    // Blanks around the section name, the key and the value are all dropped.
    EXPECT_EQ(ini.readString("Sec One", "spaced key", "d"), "padded value");
    // One pair of quotes is removed after trimming, which is how a value can keep blanks at its
    // ends.
    EXPECT_EQ(ini.readString("Sec One", "Quoted", "d"), "  inside quotes  ");
    // A key that is present with nothing after the equals sign yields an empty string, not the
    // default.
    EXPECT_EQ(ini.readString("Sec One", "Empty", "d"), "");
    EXPECT_EQ(ini.readString("Sec One", "Utf8", "d"), QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87"));
    EXPECT_EQ(ini.readString("Sec One", "Long", "d").size(), IniFile::kMaxValueLength);
    EXPECT_EQ(ini.readInteger("Sec One", "Number", 0), 42);
    // Leading digits are not enough: 12abc is no number as a whole, so the default 5 comes back
    // instead of 12.
    EXPECT_EQ(ini.readInteger("Sec One", "NotNumber", 5), 5);
    EXPECT_EQ(ini.readInteger("Sec One", "Negative", 5), -7);
    // Any number other than 0 counts as true, negative ones too; text that is no number falls back
    // to the default.
    EXPECT_TRUE(ini.readBool("Sec One", "Negative", false));
    EXPECT_FALSE(ini.readBool("Sec One", "NotNumber", false));
    EXPECT_EQ(ini.readString("Other", "Spaced Key", "d"), "other section");
    // Nine lines of this section contain an equals sign, but the one with nothing in front of it
    // is not listed. The garbage line stands before the section and has no key.
    EXPECT_EQ(ini.keyNames("Sec One").size(), 8);
}

TEST_F(IniFileTest, WritingKeepsEveryOtherLineAndAppendsInsideTheSection)
{
    TempHome::writeFile(path, "; keep me\n[A]\nx=1\n\n[B]\ny=2\n");
    IniFile ini(path);
    ini.writeString("A", "z", "3");
    ini.writeString("C", "w", "4");
    ini.writeString("B", "y", "two\nlines");
    // The new key goes after the section's last line but before the blank line that separates it
    // from the next section. A new section gets a blank line in front. The line break in the value
    // became a space, since written raw it would have started a line of its own.
    EXPECT_EQ(TempHome::readFile(path), "; keep me\n[A]\nx=1\nz=3\n\n[B]\ny=two lines\n\n[C]\nw=4\n");
    EXPECT_TRUE(ini.deleteKey("a", "X"));
    EXPECT_FALSE(ini.valueExists("A", "x"));
    EXPECT_EQ(ini.readString("A", "z", ""), "3");
}

TEST_F(IniFileTest, ReadAllReadsManyValuesWithTheSameRules)
{
    TempHome::writeFile(path, "[A]\nx = 1 \nempty=\n[b]\nY=\"quoted\"\n");
    const IniFile ini(path);
    // Results come back in the order of the requests, each with its own default. The last request
    // shows that a default is cut to kMaxValueLength just like a stored value.
    EXPECT_EQ(ini.readAll({ { "A", "x", "d1" }, { "a", "EMPTY", "d2" }, { "B", "y", "d3" }, { "B", "missing", "d4" },
                  { "C", "x", QString(3000, QLatin1Char('z')) } }),
        QStringList({ "1", "", "quoted", "d4", QString(IniFile::kMaxValueLength, QLatin1Char('z')) }));
    EXPECT_TRUE(ini.readAll({}).isEmpty());
}

// The parent folders do not exist, so the file cannot be created.
TEST_F(IniFileTest, UnwritableFileReportsFailure)
{
    IniFile ini(home.root() + QStringLiteral("/no/such/folder/x.ini"));
    QStringList reasons;
    ini.setOnFailure([&reasons](const QString& reason) { reasons.append(reason); });
    EXPECT_FALSE(ini.writeString("S", "k", "v"));
    EXPECT_EQ(ini.readString("S", "k", "default"), "default");
    // Just one report, from the write: reading a file that is not there is an ordinary case and
    // stays silent.
    ASSERT_EQ(reasons.size(), 1);
    EXPECT_EQ(reasons.constFirst(), ini.errorString());
    EXPECT_TRUE(ini.errorString().contains("No such file or directory")) << ini.errorString().toStdString();
    EXPECT_FALSE(ini.isRefused()) << "a file that is not there is not refused";
}

// A key made only of no-break spaces is listed as the key "" (the reader trims every kind of
// blank); writing it back, or any other name the reader would take for something else, is
// refused and reported, and the file keeps its bytes.
TEST_F(IniFileTest, NamesThatWouldNotReadBackAreRefusedAndReported)
{
    QFile fixture(qEnvironmentVariable("MIREVO_SOURCE_DIR") + "/tests/inifile/handmade-nbsp-key.ini");
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray before = fixture.readAll();
    // A no-break space looks like a plain one, so an editor could change the fixture unnoticed;
    // this stops the test before it checks the wrong thing.
    ASSERT_EQ(before, "[S]\n\xC2\xA0=vv\n");
    // Works on a copy, so the fixture in the source tree is not written to.
    TempHome::writeFile(path, before);
    IniFile ini(path);
    QStringList reasons;
    ini.setOnFailure([&reasons](const QString& reason) { reasons.append(reason); });
    ASSERT_EQ(ini.keyNames("S"), QStringList { "" });

    const QString nbsp = QString::fromUtf8("\xC2\xA0");
    const std::pair<QString, QString> refused[] = {
        { "S", ini.keyNames("S").constFirst() },
        { "S", nbsp },
        { "S", QString::fromUtf8("\xE3\x80\x80Key") }, // an ideographic space in front
        { "S", " Key" },
        { "S", "Key\t" },
        { "S", "a=b" },
        { "S", ";Key" },
        { "S", "[Key" },
        { "S", "two\nlines" },
        { "S", "carriage\rreturn" },
        { " S", "Key" },
        { "S" + nbsp, "Key" },
        { "S]x", "Key" },
        { "S\nT", "Key" },
    };
    for (const auto& [section, key] : refused) {
        SCOPED_TRACE(QString(section + " / " + key).toStdString());
        // Cleared for each pair, so that the count below proves one report per refused write.
        reasons.clear();
        EXPECT_FALSE(ini.writeString(section, key, "value"));
        ASSERT_EQ(reasons.size(), 1);
        EXPECT_EQ(reasons.constFirst(), ini.errorString());
        EXPECT_TRUE(reasons.constFirst().contains(path)) << reasons.constFirst().toStdString();
        EXPECT_TRUE(reasons.constFirst().contains("would not read back")) << reasons.constFirst().toStdString();
        EXPECT_EQ(TempHome::readFile(path), before);
    }
    // One refused name refuses the whole write: nothing of it reaches the file.
    EXPECT_FALSE(ini.writeAll({ { "S", "Fine", "1" }, { "S", nbsp, "2" } }));
    EXPECT_EQ(TempHome::readFile(path), before);

    // Blanks, brackets and other characters inside a name read back as they are.
    const std::pair<QString, QString> kept[] = {
        { "S", "Spaced Key" },
        { "S", "a]b" },
        { "S", "x" + nbsp + "y" },
        { "Control Panel\\Desktop",
            QString::fromUtf8("Stra\xC3\x9F"
                              "e") },
        { "a[b", "Key" },
        { "", "EmptySection" },
    };
    // The same object that has just refused many names accepts these: a refused name, unlike an
    // unreadable file, does not block later writes. The pairs also show that a closing bracket is
    // allowed in a key although it is refused in a section name.
    for (const auto& [section, key] : kept) {
        SCOPED_TRACE(QString(section + " / " + key).toStdString());
        ASSERT_TRUE(ini.writeString(section, key, "kept"));
        EXPECT_EQ(ini.readString(section, key, "missing"), "kept");
        EXPECT_TRUE(ini.keyNames(section).contains(key));
    }
}

// Lines the writer does not own keep their bytes, whatever their encoding: a Latin-1
// comment, bytes that are no UTF-8 at all, a byte-order mark, CRLF ends, no final newline.
TEST_F(IniFileTest, RewriteChangesOnlyTheWrittenLineByteForByte)
{
    const QByteArray before = "\xEF\xBB\xBF; caf\xE9 cr\xE8me (Latin-1)\r\n"
                              "[System]\r\n"
                              "Language=English\r\n"
                              "\xFF\xFE\x80 not text at all\r\n"
                              "Other=\xE9t\xE9\r\n"
                              "\r\n"
                              "[Tail]\r\n"
                              "Last=1";
    TempHome::writeFile(path, before);
    IniFile ini(path);
    // The literal is split because a hex escape takes in every hex digit that follows, and the
    // letter a after A7 would be read as part of it.
    ASSERT_TRUE(ini.writeString("system", "LANGUAGE",
        QString::fromUtf8("Fran\xC3\xA7"
                          "ais")));
    // Derived by replacing bytes in the original, so any other change, such as a re-encoded
    // comment or a converted line end, breaks the comparison.
    QByteArray expected = before;
    expected.replace("Language=English",
        "LANGUAGE=Fran\xC3\xA7"
        "ais");
    EXPECT_EQ(TempHome::readFile(path), expected);

    // The last line gains its line end only when something comes after it.
    ASSERT_TRUE(ini.writeString("Tail", "Last", "2"));
    expected.replace("Last=1", "Last=2");
    EXPECT_EQ(TempHome::readFile(path), expected);
    ASSERT_TRUE(ini.writeString("Tail", "New", "3"));
    // The expected bytes still end at Last=2; what the append added is joined on only for the
    // comparison, here and after the deletion.
    EXPECT_EQ(TempHome::readFile(path), expected + "\nNew=3\r\n");
    // Deleting takes the line's own end with it, so no empty line stays behind.
    ASSERT_TRUE(ini.deleteKey("System", "Other"));
    expected.replace("Other=\xE9t\xE9\r\n", "");
    EXPECT_EQ(TempHome::readFile(path), expected + "\nNew=3\r\n");
}

// A file that is there but cannot be read gives the defaults and is never rewritten, for the
// life of the object, even once it could be read again.
struct RefusedCase {
    const char* name;
    // A folder can be neither read nor replaced as a file, while mode 0200 lets the owner write
    // but not read. The second case is the risky one: a write could succeed and wipe out settings
    // nobody had seen.
    bool folderInPlace; // else a file at mode 0200
};

class IniFileRefusedTest : public IniFileTest, public ::testing::WithParamInterface<RefusedCase> { };

TEST_P(IniFileRefusedTest, UnreadableFileGivesDefaultsAndIsNeverRewritten)
{
    const QByteArray content = "[System]\nLanguage=Deutsch\n";
    if (GetParam().folderInPlace) {
        ASSERT_TRUE(QDir().mkpath(path));
    } else {
        TempHome::writeFile(path, content);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0200), 0);
    }
    QStringList reasons;
    {
        // Root reads a file whatever its mode says, which would make the 0200 case readable. The
        // test therefore stops unless the override is active, and the block limits how long it
        // lasts.
        const NoFileAccessOverride normalUser;
        ASSERT_TRUE(normalUser.isActive()) << normalUser.failure().toStdString();
        IniFile ini(path);
        ini.setOnFailure([&reasons](const QString& reason) { reasons.append(reason); });
        EXPECT_EQ(ini.readString("System", "Language", "English"), "English");
        EXPECT_TRUE(ini.isRefused());
        EXPECT_FALSE(ini.valueExists("System", "Language"));
        EXPECT_FALSE(ini.writeString("System", "CurrentIndex", "3"));
        EXPECT_FALSE(ini.deleteKey("System", "Language"));
        // Makes the file readable again while the object is still alive, to show that the refusal
        // is not reconsidered. The content check after the block needs this permission too.
        if (!GetParam().folderInPlace)
            ::chmod(QFile::encodeName(path).constData(), 0600);
        EXPECT_EQ(ini.readString("System", "Language", "English"), "English") << "refused for the whole run";
        EXPECT_FALSE(ini.writeString("System", "CurrentIndex", "3"));
    }
    // One report for the first read, then one each for the write, the deletion and the second
    // write: 4. The lookup of the key and the repeated read add none.
    ASSERT_EQ(reasons.size(), 4) << "the refusal once, then every write that was not made";
    for (const QString& reason : reasons) {
        EXPECT_TRUE(reason.contains(path)) << reason.toStdString();
        // The wording must tell the two causes apart, so the user learns whether a folder or a
        // permission is in the way.
        EXPECT_TRUE(reason.contains(GetParam().folderInPlace ? "folder" : "Permission denied")) << reason.toStdString();
    }
    if (GetParam().folderInPlace)
        EXPECT_TRUE(QFileInfo(path).isDir());
    else
        EXPECT_EQ(TempHome::readFile(path), content);
}

INSTANTIATE_TEST_SUITE_P(Cases, IniFileRefusedTest,
    ::testing::Values(RefusedCase { "Mode0200", false }, RefusedCase { "FolderInItsPlace", true }),
    [](const auto& info) { return std::string(info.param.name); });

// Global because Qt's message handler is a plain function pointer and cannot carry a capture.
QStringList capturedWarnings;

void captureWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        capturedWarnings.append(message);
}

// A settings file far past what settings need is read once and held: hand edits are then
// no longer seen, writes still reach the file.
TEST_F(IniFileTest, ImplausiblyLargeFileIsReadOnceWithAWarning)
{
    QByteArray content = "[System]\nLanguage=Deutsch\n";
    // Runs while the size is at or below the limit, so the file ends up just past it. The padding
    // consists of comment lines and adds no keys.
    while (content.size() <= IniFile::kPlausibleSize)
        content += "; padding padding padding padding padding padding padding padding padding\n";
    TempHome::writeFile(path, content);
    IniFile ini(path);
    capturedWarnings.clear();
    // The handler applies to the whole process, so the previous one is kept and put back before
    // the checks that follow.
    const QtMessageHandler previous = qInstallMessageHandler(captureWarning);
    EXPECT_EQ(ini.readString("System", "Language", "English"), "Deutsch");
    TempHome::writeFile(path, "[System]\nLanguage=Italiano\n");
    // The file now says Italiano, but the object answers from what it read first.
    EXPECT_EQ(ini.readString("System", "Language", "English"), "Deutsch");
    ASSERT_TRUE(ini.writeString("System", "CurrentIndex", "4"));
    qInstallMessageHandler(previous);

    // Two reads and one write gave a single warning, so it belongs to loading the file and not to
    // each access.
    ASSERT_EQ(capturedWarnings.size(), 1);
    EXPECT_TRUE(capturedWarnings.constFirst().contains(path)) << capturedWarnings.constFirst().toStdString();
    EXPECT_EQ(ini.readInteger("System", "CurrentIndex", 0), 4);
    // The write puts back the held content and so overwrites the edit made in between. System is
    // the only section, so the new key lands at the very end, after the padding.
    EXPECT_EQ(TempHome::readFile(path), content + "CurrentIndex=4\n") << "the held content, with the write";
}

} // namespace
