/*
 * Runs the picker as a child process and turns its output into signals, a reason and an outcome.
 * run() starts it and waits in a local event loop, while readOutput and readErrors collect the
 * arriving bytes, cut them into lines and emit pickEnded and pageShown or keep the reason. After
 * the end, run() reads what is left and outcomeOf translates the exit status.
 */
#include "options/picker/PickerProcess.h"

#include "options/picker/PickerLog.h"

#include <QEventLoop>

namespace {

// The picker's chatter is kept only up to this much per line, so that a flood cannot grow
// the tray program.
constexpr qsizetype kLongestLine = 4096;

// Takes the complete lines out of `pending`, each at most kLongestLine bytes.
QList<QByteArray> completeLines(QByteArray& pending)
{
    QList<QByteArray> lines;
    qsizetype end;
    while ((end = pending.indexOf('\n')) >= 0) {
        lines.append(pending.left(std::min(end, kLongestLine)));
        pending.remove(0, end + 1);
    }
    // An unfinished line normally waits for its rest, but one of 5000 bytes is handed out as its
    // first 4096 and the other 904 are dropped. What follows then starts a new line.
    if (pending.size() > kLongestLine) {
        lines.append(pending.left(kLongestLine));
        pending.clear();
    }
    return lines;
}

// What an exit status means.
PickerProcess::Outcome outcomeOf(QProcess::ExitStatus status, int exitCode)
{
    // Checked first, because the exit code means something only after a normal exit.
    if (status != QProcess::NormalExit)
        return PickerProcess::Outcome::Crashed;
    switch (exitCode) {
    case pickercall::kReplaced:
        return PickerProcess::Outcome::Replaced;
    case pickercall::kCancelled:
        return PickerProcess::Outcome::Cancelled;
    case pickercall::kFailed:
        return PickerProcess::Outcome::Failed;
    default:
        return PickerProcess::Outcome::Crashed;
    }
}

} // namespace

PickerProcess::PickerProcess(QString program, const pickercall::Call& call, QObject* parent)
    : QObject(parent)
{
    m_process.setProgram(std::move(program));
    m_process.setArguments(pickercall::toArguments(call));
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &PickerProcess::readOutput);
    connect(&m_process, &QProcess::readyReadStandardError, this, &PickerProcess::readErrors);
}

PickerProcess::~PickerProcess()
{
    // Usually run() has already seen the process end. Otherwise this blocks for up to 5 seconds
    // after asking, and up to 5 more after the kill.
    if (m_process.state() == QProcess::NotRunning)
        return;
    close();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

PickerProcess::Outcome PickerProcess::run()
{
    QEventLoop loop;
    connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
    connect(&m_process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
        // Only a failed start comes without a finished signal; after a crash, finished ends the
        // loop.
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    m_process.start();
    // A start can fail before start() returns. The quit() would then have come before exec() and
    // been lost, leaving the loop waiting for good.
    if (m_process.state() != QProcess::NotRunning)
        loop.exec();
    if (m_process.state() != QProcess::NotRunning) {
        // The application is quitting (which ends every event loop): the picker closes with it.
        close();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    if (m_process.error() == QProcess::FailedToStart) {
        m_reason = m_process.errorString();
        return Outcome::NotStarted;
    }
    // Picks up output not yet read, so that the last pick is signalled and the reason is set
    // before the caller sees the outcome.
    readOutput();
    readErrors();
    const Outcome outcome = outcomeOf(m_process.exitStatus(), m_process.exitCode());
    qCDebug(lcPicker) << "The picker ended:" << m_process.exitStatus() << m_process.exitCode();
    return outcome;
}

// Returns at once without waiting; a run() in progress returns when the process has really ended.
void PickerProcess::close()
{
    if (m_process.state() != QProcess::NotRunning)
        m_process.terminate();
}

void PickerProcess::readOutput()
{
    // A chunk may stop in the middle of a line: "pick: rep" stays in m_output until "laced" and
    // the newline arrive.
    m_output += m_process.readAllStandardOutput();
    for (const QByteArray& line : completeLines(m_output)) {
        qCDebug(lcPicker).noquote() << "Picker:" << QString::fromUtf8(line);
        if (line == pickercall::kReplacedLine || line == pickercall::kNotReplacedLine)
            emit pickEnded(line == pickercall::kReplacedLine);
        else if (line == pickercall::kSitePageLine || line == pickercall::kBuiltInPageLine)
            emit pageShown(line == pickercall::kBuiltInPageLine);
    }
}

void PickerProcess::readErrors()
{
    m_errors += m_process.readAllStandardError();
    for (const QByteArray& line : completeLines(m_errors)) {
        // A later reason line replaces an earlier one. The picker writes reasons in UTF-8, hence
        // the different decoding from the other messages.
        if (line.startsWith(pickercall::kReasonPrefix))
            m_reason = QString::fromUtf8(line.mid(pickercall::kReasonPrefix.size()));
        else
            qCDebug(lcPicker).noquote() << "Picker:" << QString::fromLocal8Bit(line);
    }
}
