#pragma once

#include <QtGlobal>

#include <chrono>

// What a picture may cost before its memory or time is spent. A damaged or hostile file can
// claim any size in a few bytes; these are checked against its header, before anything is
// decoded, and against the work a decode does as it goes.
namespace decodelimits {

// Larger than any camera's photo; a header claiming more is taken as unreadable.
constexpr qint64 kMaxPixels = 200'000'000;
// A progressive (or multi-scan) JPEG keeps every coefficient of the whole picture until its
// last scan, whatever size it is drawn at; a picture needing more is refused.
constexpr qint64 kMaxWholePictureBytes = qint64(512) << 20;
// An interlaced PNG delivers its rows only after its last pass, so it is held whole (4 bytes
// a pixel); a larger one is refused.
constexpr qint64 kMaxInterlacedPixels = 50'000'000;
// The decoders' own ceilings, a second guard behind the checks above.
constexpr qint64 kMaxDecoderMemory = kMaxWholePictureBytes + (qint64(64) << 20);
constexpr qint64 kMaxPngChunkBytes = qint64(8) << 20;
constexpr quint32 kMaxPngSide = 1'000'000;

// The work of a decode grows with the pixels, and compressed data can claim far more of them
// than its bytes could ever describe: a few kilobytes of deflate or of empty JPEG scans make
// hundreds of megapixels of one colour. Any file may claim kPixelsAnyFileMayClaim; beyond
// that it must hold at least a byte for every kPixelsPerFileByte pixels. A JPEG of one flat
// colour takes about that with the usual tables, a photo several times more.
constexpr qint64 kPixelsAnyFileMayClaim = 50'000'000;
constexpr qint64 kPixelsPerFileByte = 64;

constexpr bool isPlausible(qint64 pixels, qint64 fileBytes)
{
    return pixels <= kPixelsAnyFileMayClaim || (pixels - kPixelsAnyFileMayClaim) / kPixelsPerFileByte < fileBytes;
}

// Each scan of a progressive JPEG passes over the whole picture; real encoders write about
// ten. More than this many is a file made to waste time, and is refused.
constexpr int kMaxJpegScans = 100;
// A scan whose data runs out before its last block is damaged (in a file cut short, the last
// one is). A damaged file is drawn as far as it goes, but one with more damaged scans than
// this is mostly scans without data, which cost a pass over the picture each for nothing.
constexpr int kMaxDamagedJpegScans = 10;

// However it is spent, a decode that has run this long is stopped and its picture counts as
// unreadable.
constexpr std::chrono::milliseconds kMaxDecodeTime { 5000 };

} // namespace decodelimits
