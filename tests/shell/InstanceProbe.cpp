// A stand-in for Mirevo that runs the real program entry with a minimal main window: it
// appends one line per event to the file named by INSTANCE_PROBE_LOG ("instance <pid>" when
// it becomes the instance, "path <path>" for message 74, "message <n>" for 1025-1028 and the
// verbs) and quits on message 1027; its status is the number of messages it took.
// INSTANCE_PROBE_BUILD_MS makes building the window take that long.

#include "platform/instance/InstanceServer.h"
#include "shell/uProgramEntry.h"

#include <QCoreApplication>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

namespace {

// One write() per line on an O_APPEND descriptor: lines from several processes never mix.
void record(const QString& line)
{
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    const int fd = ::open(qgetenv("INSTANCE_PROBE_LOG").constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    [[maybe_unused]] const ssize_t written = ::write(fd, bytes.constData(), size_t(bytes.size()));
    ::close(fd);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunProgramEntry(app.arguments(), [](InstanceServer& channel) {
        auto window = std::make_unique<QObject>();
        record(QStringLiteral("instance %1").arg(QCoreApplication::applicationPid()));
        QObject::connect(&channel, &InstanceServer::copyDataReceived, window.get(),
            [](const QString& path) { record(QStringLiteral("path ") + path); });
        static int messages = 0;
        QObject::connect(&channel, &InstanceServer::messageReceived, window.get(), [](int number) {
            ++messages;
            record(QStringLiteral("message %1").arg(number));
            if (number == 1027)
                QCoreApplication::quit();
        });
        channel.setStatusReport([] { return QStringLiteral("messages: %1\n").arg(messages); });
        QThread::msleep(qEnvironmentVariableIntValue("INSTANCE_PROBE_BUILD_MS"));
        return window;
    });
}
