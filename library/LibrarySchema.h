#pragma once

#include <QSqlDatabase>

// The library's schema in numbered steps. A library records the last step it has taken in
// SQLite's user_version; step N brings it from version N - 1 to N, in one transaction, so a
// start stopped half-way leaves the library at a whole version. Libraries from before the
// numbering read as version 0.
namespace libraryschema {

// Shuffle keys are drawn from 0 to this mask (62 bits), so that a key after any other still
// fits in SQLite's integers.
inline constexpr qint64 kShuffleKeyMask = (qint64(1) << 62) - 1;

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
