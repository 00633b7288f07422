/*
 * Covers opening the library file and bringing it up to the current schema version. Old libraries
 * are written by hand on a connection of their own before db() first opens the file; opening
 * leaves them at version 0, and upgradeLibrarySchema() then adds what they lack. Other cases check
 * that the picture counts in wpcount follow writes from outside the program too, and that a locked
 * or foreign file gives a TLibraryError naming the cause.
 */
#include "library/LibrarySchema.h"
#include "tests/library/LibraryFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

namespace {

using DatabaseTest = LibraryFixture;

TEST_F(DatabaseTest, ANewLibraryGetsBothTablesTheCountOfEachCatalogAndThePicturesSizes)
{
    // Opening a path with no file creates the library with the whole schema, so no separate
    // upgrade call is needed here.
    db();
    EXPECT_TRUE(QFile::exists(libraryPath()));
    const auto tables = rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    ASSERT_EQ(tables.size(), 6);
    EXPECT_EQ(tables[0][0].toString(), "wallpapers");
    EXPECT_EQ(tables[1][0].toString(), "wpcatalog");
    EXPECT_EQ(tables[2][0].toString(), "wpcount");
    EXPECT_EQ(tables[3][0].toString(), "wphistory");
    EXPECT_EQ(tables[4][0].toString(), "wpround");
    EXPECT_EQ(tables[5][0].toString(), "wpsizes");
    EXPECT_EQ(libraryschema::version(db()), libraryschema::currentVersion());
    EXPECT_EQ(rows("SELECT count(*) FROM sqlite_master WHERE type = 'index'")[0][0].toInt(), 6);
}

// Writes a library as an older release left it: `tables` run on a bare file, version 0.
void writeOldLibrary(const QString& path, const QStringList& statements)
{
    {
        // A named connection keeps this apart from the one db() uses. The inner block ends the
        // life of both handles before removeDatabase(), since Qt warns when a connection is
        // removed while still in use.
        QSqlDatabase old = QSqlDatabase::addDatabase("QSQLITE", "old-library");
        old.setDatabaseName(path);
        ASSERT_TRUE(old.open());
        QSqlQuery query(old);
        for (const QString& statement : statements)
            ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
        query = QSqlQuery();
        old.close();
    }
    QSqlDatabase::removeDatabase("old-library");
}

TEST_F(DatabaseTest, ALibraryOfTheLastReleaseTakesOnlyTheStepsItLacks)
{
    // Tables with every column, no indexes, no version: what the release before the numbering wrote
    // when its open step was cut short.
    writeOldLibrary(libraryPath(),
        { "CREATE TABLE wpcatalog (id TEXT, catalogname TEXT, wpposition INTEGER, wpsize INTEGER, "
          "usebkgimg INTEGER NOT NULL DEFAULT 0, useownopt INTEGER NOT NULL DEFAULT 0)",
            "CREATE TABLE wallpapers (catalogid TEXT, wpfile TEXT, wpposition INTEGER, wpsize INTEGER)",
            "INSERT INTO wpcatalog VALUES ('A', 'First', 0, 1, 0, 0)" });
    EXPECT_EQ(libraryschema::version(db()), 0);
    upgradeLibrarySchema(db());
    EXPECT_EQ(libraryschema::version(db()), libraryschema::currentVersion());
    EXPECT_EQ(rows("SELECT count(*) FROM sqlite_master WHERE type = 'index'")[0][0].toInt(), 6);
    // wpposition is 0 here, which gives the first catalog -1 when the upgrade adds the column
    // itself; a column that was there before keeps its 0.
    EXPECT_EQ(rows("SELECT useownopt FROM wpcatalog")[0][0].toInt(), 0) << "a present column is left as it is";
    EXPECT_EQ(rows("SELECT wpscreens FROM wpcatalog")[0][0].toInt(), -1) << "an older catalog follows the setting";
    EXPECT_EQ(rows("SELECT count(*) FROM wpsizes")[0][0].toInt(), 0) << "older pictures are read when met";
}

TEST_F(DatabaseTest, EachCatalogsNumberOfPicturesFollowsEveryWriterOfTheRows)
{
    // The row with a NULL catalog belongs to no catalog and must not appear in the counts: A has
    // two, B one.
    writeOldLibrary(libraryPath(),
        { "CREATE TABLE wpcatalog (id TEXT, catalogname TEXT, wpposition INTEGER, wpsize INTEGER)",
            "CREATE TABLE wallpapers (catalogid TEXT, wpfile TEXT, wpposition INTEGER, wpsize INTEGER)",
            "INSERT INTO wallpapers VALUES ('A', '/a/1.jpg', -1, -1), ('A', '/a/2.jpg', -1, -1), "
            "('B', '/b/1.jpg', -1, -1), (NULL, '/none.jpg', -1, -1)" });
    upgradeLibrarySchema(db());
    const auto counts = [this] {
        QStringList result;
        for (const auto& row : rows("SELECT catalogid, pictures FROM wpcount ORDER BY catalogid"))
            result.append(row[0].toString() + "=" + row[1].toString());
        return result;
    };
    EXPECT_EQ(counts(), (QStringList { "A=2", "B=1" })) << "an older library's rows are counted once";

    // Counts after these five writes: A loses one and gains the row without a catalog, 2 - 1 + 1 =
    // 2; B gives its one to C, so 0; C has 2 + 1 = 3. Renaming a file changes no count.
    addPictures("C", { "/c/1.jpg", "/c/1.jpg" });
    exec("DELETE FROM wallpapers WHERE wpfile = '/a/1.jpg'");
    exec("UPDATE wallpapers SET catalogid = 'C' WHERE wpfile = '/b/1.jpg'");
    exec("UPDATE wallpapers SET catalogid = 'A' WHERE catalogid IS NULL");
    exec("UPDATE wallpapers SET wpfile = '/a/renamed.jpg' WHERE wpfile = '/a/2.jpg'");
    EXPECT_EQ(counts(), (QStringList { "A=2", "B=0", "C=3" }));

    // Another program writing the file keeps the numbers too.
    QProcess sqlite;
    // The sqlite3 tool runs none of this program's code, so the counting has to live in the
    // database file itself. B goes from 0 to 1, and C from 3 to 0 while keeping its row in
    // wpcount.
    sqlite.start(QStringLiteral("sqlite3"),
        { libraryPath(),
            QStringLiteral("INSERT INTO wallpapers (catalogid, wpfile, wpposition, wpsize) "
                           "VALUES ('B', '/b/2.jpg', -1, -1); "
                           "DELETE FROM wallpapers WHERE catalogid = 'C';") });
    ASSERT_TRUE(sqlite.waitForFinished(30000));
    ASSERT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
    EXPECT_EQ(counts(), (QStringList { "A=2", "B=1", "C=0" }));
    const auto actual = rows("SELECT catalogid, count(*) FROM wallpapers GROUP BY catalogid ORDER BY catalogid");
    EXPECT_EQ(actual.size(), 2);
}

TEST_F(DatabaseTest, AStepThatFailsLeavesTheLibraryAtItsVersion)
{
    writeOldLibrary(
        libraryPath(), { "CREATE TABLE wallpapers (catalogid TEXT, wpfile TEXT, wpposition INTEGER, wpsize INTEGER)" });
    EXPECT_THROW(upgradeLibrarySchema(db()), TLibraryError) << "no wpcatalog table to add columns to";
    // The failed step must roll back fully: neither a new version nor a single index may remain
    // from it.
    EXPECT_EQ(libraryschema::version(db()), 0);
    EXPECT_EQ(rows("SELECT count(*) FROM sqlite_master WHERE type = 'index'")[0][0].toInt(), 0);
}

TEST_F(DatabaseTest, ALibraryHeldByAnotherProgramIsReportedAsInUse)
{
    // db() makes sure that the file exists; closing it leaves the lock to the other process.
    db().close();
    // The sqlite3 tool holds the file's exclusive lock until its input ends.
    QProcess holder;
    holder.start(QStringLiteral("sqlite3"), { libraryPath() });
    ASSERT_TRUE(holder.waitForStarted()) << "the sqlite3 tool is installed by the project's set-up";
    // The SELECT comes after the statement that takes the lock, so reading its output tells the
    // test that the tool has got that far. Without that wait the open below could win the race.
    holder.write("BEGIN EXCLUSIVE;\nSELECT 'held';\n");
    ASSERT_TRUE(holder.waitForReadyRead(5000));
    ASSERT_EQ(holder.readAll().trimmed(), "held");

    QElapsedTimer waited;
    waited.start();
    try {
        openLibraryDatabase(libraryPath());
        FAIL() << "a held library must not open";
    } catch (const TLibraryError& error) {
        EXPECT_TRUE(error.message().contains("in use by another program")) << error.what();
        EXPECT_FALSE(error.message().contains("not a database")) << error.what();
    }
    // The error must come after a real wait of at least 4.5 seconds, not at the first refusal.
    EXPECT_GE(waited.elapsed(), 4500) << "it waits for the other program first";
    // End of input makes sqlite3 exit, which rolls back its open transaction and frees the lock.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished());
    EXPECT_NO_THROW(openLibraryDatabase(libraryPath())) << "once the other program is done, it opens";
}

TEST_F(DatabaseTest, AFileThatIsNotADatabaseIsReportedWithItsPathAndLeftAlone)
{
    const QByteArray garbage = QByteArray("This is a shopping list, not a database.\n").repeated(200);
    // Written before anything opens the library, and not empty, since SQLite accepts an empty file
    // as a new database.
    TempHome::writeFile(libraryPath(), garbage);
    try {
        openLibraryDatabase(libraryPath());
        FAIL() << "opening garbage must fail";
    } catch (const TLibraryError& error) {
        EXPECT_TRUE(error.message().contains(libraryPath())) << error.what();
        EXPECT_TRUE(error.message().contains("not a database")) << error.what();
    }
    EXPECT_EQ(TempHome::readFile(libraryPath()), garbage);
}

struct UpgradeCase {
    const char* name;
    // A QVariant and not an int, so that an invalid one can be bound as SQL NULL.
    QVariant firstPosition;
    bool firstGetsOwnOptions;
};

std::ostream& operator<<(std::ostream& out, const UpgradeCase& c)
{
    return out << c.name;
}

class SchemaUpgradeTest : public LibraryFixture, public ::testing::WithParamInterface<UpgradeCase> { };

// The outcome depends on the first catalog's old position: 0 or 2 counts as set and turns
// useownopt on, stored as -1, while -1 and NULL leave it 0. The second catalog has position 1,
// also set, and still stays at 0.
TEST_P(SchemaUpgradeTest, AddsBothColumnsAndGivesTheFirstCatalogItsOwnOptions)
{
    {
        // A library from before catalogs had options of their own.
        QSqlDatabase old = QSqlDatabase::addDatabase("QSQLITE", "old-library");
        old.setDatabaseName(libraryPath());
        ASSERT_TRUE(old.open());
        QSqlQuery query(old);
        ASSERT_TRUE(
            query.exec("CREATE TABLE wpcatalog (id TEXT, catalogname TEXT, wpposition INTEGER, wpsize INTEGER)"));
        ASSERT_TRUE(
            query.exec("CREATE TABLE wallpapers (catalogid TEXT, wpfile TEXT, wpposition INTEGER, wpsize INTEGER)"));
        query.prepare("INSERT INTO wpcatalog VALUES ('A', 'First', ?, 1)");
        query.addBindValue(GetParam().firstPosition);
        ASSERT_TRUE(query.exec());
        ASSERT_TRUE(query.exec("INSERT INTO wpcatalog VALUES ('B', 'Second', 1, 1)"));
        query = QSqlQuery();
        old.close();
    }
    QSqlDatabase::removeDatabase("old-library");

    upgradeLibrarySchema(db());
    EXPECT_EQ(libraryschema::version(db()), libraryschema::currentVersion());
    const auto catalogs = rows("SELECT id, usebkgimg, useownopt FROM wpcatalog ORDER BY rowid");
    ASSERT_EQ(catalogs.size(), 2);
    EXPECT_EQ(catalogs[0][2].toInt(), GetParam().firstGetsOwnOptions ? -1 : 0);
    EXPECT_EQ(catalogs[0][1].toInt(), 0);
    EXPECT_EQ(catalogs[1][1].toInt(), 0);
    EXPECT_EQ(catalogs[1][2].toInt(), 0) << "only the first row is touched";

    upgradeLibrarySchema(db());
    EXPECT_EQ(
        rows("SELECT useownopt FROM wpcatalog ORDER BY rowid")[0][0].toInt(), GetParam().firstGetsOwnOptions ? -1 : 0)
        << "a second run changes nothing";
}

INSTANTIATE_TEST_SUITE_P(Positions, SchemaUpgradeTest,
    ::testing::Values(UpgradeCase { "centre", 0, true }, UpgradeCase { "stretch", 2, true },
        UpgradeCase { "notSet", -1, false }, UpgradeCase { "null", QVariant(), false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatabaseTest, ValuesWithQuotesAreStoredAsTheyAre)
{
    addCatalog("ID-1", "Bob's \"best\" -- pictures; DROP TABLE wpcatalog");
    // The text is bound to the placeholder in the search as well, so the quotes, the dashes and
    // the semicolon are data and not SQL.
    const auto names = rows("SELECT catalogname FROM wpcatalog WHERE catalogname = ?",
        { "Bob's \"best\" -- pictures; DROP TABLE wpcatalog" });
    ASSERT_EQ(names.size(), 1);
}

} // namespace
