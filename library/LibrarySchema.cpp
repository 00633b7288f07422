#include "library/LibrarySchema.h"

#include "library/LibraryDatabase.h"

#include <QSqlQuery>

#include <functional>

namespace libraryschema {
namespace {

    bool hasColumn(const QSqlDatabase& db, const QString& table, const QString& column)
    {
        QSqlQuery query(db);
        runStatement(query, QStringLiteral("PRAGMA table_info(%1)").arg(table));
        while (query.next()) {
            if (query.value(1).toString().compare(column, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }

    // Step 1: the catalog options. Libraries of every earlier release come here, with or without
    // these columns, so this one step looks before it adds. A library that gains useownopt keeps
    // the first catalog's own position by giving that catalog its own options.
    void addCatalogOptionColumns(const QSqlDatabase& db)
    {
        QSqlQuery query(db);
        if (!hasColumn(db, QStringLiteral("wpcatalog"), QStringLiteral("usebkgimg")))
            runStatement(
                query, QStringLiteral("ALTER TABLE wpcatalog ADD COLUMN usebkgimg INTEGER NOT NULL DEFAULT 0"));
        if (hasColumn(db, QStringLiteral("wpcatalog"), QStringLiteral("useownopt")))
            return;
        runStatement(query, QStringLiteral("ALTER TABLE wpcatalog ADD COLUMN useownopt INTEGER NOT NULL DEFAULT 0"));
        runStatement(query, QStringLiteral("SELECT rowid, wpposition FROM wpcatalog ORDER BY rowid LIMIT 1"));
        if (query.next() && !query.value(1).isNull() && query.value(1).toInt() >= 0) {
            const QVariant rowid = query.value(0);
            runStatement(query, QStringLiteral("UPDATE wpcatalog SET useownopt = -1 WHERE rowid = ?"), { rowid });
        }
    }

    // Step 2: a catalog's list and the "is this file known" look-up stay fast at 100,000 rows.
    void addIndexes(const QSqlDatabase& db)
    {
        QSqlQuery query(db);
        runStatement(
            query, QStringLiteral("CREATE INDEX IF NOT EXISTS wallpapers_catalogid ON wallpapers (catalogid)"));
        runStatement(query, QStringLiteral("CREATE INDEX IF NOT EXISTS wallpapers_wpfile ON wallpapers (wpfile)"));
        runStatement(query, QStringLiteral("CREATE INDEX IF NOT EXISTS wpcatalog_id ON wpcatalog (id)"));
    }

    // Step 3: each catalog's number of pictures, kept by the database itself whoever writes the
    // rows, so that a catalog of 100,000 pictures loads without counting its rows.
    void addPictureCounts(const QSqlDatabase& db)
    {
        QSqlQuery query(db);
        runStatement(query,
            QStringLiteral("CREATE TABLE wpcount (catalogid TEXT PRIMARY KEY NOT NULL, pictures INTEGER NOT NULL) "
                           "WITHOUT ROWID"));
        runStatement(query,
            QStringLiteral(
                "INSERT INTO wpcount (catalogid, pictures) "
                "SELECT catalogid, count(*) FROM wallpapers WHERE catalogid IS NOT NULL GROUP BY catalogid"));
        const QString add = QStringLiteral("INSERT INTO wpcount (catalogid, pictures) VALUES (NEW.catalogid, 1) "
                                           "ON CONFLICT (catalogid) DO UPDATE SET pictures = pictures + 1;");
        const QString remove
            = QStringLiteral("UPDATE wpcount SET pictures = pictures - 1 WHERE catalogid = OLD.catalogid;");
        runStatement(query,
            QStringLiteral("CREATE TRIGGER wpcount_insert AFTER INSERT ON wallpapers WHEN NEW.catalogid IS NOT NULL "
                           "BEGIN %1 END")
                .arg(add));
        runStatement(query,
            QStringLiteral("CREATE TRIGGER wpcount_delete AFTER DELETE ON wallpapers WHEN OLD.catalogid IS NOT NULL "
                           "BEGIN %1 END")
                .arg(remove));
        runStatement(query,
            QStringLiteral("CREATE TRIGGER wpcount_move_out AFTER UPDATE OF catalogid ON wallpapers "
                           "WHEN OLD.catalogid IS NOT NULL BEGIN %1 END")
                .arg(remove));
        runStatement(query,
            QStringLiteral("CREATE TRIGGER wpcount_move_in AFTER UPDATE OF catalogid ON wallpapers "
                           "WHEN NEW.catalogid IS NOT NULL BEGIN %1 END")
                .arg(add));
    }

    // Step 4: the random order and what was shown, kept per catalog, and each picture's content
    // fingerprint. Every picture carries a shuffle key: a round shows the catalog's pictures in
    // the order of their keys, wpround keeps where the round is (the key and row last drawn) and
    // where a walk back through the history stands, and wphistory the pictures last shown. A row
    // written by anyone gets its key from the database itself, inside the rest of the round
    // running, so pictures added join it. Fingerprints are filled in on import, and for older
    // rows when they are first needed.
    void addRotationAndFingerprints(const QSqlDatabase& db)
    {
        QSqlQuery query(db);
        runStatement(query, QStringLiteral("ALTER TABLE wallpapers ADD COLUMN wpshuffle INTEGER"));
        runStatement(query, QStringLiteral("ALTER TABLE wallpapers ADD COLUMN wpfingerprint TEXT"));
        runStatement(query, QStringLiteral("UPDATE wallpapers SET wpshuffle = random() & %1").arg(kShuffleKeyMask));
        runStatement(query,
            QStringLiteral("CREATE INDEX IF NOT EXISTS wallpapers_shuffle ON wallpapers (catalogid, wpshuffle)"));
        runStatement(query,
            QStringLiteral(
                "CREATE INDEX IF NOT EXISTS wallpapers_fingerprint ON wallpapers (catalogid, wpfingerprint)"));
        runStatement(query,
            QStringLiteral("CREATE TABLE wpround (catalogid TEXT PRIMARY KEY NOT NULL, lastkey INTEGER NOT NULL, "
                           "lastrow INTEGER NOT NULL, historyat INTEGER) WITHOUT ROWID"));
        runStatement(query,
            QStringLiteral(
                "CREATE TABLE wphistory (catalogid TEXT NOT NULL, wallpaper INTEGER NOT NULL, wpfile TEXT)"));
        runStatement(query, QStringLiteral("CREATE INDEX wphistory_catalogid ON wphistory (catalogid)"));
        // A key after the round's last one, or any key while the catalog has no round yet.
        runStatement(query,
            QStringLiteral(
                "CREATE TRIGGER wpshuffle_insert AFTER INSERT ON wallpapers WHEN NEW.wpshuffle IS NULL BEGIN "
                "UPDATE wallpapers SET wpshuffle = coalesce((SELECT lastkey + 1 + (random() & %1) % (%2 - lastkey) "
                "FROM wpround WHERE catalogid = NEW.catalogid AND lastkey < %2), random() & %1) "
                "WHERE rowid = NEW.rowid; END")
                .arg(kShuffleKeyMask)
                .arg(kShuffleKeyMask));
        runStatement(query,
            QStringLiteral("CREATE TRIGGER wpcatalog_delete_rotation AFTER DELETE ON wpcatalog BEGIN "
                           "DELETE FROM wpround WHERE catalogid = OLD.id; "
                           "DELETE FROM wphistory WHERE catalogid = OLD.id; END"));
    }

    // Step 5: what several screens need. Each picture's upright size, kept so that which
    // pictures are portrait is known without opening them: read from the header when a
    // picture is added, and later, a few at a change, for the pictures that came before (no
    // row: not read yet; 0 x 0: not a readable picture). A table of its own keyed by the file,
    // so that the rows of `wallpapers` keep their four columns for every program that writes
    // them, and a file in several catalogs is read once; its size goes with its last row.
    // And a catalog's own choice of how several screens are used (-1: not set, the setting
    // applies). Each part is looked for first, so the step does not depend on the steps
    // around it.
    void addScreenColumns(const QSqlDatabase& db)
    {
        QSqlQuery query(db);
        runStatement(query,
            QStringLiteral("CREATE TABLE IF NOT EXISTS wpsizes (wpfile TEXT PRIMARY KEY NOT NULL, "
                           "wpwidth INTEGER NOT NULL, wpheight INTEGER NOT NULL) WITHOUT ROWID"));
        runStatement(query,
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS wpsizes_forget AFTER DELETE ON wallpapers "
                           "WHEN NOT EXISTS (SELECT 1 FROM wallpapers WHERE wpfile = OLD.wpfile) "
                           "BEGIN DELETE FROM wpsizes WHERE wpfile = OLD.wpfile; END"));
        if (!hasColumn(db, QStringLiteral("wpcatalog"), QStringLiteral("wpscreens")))
            runStatement(
                query, QStringLiteral("ALTER TABLE wpcatalog ADD COLUMN wpscreens INTEGER NOT NULL DEFAULT -1"));
    }

    const QList<std::function<void(const QSqlDatabase&)>>& steps()
    {
        static const QList<std::function<void(const QSqlDatabase&)>> all { addCatalogOptionColumns, addIndexes,
            addPictureCounts, addRotationAndFingerprints, addScreenColumns };
        return all;
    }

    void setVersion(const QSqlDatabase& db, int number)
    {
        QSqlQuery query(db);
        // A pragma takes no bound value; the number is ours.
        runStatement(query, QStringLiteral("PRAGMA user_version = %1").arg(number));
    }

} // namespace

int currentVersion()
{
    return int(steps().size());
}

int version(const QSqlDatabase& db)
{
    QSqlQuery query(db);
    runStatement(query, QStringLiteral("PRAGMA user_version"));
    return query.next() ? query.value(0).toInt() : 0;
}

void createTables(const QSqlDatabase& db)
{
    ScopedTransaction transaction(db);
    QSqlQuery query(db);
    runStatement(query,
        QStringLiteral("CREATE TABLE wpcatalog (id TEXT, catalogname TEXT, wpposition INTEGER, wpsize INTEGER, "
                       "usebkgimg INTEGER NOT NULL DEFAULT 0, useownopt INTEGER NOT NULL DEFAULT 0)"));
    runStatement(query,
        QStringLiteral("CREATE TABLE wallpapers (catalogid TEXT, wpfile TEXT, wpposition INTEGER, wpsize INTEGER)"));
    addIndexes(db);
    addPictureCounts(db);
    addRotationAndFingerprints(db);
    addScreenColumns(db);
    setVersion(db, currentVersion());
    transaction.commit();
}

void upgrade(const QSqlDatabase& db)
{
    for (int done = version(db); done < currentVersion(); ++done) {
        ScopedTransaction transaction(db);
        steps().at(done)(db);
        setVersion(db, done + 1);
        transaction.commit();
    }
}

} // namespace libraryschema
