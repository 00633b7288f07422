#include "decode/JpegDecoder.h"

#include "decode/DecodeLimits.h"
#include "decode/JpegMetadata.h"
#include "decode/LongJump.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdio> // jpeglib.h needs FILE
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace {

constexpr int kBlockSize = 64 * 1024;
constexpr int kRowsAtOnce = 16;
constexpr int kCropMargin = 16;

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf landing;
    bool cutShort = false;
    int damagedScans = 0;
    int lastDamagedScan = 0;
};

// libjpeg calls its progress monitor between the rows of every pass, the passes over each
// scan included: where the work of a decode is counted.
struct WorkWatch {
    jpeg_progress_mgr pub;
    QDeadlineTimer deadline;
};

struct DeviceSource {
    jpeg_source_mgr pub;
    QIODevice* device = nullptr;
    std::array<JOCTET, kBlockSize> block;
};

void jumpOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->landing, 1);
}

// A damaged picture is reported to the user as one that could not be converted; libjpeg's
// own wording on stderr would tell them nothing more.
void stayQuiet(j_common_ptr) { }

// Notes a picture whose data ends before its last row, and counts the scans whose data ran
// out (libjpeg warns once for each, or once for each restart interval); other warnings
// change nothing.
void noteWarning(j_common_ptr info, int level)
{
    const int code = info->err->msg_code;
    if (level >= 0 || (code != JWRN_JPEG_EOF && code != JWRN_HIT_MARKER))
        return;
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    errors->cutShort = true;
    const int scan = reinterpret_cast<j_decompress_ptr>(info)->input_scan_number;
    if (code == JWRN_HIT_MARKER && scan != errors->lastDamagedScan) {
        ++errors->damagedScans;
        errors->lastDamagedScan = scan;
    }
}

void watchWork(j_common_ptr info)
{
    const auto* watch = reinterpret_cast<const WorkWatch*>(info->progress);
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > decodelimits::kMaxJpegScans
        || reinterpret_cast<const ErrorManager*>(info->err)->damagedScans > decodelimits::kMaxDamagedJpegScans
        || watch->deadline.hasExpired())
        jumpOnError(info);
}

void startReading(j_decompress_ptr) { }

boolean fillBlock(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<DeviceSource*>(info->src);
    const qint64 got = source->device->read(reinterpret_cast<char*>(source->block.data()), kBlockSize);
    if (got <= 0) {
        // A file cut short ends here: libjpeg greys out what is missing, as other viewers show it.
        static const JOCTET end[2] = { 0xFF, JPEG_EOI };
        WARNMS(info, JWRN_JPEG_EOF);
        source->pub.next_input_byte = end;
        source->pub.bytes_in_buffer = 2;
        return TRUE;
    }
    source->pub.next_input_byte = source->block.data();
    source->pub.bytes_in_buffer = std::size_t(got);
    return TRUE;
}

void skipBytes(j_decompress_ptr info, long count)
{
    auto* source = reinterpret_cast<DeviceSource*>(info->src);
    while (count > long(source->pub.bytes_in_buffer)) {
        count -= long(source->pub.bytes_in_buffer);
        fillBlock(info);
    }
    if (count > 0) {
        source->pub.next_input_byte += count;
        source->pub.bytes_in_buffer -= std::size_t(count);
    }
}

void stopReading(j_decompress_ptr) { }

bool isInkColourSpace(J_COLOR_SPACE space)
{
    return space == JCS_CMYK || space == JCS_YCCK;
}

// CMYK stored inverted, as Adobe's programs write it (the usual kind): each ink value is the
// light left, so the colour is that times the black's.
void inkToBgra(const uchar* ink, uchar* bgra, int pixels)
{
    for (int i = 0; i < pixels; ++i, ink += 4, bgra += 4) {
        const int black = ink[3];
        bgra[0] = uchar(ink[2] * black / 255);
        bgra[1] = uchar(ink[1] * black / 255);
        bgra[2] = uchar(ink[0] * black / 255);
        bgra[3] = 255;
    }
}

} // namespace

struct JpegDecoder::State {
    jpeg_decompress_struct info {};
    ErrorManager errors {};
    WorkWatch watch {};
    DeviceSource source;
    bool created = false;
    bool headerRead = false;
    int orientation = 0;
};

JpegDecoder::JpegDecoder(QIODevice& device)
    : d(std::make_unique<State>())
{
    d->source.device = &device;
}

JpegDecoder::~JpegDecoder()
{
    if (d->created)
        jpeg_destroy_decompress(&d->info);
}

