#pragma once

#include <QByteArray>
#include <QString>

// Puts `bytes` in place of the background picture `target`, only when they decode as a JPEG,
// PNG or BMP picture, through a temporary file beside it and a rename. On failure the target
// is left byte for byte and `error` says why: `notAPictureText` for bytes of another kind.
bool replaceBackgroundPicture(
    const QString& target, const QByteArray& bytes, const QString& notAPictureText, QString* error);
