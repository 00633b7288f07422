/*
 * Scales rows in two separable passes with fixed-point weights worked out once, in the
 * constructor. A pushed row is premultiplied if it must be, filtered across into one slot of a
 * ring, and the ring's rows are then combined downwards as soon as an output row has all it needs.
 * An axis that keeps its size skips its filter. Progress is held in two counters, rows in and rows
 * out, that only go up, so rows must arrive in order from the top of the source rectangle with
 * none left out.
 */
#include "decode/RowSink.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// B, G, R, A bytes are the pixels of Format_RGB32 and Format_ARGB32 only on a little-endian
// machine.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);

namespace {

// Fourteen bits let a weight of exactly one, 16384, fit a signed 16-bit lane, whose limit is
// 32767.
constexpr int kWeightBits = 14;
constexpr int kUnity = 1 << kWeightBits;
constexpr int kHalf = 1 << (kWeightBits - 1);

// The 14-bit weight pair (first, second) as one 32-bit lane, for _mm_madd_epi16.
inline std::uint32_t weightPair(std::int16_t first, std::int16_t second)
{
    // Both go through uint16_t so that a sign bit in `first` cannot spread over `second`. The pair
    // (1, 2) becomes 0x00020001.
    return std::uint32_t(std::uint16_t(second)) << 16 | std::uint16_t(first);
}

// One row through the horizontal filter: `count` outputs from the source row at `source`
// (whose first pixel is column `sourceLeft`).
void filterRow(const int* start, const int* count, const std::int16_t* weights, int taps, int outputs,
    const uchar* source, int sourceLeft, uchar* out)
{
    for (int i = 0; i < outputs; ++i) {
        // Each output owns `taps` weights, of which the first count[i] are used.
        const std::int16_t* w = weights + std::size_t(i) * taps;
        const uchar* s = source + std::size_t(start[i] - sourceLeft) * 4;
        const int n = count[i];
        int k = 0;
#ifdef __SSE2__
        const __m128i zero = _mm_setzero_si128();
        __m128i sum = _mm_set1_epi32(kHalf);
        // Eight bytes are loaded at a time, so the loop stops while two whole pixels remain.
        for (; k + 1 < n; k += 2) {
            // Two neighbours' channels side by side (b0 b1 g0 g1 r0 r1 a0 a1), times (w0, w1).
            const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + 4 * k));
            const __m128i paired = _mm_unpacklo_epi8(_mm_unpacklo_epi8(two, _mm_srli_si128(two, 4)), zero);
            sum = _mm_add_epi32(sum, _mm_madd_epi16(paired, _mm_set1_epi32(int(weightPair(w[k], w[k + 1])))));
        }
        // An odd last pixel is loaded as four bytes alone, since eight could run past the end of
        // the row. The zeros beside its channels take the place of a second neighbour.
        if (k < n) {
            int pixel;
            std::memcpy(&pixel, s + 4 * k, 4);
            const __m128i single = _mm_unpacklo_epi8(_mm_unpacklo_epi8(_mm_cvtsi32_si128(pixel), zero), zero);
            sum = _mm_add_epi32(sum, _mm_madd_epi16(single, _mm_set1_epi32(int(weightPair(w[k], 0)))));
        }
        // The sum began at one half, so this shift rounds to nearest. The two packs then clamp to
        // 0..255, as std::clamp does in the plain version.
        sum = _mm_srai_epi32(sum, kWeightBits);
        sum = _mm_packs_epi32(sum, sum);
        const int pixel = _mm_cvtsi128_si32(_mm_packus_epi16(sum, sum));
        std::memcpy(out + 4 * i, &pixel, 4);
#else
        int sum[4] = { kHalf, kHalf, kHalf, kHalf };
        for (; k < n; ++k)
            for (int c = 0; c < 4; ++c)
                sum[c] += w[k] * s[4 * k + c];
        for (int c = 0; c < 4; ++c)
            out[4 * i + c] = uchar(std::clamp(sum[c] >> kWeightBits, 0, 255));
#endif
    }
}

