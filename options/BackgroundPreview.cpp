/*
 * Loads a picture file into a label, ignoring files that fail to load.
 */
#include "options/BackgroundPreview.h"

#include <QLabel>
#include <QPixmap>

void showBackgroundPicture(QLabel* label, const QString& path)
{
    const QPixmap picture(path);
    if (!picture.isNull())
        label->setPixmap(picture);
}
