#include "engine/PictureReader.h"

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

std::optional<QPoint> PictureReader::read(QImage& into, QSize drawSize, QRect visible)
{
    if (m_upright.isEmpty() || drawSize.isEmpty())
        return std::nullopt;
    QPoint origin(0, 0);
    const bool swapsAxes = m_transformation & QImageIOHandler::TransformationRotate90;
    if (drawSize != m_upright) {
        // The codec scales before the orientation is applied: ask in stored axes.
        m_reader.setScaledSize(swapsAxes ? drawSize.transposed() : drawSize);
    } else if (visible != QRect(QPoint(0, 0), drawSize) && m_transformation == QImageIOHandler::TransformationNone) {
        // A picture larger than the screen at its own size: decode only what shows. (With
        // an orientation the whole picture is decoded; such photos are rarely that large.)
        m_reader.setClipRect(visible);
        origin = visible.topLeft();
    }
    if (!m_reader.read(&into) || into.isNull())
        return std::nullopt;
    return origin;
}

bool PictureReader::readWhole(QImage& into, int limitMegabytes)
{
    if (m_upright.isEmpty())
        return false;
    m_reader.setAllocationLimit(limitMegabytes);
    return m_reader.read(&into) && !into.isNull();
}
