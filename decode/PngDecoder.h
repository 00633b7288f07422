#pragma once

#include "decode/RowSink.h"

#include <QSize>

#include <memory>

class QDeadlineTimer;
class QIODevice;

// A PNG through libpng's row interface, read from a device in large blocks: every colour type
// and depth comes out as 8-bit B, G, R, A rows that stream through a RowSink into the target.
// An interlaced PNG delivers its rows only after its last pass, so it is held whole. Chunks
// that play no part in the pixels (text, colour profiles, unknown ones) are passed over
// unread, whatever they claim; a decode that runs past its deadline fails.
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
    // Whether the picture is interlaced, and so held whole while it is decoded.
    bool interlaced() const;

    // Draws the picture into the target; once only, after readHeader().
    bool decode(const DrawTarget& target, const QDeadlineTimer& deadline);

private:
    struct State;
    std::unique_ptr<State> d;
};
