#include "library/LibraryDatabase.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("mirevo-library-%1").arg(counter.fetchAndAddRelaxed(1));
}

bool hasColumn(const QSqlDatabase& db, const QString& table, const QString& column)
{
    QSqlQuery query(db);
    runStatement(query, QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (query.next()) {
        if (query.value(1).toString().compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

TLibraryError::TLibraryError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

void runStatement(QSqlQuery& query, const QString& sql, const QVariantList& values)
{
    if (!query.prepare(sql))
        throw TLibraryError(QStringLiteral("The picture library could not run a command: %1").arg(query.lastError().text()));
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw TLibraryError(QStringLiteral("The picture library could not run a command: %1").arg(query.lastError().text()));
}

QSqlDatabase openLibraryDatabase(const QString& path)
{
    const QString name = nextConnectionName();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    const auto fail = [&](const QString& reason) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        return TLibraryError(reason);
    };
    if (!db.open())
        throw fail(QStringLiteral("The picture library %1 cannot be opened: %2").arg(path, db.lastError().text()));
    // SQLite reads the header lazily: ask something of the file before anything is written.
    {
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            const QString reason = probe.lastError().text();
            probe = QSqlQuery();
            throw fail(QStringLiteral("The picture library %1 is not a database the program can read (%2). "
                                      "The file was left as it is.")
                           .arg(path, reason));
        }
    }
    try {
        QSqlQuery query(db);
        runStatement(query, QStringLiteral("CREATE TABLE IF NOT EXISTS wpcatalog (id TEXT, catalogname TEXT, "
                                           "wpposition INTEGER, wpsize INTEGER, usebkgimg INTEGER NOT NULL DEFAULT 0, "
                                           "useownopt INTEGER NOT NULL DEFAULT 0)"));
        runStatement(query, QStringLiteral("CREATE TABLE IF NOT EXISTS wallpapers (catalogid TEXT, wpfile TEXT, "
                                           "wpposition INTEGER, wpsize INTEGER)"));
        // A catalog's list and the "is this file known" look-up both stay fast at 100,000 rows.
        runStatement(query, QStringLiteral("CREATE INDEX IF NOT EXISTS wallpapers_catalogid ON wallpapers (catalogid)"));
        runStatement(query, QStringLiteral("CREATE INDEX IF NOT EXISTS wallpapers_wpfile ON wallpapers (wpfile)"));
        runStatement(query, QStringLiteral("CREATE INDEX IF NOT EXISTS wpcatalog_id ON wpcatalog (id)"));
    } catch (const TLibraryError& error) {
        throw fail(QStringLiteral("The picture library %1 cannot be prepared: %2").arg(path, error.message()));
    }
    return db;
}

void upgradeLibrarySchema(const QSqlDatabase& db)
{
    QSqlQuery query(db);
    if (!hasColumn(db, QStringLiteral("wpcatalog"), QStringLiteral("usebkgimg")))
        runStatement(query, QStringLiteral("ALTER TABLE wpcatalog ADD COLUMN usebkgimg INTEGER NOT NULL DEFAULT 0"));
    if (!hasColumn(db, QStringLiteral("wpcatalog"), QStringLiteral("useownopt"))) {
        runStatement(query, QStringLiteral("ALTER TABLE wpcatalog ADD COLUMN useownopt INTEGER NOT NULL DEFAULT 0"));
        runStatement(query, QStringLiteral("SELECT rowid, wpposition FROM wpcatalog ORDER BY rowid LIMIT 1"));
        if (query.next() && !query.value(1).isNull() && query.value(1).toInt() >= 0) {
            const QVariant rowid = query.value(0);
            runStatement(query, QStringLiteral("UPDATE wpcatalog SET useownopt = -1 WHERE rowid = ?"), {rowid});
        }
    }
}

ScopedTransaction::ScopedTransaction(QSqlDatabase db)
    : m_db(std::move(db))
    , m_open(m_db.transaction())
{
    if (!m_open)
        throw TLibraryError(QStringLiteral("The picture library could not start a change: %1").arg(m_db.lastError().text()));
}

ScopedTransaction::~ScopedTransaction()
{
    if (m_open)
        m_db.rollback();
}

void ScopedTransaction::commit()
{
    if (!m_db.commit())
        throw TLibraryError(QStringLiteral("The picture library could not save a change: %1").arg(m_db.lastError().text()));
    m_open = false;
}
