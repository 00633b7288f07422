#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <vector>

// Where a picture is drawn: at `drawn` size with its top-left corner at `at` on `image`, over
// what is there (a picture with transparency blends in) or replacing it. Only the part that
// lands on the image is ever produced. The image is Format_ARGB32_Premultiplied or
// Format_RGB32; Format_ARGB32 takes an unscaled, unblended copy (the pixels as stored).
struct DrawTarget {
    QImage* image = nullptr;
    QPoint at;
    QSize drawn;
    bool over = true;

    // The part of the drawn picture that lands on the image, in the picture's coordinates.
    QRect needed() const { return QRect(at, drawn).intersected(image->rect()).translated(-at); }
};

// The decoded rows of a picture, as they arrive, shrunk (or enlarged) to the drawn size with a
// separable triangle filter and written into the target. Only the few source rows the filter
// still needs are kept, so no picture of the decoded size is ever held. Rows are B, G, R, A
// bytes (straight alpha), the order of the target's pixels.
class RowSink {
public:
    RowSink(QSize decoded, const DrawTarget& target, bool hasAlpha);

    // The rows and columns of the decoded picture the needed part is made from.
    QRect sourceRect() const { return m_source; }
    // Where row `y` of the decoded picture can be decoded straight into the target (it lands
    // there whole and unchanged), or null.
    uchar* directRow(int y) const;
    // The next row (from sourceRect().top() on, in order), its first pixel being column
    // `firstColumn` of the decoded picture; or a row already written through directRow().
    void push(const uchar* row, int firstColumn);
    void pushDirect() { ++m_rowsIn; }
    int rowsIn() const { return m_rowsIn; }

private:
    // The taps of one axis for the outputs needed: output i (counted from the first needed)
    // reads `count[i]` source pixels from `start[i]` with 14-bit weights summing to one.
    struct Axis {
        bool identity = false;
        int taps = 1;
        std::vector<int> start;
        std::vector<int> count;
        std::vector<std::int16_t> weights;
    };
    static Axis makeAxis(int in, int out, int from, int to);

    void emitReadyRows();
    void writeOutput(int outputRow, const uchar* pixels);
    const uchar* premultiplied(const uchar* row, int pixels);

    DrawTarget m_target;
    QRect m_needed;
    QRect m_source;
    bool m_hasAlpha;
    bool m_keepStraight; // an unscaled copy into a Format_ARGB32 image
    bool m_direct;
    Axis m_x;
    Axis m_y;
    int m_rowsIn = 0; // counted from the first source row
    int m_rowsOut = 0; // counted from the first needed row
    int m_ring = 1;
    std::vector<uchar> m_rows; // the ring of horizontally filtered rows
    std::vector<const uchar*> m_rowPointers;
    std::vector<uchar> m_scratch; // a premultiplied row, or a blended output row
    std::vector<uchar> m_output;
};
