#include "settings/ProgramFiles.h"

#include "base/ProgramFolder.h"
#include "settings/uConfig.h"

#include <QDir>
#include <QFileInfo>

namespace programfiles {

bool isProgramFolderWritable(const TConfig& config)
{
    return platform::isWritableFolder(config.AppPath());
}

QString forReading(const TConfig& config, const QString& relative)
{
    if (!isProgramFolderWritable(config)) {
        const QString own = config.AppDataPath() + relative;
        if (QFileInfo::exists(own))
            return own;
    }
    return config.AppPath() + relative;
}

QString forWriting(const TConfig& config, const QString& relative)
{
    if (isProgramFolderWritable(config))
        return config.AppPath() + relative;
    const QString own = config.AppDataPath() + relative;
    QDir().mkpath(QFileInfo(own).absolutePath());
    return own;
}

} // namespace programfiles
