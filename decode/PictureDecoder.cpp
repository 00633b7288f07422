/*
 * Decodes one picture from a file or device, choosing the decoder by the first bytes, and draws it
 * upright onto an image or returns it whole. Construction reads the header and settles the sizes,
 * the turn and whether decoding is allowed at all. Each decode then goes through rewind(), which
 * uses the header just read the first time and otherwise starts the device over, so one object can
 * decode repeatedly. JPEG and PNG pixels arrive through decodeStored() in stored axes and are
 * turned afterwards, while Qt's reader does its own turning.
 */
#include "decode/PictureDecoder.h"

#include "decode/DecodeLimits.h"
#include "decode/JpegDecoder.h"
#include "decode/PictureFiles.h"
#include "decode/PngDecoder.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTransform>

namespace {

using Transformation = QImageIOHandler::Transformation;
using Transformations = QImageIOHandler::Transformations;

const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

// The EXIF orientation tag as the turn that makes the picture upright.
Transformations fromExif(int orientation)
{
    switch (orientation) {
    case 2:
        return QImageIOHandler::TransformationMirror;
    case 3:
        return QImageIOHandler::TransformationRotate180;
    case 4:
        return QImageIOHandler::TransformationFlip;
    case 5:
        return QImageIOHandler::TransformationFlipAndRotate90;
    case 6:
        return QImageIOHandler::TransformationRotate90;
    case 7:
        return QImageIOHandler::TransformationMirrorAndRotate90;
    case 8:
        return QImageIOHandler::TransformationRotate270;
    default:
        return QImageIOHandler::TransformationNone;
    }
}

bool swapsAxes(Transformations transformation)
{
    // Qt builds its quarter turns from this bit: TransformationRotate270 is mirror, flip and
    // Rotate90 together, so orientations 5 to 8 all pass.
    return transformation.testFlag(QImageIOHandler::TransformationRotate90);
}

QImage turnedUpright(const QImage& stored, Transformations transformation)
{
    if (transformation == QImageIOHandler::TransformationNone)
        return stored;
    // Mirrored first, then turned a quarter clockwise: every orientation is one of these pairs.
    QImage image = stored.mirrored(transformation.testFlag(QImageIOHandler::TransformationMirror),
        transformation.testFlag(QImageIOHandler::TransformationFlip));
    // Orientation 8 shows the pairing: mirroring both ways is a half turn, and this quarter more
    // makes 270 degrees.
    if (swapsAxes(transformation))
        image = image.transformed(QTransform().rotate(90));
    return image;
}

} // namespace

PictureDecoder::PictureDecoder(const QString& path)
    : m_file(std::make_unique<QFile>(path))
    , m_device(m_file.get())
    , m_timeLimit(decodelimits::kMaxDecodeTime)
{
    // When the file does not open, the kind stays Unknown, the size empty and m_decodable false,
    // so later decodes are refused.
    if (m_file->open(QIODevice::ReadOnly))
        readHeader();
}

PictureDecoder::PictureDecoder(QIODevice* device)
    : m_device(device)
    , m_timeLimit(decodelimits::kMaxDecodeTime)
{
    readHeader();
}

// Defined here because the header only forward-declares the decoders, and unique_ptr needs their
// full types to delete them.
PictureDecoder::~PictureDecoder() = default;

void PictureDecoder::readHeader()
{
    // Peeking leaves the device where it was, so the chosen decoder still reads from the first
    // byte.
    const QByteArray magic = m_device->peek(picturefiles::kContentBytes);
    bool readable = false;
    qint64 wholePictureBytes = 0;
    bool heldWhole = false;
    if (magic.startsWith("\xFF\xD8")) {
        m_kind = Kind::Jpeg;
        m_jpeg = std::make_unique<JpegDecoder>(*m_device);
        readable = m_jpeg->readHeader();
        m_stored = m_jpeg->size();
        m_transformation = fromExif(m_jpeg->orientation());
        wholePictureBytes = m_jpeg->wholePictureBytes();
    } else if (magic.startsWith(kPngSignature)) {
        m_kind = Kind::Png;
        m_png = std::make_unique<PngDecoder>(*m_device);
        readable = m_png->readHeader();
        m_stored = m_png->size();
        m_hasAlpha = m_png->hasAlpha();
        heldWhole = m_png->interlaced();
    } else if (picturefiles::contentFormat(magic)) {
        m_kind = Kind::Other;
        QImageReader reader(m_device);
        reader.setAutoTransform(true);
        m_stored = reader.size();
        readable = m_stored.isValid();
        m_transformation = reader.transformation();
        m_hasAlpha = true; // many of Qt's formats tell only once decoded
    }
    if (!readable || m_stored.isEmpty()) {
        m_stored = QSize();
        return;
    }
    m_upright = swapsAxes(m_transformation) ? m_stored.transposed() : m_stored;
    m_headerFresh = m_kind != Kind::Other; // Qt's reader is made afresh for each decode
    // Widened before multiplying: 65500 x 65500 is 4290250000, more than a 32-bit int holds.
    const qint64 pixels = qint64(m_stored.width()) * m_stored.height();
    // m_upright is already set here, so a picture beyond the limits still reports its size while
    // m_decodable stays false.
    m_decodable = pixels <= decodelimits::kMaxPixels && wholePictureBytes <= decodelimits::kMaxWholePictureBytes
        && !(heldWhole && pixels > decodelimits::kMaxInterlacedPixels)
        && decodelimits::isPlausible(pixels, m_device->size());
}

