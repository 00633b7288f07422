/*
 * Works out the user's folders from environment variables, Qt's standard paths and /proc, afresh
 * on each call. The data and config folders fall back to a place below the home folder and are not
 * checked for existence, while the runtime folder has no fallback.
 */
#include "platform/SpecialFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {
    QString xdgFolder(const char* variable, const QString& fallbackBelowHome)
    {
        const QString value = qEnvironmentVariable(variable);
        // The XDG rules ignore relative values.
        if (!value.isEmpty() && QDir::isAbsolutePath(value))
            return QDir::cleanPath(value);
        return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + fallbackBelowHome);
    }
} // namespace

QString dataHomePath()
{
    return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString configHomePath()
{
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString runtimeDirPath()
{
    const QString value = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A relative value, a missing folder and a plain file all count as unset.
    if (value.isEmpty() || !QDir::isAbsolutePath(value) || !QFileInfo(value).isDir())
        return QString();
    return QDir::cleanPath(value);
}

QString picturesFolderPath()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return QDir::cleanPath(pictures);
    return QDir::homePath();
}

QString executablePath()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString executableFolder()
{
    // absolutePath() drops the file name together with the separator before it, so one is put
    // back: /opt/app/prog gives /opt/app/.
    return QFileInfo(executablePath()).absolutePath() + QLatin1Char('/');
}

bool isLegacyOsVersion()
{
    return false;
}

} // namespace platform
