/*
 * Sets up a throw-away program folder and home under one temporary directory and runs the copied
 * program in it. The constructor copies the files, writes the settings and prepares the
 * environment that runVerb() hands to each process. seedCatalog() fills the library database
 * directly, without the program, and closes its connection again.
 */
#include "bench/common/BenchInstallation.h"

#include "library/LibraryDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTcpServer>

// Both paths are built from m_root, so m_root must stay declared before them in the class.
BenchInstallation::BenchInstallation(const QByteArray& systemSettings)
    : m_appPath(m_root.filePath(QStringLiteral("app/")))
    , m_dataPath(m_root.filePath(QStringLiteral("data/Quorly/Wallpaper Tessaly/")))
{
    // The benchmark's own folder is expected to sit beside "bin", where the built program and its
    // data folders are.
    const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/");
    QDir().mkpath(m_dataPath);
    const QString run = m_root.filePath(QStringLiteral("run"));
    QDir().mkpath(run);
    // A runtime directory has to be accessible to its owner alone.
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(m_appPath);
    QFile::copy(bin + QStringLiteral("Mirevo"), program());
    for (const QString& folder :
        { QStringLiteral("wallpaper"), QStringLiteral("languages"), QStringLiteral("images") }) {
        QDir().mkpath(m_appPath + folder);
        for (const QString& name : QDir(bin + folder).entryList(QDir::Files))
            QFile::copy(bin + folder + QLatin1Char('/') + name, m_appPath + folder + QLatin1Char('/') + name);
    }

    // Port 0 lets the system pick a free port. Once the server is closed nothing listens there, so
    // a connection is refused at once.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 deadPort = closed.serverPort();
    closed.close();
    QFile settings(m_dataPath + QStringLiteral("Wallpaper.ini"));
    settings.open(QIODevice::WriteOnly);
    // AdServer follows the caller's lines directly; without their final "\n" it would run into the
    // last of them.
    settings.write("[System]\n" + systemSettings + "AdServer=http://127.0.0.1:" + QByteArray::number(deadPort) + "\n");
    settings.close();

    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert(QStringLiteral("HOME"), m_root.path());
    m_environment.insert(QStringLiteral("XDG_DATA_HOME"), m_root.filePath(QStringLiteral("data")));
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root.filePath(QStringLiteral("config")));
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
    m_environment.insert(QStringLiteral("MIREVO_DESKTOP"), QStringLiteral("file"));
    if (!m_environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
}

void BenchInstallation::seedCatalog(const QStringList& pictures, int count) const
{
    QSqlDatabase db = openLibraryDatabase(libraryPath());
    {
        QSqlQuery query(db);
        // One transaction for all rows spares a separate commit for each insert.
        ScopedTransaction transaction(db);
        runStatement(query,
            "INSERT INTO wpcatalog (id, catalogname, wpposition, wpsize, usebkgimg, useownopt) "
            "VALUES ('BIG', 'Big catalog', 0, 1, 0, 0)");
        query.prepare("INSERT INTO wallpapers (catalogid, wpfile, wpposition, wpsize) VALUES ('BIG', ?, -1, -1)");
        for (int i = 0; i < count; ++i) {
            // With 3 pictures, rows 0 to 4 take pictures 0, 1, 2, 0, 1. The list must not be empty
            // when count is above 0, as the remainder would divide by zero.
            query.addBindValue(pictures.at(i % pictures.size()));
            query.exec();
        }
        transaction.commit();
    }
    // removeDatabase() needs every query and handle of the connection gone: the block above ended
    // the query, and db is emptied below. The name is read first because the emptied handle no
    // longer knows it.
    const QString name = db.connectionName();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

BenchInstallation::VerbRun BenchInstallation::runVerb(const QString& verb) const
{
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    // Started before the process, so that the time includes launching it.
    clock.start();
    process.start(program(), { verb });
    process.waitForFinished(10000);
    return { clock.nsecsElapsed() / 1e6, process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 };
}
