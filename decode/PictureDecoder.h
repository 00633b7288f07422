#pragma once

#include <QImage>
#include <QImageIOHandler>
#include <QPoint>
#include <QSize>
#include <QString>

#include <chrono>
#include <memory>

class QIODevice;
class JpegDecoder;
class PngDecoder;

// The one way a picture file is decoded, wherever it is drawn. JPEG and PNG go through our own
// decoders, which stream the picture's rows straight into the image it is drawn on at the
// drawn size; Qt decodes the other formats the program takes (PictureFiles.h), and any other
// content counts as unreadable. The picture is seen the way the user sees it: upright, as its
// EXIF orientation says. Before any memory is spent the header is checked against the limits
// of DecodeLimits.h: a picture beyond them counts as unreadable, and so does one whose decode
// is stopped by them part way (too many scans, out of time).
class PictureDecoder {
public:
    explicit PictureDecoder(const QString& path);
    // Reads from a device the caller keeps open (a picture already in memory).
    explicit PictureDecoder(QIODevice* device);
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Upright size as the header claims it; an empty size when the file is no readable picture.
    QSize uprightSize() const { return m_upright; }
    // Whether the picture can be decoded at all: a readable header within the limits.
    bool decodable() const { return m_decodable; }
    // Whether the picture may have transparent pixels (an opaque one hides what it covers).
    bool hasAlpha() const { return m_hasAlpha; }
    // How long one decode (of JPEG or PNG) may take: decodelimits::kMaxDecodeTime unless set.
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

    // Draws the picture at `drawSize` (upright) with its top-left corner at `at` on `image`
    // (Format_ARGB32_Premultiplied or Format_RGB32): over what is there, or replacing it when
    // `over` is false. Only the part that lands on the image is decoded. False when the
    // picture could not be decoded.
    bool drawOnto(QImage& image, QPoint at, QSize drawSize, bool over = true);

    // The whole picture at its own size, upright; a null image when it could not be decoded
    // whole (a JPEG whose data ends early included) or would take more than `budgetBytes`.
    QImage readWhole(qint64 budgetBytes);

private:
    enum class Kind { Unknown, Jpeg, Png, Other };
    void readHeader();
    bool rewind();
    bool decodeStored(QImage& image, QPoint at, QSize storedDrawSize, bool over);

    std::unique_ptr<QIODevice> m_file;
    QIODevice* m_device;
    Kind m_kind = Kind::Unknown;
    std::unique_ptr<JpegDecoder> m_jpeg;
    std::unique_ptr<PngDecoder> m_png;
    bool m_headerFresh = false; // the decoder stands right after the header, ready to decode
    QSize m_stored;
    QSize m_upright;
    QImageIOHandler::Transformations m_transformation = QImageIOHandler::TransformationNone;
    bool m_decodable = false;
    bool m_hasAlpha = false;
    std::chrono::milliseconds m_timeLimit;
};
