/*
 * Runs folder imports against a real library file and real JPEG files in a temporary home, then
 * compares the totals the import announces with the rows the catalogs hold. A test writes
 * pictures, queues folders with start(), and usually lets runToEnd() turn the event loop until the
 * finished signal comes. The signal's arguments are read by position: 0 is the number found, 1 the
 * number added, 2 those left out for their names, 3 whether it was cancelled, 4 the error message.
 * The import adds through the same CatalogController that the tests query afterwards.
 */
#include "library/FolderImport.h"
#include "library/CatalogController.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestPictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace {

// The folder import's queue and its adding through the catalogs, without any window.
class FolderImportTest : public LibraryFixture {
protected:
    FolderImportTest()
    {
        addCatalog("C", "Catalog");
        config.setDftCatalogID("C");
        catalogs = std::make_unique<CatalogController>("Default Catalog", "My Photos", db(), config);
    }

    // The trailing slash matters to callers that append a bare file name to the result, as the
    // test with the odd names does.
    QString folder(const QString& name) const { return home.root() + "/" + name + "/"; }
    // Each path its own file: no two pictures are copies of each other unless copied.
    QString picture(const QString& relative) const
    {
        // The relative path goes in as the label, so a/1.jpg and b/1.jpg differ in content
        // although their size and colour agree.
        return testpictures::write(home.root() + "/" + relative,
            testpictures::labelled(testpictures::solid({ 8, 6 }, Qt::red), relative), "jpeg");
    }
    QString copy(const QString& from, const QString& relative) const
    {
        // QFile::copy() creates no folders and does not overwrite, so the target's folder is made
        // first and the target itself must not exist yet.
        QDir().mkpath(QFileInfo(home.root() + "/" + relative).path());
        EXPECT_TRUE(QFile::copy(from, home.root() + "/" + relative));
        return home.root() + "/" + relative;
    }
    static TSearchImageCriteria criteria(const QString& start)
    {
        TSearchImageCriteria search;
        search.StartFolder = start;
        return search;
    }
    // Runs the import to its end; the finished signal's arguments.
    QVariantList runToEnd(FolderImport& import)
    {
        // The spy is connected after start() has returned, so this relies on the signal coming
        // from the event loop that wait() runs. A signal sent earlier would be missed and the wait
        // would end after 10 seconds.
        QSignalSpy finished(&import, &FolderImport::finished);
        EXPECT_TRUE(finished.wait(10000));
        // With no signal this is an empty list; its values then read as 0, false or empty text, so
        // the caller's checks fail instead of crashing.
        return finished.value(0);
    }

    // As a member of the derived class it is destroyed before the fixture's database handle and
    // settings, on which it was built.
    std::unique_ptr<CatalogController> catalogs;
};

TEST_F(FolderImportTest, FoldersAreImportedOneAfterTheOtherWithoutDuplicates)
{
    const QString a1 = picture("a/1.jpg");
    const QString a2 = picture("a/sub/2.jpg");
    const QString b1 = picture("b/1.jpg");
    catalogs->addPictures("C", { a1 });
    // Connected after the direct addPictures() call above, so only signals caused by the import
    // are counted.
    QSignalSpy added(catalogs.get(), &CatalogController::picturesAdded);
    FolderImport import(*catalogs);
    import.start("C", { criteria(folder("a")), criteria(folder("b")), criteria(folder("a")) });
    EXPECT_TRUE(import.running());
    const QVariantList end = runToEnd(import);
    EXPECT_FALSE(import.running());
    // Of the five found, a/1.jpg was in the catalog beforehand and is met twice, and a/sub/2.jpg
    // is known at its second meeting: 5 - 3 = 2 added.
    EXPECT_EQ(end.value(0).toLongLong(), 5) << "found: 2 in a, 1 in b, 2 in a again";
    EXPECT_EQ(end.value(1).toLongLong(), 2) << "added: a/sub/2.jpg and b/1.jpg";
    EXPECT_FALSE(end.value(3).toBool());
    EXPECT_TRUE(end.value(4).toString().isEmpty());
    QStringList stored = catalogs->pictures("C");
    stored.sort();
    EXPECT_EQ(stored, (QStringList { a1, a2, b1 }));
    EXPECT_EQ(catalogs->rotation().count(), 3) << "the catalog in use rotates through them at once";
    EXPECT_FALSE(added.isEmpty());
}