// The vertical filter: `bytes` bytes of output from `n` rows weighted by `w`.
void filterColumns(const uchar* const* rows, const std::int16_t* w, int n, uchar* out, int bytes)
{
    // Channels play no part here: each output byte depends only on the bytes at the same position
    // in the rows.
    int x = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (; x + 16 <= bytes; x += 16) {
        __m128i sum[4] = { _mm_set1_epi32(kHalf), _mm_set1_epi32(kHalf), _mm_set1_epi32(kHalf), _mm_set1_epi32(kHalf) };
        for (int k = 0; k < n; k += 2) {
            // With an odd number of rows the last one is paired with zeros, so rows[n] is not
            // read.
            const bool pair = k + 1 < n;
            const __m128i upper = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + x));
            const __m128i lower = pair ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k + 1] + x)) : zero;
            const __m128i weights = _mm_set1_epi32(int(weightPair(w[k], pair ? w[k + 1] : 0)));
            const __m128i low = _mm_unpacklo_epi8(upper, lower);
            const __m128i high = _mm_unpackhi_epi8(upper, lower);
            sum[0] = _mm_add_epi32(sum[0], _mm_madd_epi16(_mm_unpacklo_epi8(low, zero), weights));
            sum[1] = _mm_add_epi32(sum[1], _mm_madd_epi16(_mm_unpackhi_epi8(low, zero), weights));
            sum[2] = _mm_add_epi32(sum[2], _mm_madd_epi16(_mm_unpacklo_epi8(high, zero), weights));
            sum[3] = _mm_add_epi32(sum[3], _mm_madd_epi16(_mm_unpackhi_epi8(high, zero), weights));
        }
        // Packing the four sums in this order puts the sixteen bytes back in the order they were
        // loaded.
        const __m128i first = _mm_packs_epi32(_mm_srai_epi32(sum[0], kWeightBits), _mm_srai_epi32(sum[1], kWeightBits));
        const __m128i second
            = _mm_packs_epi32(_mm_srai_epi32(sum[2], kWeightBits), _mm_srai_epi32(sum[3], kWeightBits));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(first, second));
    }
#endif
    // Takes the bytes left over after the blocks of sixteen, or the whole row without SSE2, with
    // the same rounding.
    for (; x < bytes; ++x) {
        int sum = kHalf;
        for (int k = 0; k < n; ++k)
            sum += w[k] * rows[k][x];
        out[x] = uchar(std::clamp(sum >> kWeightBits, 0, 255));
    }
}

// Each channel of `pixel` times `factor` / 255, rounded.
inline quint32 scaled(quint32 pixel, quint32 factor)
{
    // Two channels are multiplied at once, 16 bits apart; 255 * 255 = 65025 still fits, so neither
    // carries into the other. Adding the product's own high byte and 128 before the shift divides
    // by 255 with rounding: 200 * 127 = 25400, plus 99 and 128 is 25627, which gives 100.
    quint32 redBlue = (pixel & 0xff00ff) * factor;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    quint32 alphaGreen = ((pixel >> 8) & 0xff00ff) * factor;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return alphaGreen | redBlue;
}

// Premultiplied `source` pixels over `target`.
void blendOver(const uchar* source, uchar* target, int pixels)
{
    for (int i = 0; i < pixels; ++i) {
        quint32 s;
        std::memcpy(&s, source + 4 * i, 4);
        const quint32 alpha = s >> 24;
        if (alpha == 0)
            continue;
        // The sum cannot overflow a channel: a premultiplied source channel is at most alpha, and
        // the scaled target channel at most 255 - alpha.
        if (alpha != 255) {
            quint32 d;
            std::memcpy(&d, target + 4 * i, 4);
            s += scaled(d, 255 - alpha);
        }
        std::memcpy(target + 4 * i, &s, 4);
    }
}

} // namespace

