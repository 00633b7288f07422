#include "platform/Launcher.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

QString installedLauncherFor(const QString& executablePath)
{
    const QFileInfo executable(executablePath);
    const QString launcher
        = QDir::cleanPath(executable.absolutePath() + QStringLiteral("/" MIREVO_LAUNCHER_FROM_PROGRAM_FOLDER));
    const QString target = QFileInfo(launcher).canonicalFilePath();
    // Only a launcher that really starts this program counts: a copy unpacked somewhere else
    // must not start another installation's program at logon.
    if (target.isEmpty() || target != executable.canonicalFilePath())
        return QString();
    return launcher;
}

} // namespace platform
