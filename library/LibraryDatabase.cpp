/*
 * Opens SQLite connections and turns failed statements into TLibraryError, so callers need not
 * check return values. Opening goes in order: connect, probe the file with a harmless read, then
 * create tables if there are none. Any failure on that path closes and unregisters the connection
 * before it is reported. Upgrading is a separate call, and changes of several statements are held
 * together by ScopedTransaction.
 */
#include "library/LibraryDatabase.h"

#include "library/LibrarySchema.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QString nextConnectionName()
{
    // Qt replaces an existing connection when a name is used again, so each opening needs its own.
    // Only uniqueness matters, hence the relaxed increment.
    static QAtomicInt counter;
    return QStringLiteral("mirevo-library-%1").arg(counter.fetchAndAddRelaxed(1));
}

// SQLite's answers when another program holds the file: SQLITE_BUSY and SQLITE_LOCKED.
bool isBusy(const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6");
}

// How long a statement waits for another program to let go of the library before it gives up.
constexpr int kBusyTimeoutMs = 5000;

} // namespace

TLibraryError::TLibraryError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

namespace {

QString filledIn(QString text, const QStringList& arguments)
{
    // Each arg() fills the lowest numbered marker left: "%1: %2" with "a" and "b" becomes "a: %2",
    // then "a: b".
    for (const QString& argument : arguments)
        text = text.arg(argument);
    return text;
}

} // namespace

TLibraryError::TLibraryError(TLanguageObject::TextId text, const QStringList& arguments)
    : TLibraryError(filledIn(GetLanguage().text(text), arguments))
{
}

namespace {

TLibraryError statementFailure(const QSqlQuery& query)
{
    const QSqlError error = query.lastError();
    using Text = TLanguageObject::TextId;
    return TLibraryError(isBusy(error) ? Text::LibraryBusyStatement : Text::LibraryCommandFailed, { error.text() });
}

} // namespace

void prepareStatement(QSqlQuery& query, const QString& sql)
{
    if (!query.prepare(sql))
        throw statementFailure(query);
}

void runPrepared(QSqlQuery& query, const QVariantList& values)
{
    // Values are bound by position, from 0, in the order of the question marks in the SQL.
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        throw statementFailure(query);
}

void runStatement(QSqlQuery& query, const QString& sql, const QVariantList& values)
{
    prepareStatement(query, sql);
    runPrepared(query, values);
}

QSqlDatabase openLibraryDatabase(const QString& path)
{
    const QString name = nextConnectionName();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    using Text = TLanguageObject::TextId;
    const auto fail = [&](Text text, const QString& reason) {
        db.close();
        // The handle must be let go before removeDatabase(), which expects no connection object or
        // query to be still in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        return TLibraryError(text, { path, reason });
    };
    if (!db.open())
        throw fail(Text::LibraryCannotOpen, db.lastError().text());
    // SQLite reads the header lazily: ask something of the file before anything is written.
    {
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            const QSqlError error = probe.lastError();
            const QString reason = error.text();
            // The error was copied out first, because the query has to release the connection
            // before fail() removes it.
            probe = QSqlQuery();
            throw fail(isBusy(error) ? Text::LibraryBusy : Text::LibraryNotADatabase, reason);
        }
    }
    try {
        QSqlQuery tables(db);
        runStatement(tables, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' LIMIT 1"));
        const bool empty = !tables.next();
        // Ends the SELECT, so that no read is pending while the tables are created.
        tables = QSqlQuery();
        if (empty)
            libraryschema::createTables(db);
    } catch (const TLibraryError& error) {
        // The query inside the try block is already destroyed here, so the connection can be
        // removed.
        throw fail(Text::LibraryCannotPrepare, error.message());
    }
    return db;
}

void upgradeLibrarySchema(const QSqlDatabase& db)
{
    try {
        // Each step commits by itself: if the fourth fails, the library stays at version 3 and the
        // next call resumes there.
        libraryschema::upgrade(db);
    } catch (const TLibraryError& error) {
        // The person has to know which file is meant.
        throw TLibraryError(TLanguageObject::TextId::LibraryCannotUpgrade, { db.databaseName(), error.message() });
    }
}

ScopedTransaction::ScopedTransaction(QSqlDatabase db)
    : m_db(std::move(db))
    , m_open(m_db.transaction())
{
    // A constructor that throws runs no destructor, so no rollback is tried for a transaction that
    // did not start.
    if (!m_open)
        throw TLibraryError(TLanguageObject::TextId::LibraryCannotStartChange, { m_db.lastError().text() });
}

ScopedTransaction::~ScopedTransaction()
{
    if (m_open)
        m_db.rollback();
}

void ScopedTransaction::commit()
{
    if (!m_db.commit())
        throw TLibraryError(TLanguageObject::TextId::LibraryCannotSaveChange, { m_db.lastError().text() });
    // Reached only after a successful commit; when it fails the flag stays set and the destructor
    // rolls back.
    m_open = false;
}
