/*
 * Builds the name under "images/" first and leaves it to programfiles to turn that into a path for
 * reading or for writing, as the caller's access asks.
 */
#include "engine/BackgroundPictures.h"

#include "settings/ProgramFiles.h"

namespace backgroundpictures {

QString picturePath(const TConfig& config, const QString& fileName, Access access)
{
    const QString relative = QStringLiteral("images/") + fileName;
    return access == Access::Read ? programfiles::forReading(config, relative)
                                  : programfiles::forWriting(config, relative);
}

QString globalPath(const TConfig& config, Access access)
{
    return picturePath(config, kGlobalFileName, access);
}

QString catalogFileName(const QString& catalogId)
{
    // Either kind of slash is refused on every platform.
    if (catalogId.isEmpty() || catalogId.contains(QLatin1Char('/')) || catalogId.contains(QLatin1Char('\\')))
        return QString();
    return catalogId + QStringLiteral("_bkg.jpg");
}

QString catalogPath(const TConfig& config, const QString& catalogId, Access access)
{
    const QString name = catalogFileName(catalogId);
    // An empty name must stop here, or picturePath() would build a path from "images/" alone.
    return name.isEmpty() ? QString() : picturePath(config, name, access);
}

} // namespace backgroundpictures
