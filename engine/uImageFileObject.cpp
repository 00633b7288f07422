#include "engine/uImageFileObject.h"

#include "decode/PictureDecoder.h"
#include "decode/PictureHeader.h"

#include <QFile>
#include <QFileInfo>

namespace {

bool hasPictureExtension(const QString& fileName)
{
    static const QLatin1String kExtensions[]
        = { QLatin1String(".jpg"), QLatin1String(".jpeg"), QLatin1String(".bmp"), QLatin1String(".png") };
    for (const QLatin1String& extension : kExtensions) {
        if (fileName.endsWith(extension, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

TImageInfo TImageFileObject::GetImageInfo(const QString& FileName)
{
    TImageInfo info;
    const QFileInfo file(FileName);
    if (!file.isFile())
        return info;
    if (!file.isReadable())
        return info;
    info.FileSize = file.size();
    if (!hasPictureExtension(FileName))
        return info;
    QFile device(FileName);
    if (!device.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return info;
    // JPEG, PNG and BMP by their headers alone; anything else under such a name by its decoder.
    const std::optional<QSize> header = pictureheader::uprightSize(device);
    const QSize size = header ? *header : (device.seek(0) ? PictureDecoder(&device).uprightSize() : QSize());
    if (size.isValid()) {
        info.ImgWidth = size.width();
        info.ImgHeight = size.height();
    }
    return info;
}
