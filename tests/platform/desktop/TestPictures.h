#pragma once

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>

// Writes a picture of one colour in the format the name's extension says (folders created);
// returns the path.
inline QString writePicture(const QString& path, int width, int height, const QColor& colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path);
    return path;
}
