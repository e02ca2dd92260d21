// Writes the demo's tracker files: several days of two vans and a
// vehicle-only unit driving Alderbrook's streets (routes of the test town's
// road graph), one point every 15 s, 2-10 minute stops, at speeds a
// dispatcher would believe: each road's limit less a few mph, town streets
// at 20-35 mph, the roads out of town at 45-65, now and then a little over
// the limit. Made once; the files are kept beside this source.
//   make_demo_tracks MAPFOLDER OUTFOLDER
#include "platform/streetmap/cMapDataSet.h"
#include "platform/streetmap/cMapLoader.h"
#include "platform/streetmap/cRouter.h"
#include "tools/trackgen/TrackGenerator.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTextStream>
#include <cmath>
#include <cstdio>
#include <map>

namespace {
constexpr double kKnotsToMph = 1.15078;

struct Unit {
    int Employee;  // -99: a unit without a driver
    int Vehicle;
    const char* Serial;
    const char* Prefix;
    std::vector<streetmap::MapPoint> Stops;  // the tour's waypoints
    int StartHour;                            // GMT
};

// The speed limit (mph) of a kind of road.
double LimitOf(streetmap::eShapeKind kind)
{
    using streetmap::eShapeKind;
    switch (kind) {
    case eShapeKind::Motorway: return 65;
    case eShapeKind::Trunk: return 60;
    case eShapeKind::Primary: return 55;
    case eShapeKind::Secondary: return 55;
    case eShapeKind::Tertiary: return 35;      // Main Street
    case eShapeKind::Unclassified: return 35;  // Mill Road, along the town's edge
    default: return 30;                        // residential and service streets
    }
}

// The limit of each leg of a path of road-graph vertices: the road whose
// edge joins its ends; legs off the graph (to and from a waypoint) take the
// limit of the leg before them.
std::vector<double> LegLimits(const streetmap::MapDataList& data, const std::vector<streetmap::MapPoint>& path)
{
    std::vector<double> limits;
    double last = 30;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        double limit = last;
        for (const auto& set : data) {
            const streetmap::MapRoadGraph& g = set->Graph;
            std::map<std::pair<double, double>, uint32_t> vertex;
            for (uint32_t v = 0; v < g.Vertices.size(); ++v) vertex[{g.Vertices[v].X, g.Vertices[v].Y}] = v;
            const auto a = vertex.find({path[i].X, path[i].Y});
            const auto b = vertex.find({path[i + 1].X, path[i + 1].Y});
            if (a == vertex.end() || b == vertex.end()) continue;
            for (uint32_t e = g.EdgeStart[a->second]; e < g.EdgeStart[a->second + 1]; ++e)
                if (g.Edges[e].To == b->second) limit = LimitOf(set->Shapes[g.Edges[e].Shape].Kind);
        }
        limits.push_back(limit);
        last = limit;
    }
    return limits;
}

QString Degrees(double value, int degreeDigits)
{
    const double a = std::abs(value);
    const int degrees = int(a);
    const double minutes = (a - degrees) * 60.0;
    return QStringLiteral("%1%2").arg(degrees, degreeDigits, 10, QLatin1Char('0'))
        .arg(minutes, 7, 'f', 4, QLatin1Char('0'));
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_demo_tracks MAPFOLDER OUTFOLDER\n");
        return 2;
    }
    const streetmap::MapLoadResult map = streetmap::cMapLoader::Load({QString::fromLocal8Bit(argv[1])}, false);
    if (map.Data.empty()) return 1;
    const streetmap::cRouter router(map.Data);
    const QString out = QString::fromLocal8Bit(argv[2]) + "/";
    const std::vector<Unit> units = {
        {12, 7, "KT100", "VN07", {{-89.535, 38.470}, {-89.500, 38.500}, {-89.465, 38.530}, {-89.480, 38.480}}, 13},
        {3, 9, "KT300", "VN09", {{-89.500, 38.535}, {-89.520, 38.500}, {-89.470, 38.465}, {-89.510, 38.480}}, 14},
        {-99, 11, "KT500", "TK11", {{-89.540, 38.520}, {-89.490, 38.505}, {-89.460, 38.470}}, 15},
    };
    const QDate first(2026, 12, 7);
    int written = 0;
    for (const Unit& unit : units) {
        // The tour: routes between the waypoints, round to the start.
        std::vector<streetmap::MapPoint> path;
        for (std::size_t i = 0; i < unit.Stops.size(); ++i) {
            const auto& a = unit.Stops[i];
            const auto& b = unit.Stops[(i + 1) % unit.Stops.size()];
            const streetmap::MapRoute leg = router.Route(a.X, a.Y, b.X, b.Y);
            if (!leg.Found) continue;
            path.insert(path.end(), leg.Path.begin(), leg.Path.end());
        }
        if (path.size() < 2) return 1;
        const std::vector<double> limits = LegLimits(map.Data, path);
        for (int d = 0; d < 3; ++d) {
            const QDate date = first.addDays(d);
            trackgen::DriveOptions drive;
            drive.Date = date.year() * 10000 + date.month() * 100 + date.day();
            drive.StartSecond = (unit.StartHour + d) * 3600 + unit.Vehicle * 60;
            drive.StepSeconds = 15;
            drive.PointCount = 200 + 40 * d;
            drive.SpeedChangeSeconds = 150;
            drive.LegLimits = limits;
            drive.StopEverySeconds = 600;
            drive.StopSeconds = {120, 300, 480, 600, 180};
            const auto points = trackgen::DriveAlong(path, drive);
            const QString name = QStringLiteral("%1%2.FP").arg(QLatin1String(unit.Prefix)).arg(d + 1, 4, 10, QLatin1Char('0'));
            QFile file(out + name);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
            QTextStream s(&file);
            s << "*E" << unit.Employee << "\n*V" << unit.Vehicle << "\n*D" << drive.Date << "\n*T"
              << trackgen::FieldTimeOfSecond(drive.StartSecond + 4 * 3600) << "\n}3.0\n@" << unit.Serial << "\n";
            const QString ddmmyy = date.toString(QStringLiteral("ddMMyy"));
            for (const auto& p : points)
                s << "$," << QStringLiteral("%1").arg(p.Time, 6, 10, QLatin1Char('0')) << ","
                  << Degrees(p.Latitude, 2) << ",N," << Degrees(p.Longitude, 3) << ",W,"
                  << QString::number(p.Speed / kKnotsToMph, 'f', 1) << "," << ddmmyy << "\n";
            ++written;
        }
    }
    std::printf("%d files written\n", written);
    return 0;
}
