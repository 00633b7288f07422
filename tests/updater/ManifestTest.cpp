/*
 * Feeds small XML manifests to the version list reader and checks what it yields or rejects, then
 * compares an installed manifest with a server one and checks the resulting rows. The helpers
 * build on each other: single entries are joined into a whole manifest text, which is parsed into
 * the data the comparison takes, installed side first and server side second. Parse failures
 * surface as ManifestError, which one helper turns into text so that tests can search the message.
 * The tests share no data, and only the two that load by path go through a temporary home.
 */
#include "tests/support/TempHome.h"
#include "updater/uCompareFileVersionData.h"
#include "updater/uFileVersionData.h"

#include <gtest/gtest.h>

namespace {

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Size and MD5 are fixed, so two entries of the same name differ only in version unless `extra`
// adds something. All arguments go in unescaped and must already be valid XML text; `extra` must
// be whole elements, as it lands between two siblings.
QByteArray entry(const char* name, const char* version, const char* extra = "")
{
    return QByteArray("<FILE><srcFile>") + name + "</srcFile><DestFile>" + name + "</DestFile><FileVersion>" + version
        + "</FileVersion><FileSize>12 KB</FileSize><SlientUpdate>N</SlientUpdate>" + extra
        + "<MD5Value>0123456789abcdef0123456789abcdef</MD5Value></FILE>";
}

// The name "test.xml" stands for a file that does not exist; the reader gets it to name the source
// in its messages. A ManifestError passes through to the caller.
TFileVersionData parse(const QByteArray& xml)
{
    TFileVersionData data;
    LoadFileVersionDataFromBytes(xml, QStringLiteral("test.xml"), data);
    return data;
}

// FileCount is taken from the list itself, so these manifests have neither surplus entries nor an
// empty one at the end. Tests that need a wrong count write their XML by hand.
TFileVersionData manifest(int packVersion, const QList<std::pair<const char*, const char*>>& files)
{
    QByteArray xml = QByteArray(kDeclaration) + "<filelist FileCount=\"" + QByteArray::number(files.size())
        + "\" PackVersion=\"" + QByteArray::number(packVersion) + "\">";
    for (const auto& [name, version] : files)
        xml += entry(name, version);
    return parse(xml + "</filelist>");
}

// Returns "no error" when parsing succeeds, so a search for an expected message fails instead of
// passing by accident. An exception of another type is not caught and fails the test.
std::string errorOf(const QByteArray& xml)
{
    try {
        parse(xml);
    } catch (const ManifestError& e) {
        return e.what();
    }
    return "no error";
}

TEST(ManifestReader, ReadsEveryFieldOfAnEntry)
{
    // The root is called "root" here and "r" or "filelist" elsewhere: its name makes no difference
    // to the reader.
    const TFileVersionData data = parse(QByteArray(kDeclaration)
        + "<root FileCount=\"1\" PackVersion=\"12\" NecessaryUpdate=\"Y\">"
          "<FILE><srcFile>images/A.jpg</srcFile><DestFile>x</DestFile>"
          "<FileVersion>1.2.0.3</FileVersion><FileSize>1.20 MB</FileSize>"
          "<SlientUpdate>Y</SlientUpdate><AutoRun>Y</AutoRun>"
          "<MD5Value>d41d8cd98f00b204e9800998ecf8427e</MD5Value></FILE></root>");
    EXPECT_EQ(data.FileCount, 1);
    EXPECT_EQ(data.Version, 12);
    EXPECT_TRUE(data.NecessaryUpdate);
    ASSERT_EQ(data.FileData.size(), 1);
    const TFileItem& item = data.FileData[0];
    EXPECT_EQ(item.srcFileName, "images/A.jpg");
    // DestFile holds "x" in the XML, yet the field is expected to stay empty.
    EXPECT_EQ(item.dstFileName, "");
    EXPECT_EQ(item.FileVersion, "1.2.0.3");
    EXPECT_EQ(item.FileSize, "1.20 MB");
    EXPECT_TRUE(item.SlientUpdate);
    EXPECT_TRUE(item.AutoRun);
    EXPECT_EQ(item.MD5Value, "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(ManifestReader, FileCountThreeWithTwoEntriesGivesAnEmptyThirdEntry)
{
    const TFileVersionData data
        = parse(QByteArray(kDeclaration) + "<r FileCount=\"3\">" + entry("a", "1") + entry("b", "2") + "</r>");
    ASSERT_EQ(data.FileData.size(), 3);
    EXPECT_EQ(data.FileData[1].srcFileName, "b");
    EXPECT_EQ(data.FileData[2].srcFileName, "");
    EXPECT_EQ(data.FileData[2].FileVersion, "");
    EXPECT_FALSE(data.FileData[2].AutoRun);
    EXPECT_FALSE(data.FileData[2].SlientUpdate);
}

// The missing entries of a short list would all be the same empty entry: one stands for all
// of them, so a few bytes claiming a large count cost no large list.
TEST(ManifestReader, AShortListEndsInOneEmptyEntryHoweverLargeItsCount)
{
    const QByteArray tiny = "<?xml version=\"1.0\"?>\n<filelist FileCount=\"100000\" PackVersion=\"1\"/>";
    // The declaration with its newline takes 22 bytes and the root element 46, exactly 68
    // together.
    ASSERT_LE(tiny.size(), 68);
    const TFileVersionData alone = parse(tiny);
    ASSERT_EQ(alone.FileData.size(), 1);
    // The stored count follows the shortened list, not the 100000 claimed, so a loop up to
    // FileCount stays inside FileData.
    EXPECT_EQ(alone.FileCount, 1);
    EXPECT_EQ(alone.FileData[0].srcFileName, "");
    EXPECT_TRUE(CompareFileVersionData(alone, alone).Rows.isEmpty());

    // Two real entries plus one empty entry make three, although five are claimed.
    const TFileVersionData five
        = parse(QByteArray(kDeclaration) + "<r FileCount=\"5\">" + entry("a", "1") + entry("b", "2") + "</r>");
    ASSERT_EQ(five.FileData.size(), 3);
    EXPECT_EQ(five.FileCount, 3);
    EXPECT_EQ(five.FileData[1].srcFileName, "b");
    EXPECT_EQ(five.FileData[2].srcFileName, "");
}

TEST(ManifestReader, SurplusEntriesBeyondFileCountArePassedOver)
{
    const TFileVersionData data
        = parse(QByteArray(kDeclaration) + "<r FileCount=\"1\">" + entry("a", "1") + entry("b", "2") + "</r>");
    ASSERT_EQ(data.FileData.size(), 1);
    EXPECT_EQ(data.FileData[0].srcFileName, "a");
}

// The note must not use up one of the three places, or "c" would be lost. FILES shows that the
// whole element name has to match, not just its beginning.
TEST(ManifestReader, EntryNamesMatchWithoutCaseAndOtherChildrenAreSkipped)
{
    const TFileVersionData data = parse(QByteArray(kDeclaration)
        + "<r FileCount=\"3\"><note>x</note><file><srcFile>a</srcFile></file>"
          "<File><srcFile>b</srcFile></File><FILES><srcFile>no</srcFile></FILES>"
          "<fIlE><srcFile>c</srcFile></fIlE></r>");
    ASSERT_EQ(data.FileData.size(), 3);
    EXPECT_EQ(data.FileData[0].srcFileName, "a");
    EXPECT_EQ(data.FileData[1].srcFileName, "b");
    EXPECT_EQ(data.FileData[2].srcFileName, "c");
}

TEST(ManifestReader, OnlyAnExactYIsTrue)
{
    for (const char* text : { "yes", "y", "Yes", "YES", " Y", "1", "true" }) {
        // The same text is tried as root attribute and as child element. The temporary byte array
        // behind constData() lives until the end of this full expression, so the pointer is valid
        // while entry() copies from it.
        const TFileVersionData data = parse(QByteArray(kDeclaration) + "<r FileCount=\"1\" NecessaryUpdate=\"" + text
            + "\">" + entry("a", "1", (QByteArray("<AutoRun>") + text + "</AutoRun>").constData()) + "</r>");
        EXPECT_FALSE(data.FileData[0].AutoRun) << text;
        EXPECT_FALSE(data.NecessaryUpdate) << text;
    }
}

TEST(ManifestReader, PackVersionAbsentOrNotANumberIsZero)
{
    EXPECT_EQ(parse(QByteArray(kDeclaration) + "<r FileCount=\"0\"/>").Version, 0);
    EXPECT_EQ(parse(QByteArray(kDeclaration) + "<r FileCount=\"0\" PackVersion=\"1.5\"/>").Version, 0);
    EXPECT_EQ(parse(QByteArray(kDeclaration) + "<r FileCount=\"0\" PackVersion=\"abc\"/>").Version, 0);
    // A negative number is kept as it is, unlike a negative FileCount, which is an error.
    EXPECT_EQ(parse(QByteArray(kDeclaration) + "<r FileCount=\"0\" PackVersion=\"-4\"/>").Version, -4);
}

// XML 1.0 itself lets a document omit the declaration; this reader is stricter.
TEST(ManifestReader, ManifestWithoutXmlDeclarationIsRejected)
{
    EXPECT_NE(errorOf("<r FileCount=\"1\">" + entry("a", "1") + "</r>").find("root element does not follow"),
        std::string::npos);
}

TEST(ManifestReader, CommentBeforeTheRootIsRejected)
{
    EXPECT_NE(errorOf(QByteArray(kDeclaration) + "<!-- release 7 --><r FileCount=\"0\"/>").find("root element"),
        std::string::npos);
}

TEST(ManifestReader, MalformedXmlIsAnErrorNamingTheFileAndPlace)
{
    const std::string message = errorOf(QByteArray(kDeclaration) + "<r FileCount=\"1\"><FILE></r>");
    EXPECT_NE(message.find("The version list \"test.xml\" cannot be read"), std::string::npos) << message;
    EXPECT_NE(message.find("line 2"), std::string::npos) << message;
}

TEST(ManifestReader, NonNumericAbsentNegativeOrHugeFileCountIsAnError)
{
    EXPECT_NE(
        errorOf(QByteArray(kDeclaration) + "<r FileCount=\"three\"/>").find("FileCount \"three\" is not a number"),
        std::string::npos);
    // An absent count gives the same error as an unreadable one; it is not taken as 0.
    EXPECT_NE(errorOf(QByteArray(kDeclaration) + "<r/>").find("is not a number"), std::string::npos);
    EXPECT_NE(errorOf(QByteArray(kDeclaration) + "<r FileCount=\"-1\"/>").find("out of range"), std::string::npos);
    // This value still fits a 32-bit int, so it is the limit on the count that refuses it, not the
    // conversion.
    EXPECT_NE(
        errorOf(QByteArray(kDeclaration) + "<r FileCount=\"2000000000\"/>").find("out of range"), std::string::npos);
}

TEST(ManifestReader, MissingFileIsAnError)
{
    TempHome home;
    TFileVersionData data;
    EXPECT_THROW(LoadFileVersionData(home.root() + "/filever.xml", data), ManifestError);
}

TEST(ManifestReader, ReadsUtf8NamesFromAFile)
{
    TempHome home;
    const QString path = TempHome::writeFile(home.root() + "/filever.xml",
        QByteArray(kDeclaration) + "<r FileCount=\"1\">" + entry("languages/中文.lng", "2") + "</r>");
    TFileVersionData data;
    LoadFileVersionData(path, data);
    EXPECT_EQ(data.FileData[0].srcFileName, QString::fromUtf8("languages/中文.lng"));
}

TEST(ManifestCompare, OlderServerPackageMeansNothingToUpdateEvenIfEveryFileDiffers)
{
    // Compared file by file, this would give three rows: "a" and "b" changed, "c" new. The lower
    // package version, 5 against 7, has to suppress them all.
    const TCompareResult result = CompareFileVersionData(
        manifest(7, { { "a", "1" }, { "b", "1" } }), manifest(5, { { "a", "2" }, { "b", "2" }, { "c", "1" } }));
    EXPECT_TRUE(result.OlderRelease);
    EXPECT_TRUE(result.Rows.isEmpty());
    EXPECT_FALSE(result.HasUpdates());
}

// Equal package versions must not end the comparison early: a single file can change without a new
// PackVersion.
TEST(ManifestCompare, EqualPackagesWithOneChangedVersionGiveExactlyOneRow)
{
    const TCompareResult result
        = CompareFileVersionData(manifest(3, { { "a", "1.0" }, { "b", "1.0" }, { "c", "1.0" } }),
            manifest(3, { { "a", "1.0" }, { "b", "1.1" }, { "c", "1.0" } }));
    ASSERT_EQ(result.Rows.size(), 1);
    EXPECT_FALSE(result.OlderRelease);
    EXPECT_EQ(result.Rows[0].FileName, "b");
    EXPECT_EQ(result.Rows[0].LocalVersion, "1.0");
    EXPECT_EQ(result.Rows[0].NewVersion, "1.1");
    EXPECT_EQ(result.Rows[0].FileSize, "12 KB");
    EXPECT_EQ(result.Rows[0].MD5Value, "0123456789abcdef0123456789abcdef");
}

// Any difference counts. Going from 2.0 down to 1.0 gives a row, and so does 1.10 against 1.1,
// which would be equal as decimal numbers.
TEST(ManifestCompare, VersionsAreTextsNotNumbers)
{
    const TCompareResult down
        = CompareFileVersionData(manifest(1, { { "a", "2.0" } }), manifest(1, { { "a", "1.0" } }));
    const TCompareResult digits
        = CompareFileVersionData(manifest(1, { { "a", "1.10" } }), manifest(1, { { "a", "1.1" } }));
    EXPECT_EQ(down.Rows.size(), 1);
    EXPECT_EQ(digits.Rows.size(), 1);
}

TEST(ManifestCompare, FileOnlyOnTheServerShowsTheServerVersionTwice)
{
    const TCompareResult result = CompareFileVersionData(
        manifest(1, { { "a", "1" } }), manifest(2, { { "a", "1" }, { "images/new.jpg", "4" } }));
    ASSERT_EQ(result.Rows.size(), 1);
    EXPECT_EQ(result.Rows[0].FileName, "images/new.jpg");
    // LocalVersion is not empty for a new file, so it cannot be used to tell new files from
    // changed ones.
    EXPECT_EQ(result.Rows[0].LocalVersion, "4");
    EXPECT_EQ(result.Rows[0].NewVersion, "4");
}

TEST(ManifestCompare, NameDifferingOnlyInCaseCountsAsNew)
{
    const TCompareResult result
        = CompareFileVersionData(manifest(1, { { "Mirevo", "1" } }), manifest(1, { { "mirevo", "1" } }));
    ASSERT_EQ(result.Rows.size(), 1);
    EXPECT_EQ(result.Rows[0].FileName, "mirevo");
}

// The installed list has "b" before "a" and the server list the reverse, so the row order shows
// which side leads.
TEST(ManifestCompare, LocalFilesTheServerDroppedAreIgnoredAndRowsKeepServerOrder)
{
    const TCompareResult result = CompareFileVersionData(
        manifest(1, { { "old", "1" }, { "b", "1" }, { "a", "1" } }), manifest(1, { { "a", "2" }, { "b", "2" } }));
    ASSERT_EQ(result.Rows.size(), 2);
    EXPECT_EQ(result.Rows[0].FileName, "a");
    EXPECT_EQ(result.Rows[1].FileName, "b");
}

TEST(ManifestCompare, IdenticalManifestsGiveNoRows)
{
    const TFileVersionData same = manifest(4, { { "a", "1" }, { "b", "2" } });
    const TCompareResult result = CompareFileVersionData(same, same);
    EXPECT_FALSE(result.OlderRelease);
    EXPECT_FALSE(result.HasUpdates());
}

// Each text claims two files and lists one, so parsing adds an empty entry. On both sides the
// empty entries match each other; on the server side alone the entry counts as a new file and
// gives a row with an empty name, which code walking the rows has to expect.
TEST(ManifestCompare, EmptyPlaceholderEntryTakesPartLikeAnyOther)
{
    const QByteArray base = QByteArray(kDeclaration) + "<r FileCount=\"2\" PackVersion=\"1\">" + entry("a", "1");
    const TFileVersionData local = parse(base + "</r>");
    const TFileVersionData server = parse(base + "</r>");
    EXPECT_TRUE(CompareFileVersionData(local, server).Rows.isEmpty());
    const TFileVersionData serverOnly
        = parse(QByteArray(kDeclaration) + "<r FileCount=\"2\" PackVersion=\"1\">" + entry("a", "1") + "</r>");
    const TCompareResult result = CompareFileVersionData(manifest(1, { { "a", "1" } }), serverOnly);
    ASSERT_EQ(result.Rows.size(), 1);
    EXPECT_EQ(result.Rows[0].FileName, "");
}

// Two releases of the most files a manifest may list, every thousandth changed: compared by
// name, not each against each (which would take ten billion comparisons).
TEST(ManifestCompare, TheLargestReleasesAreComparedByName)
{
    // Filled directly, without XML, so only the comparison is exercised at this size.
    TFileVersionData local;
    TFileVersionData server;
    for (int i = 0; i < kMaxManifestFileCount; ++i) {
        const QString name = QStringLiteral("files/%1.bin").arg(i);
        local.FileData.append({ name, name, QStringLiteral("1"), QString(), false, false, QString() });
    }
    // The server list runs backwards, so entries at the same position rarely belong together and
    // have to be found by name.
    for (int i = kMaxManifestFileCount - 1; i >= 0; --i) {
        TFileItem item = local.FileData[i];
        item.FileVersion = QString::fromLatin1(i % 1000 == 0 ? "2" : "1");
        server.FileData.append(item);
    }
    const TCompareResult result = CompareFileVersionData(local, server);
    // The changed files are the multiples of 1000, which fits this count and the first name below
    // only while the limit is itself a multiple of 1000. With 100000 files, for example, there are
    // 100 rows, from number 99000 down to 0 in server order.
    ASSERT_EQ(result.Rows.size(), kMaxManifestFileCount / 1000);
    EXPECT_EQ(result.Rows.first().FileName, QStringLiteral("files/%1.bin").arg(kMaxManifestFileCount - 1000));
    EXPECT_EQ(result.Rows.last().FileName, "files/0.bin");
    EXPECT_EQ(result.Rows.last().LocalVersion, "1");
    EXPECT_EQ(result.Rows.last().NewVersion, "2");
}

// A name the installed manifest lists twice gives a row for each of its entries that differs.
TEST(ManifestCompare, EveryInstalledEntryOfANameIsCompared)
{
    // The entries of "a" with versions 1 and 2 differ from the server's 3 and give a row each, in
    // installed order; the third is equal and "b" is not on the server, so neither gives one.
    const TCompareResult result = CompareFileVersionData(
        manifest(1, { { "a", "1" }, { "b", "1" }, { "a", "2" }, { "a", "3" } }), manifest(1, { { "a", "3" } }));
    ASSERT_EQ(result.Rows.size(), 2);
    EXPECT_EQ(result.Rows[0].LocalVersion, "1");
    EXPECT_EQ(result.Rows[1].LocalVersion, "2");
}

} // namespace
