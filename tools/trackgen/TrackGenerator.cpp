/*
 * Simulates tracker drives over map road graphs and writes them as tracker records or database
 * rows. DriveTour snaps each stop to its nearest road edge, joins consecutive kerbs through
 * cRouter with KerbToKerb, and lets DriveLeg sample a point every StepSeconds with speeds ramped
 * from and to the kerb under road limits; the last leg returns to the first stop. DriveAlong
 * instead shuttles back and forth along a given path with cycled speeds and pauses. TrackerRecords
 * adds ignition lines around the position records, and InsertTrack stores the points in one
 * transaction. Dates are YYYYMMDD integers and times HHMMSS integers throughout.
 */
#include "tools/trackgen/TrackGenerator.h"
#include "tools/trackgen/UnitCoordinate.h"

#include "platform/db/cDatabase.h"
#include "platform/streetmap/cMapDataSet.h"
#include "platform/streetmap/cRouter.h"

#include <QDate>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

namespace trackgen {

namespace {
constexpr double kMilesPerDegreeLatitude = 69.09;
constexpr double kMetresPerMile = 1609.344;
// Records carry speed in knots, so mph is divided by this.
constexpr double kKnotsToMph = 1.15077944802354;
// How a van pulls away and pulls up: mph per metre from the kerb.
constexpr double kRampMphPerMetre = 0.2;
// Ahead of a slower road the van is down to its limit this far before it.
constexpr double kSlowAheadMetres = 40.0;

// Flat approximation: the east-west difference is scaled by the cosine of the mean latitude. At
// 38.5 degrees, 0.001 degrees of longitude is about 0.001 * 69.09 * 0.783 = 0.054 miles.
double LegMiles(const streetmap::MapPoint& a, const streetmap::MapPoint& b)
{
    const double dy = (b.Y - a.Y) * kMilesPerDegreeLatitude;
    const double dx = (b.X - a.X) * kMilesPerDegreeLatitude * std::cos((a.Y + b.Y) / 2.0 * M_PI / 180.0);
    return std::hypot(dx, dy);
}

double Metres(const streetmap::MapPoint& a, const streetmap::MapPoint& b)
{
    return LegMiles(a, b) * kMetresPerMile;
}

// The nearest point of the road graph with the edge it lies on.
struct Kerb {
    RoadSpot Spot;
    streetmap::MapPoint EdgeFrom, EdgeTo;
};

// Scans every edge of every data set. p is projected onto each edge in a plane where x is scaled
// by cos(latitude), so t is the fraction along the edge, clamped to its ends.
Kerb NearestKerb(const streetmap::MapDataList& map, const streetmap::MapPoint& p)
{
    Kerb best;
    best.Spot.Metres = std::numeric_limits<double>::infinity();
    const double xScale = std::cos(p.Y * M_PI / 180.0);
    for (const auto& data : map) {
        const streetmap::MapRoadGraph& g = data->Graph;
        for (std::size_t v = 0; v + 1 < g.EdgeStart.size(); ++v) {
            for (uint32_t e = g.EdgeStart[v]; e < g.EdgeStart[v + 1]; ++e) {
                const streetmap::MapPoint& a = g.Vertices[v];
                const streetmap::MapPoint& b = g.Vertices[g.Edges[e].To];
                const double ax = (b.X - a.X) * xScale, ay = b.Y - a.Y;
                const double px = (p.X - a.X) * xScale, py = p.Y - a.Y;
                const double length2 = ax * ax + ay * ay;
                // A zero-length edge uses its start point.
                const double t = length2 > 0 ? std::clamp((px * ax + py * ay) / length2, 0.0, 1.0) : 0.0;
                const streetmap::MapPoint at{a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t};
                const double m = Metres(p, at);
                if (m < best.Spot.Metres) {
                    // The road kind comes from the shape the edge belongs to.
                    best.Spot = {true, at, m, data->Shapes[g.Edges[e].Shape].Kind};
                    best.EdgeFrom = a;
                    best.EdgeTo = b;
                }
            }
        }
    }
    // With no edge in any graph, the infinite distance is replaced by 0; callers go by Found.
    if (!best.Spot.Found) best.Spot.Metres = 0.0;
    return best;
}

// Skips a point equal to the last one, so route joins and a kerb on a vertex add no zero-length
// legs.
void Append(std::vector<streetmap::MapPoint>& path, const streetmap::MapPoint& p)
{
    if (path.empty() || path.back().X != p.X || path.back().Y != p.Y) path.push_back(p);
}

// The shortest way by road from one kerb to another: along the kerb's edge
// to one of its ends, the road graph, and along the last edge to the kerb.
std::vector<streetmap::MapPoint> KerbToKerb(const streetmap::cRouter& router, const Kerb& from, const Kerb& to)
{
    std::vector<streetmap::MapPoint> best;
    double bestMiles = std::numeric_limits<double>::infinity();
    // Tries the four pairs of edge ends and keeps the shortest total, including the partial edges
    // at each kerb; if no pair routes, the result is empty.
    for (const streetmap::MapPoint& a : {from.EdgeFrom, from.EdgeTo}) {
        for (const streetmap::MapPoint& b : {to.EdgeFrom, to.EdgeTo}) {
            const streetmap::MapRoute route = router.Route(a.X, a.Y, b.X, b.Y);
            if (!route.Found) continue;
            const double miles = LegMiles(from.Spot.At, a) + route.Miles + LegMiles(b, to.Spot.At);
            if (miles >= bestMiles) continue;
            bestMiles = miles;
            best.clear();
            Append(best, from.Spot.At);
            for (const auto& p : route.Path) Append(best, p);
            Append(best, to.Spot.At);
        }
    }
    return best;
}

// The points of one drive from kerb to kerb: pulling away at the first
// point, the road's limit less the margin in hand (down to a slower road's
// before reaching it), pulling up at the last point.
// The date of a second counted from the start of a date (past midnight: a
// later date).
qint32 DateOfSecond(qint32 date, int second)
{
    // The second counts from the start of date. For example, 90000 moves on one day, and
    // FieldTimeOfSecond gives 010000 for the time.
    if (second < 86400) return date;
    const QDate d = QDate(date / 10000, date / 100 % 100, date % 100).addDays(second / 86400);
    return d.year() * 10000 + d.month() * 100 + d.day();
}

void DriveLeg(const streetmap::MapDataList& map, const std::vector<streetmap::MapPoint>& path, const TourOptions& o,
              int& second, std::vector<GeneratedPoint>& points)
{
    // at[i] is the cumulative distance in metres. Each segment's limit is taken from the road
    // nearest its midpoint, which scans the whole map once per segment.
    std::vector<double> at{0.0};  // metres from the start to path[i]
    std::vector<double> limits;   // of path[i] to path[i + 1]
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        at.push_back(at.back() + Metres(path[i], path[i + 1]));
        const streetmap::MapPoint middle{(path[i].X + path[i + 1].X) / 2, (path[i].Y + path[i + 1].Y) / 2};
        limits.push_back(SpeedLimitOf(NearestKerb(map, middle).Spot.Kind));
    }
    const double total = at.back();
    auto positionAt = [&](double s) {
        // at[0] is 0, so for s >= 0 upper_bound gives i >= 1; past the total distance, the last
        // point is returned.
        const std::size_t i = std::size_t(std::upper_bound(at.begin(), at.end(), s) - at.begin());
        if (i >= at.size()) return path.back();
        const std::size_t leg = i - 1;
        const double length = at[i] - at[leg];
        const double t = length > 0 ? (s - at[leg]) / length : 0.0;
        return streetmap::MapPoint{path[leg].X + (path[leg + 1].X - path[leg].X) * t,
                                   path[leg].Y + (path[leg + 1].Y - path[leg].Y) * t};
    };
    // The lowest limit of any segment overlapping s plus or minus 40 metres, so the van is slow
    // from 40 m before a slower road until 40 m after it. Falls back to 25 mph when none overlaps.
    auto limitAt = [&](double s) {
        double limit = std::numeric_limits<double>::infinity();
        for (std::size_t leg = 0; leg < limits.size(); ++leg)
            if (at[leg] <= s + kSlowAheadMetres && at[leg + 1] >= s - kSlowAheadMetres)
                limit = std::min(limit, limits[leg]);
        return std::isfinite(limit) ? limit : 25.0;
    };
    const int start = o.StartSecond;
    double s = 0.0;
    while (true) {
        // The slot counts from the tour's StartSecond rather than the leg's, so the margin cycle
        // carries on across legs.
        const std::size_t slot = std::size_t((second - start) / std::max(1, o.SpeedChangeSeconds));
        const double margin = o.LimitMargins.empty() ? 0.0 : o.LimitMargins[slot % o.LimitMargins.size()];
        // At 50 m from either end the ramp caps speed at 10 mph. At 150 m in on a 30 mph road with
        // margin 2, the speed is 28.
        double speed = std::min({limitAt(s) - margin, kRampMphPerMetre * s, kRampMphPerMetre * (total - s)});
        // The first point stays at 0 mph, since the ramp gives 0 there; after that the speed is at
        // least 3 mph.
        if (s > 0) speed = std::max(speed, 3.0);
        const streetmap::MapPoint here = positionAt(s);
        points.push_back({DateOfSecond(o.Date, second), FieldTimeOfSecond(second), here.X, here.Y, std::max(0.0, speed)});
        second += o.StepSeconds;
        // Moving at no less than 12 mph keeps the zero speed at the start from stalling. For
        // example, 12 mph for a 5 s step is about 26.8 m.
        s += std::max(speed, 12.0) / 3600.0 * kMetresPerMile * o.StepSeconds;
        if (s >= total) break;
    }
    // Closes the leg one step later, exactly at the kerb, at speed 0.
    points.push_back({DateOfSecond(o.Date, second), FieldTimeOfSecond(second), path.back().X, path.back().Y, 0.0});
}

QByteArray Ddmmyy(qint32 date)
{
    char buf[16];
    // Only the last two year digits are written.
    std::snprintf(buf, sizeof buf, "%02d%02d%02d", date % 100, date / 100 % 100, date / 10000 % 100);
    return buf;
}

QByteArray Hhmmss(qint32 time)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06d", time);
    return buf;
}

