#include "engine/BackgroundPictures.h"

namespace backgroundpictures {

QString globalPath(const QString& appPath)
{
    return appPath + QStringLiteral("images/") + kGlobalFileName;
}

QString catalogFileName(const QString& catalogId)
{
    if (catalogId.isEmpty() || catalogId.contains(QLatin1Char('/')) || catalogId.contains(QLatin1Char('\\')))
        return QString();
    return catalogId + QStringLiteral("_bkg.jpg");
}

QString catalogPath(const QString& appPath, const QString& catalogId)
{
    const QString name = catalogFileName(catalogId);
    return name.isEmpty() ? QString() : appPath + QStringLiteral("images/") + name;
}

} // namespace backgroundpictures
