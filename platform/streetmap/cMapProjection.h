#pragma once
// Spherical Mercator projection of a view: a centre, a width in miles at the
// centre's latitude, and a pixel size. Conformal, so street corners stay
// square at every latitude the suite covers.
#include "platform/streetmap/MapTypes.h"

#include <QPointF>

namespace streetmap {

class cMapProjection {
public:
    cMapProjection() = default;
    cMapProjection(double centerX, double centerY, double widthMiles, int widthPx, int heightPx);

    double CenterX() const { return mCenterX; }
    double CenterY() const { return mCenterY; }
    double WidthMiles() const { return mWidthMiles; }
    int WidthPx() const { return mWidthPx; }
    int HeightPx() const { return mHeightPx; }

    double LongitudeToPixel(double x) const;
    double LatitudeToPixel(double y) const;
    QPointF ToPixel(double x, double y) const { return {LongitudeToPixel(x), LatitudeToPixel(y)}; }
    double PixelToLongitude(double px) const;
    double PixelToLatitude(double py) const;

    // Geographic box seen by the view.
    MapRect Extent() const;
    double DegreesPerPixel() const { return 1.0 / mPixelsPerDegree; }
    double MilesPerPixel() const { return mWidthMiles / mWidthPx; }
    double MetresPerPixel() const { return MilesPerPixel() * 1609.344; }

    static double MilesPerDegreeLongitude(double latitude);

private:
    static double MercatorY(double latitude);
    double mCenterX = 0.0, mCenterY = 0.0, mWidthMiles = 500.0;
    int mWidthPx = 1, mHeightPx = 1;
    double mPixelsPerDegree = 1.0;   // along longitude
    double mPixelsPerMercator = 1.0; // along Mercator y (radians)
    double mCenterMercator = 0.0;
};

} // namespace streetmap
