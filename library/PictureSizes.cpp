/*
 * Keeps picture sizes in wpsizes and uses them to find pictures of a wanted shape. Sizes are
 * recorded when pictures are added, or read from the header when a search meets a picture without
 * one. The caller's headerReads counter limits such reads and is shared across calls by reference.
 * The single-row methods share m_query, so each copies its values out and finishes the query
 * before another one runs.
 */
#include "library/PictureSizes.h"

#include "decode/PictureFiles.h"
#include "library/LibraryDatabase.h"

#include <limits>

namespace {

// Replacing lets a file be recorded again without a key conflict.
const QString kKeepSize = QStringLiteral("INSERT OR REPLACE INTO wpsizes (wpfile, wpwidth, wpheight) VALUES (?, ?, ?)");

// The size from a picture's header; 0 x 0 for a file that holds no readable picture.
QSize headerSize(const QString& path)
{
    const QSize size = picturefiles::uprightSize(path);
    // An invalid size becomes 0 x 0, which is stored like any other, so an unreadable file is not
    // opened again at each search.
    return size.isEmpty() ? QSize(0, 0) : size;
}

} // namespace

PictureSizes::PictureSizes(const QSqlDatabase& db)
    : m_db(db)
    , m_query(db)
{
    m_query.setForwardOnly(true);
}

QSize PictureSizes::readAndKeep(const QString& path)
{
    const QSize size = headerSize(path);
    runStatement(m_query, kKeepSize, { path, size.width(), size.height() });
    m_query.finish();
    return size;
}

void PictureSizes::recordAdded(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    // One transaction and one prepared statement serve all paths; if one row fails, none of them
    // is kept.
    ScopedTransaction transaction(m_db);
    QSqlQuery keep(m_db);
    prepareStatement(keep, kKeepSize);
    for (const QString& path : paths) {
        const QSize size = headerSize(path);
        runPrepared(keep, { path, size.width(), size.height() });
    }
    transaction.commit();
}

void PictureSizes::forget(const QStringList& paths)
{
    for (const QString& path : paths)
        runStatement(m_query, QStringLiteral("DELETE FROM wpsizes WHERE wpfile = ?"), { path });
    m_query.finish();
}

bool PictureSizes::fits(qint64 rowId, PictureShape shape, int& headerReads)
{
    runStatement(m_query,
        QStringLiteral("SELECT s.wpwidth, s.wpheight, w.wpfile FROM wallpapers w "
                       "LEFT JOIN wpsizes s ON s.wpfile = w.wpfile WHERE w.rowid = ?"),
        { rowId });
    if (!m_query.next()) {
        m_query.finish();
        // A row that no longer exists counts as fitting.
        return true;
    }
    // The LEFT JOIN gives NULL when no size is stored, which differs from a stored 0 x 0.
    const bool known = !m_query.isNull(0);
    QSize size = known ? QSize(m_query.value(0).toInt(), m_query.value(1).toInt()) : QSize();
    const QString path = m_query.value(2).toString();
    m_query.finish();
    if (!known) {
        // With no reads left the shape stays unknown and the picture is accepted.
        if (headerReads <= 0)
            return true;
        --headerReads;
        size = readAndKeep(path);
    }
    // An unreadable picture fits either shape.
    return size.isEmpty() || shapeOf(size) == shape;
}

std::optional<PictureSizes::Candidate> PictureSizes::nextCandidate(const QString& catalogId, qint64 from,
    std::optional<qint64> until, bool after, PictureShape shape, const QStringList& keepApart)
{
    // Pictures of a size not read yet, or of no readable picture, are candidates as well: the
    // first are read when met, the second fit any screen.
    const QString beyond = after ? QStringLiteral(">") : QStringLiteral("<");
    QString sql = QStringLiteral("SELECT w.rowid, w.wpfile, s.wpwidth IS NULL FROM wallpapers w "
                                 "LEFT JOIN wpsizes s ON s.wpfile = w.wpfile "
                                 "WHERE w.catalogid = ? AND w.rowid %1 ? "
                                 "AND (s.wpwidth IS NULL OR s.wpwidth <= 0 OR s.wpheight <= 0 "
                                 "OR (s.wpheight > s.wpwidth) = ?)")
                      .arg(beyond);
    // The comparison in the SQL gives 1 for portrait: 1080 x 1920 matches 1, while 1920 x 1080 and
    // a square match 0. Values must be appended in the order of the question marks: catalog,
    // start, shape, then the limit and the paths kept apart.
    QVariantList values { catalogId, from, shape == PictureShape::Portrait ? 1 : 0 };
    // Both limits are exclusive, so the row at either end is not returned.
    if (until) {
        sql += QStringLiteral(" AND w.rowid %1 ?").arg(after ? QStringLiteral("<") : QStringLiteral(">"));
        values << *until;
    }
    if (!keepApart.isEmpty()) {
        // One question mark for each path: three paths give "?,?,?".
        sql += QStringLiteral(" AND w.wpfile NOT IN (%1)")
                   .arg(QStringList(keepApart.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        for (const QString& path : keepApart)
            values << path;
    }
    sql += after ? QStringLiteral(" ORDER BY w.rowid LIMIT 1") : QStringLiteral(" ORDER BY w.rowid DESC LIMIT 1");
    runStatement(m_query, sql, values);
    std::optional<Candidate> candidate;
    if (m_query.next())
        candidate = Candidate { m_query.value(0).toLongLong(), m_query.value(1).toString(), m_query.value(2).toBool() };
    m_query.finish();
    return candidate;
}

std::optional<qint64> PictureSizes::nearestFitting(const QString& catalogId, qint64 rowId, int direction,
    PictureShape shape, const QStringList& keepApart, int& headerReads)
{
    // A direction of 0 counts as forward.
    const bool after = direction >= 0;
    const qint64 edge = after ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    // On from the row to the end of the catalog, then round from its start up to the row.
    const std::pair<qint64, std::optional<qint64>> legs[] = { { rowId, std::nullopt }, { edge, rowId } };
    for (const auto& [start, until] : legs) {
        qint64 from = start;
        while (
            const std::optional<Candidate> candidate = nextCandidate(catalogId, from, until, after, shape, keepApart)) {
            // A size not read yet is read now while the change may read more; after that the
            // picture is taken as it comes.
            if (!candidate->unread || headerReads <= 0)
                return candidate->rowId;
            --headerReads;
            const QSize size = readAndKeep(candidate->path);
            if (size.isEmpty() || shapeOf(size) == shape)
                return candidate->rowId;
            // Moving past the rejected row keeps the search advancing. If portrait is wanted, one
            // read is left and row 9 turns out landscape, the counter drops to 0 and the search
            // goes on after 9; the next unread picture is then returned unopened.
            from = candidate->rowId;
        }
    }
    return std::nullopt;
}
