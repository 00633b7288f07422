/*
 * Runs an external program to its end, reports the outcome as a CommandResult and words a failure
 * for the user. run() blocks the calling thread. Its early returns leave exitCode at -1 and both
 * outputs empty, so the status has to be looked at first. commandFailureHint() expects a result
 * for which succeeded() is false, since it words a finished command as failed whatever its exit
 * code.
 */
#include "platform/desktop/CommandRunner.h"

#include <QProcess>
#include <QStandardPaths>

CommandRunner::CommandRunner(QStringList searchPaths, int timeoutMs)
    : m_searchPaths(std::move(searchPaths))
    , m_timeoutMs(timeoutMs)
{
}

CommandResult CommandRunner::run(const QString& program, const QStringList& arguments) const
{
    CommandResult result;
    const QString executable = QStandardPaths::findExecutable(program, m_searchPaths);
    if (executable.isEmpty()) {
        result.status = CommandResult::Status::NotInstalled;
        return result;
    }
    QProcess process;
    process.setProgram(executable);
    process.setArguments(arguments);
    // A tool that asks a question reads end of file at once instead of waiting for an answer until
    // the time limit.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(m_timeoutMs)) {
        result.status = CommandResult::Status::FailedToStart;
        return result;
    }
    // Starting and finishing each get the full limit, so with the default of 5000 ms a call can
    // take about 10 seconds, plus up to one more to collect the killed process.
    if (!process.waitForFinished(m_timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        result.status = CommandResult::Status::TimedOut;
        return result;
    }
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    result.status = process.exitStatus() == QProcess::NormalExit ? CommandResult::Status::Finished
                                                                 : CommandResult::Status::Crashed;
    result.exitCode = process.exitCode();
    return result;
}

QString commandFailureHint(const QString& program, const CommandResult& result)
{
    const QString prefix = QStringLiteral("Cannot set the wallpaper: ");
    switch (result.status) {
    case CommandResult::Status::NotInstalled:
        return prefix + program + QStringLiteral(" is not installed.");
    case CommandResult::Status::FailedToStart:
        return prefix + program + QStringLiteral(" could not be started.");
    case CommandResult::Status::TimedOut:
        return prefix + program + QStringLiteral(" did not finish in time.");
    case CommandResult::Status::Crashed:
        return prefix + program + QStringLiteral(" stopped unexpectedly.");
    case CommandResult::Status::Finished:
        break;
    }
    // Trimming comes first so that leading blank lines do not count: "\nNo such schema\nmore"
    // gives "No such schema".
    const QString firstLine = QString::fromLocal8Bit(result.standardError).trimmed().section(QLatin1Char('\n'), 0, 0);
    if (!firstLine.isEmpty())
        return prefix + program + QStringLiteral(" failed: ") + firstLine;
    return prefix + program + QStringLiteral(" failed with exit code ") + QString::number(result.exitCode)
        + QLatin1Char('.');
}
