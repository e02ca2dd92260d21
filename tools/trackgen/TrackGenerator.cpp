#include "tools/trackgen/TrackGenerator.h"

#include "platform/db/cDatabase.h"

#include <algorithm>
#include <cmath>

namespace trackgen {

namespace {
constexpr double kMilesPerDegreeLatitude = 69.09;

double LegMiles(const streetmap::MapPoint& a, const streetmap::MapPoint& b)
{
    const double dy = (b.Y - a.Y) * kMilesPerDegreeLatitude;
    const double dx = (b.X - a.X) * kMilesPerDegreeLatitude * std::cos((a.Y + b.Y) / 2.0 * M_PI / 180.0);
    return std::hypot(dx, dy);
}
}  // namespace

qint32 FieldTimeOfSecond(int second)
{
    second %= 86400;
    return (second / 3600) * 10000 + (second / 60 % 60) * 100 + second % 60;
}

std::vector<GeneratedPoint> DriveAlong(const std::vector<streetmap::MapPoint>& path, const DriveOptions& o)
{
    std::vector<GeneratedPoint> points;
    if (path.empty() || o.PointCount <= 0) return points;
    points.reserve(std::size_t(o.PointCount));
    std::size_t leg = 0;   // from path[leg] towards the next point in the direction of travel
    int direction = 1;
    double along = 0.0;    // miles into the current leg
    int second = o.StartSecond;
    int driven = 0;
    int stopIndex = 0;
    streetmap::MapPoint here = path.front();
    while (int(points.size()) < o.PointCount && second < 86400) {
        const std::size_t slot = std::size_t(driven / std::max(1, o.SpeedChangeSeconds));
        double speed = o.SpeedCycle.empty() ? 30.0 : o.SpeedCycle[slot % o.SpeedCycle.size()];
        if (!o.LegLimits.empty()) {
            // The leg in hand: backwards along the path it is the one before.
            const std::size_t on = std::min(direction == 1 ? leg : (leg > 0 ? leg - 1 : 0), o.LegLimits.size() - 1);
            const double margin = o.LimitMargins.empty() ? 0.0 : o.LimitMargins[slot % o.LimitMargins.size()];
            speed = std::max(5.0, o.LegLimits[on] - margin);
        }
        points.push_back({o.Date, FieldTimeOfSecond(second), here.X, here.Y, speed});
        if (o.StopEverySeconds > 0 && driven > 0 && driven % o.StopEverySeconds == 0 && !o.StopSeconds.empty()) {
            second += o.StopSeconds[std::size_t(stopIndex++) % o.StopSeconds.size()];
            driven += o.StepSeconds;
            continue;
        }
        second += o.StepSeconds;
        driven += o.StepSeconds;
        if (path.size() < 2) continue;
        double remaining = speed / 3600.0 * o.StepSeconds;
        while (remaining > 0.0) {
            const std::size_t next = leg + std::size_t(direction == 1 ? 1 : -1);
            if ((direction == 1 && leg + 1 >= path.size()) || (direction == -1 && leg == 0)) {
                direction = -direction;  // turn round at the path's end
                continue;
            }
            const double length = LegMiles(path[leg], path[next]);
            if (along + remaining < length) {
                along += remaining;
                const double t = length > 0 ? along / length : 1.0;
                here = {path[leg].X + (path[next].X - path[leg].X) * t, path[leg].Y + (path[next].Y - path[leg].Y) * t};
                remaining = 0.0;
            } else {
                remaining -= length - along;
                along = 0.0;
                leg = next;
                here = path[leg];
            }
        }
    }
    return points;
}

bool InsertTrack(db::cDatabase& database, qint32 trackId, qint32 employee, qint32 vehicle,
                 const std::vector<GeneratedPoint>& points, QString* error)
{
    if (points.empty()) return true;
    auto fail = [&](const QString& text) {
        if (error) *error = text;
        database.Rollback();
        return false;
    };
    if (!database.Begin()) return fail(database.LastErrorText());
    if (!database.Execute(QStringLiteral("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, "
                                         "TrackingDate) VALUES (?, ?, ?, ?)"),
                          {qlonglong(trackId), qlonglong(employee), qlonglong(vehicle), qlonglong(points.front().Date)}))
        return fail(database.LastErrorText());
    auto insert = database.Prepare(QStringLiteral(
        "INSERT INTO GPSCoordinates (TrackID, Longitude, Latitude, RCVDate, RCVTime, Speed) VALUES (?, ?, ?, ?, ?, ?)"));
    if (!insert) return fail(database.LastErrorText());
    for (const GeneratedPoint& p : points) {
        insert->BindInt64(1, trackId);
        insert->BindDouble(2, p.Longitude);
        insert->BindDouble(3, p.Latitude);
        insert->BindInt64(4, p.Date);
        insert->BindInt64(5, p.Time);
        insert->BindDouble(6, p.Speed);
        if (!insert->Run()) return fail(insert->LastErrorText());
    }
    insert.reset();
    if (!database.Commit()) return fail(database.LastErrorText());
    return true;
}

}  // namespace trackgen