TEST_F(FolderImportTest, PicturesWhoseNamesCannotBeKeptAreLeftOutAndCounted)
{
    const QString good = picture("odd/good.jpg");
    // Names that are not UTF-8: a file, and a folder with a picture in it.
    const QByteArray odd = QFile::encodeName(folder("odd"));
    // Qt cannot name these files, so the temporary home could not remove them either.
    const auto removeOddNames = qScopeGuard([&odd] {
        ::unlink((odd + "bad\xff.jpg").constData());
        ::unlink((odd + "sub\xfe/inner.jpg").constData());
        ::rmdir((odd + "sub\xfe").constData());
    });
    // QFile cannot express the raw byte, so the file is copied under a plain name and then renamed
    // with the C call. The cleanup guard is already armed, so an ASSERT that fails from here on
    // still removes what was made.
    ASSERT_TRUE(QFile::copy(good, QFile::decodeName(odd + "other.jpg")));
    ASSERT_EQ(::rename((odd + "other.jpg").constData(), (odd + "bad\xff.jpg").constData()), 0);
    ASSERT_EQ(::mkdir((odd + "sub\xfe").constData(), 0700), 0);
    ASSERT_EQ(::link(QFile::encodeName(good).constData(), (odd + "sub\xfe/inner.jpg").constData()), 0);
    FolderImport import(*catalogs);
    import.start("C", { criteria(folder("odd")) });
    const QVariantList end = runToEnd(import);
    EXPECT_EQ(end.value(1).toLongLong(), 1);
    // One is the file with the bad byte in its own name, the other an ordinary inner.jpg whose
    // folder has the bad byte: a whole path must be storable.
    EXPECT_EQ(end.value(2).toLongLong(), 2);
    EXPECT_EQ(catalogs->pictures("C"), QStringList { good });
}

TEST_F(FolderImportTest, CancelKeepsWhatWasFoundAndDropsTheWaitingFolders)
{
    for (int i = 0; i < 300; ++i)
        picture(QStringLiteral("many/%1.jpg").arg(i));
    const QString waiting = picture("waiting/1.jpg");
    FolderImport import(*catalogs);
    import.start("C", { criteria(folder("many")), criteria(folder("waiting")) });
    import.cancel();
    const QVariantList end = runToEnd(import);
    EXPECT_TRUE(end.value(3).toBool());
    // How far the scan got before it stopped depends on timing, so the announced number is
    // compared with the catalog's size, not with a fixed one.
    EXPECT_EQ(end.value(1).toLongLong(), catalogs->pictures("C").size());
    EXPECT_FALSE(catalogs->pictures("C").contains(waiting));
}

TEST_F(FolderImportTest, ALibraryFailureEndsTheImportWithItsMessage)
{
    picture("a/1.jpg");
    picture("b/1.jpg");
    // The trigger makes each insert of a picture fail inside SQLite with a known text, which must
    // then arrive in the finished signal.
    exec("CREATE TRIGGER refuse BEFORE INSERT ON wallpapers BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    FolderImport import(*catalogs);
    import.start("C", { criteria(folder("a")), criteria(folder("b")) });
    const QVariantList end = runToEnd(import);
    EXPECT_TRUE(end.value(4).toString().contains("disk full")) << end.value(4).toString().toStdString();
    EXPECT_EQ(end.value(0).toLongLong(), 1) << "the second folder is not scanned";
    EXPECT_TRUE(catalogs->pictures("C").isEmpty());
}

TEST_F(FolderImportTest, FinishStopsAndAnnouncesTheEndBeforeItReturns)
{
    for (int i = 0; i < 300; ++i)
        picture(QStringLiteral("many/%1.jpg").arg(i));
    FolderImport import(*catalogs);
    // Connected before start(), because finish() sends the signal before it returns; runToEnd()
    // would begin listening too late.
    QSignalSpy finished(&import, &FolderImport::finished);
    import.start("C", { criteria(folder("many")) });
    import.finish();
    EXPECT_FALSE(import.running());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().value(1).toLongLong(), catalogs->pictures("C").size());
}

TEST_F(FolderImportTest, CopiesAcrossTwoFoldersAndOfOlderPicturesAreSkippedAndCounted)
{
    const QString older = picture("older/sea.jpg");
    // A picture added before fingerprints were kept: it has none until the import needs it.
    addPictures("C", { older });
    const QString forest = picture("a/forest.jpg");
    copy(forest, "b/forest copy.jpg");
    copy(older, "b/sea again.jpg");
    const QString sand = picture("b/sand.jpg");
    FolderImport import(*catalogs);
    import.start("C", { criteria(folder("a")), criteria(folder("b")) });
    const QVariantList end = runToEnd(import);
    // One picture in a and three in b make 4; two of those are copies, which leaves forest.jpg and
    // sand.jpg as the 2 added.
    EXPECT_EQ(end.value(0).toLongLong(), 4);
    EXPECT_EQ(end.value(1).toLongLong(), 2);
    EXPECT_EQ(import.copiesSkipped(), 2) << "the forest's copy and the older sea's";
    QStringList stored = catalogs->pictures("C");
    stored.sort();
    EXPECT_EQ(stored, (QStringList { forest, sand, older }));
    EXPECT_EQ(rows("SELECT count(*) FROM wallpapers WHERE wpfingerprint IS NULL")[0][0].toInt(), 0)
        << "the older picture was fingerprinted on the way";
    EXPECT_TRUE(catalogs->copyGroups("C").isEmpty());

    // Another catalog keeps its own copies: the rule is per catalog.
    addCatalog("D", "Other");
    FolderImport second(*catalogs);
    second.start("D", { criteria(folder("b")) });
    // All three files in b differ from one another, so D takes them all, though C already holds
    // the same contents.
    EXPECT_EQ(runToEnd(second).value(1).toLongLong(), 3);
    EXPECT_EQ(second.copiesSkipped(), 0);
}

} // namespace
