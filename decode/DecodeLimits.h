#pragma once

#include <QtGlobal>

// What a picture may cost before its memory is spent. A damaged or hostile file can claim
// any size in a few bytes; these are checked against its header, before anything is decoded.
namespace decodelimits {

// Larger than any camera's photo; a header claiming more is taken as unreadable.
constexpr qint64 kMaxPixels = 200'000'000;
// A progressive (or multi-scan) JPEG keeps every coefficient of the whole picture until its
// last scan, whatever size it is drawn at; a picture needing more is refused.
constexpr qint64 kMaxWholePictureBytes = qint64(512) << 20;
// The decoders' own ceilings, a second guard behind the checks above.
constexpr qint64 kMaxDecoderMemory = kMaxWholePictureBytes + (qint64(64) << 20);
constexpr qint64 kMaxPngChunkBytes = qint64(8) << 20;
constexpr quint32 kMaxPngSide = 1'000'000;

} // namespace decodelimits