// Works out, for outputs `from` up to but not including `to`, which of the `in` source pixels each
// one reads and how much they weigh. Positions are in the whole picture's coordinates, so a
// clipped picture gets the same weights as an unclipped one.
RowSink::Axis RowSink::makeAxis(int in, int out, int from, int to)
{
    Axis axis;
    const int outputs = to - from;
    axis.start.resize(outputs);
    axis.count.assign(outputs, 1);
    // Equal sizes leave `weights` empty; callers must test `identity` before filtering.
    if (in == out) {
        axis.identity = true;
        for (int i = 0; i < outputs; ++i)
            axis.start[i] = from + i;
        return axis;
    }
    // A triangle as wide as one output pixel, or as one source pixel when enlarging.
    const double scale = double(in) / out;
    const double support = std::max(scale, 1.0);
    // Upper bound on the pixels a triangle touches, and the stride of `weights`. Shrinking 4000 to
    // 1000 gives a support of 4 and 10 taps.
    axis.taps = int(std::ceil(support)) * 2 + 2;
    axis.weights.assign(std::size_t(outputs) * axis.taps, 0);
    std::vector<double> raw(axis.taps);
    for (int i = 0; i < outputs; ++i) {
        // Pixel centres are matched, not corners: halving 4 pixels to 2 puts output 0 at 1.0,
        // between source pixels 0 and 1.
        const double centre = (from + i + 0.5) * scale;
        // At a border the triangle is cut off; dividing by `total` below makes up for the missing
        // part.
        const int low = std::max(0, int(std::floor(centre - support)));
        const int high = std::min(in, int(std::ceil(centre + support)));
        int first = -1;
        int used = 0;
        double total = 0;
        for (int j = low; j < high && used < axis.taps; ++j) {
            const double weight = 1.0 - std::abs((j + 0.5 - centre) / support);
            if (weight <= 0) {
                if (first >= 0)
                    break;
                continue;
            }
            if (first < 0)
                first = j;
            raw[used++] = weight;
            total += weight;
        }
        if (used == 0) { // the centre right on a border: the nearest pixel alone
            first = std::clamp(int(centre), 0, in - 1);
            raw[0] = total = 1;
            used = 1;
        }
        std::int16_t* weights = axis.weights.data() + std::size_t(i) * axis.taps;
        int sum = 0;
        int largest = 0;
        for (int k = 0; k < used; ++k) {
            weights[k] = std::int16_t(std::lround(raw[k] / total * kUnity));
            sum += weights[k];
            if (weights[k] > weights[largest])
                largest = k;
        }
        // Rounding can miss unity, which would shift flat colours, so the largest weight takes the
        // difference. Halving 4 pixels, output 0 has raw weights 0.75, 0.75, 0.25, rounded to
        // 7022, 7022, 2341: 16385 in all, so the first becomes 7021.
        weights[largest] = std::int16_t(weights[largest] + kUnity - sum); // exactly one in total
        axis.start[i] = first;
        axis.count[i] = used;
    }
    return axis;
}

RowSink::RowSink(QSize decoded, const DrawTarget& target, bool hasAlpha)
    : m_target(target)
    , m_needed(target.needed())
    , m_hasAlpha(hasAlpha)
    , m_keepStraight(target.image->format() == QImage::Format_ARGB32)
{
    // The needed part must not be empty, because `span` below reads the first entry of each axis.
    Q_ASSERT(!m_needed.isEmpty());
    Q_ASSERT(!m_keepStraight || decoded == target.drawn);
    m_x = makeAxis(decoded.width(), target.drawn.width(), m_needed.left(), m_needed.right() + 1);
    m_y = makeAxis(decoded.height(), target.drawn.height(), m_needed.top(), m_needed.bottom() + 1);
    auto span = [](const Axis& axis) {
        int first = axis.start.front();
        int end = 0;
        for (std::size_t i = 0; i < axis.start.size(); ++i) {
            first = std::min(first, axis.start[i]);
            end = std::max(end, axis.start[i] + axis.count[i]);
        }
        return std::pair(first, end);
    };
    const auto [left, right] = span(m_x);
    const auto [top, bottom] = span(m_y);
    // QRect's corners are inclusive, hence the - 1 here and the + 1 on right() and bottom() above.
    m_source = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    // A decoder writes full rows, so the needed part must span the full width. Alpha rules it out
    // unless it is kept straight, since the pixels would still have to be premultiplied.
    m_direct = m_x.identity && m_y.identity && (!hasAlpha || m_keepStraight) && m_needed.left() == 0
        && m_needed.width() == decoded.width();
    // No output reads more than `taps` rows, and outputs are written as soon as they can be, so a
    // ring of that many is enough.
    if (!m_y.identity) {
        m_ring = m_y.taps;
        m_rows.resize(std::size_t(m_ring) * m_needed.width() * 4);
        m_rowPointers.resize(m_ring);
    }
    if (hasAlpha && !m_keepStraight)
        m_scratch.resize(std::size_t(m_source.width()) * 4);
    if (hasAlpha && target.over)
        m_output.resize(std::size_t(m_needed.width()) * 4);
}

