/*
 * Encodes pictures straight into memory through the C interfaces of libjpeg and libpng and returns
 * the finished file's bytes. The two encoders share nothing, but both follow their library's fixed
 * order: create, set the destination, describe the picture, write rows, finish, destroy. libjpeg
 * fills a buffer it allocates itself, which is copied and then freed; libpng hands over each piece
 * of output through a callback that appends it to the result.
 */
#include "tests/support/CodecPictures.h"

#include <QtEndian>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace codecpictures {

QByteArray cmykJpeg(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0 libjpeg allocates the memory itself; both variables hold final
    // values only after jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    // The defaults depend on in_color_space, so it must be set first; the quality comes after them
    // because they would reset it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(std::size_t(rgb.width()) * 4);
    while (info.next_scanline < info.image_height) {
        const QRgb* pixels = reinterpret_cast<const QRgb*>(rgb.constScanLine(int(info.next_scanline)));
        // Pure red (255, 0, 0) is stored as 255, 0, 0, 255: no cyan, full magenta and yellow, no
        // black.
        for (int x = 0; x < rgb.width(); ++x) {
            // No black ink; each ink stored as the light it leaves (inverted).
            row[4 * x] = JSAMPLE(qRed(pixels[x]));
            row[4 * x + 1] = JSAMPLE(qGreen(pixels[x]));
            row[4 * x + 2] = JSAMPLE(qBlue(pixels[x]));
            row[4 * x + 3] = 255;
        }
        JSAMPROW rows[1] = { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    const QByteArray jpeg(reinterpret_cast<const char*>(buffer), qsizetype(size));
    jpeg_destroy_compress(&info);
    // jpeg_destroy_compress leaves the output buffer to the caller, and it was allocated with
    // malloc.
    std::free(buffer);
    return jpeg;
}

namespace {

    void append(png_structp png, png_bytep data, png_size_t length)
    {
        static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), qsizetype(length));
    }

    // Given no flush function, libpng would fall back to its own, which takes the I/O pointer for
    // a FILE.
    void flush(png_structp) { }

} // namespace

QByteArray rgb16Png(QSize size, const std::vector<Rgb16>& pixels, std::optional<Rgb16> transparent, bool interlaced)
{
    QByteArray file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &file, append, flush);
    png_set_IHDR(png, info, png_uint_32(size.width()), png_uint_32(size.height()), 16, PNG_COLOR_TYPE_RGB,
        interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The transparent colour has to be set before png_write_info, which writes the chunks that
    // precede the picture data.
    if (transparent) {
        png_color_16 colour {};
        colour.red = transparent->red;
        colour.green = transparent->green;
        colour.blue = transparent->blue;
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    png_write_info(png, info);
    // Big-endian samples, as PNG stores them.
    std::vector<quint16> samples;
    for (const Rgb16& pixel : pixels)
        for (const quint16 sample : { pixel.red, pixel.green, pixel.blue })
            samples.push_back(qToBigEndian(sample));
    // Pointers into `samples`, which must not grow from here on. With a width of 4, row 2 starts
    // at sample 2 * 4 * 3 = 24; `pixels` must hold width times height entries.
    std::vector<png_bytep> rows(std::size_t(size.height()));
    for (int y = 0; y < size.height(); ++y)
        rows[std::size_t(y)] = reinterpret_cast<png_bytep>(samples.data() + std::size_t(y) * size.width() * 3);
    // Takes the whole picture at once and makes the Adam7 passes itself when interlaced.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return file;
}

} // namespace codecpictures
