#include "options/picker/BackgroundReplacement.h"

#include "base/AtomicFile.h"
#include "decode/DecodeLimits.h"
#include "decode/PictureDecoder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>

namespace {

bool decodesAsPicture(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format != "jpeg" && format != "png" && format != "bmp")
        return false;
    return buffer.seek(0) && !PictureDecoder(&buffer).readWhole(decodelimits::kMaxWholePictureBytes).isNull();
}

} // namespace

bool replaceBackgroundPicture(const QString& target, const QByteArray& bytes, QString* error)
{
    if (!decodesAsPicture(bytes)) {
        *error
            = QCoreApplication::translate("BackgroundPicture", "The file received is not a JPEG, PNG or BMP picture.");
        return false;
    }
    return writeFileAtomically(target, bytes, error);
}
