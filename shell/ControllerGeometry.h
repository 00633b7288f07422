#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>

// The window outline cut from a picture: every pixel that is not the see-through colour.
// Empty when the picture holds no such pixel (the window then keeps its rectangle).
QRegion CreateRgnFromBitmap(const QImage& picture, QColor transparentColor = QColor(255, 255, 255));

// Where the controller stands when it is shown: at the bottom right of the work area, 10
// pixels in from its right edge, its bottom on the work area's bottom.
QPoint ControllerHomePosition(const QRect& workArea, const QSize& windowSize);

// A proposed top-left position moved back inside the work area, so a dragged window stops
// with its edge on the work area's edge.
QPoint ClampToWorkArea(const QPoint& proposed, const QSize& windowSize, const QRect& workArea);

// Where a menu opened from the controller goes so that it never covers the controller: right
// above it, their left edges aligned as far as the work area allows; when there is no room
// above, beside it (to the right, else to the left), their bottoms aligned.
QPoint MenuPositionOffController(const QRect& controller, const QSize& menuSize, const QRect& workArea);
