/*
 * Answers questions about one catalog's numbered positions in two ways. After load only a count is
 * known, and a position is found by an OFFSET query; the first deleteAt that hits a position
 * fetches the row ids into m_rowIds, and from then on positions are looked up there, whatever has
 * left the table. The next load returns to the first way. m_lastRead holds one entry for entryAt
 * and is dropped by load and deleteAt, since both change what an index stands for.
 */
#include "library/CatalogPositions.h"

#include "library/LibraryDatabase.h"

#include <algorithm>

// Every statement reads the catalog's rows through the index on wallpapers(catalogid), whose
// entries are in row order: no sort, and a position is a walk along that index.

CatalogPositions::CatalogPositions(const QSqlDatabase& db)
    : m_db(db)
    , m_byOffset(db)
    , m_byRowId(db)
    , m_query(db)
{
    // Qt wants this set before a statement is prepared or run.
    for (QSqlQuery* query : { &m_byOffset, &m_byRowId, &m_query })
        query->setForwardOnly(true);
    prepareStatement(m_byOffset,
        QStringLiteral("SELECT rowid, wpfile FROM wallpapers WHERE catalogid = ? ORDER BY rowid LIMIT 1 OFFSET ?"));
    prepareStatement(
        m_byRowId, QStringLiteral("SELECT wpfile FROM wallpapers WHERE rowid = ? AND catalogid = ? LIMIT 1"));
}

void CatalogPositions::load(const QString& catalogId)
{
    runStatement(m_query, QStringLiteral("SELECT pictures FROM wpcount WHERE catalogid = ?"), { catalogId });
    // A catalog without a wpcount row has no positions, so entryAt turns down every index without
    // a query.
    m_count = m_query.next() ? m_query.value(0).toInt() : 0;
    m_query.finish();
    m_catalogId = catalogId;
    m_rowIds.reset();
    m_gonePaths.clear();
    m_lastRead.reset();
}

int CatalogPositions::count() const
{
    return m_rowIds ? int(m_rowIds->size()) : m_count;
}

CatalogPositions::Entry CatalogPositions::entryAt(int index) const
{
    if (index < 0 || index >= count())
        return {};
    if (m_lastRead && m_lastRead->first == index)
        return m_lastRead->second;
    Entry entry;
    if (m_rowIds) {
        entry.rowId = m_rowIds->at(index);
        // Asked before the table, since these rows are no longer in it. With one file at positions
        // 1 and 4, deleteAt(1) deletes both rows; the second, now at position 3, gets its path
        // from here.
        if (const auto gone = m_gonePaths.constFind(entry.rowId); gone != m_gonePaths.cend())
            return { entry.rowId, *gone };
        runPrepared(m_byRowId, { entry.rowId, m_catalogId });
        // When the row has gone, the path stays empty but the row id is kept, so rowIdAt still
        // answers.
        if (m_byRowId.next())
            entry.path = m_byRowId.value(0).toString();
        m_byRowId.finish();
    } else {
        runPrepared(m_byOffset, { m_catalogId, index });
        if (m_byOffset.next())
            entry = { m_byOffset.value(0).toLongLong(), m_byOffset.value(1).toString() };
        m_byOffset.finish();
    }
    m_lastRead = { index, entry };
    return entry;
}

QString CatalogPositions::pathAt(int index) const
{
    return entryAt(index).path;
}

std::optional<qint64> CatalogPositions::rowIdAt(int index) const
{
    const Entry entry = entryAt(index);
    if (entry.rowId < 0)
        return std::nullopt;
    return entry.rowId;
}

int CatalogPositions::indexOfRow(qint64 rowId) const
{
    // The search needs ascending ids: holdRowIds reads them so, and removeAt keeps the order. With
    // ids 3, 7, 9, row 7 gives 1, row 8 gives 2 and row 10 gives 3, which equals count().
    if (m_rowIds)
        return int(std::lower_bound(m_rowIds->cbegin(), m_rowIds->cend(), rowId) - m_rowIds->cbegin());
    // Rows are in row id order: the rows before it are its position.
    QSqlQuery query(m_db);
    runStatement(query, QStringLiteral("SELECT count(*) FROM wallpapers WHERE catalogid = ? AND rowid < ?"),
        { m_catalogId, rowId });
    // Capped because rows added after the load are no positions: with 5 counted and 7 rows before
    // it, the answer is 5.
    return query.next() ? std::min(query.value(0).toInt(), m_count) : 0;
}

int CatalogPositions::indexOfEntry(qint64 rowId, const QString& path) const
{
    const int index = indexOfRow(rowId);
    if (index >= count() || (m_rowIds && m_rowIds->at(index) != rowId))
        return -1;
    m_lastRead = { index, { rowId, path } };
    return index;
}

QStringList CatalogPositions::paths() const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    QStringList result;
    if (!m_rowIds) {
        // The limit leaves out rows added since the load.
        runStatement(query, QStringLiteral("SELECT wpfile FROM wallpapers WHERE catalogid = ? ORDER BY rowid LIMIT ?"),
            { m_catalogId, m_count });
        while (query.next())
            result.append(query.value(0).toString());
        return result;
    }
    // Deleted rows come from m_gonePaths and the others from the table. The read needs no order
    // because m_rowIds gives it, and a row found in neither place yields an empty path, so that
    // the list still matches the positions.
    QHash<qint64, QString> byRowId = m_gonePaths;
    runStatement(query, QStringLiteral("SELECT rowid, wpfile FROM wallpapers WHERE catalogid = ?"), { m_catalogId });
    while (query.next())
        byRowId.insert(query.value(0).toLongLong(), query.value(1).toString());
    result.reserve(m_rowIds->size());
    for (const qint64 rowId : *m_rowIds)
        result.append(byRowId.value(rowId));
    return result;
}

void CatalogPositions::holdRowIds()
{
    if (m_rowIds)
        return;
    runStatement(m_query, QStringLiteral("SELECT rowid FROM wallpapers WHERE catalogid = ? ORDER BY rowid LIMIT ?"),
        { m_catalogId, m_count });
    QList<qint64> rowIds;
    rowIds.reserve(m_count);
    while (m_query.next())
        rowIds.append(m_query.value(0).toLongLong());
    m_query.finish();
    m_rowIds = std::move(rowIds);
}

void CatalogPositions::deleteAt(int index)
{
    if (index < 0 || index >= count())
        return;
    // Has to come before the DELETE, which takes the ids out of the table.
    holdRowIds();
    // Rows deleted elsewhere since the load leave fewer positions than were counted.
    if (index >= count())
        return;
    const QString path = pathAt(index);
    runStatement(m_query, QStringLiteral("SELECT rowid FROM wallpapers WHERE catalogid = ? AND wpfile = ?"),
        { m_catalogId, path });
    // Noted for every row of the file while the table can still name them.
    while (m_query.next())
        m_gonePaths.insert(m_query.value(0).toLongLong(), path);
    m_query.finish();
    runStatement(
        m_query, QStringLiteral("DELETE FROM wallpapers WHERE catalogid = ? AND wpfile = ?"), { m_catalogId, path });
    m_query.finish();
    // Just this position goes, however many rows were deleted, so count() falls by one.
    m_rowIds->removeAt(index);
    m_lastRead.reset();
}
