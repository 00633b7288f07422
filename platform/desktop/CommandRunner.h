#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What became of one command.
struct CommandResult {
    enum class Status { Finished, NotInstalled, FailedToStart, TimedOut, Crashed };
    Status status = Status::FailedToStart;
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;

    bool succeeded() const { return status == Status::Finished && exitCode == 0; }
};

// Starts a desktop's command-line tool with an argument list (never through a shell) and
// waits for it, up to a time limit, so a hung tool cannot hold the program. The tool is
// looked up in the given folders, or on PATH when none are given.
class CommandRunner {
public:
    explicit CommandRunner(QStringList searchPaths = {}, int timeoutMs = 5000);

    CommandResult run(const QString& program, const QStringList& arguments) const;

private:
    QStringList m_searchPaths;
    int m_timeoutMs;
};

// The user's text for a command that did not succeed: "Cannot set the wallpaper: gsettings
// is not installed.", "... gsettings failed: <its first line of errors>." and so on.
QString commandFailureHint(const QString& program, const CommandResult& result);
