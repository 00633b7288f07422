/*
 * Gathers a picture file's byte size and upright pixel size in stages; each early return leaves
 * the later fields at zero, so a non-picture still reports its bytes.
 */
#include "engine/uImageFileObject.h"

#include "decode/PictureFiles.h"

#include <QFileInfo>

TImageInfo TImageFileObject::GetImageInfo(const QString& FileName)
{
    TImageInfo info;
    const QFileInfo file(FileName);
    if (!file.isFile())
        return info;
    if (!file.isReadable())
        return info;
    info.FileSize = file.size();
    if (!picturefiles::isPictureName(FileName))
        return info;
    const QSize size = picturefiles::uprightSize(FileName);
    if (size.isValid()) {
        info.ImgWidth = size.width();
        info.ImgHeight = size.height();
    }
    return info;
}
