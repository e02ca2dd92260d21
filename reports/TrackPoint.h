#pragma once
// One GPSCoordinates point as the report compilers read it.
#include <QString>

struct TrackPoint {
    long RCVDate = 0;      // YYYYMMDD
    long RCVTime = 0;      // HHMMSS
    double Speed = 0.0;    // miles per hour
    double Longitude = 0.0;
    double Latitude = 0.0;
    QString PowerOnOFF;
};