int SecondOfTime(qint32 time)
{
    // Inverse of FieldTimeOfSecond within one day.
    return time / 10000 * 3600 + time / 100 % 100 * 60 + time % 100;
}

}  // namespace

double SpeedLimitOf(streetmap::eShapeKind kind)
{
    using streetmap::eShapeKind;
    switch (kind) {
    case eShapeKind::Motorway: return 65;
    case eShapeKind::Trunk: return 60;
    case eShapeKind::Primary: return 55;
    case eShapeKind::Secondary: return 55;
    case eShapeKind::Tertiary: return 35;      // Main Street
    case eShapeKind::Unclassified: return 35;  // Mill Road, along the town's edge
    case eShapeKind::Service: return 15;
    // Any kind not listed gets 30.
    default: return 30;                        // residential streets
    }
}

RoadSpot NearestRoad(const streetmap::MapDataList& map, const streetmap::MapPoint& point)
{
    return NearestKerb(map, point).Spot;
}

std::vector<GeneratedPoint> DriveTour(const streetmap::MapDataList& map, const std::vector<TourStop>& stops,
                                      const TourOptions& o)
{
    std::vector<GeneratedPoint> points;
    if (stops.size() < 2) return points;
    std::vector<Kerb> kerbs;
    for (const TourStop& stop : stops) {
        kerbs.push_back(NearestKerb(map, stop.At));
        // One stop that cannot be snapped to a road makes the whole tour empty.
        if (!kerbs.back().Spot.Found) return {};
    }
    const streetmap::cRouter router(map);
    int second = o.StartSecond;
    for (std::size_t i = 0; i < stops.size(); ++i) {
        // next wraps to 0, so the final leg drives back to the first stop.
        const std::size_t next = (i + 1) % stops.size();
        const std::vector<streetmap::MapPoint> path = KerbToKerb(router, kerbs[i], kerbs[next]);
        // An unroutable leg also empties the whole tour.
        if (path.empty()) return {};
        const std::size_t first = points.size();
        // A one-point path, where both kerbs coincide, adds no points and also skips the parking
        // time below.
        if (path.size() < 2) continue;
        DriveLeg(map, path, o, second, points);
        // Every leg but the first resumes after a stop. Power comes on at the first leg and when
        // leaving a stop flagged PowerOff.
        points[first].AfterStop = i > 0;
        points[first].PowerOn = i == 0 || stops[i].PowerOff;
        // Time parked at the stop just reached is added before the next leg; the return to stop 0
        // adds none.
        if (next != 0) second += stops[next].ParkedSeconds;
    }
    return points;
}

