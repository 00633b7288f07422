/*
 * Runs the SQL behind the catalogs and their pictures on one connection, which is the only state
 * kept, so each call reads the tables as they are. Changes of several statements sit in a
 * ScopedTransaction, and an error thrown on the way leaves before commit is reached. The row id
 * carries the order throughout: listings sort by it, removePictures returns it, and restoreRows
 * uses it to put a picture back in its place.
 */
#include "library/CatalogStore.h"

#include "library/LibraryDatabase.h"

#include <QSet>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>

CatalogStore::CatalogStore(QSqlDatabase db)
    : m_db(std::move(db))
{
}

QString CatalogStore::newCatalogId()
{
    // QUuid writes its hex digits in lower case, so they are raised here to keep one spelling of
    // ids.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QList<CatalogEntry> CatalogStore::catalogs() const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    runStatement(query, QStringLiteral("SELECT id, catalogname FROM wpcatalog ORDER BY rowid"));
    QList<CatalogEntry> result;
    while (query.next())
        result.append({ query.value(0).toString(), query.value(1).toString() });
    return result;
}

QString CatalogStore::create(const QString& name, const CatalogOptions& options)
{
    const QString id = newCatalogId();
    QSqlQuery query(m_db);
    // A set flag is stored as -1 and an unset one as 0; options() reads anything but 0 as set.
    runStatement(query,
        QStringLiteral("INSERT INTO wpcatalog (id, catalogname, wpposition, wpsize, usebkgimg, useownopt, wpscreens) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)"),
        { id, name, options.wpposition, options.wpsize, options.usebkgimg ? -1 : 0, options.useownopt ? -1 : 0,
            options.wpscreens });
    return id;
}

// Stores the name as given; that it must be free is checked in CatalogController. An id no catalog
// has changes no row.
void CatalogStore::rename(const QString& id, const QString& name)
{
    QSqlQuery query(m_db);
    runStatement(query, QStringLiteral("UPDATE wpcatalog SET catalogname = ? WHERE id = ?"), { name, id });
}

CatalogOptions CatalogStore::options(const QString& id) const
{
    QSqlQuery query(m_db);
    runStatement(query,
        QStringLiteral(
            "SELECT wpposition, wpsize, usebkgimg, useownopt, wpscreens FROM wpcatalog WHERE id = ? LIMIT 1"),
        { id });
    if (!query.next())
        throw TLibraryError(TLanguageObject::TextId::LibraryCatalogMissing, { id });
    // An empty column counts as "not set", as the engine reads it.
    const auto code = [&query](int column) { return query.isNull(column) ? -1 : query.value(column).toInt(); };
    // The two flags need no check for NULL, as it converts to 0 and so to false. A row with wpsize
    // NULL and usebkgimg -1 gives -1 and true.
    return { code(0), code(1), query.value(2).toInt() != 0, query.value(3).toInt() != 0, code(4) };
}

void CatalogStore::setOptions(const QString& id, const CatalogOptions& options)
{
    QSqlQuery query(m_db);
    runStatement(query,
        QStringLiteral("UPDATE wpcatalog SET wpposition = ?, wpsize = ?, usebkgimg = ?, useownopt = ?, wpscreens = ? "
                       "WHERE id = ?"),
        { options.wpposition, options.wpsize, options.usebkgimg ? -1 : 0, options.useownopt ? -1 : 0, options.wpscreens,
            id });
}

void CatalogStore::remove(const QString& id)
{
    // Without the transaction, a failure between the two statements would leave the catalog
    // standing without its pictures.
    ScopedTransaction transaction(m_db);
    QSqlQuery query(m_db);
    runStatement(query, QStringLiteral("DELETE FROM wallpapers WHERE catalogid = ?"), { id });
    runStatement(query, QStringLiteral("DELETE FROM wpcatalog WHERE id = ?"), { id });
    transaction.commit();
}

QStringList CatalogStore::pictures(const QString& id) const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    runStatement(query, QStringLiteral("SELECT wpfile FROM wallpapers WHERE catalogid = ? ORDER BY rowid"), { id });
    QStringList result;
    while (query.next())
        result.append(query.value(0).toString());
    return result;
}

