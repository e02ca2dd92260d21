#pragma once
// Where a small tool window goes so that it leaves what it is about in
// view: inside one corner of an area (the map), a margin from its edges,
// never over the area's centre when it fits.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

class QWidget;

// The frame's top-left for a frame of frameSize in that corner of area
// (both in screen coordinates). A frame larger than the area keeps to its
// top-left edge.
QPoint CornerPosition(const QRect& area, const QSize& frameSize, Qt::Corner corner, int margin = 8);

// Moves the window (its frame) into that corner of the widget's area on the
// screen. A window not yet shown counts a title bar for its frame.
void PlaceInCorner(QWidget& window, const QWidget& area, Qt::Corner corner);
