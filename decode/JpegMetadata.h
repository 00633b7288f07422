#pragma once

#include <QByteArray>
#include <QList>

// Carries a photo's metadata across a re-encode: the EXIF block (APP1 "Exif") and the ICC
// colour profile (APP2 "ICC_PROFILE", possibly split over several segments). A small walk
// over the JPEG markers in front of the first scan is all this takes.
namespace jpegmeta {

// The original's EXIF and ICC segments (marker, length and payload), in file order.
QList<QByteArray> metadataSegments(const QByteArray& jpeg);

// Sets the orientation tag of an EXIF segment's first image directory to 1 (normal), for a
// picture whose pixels were turned upright. Other segments are left alone.
void resetOrientation(QByteArray& segment);

// `jpeg` with its own EXIF and ICC segments replaced by `segments`, placed right after the
// start marker (after a JFIF header when there is one). An unreadable `jpeg` comes back as is.
QByteArray withMetadata(const QByteArray& jpeg, const QList<QByteArray>& segments);

// True when the picture data after the first scan marker reaches an end-of-image marker:
// false for a file cut short (a decoder would pad the missing part with grey).
bool isComplete(const QByteArray& jpeg);

// The orientation tag's value in an EXIF segment; 0 when it has none.
int orientation(const QByteArray& segment);

} // namespace jpegmeta
