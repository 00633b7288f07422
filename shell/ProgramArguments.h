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

    bool asksStatus() const;

    // `arguments` as QCoreApplication::arguments() gives them, the program first.
    static ProgramArguments parse(const QStringList& arguments);
    // The help text of "--help", also shown after a mistake.
    static QString usage();
};

// Checks the files "--add" names: each that is missing, a folder or no picture (by its name
// and its first bytes) is dropped from the requests with a line saying so, the rest get
// absolute paths (the instance runs in a folder of its own). Returns the lines, one per
// refused file.
QStringList CheckAddedFiles(ProgramArguments& arguments);
