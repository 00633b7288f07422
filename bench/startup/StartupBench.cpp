// Start-up of the built Mirevo up to its idle message loop, with a 100,000-picture library,
// against the same build stopping as soon as its application object exists. Each round is a
// fresh process in a temporary home with the "file" desktop and no network (the ad server is
// a closed local port).
//
//   build/bench/mirevo-bench-startup [pictures=100000] [rounds=11]

#include "bench/common/BenchFigures.h"
#include "library/LibraryDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using benchfigures::median;

namespace {

void fillLibrary(const QString& path, const QString& pictureFolder, int pictures)
{
    QSqlDatabase db = openLibraryDatabase(path);
    {
        QSqlQuery query(db);
        ScopedTransaction transaction(db);
        runStatement(query,
            "INSERT INTO wpcatalog (id, catalogname, wpposition, wpsize, usebkgimg, useownopt) "
            "VALUES ('BIG', 'Big catalog', 0, 1, 0, 0)");
        query.prepare("INSERT INTO wallpapers (catalogid, wpfile, wpposition, wpsize) VALUES ('BIG', ?, -1, -1)");
        for (int i = 0; i < pictures; ++i) {
            // Real pictures, so the change at start does its whole work.
            query.addBindValue(pictureFolder + QStringLiteral("/%1.jpg").arg(i % 5 + 1));
            query.exec();
        }
        transaction.commit();
    }
    const QString name = db.connectionName();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

double timeRun(const QString& program, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    process.waitForFinished(60000);
    const double ms = clock.nsecsElapsed() / 1e6;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        std::fprintf(stderr, "run failed\n");
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int pictures = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 11;
    const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/");

    QTemporaryDir root;
    const QString appPath = root.filePath(QStringLiteral("app/"));
    const QString dataPath = root.filePath(QStringLiteral("data/Quorly/Wallpaper Tessaly/"));
    QDir().mkpath(appPath + QStringLiteral("wallpaper"));
    QDir().mkpath(dataPath);
    QDir().mkpath(root.filePath(QStringLiteral("run")));
    QFile::setPermissions(root.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::copy(bin + QStringLiteral("Mirevo"), appPath + QStringLiteral("Mirevo"));
    for (const QString& folder : { QStringLiteral("wallpaper"), QStringLiteral("languages") }) {
        QDir().mkpath(appPath + folder);
        for (const QString& name : QDir(bin + folder).entryList(QDir::Files))
            QFile::copy(bin + folder + QLatin1Char('/') + name, appPath + folder + QLatin1Char('/') + name);
    }

    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 deadPort = closed.serverPort();
    closed.close();
    QFile settings(dataPath + QStringLiteral("Wallpaper.ini"));
    settings.open(QIODevice::WriteOnly);
    settings.write("[System]\nDefaultCatalogID=BIG\nCurrentIndex=0\nAdServer=http://127.0.0.1:"
        + QByteArray::number(deadPort) + "\n");
    settings.close();
    fillLibrary(dataPath + QStringLiteral("tessaly.sdb"), appPath + QStringLiteral("wallpaper"), pictures);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), root.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("run")));
    environment.insert(QStringLiteral("MIREVO_DESKTOP"), QStringLiteral("file"));
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    std::vector<double> appOnly;
    std::vector<double> idle;
    QProcessEnvironment appEnvironment = environment;
    appEnvironment.insert(QStringLiteral("MIREVO_BENCH_STARTUP"), QStringLiteral("app"));
    QProcessEnvironment idleEnvironment = environment;
    idleEnvironment.insert(QStringLiteral("MIREVO_BENCH_STARTUP"), QStringLiteral("idle"));
    timeRun(appPath + QStringLiteral("Mirevo"), idleEnvironment); // warms the file cache
    for (int round = 0; round < rounds; ++round) {
        appOnly.push_back(timeRun(appPath + QStringLiteral("Mirevo"), appEnvironment));
        idle.push_back(timeRun(appPath + QStringLiteral("Mirevo"), idleEnvironment));
    }
    const double a = median(appOnly);
    const double b = median(idle);
    std::printf("pictures: %d, rounds: %d, platform: %s\n", pictures, rounds,
        qPrintable(environment.value(QStringLiteral("QT_QPA_PLATFORM"))));
    std::printf("application object only: %8.1f ms (median)\n", a);
    std::printf("up to the idle loop:      %8.1f ms (median)\n", b);
    std::printf("start-up beyond the application object: %.1f ms, ratio %.2f\n", b - a, b / a);
    return 0;
}