bool PictureDecoder::rewind()
{
    if (m_headerFresh) {
        // A JpegDecoder decodes once only, so the header read at construction serves a single
        // decode.
        m_headerFresh = false;
        return true;
    }
    if (!m_device->seek(0))
        return false;
    switch (m_kind) {
    case Kind::Jpeg:
        m_jpeg = std::make_unique<JpegDecoder>(*m_device);
        // The file may have changed since construction. Another size is refused, because the
        // limits were checked and the drawing worked out for m_stored.
        return m_jpeg->readHeader() && m_jpeg->size() == m_stored;
    case Kind::Png:
        m_png = std::make_unique<PngDecoder>(*m_device);
        return m_png->readHeader() && m_png->size() == m_stored;
    case Kind::Other:
        return true;
    case Kind::Unknown:
        break;
    }
    return false;
}

bool PictureDecoder::decodeStored(QImage& image, QPoint at, QSize storedDrawSize, bool over)
{
    // Started before rewind(), so the time to read the header again counts towards the limit.
    const QDeadlineTimer deadline(m_timeLimit);
    if (!rewind())
        return false;
    const DrawTarget target { &image, at, storedDrawSize, over };
    if (target.needed().isEmpty())
        return true;
    return m_kind == Kind::Jpeg ? m_jpeg->decode(target, deadline) : m_png->decode(target, deadline);
}

bool PictureDecoder::drawOnto(QImage& image, QPoint at, QSize drawSize, bool over)
{
    if (!m_decodable || drawSize.isEmpty())
        return false;
    const bool ours = m_kind == Kind::Jpeg || m_kind == Kind::Png;
    if (ours && m_transformation == QImageIOHandler::TransformationNone)
        return decodeStored(image, at, drawSize, over);

    // A turned picture is decoded at the drawn size in its stored axes and then turned; Qt's
    // formats come from Qt's reader, at the drawn size or, unscaled, just the part that shows.
    const QSize storedDrawSize = swapsAxes(m_transformation) ? drawSize.transposed() : drawSize;
    QImage picture;
    QPoint origin = at;
    if (ours) {
        QImage stored(storedDrawSize, QImage::Format_ARGB32_Premultiplied);
        if (stored.isNull())
            return false;
        stored.fill(Qt::transparent);
        if (!decodeStored(stored, QPoint(0, 0), storedDrawSize, false))
            return false;
        picture = turnedUpright(stored, m_transformation);
    } else {
        if (!rewind())
            return false;
        QImageReader reader(m_device);
        reader.setAutoTransform(true);
        // The visible part, in the picture's own coordinates. A 200 x 100 picture at (-50, 0) on a
        // 100 x 100 image needs the 100 x 100 part from (50, 0); once clipped to that, it is drawn
        // at -50 + 50 = 0.
        const QRect needed = QRect(at, drawSize).intersected(image.rect()).translated(-at);
        if (drawSize != m_upright) {
            // Given in stored axes, since the reader scales first and turns afterwards.
            reader.setScaledSize(storedDrawSize);
        } else if (needed.size() != drawSize && m_transformation == QImageIOHandler::TransformationNone) {
            reader.setClipRect(needed);
            origin += needed.topLeft();
        }
        picture = reader.read();
    }
    if (picture.isNull())
        return false;
    QPainter painter(&image);
    // Source mode makes transparent pixels replace what is there instead of letting it show
    // through.
    if (!over)
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(origin, picture);
    return true;
}

QImage PictureDecoder::readWhole(qint64 budgetBytes)
{
    if (!m_decodable || qint64(m_stored.width()) * m_stored.height() * 4 > budgetBytes)
        return QImage();
    if (m_kind == Kind::Other) {
        if (!rewind())
            return QImage();
        QImageReader reader(m_device);
        reader.setAutoTransform(true);
        // The limit is taken in whole megabytes: a budget of 268435456 bytes gives 256.
        reader.setAllocationLimit(int(budgetBytes >> 20));
        return reader.read();
    }
    // As stored: a picture with transparency keeps its pixels exactly, unpremultiplied. A JPEG
    // whose data ends early is refused: its missing part would be kept as grey.
    QImage stored(m_stored, m_hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // The order matters: cutShort() has an answer only after the decode has run.
    if (stored.isNull() || !decodeStored(stored, QPoint(0, 0), m_stored, false)
        || (m_kind == Kind::Jpeg && m_jpeg->cutShort()))
        return QImage();
    return turnedUpright(stored, m_transformation);
}
