#include "engine/PictureEdit.h"

#include "decode/JpegMetadata.h"
#include "decode/PictureDecoder.h"
#include "engine/EncoderLookup.h"

#include "base/AtomicFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTransform>

namespace {

// The decoded picture's budget: ample for a 50-megapixel photo (200 MB, its turned copy on
// top). The decoder's own limits refuse larger claims before this is even asked.
constexpr qint64 kEditMemoryLimitBytes = qint64(1024) << 20;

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

bool editPictureFile(const QString& path, PictureEdit edit, QString* error)
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QString mimeType = encoderMimeType(path);
    const QByteArray format = encoderFormat(mimeType);
    const bool isJpeg = mimeType == QLatin1String("image/jpeg");
    if (format.isEmpty())
        return fail(QStringLiteral("no encoder for the name ") + path);
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot read ") + path + QStringLiteral(": ") + source.errorString());
    QByteArray original = source.readAll();
    source.close();
    // A JPEG cut short decodes with its missing part grey: saving that would make the loss
    // permanent, so such a file is left as it is.
    if (isJpeg && !jpegmeta::isComplete(original))
        return fail(path + QStringLiteral(" is cut short"));

    QImage image;
    {
        QBuffer input(&original);
        input.open(QIODevice::ReadOnly);
        image = PictureDecoder(&input).readWhole(kEditMemoryLimitBytes);
        if (image.isNull())
            return fail(path + QStringLiteral(" cannot be decoded"));
    }
    const QImage result = edited(image, edit);
    if (result.isNull())
        return fail(QStringLiteral("not enough memory to edit ") + path);

    QByteArray encoded;
    {
        QBuffer output(&encoded);
        output.open(QIODevice::WriteOnly);
        QImageWriter writer(&output, format);
        if (!writer.write(result))
            return fail(writer.errorString());
    }
    if (isJpeg) {
        QList<QByteArray> metadata = jpegmeta::metadataSegments(original);
        for (QByteArray& segment : metadata)
            jpegmeta::resetOrientation(segment);
        encoded = jpegmeta::withMetadata(encoded, metadata);
    }

    QString reason;
    if (!writeFileAtomically(path, encoded, &reason))
        return fail(reason);
    return true;
}
