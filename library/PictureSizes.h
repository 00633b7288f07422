#pragma once

#include <QSize>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <optional>

// A picture's shape, upright (after its EXIF orientation): portrait when it is taller than it
// is wide, landscape otherwise. A screen has one too.
enum class PictureShape { Landscape, Portrait };

inline PictureShape shapeOf(QSize size)
{
    return size.height() > size.width() ? PictureShape::Portrait : PictureShape::Landscape;
}

// The pictures' upright sizes as the library keeps them (the table wpsizes, by file), so that
// the shape of a catalog's pictures is known without opening them. A picture's size is read
// from its header when it is added; the pictures that came before the sizes were kept are
// read when a change looks at them, a few headers at a change at most. No row: not read yet;
// 0 x 0: no readable picture. Failures are thrown as TLibraryError.
class PictureSizes {
public:
    // How many headers one change may read.
    static constexpr int kHeaderReadsPerChange = 8;

    explicit PictureSizes(const QSqlDatabase& db);

    // Reads the header of each path and keeps its size.
    void recordAdded(const QStringList& paths);
    // The files changed (turned): their sizes are read again when next needed.
    void forget(const QStringList& paths);

    // Whether the picture in that row fits a screen of `shape`: its kept size says so, or,
    // while `headerReads` lasts (each read counts), its header read now (and kept) does. A
    // picture of unknown size fits any screen, and so does one that cannot be read.
    bool fits(qint64 rowId, PictureShape shape, int& headerReads);
    // The nearest row of the catalog after `rowId` in its order (before it when `direction` is
    // negative), going round past the end, whose picture fits a screen of `shape`, leaving out
    // the pictures in `keepApart`. Nothing when no picture of the catalog fits.
    std::optional<qint64> nearestFitting(const QString& catalogId, qint64 rowId, int direction, PictureShape shape,
        const QStringList& keepApart, int& headerReads);

private:
    // A picture that may fit: its row, its path, and whether its size is still to be read.
    struct Candidate {
        qint64 rowId = -1;
        QString path;
        bool unread = false;
    };
    // The first row beyond `from` (after it, or before it), short of `until` when given.
    std::optional<Candidate> nextCandidate(const QString& catalogId, qint64 from, std::optional<qint64> until,
        bool after, PictureShape shape, const QStringList& keepApart);
    // The size from the header of `path`, kept.
    QSize readAndKeep(const QString& path);

    QSqlDatabase m_db;
    QSqlQuery m_query;
};
