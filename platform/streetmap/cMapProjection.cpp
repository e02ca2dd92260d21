/*
 * Converts between coordinates and view pixels. Longitude is linear: the view's width in miles at
 * its centre latitude fixes the pixels per degree. Latitude goes through the Mercator y, scaled so
 * one radian of Mercator y takes as many pixels as one radian of longitude. Latitudes are clamped
 * to ±85°, where the Mercator y would otherwise grow without bound.
 */
#include "platform/streetmap/cMapProjection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace streetmap {
namespace {
constexpr double kMilesPerDegreeEquator = 69.172;
constexpr double kMaxLatitude = 85.0;
constexpr double kDegToRad = std::numbers::pi / 180.0;
} // namespace

double cMapProjection::MilesPerDegreeLongitude(double latitude)
{
    // Example: at 45° the cosine is about 0.707, so a degree of longitude spans about 48.9 miles.
    return kMilesPerDegreeEquator * std::max(0.01, std::cos(std::clamp(latitude, -kMaxLatitude, kMaxLatitude) * kDegToRad));
}

double cMapProjection::MercatorY(double latitude)
{
    const double lat = std::clamp(latitude, -kMaxLatitude, kMaxLatitude) * kDegToRad;
    return std::log(std::tan(std::numbers::pi / 4.0 + lat / 2.0));
}

cMapProjection::cMapProjection(double centerX, double centerY, double widthMiles, int widthPx, int heightPx)
    : mCenterX(centerX), mCenterY(std::clamp(centerY, -kMaxLatitude, kMaxLatitude)), mWidthMiles(widthMiles),
      mWidthPx(std::max(1, widthPx)), mHeightPx(std::max(1, heightPx))
{
    // Example: a 10-mile view at 45° spans about 0.2045 degrees, so 800 px gives about 3913 pixels
    // per degree.
    const double widthDegrees = mWidthMiles / MilesPerDegreeLongitude(mCenterY);
    mPixelsPerDegree = mWidthPx / widthDegrees;
    mPixelsPerMercator = mPixelsPerDegree / kDegToRad;
    mCenterMercator = MercatorY(mCenterY);
}

double cMapProjection::LongitudeToPixel(double x) const
{
    return mWidthPx / 2.0 + (x - mCenterX) * mPixelsPerDegree;
}

double cMapProjection::LatitudeToPixel(double y) const
{
    // Screen y grows downward, so higher latitudes are subtracted from the centre row.
    return mHeightPx / 2.0 - (MercatorY(y) - mCenterMercator) * mPixelsPerMercator;
}

double cMapProjection::PixelToLongitude(double px) const
{
    return mCenterX + (px - mWidthPx / 2.0) / mPixelsPerDegree;
}

double cMapProjection::PixelToLatitude(double py) const
{
    const double m = mCenterMercator - (py - mHeightPx / 2.0) / mPixelsPerMercator;
    // Inverse Mercator: 2·atan(e^m) − π/2 gives the latitude in radians.
    return (2.0 * std::atan(std::exp(m)) - std::numbers::pi / 2.0) / kDegToRad;
}

MapRect cMapProjection::Extent() const
{
    // The bottom edge (mHeightPx) gives the lowest latitude and the top edge the highest, so the
    // rectangle's minimum and maximum come out in order.
    return {PixelToLongitude(0.0), PixelToLatitude(mHeightPx), PixelToLongitude(mWidthPx), PixelToLatitude(0.0)};
}

} // namespace streetmap
