/*
 * Places a tool window's frame inside one corner of another widget's screen area. CornerPosition
 * does the arithmetic on screen rectangles, and PlaceInCorner supplies the frame size and the
 * area's global rectangle.
 */
#include "core/WindowPlacement.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

QPoint CornerPosition(const QRect& area, const QSize& frameSize, Qt::Corner corner, int margin)
{
    const bool right = corner == Qt::TopRightCorner || corner == Qt::BottomRightCorner;
    const bool bottom = corner == Qt::BottomLeftCorner || corner == Qt::BottomRightCorner;
    // QRect::right() is the last pixel column, hence the +1. For area 0,0 800x600, a 200x100
    // frame, TopRightCorner and margin 8: x = 800-8-200 = 592 and y = 8.
    const int x = right ? area.right() + 1 - margin - frameSize.width() : area.left() + margin;
    const int y = bottom ? area.bottom() + 1 - margin - frameSize.height() : area.top() + margin;
    // The clamp keeps an oversized frame's top-left on the area's edge instead of left of or above
    // it.
    return QPoint(std::max(x, area.left()), std::max(y, area.top()));
}

void PlaceInCorner(QWidget& window, const QWidget& area, Qt::Corner corner)
{
    QSize frame = window.frameGeometry().size();
    // A hidden window's frameGeometry does not yet count its decoration, so the size is settled
    // and a title bar height is added.
    if (!window.isVisible()) {
        window.adjustSize();
        frame = window.size() + QSize(0, window.style()->pixelMetric(QStyle::PM_TitleBarHeight));
    }
    const QRect onScreen(area.mapToGlobal(QPoint(0, 0)), area.size());
    window.move(CornerPosition(onScreen, frame, corner));
}
