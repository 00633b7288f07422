#pragma once

#include <QImage>
#include <QString>

// Writes a 32-bit BMP with alpha: the 14-byte file header, a 40-byte BITMAPINFOHEADER with
// 32 bits per pixel and BI_RGB, rows bottom-up, each pixel B, G, R, A. That is the layout the
// Windows encoder gives a 32-bit ARGB bitmap, and every BMP reader opens it; readers treat
// the fourth byte as reserved, so pixels nothing was drawn on (all zero) show black. (A V4/V5
// header with an alpha mask would make them see-through in the readers that honour it, and
// some older readers refuse those headers.)
//
// The file replaces the target atomically (AtomicFile), so a reader never sees half a file
// and a failed write (a full disk) leaves the old file whole. Returns false, with the reason
// in `error` when given, when the file could not be written.
bool writeBmp32(const QImage& image, const QString& path, QString* error = nullptr);
