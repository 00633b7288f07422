#include "engine/PictureEdit.h"

#include "engine/EncoderLookup.h"
#include "engine/JpegMetadata.h"
#include "engine/PictureReader.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QSaveFile>
#include <QTransform>

namespace {

// Large enough for a 100-megapixel photo and its turned copy; a file claiming far more is
// refused instead of exhausting memory.
constexpr int kEditMemoryLimitMegabytes = 1024;

QImage edited(const QImage& image, PictureEdit edit)
{
    switch (edit) {
    case PictureEdit::RotateClockwise:
        return image.transformed(QTransform().rotate(90));
    case PictureEdit::RotateCounterClockwise:
        return image.transformed(QTransform().rotate(270));
    case PictureEdit::MirrorLeftRight:
        return image.mirrored(true, false);
    case PictureEdit::MirrorTopBottom:
        return image.mirrored(false, true);
    }
    return QImage();
}

} // namespace

bool editPictureFile(const QString& path, PictureEdit edit)
{
    const QString mimeType = encoderMimeType(path);
    const QByteArray format = encoderFormat(mimeType);
    const bool isJpeg = mimeType == QLatin1String("image/jpeg");
    if (format.isEmpty())
        return false;
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QByteArray original = source.readAll();
    source.close();
    // A JPEG cut short decodes with its missing part grey: saving that would make the loss
    // permanent, so such a file is left as it is.
    if (isJpeg && !jpegmeta::isComplete(original))
        return false;

    QImage image;
    {
        QBuffer input(&original);
        input.open(QIODevice::ReadOnly);
        PictureReader reader(&input);
        if (!reader.readWhole(image, kEditMemoryLimitMegabytes))
            return false;
    }
    const QImage result = edited(image, edit);
    if (result.isNull())
        return false;

    QByteArray encoded;
    {
        QBuffer output(&encoded);
        output.open(QIODevice::WriteOnly);
        QImageWriter writer(&output, format);
        if (!writer.write(result))
            return false;
    }
    if (isJpeg) {
        QList<QByteArray> metadata = jpegmeta::metadataSegments(original);
        for (QByteArray& segment : metadata)
            jpegmeta::resetOrientation(segment);
        encoded = jpegmeta::withMetadata(encoded, metadata);
    }

    // Written beside the original and renamed over it only once complete.
    QSaveFile target(path);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    if (target.write(encoded) != encoded.size()) {
        target.cancelWriting();
        return false;
    }
    return target.commit();
}