// A picture passes two checks, for a copy under another path and then for its own path, and both
// see the rows inserted earlier in the loop. Given a.jpg, b.jpg and a.jpg again, all with the same
// fingerprint, an empty catalog takes the first, counts b.jpg as a copy and inserts nothing for
// the third: one path added, one copy skipped.
AddedPictures CatalogStore::addFingerprinted(const QString& id, const QList<NewPicture>& pictures)
{
    ScopedTransaction transaction(m_db);
    // The file's own index finds its few rows, and the fingerprint's its copies, whatever the
    // size of the catalog.
    QSqlQuery copy(m_db);
    copy.setForwardOnly(true);
    // A row with the same path is no copy; it is left to the insert's own check.
    prepareStatement(copy,
        QStringLiteral("SELECT 1 FROM wallpapers WHERE catalogid = ? AND wpfingerprint = ? AND wpfile <> ? LIMIT 1"));
    QSqlQuery insert(m_db);
    prepareStatement(insert,
        QStringLiteral("INSERT INTO wallpapers (catalogid, wpfile, wpposition, wpsize, wpfingerprint) "
                       "SELECT ?, ?, -1, -1, ? WHERE NOT EXISTS (SELECT 1 FROM wallpapers WHERE wpfile = ? AND "
                       "catalogid = ?)"));
    AddedPictures outcome;
    for (const NewPicture& picture : pictures) {
        // An unknown fingerprint is stored as NULL: rowsWithoutFingerprint looks for that, and
        // NULL equals nothing in SQL, so unknown pictures are not taken for copies of each other.
        const QVariant fingerprint
            = picture.fingerprint.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(picture.fingerprint);
        if (!picture.fingerprint.isEmpty()) {
            runPrepared(copy, { id, fingerprint, picture.path });
            const bool isCopy = copy.next();
            // Ends the read before the insert below writes to the same table.
            copy.finish();
            if (isCopy) {
                ++outcome.copiesSkipped;
                continue;
            }
        }
        runPrepared(insert, { id, picture.path, fingerprint, picture.path, id });
        // No row affected means the catalog holds the path already, which is neither an addition
        // nor a skipped copy.
        if (insert.numRowsAffected() > 0)
            outcome.added.append(picture.path);
    }
    transaction.commit();
    return outcome;
}

QStringList CatalogStore::addPictures(const QString& id, const QStringList& paths)
{
    QList<NewPicture> pictures;
    pictures.reserve(paths.size());
    // The empty fingerprint skips the copy check, so copiesSkipped stays 0 and returning just the
    // paths loses nothing.
    for (const QString& path : paths)
        pictures.append({ path, QString() });
    return addFingerprinted(id, pictures).added;
}

QList<std::pair<qint64, QString>> CatalogStore::rowsWithoutFingerprint(const QString& id) const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    runStatement(query,
        QStringLiteral("SELECT rowid, wpfile FROM wallpapers WHERE catalogid = ? AND wpfingerprint IS NULL "
                       "ORDER BY rowid"),
        { id });
    QList<std::pair<qint64, QString>> rows;
    while (query.next())
        rows.append({ query.value(0).toLongLong(), query.value(1).toString() });
    return rows;
}

void CatalogStore::setFingerprints(const QList<std::pair<qint64, QString>>& fingerprints)
{
    ScopedTransaction transaction(m_db);
    QSqlQuery query(m_db);
    prepareStatement(query, QStringLiteral("UPDATE wallpapers SET wpfingerprint = ? WHERE rowid = ?"));
    for (const auto& [rowId, fingerprint] : fingerprints) {
        // A row whose file gave no fingerprint keeps its NULL, so rowsWithoutFingerprint lists it
        // again next time.
        if (!fingerprint.isEmpty())
            runPrepared(query, { fingerprint, rowId });
    }
    transaction.commit();
}

