// The map's track across the nights the clocks change: its points in the
// order recorded, gaps as the time that passed; and a stop time given to
// the minute takes in that minute, as the reports do.
#include "TrackFixture.h"

#include "mapwindow/TrackDrawing.h"
#include "mapwindow/TrackLoader.h"
#include "tests/support/ClockChangeDrives.h"

using namespace tracktest;
using clockdrives::ClockChange;

namespace {

class TrackClockTest : public TrackDbTest {
protected:
    void TearDown() override
    {
        SetLocalTimeZone(QTimeZone());
        TrackDbTest::TearDown();
    }
    void StoreDrive(const ClockChange& change)
    {
        ASSERT_TRUE(Db->Execute("DELETE FROM GPSCoordinates"));
        ASSERT_TRUE(Db->Execute("DELETE FROM EmployeeTrackActivity"));
        Track(1, 10, 20, qint32(change.Date));
        m_drive = clockdrives::Drive(change);
        for (const auto& p : m_drive) Point(1, qint32(p.Date), qint32(p.Time), p.Longitude, p.Latitude, p.Speed);
    }
    TrackLoadResult Load(qint32 date, qint16 interval, qint32 stopTime = 235959)
    {
        TrackLoadRequest request;
        request.Parameters.StartDate = request.Parameters.StopDate = date;
        request.Parameters.StartTime = 0;
        request.Parameters.StopTime = stopTime;
        request.Parameters.TimeInterval = interval;
        request.Parameters.EmployeeNumber = 10;
        request.Parameters.VehicleNumber = 20;
        request.SubjectText = "VAN7 - Ann";
        Table = TrackingInfoTable{};
        return LoadTrackingSubjectArray(*Db, Table, request, Pool);
    }
    // The drawn line's longitudes, which the drive made one by one eastward.
    std::vector<double> DrawnLongitudes(qint32 stopTime = 235959)
    {
        std::vector<DrawnPoint> points;
        QString error;
        EXPECT_TRUE(ReadTrackPoints(*Db, 1, 0, stopTime, points, &error)) << error.toStdString();
        std::vector<double> out;
        for (const DrawnPoint& p : points) out.push_back(p.Longitude);
        return out;
    }
    std::vector<double> DriveLongitudes() const
    {
        std::vector<double> out;
        for (const auto& p : m_drive) out.push_back(p.Longitude);
        return out;
    }

