// Deletion of tracking data keeps tracks, points and downloads consistent
// and changes nothing when it fails.
#include "core/TrackingDataDeletion.h"
#include "test_coreservices_support.h"

namespace {

// Builds one shared data set per test on CoreDbTest's database. Take counts rows in the three
// tables, so a test can prove a failed deletion left every row in place.
class DeletionTest : public CoreDbTest {
protected:
    void SetUp() override
    {
        CoreDbTest::SetUp();
        // Nothing can be inserted if the base setup failed, so stop here rather than pile up
        // follow-on failures.
        if (HasFatalFailure()) return;
        // Vehicle 7: tracks 1-3, points from downloads 100 and 101.
        // Vehicle 8: track 4, points from downloads 101 and 102.
        // Vehicle 9: tracks 5-8 on four days, download 103.
        // Employee 31 drives tracks 1 and 4.
        Track(1, 31, 7, 20050301);
        Track(2, 32, 7, 20050302);
        Track(3, 32, 7, 20050303);
        Track(4, 31, 8, 20050301);
        // Tracks 5 to 8 carry employee -99 and one date each, 20050301 to 20050304, which the
        // date-range cases cut.
        for (int i = 0; i < 4; ++i) Track(5 + i, -99, 9, 20050301 + i);
        // Downloads 100 and 101 belong to vehicle 7, 102 to vehicle 8 and 103 to vehicle 9.
        // Download 101 also holds points of vehicle 8's track 4.
        for (qlonglong d : {100, 101, 102, 103}) Download(d, d == 102 ? 8 : (d == 103 ? 9 : 7));
        Points(1, 100, 3);
        Points(2, 100, 2);
        Points(3, 101, 2);
        Points(4, 101, 2);
        Points(4, 102, 1);
        for (int t = 5; t <= 8; ++t) Points(t, 103, 2);
    }
    void Track(qlonglong id, qlonglong employee, qlonglong vehicle, qlonglong date)
    {
        Exec("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) "
             "VALUES (?,?,?,?)",
             {id, employee, vehicle, date});
    }
    void Download(qlonglong id, qlonglong vehicle)
    {
        Exec("INSERT INTO DownloadTrackingTable (DownloadID, VehicleID, EmployeeID) VALUES (?,?,?)",
             {id, vehicle, 31});
    }
    void Points(qlonglong track, qlonglong download, int count)
    {
        // Each point gets its own time: track 4, point 0 gets 100000 + 400 + 0 = 100400.
        for (int i = 0; i < count; ++i)
            Exec("INSERT INTO GPSCoordinates (TrackID, DownloadID, RCVDate, RCVTime, Longitude, Latitude, Speed) "
                 "VALUES (?,?,20050301,?,-90.5,38.6,10)",
                 {track, download, 100000 + static_cast<int>(track) * 100 + i});
    }
    struct Snapshot {
        qlonglong tracks, points, downloads;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot Take()
    {
        return {Count("SELECT COUNT(*) FROM EmployeeTrackActivity"), Count("SELECT COUNT(*) FROM GPSCoordinates"),
                Count("SELECT COUNT(*) FROM DownloadTrackingTable")};
    }
};

// Employee -1 and dates of 0 set no condition, so only vehicle 7 is selected. The callback runs
// three times, the number of tracks vehicle 7 has.
TEST_F(DeletionTest, OneVehicleLeavesOthersUntouched)
{
    int served = 0;
    EXPECT_EQ(DeleteGPSCoordinates(-1, 7, 0, 0, [&] { ++served; }), 0);
    EXPECT_EQ(served, 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EmployeeTrackActivity WHERE VehicleNumber = 7"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GPSCoordinates WHERE TrackID IN (1,2,3)"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DownloadTrackingTable WHERE DownloadID = 100"), 0);
    // Download 101 still holds points of vehicle 8.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DownloadTrackingTable WHERE DownloadID IN (101,102,103)"), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GPSCoordinates WHERE TrackID = 4"), 3);
    // Vehicle 9 keeps all 8 of its points: four tracks of two points each.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GPSCoordinates WHERE TrackID >= 5"), 8);
}

// Each row deletes by employee, vehicle and dates, and lists the tracks expected to remain. A date
// of 0 leaves that side open: vehicle 9 with 20050302 and 0 removes only tracks 7 and 8, dated
// after the 2nd.
TEST_F(DeletionTest, SelectionsByCondition)
{
    struct Case {
        long employee, vehicle, from, to;
        QList<int> tracksLeft;
    };
    const QList<int> all = {1, 2, 3, 4, 5, 6, 7, 8};
    const Case cases[] = {
        {-1, 9, 20050301, 20050304, {1, 2, 3, 4, 5, 8}},  // both dates exclusive
        {-1, 9, 20050302, 0, {1, 2, 3, 4, 5, 6}},
        {-1, 9, 0, 20050302, {1, 2, 3, 4, 6, 7, 8}},
        {31, -1, 0, 0, {2, 3, 5, 6, 7, 8}},
        {31, 8, 0, 0, {1, 2, 3, 5, 6, 7, 8}},
        {-1, 55, 0, 0, all},                               // a vehicle without tracks
    };
    for (const Case& c : cases) {
        // Each row needs the full data set again, so the loop runs SetUp itself and runs TearDown
        // after its checks.
        SetUp();  // a fresh database per case
        EXPECT_EQ(DeleteGPSCoordinates(c.employee, c.vehicle, c.from, c.to), 0);
        auto rs = goDatabase->OpenRecordset("SELECT TrackID FROM EmployeeTrackActivity ORDER BY TrackID");
        QList<int> left;
        for (; !rs->AtEOF(); rs->MoveNext()) left << rs->Field(0).toInt();
        EXPECT_EQ(left, c.tracksLeft) << c.employee << " " << c.vehicle << " " << c.from << " " << c.to;
        // No point may remain whose track was deleted.
        const qlonglong orphans = Count("SELECT COUNT(*) FROM GPSCoordinates WHERE TrackID NOT IN "
                                        "(SELECT TrackID FROM EmployeeTrackActivity)");
        EXPECT_EQ(orphans, 0);
        TearDown();
    }
}

// A call with no condition at all, or with employee -99 and vehicle -1, returns a negative result,
// changes no row and logs the error. Once gsDBName is empty, the call returns 0 and still changes
// nothing.
TEST_F(DeletionTest, NoConditionIsAFailure)
{
    const Snapshot before = Take();
    EXPECT_LT(DeleteGPSCoordinates(), 0);
    EXPECT_LT(DeleteGPSCoordinates(-99, -1, 0, 0), 0);  // -99 is no employee
    EXPECT_TRUE(Take() == before);
    EXPECT_TRUE(LogText().contains("Error occurred in DeleteGPSCoordinates:Globals"));
    gsDBName.clear();
    EXPECT_EQ(DeleteGPSCoordinates(-1, 7, 0, 0), 0);
    EXPECT_TRUE(Take() == before);
}

// The trigger makes every delete on EmployeeTrackActivity abort, so the deletion fails part way.
// The test expects all three counts unchanged, no transaction left open and the trigger's message
// in the log.
TEST_F(DeletionTest, FailureInTheMiddleChangesNothing)
{
    Exec("CREATE TRIGGER refuse_track_delete BEFORE DELETE ON EmployeeTrackActivity "
         "BEGIN SELECT RAISE(ABORT, 'forced failure'); END");
    const Snapshot before = Take();
    EXPECT_LT(DeleteGPSCoordinates(-1, 7, 0, 0), 0);
    EXPECT_TRUE(Take() == before);
    EXPECT_EQ(goDatabase->TransactionDepth(), 0);
    EXPECT_TRUE(LogText().contains("forced failure"));
}

// AdjustGPSCoordinates(31) moves employee 31's tracks 1 and 4 to -99, along with downloads 100 to
// 102, which hold their points. Download 103 holds only points of tracks 5 to 8 and keeps employee
// 31.
TEST_F(DeletionTest, VehicleOnlyConversion)
{
    EXPECT_EQ(AdjustGPSCoordinates(31), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EmployeeTrackActivity WHERE EmployeeNumber = 31"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EmployeeTrackActivity WHERE EmployeeNumber = -99 AND TrackID IN (1,4)"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DownloadTrackingTable WHERE EmployeeID = -99"), 3);  // 100, 101, 102
    EXPECT_EQ(Count("SELECT EmployeeID FROM DownloadTrackingTable WHERE DownloadID = 103"), 31);
}

}  // namespace
