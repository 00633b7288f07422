#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The random order of each catalog and the pictures it last showed, kept in the library so
// that both survive a restart without anything being read at start.
//
// The order is a shuffle in rounds: every picture carries a random key (LibrarySchema.cpp),
// a round walks the catalog in key order, and when it is through every key is drawn anew. So
// each picture is shown once a round, pictures added join the rest of the round running (they
// get a key after the last one drawn), and pictures removed simply leave it. The first picture
// of a round is never the last of the round before, and the picture on the desktop counts as
// drawn in the round running however it got there (it was there when the random order began,
// or was chosen, or reached in order).
//
// The history holds the last kHistoryLength pictures shown in each catalog. Walking back moves
// through it without drawing, and going forward again walks it to its newest entry before a
// new picture is drawn. Entries whose pictures have left the catalog are passed over.
//
// Failures are thrown as TLibraryError.
class RandomRotation {
public:
    static constexpr int kHistoryLength = 100;

    struct Picture {
        qint64 rowId = -1;
        QString path;

        friend bool operator==(const Picture&, const Picture&) = default;
    };

    explicit RandomRotation(const QSqlDatabase& db);

    // The picture on the desktop, asked for only when it is needed.
    using CurrentPicture = std::function<std::optional<Picture>()>;

    // Forward in random order: the next entry of the history while walking back through it,
    // else the next picture of the round, which joins the history (after the current picture
    // when the history has nothing yet). Nothing for an empty catalog.
    std::optional<Picture> next(const QString& catalogId, const CurrentPicture& current);
    // One entry further back in the history; nothing when there is none.
    std::optional<Picture> previous(const QString& catalogId);
    // A picture shown otherwise (in order, or chosen): it joins the history, and a walk back
    // ends there.
    void record(const QString& catalogId, const Picture& picture);
    // The paths last shown, newest first, at most `count`.
    QStringList recent(const QString& catalogId, int count) const;

private:
    std::optional<Picture> draw(const QString& catalogId);
    // Where the round running stands: the key and row last drawn, (-1, -1) before the first.
    std::pair<qint64, qint64> roundAt(const QString& catalogId);
    // The picture joins the part of the round already drawn, unless it is there.
    void countAsDrawn(const QString& catalogId, qint64 rowId);
    // The first picture with a key after (key, row), in key order.
    std::optional<std::pair<Picture, qint64>> after(const QString& catalogId, qint64 key, qint64 row);
    void append(const QString& catalogId, const Picture& picture);
    void setHistoryAt(const QString& catalogId, const std::optional<qint64>& entry);
    std::optional<qint64> historyAt(const QString& catalogId);

    QSqlDatabase m_db;
    mutable QSqlQuery m_query;
};
