#include "shell/uProgramEntry.h"

#include "base/Product.h"
#include "platform/SpecialFolders.h"
#include "platform/TerminationSignals.h"
#include "platform/instance/InstanceClient.h"
#include "platform/instance/InstanceProtocol.h"
#include "platform/instance/InstanceServer.h"
#include "platform/uFunctions.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

void print(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

} // namespace

std::optional<int> AnswerWithoutInstance(ProgramArguments& arguments)
{
    switch (arguments.kind) {
    case ProgramArguments::Kind::Help:
        print(stdout, ProgramArguments::usage());
        return 0;
    case ProgramArguments::Kind::Version:
        print(stdout, QStringLiteral("Mirevo %1\n").arg(GetAppVersion()));
        return 0;
    case ProgramArguments::Kind::Invalid:
        print(stderr, QStringLiteral("mirevo: %1\n\n%2").arg(arguments.error, ProgramArguments::usage()));
        return 2;
    case ProgramArguments::Kind::Start:
        break;
    }
    for (const QString& line : CheckAddedFiles(arguments))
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
    if (m_arguments.requests.isEmpty())
        return std::nullopt;
    if (m_paths && InstanceClient(m_paths->socketFile, m_executableName).isListening())
        return sendRequests();
    if (m_arguments.asksStatus())
        return notRunning();
    return std::nullopt;
}

int ProgramEntry::notRunning() const
{
    print(stdout, QStringLiteral("Mirevo is not running.\n"));
    return kNotRunning;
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
            if (status)
                std::fputs(status->toLocal8Bit().constData(), stdout);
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
