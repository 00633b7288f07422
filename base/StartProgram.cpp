/*
 * Configures a QProcess and launches it detached; the local object only carries the settings, so
 * its destruction on return does not end the program.
 */
#include "base/StartProgram.h"

#include <QProcess>

namespace platform {

bool startProgram(const QString& program, const QStringList& arguments, const QString& workingDirectory)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDirectory);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

} // namespace platform
