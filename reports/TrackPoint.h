#pragma once
// One GPSCoordinates point as the report compilers read it.
#include "core/LocalClock.h"

#include <QString>
#include <cmath>

struct TrackPoint {
    long RCVDate = 0;      // YYYYMMDD
    long RCVTime = 0;      // HHMMSS
    double Speed = 0.0;    // miles per hour
    double Longitude = 0.0;
    double Latitude = 0.0;
    QString PowerOnOFF;
    // Seconds the unit's clock was off (read by the alternative compiler).
    long TimeDeviation = 0;
    bool HasTimeDeviation = false;
    // Miles from the previous point, when taken ahead of the walk; the walk
    // takes it itself while it is kSegmentNotTaken.
    double SegmentMiles = -1.0;
    // The real moment the point was recorded, when taken ahead of the walk
    // with the track's order; the walk takes it itself while no point of
    // the track has one.
    Moment At = kNoMoment;
};

constexpr double kSegmentNotTaken = -1.0;
constexpr double kImpossibleSegment = -2.0;

// A position the map can measure from: finite, within the globe's degrees.
inline bool IsPossiblePosition(double lon, double lat)
{
    return std::isfinite(lon) && std::isfinite(lat) && std::fabs(lon) <= 180.0 && std::fabs(lat) <= 90.0;
}
