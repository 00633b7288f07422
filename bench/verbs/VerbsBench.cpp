// How fast "Mirevo --next" is answered by a running instance, next to how long the change it
// asks for takes to reach the desktop. The instance runs in a temporary home with the "file"
// desktop, no tray (offscreen) and a closed local port as ad server; each call is a fresh
// process, as from a key binding.
//
//   build/bench/mirevo-bench-verbs [calls=50]

#include "bench/common/BenchFigures.h"
#include "bench/common/BenchInstallation.h"
#include "platform/UserStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <memory>
#include <vector>

using benchfigures::median;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int calls = argc > 1 ? std::atoi(argv[1]) : 50;

    // An hour between automatic changes: only the verbs change the picture here.
    const BenchInstallation installation("PicChangeInterval=60\n");
    const QString dataPath = installation.dataPath();
    const QProcessEnvironment environment = installation.environment();
    const QString program = installation.program();
    QProcess instance;
    instance.setProcessEnvironment(environment);
    instance.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    instance.start(program, {});
    const UserStore store(dataPath);
    const auto applied = [&store] {
        return store.readString(UserStore::kDesktopKey, QStringLiteral("Wallpaper")).value_or(QString());
    };
    const QDeadlineTimer started(30000);
    while ((applied().isEmpty() || !installation.runVerb(QStringLiteral("--status")).ok) && !started.hasExpired())
        QThread::msleep(20);
    if (started.hasExpired()) {
        std::fprintf(stderr, "the instance did not start\n");
        return 1;
    }

    std::vector<double> answered;
    std::vector<double> changed;
    int failures = 0;
    for (int call = 0; call < calls; ++call) {
        const QString before = applied();
        QElapsedTimer clock;
        clock.start();
        const BenchInstallation::VerbRun verb = installation.runVerb(QStringLiteral("--next"));
        failures += !verb.ok;
        answered.push_back(verb.ms);
        const QDeadlineTimer deadline(10000);
        while (applied() == before && !deadline.hasExpired())
            QThread::usleep(500);
        changed.push_back(clock.nsecsElapsed() / 1e6);
    }

    // The same number at once: every one answered, and how long until the last was.
    std::vector<std::unique_ptr<QProcess>> burst;
    QElapsedTimer burstClock;
    burstClock.start();
    for (int call = 0; call < calls; ++call) {
        burst.push_back(std::make_unique<QProcess>());
        burst.back()->setProcessEnvironment(environment);
        burst.back()->setStandardOutputFile(QProcess::nullDevice());
        burst.back()->start(program, { QStringLiteral("--next") });
    }
    int burstFailures = 0;
    for (const auto& process : burst) {
        process->waitForFinished(20000);
        burstFailures += process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0;
    }
    const double burstMs = burstClock.nsecsElapsed() / 1e6;
    const bool stillRunning = installation.runVerb(QStringLiteral("--status")).ok;
    if (!stillRunning)
        std::fprintf(stderr, "the instance ended: %s, code %d\n",
            instance.exitStatus() == QProcess::CrashExit ? "crashed" : "exited", instance.exitCode());

    instance.terminate();
    instance.waitForFinished(10000);

    std::printf("calls: %d, platform: %s\n", calls, qPrintable(environment.value(QStringLiteral("QT_QPA_PLATFORM"))));
    std::printf("\"Mirevo --next\" answered:          %8.1f ms (median), %.1f ms (max), %d failed\n", median(answered),
        *std::max_element(answered.begin(), answered.end()), failures);
    std::printf("call to the picture on the desktop: %8.1f ms (median)\n", median(changed));
    std::printf("%d calls at once, all answered in:  %8.1f ms, %d failed, instance %s\n", calls, burstMs, burstFailures,
        stillRunning ? "still answering" : "GONE");
    return failures || burstFailures || !stillRunning ? 1 : 0;
}
