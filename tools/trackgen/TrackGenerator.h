#pragma once
// Made-up drives along a path of the map (a route of the road graph): one
// point per step, speeds that run through every speed band, and stops at
// fixed driving intervals (the screenshots and the track-display benchmark);
// and tours of a van from place to place along the town's streets at their
// limits, parked at each place (the demo's tracker files and the simulated
// unit's memory).
#include "platform/streetmap/MapTypes.h"
#include "platform/streetmap/cMapRenderer.h"

#include <QByteArray>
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
    bool AfterStop = false;  // parked (ignition off) since the point before
    bool PowerOn = false;    // the unit was switched on just before this point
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

// The speed limit (mph) of a kind of road.
double SpeedLimitOf(streetmap::eShapeKind kind);

// The nearest point of the road graph to a point, the kind of road it lies
// on and how far away it is; Found is false without a road graph.
struct RoadSpot {
    bool Found = false;
    streetmap::MapPoint At;
    double Metres = 0.0;
    streetmap::eShapeKind Kind = streetmap::eShapeKind::Residential;
};
RoadSpot NearestRoad(const streetmap::MapDataList& map, const streetmap::MapPoint& point);

// A place a tour calls at: the van parks at the kerb of the street nearest
// to it, for ParkedSeconds, with the ignition off; with PowerOff the unit is
// switched off there and on again.
struct TourStop {
    streetmap::MapPoint At;
    int ParkedSeconds = 300;
    bool PowerOff = false;
};

struct TourOptions {
    qint32 Date = 20240301;
    int StartSecond = 8 * 3600;    // of the day, as the unit records it (GMT)
    int StepSeconds = 15;          // the unit's collection interval
    int SpeedChangeSeconds = 120;  // each margin below holds this long
    // mph under the limit of the road in hand, in turn; a negative margin is
    // over the limit.
    std::vector<double> LimitMargins = {4, 2, 6, 1, 3, 5, 2, 4};
};

// A van's tour: from Stops[0] to each stop in turn and back to Stops[0],
// along the road graph, pulling away from and up to each kerb. Empty when a
// stop cannot be reached by road. The first point is powered on.
std::vector<GeneratedPoint> DriveTour(const streetmap::MapDataList& map, const std::vector<TourStop>& stops,
                                      const TourOptions& options);

// Points as tracker-file records without a header: a "$" line a point
// (speed in knots), the ignition off and on around each stop, a power-on
// marker before a powered-on point, the ignition off after the last point.
QByteArray TrackerRecords(const std::vector<GeneratedPoint>& points);

}  // namespace trackgen
