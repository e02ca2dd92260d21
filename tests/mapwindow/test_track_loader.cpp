// Loading a subject's track into a slot.
#include "TrackFixture.h"

#include "mapwindow/TrackLoader.h"

using namespace tracktest;

namespace {
class TrackLoaderTest : public TrackDbTest {
protected:
    // Fills a request whose daily window is startTime..stopTime as HHMMSS integers (default the
    // whole day) and whose interval code is passed through. CurrentSlot -1 lets the loader pick
    // the first free slot. Table and Pool live on in the fixture, so each Load in one test can
    // take a new slot and new symbol ids.
    TrackLoadResult Load(qint32 employee, qint32 vehicle, qint32 from, qint32 to, qint16 interval = 300,
                         bool single = false, qint32 startTime = 0, qint32 stopTime = 235959)
    {
        TrackLoadRequest request;
        request.Parameters.StartDate = from;
        request.Parameters.StopDate = to;
        request.Parameters.StartTime = startTime;
        request.Parameters.StopTime = stopTime;
        request.Parameters.TimeInterval = interval;
        request.Parameters.EmployeeNumber = employee;
        request.Parameters.VehicleNumber = vehicle;
        request.CurrentSlot = -1;
        request.SingleSubject = single;
        request.SubjectText = "VAN7 - Ann";
        return LoadTrackingSubjectArray(*Db, Table, request, Pool);
    }
    // Value-initialised, so every slot starts with employee and vehicle 0/0, which the slot search
    // counts as free; the first load therefore lands in slot 0.
    TrackingInfoTable Table{};
    TrackSymbolPool Pool;
};
// Points at 10:00:00, 10:00:10, 10:05:10 and 10:05:20 with code 300, whose threshold is 30
// seconds. Only the 300-second gap from 10:00:10 to 10:05:10 reaches it, so there is one stop,
// stamped with the point before the gap and lasting 300.
TEST_F(TrackLoaderTest, WorkedExampleGivesOneStop)
{
    Track(1, 10, 20, 20240301);
    Point(1, 20240301, 100000, -1.0, 50.0);
    Point(1, 20240301, 100010, -1.1, 50.1);
    Point(1, 20240301, 100510, -1.2, 50.2);
    Point(1, 20240301, 100520, -1.3, 50.3);
    const TrackLoadResult r = Load(10, 20, 20240301, 20240301, 300, true);
    ASSERT_EQ(r.Outcome, TrackLoadOutcome::Loaded);
    EXPECT_FALSE(r.UnexpectedError());
    const TrackingInfoRecord& slot = Table[r.Slot];
    EXPECT_EQ(r.Slot, 0);
    // One entry per loaded date plus a spare whose TrackDate is 0 and which keeps a single stop
    // entry.
    ASSERT_EQ(slot.TrackDays.size(), 2u);
    const TrackDayRecord& day = slot.TrackDays[0];
    EXPECT_EQ(day.StopCount, 1);
    EXPECT_EQ(day.Stops[0].StopTime, 100010);
    EXPECT_DOUBLE_EQ(day.Stops[0].Longitude, -1.1);
    EXPECT_DOUBLE_EQ(day.Stops[0].Duration, 300.0);
    EXPECT_EQ(day.StartText, "03/01/2024 10:00am");
    EXPECT_EQ(day.EndText, "03/01/2024 10:05am");
    EXPECT_EQ(day.TrackID, 1);
    // 501 is the pool's first id. The three-date test shows that only the last date gets an end
    // symbol.
    EXPECT_EQ(day.EndSymbolID, 501);
    EXPECT_EQ(slot.TrackPen, 11);
    EXPECT_EQ(slot.TrackDays[1].TrackDate, 0);
    EXPECT_EQ(slot.TrackDays[1].Stops.size(), 1u);
    // A single-subject load appends the date to the plotted text and hides the dates box. The
    // range load in the next test does neither.
    EXPECT_EQ(r.PlottedItemText, "T - VAN7 - Ann :   03/01/2024");
    EXPECT_FALSE(r.DatesBoxVisible);
}

// Each date runs from 08:00:0d to 09:00:00. That one-hour gap is the only stop at the default code
// 300.
TEST_F(TrackLoaderTest, ThreeDatesAndTheSpare)
{
    for (int d = 0; d < 3; ++d) {
        Track(d + 1, 10, 20, 20240301 + d);
        Point(d + 1, 20240301 + d, 80000 + d, -1.0 - d, 50.0);
        Point(d + 1, 20240301 + d, 90000, -1.5 - d, 50.5);
    }
    const TrackLoadResult r = Load(10, 20, 20240301, 20240303);
    ASSERT_EQ(r.Outcome, TrackLoadOutcome::Loaded);
    const auto& days = Table[r.Slot].TrackDays;
    ASSERT_EQ(days.size(), 4u);
    for (int d = 0; d < 3; ++d) {
        EXPECT_EQ(days[d].TrackDate, 20240301 + d);
        EXPECT_EQ(days[d].TrackID, d + 1);
        EXPECT_DOUBLE_EQ(days[d].StartLongitude, -1.0 - d);
        EXPECT_DOUBLE_EQ(days[d].EndLongitude, -1.5 - d);
        EXPECT_EQ(days[d].EndSymbolID, d == 2 ? 501 : 0);
        // The first point of a date ends no stop, however long the night was.
        EXPECT_EQ(days[d].StopCount, 1);  // the 1-hour gap inside the day
    }
    EXPECT_EQ(days[3].TrackDate, 0);
    EXPECT_EQ(r.PlottedItemText, "T - VAN7 - Ann");
    EXPECT_TRUE(r.DatesBoxVisible);
}

TEST_F(TrackLoaderTest, OnePoint)
{
    Track(4, 10, 20, 20240301);
    Point(4, 20240301, 120000, -2.0, 51.0);
    const TrackLoadResult r = Load(10, 20, 20240301, 20240301);
    ASSERT_EQ(r.Outcome, TrackLoadOutcome::Loaded);
    const TrackDayRecord& day = Table[r.Slot].TrackDays[0];
    EXPECT_EQ(day.StartText, day.EndText);
    EXPECT_DOUBLE_EQ(day.StartLongitude, day.EndLongitude);
    EXPECT_EQ(day.StopCount, 0);
    EXPECT_EQ(day.TrackID, 4);
}

TEST_F(TrackLoaderTest, GapThresholdsAndCodes)
{
    // Interval code, gap between two points in seconds, and expected stop count. Each pair is a
    // gap exactly at the threshold, which counts, and one second under it, which does not.
    struct Case { qint16 code; qint32 gap; int stops; };
    const Case cases[] = {
        {300, 30, 1}, {300, 29, 0}, {350, 15, 1}, {350, 14, 0}, {450, 45, 1},
        {450, 44, 0}, {2, 120, 1},  {2, 119, 0},  {0, 60, 1},   {-3, 59, 0},
    };
    int track = 100;
    for (const Case& c : cases) {
        ++track;
        // A separate vehicle per case keeps each load to its own single track.
        const qint32 vehicle = track;
        Track(track, 10, vehicle, 20240301);
        Point(track, 20240301, 100000, -1.0, 50.0);
        // Turns the gap into HHMMSS added to 10:00:00. For a gap of 120 this is 100000 + 2*100 + 0
        // = 100200, or 10:02:00; for a gap of 45 it is 100045.
        Point(track, 20240301, 100000 + (c.gap / 60) * 100 + c.gap % 60, -1.0, 50.0);
        const TrackLoadResult r = Load(10, vehicle, 20240301, 20240301, c.code);
        ASSERT_EQ(r.Outcome, TrackLoadOutcome::Loaded);
        EXPECT_EQ(Table[r.Slot].TrackDays[0].StopCount, c.stops) << c.code << " gap " << c.gap;
    }
}

// Sixty points a minute apart at code 1 give 59 gaps. The count stops at 51, both in StopCount and
// in the Stops list.
TEST_F(TrackLoaderTest, FiftyOneStopsAtMost)
{
    Track(1, 10, 20, 20240301);
    for (int i = 0; i < 60; ++i) Point(1, 20240301, 80000 + i * 100, -1.0, 50.0);  // a minute apart
    const TrackLoadResult r = Load(10, 20, 20240301, 20240301, 1);
    ASSERT_EQ(r.Outcome, TrackLoadOutcome::Loaded);
    EXPECT_EQ(Table[r.Slot].TrackDays[0].StopCount, 51);
    EXPECT_EQ(Table[r.Slot].TrackDays[0].Stops.size(), 51u);
}

// A track stored under employee -99 is found only for a -99 request, not by the other employee
// sharing vehicle 20.
TEST_F(TrackLoaderTest, MinusNinetyNineSubjectsMatchOnlyTheirOwn)
{
    Track(1, -99, 20, 20240301);
    Point(1, 20240301, 80000, -1.0, 50.0);
    Track(2, 10, 20, 20240301);
    Point(2, 20240301, 80000, -3.0, 52.0);
    const TrackLoadResult r = Load(-99, 20, 20240301, 20240301);
    ASSERT_EQ(r.Outcome, TrackLoadOutcome::Loaded);
    EXPECT_EQ(Table[r.Slot].TrackDays[0].TrackID, 1);
    EXPECT_EQ(Table[r.Slot].EmployeeNumber, -99);
}

// The only point, at 05:00, lies outside the 06:00 to 22:00 window. The loader reports no points
// and sets the slot back to -1/-1, which still counts as free.
TEST_F(TrackLoaderTest, NoPointsReleasesTheSlot)
{
    Track(1, 10, 20, 20240301);
    Point(1, 20240301, 50000, -1.0, 50.0);  // outside the daily window
    const TrackLoadResult r = Load(10, 20, 20240301, 20240301, 2, true, 60000, 220000);
    EXPECT_EQ(r.Outcome, TrackLoadOutcome::NoPoints);
    EXPECT_EQ(r.ErrorText, "ERROR:  Failed to locate coordinate Information!");
    EXPECT_EQ(Table[0].EmployeeNumber, -1);
    EXPECT_EQ(Table[0].VehicleNumber, -1);
    EXPECT_TRUE(IsTrackingSlotFree(Table[0]));
}

// When every slot is taken, the loader returns NoFreeSlot and leaves all slot contents as they
// were.
TEST_F(TrackLoaderTest, AllSlotsFullChangesNothing)
{
    for (auto& slot : Table) {
        slot.EmployeeNumber = 1;
        slot.VehicleNumber = 1;
    }
    const TrackLoadResult r = Load(10, 20, 20240301, 20240301);
    EXPECT_EQ(r.Outcome, TrackLoadOutcome::NoFreeSlot);
    EXPECT_EQ(r.ErrorText, "Failed to locate an Available TrackingInfoRecord");
    for (const auto& slot : Table) EXPECT_EQ(slot.EmployeeNumber, 1);
}

// Dropping the coordinates table makes the query fail. The error text starts with an error number
// and the slot is freed again.
TEST_F(TrackLoaderTest, DatabaseErrorReleasesTheSlotAndSaysSo)
{
    ASSERT_TRUE(Db->Execute("DROP TABLE GPSCoordinates"));
    const TrackLoadResult r = Load(10, 20, 20240301, 20240301);
    EXPECT_EQ(r.Outcome, TrackLoadOutcome::Failed);
    EXPECT_TRUE(r.UnexpectedError());
    EXPECT_TRUE(r.ErrorText.startsWith("Error no. "));
    EXPECT_TRUE(IsTrackingSlotFree(Table[0]));
}

// 40000 points one second apart are inserted inside one transaction. At code 2 (120 seconds) no
// gap is long enough for a stop.
TEST_F(TrackLoaderTest, FortyThousandPointDay)
{
    Track(1, 10, 20, 20240301);
    ASSERT_TRUE(Db->Begin());
    for (int i = 0; i < 40000; ++i) {
        const int s = 6 * 3600 + i;
        // Converts s, seconds since midnight, to HHMMSS. For example, i = 3599 gives s = 25199,
        // which is 06:59:59 or 65959; the last point, i = 39999, is 17:06:39.
        Point(1, 20240301, (s / 3600) * 10000 + (s / 60 % 60) * 100 + s % 60, -1.0 + i * 1e-5, 50.0);
    }
    ASSERT_TRUE(Db->Commit());
    const TrackLoadResult r = Load(10, 20, 20240301, 20240301, 2);
    ASSERT_EQ(r.Outcome, TrackLoadOutcome::Loaded);
    EXPECT_EQ(r.PointCount, 40000);
    EXPECT_EQ(Table[r.Slot].TrackDays[0].StopCount, 0);
}

}  // namespace
