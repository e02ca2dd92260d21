#pragma once
// Geodesic distance and coordinate texts of the street-map control.
#include <QString>

namespace streetmap {

// Geodesic distance on the WGS84 ellipsoid, in metres.
double GeodesicMetres(double x1, double y1, double x2, double y2);
// The control's distance: thousandths of a mile, as the report compiler
// divides the answer by 1000 to count miles.
double DistanceMilliMiles(double x1, double y1, double x2, double y2);
// DistanceMilliMiles rounded half to even, as the report compiler counts a
// segment: the same number, found much faster for the short segments of a
// track.
long long RoundedMilliMiles(double x1, double y1, double x2, double y2);
// A coordinate as shown in the pointer read-out: six decimals, sign kept.
QString FormatCoordinateText(double value);

constexpr double kMetresPerMile = 1609.344;

} // namespace streetmap
