#pragma once

#include "platform/base/Product.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class InstanceServer;

// The command line of Mirevo: "-addfile" exactly (letter case counts) as the first argument
// puts the process in forward mode with the second argument as the path (empty when
// missing). "-updatefailed" with a package version is the updater starting Mirevo again after
// it could not install that necessary release. Anything else is a normal start and the
// arguments are ignored.
struct ProgramArguments {
    bool addFile = false;
    QString path;
    std::optional<int> failedUpdateVersion;

    // `arguments` as QCoreApplication::arguments() gives them, the program first.
    static ProgramArguments parse(const QStringList& arguments);
};

struct ProgramEntryOptions {
    // Names the instance lock and the socket: one instance per user and product.
    QString productName = product::kName;
    // Where the lock and the socket live; empty means InstancePaths::prepareForUser.
    QString instanceFolder;
    // The executable file name the instance announces and a forwarding process must match;
    // empty means the running executable's own file name.
    QString executableName;
};

// Builds the main window of the first instance. It runs after the lock is taken and the
// channel is listening; connect the channel's signals to the window here:
//   copyDataReceived(QString path)  -> MyCopyDataMsg
//   messageReceived(int number)     -> 1025 WMUpdatePicList, 1026/1027 nothing, 1028 WMUpdateLanguage
// Messages that arrive while the window is being built wait and are delivered, in order,
// right after this returns. The returned object lives until the event loop ends.
using MainWindowFactory = std::function<std::unique_ptr<QObject>(InstanceServer& channel)>;

// The program entry. Call it once from main() after creating the application object and
// return its result:
//   - takes the per-user instance lock;
//   - a second process forwards its "-addfile" path to the running instance (at most 11
//     attempts 10 ms apart, dropped when not recognised) and returns 0 at once without
//     building anything; without "-addfile" it returns 0 at once and tells no one;
//   - the first process listens on the channel, builds the main window with the factory,
//     hands its own "-addfile" path to it first, then runs the event loop and returns its
//     exit code. The lock is held, and the socket kept, until this returns; SIGTERM, SIGINT
//     and SIGHUP end the event loop like a quit, so the socket goes then too.
// The caller decides the rest of its application object's behaviour (a tray program turns
// off quitting on the last window closed, for example).
int RunProgramEntry(
    const QStringList& arguments, const MainWindowFactory& createMainWindow, const ProgramEntryOptions& options = {});
