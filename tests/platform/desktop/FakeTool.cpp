/*
 * Builds a shell script that plays a command-line tool, and reads back what the script recorded.
 * The constructor puts the script together in running order: record the arguments, perhaps leave
 * early, print the two outputs, exit with the code. calls() relies on the record format the script
 * writes, so the separator and the line ending must change in both places together.
 */
#include "tests/platform/desktop/FakeTool.h"

#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>

namespace {

// Single-quoted for the script; the test's own paths and texts only.
QByteArray shellQuoted(const QByteArray& text)
{
    QByteArray quoted = text;
    // Inside single quotes the shell has no escape, so the quote is closed, an escaped one added
    // and the quoting reopened: it's becomes 'it'\''s'.
    quoted.replace('\'', "'\\''");
    return '\'' + quoted + '\'';
}

} // namespace

FakeTool::FakeTool(const QString& folder, const QString& name, const QByteArray& output, int exitCode,
    const QByteArray& errorOutput, const QByteArray& answerOnlyTo)
    : m_recordFile(QDir(folder).filePath(QStringLiteral(".") + name + QStringLiteral(".calls")))
{
    const QByteArray record = shellQuoted(QFile::encodeName(m_recordFile));
    // One call per line, each argument followed by a unit separator.
    QByteArray script = "#!/bin/sh\n"
                        "answer=yes\n"
                        "for argument in \"$@\"; do printf '%s\\037' \"$argument\"; done >> "
        + record + "\nprintf '\\n' >> " + record + "\n";
    // This comes after the recording, so a start that gets no answer still shows up in calls().
    if (!answerOnlyTo.isEmpty()) {
        script += "answer=no\nfor argument in \"$@\"; do [ \"$argument\" = " + shellQuoted(answerOnlyTo)
            + " ] && answer=yes; done\n[ $answer = yes ] || exit 0\n";
    }
    // The texts are arguments of '%s', not the format itself, so a percent sign or backslash in
    // them is printed as it stands, with no newline added.
    script += "printf '%s' " + shellQuoted(output) + "\nprintf '%s' " + shellQuoted(errorOutput) + " >&2\nexit "
        + QByteArray::number(exitCode) + "\n";
    const QString path = TempHome::writeFile(QDir(folder).filePath(name), script);
    // The script is started as a program, so it needs the owner's execute bit.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

std::vector<QStringList> FakeTool::calls() const
{
    std::vector<QStringList> calls;
    const QByteArray record = TempHome::readFile(m_recordFile);
    for (const QByteArray& line : record.split('\n')) {
        // Splitting at newlines leaves an empty piece after the last one.
        if (line.isEmpty())
            continue;
        QStringList arguments = QString::fromUtf8(line).split(QChar(0x1f));
        arguments.removeLast(); // after the last separator
        calls.push_back(arguments);
    }
    return calls;
}
