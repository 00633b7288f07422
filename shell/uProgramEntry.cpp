#include "shell/uProgramEntry.h"

#include "platform/SpecialFolders.h"
#include "platform/TerminationSignals.h"
#include "platform/instance/InstanceClient.h"
#include "platform/instance/InstanceLock.h"
#include "platform/instance/InstancePaths.h"
#include "platform/instance/InstanceServer.h"
#include "updater/HandOver.h"

#include <QCoreApplication>
#include <QFileInfo>

ProgramArguments ProgramArguments::parse(const QStringList& arguments)
{
    ProgramArguments parsed;
    parsed.addFile = arguments.size() > 1 && arguments.at(1) == QLatin1String("-addfile");
    if (parsed.addFile && arguments.size() > 2)
        parsed.path = arguments.at(2);
    if (arguments.size() > 2 && arguments.at(1) == handover::kUpdateFailed) {
        bool ok = false;
        const int version = arguments.at(2).toInt(&ok);
        if (ok)
            parsed.failedUpdateVersion = version;
    }
    return parsed;
}

int RunProgramEntry(
    const QStringList& arguments, const MainWindowFactory& createMainWindow, const ProgramEntryOptions& options)
{
    const ProgramArguments parsed = ProgramArguments::parse(arguments);
    const QString executableName
        = options.executableName.isEmpty() ? QFileInfo(platform::executablePath()).fileName() : options.executableName;
    // Without a runtime folder of ours the lock goes to the program's data folder.
    std::optional<InstancePaths> prepared;
    if (options.instanceFolder.isEmpty()) {
        prepared = InstancePaths::prepareForUser(
            options.productName, platform::dataHomePath() + QLatin1Char('/') + product::kFolder);
    } else {
        prepared = InstancePaths::inFolder(options.productName, options.instanceFolder);
        if (!prepared->prepareFolder())
            prepared.reset();
    }
    const InstancePaths paths = prepared.value_or(InstancePaths());

    // Declared first, released last: the socket file goes while the lock is still ours, so
    // the removal can never hit the socket of an instance that starts after us.
    InstanceLock lock(paths.lockFile);
    // Without a usable folder there is no lock to take; running unguarded beats not running.
    const InstanceLock::Result locked = prepared ? lock.tryAcquire() : InstanceLock::Result::Unavailable;
    if (locked == InstanceLock::Result::AlreadyRunning) {
        if (parsed.addFile)
            InstanceClient(paths.socketFile, executableName).forwardPath(parsed.path);
        return 0;
    }

    InstanceServer channel;
    if (locked == InstanceLock::Result::Acquired)
        channel.listen(paths.socketFile, executableName);
    // The instance's own path comes first, ahead of any forwarded while the window is built.
    if (parsed.addFile)
        channel.deliverLocally(parsed.path);
    // Declared before the window: a quit by signal still runs the window's own shutdown.
    const TerminationSignals quitOnSignal;
    const std::unique_ptr<QObject> mainWindow = createMainWindow(channel);
    channel.startDelivery();
    return QCoreApplication::exec();
}
