// The tray program: one instance per user; a second start hands its "-addfile" path over.
#include "options/picker/FillImagePicker.h"
#include "platform/instance/InstanceServer.h"
#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "shell/MenuIcons.h"
#include "shell/UFmMain.h"
#include "shell/uProgramEntry.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    // The start-up benchmark measures two ends of the same build: "app" stops right after the
    // application object exists, "idle" at the first tick of the idle message loop.
    const QByteArray bench = qgetenv("MIREVO_BENCH_STARTUP");
    QApplication app(argc, argv);
    if (bench == "app")
        return 0;
    // Closing a dialog or the controller never ends a tray program; "Exit" does.
    app.setQuitOnLastWindowClosed(false);
    app.setWindowIcon(applicationIcon());
    const ProgramArguments arguments = ProgramArguments::parse(app.arguments());
    return RunProgramEntry(app.arguments(), [&bench, &arguments](InstanceServer& channel) -> std::unique_ptr<QObject> {
        // Recorded before the update check can run, so that it does not end Mirevo again.
        if (arguments.failedUpdateVersion)
            GetConfig().setFailedUpdateVersion(*arguments.failedUpdateVersion);
        TFmMainServices services = TFmMainServices::fromSystem();
        services.openFillPicker = [](QWidget* owner, const QString& localFile, std::function<void()> reapply) {
            openFillImagePicker(owner, GetConfig(), GetLanguage(), localFile, std::move(reapply));
        };
        auto FmMain = std::make_unique<TFmMain>(GetConfig(), GetLanguage(), std::move(services));
        QObject::connect(&channel, &InstanceServer::copyDataReceived, FmMain.get(), &TFmMain::MyCopyDataMsg);
        QObject::connect(&channel, &InstanceServer::messageReceived, FmMain.get(), &TFmMain::handleMessage);
        if (bench == "idle")
            QTimer::singleShot(0, &QCoreApplication::quit);
        return FmMain;
    });
}
