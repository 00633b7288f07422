/*
 * Rewrites a JPEG as a 24-bit BMP through an atomic file, and tells JPEG names by their extension.
 */
#include "engine/BitmapConversion.h"

#include "base/AtomicFile.h"
#include "decode/DecodeLimits.h"
#include "decode/PictureDecoder.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

bool convertJpegToBitmap(const QString& jpegFile, const QString& bmpFile, QString* error)
{
    // No source file counts as success, and nothing is written.
    if (!QFileInfo(jpegFile).isFile())
        return true;
    const QImage picture = PictureDecoder(jpegFile).readWhole(decodelimits::kMaxWholePictureBytes);
    // A failed decode leaves `error` untouched; only a failed write sets it.
    if (picture.isNull())
        return false;
    AtomicFile target(bmpFile);
    // RGB888 makes the BMP writer use 24 bits per pixel.
    QImageWriter writer(&target, "bmp");
    // The order matters: open, write, then commit only what was written whole.
    if (!target.open() || !writer.write(picture.convertToFormat(QImage::Format_RGB888)) || !target.commit()) {
        if (error)
            *error = target.errorString();
        return false;
    }
    return true;
}

bool looksLikeJpegName(const QString& path)
{
    const QString upper = path.toUpper();
    return upper.contains(QLatin1String(".JPG")) || upper.contains(QLatin1String(".JPEG"));
}