QList<CopyGroup> CatalogStore::copyGroups(const QString& id) const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // The inner query picks fingerprints found under at least two different paths, so one path
    // held twice makes no group. The catalog is bound in both queries, as other catalogs may hold
    // the same fingerprint. With rows 1 a.jpg and 3 c.jpg sharing one fingerprint and rows 2 and 4
    // both b.jpg, the result is the single group of rows 1 and 3.
    runStatement(query,
        QStringLiteral("SELECT w.rowid, w.wpfile, w.wpfingerprint FROM wallpapers w JOIN (SELECT wpfingerprint, "
                       "min(rowid) AS oldest FROM wallpapers WHERE catalogid = ? AND wpfingerprint IS NOT NULL "
                       "GROUP BY wpfingerprint HAVING count(DISTINCT wpfile) > 1) g "
                       "ON g.wpfingerprint = w.wpfingerprint WHERE w.catalogid = ? ORDER BY g.oldest, w.rowid"),
        { id, id });
    QList<CopyGroup> groups;
    QString fingerprint;
    while (query.next()) {
        // Sorting by the oldest row keeps a group's rows together, so a changed fingerprint marks
        // the next group.
        if (groups.isEmpty() || query.value(2).toString() != fingerprint) {
            fingerprint = query.value(2).toString();
            groups.append(CopyGroup());
        }
        groups.last().append({ query.value(0).toLongLong(), query.value(1).toString() });
    }
    return groups;
}

QList<std::pair<qint64, QString>> CatalogStore::rowsOf(const QString& id, const QStringList& paths) const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    prepareStatement(query, QStringLiteral("SELECT rowid FROM wallpapers WHERE wpfile = ? AND catalogid = ?"));
    QList<std::pair<qint64, QString>> rows;
    // The set keeps a path given twice from listing its rows twice. It has no order of its own,
    // hence the sort below, which compares row ids first.
    for (const QString& path : QSet<QString>(paths.cbegin(), paths.cend())) {
        runPrepared(query, { path, id });
        while (query.next())
            rows.append({ query.value(0).toLongLong(), path });
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<std::pair<qint64, QString>> CatalogStore::removePictures(const QString& id, const QStringList& paths)
{
    ScopedTransaction transaction(m_db);
    // Read inside the transaction and before the deletes, so that the list returned is exactly
    // what was deleted and can serve restoreRows.
    const QList<std::pair<qint64, QString>> rows = rowsOf(id, paths);
    QSqlQuery query(m_db);
    prepareStatement(query, QStringLiteral("DELETE FROM wallpapers WHERE rowid = ?"));
    for (const auto& row : rows)
        runPrepared(query, { row.first });
    transaction.commit();
    return rows;
}

void CatalogStore::restoreRows(const QString& id, const QList<std::pair<qint64, QString>>& rows)
{
    ScopedTransaction transaction(m_db);
    QSqlQuery query(m_db);
    // Inserts nothing when the row id is in use. SQLite can hand out an id again: after the
    // highest row, 9, is removed, the next picture added may get 9.
    prepareStatement(query,
        QStringLiteral("INSERT INTO wallpapers (rowid, catalogid, wpfile, wpposition, wpsize) "
                       "SELECT ?, ?, ?, -1, -1 WHERE NOT EXISTS (SELECT 1 FROM wallpapers WHERE rowid = ?)"));
    QSqlQuery append(m_db);
    prepareStatement(
        append, QStringLiteral("INSERT INTO wallpapers (catalogid, wpfile, wpposition, wpsize) VALUES (?, ?, -1, -1)"));
    for (const auto& [rowId, path] : rows) {
        runPrepared(query, { rowId, id, path, rowId });
        // The id was taken, so the row gets a new one from SQLite instead of replacing the picture
        // there.
        if (query.numRowsAffected() == 0)
            runPrepared(append, { id, path });
    }
    transaction.commit();
}

bool CatalogStore::exists(const QString& id) const
{
    QSqlQuery query(m_db);
    runStatement(query, QStringLiteral("SELECT 1 FROM wpcatalog WHERE id = ? LIMIT 1"), { id });
    return query.next();
}
