#include "engine/PictureReader.h"

namespace {

// The size libjpeg decodes to at the smallest scale M/8 that still covers `wanted`. Decoding
// straight to that size and shrinking the rest of the way while drawing saves a whole pass
// and the memory of an intermediate picture. A scale more than twice the wanted size would
// alias when drawn, so then the reader shrinks it properly itself.
QSize jpegDecodeSize(QSize stored, QSize wanted)
{
    for (int eighths = 1; eighths <= 8; ++eighths) {
        const QSize decoded((stored.width() * eighths + 7) / 8, (stored.height() * eighths + 7) / 8);
        if (decoded.width() >= wanted.width() && decoded.height() >= wanted.height()) {
            const bool aliases = decoded.width() > 2 * wanted.width() || decoded.height() > 2 * wanted.height();
            return aliases ? wanted : decoded;
        }
    }
    return wanted;
}

} // namespace

PictureReader::PictureReader(const QString& path)
    : m_reader(path)
{
    readHeader();
}

PictureReader::PictureReader(QIODevice* device)
    : m_reader(device)
{
    readHeader();
}

void PictureReader::readHeader()
{
    m_reader.setAutoTransform(true);
    m_stored = m_reader.size();
    if (!m_stored.isValid() || m_stored.isEmpty()) {
        m_stored = QSize();
        m_upright = QSize();
        return;
    }
    m_transformation = m_reader.transformation();
    m_upright = (m_transformation & QImageIOHandler::TransformationRotate90) ? m_stored.transposed() : m_stored;
}

std::optional<QRect> PictureReader::read(QImage& into, QSize drawSize, QRect visible)
{
    if (m_upright.isEmpty() || drawSize.isEmpty())
        return std::nullopt;
    QRect covered(QPoint(0, 0), drawSize);
    const bool swapsAxes = m_transformation & QImageIOHandler::TransformationRotate90;
    if (drawSize != m_upright) {
        // The codec scales before the orientation is applied: ask in stored axes.
        const QSize wanted = swapsAxes ? drawSize.transposed() : drawSize;
        m_reader.setScaledSize(m_reader.format() == "jpeg" ? jpegDecodeSize(m_stored, wanted) : wanted);
    } else if (visible != QRect(QPoint(0, 0), drawSize) && m_transformation == QImageIOHandler::TransformationNone) {
        // A picture larger than the screen at its own size: decode only what shows. (With
        // an orientation the whole picture is decoded; such photos are rarely that large.)
        m_reader.setClipRect(visible);
        covered = visible;
    }
    if (!m_reader.read(&into) || into.isNull())
        return std::nullopt;
    return covered;
}

bool PictureReader::readWhole(QImage& into, int limitMegabytes)
{
    if (m_upright.isEmpty())
        return false;
    m_reader.setAllocationLimit(limitMegabytes);
    return m_reader.read(&into) && !into.isNull();
}
