// Track slots, the time texts, the speed bands and the symbol id pool.
#include "core/COM_Date.h"
#include "mapwindow/SpeedBands.h"
#include "mapwindow/TrackSlots.h"
#include "mapwindow/TrackSymbolPool.h"

#include <gtest/gtest.h>

namespace {
// Sets only the two subject numbers that decide whether a slot counts as in use.
void Occupy(TrackingInfoRecord& slot, qint32 employee, qint32 vehicle)
{
    slot.EmployeeNumber = employee;
    slot.VehicleNumber = vehicle;
}
}  // namespace

// The search returns the first slot whose numbers are both 0 or both -1. A mixed pair such as 0/-1
// counts as occupied.
TEST(TrackSlots, FreeSlotSearch)
{
    struct Case {
        const char* name;
        std::vector<std::pair<qint32, qint32>> subjects;  // slots 0.. in order
        qint16 expected;
    };
    const Case cases[] = {
        {"all free", {}, 0},
        {"0/0 after occupied", {{1, 2}, {3, 4}, {0, 0}}, 2},
        {"-1/-1 is free", {{1, 2}, {-1, -1}}, 1},
        {"0/-1 is not free", {{0, -1}, {-1, 0}, {5, 5}}, 3},
    };
    for (const Case& c : cases) {
        TrackingInfoTable table{};
        for (std::size_t i = 0; i < c.subjects.size(); ++i) Occupy(table[i], c.subjects[i].first, c.subjects[i].second);
        EXPECT_EQ(FindAvailableTrackingInfoRecord(table), c.expected) << c.name;
    }
    // With slots 0 to 4 taken, the empty slot 5 is chosen ahead of slot 7, which was set to -1/-1.
    // With every slot taken the result is 31.
    TrackingInfoTable table{};
    for (int i = 0; i < 5; ++i) Occupy(table[i], i + 1, 1);
    Occupy(table[6], 9, 9);
    Occupy(table[7], -1, -1);
    EXPECT_EQ(FindAvailableTrackingInfoRecord(table), 5);
    for (auto& slot : table) Occupy(slot, 1, 1);
    EXPECT_EQ(FindAvailableTrackingInfoRecord(table), 31);
}

// Clearing one slot frees its subject and zeroes each day's date and stop count, but keeps the
// sizes of TrackDays and Stops. Index -1 clears every slot, empties TrackDays and sets the numbers
// to 0/0.
TEST(TrackSlots, ClearOneAndAll)
{
    TrackingInfoTable table{};
    Occupy(table[3], 7, 8);
    table[3].EmployeeText = "Ann";
    table[3].TrackDays.resize(2);
    table[3].TrackDays[0].TrackDate = 20240101;
    table[3].TrackDays[0].Stops.resize(3);
    table[3].TrackDays[0].StopCount = 3;
    ClearTrackingInfoRecord(table, 3);
    EXPECT_TRUE(IsTrackingSlotFree(table[3]));
    EXPECT_TRUE(table[3].EmployeeText.isEmpty());
    ASSERT_EQ(table[3].TrackDays.size(), 2u);
    EXPECT_EQ(table[3].TrackDays[0].TrackDate, 0);
    EXPECT_EQ(table[3].TrackDays[0].StopCount, 0);
    EXPECT_EQ(table[3].TrackDays[0].Stops.size(), 3u);

    ClearTrackingInfoRecord(table, -1);
    for (const auto& slot : table) {
        EXPECT_TRUE(slot.TrackDays.empty());
        EXPECT_EQ(slot.EmployeeNumber, 0);
        EXPECT_EQ(slot.VehicleNumber, 0);
    }
}

// A day's Stops is cut to a single zeroed entry. A slot with no days is left alone without error.
TEST(TrackSlots, ResetDayStopsLeavesOneEntry)
{
    TrackingInfoTable table{};
    ResetDayStops(table, 0, 0);  // no list: nothing, no error
    EXPECT_TRUE(table[0].TrackDays.empty());
    table[0].TrackDays.resize(2);
    table[0].TrackDays[1].Stops.resize(4);
    ResetDayStops(table, 0, 1);
    EXPECT_EQ(table[0].TrackDays[1].Stops.size(), 1u);
    ResetDayStops(table, 0, 0);
    ASSERT_EQ(table[0].TrackDays[0].Stops.size(), 1u);
    EXPECT_EQ(table[0].TrackDays[0].Stops[0].StopTime, 0);
}

