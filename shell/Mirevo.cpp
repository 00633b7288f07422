// The tray program: one instance per user; a second start hands its command line over.
#include "options/picker/FillImagePicker.h"
#include "platform/instance/InstanceServer.h"
#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "shell/MainVerbs.h"
#include "shell/MenuIcons.h"
#include "shell/ShellLog.h"
#include "shell/UFmMain.h"
#include "shell/uProgramEntry.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    // The start-up benchmark measures two ends of the same build: "app" stops right after the
    // application object exists, "idle" at the first tick of the idle message loop.
    const QByteArray bench = qgetenv("MIREVO_BENCH_STARTUP");

    // The command line is read, and its verbs handed to a listening instance, before the
    // application object exists: a verb sent from a script or a key binding needs no display
    // and is done in a few milliseconds.
    QList<QByteArray> commandLine;
    for (int i = 0; i < argc; ++i)
        commandLine.append(QByteArray(argv[i]));
    ProgramArguments arguments = ProgramArguments::fromCommandLine(commandLine);
    if (const std::optional<int> answered = AnswerWithoutInstance(arguments))
        return *answered;
    const std::optional<int> failedUpdateVersion = arguments.failedUpdateVersion;
    ProgramEntry entry(std::move(arguments));
    if (const std::optional<int> handedOver = entry.handOverToListening())
        return *handedOver;

    QApplication app(argc, argv);
    if (bench == "app")
        return 0;
    // The lock is taken right before the channel listens, as it always was: a process that
    // finds it taken then can reach the instance at once.
    if (const std::optional<int> handedOver = entry.handOver())
        return *handedOver;
    // Closing a dialog or the controller never ends a tray program; "Exit" does.
    app.setQuitOnLastWindowClosed(false);
    app.setWindowIcon(applicationIcon());
    return entry.run([&bench, failedUpdateVersion](InstanceServer& channel) -> std::unique_ptr<QObject> {
        // Recorded before the update check can run, so that it does not end Mirevo again.
        if (failedUpdateVersion)
            GetConfig().setFailedUpdateVersion(*failedUpdateVersion);
        TFmMainServices services = TFmMainServices::fromSystem();
        services.openFillPicker = [](QWidget* owner, const QString& localFile, std::function<void()> reapply) {
            openFillImagePicker(owner, GetConfig(), GetLanguage(), localFile, std::move(reapply));
        };
        auto FmMain = std::make_unique<TFmMain>(GetConfig(), GetLanguage(), std::move(services));
        TFmMain* window = FmMain.get();
        // What reaches the window is told in the debug log (QT_LOGGING_RULES="mirevo.shell.debug=true"),
        // for a file-manager entry or a key binding that seems to do nothing.
        QObject::connect(&channel, &InstanceServer::copyDataReceived, window, [window](const QString& path) {
            qCDebug(lcShell).noquote() << "Forwarded path:" << path;
            window->MyCopyDataMsg(path);
        });
        QObject::connect(&channel, &InstanceServer::messageReceived, window, [window](int number) {
            qCDebug(lcShell) << "Message:" << number;
            if (!RunCommandVerb(*window, number))
                window->handleMessage(number);
        });
        QObject::connect(&channel, &InstanceServer::nextOnScreenReceived, window,
            [window](const QString& screen) { RunNextOnScreen(*window, screen); });
        channel.setStatusReport([window] { return CommandLineStatus(*window); });
        if (bench == "idle")
            QTimer::singleShot(0, &QCoreApplication::quit);
        return FmMain;
    });
}
