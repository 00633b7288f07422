#pragma once

#include "decode/RowSink.h"

#include <QSize>

#include <memory>

class QDeadlineTimer;
class QIODevice;

// A JPEG through libjpeg-turbo, read from a device in large blocks. The picture is decoded at
// the smallest of libjpeg's M/8 scales that still covers the drawn size, and only the rows and
// columns that are drawn; the rows stream through a RowSink into the target. A damaged file
// fails cleanly; one cut short gives what could be decoded, the rest grey. A decode that
// meets more scans, or more damaged scans, than DecodeLimits.h allows, or that runs past its
// deadline, fails.
class JpegDecoder {
public:
    explicit JpegDecoder(QIODevice& device);
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // False when the file holds no readable JPEG header.
    bool readHeader();
    QSize size() const;
    // The EXIF orientation tag (1 to 8), 0 when there is none.
    int orientation() const;
    // The memory of the coefficients of the whole picture, which a progressive (or any
    // multi-scan) JPEG holds until its last scan whatever the drawn size; 0 for the others.
    qint64 wholePictureBytes() const;

    // Draws the picture (in its stored axes) into the target; once only, after readHeader().
    bool decode(const DrawTarget& target, const QDeadlineTimer& deadline);
    // After decode(): the data ended before the last row, which came out grey.
    bool cutShort() const;

private:
    struct State;
    std::unique_ptr<State> d;
};
