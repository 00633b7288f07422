// Start-up of the built Mirevo up to its idle message loop, with a 100,000-picture library,
// against the same build stopping as soon as its application object exists, and the same
// start in random order against in order (two installations, their runs taking turns). Each
// round is a fresh process in a temporary home with the "file" desktop and no network (the ad
// server is a closed local port).
//
//   build/bench/mirevo-bench-startup [pictures=100000] [rounds=11]

#include "bench/common/BenchFigures.h"
#include "bench/common/BenchInstallation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int pictures = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 11;

    // In order from the first picture, the cheapest place for a step in order to start from;
    // in order from the middle, where a rotation in order is on average; and at random.
    const BenchInstallation installation("DefaultCatalogID=BIG\nCurrentIndex=0\n");
    const BenchInstallation middleInstallation(
        "DefaultCatalogID=BIG\nCurrentIndex=" + QByteArray::number(pictures / 2) + "\n");
    const BenchInstallation randomInstallation("DefaultCatalogID=BIG\nCurrentIndex=0\nChangePicRandom=1\n");
    // Real pictures, so the change at start does its whole work.
    QStringList samples;
    for (int i = 1; i <= 5; ++i)
        samples << installation.appPath() + QStringLiteral("wallpaper/%1.jpg").arg(i);
    for (const BenchInstallation* each : { &installation, &middleInstallation, &randomInstallation })
        each->seedCatalog(samples, pictures);

    const auto withStop = [](const BenchInstallation& at, const char* stop) {
        QProcessEnvironment environment = at.environment();
        environment.insert(QStringLiteral("MIREVO_BENCH_STARTUP"), QString::fromLatin1(stop));
        return environment;
    };
    const QString program = installation.program();
    const QProcessEnvironment appEnvironment = withStop(installation, "app");
    const QProcessEnvironment idleEnvironment = withStop(installation, "idle");
    const QProcessEnvironment middleEnvironment = withStop(middleInstallation, "idle");
    const QProcessEnvironment randomEnvironment = withStop(randomInstallation, "idle");
    std::vector<double> appOnly;
    std::vector<double> idle;
    std::vector<double> middleIdle;
    std::vector<double> randomIdle;
    // Warms the file cache of each.
    timeRun(program, idleEnvironment);
    timeRun(middleInstallation.program(), middleEnvironment);
    timeRun(randomInstallation.program(), randomEnvironment);
    for (int round = 0; round < rounds; ++round) {
        appOnly.push_back(timeRun(program, appEnvironment));
        idle.push_back(timeRun(program, idleEnvironment));
        middleIdle.push_back(timeRun(middleInstallation.program(), middleEnvironment));
        randomIdle.push_back(timeRun(randomInstallation.program(), randomEnvironment));
    }
    const double a = median(appOnly);
    const double b = median(idle);
    const double m = median(middleIdle);
    const double r = median(randomIdle);
    std::printf("pictures: %d, rounds: %d, platform: %s\n", pictures, rounds,
        qPrintable(installation.environment().value(QStringLiteral("QT_QPA_PLATFORM"))));
    std::printf("application object only:       %8.1f ms (median)\n", a);
    std::printf("up to the idle loop, in order: %8.1f ms (median)\n", b);
    std::printf("in order, from the middle:     %8.1f ms (median)\n", m);
    std::printf("up to the idle loop, random:   %8.1f ms (median)\n", r);
    std::printf("start-up beyond the application object: %.1f ms, ratio %.2f\n", b - a, b / a);
    std::printf("random against in order: %+.1f ms, ratio %.2f (from the first picture)\n", r - b, r / b);
    std::printf("random against in order: %+.1f ms, ratio %.2f (from the middle)\n", r - m, r / m);
    return 0;
}
