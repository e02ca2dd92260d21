// The pointer read-out composed from plain inputs.
#include "locations/PointerReadout.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
// Distance in grid units is the sum of the absolute longitude and latitude differences, times
// 10000. With the pointer at -89.5 it gives 0 to stop 3 and 2 to each pinpoint.
double Grid(double x1, double y1, double x2, double y2)
{
    return (std::fabs(x1 - x2) + std::fabs(y1 - y2)) * 10000.0;
}
// Formats with four decimals, so a pointer at -89.5 becomes "-89.5000", the form CoordinateText is
// expected to carry.
QString Coordinate(double v)
{
    return QString::number(v, 'f', 4);
}

// One track day with a begin point, an end point and three stops. Stop 3 lies exactly under the
// pointer, and the two pinpoints lie 0.0002 degrees to either side of it.
struct ReadoutTest : ::testing::Test {
    void SetUp() override
    {
        TrackDayRecord day;
        day.StartText = "12/01/2026 08:00";
        day.EndText = "12/01/2026 17:00";
        day.StartLongitude = -89.5100;
        day.StartLatitude = 38.5;
        day.EndLongitude = -89.4900;
        day.EndLatitude = 38.5;
        day.StopCount = 3;
        // From the third stop's fields the tests expect "2:05pm" and "5 mins. 30 secs." (330
        // seconds). The first two stops sit 30 and 50 grid units west of the pointer.
        day.Stops = {{0, 90000, 0, -89.5050, 38.5, 60},
                     {0, 100000, 0, -89.5030, 38.5, 60},
                     {0, 140500, 0, -89.5000, 38.5, 330}};
        // Only day 0 carries data; the second record is left default.
        table[0].TrackDays = {day, TrackDayRecord{}};
        pins = {{"Depot", -89.5002, 38.5, -1, 1, 1, "1"}, {"Yard", -89.4998, 38.5, -1, 2, 2, "2"}};
        in.PointerX = -89.5;
        in.PointerY = 38.5;
        in.ZoomLevel = 12;
        in.PlottedVisible = true;
        in.PlottedText = "T - Truck 1";
        in.Day = 0;
        in.Slots = &table;
        in.Pinpoints = &pins;
        in.ShowPinpoints = true;
        in.PinpointsLoaded = true;
    }
    // Runs with the test's own distance and format functions, so the result depends only on the
    // fixture's inputs.
    Readout Run() { return ComposeMapReadout(in, Grid, Coordinate); }
    TrackingInfoTable table{};
    std::vector<FixedLocation> pins;
    ReadoutInput in;
};
// At zoom 7 the coordinates are written but no item is searched: the item text stays empty and the
// longitude stays 0.
TEST_F(ReadoutTest, ZoomSevenWritesOnlyCoordinates)
{
    in.ZoomLevel = 7;
    const Readout r = Run();
    EXPECT_TRUE(r.WriteCoordinates);
    EXPECT_TRUE(r.ShowLongLat);
    EXPECT_EQ(r.CoordinateText, "Long: -89.5000  Lat: 38.5000");
    EXPECT_FALSE(r.WriteItem);
    EXPECT_TRUE(r.ItemText.isEmpty());
    EXPECT_EQ(r.ItemLongitude, 0.0);
}

// Stop 3 and both pinpoints are within reach. The stop text comes first, the pinpoint names
// follow, each after a blank, and ItemLongitude is the stop's.
TEST_F(ReadoutTest, StopBeforePinpointNamesAppended)
{
    const Readout r = Run();
    EXPECT_TRUE(r.WriteItem);
    EXPECT_EQ(r.ItemText, "Stop #3 : 2:05pm for 5 mins. 30 secs. Depot Yard");
    EXPECT_EQ(r.ItemLongitude, -89.5);
}

// A pinned info panel holds the coordinate text back but still writes the item.
TEST_F(ReadoutTest, PinnedTextKeepsCoordinatesButSearches)
{
    in.InfoPinned = true;
    const Readout r = Run();
    EXPECT_FALSE(r.WriteCoordinates);
    EXPECT_TRUE(r.WriteItem);
}

TEST_F(ReadoutTest, BeginWinsTiesAndNoDateNamesOnly)
{
    // The pointer sits on the begin longitude, 50 units from stop 1, so the begin text is chosen.
    in.PointerX = -89.5100;
    EXPECT_EQ(Run().ItemText, "Begin Location: 12/01/2026 08:00");
    in.PointerX = -89.5;
    // With no day selected only the pinpoint names remain; the longitude is that of the first pin
    // in array order.
    in.Day = -1;
    const Readout r = Run();
    EXPECT_EQ(r.ItemText, " Depot Yard");  // names in array order
    EXPECT_EQ(r.ItemLongitude, -89.5002);
}

TEST_F(ReadoutTest, PinpointsPlotted)
{
    // A plotted text starting with "L" searches pinpoints only.
    in.PlottedText = "L - PinPoints";
    EXPECT_EQ(Run().ItemText, " Depot Yard");
    // With pinpoints not loaded the item is still written, but it is empty and not put in the
    // label.
    in.PinpointsLoaded = false;
    const Readout r = Run();
    EXPECT_TRUE(r.WriteItem);
    EXPECT_TRUE(r.ItemText.isEmpty());
    EXPECT_FALSE(r.ItemInLabel);
    // Leading blanks before the type letter are skipped.
    in.PlottedText = "   T - leading blanks";
    in.PinpointsLoaded = true;
    EXPECT_TRUE(Run().ItemText.startsWith("Stop #3"));
    // An unknown type letter writes no item at all.
    in.PlottedText = "X";
    EXPECT_FALSE(Run().WriteItem);
}

// Away from every item the label keeps the coordinates; over an item it
// names it. Panel 2 follows the item text either way.
TEST_F(ReadoutTest, TheLabelShowsTheCoordinatesUnlessAnItemIsInReach)
{
    // At -89.45 the pointer is 400 units past the end point and 500 from stop 3, so nothing is in
    // reach there or at -89.40. Hiding pinpoints does not take stop 3 out of reach.
    const struct {
        const char* where;
        double x;
        bool shownPins;
        bool itemInLabel;
    } cases[] = {
        {"over stop 3", -89.5, true, true},
        {"over stop 3, pinpoints hidden", -89.5, false, true},
        {"past the end", -89.45, false, false},
        {"past the end, pinpoints shown", -89.45, true, false},
        {"far from the track", -89.40, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        in.PointerX = c.x;
        in.ShowPinpoints = c.shownPins;
        const Readout r = Run();
        EXPECT_TRUE(r.WriteCoordinates);
        EXPECT_TRUE(r.WriteItem);
        EXPECT_EQ(r.ItemInLabel, c.itemInLabel);
        EXPECT_EQ(r.ItemText.isEmpty(), !c.itemInLabel);
    }
}

TEST_F(ReadoutTest, ZeroSecondStopEndsWithFor)
{
    // A duration under one second leaves nothing after "for". The pinpoint names are still
    // appended even though ShowPinpoints is off.
    table[0].TrackDays[0].Stops[2].Duration = 0.4;
    in.ShowPinpoints = false;
    EXPECT_EQ(Run().ItemText, "Stop #3 : 2:05pm for  Depot Yard");
}

}  // namespace
