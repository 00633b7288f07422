/*
 * Opens a picture source on a temporary library and checks what that start leaves in the database,
 * the config and the source's own list. SeedingTest covers filling an empty library with two
 * catalogs and five pictures. ImportTest puts a PictureList.xml in the program folder and checks
 * which paths reach the catalog that bears the default name. Rows must be in place before
 * openSource, because seeding and import happen inside that call. Results are read back in rowid
 * order, which here is the order of insertion.
 */
#include "settings/uLanguageObject.h"
#include "tests/library/LibraryFixture.h"

#include <QFile>
#include <QRegularExpression>

namespace {

using SeedingTest = LibraryFixture;

TEST_F(SeedingTest, AnEmptyLibraryGetsTwoCatalogsAndTheFiveSamplePictures)
{
    auto source = openSource(QString());
    // Insertion order decides which catalog is which: row 0 is the default one and receives the
    // pictures, row 1 stays empty.
    const auto catalogs = rows("SELECT id, catalogname, wpposition, wpsize, usebkgimg, useownopt FROM wpcatalog "
                               "ORDER BY rowid");
    ASSERT_EQ(catalogs.size(), 2);
    const QString defaultId = catalogs[0][0].toString();
    // Ids are upper-case GUIDs without braces; the anchors make a braced or lower-case id fail.
    const QRegularExpression guid("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
    EXPECT_TRUE(guid.match(defaultId).hasMatch()) << defaultId.toStdString();
    EXPECT_TRUE(guid.match(catalogs[1][0].toString()).hasMatch());
    EXPECT_NE(defaultId, catalogs[1][0].toString());
    EXPECT_EQ(catalogs[0][1].toString(), "Default Catalog");
    EXPECT_EQ(catalogs[1][1].toString(), "My Photos");
    for (const auto& row : catalogs) {
        EXPECT_EQ(row[2].toInt(), 2);
        EXPECT_EQ(row[3].toInt(), 0);
        EXPECT_EQ(row[4].toInt(), -1);
        EXPECT_EQ(row[5].toInt(), 0);
    }

    const auto pictures = rows("SELECT catalogid, wpfile, wpposition, wpsize FROM wallpapers ORDER BY rowid");
    ASSERT_EQ(pictures.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(pictures[i][0].toString(), defaultId);
        // File names count from 1 while rows count from 0, so row 0 holds wallpaper/1.jpg and row
        // 4 holds wallpaper/5.jpg.
        EXPECT_EQ(pictures[i][1].toString(), home.appPath() + QStringLiteral("wallpaper/%1.jpg").arg(i + 1));
        EXPECT_EQ(pictures[i][2].toInt(), -1);
        EXPECT_EQ(pictures[i][3].toInt(), -1);
    }

    // The new default id must agree in three places: the config in memory, the ini file on disk
    // and the source that has just been opened.
    EXPECT_EQ(config.DftCatalogID(), defaultId);
    EXPECT_EQ(IniFile(home.appDataPath() + "Wallpaper.ini").readString("System", "DefaultCatalogID", ""), defaultId);
    EXPECT_EQ(source->CurCatalogID(), defaultId);
    EXPECT_EQ(source->CurrentPicList().size(), 5);

    // The change at start with the default settings shows the second sample picture.
    source->Next();
    EXPECT_EQ(source->ItemIndex(), 1);
    EXPECT_EQ(source->CurrentPicList().at(source->ItemIndex()), home.appPath() + "wallpaper/2.jpg");
}

TEST_F(SeedingTest, ALibraryWithAnyCatalogIsNotSeeded)
{
    // A catalog without a single picture is enough to hold back the seeding.
    addCatalog("ONLY", "Holidays");
    auto source = openSource("ONLY");
    EXPECT_EQ(rows("SELECT id FROM wpcatalog").size(), 1);
    EXPECT_TRUE(rows("SELECT * FROM wallpapers").isEmpty());
    // Seeding is what writes a default id to the config; opening with a given id leaves it empty.
    EXPECT_EQ(config.DftCatalogID(), "");
}

TEST_F(SeedingTest, CatalogNamesComeFromTheLanguageTexts)
{
    TLanguageObject language;
    language.setOthersDefaultCatalogName(QString::fromUtf8("默认目录"));
    language.setOthersDefaultPhotoCatalog(QString::fromUtf8("我的照片"));
    // The names reach the seeding as arguments, so the rows carry the translated texts instead of
    // the English defaults.
    auto source = openSource(QString(), language.OthersDefaultCatalogName(), language.OthersDefaultPhotoCatalog());
    const auto names = rows("SELECT catalogname FROM wpcatalog ORDER BY rowid");
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names[0][0].toString(), QString::fromUtf8("默认目录"));
    EXPECT_EQ(names[1][0].toString(), QString::fromUtf8("我的照片"));
}

class ImportTest : public LibraryFixture {
protected:
    QString listPath() const { return home.appPath() + "PictureList.xml"; }

