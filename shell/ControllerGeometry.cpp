/*
 * Cuts a window outline from a picture and computes top-left positions for the controller and its
 * menu from rectangles alone, touching no window. The functions share no state and can be called
 * in any order. Edges are taken as x + width and y + height, because QRect::right() and bottom()
 * give one pixel less.
 */
#include "shell/ControllerGeometry.h"

#include <QList>

#include <algorithm>

QRegion CreateRgnFromBitmap(const QImage& picture, QColor transparentColor)
{
    // Colours only: a see-through pixel is white whatever alpha the file carries.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    // RGB32 pixels carry 0xff in their top byte, so the colour needs it too for whole values to
    // match.
    const QRgb seeThrough = transparentColor.rgb() | 0xff000000u;
    // One rectangle per run of solid pixels in each row, collected in the banded order that
    // QRegion::setRects takes as it stands.
    QList<QRect> runs;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < image.width()) {
            while (x < image.width() && row[x] == seeThrough)
                ++x;
            const int start = x;
            while (x < image.width() && row[x] != seeThrough)
                ++x;
            // After see-through pixels at the row's end, start equals the width and there is no
            // run to add.
            if (x > start)
                runs.append(QRect(start, y, x - start, 1));
        }
    }
    QRegion region;
    region.setRects(runs.constData(), static_cast<int>(runs.size()));
    return region;
}

QPoint ControllerHomePosition(const QRect& workArea, const QSize& windowSize)
{
    return { workArea.x() + workArea.width() - windowSize.width() - 10,
        workArea.y() + workArea.height() - windowSize.height() };
}

QPoint ClampToWorkArea(const QPoint& proposed, const QSize& windowSize, const QRect& workArea)
{
    int x = proposed.x();
    int y = proposed.y();
    x = std::min(x, workArea.x() + workArea.width() - windowSize.width());
    y = std::min(y, workArea.y() + workArea.height() - windowSize.height());
    // The left and top limits come last and win: a window 1200 wide in an area from 0 to 1000 gets
    // -200 above, then 0 here.
    x = std::max(x, workArea.x());
    y = std::max(y, workArea.y());
    return { x, y };
}

QPoint MenuPositionOffController(const QRect& controller, const QSize& menuSize, const QRect& workArea)
{
    const int workRight = workArea.x() + workArea.width();
    const int above = controller.y() - menuSize.height();
    if (above >= workArea.y()) {
        // With the controller at 900, a menu 200 wide and the work area ending at 1000, the menu
        // moves left to 800.
        const int x = std::max(workArea.x(), std::min(controller.x(), workRight - menuSize.width()));
        return { x, above };
    }
    const int right = controller.x() + controller.width();
    const int x = right + menuSize.width() <= workRight ? right : controller.x() - menuSize.width();
    const int y = std::max(workArea.y(), controller.y() + controller.height() - menuSize.height());
    return { x, y };
}
