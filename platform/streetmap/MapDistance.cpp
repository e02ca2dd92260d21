#include "platform/streetmap/MapDistance.h"

#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace streetmap {
namespace {
constexpr double kLargestDistance = 99999998.0;
}

double GeodesicMetres(double x1, double y1, double x2, double y2)
{
    // Impossible coordinates are "very far", never "here".
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return std::numeric_limits<double>::infinity();
    if (std::fabs(y1) > 90.0 || std::fabs(y2) > 90.0) return std::numeric_limits<double>::infinity();
    double metres = 0.0;
    GeographicLib::Geodesic::WGS84().Inverse(y1, x1, y2, x2, metres);
    return metres;
}

double DistanceMilliMiles(double x1, double y1, double x2, double y2)
{
    // Callers treat 99999999 as "no hit", so a real distance stays below it.
    return std::min(kLargestDistance, GeodesicMetres(x1, y1, x2, y2) / kMetresPerMile * 1000.0);
}

QString FormatCoordinateText(double value)
{
    if (!std::isfinite(value)) return QStringLiteral("0.000000");
    return QString::number(value, 'f', 6);
}

} // namespace streetmap
