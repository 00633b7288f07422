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
    EXPECT_EQ(store().addPictures("A", { "/p/1.jpg", "/p/shared.jpg", "/p/1.jpg", "/p/IMG.JPG", "/p/img.jpg" }),
        (QStringList { "/p/1.jpg", "/p/shared.jpg", "/p/IMG.JPG", "/p/img.jpg" }))
        << "paths are compared exactly: the other letter case is another file";
    EXPECT_EQ(store().addPictures("A", { "/p/img.jpg", "/p/2.jpg" }), QStringList { "/p/2.jpg" });
    EXPECT_EQ(
        store().pictures("A"), (QStringList { "/p/1.jpg", "/p/shared.jpg", "/p/IMG.JPG", "/p/img.jpg", "/p/2.jpg" }));
    EXPECT_EQ(store().pictures("B"), QStringList { "/p/shared.jpg" });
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
    EXPECT_THROW(store().addPictures("A", { "/p/1.jpg", "/p/2.jpg", "/p/bad.jpg" }), TLibraryError);
    EXPECT_EQ(store().pictures("A"), QStringList { "/p/keep.jpg" });
    exec("CREATE TRIGGER refuse_delete BEFORE DELETE ON wpcatalog BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(store().remove("A"), TLibraryError);
    EXPECT_EQ(store().pictures("A"), QStringList { "/p/keep.jpg" }) << "the catalog keeps its pictures";
}

} // namespace
