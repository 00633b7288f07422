#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <optional>

// One catalog's pictures as numbered positions, in the order of their rows, without holding
// the paths: a catalog of 100,000 pictures loads by reading its kept number of pictures
// (LibrarySchema.h), and a path is read when its position is asked for. Rows added after a
// load come after its positions and stay out until the next load; rows deleted elsewhere move
// the later positions up until the next load (the library reloads it after every change it
// makes to the catalog in use).
// Failures are thrown as TLibraryError.
class CatalogPositions {
public:
    explicit CatalogPositions(const QSqlDatabase& db);

    void load(const QString& catalogId);
    // The catalog loaded.
    const QString& catalogId() const { return m_catalogId; }
    int count() const;
    // The path at `index`; empty outside the positions, or when its row has left the table
    // without a load since.
    QString pathAt(int index) const;
    // The row at `index`; nothing outside the positions.
    std::optional<qint64> rowIdAt(int index) const;
    // The position of that row, or, for a row that has left the catalog, the position of the
    // first row after it.
    int indexOfRow(qint64 rowId) const;
    // The position of that row with that path, remembered so that reading it costs nothing;
    // -1 when the positions do not hold the row.
    int indexOfEntry(qint64 rowId, const QString& path) const;
    // Every path, in position order, read in one pass.
    QStringList paths() const;
    // Deletes every row of the catalog that names the file at `index`, and that one position.
    // The file's other positions keep its path until the next load.
    void deleteAt(int index);

private:
    // Positions as row ids from now on, so that rows can leave the table while their
    // positions stay.
    void holdRowIds();

    QSqlDatabase m_db;
    QString m_catalogId;
    int m_count = 0;
    std::optional<QList<qint64>> m_rowIds;
    // Paths of rows deleted through deleteAt whose positions are still there.
    QHash<qint64, QString> m_gonePaths;
    // The entry at `index`: row id and path, from the held row ids or by offset.
    struct Entry {
        qint64 rowId = -1;
        QString path;
    };
    Entry entryAt(int index) const;

    // The last entry read: the engine reads the current picture's path, and the rotation then
    // holds its row.
    mutable std::optional<std::pair<int, Entry>> m_lastRead;
    // Run for every position asked for, so prepared once.
    mutable QSqlQuery m_byOffset;
    mutable QSqlQuery m_byRowId;
    QSqlQuery m_query;
};
