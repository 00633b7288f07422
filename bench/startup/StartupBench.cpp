// Start-up of the built Mirevo up to its idle message loop, with a 100,000-picture library,
// against the same build stopping as soon as its application object exists. Each round is a
// fresh process in a temporary home with the "file" desktop and no network (the ad server is
// a closed local port). Given another Mirevo (an earlier build), it measures that one too, in
// the same rounds, turn about, so that both see the same machine.
//
//   build/bench/mirevo-bench-startup [pictures=100000] [rounds=11] [other Mirevo]

#include "bench/common/BenchFigures.h"
#include "bench/common/BenchInstallation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <memory>
#include <vector>

using benchfigures::median;

namespace {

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

// One build's start-up, measured round by round in an installation of its own.
struct Measured {
    QString name;
    std::unique_ptr<BenchInstallation> installation;
    std::vector<double> appOnly;
    std::vector<double> idle;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int pictures = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 11;

    const QByteArray settings = "DefaultCatalogID=BIG\nCurrentIndex=0\n";
    std::vector<Measured> builds;
    builds.push_back({ QStringLiteral("this build"), std::make_unique<BenchInstallation>(settings), {}, {} });
    if (argc > 3) {
        builds.push_back({ QString::fromLocal8Bit(argv[3]), std::make_unique<BenchInstallation>(settings), {}, {} });
        const QString program = builds.back().installation->program();
        QFile::remove(program);
        if (!QFile::copy(builds.back().name, program)) {
            std::fprintf(stderr, "cannot copy %s\n", argv[3]);
            return 1;
        }
    }
    for (Measured& build : builds) {
        // Real pictures, so the change at start does its whole work.
        QStringList samples;
        for (int i = 1; i <= 5; ++i)
            samples << build.installation->appPath() + QStringLiteral("wallpaper/%1.jpg").arg(i);
        build.installation->seedCatalog(samples, pictures);
    }

    const auto withStage = [](const QProcessEnvironment& environment, const char* stage) {
        QProcessEnvironment staged = environment;
        staged.insert(QStringLiteral("MIREVO_BENCH_STARTUP"), QString::fromLatin1(stage));
        return staged;
    };
    for (Measured& build : builds) // warms the file cache
        timeRun(build.installation->program(), withStage(build.installation->environment(), "idle"));
    for (int round = 0; round < rounds; ++round) {
        for (Measured& build : builds) {
            const QString program = build.installation->program();
            const QProcessEnvironment environment = build.installation->environment();
            build.appOnly.push_back(timeRun(program, withStage(environment, "app")));
            build.idle.push_back(timeRun(program, withStage(environment, "idle")));
        }
    }
    std::printf("pictures: %d, rounds: %d, platform: %s\n", pictures, rounds,
        qPrintable(builds.front().installation->environment().value(QStringLiteral("QT_QPA_PLATFORM"))));
    for (const Measured& build : builds) {
        const double a = median(build.appOnly);
        const double b = median(build.idle);
        std::printf("%s\n", qPrintable(build.name));
        std::printf("  application object only: %8.1f ms (median)\n", a);
        std::printf("  up to the idle loop:      %8.1f ms (median)\n", b);
        std::printf("  start-up beyond the application object: %.1f ms, ratio %.2f\n", b - a, b / a);
    }
    return 0;
}