QByteArray TrackerRecords(const std::vector<GeneratedPoint>& points)
{
    QByteArray out;
    out.reserve(qsizetype(points.size()) * 48);
    const auto ignition = [&](char state, qint32 date, int second) {
        out += "#I";
        out += state;
        out += "," + Ddmmyy(date) + "," + Hhmmss(FieldTimeOfSecond(second)) + "\r\n";
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        const GeneratedPoint& p = points[i];
        const int second = SecondOfTime(p.Time);
        // The ignition goes off a quarter of the parked gap after arrival, at most 20 s later. For
        // example, 60 s parked gives 15 s and 600 s gives 20. A negative gap, as across midnight
        // in HHMMSS times, uses 20.
        if (i > 0 && p.AfterStop) {
            // The ignition goes off a little after the van pulls up.
            const GeneratedPoint& before = points[i - 1];
            const int parked = second - SecondOfTime(before.Time);
            ignition('0', before.Date, SecondOfTime(before.Time) + (parked < 0 ? 20 : std::clamp(parked / 4, 0, 20)));
        }
        if (p.PowerOn) out += "|\r\n";
        // Ignition on 30 s before the first point and before each resumed point, never before
        // second 0.
        if (i == 0 || p.AfterStop) ignition('1', p.Date, std::max(0, second - 30));
        // Hemisphere letters come from the sign; speed is written in knots with one decimal.
        out += "$," + Hhmmss(p.Time) + "," + UnitCoordinate(p.Latitude, 2) + (p.Latitude < 0 ? ",S," : ",N,")
               + UnitCoordinate(p.Longitude, 3) + (p.Longitude < 0 ? ",W," : ",E,")
               + QByteArray::number(p.Speed / kKnotsToMph, 'f', 1) + "," + Ddmmyy(p.Date) + "\r\n";
    }
    // The track ends with the ignition going off 20 s after the last point.
    if (!points.empty()) ignition('0', points.back().Date, SecondOfTime(points.back().Time) + 20);
    return out;
}

