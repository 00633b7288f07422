#pragma once

#include "decode/RowSink.h"

#include <QSize>

#include <memory>

class QIODevice;

// A PNG through libpng's row interface, read from a device in large blocks: every colour type
// and depth comes out as 8-bit B, G, R, A rows that stream through a RowSink into the target.
// An interlaced PNG delivers its rows only after its last pass, so it is held whole.
class PngDecoder {
public:
    explicit PngDecoder(QIODevice& device);
    ~PngDecoder();
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;

    // False when the file holds no readable PNG header.
    bool readHeader();
    QSize size() const;
    bool hasAlpha() const;
    // The memory of the whole decoded picture for an interlaced PNG; 0 for the others.
    qint64 wholePictureBytes() const;

    // Draws the picture into the target; once only, after readHeader().
    bool decode(const DrawTarget& target);

private:
    struct State;
    std::unique_ptr<State> d;
};