// The answer is null or not for the whole picture, never row by row. `y` counts from the picture's
// own top and must lie within sourceRect().
uchar* RowSink::directRow(int y) const
{
    if (!m_direct)
        return nullptr;
    return m_target.image->scanLine(m_target.at.y() + y) + std::size_t(m_target.at.x()) * 4;
}

// Done before filtering, so that the colour hidden in transparent pixels does not bleed into their
// neighbours. The result lives in m_scratch and lasts until the next call.
const uchar* RowSink::premultiplied(const uchar* row, int pixels)
{
    for (int i = 0; i < pixels; ++i) {
        QRgb pixel;
        std::memcpy(&pixel, row + 4 * i, 4);
        pixel = qPremultiply(pixel);
        std::memcpy(m_scratch.data() + 4 * i, &pixel, 4);
    }
    return m_scratch.data();
}

void RowSink::push(const uchar* row, int firstColumn)
{
    if (m_rowsOut >= m_needed.height())
        return;
    // `firstColumn` must not lie to the right of the source rectangle.
    const uchar* source = row + std::size_t(m_source.left() - firstColumn) * 4;
    if (m_hasAlpha && !m_keepStraight)
        source = premultiplied(source, m_source.width());
    const int bytes = m_needed.width() * 4;
    const uchar* filtered = source;
    if (!m_y.identity || !m_x.identity) {
        // The oldest row is overwritten: with a ring of 10, row 13 goes into slot 3.
        uchar* slot = m_rows.empty() ? nullptr : m_rows.data() + std::size_t(m_rowsIn % m_ring) * bytes;
        if (m_x.identity) {
            std::memcpy(slot, source, bytes);
            filtered = slot;
        } else {
            if (!slot) { // only the rows need no filter: the output row itself is written
                m_output.resize(bytes);
                slot = m_output.data();
            }
            filterRow(m_x.start.data(), m_x.count.data(), m_x.weights.data(), m_x.taps, m_needed.width(), source,
                m_source.left(), slot);
            filtered = slot;
        }
    }
    // Counted only after the slot was chosen, and before emitReadyRows(), which must see this row
    // as present.
    ++m_rowsIn;
    if (m_y.identity)
        writeOutput(m_rowsOut++, filtered);
    else
        emitReadyRows();
}

void RowSink::emitReadyRows()
{
    const int bytes = m_needed.width() * 4;
    // A loop, because when enlarging one source row can complete several output rows.
    while (m_rowsOut < m_needed.height()) {
        const int first = m_y.start[m_rowsOut] - m_source.top();
        const int count = m_y.count[m_rowsOut];
        if (first + count > m_rowsIn)
            return; // the filter needs rows not decoded yet
        // Puts the ring's rows back in picture order: with a ring of 10, rows 8 to 11 are in slots
        // 8, 9, 0 and 1.
        for (int k = 0; k < count; ++k)
            m_rowPointers[k] = m_rows.data() + std::size_t((first + k) % m_ring) * bytes;
        const std::int16_t* weights = m_y.weights.data() + std::size_t(m_rowsOut) * m_y.taps;
        // A blend still needs the old target pixels, so the filter then writes to m_output;
        // otherwise it writes straight into the image, and writeOutput() finds the same pointer
        // and copies nothing.
        const bool blends = m_hasAlpha && m_target.over;
        uchar* out = blends ? m_output.data()
                            : m_target.image->scanLine(m_target.at.y() + m_needed.top() + m_rowsOut)
                + std::size_t(m_target.at.x() + m_needed.left()) * 4;
        filterColumns(m_rowPointers.data(), weights, count, out, bytes);
        writeOutput(m_rowsOut++, out);
    }
}

void RowSink::writeOutput(int outputRow, const uchar* pixels)
{
    uchar* target = m_target.image->scanLine(m_target.at.y() + m_needed.top() + outputRow)
        + std::size_t(m_target.at.x() + m_needed.left()) * 4;
    if (m_hasAlpha && m_target.over)
        blendOver(pixels, target, m_needed.width());
    else if (pixels != target)
        std::memcpy(target, pixels, std::size_t(m_needed.width()) * 4);
}
