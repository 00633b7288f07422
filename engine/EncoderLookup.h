#pragma once

#include <QByteArray>
#include <QString>

// Which encoder writes a file, chosen by the extension of its name alone (from the last dot
// of the file-name part on, compared upper-cased): ".JPG"/".JPEG" image/jpeg, ".BMP" image/bmp,
// ".PNG" image/png. Anything else has no encoder, and nothing is written with it.
QString encoderMimeType(const QString& fileName);

// The installed Qt writer format whose MIME type is exactly `mimeType`; empty when none.
QByteArray encoderFormat(const QString& mimeType);
