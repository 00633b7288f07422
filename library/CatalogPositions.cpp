#include "library/CatalogPositions.h"

#include "library/LibraryDatabase.h"

// Every statement reads the catalog's rows through the index on wallpapers(catalogid), whose
// entries are in row order: no sort, and a position is a walk along that index.

CatalogPositions::CatalogPositions(const QSqlDatabase& db)
    : m_db(db)
    , m_byOffset(db)
    , m_byRowId(db)
    , m_query(db)
{
    for (QSqlQuery* query : { &m_byOffset, &m_byRowId, &m_query })
        query->setForwardOnly(true);
    prepareStatement(m_byOffset,
        QStringLiteral("SELECT wpfile FROM wallpapers WHERE catalogid = ? ORDER BY rowid LIMIT 1 OFFSET ?"));
    prepareStatement(
        m_byRowId, QStringLiteral("SELECT wpfile FROM wallpapers WHERE rowid = ? AND catalogid = ? LIMIT 1"));
}

void CatalogPositions::load(const QString& catalogId)
{
    runStatement(m_query, QStringLiteral("SELECT pictures FROM wpcount WHERE catalogid = ?"), { catalogId });
    m_count = m_query.next() ? m_query.value(0).toInt() : 0;
    m_query.finish();
    m_catalogId = catalogId;
    m_rowIds.reset();
    m_gonePaths.clear();
}

int CatalogPositions::count() const
{
    return m_rowIds ? int(m_rowIds->size()) : m_count;
}

QString CatalogPositions::pathAt(int index) const
{
    if (index < 0 || index >= count())
        return QString();
    QSqlQuery* query = &m_byOffset;
    if (m_rowIds) {
        const qint64 rowId = m_rowIds->at(index);
        if (const auto gone = m_gonePaths.constFind(rowId); gone != m_gonePaths.cend())
            return *gone;
        query = &m_byRowId;
        runPrepared(*query, { rowId, m_catalogId });
    } else {
        runPrepared(*query, { m_catalogId, index });
    }
    const QString path = query->next() ? query->value(0).toString() : QString();
    query->finish();
    return path;
}

QStringList CatalogPositions::paths() const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    QStringList result;
    if (!m_rowIds) {
        runStatement(query, QStringLiteral("SELECT wpfile FROM wallpapers WHERE catalogid = ? ORDER BY rowid LIMIT ?"),
            { m_catalogId, m_count });
        while (query.next())
            result.append(query.value(0).toString());
        return result;
    }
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
    holdRowIds();
    // Rows deleted elsewhere since the load leave fewer positions than were counted.
    if (index >= count())
        return;
    const QString path = pathAt(index);
    runStatement(m_query, QStringLiteral("SELECT rowid FROM wallpapers WHERE catalogid = ? AND wpfile = ?"),
        { m_catalogId, path });
    while (m_query.next())
        m_gonePaths.insert(m_query.value(0).toLongLong(), path);
    m_query.finish();
    runStatement(
        m_query, QStringLiteral("DELETE FROM wallpapers WHERE catalogid = ? AND wpfile = ?"), { m_catalogId, path });
    m_query.finish();
    m_rowIds->removeAt(index);
}