qint32 FieldTimeOfSecond(int second)
{
    // Wraps past midnight. For example, 90061 becomes 3661, which is 010101.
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
    // Stops at midnight, since every point keeps o.Date.
    while (int(points.size()) < o.PointCount && second < 86400) {
        // driven includes pause steps, so speed slots follow time on the road.
        const std::size_t slot = std::size_t(driven / std::max(1, o.SpeedChangeSeconds));
        double speed = o.SpeedCycle.empty() ? 30.0 : o.SpeedCycle[slot % o.SpeedCycle.size()];
        if (!o.LegLimits.empty()) {
            // The leg in hand: backwards along the path it is the one before.
            const std::size_t on = std::min(direction == 1 ? leg : (leg > 0 ? leg - 1 : 0), o.LegLimits.size() - 1);
            const double margin = o.LimitMargins.empty() ? 0.0 : o.LimitMargins[slot % o.LimitMargins.size()];
            // Never below 5 mph once leg limits are used.
            speed = std::max(5.0, o.LegLimits[on] - margin);
        }
        points.push_back({o.Date, FieldTimeOfSecond(second), here.X, here.Y, speed});
        // A pause records the point, then jumps the clock by the next StopSeconds entry without
        // moving. driven still advances one step, so the same driven value does not trigger again.
        if (o.StopEverySeconds > 0 && driven > 0 && driven % o.StopEverySeconds == 0 && !o.StopSeconds.empty()) {
            second += o.StopSeconds[std::size_t(stopIndex++) % o.StopSeconds.size()];
            driven += o.StepSeconds;
            continue;
        }
        second += o.StepSeconds;
        driven += o.StepSeconds;
        if (path.size() < 2) continue;
        // Miles to cover this step. Whole legs are consumed until the rest fits inside one,
        // turning round at either end.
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
    // No points means nothing is written, and the call counts as success.
    if (points.empty()) return true;
    // Records the error text, rolls back the transaction and returns false.
    auto fail = [&](const QString& text) {
        if (error) *error = text;
        database.Rollback();
        return false;
    };
    if (!database.Begin()) return fail(database.LastErrorText());
    // The activity row is dated by the first point's date.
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
