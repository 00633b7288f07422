#pragma once

#include "settings/uLanguageObject.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <stdexcept>

class QSqlQuery;

// A failure of the library database, with a message for the user in the chosen language.
class TLibraryError : public std::runtime_error {
public:
    // The text of the language table with %1, %2, ... filled in.
    TLibraryError(TLanguageObject::TextId text, const QStringList& arguments);
    QString message() const { return QString::fromUtf8(what()); }

private:
    explicit TLibraryError(const QString& message);
};

// The library file's name in the data folder.
inline const QString kLibraryFileName = QStringLiteral("tessaly.sdb");

// Opens (and, when there is no file yet, creates) the library at `path`; a library without
// tables gets both, at the current schema version. A file that is not a database is reported
// with its path and left exactly as it is.
QSqlDatabase openLibraryDatabase(const QString& path);

// Brings an older library to the current schema (LibrarySchema.h): older libraries gain the
// catalog columns usebkgimg and useownopt (the first catalog then keeps its own position by
// getting useownopt set when its position is set), the indexes, the kept number of
// pictures of each catalog, the pictures' sizes and a catalog's own use of several screens.
void upgradeLibrarySchema(const QSqlDatabase& db);

// Runs one statement with bound values; throws TLibraryError when it fails.
void runStatement(QSqlQuery& query, const QString& sql, const QVariantList& values = {});
// For one statement run many times (a batch of rows): prepared once, then run with each row's
// values. Both throw TLibraryError when they fail.
void prepareStatement(QSqlQuery& query, const QString& sql);
void runPrepared(QSqlQuery& query, const QVariantList& values);

// Rolls back unless committed: a seeding or import that fails half-way leaves no half rows.
class ScopedTransaction {
public:
    explicit ScopedTransaction(QSqlDatabase db);
    ~ScopedTransaction();
    ScopedTransaction(const ScopedTransaction&) = delete;
    ScopedTransaction& operator=(const ScopedTransaction&) = delete;
    void commit();

private:
    QSqlDatabase m_db;
    bool m_open;
};