bool JpegDecoder::readHeader()
{
    State& s = *d;
    s.info.err = jpeg_std_error(&s.errors.pub);
    s.errors.pub.error_exit = jumpOnError;
    s.errors.pub.output_message = stayQuiet;
    s.errors.pub.emit_message = noteWarning;
    s.source.pub.init_source = startReading;
    s.source.pub.fill_input_buffer = fillBlock;
    s.source.pub.skip_input_data = skipBytes;
    s.source.pub.resync_to_restart = jpeg_resync_to_restart;
    s.source.pub.term_source = stopReading;
    s.headerRead = runGuarded(s.errors.landing, [&s] {
        jpeg_create_decompress(&s.info);
        s.created = true;
        s.info.mem->max_memory_to_use = long(decodelimits::kMaxDecoderMemory);
        s.info.src = &s.source.pub;
        jpeg_save_markers(&s.info, JPEG_APP0 + 1, 0xFFFF);
        jpeg_read_header(&s.info, TRUE);
    });
    if (!s.headerRead)
        return false;
    for (jpeg_saved_marker_ptr marker = s.info.marker_list; marker && !s.orientation; marker = marker->next) {
        // The segment as it stands in the file: marker, length, then the saved payload.
        QByteArray segment(4, '\0');
        segment[0] = char(0xFF);
        segment[1] = char(marker->marker);
        qToBigEndian<quint16>(quint16(marker->data_length + 2), segment.data() + 2);
        segment.append(reinterpret_cast<const char*>(marker->data), marker->data_length);
        s.orientation = jpegmeta::orientation(segment);
    }
    return true;
}

QSize JpegDecoder::size() const
{
    return d->headerRead ? QSize(int(d->info.image_width), int(d->info.image_height)) : QSize();
}

int JpegDecoder::orientation() const
{
    return d->orientation;
}

bool JpegDecoder::cutShort() const
{
    return d->errors.cutShort;
}

qint64 JpegDecoder::wholePictureBytes() const
{
    if (!d->headerRead || !jpeg_has_multiple_scans(&d->info))
        return 0;
    qint64 bytes = 0;
    for (int c = 0; c < d->info.num_components; ++c) {
        const jpeg_component_info& component = d->info.comp_info[c];
        auto roundUp = [](qint64 value, qint64 step) { return (value + step - 1) / step * step; };
        bytes += roundUp(component.width_in_blocks, component.h_samp_factor)
            * roundUp(component.height_in_blocks, component.v_samp_factor) * qint64(sizeof(JBLOCK));
    }
    return bytes;
}

bool JpegDecoder::decode(const DrawTarget& target, const QDeadlineTimer& deadline)
{
    State& s = *d;
    if (!s.headerRead)
        return false;
    jpeg_decompress_struct& info = s.info;
    s.watch.pub.progress_monitor = watchWork;
    s.watch.deadline = deadline;
    info.progress = &s.watch.pub;
    // The smallest M/8 that still covers the drawn size: libjpeg then does most of the shrinking
    // in its inverse transform, for less work than any later filter.
    int eighths = 8;
    for (int m = 1; m < 8; ++m) {
        if ((qint64(info.image_width) * m + 7) / 8 >= target.drawn.width()
            && (qint64(info.image_height) * m + 7) / 8 >= target.drawn.height()) {
            eighths = m;
            break;
        }
    }
    info.scale_num = unsigned(eighths);
    info.scale_denom = 8;
    const bool ink = isInkColourSpace(info.jpeg_color_space);
    info.out_color_space = ink ? JCS_CMYK : JCS_EXT_BGRA;
    if (!runGuarded(s.errors.landing, [&info] { jpeg_calc_output_dimensions(&info); }))
        return false;

    RowSink sink(QSize(int(info.output_width), int(info.output_height)), target, false);
    const QRect wanted = sink.sourceRect();
    std::vector<uchar> rows(std::size_t(info.output_width) * 4 * kRowsAtOnce);
    std::vector<uchar> converted(ink ? std::size_t(info.output_width) * 4 : 0);
    std::array<JSAMPROW, kRowsAtOnce> pointers;
    for (int i = 0; i < kRowsAtOnce; ++i)
        pointers[i] = rows.data() + std::size_t(i) * info.output_width * 4;

    return runGuarded(s.errors.landing, [&] {
        jpeg_start_decompress(&info);
        // Cropped a little wider than needed: the edge columns of a crop have their colour
        // upsampled without their neighbours, and differ from the same columns uncropped.
        JDIMENSION firstColumn = JDIMENSION(std::max(0, wanted.left() - 1));
        JDIMENSION columns = std::min(info.output_width, JDIMENSION(wanted.right() + 1 + kCropMargin)) - firstColumn;
        if (columns < info.output_width)
            jpeg_crop_scanline(&info, &firstColumn, &columns); // widened to whole blocks
        if (wanted.top() > 0)
            jpeg_skip_scanlines(&info, JDIMENSION(wanted.top()));
        const JDIMENSION end = JDIMENSION(wanted.bottom() + 1);
        while (info.output_scanline < end) {
            if (uchar* direct = ink ? nullptr : sink.directRow(int(info.output_scanline))) {
                JSAMPROW row = direct;
                if (jpeg_read_scanlines(&info, &row, 1) != 1)
                    break;
                sink.pushDirect();
                continue;
            }
            const JDIMENSION got = jpeg_read_scanlines(&info, pointers.data(), kRowsAtOnce);
            if (got == 0)
                break;
            for (JDIMENSION i = 0; i < got; ++i) {
                const uchar* row = pointers[i];
                if (ink) {
                    inkToBgra(row, converted.data(), int(columns));
                    row = converted.data();
                }
                sink.push(row, int(firstColumn));
            }
        }
        jpeg_abort_decompress(&info);
    });
}