// Takes HHMMSS integers. Off gives H:MM:SS; on gives 12-hour h:MM with AM or PM and drops the
// seconds, so 134512 becomes 1:45 PM. A negative value or one above 235959 gives an empty string.
TEST(TrackSlots, LongToTimeExamples)
{
    struct Case { qint32 time; const char* off; const char* on; };
    const Case cases[] = {
        {0, "0:00:00", "0:00 AM"},       {45, "0:00:45", "0:00 AM"},     {130, "0:01:30", "0:01 AM"},
        {4500, "0:45:00", "0:45 AM"},    {93005, "9:30:05", "9:30 AM"},  {120000, "12:00:00", "12:00 PM"},
        {134512, "13:45:12", "1:45 PM"}, {235959, "23:59:59", "11:59 PM"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LongToTime(c.time, false), c.off) << c.time;
        EXPECT_EQ(LongToTime(c.time, true), c.on) << c.time;
    }
    EXPECT_EQ(LongToTime(1234567, false), "");
    EXPECT_EQ(LongToTime(-5, true), "");
}

// 09:59:50 to 10:00:10 is 20 seconds, and 1 in minutes. The unit name is case-insensitive. A
// reversed span, an unknown unit or an impossible date such as 20241399 gives 0.
TEST(TrackSlots, ElapsedTimeExamples)
{
    EXPECT_EQ(GetElapsedTime(20240301, 95950, 20240301, 100010, "S"), 20);
    EXPECT_EQ(GetElapsedTime(20240301, 95950, 20240301, 100010, "MIN"), 1);
    EXPECT_EQ(GetElapsedTime(20240301, 95950, 20240301, 100010, "min"), 1);
    EXPECT_EQ(GetElapsedTime(20240301, 100010, 20240301, 95950, "S"), 0);  // end before start
    EXPECT_EQ(GetElapsedTime(20240302, 0, 20240301, 235959, "S"), 0);      // start date after end date
    EXPECT_EQ(GetElapsedTime(20240301, 0, 20240301, 10, "WEEK"), 0);
    EXPECT_EQ(GetElapsedTime(20240301, 0, 20240302, 0, "D"), 1);
    EXPECT_EQ(GetElapsedTime(20241399, 0, 20241400, 0, "S"), 0);  // not a date
}

// Codes 300, 350 and 450 stand for 30, 15 and 45 seconds, and other codes count minutes: 2 gives
// 120. 600 gives 36000, beyond the qint16 range of 32767, so the result is not computed in 16
// bits.
TEST(TrackSlots, StopThresholds)
{
    EXPECT_EQ(StopThresholdSeconds(350), 15);
    EXPECT_EQ(StopThresholdSeconds(300), 30);
    EXPECT_EQ(StopThresholdSeconds(450), 45);
    EXPECT_EQ(StopThresholdSeconds(2), 120);
    EXPECT_EQ(StopThresholdSeconds(600), 36000);  // no 16-bit overflow
}

// Speed and band width map to a palette index. Band 5 switches at 41 and band 10 at 16; speeds
// past the top, such as 96 and 126, give 13. Band 0 has no table and gives -1.
TEST(SpeedBands, BothTables)
{
    struct Case { double speed; int band; int index; };
    const Case cases[] = {
        {40.9, 5, 8}, {41.0, 5, 5}, {45, 5, 5}, {46, 5, 1}, {95, 5, 9}, {96, 5, 13}, {0, 5, 8}, {250, 5, 13},
        {15, 10, 8}, {16, 10, 5}, {25.9, 10, 5}, {105, 10, 10}, {125, 10, 9}, {126, 10, 13}, {0, 10, 8},
        {60, 0, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(SpeedBandIndex(c.speed, c.band), c.index) << c.speed << " " << c.band;
    EXPECT_EQ(PaletteColor(11), QColor(0, 255, 255));
    EXPECT_EQ(PaletteColor(7), QColor(192, 192, 192));
}

// Ids run upward from 501, and the first hand-out leaves -99 in the first id entry. After 2999 the
// pool returns 0 until Reset starts it again at 501.
TEST(TrackSymbolPool, HandsOutAndResets)
{
    TrackSymbolPool pool;
    EXPECT_EQ(pool.GetFreeTrackSymbolID(), 501);
    EXPECT_EQ(pool.mlTrackSymbolIDs[0], -99);
    EXPECT_EQ(pool.GetFreeTrackSymbolID(), 502);
    int last = 0;
    for (int i = 0; i < 5000; ++i) {
        const int id = pool.GetFreeTrackSymbolID();
        if (id == 0) break;
        last = id;
    }
    EXPECT_EQ(last, 2999);
    EXPECT_EQ(pool.GetFreeTrackSymbolID(), 0);
    pool.Reset();
    EXPECT_EQ(pool.GetFreeTrackSymbolID(), 501);
}
