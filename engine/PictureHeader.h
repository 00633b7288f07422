#pragma once

#include <QSize>

#include <optional>

class QIODevice;

// A picture's pixel size from the first bytes of its file, without a decoder: the markers in
// front of a JPEG's frame header (with its EXIF orientation), a PNG's IHDR, a BMP's info
// header. A folder import reads thousands of these, and a decoder's set-up costs several
// times the few bytes that matter. The format is told by the bytes, not by the name.
namespace pictureheader {

// The upright size (width and height swapped for a photo turned a quarter by its EXIF
// orientation). Nothing when `device` holds no JPEG, PNG or BMP; an empty size when it does
// but its header is cut short or broken.
std::optional<QSize> uprightSize(QIODevice& device);

} // namespace pictureheader