    void writeList(const QStringList& paths)
    {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PictureList>\n";
        // Escaping keeps the XML well formed: "/p/b & c.jpg" is written with &amp; and must come
        // back as a plain ampersand.
        for (const QString& path : paths)
            xml += "  <Picture><Title>x</Title><FileName>" + path.toHtmlEscaped().toUtf8() + "</FileName></Picture>\n";
        xml += "</PictureList>\n";
        TempHome::writeFile(listPath(), xml);
    }

    QStringList filesOf(const QString& catalogId)
    {
        QStringList files;
        // The id is bound as a parameter, and rowid order lets callers compare the list with the
        // order of import.
        for (const auto& row : rows("SELECT wpfile FROM wallpapers WHERE catalogid = ? ORDER BY rowid", { catalogId }))
            files.append(row[0].toString());
        return files;
    }
};

TEST_F(ImportTest, AddsUnknownPathsToTheDefaultCatalogOnceAndRemovesTheList)
{
    addCatalog("DEF", "Default Catalog");
    addCatalog("OTHER", "Holidays");
    addPictures("OTHER", { "/p/known.jpg" });
    // Of four entries two are added: a.jpg is new, known.jpg already sits in another catalog, "b &
    // c.jpg" is new, and the second a.jpg repeats the first.
    writeList({ "/p/a.jpg", "/p/known.jpg", "/p/b & c.jpg", "/p/a.jpg" });
    auto source = openSource("DEF");
    EXPECT_EQ(filesOf("DEF"), (QStringList { "/p/a.jpg", "/p/b & c.jpg" }));
    EXPECT_EQ(filesOf("OTHER"), QStringList { "/p/known.jpg" });
    EXPECT_FALSE(QFile::exists(listPath()));
    // The source already shows the imported paths, so the import has to run before its list is
    // loaded.
    EXPECT_EQ(source->CurrentPicList(), (QStringList { "/p/a.jpg", "/p/b & c.jpg" }));
}

TEST_F(ImportTest, FollowsTheSeedingOnAFirstStartAfterAnUpgrade)
{
    writeList({ "/old/one.jpg" });
    auto source = openSource(QString());
    // Five seeded pictures plus the one imported make six, and the import comes last because
    // seeding runs first.
    EXPECT_EQ(source->CurrentPicList().size(), 6);
    EXPECT_EQ(source->CurrentPicList().last(), "/old/one.jpg");
}

TEST_F(ImportTest, LooksForTheCatalogByItsExactNameEvenWithAnApostrophe)
{
    // An apostrophe would end a quoted SQL literal early, so this name is found only if it is
    // passed as a value.
    addCatalog("DEF", "Bob's Catalog");
    writeList({ "/p/x.jpg" });
    auto source = openSource("DEF", "Bob's Catalog");
    EXPECT_EQ(filesOf("DEF"), QStringList { "/p/x.jpg" });
}

TEST_F(ImportTest, KeepsTheListWhenNoCatalogHasTheDefaultName)
{
    addCatalog("X", "Holidays");
    writeList({ "/p/x.jpg" });
    auto source = openSource("X");
    EXPECT_TRUE(rows("SELECT * FROM wallpapers").isEmpty());
    // With no catalog to take the paths, the list stays on disk and its entries are not lost.
    EXPECT_TRUE(QFile::exists(listPath()));
}

TEST_F(ImportTest, SkipsEntriesWithoutAPathAndUnreadableFilesWithoutStoppingTheStart)
{
    addCatalog("DEF", "Default Catalog");
    // One usable entry stands among three that give no path: no FileName element, a blank one, and
    // one holding a nested element instead of text.
    TempHome::writeFile(listPath(),
        "<?xml version=\"1.0\"?>\n<!-- old list -->\n<List>"
        "<Item><FileName>/p/good.jpg</FileName></Item>"
        "<Item><Name>no path here</Name></Item>"
        "<Item><FileName>  </FileName></Item>"
        "<Item><FileName><b>nested</b></FileName></Item>"
        "</List>");
    openSource("DEF");
    EXPECT_EQ(filesOf("DEF"), QStringList { "/p/good.jpg" });
    EXPECT_FALSE(QFile::exists(listPath()));

    // The closing List tag is missing, so the document fails to parse after a complete item;
    // half.jpg must not be imported from it.
    const QByteArray broken = "<?xml version=\"1.0\"?><List><Item><FileName>/p/half.jpg</FileName></Item>";
    TempHome::writeFile(listPath(), broken);
    EXPECT_NO_THROW(openSource("DEF"));
    EXPECT_EQ(filesOf("DEF"), QStringList { "/p/good.jpg" });
    EXPECT_FALSE(QFile::exists(listPath())) << "not tried again at every start";
    EXPECT_EQ(TempHome::readFile(home.appPath() + "PictureList.xml.unreadable"), broken) << "kept for the user";
}

TEST_F(ImportTest, ASecondStartImportsNothing)
{
    addCatalog("DEF", "Default Catalog");
    writeList({ "/p/a.jpg" });
    openSource("DEF");
    // The first start has removed the list and stored its path, so the row count stays at one.
    openSource("DEF");
    EXPECT_EQ(filesOf("DEF"), QStringList { "/p/a.jpg" });
}

} // namespace
