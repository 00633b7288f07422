/*
 * Joins paths by plain concatenation, so appPath must already end with a separator: "/opt/m/" and
 * id "7" give "/opt/m/images/7_bkg.jpg".
 */
#include "options/BackgroundPicture.h"

#include <QLabel>
#include <QPixmap>

namespace backgroundpicture {

QString globalPath(const QString& appPath)
{
    return appPath + QStringLiteral("images/") + kGlobalFileName;
}

QString catalogFileName(const QString& catalogId)
{
    return catalogId + QStringLiteral("_bkg.jpg");
}

QString catalogPath(const QString& appPath, const QString& catalogId)
{
    return appPath + QStringLiteral("images/") + catalogFileName(catalogId);
}

void showIn(QLabel* label, const QString& path)
{
    const QPixmap picture(path);
    // Setting a null pixmap would wipe the picture already shown.
    if (!picture.isNull())
        label->setPixmap(picture);
}

} // namespace backgroundpicture
