// The demo units' rounds of Alderbrook: on the town's streets at their
// limits, from the depot to places and back, parked at each place, a point
// every collection interval, and the simulated unit's days over before the
// moment it is asked for them.
#include "platform/streetmap/cMapLoader.h"
#include "tests/support/TestSupport.h"
#include "tools/trackgen/DemoTours.h"
#include "tools/unitsim/DriveGenerator.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

using trackgen::GeneratedPoint;

const streetmap::MapDataList& Map()
{
    static const streetmap::MapLoadResult map =
        streetmap::cMapLoader::Load({QStringLiteral(ORV_SOURCE_DIR "/tests/platform/streetmap/data")}, false);
    return map.Data;
}

QDateTime MomentOf(const GeneratedPoint& p)
{
    return QDateTime(QDate(p.Date / 10000, p.Date / 100 % 100, p.Date % 100),
                     QTime(p.Time / 10000, p.Time / 100 % 100, p.Time % 100), Qt::UTC);
}

double Metres(const GeneratedPoint& a, const GeneratedPoint& b)
{
    const double dy = (b.Latitude - a.Latitude) * 111195.0;
    const double dx = (b.Longitude - a.Longitude) * 111195.0 * std::cos(a.Latitude * M_PI / 180.0);
    return std::hypot(dx, dy);
}

// The place (of the demo's pinpoints) within the target area (0.0007) of a point.
const char* PlaceAt(const GeneratedPoint& p)
{
    for (const trackgen::DemoPlace& place : trackgen::DemoPlaces())
        if (std::fabs(place.At.X - p.Longitude) <= 0.0007 && std::fabs(place.At.Y - p.Latitude) <= 0.0007)
            return place.Name;
    return nullptr;
}

// Every point on a street at most at its limit; stops (a gap in the points)
// only at places; the first and last point at the depot, standing; the
// distance between points the speed's.
void ExpectBelievable(const std::vector<GeneratedPoint>& points, int step, double overLimit)
{
    ASSERT_GT(points.size(), 50u);
    int stops = 0;
    double fastest = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const GeneratedPoint& p = points[i];
        SCOPED_TRACE(testing::Message() << "point " << i << " at " << p.Date << " " << p.Time);
        const trackgen::RoadSpot road = trackgen::NearestRoad(Map(), {p.Longitude, p.Latitude});
        ASSERT_TRUE(road.Found);
        EXPECT_LT(road.Metres, 1.0);
        EXPECT_LE(p.Speed, trackgen::SpeedLimitOf(road.Kind) + overLimit);
        fastest = std::max(fastest, p.Speed);
        if (i == 0) continue;
        const GeneratedPoint& before = points[i - 1];
        const qint64 gap = MomentOf(before).secsTo(MomentOf(p));
        if (gap != step) {
            // Parked: standing at a place, the ignition off.
            ++stops;
            EXPECT_TRUE(p.AfterStop);
            EXPECT_GE(gap, 5 * 60);
            EXPECT_EQ(before.Speed, 0.0);
            EXPECT_EQ(p.Speed, 0.0);
            EXPECT_NE(PlaceAt(p), nullptr);
            EXPECT_LT(Metres(before, p), 1.0);
        } else {
            // Moving: at most what the faster of the two speeds covers in a step.
            EXPECT_FALSE(p.AfterStop);
            EXPECT_LE(Metres(before, p), (std::max({before.Speed, p.Speed, 12.0}) + 1) * 0.44704 * step);
        }
    }
    EXPECT_GE(stops, 3);
    EXPECT_GE(fastest, 45.0);  // out of town once a round
    EXPECT_STREQ(PlaceAt(points.front()), "Depot");
    EXPECT_STREQ(PlaceAt(points.back()), "Depot");
    EXPECT_EQ(points.front().Speed, 0.0);
    EXPECT_EQ(points.back().Speed, 0.0);
}

TEST(DemoRounds, EachUnitsRoundsKeepToTheStreetsAndStopAtPlaces)
{
    const struct {
        const char* Serial;
        int Step;
    } units[] = {{"KT100", 15}, {"KT300", 10}, {"KT500", 20}};
    for (const auto& unit : units) {
        for (int day = 0; day < 4; ++day) {
            SCOPED_TRACE(testing::Message() << unit.Serial << " day " << day);
            trackgen::TourOptions o;
            o.StepSeconds = unit.Step;
            o.StartSecond = 14 * 3600;
            const auto stops = trackgen::DemoRound(QLatin1String(unit.Serial), day);
            const auto points = trackgen::DriveTour(Map(), stops, o);
            ExpectBelievable(points, unit.Step, 0.0);
            // One long stop with the unit switched off: a power-on marker after it.
            EXPECT_EQ(std::count_if(points.begin() + 1, points.end(), [](const GeneratedPoint& p) { return p.PowerOn; }),
                      1);
        }
    }
}

