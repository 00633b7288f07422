#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// A stand-in for a desktop's command-line tool: a small shell script, written by the test
// into a folder of its own, that appends the arguments it was started with to a record
// file and answers with a fixed output and exit code. The backend starts it as a real
// process through its ordinary command runner.
class FakeTool {
public:
    // folder: where the script goes (put on the runner's search path); name: the tool's name.
    // With `answerOnlyTo`, only a start with that argument answers so; the others succeed
    // silently.
    FakeTool(const QString& folder, const QString& name, const QByteArray& output = QByteArray(), int exitCode = 0,
        const QByteArray& errorOutput = QByteArray(), const QByteArray& answerOnlyTo = QByteArray());

    // The argument lists of every start so far, in order.
    std::vector<QStringList> calls() const;

private:
    QString m_recordFile;
};
