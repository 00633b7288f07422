#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One thing the command line asks of the running instance: a message number of the local
// channel, with the file for a path (74).
struct InstanceRequest {
    int number = 0;
    QString path;

    friend bool operator==(const InstanceRequest&, const InstanceRequest&) = default;
};

// The command line of Mirevo.
//
// The old forms come first and are taken exactly as they always were: "-addfile" (letter
// case counts) as the first argument puts the process in forward mode with the second
// argument as the path (empty when missing); "-updatefailed" with a package version is the
// updater starting Mirevo again after it could not install that necessary release. The
// arguments after either are ignored.
//
// Otherwise the verbs ("--next", "--status", "--add FILE..." and so on, see usage()) become
// requests in the order given; without any it is a plain start. "--next --screen NAME" is one
// request: only that screen moves on (2009, the name as its path). "--help" and "--version"
// are answered without an instance; an unknown option, a file without "--add" or "--add"
// without a file is a mistake.
struct ProgramArguments {
    enum class Kind { Start, Help, Version, Invalid };

    Kind kind = Kind::Start;
    // What was wrong, for Invalid.
    QString error;
    bool addFile = false;
    QString path;
    std::optional<int> failedUpdateVersion;
    // "--add" gives one 74 per file, the paths as written.
    QList<InstanceRequest> requests;
    // Set when CheckAddedFiles dropped a file.
    bool refusedFiles = false;
    // The arguments whose bytes are not valid UTF-8, as they were decoded (with U+FFFD in the
    // places of the bad bytes) and as they were given.
    QList<std::pair<QString, QByteArray>> unreadableArguments;

    bool asksStatus() const;

    // `arguments` as the process got them, the program first; every character is kept, a
    // leading U+FEFF included.
    static ProgramArguments fromCommandLine(const QList<QByteArray>& arguments);
    // The same, already decoded.
    static ProgramArguments parse(const QStringList& arguments);
    // The help text of "--help", also shown after a mistake.
    static QString usage();
};

// Checks the files "--add" names: each that is missing, a folder, no picture (by its name and
// its first bytes), or whose name cannot be kept (not valid UTF-8, longer than a path may be)
// is dropped from the requests with a line saying so, the rest get absolute paths (the
// instance runs in a folder of its own). At most `maxFiles` files are sent: a line tells how
// many more were not. Returns the lines.
QStringList CheckAddedFiles(ProgramArguments& arguments, qsizetype maxFiles);

// A text for one line of the terminal: a backslash, a line break, a tab and every other
// control character escaped ("\\", "\n", "\t", "\x1b"), so that no value can pass for
// another line.
QString OneLine(const QString& text);
// Bytes that are not valid UTF-8 shown as text, each bad byte as "\xNN".
QString EscapedBytes(const QByteArray& bytes);
