#pragma once

#include <QString>

// Writes a 24-bit BMP of a JPEG picture, for the old systems whose desktop reads only BMP
// files; false when it could not be read or written, with the reason a write failed in
// `error` when given (a missing source does nothing and is no failure). The old BMP stays
// whole on a failure.
bool convertJpegToBitmap(const QString& jpegFile, const QString& bmpFile, QString* error = nullptr);

// The old systems' test for a JPEG name: ".JPG" or ".JPEG" anywhere in the upper-cased path.
bool looksLikeJpegName(const QString& path);