    std::vector<clockdrives::DrivePoint> m_drive;
    TrackingInfoTable Table{};
    TrackSymbolPool Pool;
};

TEST_F(TrackClockTest, ClocksBackTheLineAndItsEndFollowTheDriveWithoutAStop)
{
    for (const ClockChange& change : clockdrives::ClocksBack()) {
        StoreDrive(change);
        EXPECT_EQ(DrawnLongitudes(), DriveLongitudes()) << change.Note;
        const TrackLoadResult r = Load(qint32(change.Date), 1);
        ASSERT_EQ(r.Outcome, TrackLoadOutcome::Loaded) << change.Note;
        const TrackDayRecord& day = Table[r.Slot].TrackDays[0];
        EXPECT_EQ(day.StartText.toStdString(), TrackPointText(qint32(change.Date), qint32(change.FirstTime)).toStdString())
            << change.Note;
        EXPECT_EQ(day.EndText.toStdString(), TrackPointText(qint32(change.Date), qint32(change.LastTime)).toStdString())
            << change.Note;
        EXPECT_DOUBLE_EQ(day.EndLongitude, m_drive.back().Longitude) << change.Note;
        EXPECT_EQ(day.StopCount, 0) << change.Note;
    }
}

// A download begun in the hour shown twice and stored after the one that
// followed it (a cut-off copy processed late, a file given again): the line
// and the track's ends still follow the drive, without a stop.
TEST_F(TrackClockTest, ADownloadStoredAfterALaterOneComesFirst)
{
    for (const ClockChange& change : clockdrives::BegunInTheHourShownTwice()) {
        ASSERT_TRUE(Db->Execute("DELETE FROM GPSCoordinates"));
        ASSERT_TRUE(Db->Execute("DELETE FROM EmployeeTrackActivity"));
        Track(1, 10, 20, qint32(change.Date));
        m_drive = clockdrives::Drive(change);
        for (const auto& [p, download] : clockdrives::StoredLaterFirst(m_drive, 60))
            ASSERT_TRUE(Db->Execute("INSERT INTO GPSCoordinates (TrackID, DownloadID, Longitude, Latitude, RCVDate, "
                                    "RCVTime, Speed) VALUES (1,?,?,?,?,?,?)",
                                    {download, p.Longitude, p.Latitude, qlonglong(p.Date), qlonglong(p.Time), p.Speed}));
        EXPECT_EQ(DrawnLongitudes(), DriveLongitudes()) << change.Note;
        const TrackLoadResult r = Load(qint32(change.Date), 1);
        ASSERT_EQ(r.Outcome, TrackLoadOutcome::Loaded) << change.Note;
        const TrackDayRecord& day = Table[r.Slot].TrackDays[0];
        EXPECT_EQ(day.StartText.toStdString(), TrackPointText(qint32(change.Date), qint32(change.FirstTime)).toStdString())
            << change.Note;
        EXPECT_EQ(day.EndText.toStdString(), TrackPointText(qint32(change.Date), qint32(change.LastTime)).toStdString())
            << change.Note;
        EXPECT_DOUBLE_EQ(day.EndLongitude, m_drive.back().Longitude) << change.Note;
        EXPECT_EQ(day.StopCount, 0) << change.Note;
    }
}

// Downloads of the hour shown twice that their own points cannot place
// (wholly in the hour, the clock never going back): the line, the day's
// ends and its stops follow the drive in every order stored, or as recorded
// where only the order stored tells it.
TEST_F(TrackClockTest, DownloadsWhollyInTheHourShownTwiceFollowTheDrive)
{
    for (const clockdrives::DownloadsNight& night : clockdrives::DownloadsInTheHourShownTwice()) {
        const auto downloads = clockdrives::DownloadDrives(night);
        m_drive = clockdrives::Driven(downloads);
        for (const std::vector<size_t>& storing : clockdrives::StoringOrders(night)) {
            const std::string note = std::string(night.Note) + ", " + clockdrives::StoringText(storing);
            ASSERT_TRUE(Db->Execute("DELETE FROM GPSCoordinates"));
            ASSERT_TRUE(Db->Execute("DELETE FROM EmployeeTrackActivity"));
            Track(1, 10, 20, qint32(night.Date));
            for (const auto& [p, download] : clockdrives::StoredInOrder(downloads, storing))
                ASSERT_TRUE(Db->Execute("INSERT INTO GPSCoordinates (TrackID, DownloadID, Longitude, Latitude, "
                                        "RCVDate, RCVTime, Speed) VALUES (1,?,?,?,?,?,?)",
                                        {download, p.Longitude, p.Latitude, qlonglong(p.Date), qlonglong(p.Time),
                                         p.Speed}));
            EXPECT_EQ(DrawnLongitudes(), DriveLongitudes()) << note;
            const TrackLoadResult r = Load(qint32(night.Date), 1);
            ASSERT_EQ(r.Outcome, TrackLoadOutcome::Loaded) << note;
            const TrackDayRecord& day = Table[r.Slot].TrackDays[0];
            EXPECT_EQ(day.StartText.toStdString(),
                      TrackPointText(qint32(night.Date), qint32(night.FirstTime)).toStdString())
                << note;
            EXPECT_EQ(day.EndText.toStdString(), TrackPointText(qint32(night.Date), qint32(night.LastTime)).toStdString())
                << note;
            EXPECT_DOUBLE_EQ(day.EndLongitude, m_drive.back().Longitude) << note;
            EXPECT_EQ(day.StopCount, night.Stops) << note;
            double stopped = 0;
            for (int k = 0; k < day.StopCount; ++k) stopped += day.Stops[size_t(k)].Duration;
            EXPECT_DOUBLE_EQ(stopped, night.StopMinutes * 60.0) << note;
        }
    }
}

TEST_F(TrackClockTest, ClocksForwardTheSkippedHourIsNoStop)
{
    for (const ClockChange& change : clockdrives::ClocksForward()) {
        StoreDrive(change);
        EXPECT_EQ(DrawnLongitudes(), DriveLongitudes()) << change.Note;
        const TrackLoadResult r = Load(qint32(change.Date), 1);
        ASSERT_EQ(r.Outcome, TrackLoadOutcome::Loaded) << change.Note;
        EXPECT_EQ(Table[r.Slot].TrackDays[0].StopCount, 0) << change.Note;
    }
    // A real stop across the change is as long as it lasted: from 01:50 EST
    // to 03:10 EDT is 20 minutes.
    SetLocalTimeZone(QTimeZone("America/New_York"));
    ASSERT_TRUE(Db->Execute("DELETE FROM GPSCoordinates"));
    Point(1, 20260308, 15000, -1.0, 50.0);
    Point(1, 20260308, 31000, -1.0, 50.0);
    const TrackLoadResult r = Load(20260308, 1);
    ASSERT_EQ(r.Outcome, TrackLoadOutcome::Loaded);
    const TrackDayRecord& day = Table[r.Slot].TrackDays[0];
    ASSERT_EQ(day.StopCount, 1);
    EXPECT_DOUBLE_EQ(day.Stops[0].Duration, 1200.0);
}

TEST_F(TrackClockTest, StopTimeGivenToTheMinuteTakesInItsLastMinute)
{
    SetLocalTimeZone(QTimeZone("UTC"));
    Track(1, 10, 20, 20260105);
    Point(1, 20260105, 235800, -1.0, 50.0);
    Point(1, 20260105, 235930, -1.1, 50.0);
    EXPECT_EQ(DrawnLongitudes(235900), (std::vector<double>{-1.0, -1.1}));
    const TrackLoadResult r = Load(20260105, 1, 235900);
    ASSERT_EQ(r.Outcome, TrackLoadOutcome::Loaded);
    EXPECT_EQ(r.PointCount, 2);
    EXPECT_EQ(Table[r.Slot].TrackDays[0].EndText.toStdString(), "01/05/2026 11:59pm");
    // Given to the second, the stop time is the last second.
    EXPECT_EQ(DrawnLongitudes(235929), (std::vector<double>{-1.0}));
}

}  // namespace
