/*
 * Turns a file name into a MIME type and that into a Qt writer format. An unknown extension gives
 * an empty type, which gives an empty format, so testing the format covers both steps.
 */
#include "engine/EncoderLookup.h"

#include <QFileInfo>
#include <QImageWriter>

QString encoderMimeType(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The dot stays in: "a.b.Jpeg" gives ".JPEG", while a name without a dot gives an empty
    // extension and so no type.
    const QString extension = dot < 0 ? QString() : name.mid(dot).toUpper();
    if (extension == QLatin1String(".JPG") || extension == QLatin1String(".JPEG"))
        return QStringLiteral("image/jpeg");
    if (extension == QLatin1String(".BMP"))
        return QStringLiteral("image/bmp");
    if (extension == QLatin1String(".PNG"))
        return QStringLiteral("image/png");
    return QString();
}

QByteArray encoderFormat(const QString& mimeType)
{
    if (mimeType.isEmpty() || !QImageWriter::supportedMimeTypes().contains(mimeType.toLatin1()))
        return QByteArray();
    const QList<QByteArray> formats = QImageWriter::imageFormatsForMimeType(mimeType.toLatin1());
    return formats.isEmpty() ? QByteArray() : formats.first();
}
