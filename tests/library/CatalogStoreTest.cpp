/*
 * Checks the SQL behind CatalogStore: catalogs, their options, their pictures and the fingerprints
 * that mark copies. Tests fill the tables through the store or through the fixture's addCatalog()
 * and addPictures(), which also accept repeated paths that the store would skip, and read back
 * through the store or by plain SQL. Each store() call makes a new object on the same database, so
 * a result comes from the tables and not from an earlier object's memory.
 */
#include "library/CatalogStore.h"
#include "tests/library/LibraryFixture.h"

#include <QRegularExpression>

namespace {

class CatalogStoreTest : public LibraryFixture {
protected:
    CatalogStore store() { return CatalogStore(db()); }
};

TEST_F(CatalogStoreTest, NewCatalogsGetFreshIdsAndTheOptionsOfAPersonsNewCatalog)
{
    const QString first = store().create(QStringLiteral("Bob's \"best\" & more"));
    const QString second = store().create(QStringLiteral("Second"), CatalogOptions { 0, 0, false, true });
    const QRegularExpression guid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(guid.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(first, second);
    EXPECT_EQ(store().catalogs(),
        (QList<CatalogEntry> {
            { first, QStringLiteral("Bob's \"best\" & more") }, { second, QStringLiteral("Second") } }));
    // True is stored as -1 and false as 0. The first row shows the options used when create() is
    // given none: 2, 1, true, false.
    EXPECT_EQ(rows("SELECT wpposition, wpsize, usebkgimg, useownopt FROM wpcatalog ORDER BY rowid"),
        (QList<QVariantList> { { 2, 1, -1, 0 }, { 0, 0, 0, -1 } }));
}

TEST_F(CatalogStoreTest, OptionsAreReadAndWrittenAsStored)
{
    const QString id = store().create(QStringLiteral("Own"), CatalogOptions { 7, -1, false, true });
    const CatalogOptions stored = store().options(id);
    EXPECT_EQ(stored.wpposition, 7) << "a code outside the lists is kept";
    EXPECT_EQ(stored.wpsize, -1);
    EXPECT_FALSE(stored.usebkgimg);
    EXPECT_TRUE(stored.useownopt);
    store().setOptions(id, CatalogOptions { -1, 1, true, false });
    EXPECT_EQ(rows("SELECT wpposition, wpsize, usebkgimg, useownopt FROM wpcatalog"),
        (QList<QVariantList> { { -1, 1, -1, 0 } }));
    // Reading NULL as a plain integer would give 0, which is a code in its own right, so options()
    // has to tell the two apart.
    exec("UPDATE wpcatalog SET wpposition = NULL, wpsize = NULL");
    EXPECT_EQ(store().options(id).wpposition, -1) << "an empty column is not set";
    EXPECT_EQ(store().options(id).wpsize, -1);
    EXPECT_THROW(store().options(QStringLiteral("missing")), TLibraryError);
}

TEST_F(CatalogStoreTest, RenameAndRemoveTouchOnlyTheirCatalog)
{
    addCatalog("A", "First");
    addCatalog("B", "Second");
    addPictures("A", { "/a/1.jpg", "/a/2.jpg" });
    // Shares a path with A, so a removal that ignored the catalog id would show up here.
    addPictures("B", { "/a/1.jpg" });
    store().rename("B", "It's new");
    EXPECT_EQ(store().catalogs(), (QList<CatalogEntry> { { "A", "First" }, { "B", "It's new" } }));

    store().remove("A");
    EXPECT_EQ(store().catalogs(), (QList<CatalogEntry> { { "B", "It's new" } }));
    EXPECT_TRUE(store().pictures("A").isEmpty());
    EXPECT_EQ(store().pictures("B"), QStringList { "/a/1.jpg" }) << "the same file in another catalog stays";
}

TEST_F(CatalogStoreTest, AddingSkipsWhatTheCatalogHoldsAndRepeatsButNotOtherCatalogs)
{
    addCatalog("A", "First");
    addCatalog("B", "Second");
    addPictures("B", { "/p/shared.jpg" });
    // /p/shared.jpg is held by B alone and so counts as new here; the second /p/1.jpg repeats one
    // from this same call.
    EXPECT_EQ(store().addPictures("A", { "/p/1.jpg", "/p/shared.jpg", "/p/1.jpg", "/p/IMG.JPG", "/p/img.jpg" }),
        (QStringList { "/p/1.jpg", "/p/shared.jpg", "/p/IMG.JPG", "/p/img.jpg" }))
        << "paths are compared exactly: the other letter case is another file";
    EXPECT_EQ(store().addPictures("A", { "/p/img.jpg", "/p/2.jpg" }), QStringList { "/p/2.jpg" });
    EXPECT_EQ(
        store().pictures("A"), (QStringList { "/p/1.jpg", "/p/shared.jpg", "/p/IMG.JPG", "/p/img.jpg", "/p/2.jpg" }));
    EXPECT_EQ(store().pictures("B"), QStringList { "/p/shared.jpg" });
}

TEST_F(CatalogStoreTest, CopiesAreKnownByFingerprintSkippedOnAddingAndGroupedOldestFirst)
{
    addCatalog("A", "First");
    // Older rows without fingerprints, which then get theirs.
    addPictures("A", { "/old/x.jpg", "/old/y.jpg", "/old/z.jpg" });
    const auto older = store().rowsWithoutFingerprint("A");
    ASSERT_EQ(older.size(), 3);
    // Each pair is a row id and a fingerprint. The empty one for z means unknown, so that row
    // stays in the list of rows without.
    store().setFingerprints({ { older[0].first, "1:x" }, { older[1].first, "2:y" }, { older[2].first, "" } });
    EXPECT_EQ(store().rowsWithoutFingerprint("A"), (QList<std::pair<qint64, QString>> { older[2] }))
        << "a file that could not be read is tried again later";

    // x copy matches 1:x and is skipped as a copy. y has a path already held, so it is left out
    // without being counted. w is new, w2 matches the w added just before it in the same call, and
    // the unread picture is added because an empty fingerprint matches nothing, not even z's.
    const AddedPictures outcome = store().addFingerprinted("A",
        { { "/new/x copy.jpg", "1:x" }, { "/old/y.jpg", "2:y" }, { "/new/w.jpg", "3:w" }, { "/new/w2.jpg", "3:w" },
            { "/new/unread.jpg", "" } });
    EXPECT_EQ(outcome.added, (QStringList { "/new/w.jpg", "/new/unread.jpg" }));
    EXPECT_EQ(outcome.copiesSkipped, 2) << "x's copy and w's; y is the same path, not a copy";
    EXPECT_TRUE(store().copyGroups("A").isEmpty());

    // Copies that came in before fingerprints were kept are found as groups.
    addPictures("A", { "/dup/w again.jpg", "/dup/x again.jpg", "/dup/x once more.jpg" });
    // The rows come oldest first: z, the unread one, then the three new ones, which is why the
    // indexes below are 2, 3 and 4.
    const auto added = store().rowsWithoutFingerprint("A");
    ASSERT_EQ(added.size(), 5) << "z and the unread one, still without, and the three";
    store().setFingerprints({ { added[2].first, "3:w" }, { added[3].first, "1:x" }, { added[4].first, "1:x" } });
    // Groups are ordered by their oldest row: x came in first, so its three rows precede the two
    // of w.
    const QList<CopyGroup> groups = store().copyGroups("A");
    ASSERT_EQ(groups.size(), 2);
    QStringList first;
    for (const auto& row : groups[0])
        first.append(row.second);
    EXPECT_EQ(first, (QStringList { "/old/x.jpg", "/dup/x again.jpg", "/dup/x once more.jpg" }));
    EXPECT_EQ(groups[1].first().second, "/new/w.jpg");
    EXPECT_EQ(groups[1].size(), 2);
}

TEST_F(CatalogStoreTest, PicturesKeepTheirOrderAndRemovingAPathTakesEveryRowOfIt)
{
    addCatalog("A", "First");
    // Two rows of one path, as an older library may hold them.
    addPictures("A", { "/p/IMG_1.JPG", "/p/img_1.jpg", "/p/IMG_1.JPG", "/p/2.png" });
    EXPECT_EQ(store().pictures("A"), (QStringList { "/p/IMG_1.JPG", "/p/img_1.jpg", "/p/IMG_1.JPG", "/p/2.png" }));
    store().removePictures("A", { "/p/IMG_1.JPG" });
    EXPECT_EQ(store().pictures("A"), (QStringList { "/p/img_1.jpg", "/p/2.png" }))
        << "paths are compared exactly: the other letter case is another file";
    EXPECT_EQ(rows("SELECT wpposition, wpsize FROM wallpapers WHERE catalogid = 'A'"),
        (QList<QVariantList> { { -1, -1 }, { -1, -1 } }));
}

TEST_F(CatalogStoreTest, AFailedStatementInsideABatchLeavesNoRowOfIt)
{
    addCatalog("A", "First");
    addPictures("A", { "/p/keep.jpg" });
    // A trigger of the test's own makes the third insert fail, as a full disk would.
    exec("CREATE TRIGGER refuse BEFORE INSERT ON wallpapers WHEN NEW.wpfile = '/p/bad.jpg' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // RAISE(ABORT) undoes just the failing insert, so the two rows already written disappear only
    // if the whole batch runs in one transaction.
    EXPECT_THROW(store().addPictures("A", { "/p/1.jpg", "/p/2.jpg", "/p/bad.jpg" }), TLibraryError);
    EXPECT_EQ(store().pictures("A"), QStringList { "/p/keep.jpg" });
    exec("CREATE TRIGGER refuse_delete BEFORE DELETE ON wpcatalog BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The catalog's row cannot be deleted, so its pictures must survive too, whichever of the two
    // deletes is run first.
    EXPECT_THROW(store().remove("A"), TLibraryError);
    EXPECT_EQ(store().pictures("A"), QStringList { "/p/keep.jpg" }) << "the catalog keeps its pictures";
}

} // namespace
