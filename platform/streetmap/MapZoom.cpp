#include "platform/streetmap/MapZoom.h"

#include <algorithm>
#include <cmath>

namespace streetmap {
namespace {

constexpr double kFeetPerMile = 5280.0;
// Levels 1, 4, 5, 7, 8, 9, 11..15 are the scale box's texts; the others
// sit between their neighbours.
constexpr double kWidths[kMaxZoomLevel] = {
    500.0, 300.0, 180.0, 100.0, 50.0, 30.0, 20.0, 10.0, 5.0, 3.0, 2.0, 1.0,
    3000.0 / kFeetPerMile, 2000.0 / kFeetPerMile, 1000.0 / kFeetPerMile};

} // namespace

double WidthMilesForZoomLevel(int level)
{
    level = std::clamp(level, kMinZoomLevel, kMaxZoomLevel);
    return kWidths[level - 1];
}

int ZoomLevelForWidthMiles(double widthMiles)
{
    if (!(widthMiles > 0.0)) return kMaxZoomLevel;
    int best = kMinZoomLevel;
    double bestGap = 1e300;
    for (int level = kMinZoomLevel; level <= kMaxZoomLevel; ++level) {
        const double gap = std::fabs(std::log(widthMiles / kWidths[level - 1]));
        if (gap < bestGap) {
            bestGap = gap;
            best = level;
        }
    }
    return best;
}

double ClampWidthMiles(double widthMiles)
{
    if (!(widthMiles > 0.0)) return kNarrowestWidthMiles;
    return std::clamp(widthMiles, kNarrowestWidthMiles, kWidestWidthMiles);
}

double ZoomInWidth(double widthMiles)
{
    // Inside the table: the next narrower level; past the closest level the
    // view halves, so callers can zoom until it is a few dozen feet wide.
    for (int level = kMinZoomLevel; level <= kMaxZoomLevel; ++level) {
        if (kWidths[level - 1] < widthMiles * 0.999) return kWidths[level - 1];
    }
    return ClampWidthMiles(widthMiles / 2.0);
}

double ZoomOutWidth(double widthMiles)
{
    for (int level = kMaxZoomLevel; level >= kMinZoomLevel; --level) {
        if (kWidths[level - 1] > widthMiles * 1.001) return kWidths[level - 1];
    }
    return ClampWidthMiles(widthMiles * 2.0);
}

} // namespace streetmap
