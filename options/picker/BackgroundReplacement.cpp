#include "options/picker/BackgroundReplacement.h"

#include "base/AtomicFile.h"
#include "decode/DecodeLimits.h"
#include "decode/PictureDecoder.h"

#include <QBuffer>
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

bool replaceBackgroundPicture(
    const QString& target, const QByteArray& bytes, const QString& notAPictureText, QString* error)
{
    if (!decodesAsPicture(bytes)) {
        *error = notAPictureText;
        return false;
    }
    return writeFileAtomically(target, bytes, error);
}
