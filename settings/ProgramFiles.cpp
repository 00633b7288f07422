/*
 * Chooses between the shipped folder and the data folder by testing on each call whether the
 * shipped one is writable, so readers and writers follow the same rule.
 */
#include "settings/ProgramFiles.h"

#include "base/ProgramFolder.h"
#include "settings/uConfig.h"

#include <QDir>
#include <QFileInfo>

namespace programfiles {

bool isShippedFolderWritable(const TConfig& config)
{
    return platform::isWritableFolder(config.ShippedDataPath());
}

QString forReading(const TConfig& config, const QString& relative)
{
    if (!isShippedFolderWritable(config)) {
        const QString own = config.AppDataPath() + relative;
        if (QFileInfo::exists(own))
            return own;
    }
    // Reached with no copy of our own too; the path is returned even if no such file exists.
    return config.ShippedDataPath() + relative;
}

QString forWriting(const TConfig& config, const QString& relative)
{
    if (isShippedFolderWritable(config))
        return config.ShippedDataPath() + relative;
    const QString own = config.AppDataPath() + relative;
    QDir().mkpath(QFileInfo(own).absolutePath());
    return own;
}

} // namespace programfiles
