#pragma once
// What a drawing event hands the host: the painter of the map being drawn
// and the projection that places coordinates on it.
#include "platform/streetmap/cMapProjection.h"

#include <QPainter>

namespace streetmap {

class cMapCanvas {
public:
    cMapCanvas(QPainter& painter, const cMapProjection& view) : mPainter(painter), mView(view) {}
    QPainter& Painter() { return mPainter; }
    const cMapProjection& View() const { return mView; }
    double LongitudeToPixel(double x) const { return mView.LongitudeToPixel(x); }
    double LatitudeToPixel(double y) const { return mView.LatitudeToPixel(y); }

private:
    QPainter& mPainter;
    const cMapProjection& mView;
};

} // namespace streetmap
