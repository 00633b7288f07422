#include "shell/uProgramEntry.h"

#include "base/Product.h"
#include "base/StartProgram.h"
#include "platform/SpecialFolders.h"
#include "platform/TerminationSignals.h"
#include "platform/desktop/DesktopDetection.h"
#include "platform/instance/InstanceClient.h"
#include "platform/instance/InstanceProtocol.h"
#include "platform/instance/InstanceServer.h"
#include "platform/uFunctions.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// False when the text did not reach the stream (a full disk, a closed pipe).
bool print(FILE* stream, const QString& text)
{
    return std::fputs(text.toUtf8().constData(), stream) >= 0 && std::fflush(stream) == 0;
}

// Standard output for an answer: a failed write is told and makes the exit status 1.
int answer(const QString& text, int status)
{
    if (print(stdout, text))
        return status;
    print(stderr,
        QStringLiteral("mirevo: the answer could not be written: %1\n")
            .arg(QString::fromLocal8Bit(std::strerror(errno))));
    return ProgramEntry::kNotAnswered;
}

// How long a verb waits for the instance it started to take messages.
constexpr int kInstanceStartMs = 20000;

} // namespace

std::optional<int> AnswerWithoutInstance(ProgramArguments& arguments)
{
    switch (arguments.kind) {
    case ProgramArguments::Kind::Help:
        return answer(ProgramArguments::usage(), 0);
    case ProgramArguments::Kind::Version:
        return answer(QStringLiteral("Mirevo %1\n").arg(GetAppVersion()), 0);
    case ProgramArguments::Kind::Invalid:
        print(stderr, QStringLiteral("mirevo: %1\n\n%2").arg(arguments.error, ProgramArguments::usage()));
        return 2;
    case ProgramArguments::Kind::Start:
        break;
    }
    for (const QString& line : CheckAddedFiles(arguments, instanceprotocol::kMaxForwardedPaths))
        print(stderr, QStringLiteral("mirevo: %1\n").arg(line));
    if (arguments.refusedFiles && arguments.requests.isEmpty())
        return ProgramEntry::kNotAnswered;
    return std::nullopt;
}

ProgramEntry::ProgramEntry(ProgramArguments arguments)
    : m_arguments(std::move(arguments))
    , m_executableName(QFileInfo(platform::executablePath()).fileName())
    // Without a runtime folder of ours the lock goes to the program's data folder.
    , m_paths(
          InstancePaths::prepareForUser(product::kName, platform::dataHomePath() + QLatin1Char('/') + product::kFolder))
{
    m_lock = std::make_unique<InstanceLock>(m_paths.value_or(InstancePaths()).lockFile);
}

std::optional<int> ProgramEntry::handOverToListening()
{
    const bool listening = m_paths && InstanceClient(m_paths->socketFile, m_executableName).isListening();
    if (!m_arguments.requests.isEmpty() && listening)
        return sendRequests();
    if (m_arguments.asksStatus())
        return notRunning();
    if (!hasDisplay(QProcessEnvironment::systemEnvironment())) {
        print(stderr,
            QStringLiteral("mirevo: there is no display to show Mirevo on: neither DISPLAY nor WAYLAND_DISPLAY is "
                           "set.\n"));
        return kNotAnswered;
    }
    if (!m_arguments.requests.isEmpty() && m_paths)
        return startInstanceAndSend();
    return std::nullopt;
}

int ProgramEntry::startInstanceAndSend() const
{
    // The instance starts on its own, away from this terminal; the lock decides between it
    // and one that another verb starts at the same moment.
    if (!platform::startProgram(platform::executablePath(), {}, QDir::homePath())) {
        print(stderr, QStringLiteral("mirevo: Mirevo could not be started.\n"));
        return kNotAnswered;
    }
    const InstanceClient client(m_paths->socketFile, m_executableName);
    const QDeadlineTimer deadline(kInstanceStartMs);
    while (!client.isListening()) {
        if (deadline.hasExpired()) {
            print(stderr, QStringLiteral("mirevo: Mirevo was started but did not answer in time; try again.\n"));
            return kNotAnswered;
        }
        QThread::msleep(20);
    }
    const int status = sendRequests();
    // The instance answers the status once it has carried out what came before it, its
    // wallpaper change included: the verb is done when this returns.
    if (status == 0 && !client.requestStatus())
        return kNotAnswered;
    return status;
}

int ProgramEntry::notRunning() const
{
    return answer(QStringLiteral("Mirevo is not running.\n"), kNotRunning);
}

std::optional<int> ProgramEntry::handOver()
{
    // Without a usable folder there is no lock to take; running unguarded beats not running.
    if (m_paths)
        m_locked = m_lock->tryAcquire();
    if (m_locked == InstanceLock::Result::AlreadyRunning) {
        if (m_arguments.addFile)
            InstanceClient(m_paths->socketFile, m_executableName).forwardPath(m_arguments.path);
        return sendRequests();
    }
    if (m_arguments.asksStatus())
        return notRunning();
    return std::nullopt;
}

int ProgramEntry::sendRequests() const
{
    using namespace instanceprotocol;
    const InstanceClient client(m_paths->socketFile, m_executableName);
    for (const InstanceRequest& request : m_arguments.requests) {
        bool answered = false;
        if (request.number == int(kCopyData)) {
            answered = client.forwardPath(request.path);
        } else if (request.number == int(kNextPictureOnScreen)) {
            answered = client.nextOnScreen(request.path);
        } else if (request.number == int(kStatus)) {
            const std::optional<QString> status = client.requestStatus();
            if (status && answer(*status, 0) != 0)
                return kNotAnswered;
            answered = status.has_value();
        } else {
            answered = client.sendMessage(request.number);
        }
        if (!answered) {
            print(stderr, QStringLiteral("mirevo: Mirevo is running but did not answer; try again.\n"));
            return kNotAnswered;
        }
    }
    return m_arguments.refusedFiles ? kNotAnswered : 0;
}

int ProgramEntry::run(const MainWindowFactory& createMainWindow)
{
    InstanceServer channel;
    if (m_locked == InstanceLock::Result::Acquired)
        channel.listen(m_paths->socketFile, m_executableName);
    // The instance's own requests come first, ahead of any forwarded while the window is built.
    if (m_arguments.addFile)
        channel.deliverLocally(int(instanceprotocol::kCopyData), m_arguments.path);
    for (const InstanceRequest& request : m_arguments.requests)
        channel.deliverLocally(request.number, request.path);
    // Declared before the window: a quit by signal still runs the window's own shutdown.
    const TerminationSignals quitOnSignal;
    const std::unique_ptr<QObject> mainWindow = createMainWindow(channel);
    channel.startDelivery();
    return QCoreApplication::exec();
}
