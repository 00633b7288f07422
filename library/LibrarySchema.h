#pragma once

#include <QSqlDatabase>

// The library's schema in numbered steps. A library records the last step it has taken in
// SQLite's user_version; step N brings it from version N - 1 to N, in one transaction, so a
// start stopped half-way leaves the library at a whole version. Libraries from before the
// numbering read as version 0.
namespace libraryschema {

// The version a library has after every step.
int currentVersion();

// Creates both tables of a library that has none yet, at the current version.
void createTables(const QSqlDatabase& db);

// Takes every step the library has not taken yet. Throws TLibraryError when a step fails;
// that step then leaves nothing behind.
void upgrade(const QSqlDatabase& db);

// The version the library records.
int version(const QSqlDatabase& db);

} // namespace libraryschema
