#include "decode/PngDecoder.h"

#include "decode/DecodeLimits.h"
#include "decode/LongJump.h"

#include <QDeadlineTimer>
#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include <png.h>

namespace {

constexpr int kBlockSize = 64 * 1024;

struct DeviceReader {
    QIODevice* device = nullptr;
    std::array<uchar, kBlockSize> block;
    qint64 at = 0;
    qint64 filled = 0;
};

void readBytes(png_structp png, png_bytep into, png_size_t count)
{
    auto* reader = static_cast<DeviceReader*>(png_get_io_ptr(png));
    while (count > 0) {
        if (reader->at == reader->filled) {
            reader->filled = reader->device->read(reinterpret_cast<char*>(reader->block.data()), kBlockSize);
            reader->at = 0;
            if (reader->filled <= 0) {
                reader->filled = 0;
                png_error(png, "cut short");
            }
        }
        const std::size_t part = std::min<std::size_t>(count, std::size_t(reader->filled - reader->at));
        std::memcpy(into, reader->block.data() + reader->at, part);
        reader->at += qint64(part);
        into += part;
        count -= part;
    }
}

// A damaged picture is reported to the user as one that could not be converted; libpng's own
// wording on stderr would tell them nothing more.
void failQuietly(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}
void warnQuietly(png_structp, png_const_charp) { }

} // namespace

struct PngDecoder::State {
    DeviceReader reader;
    png_structp png = nullptr;
    png_infop info = nullptr;
    bool headerRead = false;
    QSize size;
    bool alpha = false;
    bool interlaced = false;
};

PngDecoder::PngDecoder(QIODevice& device)
    : d(std::make_unique<State>())
{
    d->reader.device = &device;
}

PngDecoder::~PngDecoder()
{
    if (d->png)
        png_destroy_read_struct(&d->png, d->info ? &d->info : nullptr, nullptr);
}

bool PngDecoder::readHeader()
{
    State& s = *d;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failQuietly, warnQuietly);
    if (!s.png)
        return false;
    s.info = png_create_info_struct(s.png);
    if (!s.info)
        return false;
    png_set_user_limits(s.png, decodelimits::kMaxPngSide, decodelimits::kMaxPngSide);
    png_set_chunk_malloc_max(s.png, png_alloc_size_t(decodelimits::kMaxPngChunkBytes));
    // Every chunk but IHDR, PLTE, tRNS, IDAT and IEND is skipped unread: libpng would otherwise
    // take in a text chunk of any claimed length, and inflate every compressed one, before
    // the first row.
    png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_read_fn(s.png, &s.reader, readBytes);
    s.headerRead = runGuarded(
        *png_set_longjmp_fn(s.png, std::longjmp, sizeof(std::jmp_buf)), [&s] { png_read_info(s.png, s.info); });
    if (!s.headerRead)
        return false;
    s.size = QSize(int(png_get_image_width(s.png, s.info)), int(png_get_image_height(s.png, s.info)));
    s.alpha = (png_get_color_type(s.png, s.info) & PNG_COLOR_MASK_ALPHA) || png_get_valid(s.png, s.info, PNG_INFO_tRNS);
    s.interlaced = png_get_interlace_type(s.png, s.info) != PNG_INTERLACE_NONE;
    return true;
}

QSize PngDecoder::size() const
{
    return d->size;
}

bool PngDecoder::hasAlpha() const
{
    return d->alpha;
}

bool PngDecoder::interlaced() const
{
    return d->interlaced;
}

bool PngDecoder::decode(const DrawTarget& target, const QDeadlineTimer& deadline)
{
    State& s = *d;
    if (!s.headerRead)
        return false;
    png_structp png = s.png;
    png_infop info = s.info;
    const int colourType = png_get_color_type(png, info);
    // Every kind of pixel to 8-bit B, G, R, A: 16 bits rounded, not cut, to 8 (the colour
    // that a tRNS chunk makes transparent is matched on all 16 bits first).
    png_set_scale_16(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (!(colourType & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(png);
    png_set_bgr(png);
    if (!s.alpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);

    RowSink sink(s.size, target, s.alpha);
    const QRect wanted = sink.sourceRect();
    const std::size_t rowBytes = std::size_t(s.size.width()) * 4;
    std::vector<uchar> pixels(s.interlaced ? rowBytes * s.size.height() : rowBytes);
    std::vector<png_bytep> rows(s.interlaced ? s.size.height() : 0);
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = pixels.data() + y * rowBytes;

    // Between rows: the time is checked, and a decode out of time fails like a damaged file.
    auto nextRow = [png, &deadline] {
        if (deadline.hasExpired())
            png_error(png, "out of time");
    };
    return runGuarded(*png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)), [&] {
        const int passes = png_set_interlace_handling(png);
        png_read_update_info(png, info);
        if (s.interlaced) {
            for (int pass = 0; pass < passes; ++pass) {
                for (png_bytep row : rows) {
                    nextRow();
                    png_read_row(png, row, nullptr);
                }
            }
            for (int y = wanted.top(); y <= wanted.bottom(); ++y)
                sink.push(rows[y], 0);
            return;
        }
        for (int y = 0; y <= wanted.bottom(); ++y) {
            nextRow();
            uchar* direct = y >= wanted.top() ? sink.directRow(y) : nullptr;
            png_read_row(png, direct ? direct : pixels.data(), nullptr);
            if (direct)
                sink.pushDirect();
            else if (y >= wanted.top())
                sink.push(pixels.data(), 0);
        }
    });
}
