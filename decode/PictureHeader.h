#pragma once

#include <QSize>

#include <functional>
#include <optional>

class QIODevice;

// A picture's pixel size from the first bytes of its file, without a decoder: the markers in
// front of a JPEG's frame header (with its EXIF orientation), a PNG's IHDR, a BMP's info
// header. A folder import reads thousands of these, and a decoder's set-up costs several
// times the few bytes that matter. The format is told by the bytes, not by the name.
namespace pictureheader {

// Reads up to `size` bytes at `offset` of the file into `into`: the number read, fewer at its
// end, -1 on an error.
using ReadAt = std::function<qint64(qint64 offset, char* into, qint64 size)>;

// The upright size (width and height swapped for a photo turned a quarter by its EXIF
// orientation). Nothing when the file holds no JPEG, PNG or BMP; an empty size when it does
// but its header is cut short or broken.
std::optional<QSize> uprightSize(const ReadAt& readAt);
std::optional<QSize> uprightSize(QIODevice& device);

} // namespace pictureheader
