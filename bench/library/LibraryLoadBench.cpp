// Loads a 100,000-picture catalog through TSQLitePicFile, reads one path and the whole list
// through it, and reads the same rows with the sqlite3 command-line tool in the same run.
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
#include <functional>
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
    // The three things the engine and the windows ask of a catalog: its load (at start and
    // after every change of the catalog), the path of one position (every change of the
    // wallpaper; the last position is the farthest walk) and, for a window, the whole list.
    const auto timeRounds = [rounds](const std::function<void()>& work) {
        std::vector<double> times;
        for (int round = 0; round < rounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            work();
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        return median(times);
    };
    const double loadMs = timeRounds([&source] { source.UpdatePicList(); });
    const int loaded = source.count();
    QString lastPath;
    const double lastMs = timeRounds([&] { lastPath = source.pathAt(loaded - 1); });
    qsizetype listed = 0;
    const double listMs = timeRounds([&] { listed = source.CurrentPicList().size(); });
    if (lastPath.isEmpty() || listed != loaded) {
        std::fprintf(stderr, "the catalog read back wrong\n");
        return 1;
    }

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

    const double cliMs = median(cliProcess);
    std::printf("pictures in the catalog:            %d\n", loaded);
    std::printf("load (median):                      %.2f ms\n", loadMs);
    std::printf("path at the last position (median): %.2f ms\n", lastMs);
    std::printf("whole list on demand (median):      %.1f ms\n", listMs);
    std::printf("sqlite3 tool, whole run:            %.1f ms\n", cliMs);
    std::printf("ratio whole list / sqlite3 tool:    %.2fx\n", listMs / cliMs);
    return 0;
}
