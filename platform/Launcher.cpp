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

QString shippedDataFolderFor(const QString& programFolder)
{
    const QString installed
        = QDir::cleanPath(programFolder + QStringLiteral("/" MIREVO_DATA_FROM_PROGRAM_FOLDER)) + QLatin1Char('/');
    // The language files are what every copy ships: a folder without them is not ours.
    if (QFileInfo(installed + QStringLiteral("languages")).isDir())
        return installed;
    return programFolder.endsWith(QLatin1Char('/')) ? programFolder : programFolder + QLatin1Char('/');
}

} // namespace platform
