// Loads a 100,000-picture catalog through TSQLitePicFile and reads the same rows with the
// sqlite3 command-line tool in the same run, then prints both times and their ratio.
//
//   build/bench/mirevo-bench-library [pictures=100000] [rounds=9]

#include "bench/common/BenchFigures.h"
#include "library/LibraryDatabase.h"
#include "library/uLocalSQLitePicFile.h"
#include "settings/uConfig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using benchfigures::median;

namespace {

void fillLibrary(const QString& path, int pictures)
{
    QSqlDatabase db = openLibraryDatabase(path);
    {
        QSqlQuery query(db);
        ScopedTransaction transaction(db);
        runStatement(query,
            "INSERT INTO wpcatalog (id, catalogname, wpposition, wpsize, usebkgimg, useownopt) "
            "VALUES ('BIG', 'Big catalog', 2, 1, -1, 0)");
        runStatement(query,
            "INSERT INTO wpcatalog (id, catalogname, wpposition, wpsize, usebkgimg, useownopt) "
            "VALUES ('OTHER', 'Other catalog', 2, 1, -1, 0)");
        query.prepare("INSERT INTO wallpapers (catalogid, wpfile, wpposition, wpsize) VALUES (?, ?, -1, -1)");
        for (int i = 0; i < pictures; ++i) {
            // Another catalog's rows interleave, as they do in a library that grew over years.
            query.addBindValue(i % 10 == 9 ? QStringLiteral("OTHER") : QStringLiteral("BIG"));
            query.addBindValue(QStringLiteral("/home/someone/Pictures/Holidays %1/IMG_%2.jpg")
                                   .arg(i / 500)
                                   .arg(i, 6, 10, QLatin1Char('0')));
            query.exec();
        }
        transaction.commit();
    }
    db.close();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int pictures = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 9;

    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    TConfigLocations locations;
    locations.appPath = home.path() + "/app/";
    locations.appDataRoot = home.filePath("data");
    locations.configHome = home.filePath("config");
    locations.executablePath = locations.appPath + "Mirevo";
    TConfig config(locations);
    const QString dbPath = config.AppDataPath() + kLibraryFileName;
    // Nine in ten rows belong to the loaded catalog.
    fillLibrary(dbPath, pictures + pictures / 9);

    QSqlDatabase db = openLibraryDatabase(dbPath);
    TSQLitePicFile source(
        QStringLiteral("Default Catalog"), QStringLiteral("My Photos"), QStringLiteral("BIG"), db, config);
    std::vector<double> ours;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        source.UpdatePicList();
        ours.push_back(timer.nsecsElapsed() / 1e6);
    }
    const qsizetype loaded = source.CurrentPicList().size();

    std::vector<double> cliProcess;
    for (int round = 0; round < rounds; ++round) {
        QProcess sqlite;
        sqlite.setStandardOutputFile(QProcess::nullDevice());
        sqlite.setProcessChannelMode(QProcess::SeparateChannels);
        QElapsedTimer timer;
        timer.start();
        sqlite.start(QStringLiteral("sqlite3"),
            { dbPath, QStringLiteral("SELECT wpfile FROM wallpapers WHERE catalogid = 'BIG' ORDER BY rowid") });
        if (!sqlite.waitForFinished(60000) || sqlite.exitCode() != 0) {
            std::fprintf(stderr, "sqlite3 failed: %s\n", qPrintable(sqlite.errorString()));
            return 1;
        }
        cliProcess.push_back(timer.nsecsElapsed() / 1e6);
    }

    const double oursMs = median(ours);
    const double cliMs = median(cliProcess);
    std::printf("pictures loaded:               %lld\n", static_cast<long long>(loaded));
    std::printf("TSQLitePicFile load (median):  %.1f ms\n", oursMs);
    std::printf("sqlite3 tool, whole run:       %.1f ms\n", cliMs);
    std::printf("ratio ours / sqlite3 tool:     %.2fx\n", oursMs / cliMs);
    return 0;
}
