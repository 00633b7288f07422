/*
 * Works out the lock and socket paths and readies the folder that holds them. prepareForUser()
 * tries the preferred folder first and falls back to the data folder when prepareFolder() refuses
 * it.
 */
#include "platform/instance/InstancePaths.h"

#include "platform/PlatformLog.h"
#include "platform/SpecialFolders.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString fallbackFolder(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("instance"));
}

} // namespace

InstancePaths InstancePaths::forUser(const QString& productName, const QString& fallbackDataFolder)
{
    const QString runtimeDir = platform::runtimeDirPath();
    const QString folder
        = runtimeDir.isEmpty() ? fallbackFolder(fallbackDataFolder) : runtimeDir + QStringLiteral("/mirevo");
    return inFolder(productName, folder);
}

std::optional<InstancePaths> InstancePaths::prepareForUser(
    const QString& productName, const QString& fallbackDataFolder)
{
    const InstancePaths preferred = forUser(productName, fallbackDataFolder);
    if (preferred.prepareFolder())
        return preferred;
    const InstancePaths fallback = inFolder(productName, fallbackFolder(fallbackDataFolder));
    // Without a runtime folder the preferred one already is the fallback, so a second try would
    // change nothing.
    if (fallback.folder == preferred.folder)
        return std::nullopt;
    qCWarning(lcPlatform) << "The instance folder" << preferred.folder << "is not ours; using" << fallback.folder;
    if (fallback.prepareFolder())
        return fallback;
    return std::nullopt;
}

InstancePaths InstancePaths::inFolder(const QString& productName, const QString& folder)
{
    InstancePaths paths;
    paths.folder = QDir::cleanPath(folder);
    paths.lockFile = paths.folder + QLatin1Char('/') + productName + QStringLiteral(".lock");
    paths.socketFile = paths.folder + QLatin1Char('/') + productName + QStringLiteral(".socket");
    return paths;
}

bool InstancePaths::prepareFolder() const
{
    const QByteArray path = QFile::encodeName(folder);
    QDir().mkpath(QFileInfo(folder).absolutePath());
    // mkdir() does not follow a link in the last place, and EEXIST only means that the checks
    // below must decide.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info { };
    // lstat() looks at a link itself, where stat() would report the folder it points to.
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    // The mask takes in the setuid, setgid and sticky bits too, so 0755 and 01700 are both set to
    // 0700.
    if ((info.st_mode & 07777) != 0700 && ::chmod(path.constData(), 0700) != 0)
        return false;
    return true;
}