TEST(DemoRounds, TheSimulatedUnitsDaysAreOverBeforeItIsAsked)
{
    // A Sunday night, a Monday evening during the round, a Wednesday night.
    for (const QDateTime& now : {QDateTime(QDate(2026, 12, 13), QTime(23, 0), Qt::UTC),
                                 QDateTime(QDate(2026, 12, 14), QTime(19, 30), Qt::UTC),
                                 QDateTime(QDate(2026, 12, 16), QTime(22, 15), Qt::UTC)}) {
        SCOPED_TRACE(now.toString(Qt::ISODate).toStdString());
        const auto points = trackgen::DemoUnitDrive(Map(), QStringLiteral("KT100"), 300, 15, now);
        ASSERT_GE(points.size(), 300u);
        EXPECT_LT(MomentOf(points.back()), now);
        EXPECT_GT(MomentOf(points.back()), now.addDays(-4));
        for (std::size_t i = 1; i < points.size(); ++i)
            ASSERT_LT(MomentOf(points[i - 1]), MomentOf(points[i])) << i;
        for (const GeneratedPoint& p : points) ASSERT_LE(MomentOf(p).date().dayOfWeek(), 5);
        ExpectBelievable(points, 15, 0.0);
    }
}

TEST(DemoRounds, TheRecordsCarryIgnitionAndPower)
{
    trackgen::TourOptions o;
    o.Date = 20261210;
    o.StartSecond = 14 * 3600;
    const auto points = trackgen::DriveTour(Map(), trackgen::DemoRound(QStringLiteral("KT100"), 0), o);
    const QByteArray records = trackgen::TrackerRecords(points);
    const QList<QByteArray> lines = records.split('\n');
    EXPECT_EQ(lines.at(0), "|\r");
    EXPECT_EQ(lines.at(1), "#I1,101226,135930\r");
    EXPECT_TRUE(lines.at(2).startsWith("$,140000,3830.0")) << lines.at(2).toStdString();
    EXPECT_TRUE(lines.at(2).endsWith(",W,0.0,101226\r")) << lines.at(2).toStdString();
    EXPECT_EQ(records.count("|\r\n"), 2);
    EXPECT_EQ(records.count("#I0,"), records.count("#I1,"));
    EXPECT_TRUE(lines.at(lines.size() - 2).startsWith("#I0,101226,"));
}

// The synthetic drive (without a map) ends before the moment too.
TEST(DemoRounds, TheSyntheticDriveEndsBeforeNow)
{
    const struct {
        QDateTime Now;
        long Points;
        QDate FirstDay;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 13), QTime(6, 5), Qt::UTC), 300, QDate(2026, 12, 12)},   // before its end today
        {QDateTime(QDate(2026, 12, 13), QTime(6, 15), Qt::UTC), 300, QDate(2026, 12, 13)},  // after it
        {QDateTime(QDate(2026, 12, 13), QTime(8, 50), Qt::UTC), 25000, QDate(2026, 12, 11)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Now.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(DriveFirstDayEndingBefore(c.Points, c.Now), c.FirstDay);
    }
}

}  // namespace

// A point's position in its record as a unit writes it (DDMM.MMMM,
// DDDMM.MMMM, with a point), also for a user whose locale writes a decimal
// comma.
TEST(DemoRounds, TheRecordsWriteDegreesAndMinutesWithAPointUnderACommaLocale)
{
    testsupport::CommaLocale comma;
    if (comma.NoLocaledef()) GTEST_SKIP() << comma.Failure().toStdString();
    ASSERT_TRUE(comma.Failure().isEmpty()) << comma.Failure().toStdString();
    const struct {
        double Latitude;
        double Longitude;
        const char* Position;
    } cases[] = {
        {38.5, -89.5, "3830.0000,N,08930.0000,W"},
        {0.5 / 60, 0.5 / 60, "0000.5000,N,00000.5000,E"},
        {-30.5 / 60, -59.9999 / 60, "0030.5000,S,00059.9999,W"},
        {1, -1, "0100.0000,N,00100.0000,W"},
        {59 + 59.9999 / 60, 179 + 59.9999 / 60, "5959.9999,N,17959.9999,E"},
        {-90, -180, "9000.0000,S,18000.0000,W"},
        {0, 0, "0000.0000,N,00000.0000,E"},
        // Minutes that round to 60 are the next whole degree.
        {38.99999999999, -179.99999999999, "3900.0000,N,18000.0000,W"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Position);
        GeneratedPoint p;
        p.Date = 20261210;
        p.Time = 140000;
        p.Latitude = c.Latitude;
        p.Longitude = c.Longitude;
        const QList<QByteArray> lines = trackgen::TrackerRecords({p}).split('\n');
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines.at(1).toStdString(), "$,140000," + std::string(c.Position) + ",0.0,101226\r");
    }
}
