#include "library/RandomRotation.h"

#include "library/LibraryDatabase.h"
#include "library/LibrarySchema.h"

#include <QRandomGenerator>

using libraryschema::kShuffleKeyMask;

namespace {

// A key drawn after `key`, up to the largest.
qint64 keyAfter(qint64 key)
{
    return key + 1 + qint64(QRandomGenerator::global()->bounded(quint64(kShuffleKeyMask - key)));
}

} // namespace

RandomRotation::RandomRotation(const QSqlDatabase& db)
    : m_db(db)
    , m_query(db)
{
    m_query.setForwardOnly(true);
}

std::optional<std::pair<RandomRotation::Picture, qint64>> RandomRotation::after(
    const QString& catalogId, qint64 key, qint64 row)
{
    // The index on (catalogid, wpshuffle) holds the row id too: one step along it.
    runStatement(m_query,
        QStringLiteral("SELECT rowid, wpfile, wpshuffle FROM wallpapers WHERE catalogid = ? AND "
                       "(wpshuffle, rowid) > (?, ?) ORDER BY wpshuffle, rowid LIMIT 1"),
        { catalogId, key, row });
    std::optional<std::pair<Picture, qint64>> result;
    if (m_query.next())
        result = { { m_query.value(0).toLongLong(), m_query.value(1).toString() }, m_query.value(2).toLongLong() };
    m_query.finish();
    return result;
}

std::pair<qint64, qint64> RandomRotation::roundAt(const QString& catalogId)
{
    std::pair<qint64, qint64> at { -1, -1 };
    runStatement(m_query, QStringLiteral("SELECT lastkey, lastrow FROM wpround WHERE catalogid = ?"), { catalogId });
    if (m_query.next())
        at = { m_query.value(0).toLongLong(), m_query.value(1).toLongLong() };
    m_query.finish();
    return at;
}

void RandomRotation::countAsDrawn(const QString& catalogId, qint64 rowId)
{
    const std::pair<qint64, qint64> at = roundAt(catalogId);
    runStatement(m_query, QStringLiteral("SELECT wpshuffle FROM wallpapers WHERE rowid = ? AND catalogid = ?"),
        { rowId, catalogId });
    std::optional<qint64> key;
    if (m_query.next() && !m_query.isNull(0))
        key = m_query.value(0).toLongLong();
    m_query.finish();
    if (!key || std::pair(*key, rowId) <= at)
        return;
    // Drawn keys are never negative: -1 puts it before everything drawn, and while nothing
    // has been drawn yet the round's place moves past it.
    runStatement(m_query, QStringLiteral("UPDATE wallpapers SET wpshuffle = -1 WHERE rowid = ?"), { rowId });
    if (at.first < 0) {
        runStatement(m_query,
            QStringLiteral(
                "INSERT INTO wpround (catalogid, lastkey, lastrow) VALUES (?, -1, ?) ON CONFLICT (catalogid) "
                "DO UPDATE SET lastrow = max(lastrow, excluded.lastrow)"),
            { catalogId, rowId });
    }
}

std::optional<RandomRotation::Picture> RandomRotation::draw(const QString& catalogId)
{
    const auto [lastKey, lastRow] = roundAt(catalogId);
    auto drawn = after(catalogId, lastKey, lastRow);
    if (!drawn) {
        // The round is through: a new order for the next one.
        runStatement(m_query,
            QStringLiteral("UPDATE wallpapers SET wpshuffle = random() & %1 WHERE catalogid = ?").arg(kShuffleKeyMask),
            { catalogId });
        drawn = after(catalogId, -1, -1);
        if (!drawn)
            return std::nullopt;
        if (drawn->first.rowId == lastRow) {
            // The picture that ended the round does not begin the next: it moves to a place
            // after the one that follows it, which begins the round instead.
            if (auto second = after(catalogId, drawn->second, drawn->first.rowId)) {
                runStatement(m_query, QStringLiteral("UPDATE wallpapers SET wpshuffle = ? WHERE rowid = ?"),
                    { keyAfter(second->second), drawn->first.rowId });
                drawn = second;
            }
        }
    }
    runStatement(m_query,
        QStringLiteral("INSERT INTO wpround (catalogid, lastkey, lastrow) VALUES (?, ?, ?) ON CONFLICT (catalogid) "
                       "DO UPDATE SET lastkey = excluded.lastkey, lastrow = excluded.lastrow"),
        { catalogId, drawn->second, drawn->first.rowId });
    return drawn->first;
}

std::optional<qint64> RandomRotation::historyAt(const QString& catalogId)
{
    runStatement(m_query, QStringLiteral("SELECT historyat FROM wpround WHERE catalogid = ?"), { catalogId });
    std::optional<qint64> entry;
    if (m_query.next() && !m_query.isNull(0))
        entry = m_query.value(0).toLongLong();
    m_query.finish();
    return entry;
}

void RandomRotation::setHistoryAt(const QString& catalogId, const std::optional<qint64>& entry)
{
    const QVariant value = entry ? QVariant(*entry) : QVariant(QMetaType(QMetaType::LongLong));
    // A catalog walked back before its first draw has not begun a round: its last key is -1.
    runStatement(m_query,
        QStringLiteral("INSERT INTO wpround (catalogid, lastkey, lastrow, historyat) VALUES (?, -1, -1, ?) "
                       "ON CONFLICT (catalogid) DO UPDATE SET historyat = excluded.historyat"),
        { catalogId, value });
}

