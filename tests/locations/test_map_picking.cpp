// Picking on the map: zoom and level half-widths, box edges, ranking,
// ties and empty hits.
#include "core/MessageBox.h"
#include "locations/MapPicking.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
// A distance in ten-thousandths of a degree along both axes: whole numbers
// on the grid the tests use.
double GridDistance(double x1, double y1, double x2, double y2)
{
    // Sums the two axis gaps and scales by 10000, so points 0.0003 degrees apart on one axis come
    // out near 3; the picking code rounds that to the 3.0 the ranking tests expect, since the
    // float sum itself is seldom exact.
    return (std::fabs(x1 - x2) + std::fabs(y1 - y2)) * 10000.0;
}
}  // namespace

TEST(MapPicking, ZoomTable)
{
    // Each pair is a zoom and the half-width GetMapDeviation must return for it; zooms 1, 7 and 99
    // lie outside 8 to 15 and all expect 0.0005.
    const struct { int zoom; double halfWidth; } cases[] = {
        {1, 0.0005}, {7, 0.0005}, {8, 0.0013}, {9, 0.0009}, {10, 0.0003}, {11, 0.00008},
        {12, 0.0013}, {13, 0.0009}, {14, 0.0005}, {15, 0.0001}, {99, 0.0005},
    };
    // EXPECT_DOUBLE_EQ allows a few units in the last place, so decimal constants such as 0.00008
    // compare equal; the zoom is streamed so a failure names its row.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(GetMapDeviation(c.zoom), c.halfWidth) << c.zoom;
}

