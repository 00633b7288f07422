#pragma once

#include "platform/instance/InstanceLock.h"
#include "platform/instance/InstancePaths.h"
#include "shell/ProgramArguments.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class InstanceServer;

// Builds the main window of the first instance. It runs after the lock is taken and the
// channel is listening; connect the channel's signals to the window here:
//   copyDataReceived(QString path)  -> MyCopyDataMsg
//   messageReceived(int number)     -> 1025 WMUpdatePicList, 1026/1027 nothing, 1028 WMUpdateLanguage,
//                                      2001..2007 the command-line verbs
// and give the channel its status report. Messages that arrive while the window is being
// built wait and are delivered, in order, right after this returns. The returned object
// lives until the event loop ends.
using MainWindowFactory = std::function<std::unique_ptr<QObject>(InstanceServer& channel)>;

// What needs no instance, no lock and no display: "--help" and "--version" print to
// stdout, a mistake prints the usage to stderr, and the files of "--add" are checked (each
// refused one is told on stderr). The exit code when nothing else is to happen: 0, 2 for a
// mistake, ProgramEntry::kNotAnswered when "--add" has nothing left to add.
std::optional<int> AnswerWithoutInstance(ProgramArguments& arguments);

// The program entry, after AnswerWithoutInstance, in steps so that a process that only hands
// its verbs over never needs a display:
//   - handOverToListening(), before the application object exists: when the command line
//     has verbs and an instance of this user listens, they are sent to it in order ("--status"
//     prints its answer) and the exit code is returned; "--status" without a listening
//     instance says Mirevo is not running. Verbs without one start the instance detached from
//     this process (its own session, no terminal) and are sent to it once it listens, and
//     the exit code follows once it has carried them out. Without a display nothing starts:
//     that is told, with exit code 1. Nothing is locked here;
//   - handOver(), once the application object exists, takes the per-user instance lock, as
//     the program always has right before it listens. When another process is the instance,
//     this one hands its command line over and ends: an "-addfile" path is forwarded (at most
//     11 attempts 10 ms apart, dropped when not recognised), the verbs are sent; a plain start
//     tells no one. Returns the exit code then, or nothing when this process is the instance;
//   - run(): listens on the channel, builds the main window with the factory, hands it its
//     own "-addfile" path or verbs first, then runs the event loop and returns its exit code.
//     The lock is held, and the socket kept, until this object goes; SIGTERM, SIGINT and
//     SIGHUP end the event loop like a quit, so the socket goes then too.
// The caller decides the rest of its application object's behaviour (a tray program turns
// off quitting on the last window closed, for example).
class ProgramEntry {
public:
    // Exit codes besides 0 and 2 (a mistake on the command line).
    static constexpr int kNotAnswered = 1; // also: a file of "--add" was refused
    static constexpr int kNotRunning = 3; // "--status" without an instance

    // The lock and the socket are named after the product, one instance per user; the
    // instance announces its executable's file name, and a forwarding process must match it.
    explicit ProgramEntry(ProgramArguments arguments);

    std::optional<int> handOverToListening();
    std::optional<int> handOver();
    int run(const MainWindowFactory& createMainWindow);

private:
    // The requests in order; the exit code.
    int sendRequests() const;
    // Starts the instance, detached from this process, then sends it the requests.
    int startInstanceAndSend() const;
    int notRunning() const;

    ProgramArguments m_arguments;
    QString m_executableName;
    std::optional<InstancePaths> m_paths;
    // Released last: the socket file goes while the lock is still ours, so the removal can
    // never hit the socket of an instance that starts after us.
    std::unique_ptr<InstanceLock> m_lock;
    InstanceLock::Result m_locked = InstanceLock::Result::Unavailable;
};