void RandomRotation::append(const QString& catalogId, const Picture& picture)
{
    runStatement(m_query, QStringLiteral("INSERT INTO wphistory (catalogid, wallpaper, wpfile) VALUES (?, ?, ?)"),
        { catalogId, picture.rowId, picture.path });
    runStatement(m_query,
        QStringLiteral("DELETE FROM wphistory WHERE catalogid = ? AND rowid <= (SELECT rowid FROM wphistory "
                       "WHERE catalogid = ? ORDER BY rowid DESC LIMIT 1 OFFSET %1)")
            .arg(kHistoryLength),
        { catalogId, catalogId });
}

std::optional<RandomRotation::Picture> RandomRotation::next(const QString& catalogId, const CurrentPicture& current)
{
    ScopedTransaction transaction(m_db);
    if (const std::optional<qint64> at = historyAt(catalogId)) {
        // Back through the history: forward again along it, over pictures that have left.
        runStatement(m_query,
            QStringLiteral("SELECT h.rowid, h.wallpaper, w.wpfile FROM wphistory h JOIN wallpapers w "
                           "ON w.rowid = h.wallpaper AND w.catalogid = h.catalogid "
                           "WHERE h.catalogid = ? AND h.rowid > ? ORDER BY h.rowid LIMIT 1"),
            { catalogId, *at });
        std::optional<std::pair<qint64, Picture>> entry;
        if (m_query.next())
            entry = { m_query.value(0).toLongLong(), { m_query.value(1).toLongLong(), m_query.value(2).toString() } };
        m_query.finish();
        if (entry) {
            setHistoryAt(catalogId, entry->first);
            transaction.commit();
            return entry->second;
        }
        setHistoryAt(catalogId, std::nullopt);
    }
    runStatement(m_query,
        QStringLiteral("SELECT wallpaper, wpfile FROM wphistory WHERE catalogid = ? ORDER BY rowid DESC LIMIT 1"),
        { catalogId });
    // The picture on the desktop is the newest entry of the history; it is read from the
    // catalog only when the history is empty (finding it there walks the catalog).
    std::optional<Picture> shown;
    if (m_query.next())
        shown = Picture { m_query.value(0).toLongLong(), m_query.value(1).toString() };
    m_query.finish();
    const bool noHistory = !shown;
    if (noHistory && current)
        shown = current();
    // The picture on the desktop counts as shown in this round, whether a draw showed it or
    // not (it was there when the random order began, or was chosen, or reached in order).
    if (shown && shown->rowId >= 0)
        countAsDrawn(catalogId, shown->rowId);
    std::optional<Picture> drawn = draw(catalogId);
    // Nor does it come again at once when the round ends here.
    if (drawn && shown && drawn->rowId == shown->rowId) {
        if (const std::optional<Picture> again = draw(catalogId))
            drawn = again;
    }
    if (drawn) {
        // The picture before the first draw is where Previous first goes back to.
        if (noHistory && shown && shown->rowId >= 0)
            append(catalogId, *shown);
        append(catalogId, *drawn);
    }
    transaction.commit();
    return drawn;
}

std::optional<RandomRotation::Picture> RandomRotation::previous(const QString& catalogId)
{
    ScopedTransaction transaction(m_db);
    const std::optional<qint64> at = historyAt(catalogId);
    // From the newest entry, which is the picture shown, one step back.
    runStatement(m_query,
        QStringLiteral("SELECT h.rowid, h.wallpaper, w.wpfile FROM wphistory h JOIN wallpapers w "
                       "ON w.rowid = h.wallpaper AND w.catalogid = h.catalogid "
                       "WHERE h.catalogid = ? AND h.rowid < coalesce(?, (SELECT max(rowid) FROM wphistory "
                       "WHERE catalogid = ?)) ORDER BY h.rowid DESC LIMIT 1"),
        { catalogId, at ? QVariant(*at) : QVariant(QMetaType(QMetaType::LongLong)), catalogId });
    std::optional<std::pair<qint64, Picture>> entry;
    if (m_query.next())
        entry = { m_query.value(0).toLongLong(), { m_query.value(1).toLongLong(), m_query.value(2).toString() } };
    m_query.finish();
    if (!entry)
        return std::nullopt;
    setHistoryAt(catalogId, entry->first);
    transaction.commit();
    return entry->second;
}

void RandomRotation::record(const QString& catalogId, const Picture& picture)
{
    ScopedTransaction transaction(m_db);
    setHistoryAt(catalogId, std::nullopt);
    append(catalogId, picture);
    transaction.commit();
}

QStringList RandomRotation::recent(const QString& catalogId, int count) const
{
    runStatement(m_query,
        QStringLiteral("SELECT wpfile FROM wphistory WHERE catalogid = ? ORDER BY rowid DESC LIMIT ?"),
        { catalogId, count });
    QStringList paths;
    while (m_query.next())
        paths.append(m_query.value(0).toString());
    m_query.finish();
    return paths;
}
