#pragma once
// Made-up drives along a path of the map (a route of the road graph): one
// point per step, speeds that run through every speed band, and stops at
// fixed driving intervals. The screenshots, the track-display benchmark and
// the demo's tracker files are made from it.
#include "platform/streetmap/MapTypes.h"

#include <QString>
#include <QtGlobal>
#include <vector>

namespace db { class cDatabase; }

namespace trackgen {

struct GeneratedPoint {
    qint32 Date = 0;
    qint32 Time = 0;  // HHMMSS
    double Longitude = 0.0;
    double Latitude = 0.0;
    double Speed = 0.0;  // mph
};

struct DriveOptions {
    qint32 Date = 20240301;
    qint32 StartSecond = 8 * 3600;  // of the day
    int StepSeconds = 1;
    int PointCount = 1000;          // the drive goes back and forth along the path until it has them
    int SpeedChangeSeconds = 60;    // each speed of the cycle holds this long
    std::vector<double> SpeedCycle = {25, 38, 43, 48, 53, 58, 63, 68, 73, 78, 83, 88, 93, 99, 12};
    // When given, one speed limit (mph) per leg of the path, path[i] to
    // path[i + 1], in place of SpeedCycle: the drive keeps to the limit of
    // the leg it is on less LimitMargins in turn (a negative margin is over
    // the limit), each held SpeedChangeSeconds.
    std::vector<double> LegLimits;
    std::vector<double> LimitMargins = {6, 3, 8, 1, 5, 7, 2, 4, 9, 3, 6, 2, 5, 8, 4, -6};
    int StopEverySeconds = 0;       // 0: no stops
    std::vector<int> StopSeconds = {120, 300, 600};  // lengths in turn
};

std::vector<GeneratedPoint> DriveAlong(const std::vector<streetmap::MapPoint>& path, const DriveOptions& options);

// Writes a track row and its points in one transaction; false on an error.
bool InsertTrack(db::cDatabase& database, qint32 trackId, qint32 employee, qint32 vehicle,
                 const std::vector<GeneratedPoint>& points, QString* error = nullptr);

qint32 FieldTimeOfSecond(int second);

}  // namespace trackgen
