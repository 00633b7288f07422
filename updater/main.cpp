#include "updater/NecessaryRelease.h"
#include "updater/UpdateRun.h"
#include "updater/uFmUpdate.h"

#include <QApplication>

// The updater: works on the folder it was started from. Mirevo passes "-necessary <version>"
// when it ended itself for a release it must install.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString programFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const std::optional<int> necessary = necessary_release::startedFor(app.arguments());
    bool installed = false;
    int exitCode = 0;
    {
        UpdateRun run(programFolder);
        QObject::connect(&run, &UpdateRun::finished,
            [&installed](UpdateRun::Outcome outcome) { installed = outcome == UpdateRun::Outcome::Installed; });
        TFmUpdate window(run);
        QObject::connect(
            &window, &TFmUpdate::programEnded, &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        if (window.start()) {
            window.show();
            exitCode = app.exec();
        }
    }
    necessary_release::restartMirevoUnlessInstalled(necessary, installed, programFolder);
    return exitCode;
}
