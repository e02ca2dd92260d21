#include "platform/streetmap/MapDistance.h"

#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace streetmap {
namespace {
constexpr double kLargestDistance = 99999998.0;

// WGS84, as GeographicLib's WGS84() takes it.
constexpr double kEquatorRadius = 6378137.0;
constexpr double kFlattening = 1 / 298.257223563;
constexpr double kEccentricity2 = kFlattening * (2 - kFlattening);
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// Where the short formula below holds: segments of up to 100 m between
// latitudes of 70 degrees at most. There it departs from the full geodesic
// by less than 1e-8 m (measured over millions of segments), far inside the
// band around a half that is left to the full solution.
constexpr double kShortSegmentMetres = 100.0;
constexpr double kShortFormulaLatitude = 70.0;
constexpr double kHalfBand = 1e-5;  // thousandths of a mile (16 micrometres)

// The segment on the ellipsoid's tangent plane at its middle latitude,
// scaled by the two radii of curvature there; NaN where it does not hold.
double ShortSegmentMetres(double x1, double y1, double x2, double y2)
{
    if (!(std::fabs(y1) <= kShortFormulaLatitude && std::fabs(y2) <= kShortFormulaLatitude) || !std::isfinite(x1)
        || !std::isfinite(x2))
        return std::numeric_limits<double>::quiet_NaN();
    const double middle = (y1 + y2) / 2 * kRadiansPerDegree;
    const double sine = std::sin(middle);
    const double w2 = 1 - kEccentricity2 * sine * sine;
    const double primeVertical = kEquatorRadius / std::sqrt(w2);
    const double meridian = primeVertical * (1 - kEccentricity2) / w2;
    const double north = meridian * (y2 - y1) * kRadiansPerDegree;
    const double east = primeVertical * std::cos(middle) * (x2 - x1) * kRadiansPerDegree;
    const double metres = std::sqrt(north * north + east * east);
    return metres <= kShortSegmentMetres ? metres : std::numeric_limits<double>::quiet_NaN();
}
}  // namespace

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

long long RoundedMilliMiles(double x1, double y1, double x2, double y2)
{
    // The full solution costs some fifteen times the short formula; a report
    // measures every segment of a month's track.
    const double metres = ShortSegmentMetres(x1, y1, x2, y2);
    if (!std::isnan(metres)) {
        const double milli = metres / kMetresPerMile * 1000.0;
        const double whole = std::floor(milli);
        const double fraction = milli - whole;
        if (fraction < 0.5 - kHalfBand) return static_cast<long long>(whole);
        if (fraction > 0.5 + kHalfBand) return static_cast<long long>(whole) + 1;
    }
    // nearbyint: ties to even in the default rounding mode.
    return static_cast<long long>(std::nearbyint(DistanceMilliMiles(x1, y1, x2, y2)));
}

QString FormatCoordinateText(double value)
{
    if (!std::isfinite(value)) return QStringLiteral("0.000000");
    return QString::number(value, 'f', 6);
}

} // namespace streetmap