TEST(MapPicking, LevelHalfWidths)
{
    // Any box raised during these cases lands in boxes.shown, which the last check requires to
    // stay empty: valid deviations and levels must never warn.
    MsgBoxRecorder boxes;
    // Each case moves the target east of the query point by offset on longitude only, so
    // GridDistance and the box test see one axis; an offset equal to the half-width is a hit, so
    // the box edge counts as inside.
    const struct { double level; double deviation; double offset; bool hit; } cases[] = {
        {-1, 0.0005, 0.0005, true},   // the deviation, edge inside
        {-1, 0.0005, 0.00051, false},
        {-2, 0.0005, 0.0005, true},   // below -1 as -1
        {0, 0.0005, 0.0002, true},    // level 0: 0.0002
        {0, 0.0005, 0.0003, false},
        {11, 0.0005, 0.0035, true},
        {2.5, 0.0005, 0.00001, false},  // fractions: half-width 0
        {2.5, 0.0005, 0.0, true},
        {12, 0.0005, 0.00001, false},
        {12, 0.0005, 0.0, true},
        {-0.5, 0.0005, 0.00001, false},
        {-0.5, 0.0005, 0.0, true},
    };
    for (const auto& c : cases) {
        // A miss comes back as kNoPickHit rather than a distance, so the hit flag is read from
        // that sentinel alone.
        const double d = TestPickDistance(-97.0, 33.0, -97.0 + c.offset, 33.0, c.deviation, c.level, GridDistance);
        EXPECT_EQ(d != kNoPickHit, c.hit) << c.level << " " << c.offset;
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(MapPicking, NegativeDeviationIsReportedOnce)
{
    MsgBoxRecorder boxes;
    // With level -1 the passed deviation is used, and a negative one yields no hit even for
    // identical points, plus exactly one critical box whose prompt and title are checked below.
    EXPECT_EQ(TestPickDistance(-97.0, 33.0, -97.0, 33.0, -1.0, -1.0, GridDistance), kNoPickHit);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "Incorrect map deviation.");
    EXPECT_EQ(boxes.shown[0].title, "Deviation");
    EXPECT_EQ(boxes.shown[0].style & vbCritical, vbCritical);
}

TEST(MapPicking, BoxEdgesAndRoundedDistance)
{
    // Both gaps are exactly 0.0007, the half-width, so the corner of the box counts as inside; the
    // next call is 0.0008 off on longitude and falls outside.
    EXPECT_TRUE(IsInPickBox(-97.1234, 33.0, -97.1227, 33.0007, 0.0007));
    EXPECT_FALSE(IsInPickBox(-97.1234, 33.0, -97.1226, 33.0, 0.0007));
    // A negative half-width leaves no box at all: even a point on itself is outside.
    EXPECT_FALSE(IsInPickBox(0, 0, 0, 0, -0.5));
    // Half-to-even: 2.5 -> 2, 3.5 -> 4; a distance rounding to 0 is 0.
    auto fixed = [](double v) { return [v](double, double, double, double) { return v; }; };
    // fixed(v) builds a distance function that ignores its coordinates and returns v, so only the
    // rounding is under test; identical points with deviation 0.001 and level -1 make sure the
    // pick is a hit.
    EXPECT_EQ(TestPickDistance(0, 0, 0, 0, 0.001, -1, fixed(2.5)), 2.0);
    EXPECT_EQ(TestPickDistance(0, 0, 0, 0, 0.001, -1, fixed(3.5)), 4.0);
    EXPECT_EQ(TestPickDistance(0, 0, 0, 0, 0.001, -1, fixed(0.4)), 0.0);
}

TEST(MapPicking, NearestPinpointTiesAndLevels)
{
    // Only the name, longitude, latitude and level (the first four fields) matter here; A and B
    // use level -1, so zoom 12's deviation of 0.0013 bounds them.
    std::vector<FixedLocation> pins(3);
    pins[0] = {"A", -97.0003, 33.0, -1, 1, 1, "1"};
    pins[1] = {"B", -96.9997, 33.0, -1, 2, 2, "2"};  // as far as A: A wins
    pins[2] = {"C", -97.0030, 33.0, 11, 3, 3, "3"};  // far, but inside its own level-11 box
    // A and B both lie 0.0003 away and round to 3, while C is 0.0030 away (30) yet inside its
    // level-11 half-width of 0.0035; the smallest rounded distance wins and the tie goes to the
    // lower index, A.
    PickHit hit = FindNearestPinpoint(-97.0, 33.0, 12, pins, GridDistance);
    EXPECT_EQ(hit.Index, 0);
    EXPECT_EQ(hit.Distance, 3.0);
    // Moving A onto the query point makes its distance 0, which no other pin can undercut.
    pins[0].Longitude = -97.0;  // distance 0 beats every other
    hit = FindNearestPinpoint(-97.0, 33.0, 12, pins, GridDistance);
    EXPECT_EQ(hit.Index, 0);
    EXPECT_EQ(hit.Distance, 0.0);
    // Zoom 11 gives a deviation of 0.00008, so A (0.0027 away) and B (0.0030) are outside; C is
    // 0.0003 away, within its own 0.0035 box, and is the only candidate.
    hit = FindNearestPinpoint(-97.0027, 33.0, 11, pins, GridDistance);  // zoom 11: only C's own box
    EXPECT_EQ(hit.Index, 2);
}

TEST(MapPicking, EmptyHits)
{
    // The empty result pairs index -1 with the kNoPickHit distance, the same sentinel
    // TestPickDistance returns on a miss.
    const PickHit none = NoPickHit();
    EXPECT_EQ(none.Index, -1);
    EXPECT_EQ(none.Distance, kNoPickHit);
    EXPECT_EQ(FindNearestPinpoint(0, 0, 12, {}, GridDistance).Index, -1);  // nothing loaded, no spare entry picked
    // A value-initialised table has no track days anywhere; entry indices -1 and 31 are both
    // refused, and entry 0 fails for want of a day array.
    TrackingInfoTable table{};
    EXPECT_EQ(FindNearestTrackPoint(0, 0, 12, table, -1, 0, GridDistance).Index, -1);
    EXPECT_EQ(FindNearestTrackPoint(0, 0, 12, table, 31, 0, GridDistance).Index, -1);
    EXPECT_EQ(FindNearestTrackPoint(0, 0, 12, table, 0, 0, GridDistance).Index, -1);  // no day array
    // Day 0 gets a stop right at the query point, but its StopCount stays 0; the scan is bounded
    // by StopCount, not by the size of Stops, so day 0 still finds nothing, and day -1 is refused
    // outright.
    table[0].TrackDays.resize(2);
    table[0].TrackDays[0].Stops.push_back({0, 120000, 0, 0.0, 0.0, 60});
    EXPECT_EQ(FindNearestTrackPoint(0, 0, 12, table, 0, -1, GridDistance).Index, -1);
    EXPECT_EQ(FindNearestTrackPoint(0, 0, 12, table, 0, 0, GridDistance).Index, -1);  // StopCount 0
}

TEST(MapPicking, NearestStopTieGoesToTheEarlier)
{
    TrackingInfoTable table{};
    // Stops hold longitude and latitude in their fourth and fifth places: 10, 2 and 2 grid units
    // from the query point, the last two on opposite sides.
    TrackDayRecord day;
    day.StopCount = 3;
    day.Stops.push_back({0, 100000, 0, -97.0010, 33.0, 60});
    day.Stops.push_back({0, 110000, 0, -97.0002, 33.0, 60});
    day.Stops.push_back({0, 120000, 0, -96.9998, 33.0, 60});
    table[0].TrackDays = {day, TrackDayRecord{}};
    // The stops at -97.0002 and -96.9998 tie at 2, and the earlier one, index 1, is kept; the
    // empty second day is never consulted because day 0 is asked for.
    const PickHit hit = FindNearestTrackPoint(-97.0, 33.0, 12, table, 0, 0, GridDistance);
    EXPECT_EQ(hit.Index, 1);
    EXPECT_EQ(hit.Distance, 2.0);
}
