#include "base/StartProgram.h"

#include <QProcess>

namespace platform {

bool startProgram(const QString& program, const QStringList& arguments, const QString& workingDirectory)
{
    return QProcess::startDetached(program, arguments, workingDirectory);
}

} // namespace platform
