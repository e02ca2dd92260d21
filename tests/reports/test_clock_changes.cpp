// Reports across the nights the clocks change (times stored as local time):
// miles and minutes of a drive against the truth, the points in the order
// recorded; and a stop time given to the minute takes in that minute.
#include "ReportTestFixture.h"
#include "reports/ReportQueries.h"
#include "tests/support/ClockChangeDrives.h"

namespace {

using clockdrives::ClockChange;

class ClockChangeReportTest : public ReportDbTest {
protected:
    void SetUp() override
    {
        ReportDbTest::SetUp();
        Exec(QStringLiteral("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier) VALUES (9, 'Van 9')"));
        Exec(QStringLiteral("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (5, 'Doe, Jane')"));
        m_state.MaxSpeedText = QStringLiteral("55");
    }
    void TearDown() override
    {
        SetLocalTimeZone(QTimeZone());
        ReportDbTest::TearDown();
    }

    // Stores the drive as track 1 of employee 5 in van 9 and compiles report 1
    // (one minute stop interval) over its date. With a cut the drive is two
    // downloads, the later stored first.
    void RunOver(const ClockChange& change, size_t laterFirstCut = 0)
    {
        Exec(QStringLiteral("DELETE FROM GPSCoordinates"));
        Exec(QStringLiteral("DELETE FROM EmployeeTrackActivity"));
        const auto drive = clockdrives::Drive(change);
        AddTrack(1, 5, 9, change.Date);
        if (laterFirstCut == 0) {
            for (const auto& p : drive) AddPoint(1, p.Date, p.Time, p.Speed, p.Longitude, p.Latitude);
        } else {
            for (const auto& [p, download] : clockdrives::StoredLaterFirst(drive, laterFirstCut))
                Exec(QStringLiteral("INSERT INTO GPSCoordinates (TrackID, DownloadID, Longitude, Latitude, RCVDate, "
                                    "RCVTime, Speed) VALUES (1,?,?,?,?,?,?)"),
                     {download, p.Longitude, p.Latitude, qlonglong(p.Date), qlonglong(p.Time), p.Speed});
        }
        m_state.ReportParameters = {change.Date, change.Date, 0, 235900, 1};
        cReportRun run(m_state, m_run, m_progress, m_addresses, &FakeDistance);
        ASSERT_EQ(run.ProcessGPSReport(1, SubjectPoints(change.Date, change.Date, false)), 0) << change.Note;
    }

    // Stores points of downloads as track 1 of employee 5 in van 9 and
    // compiles report 1 (one minute stop interval) over their date.
    void RunOverStored(long date, const std::vector<clockdrives::StoredPoint>& stored, const std::string& note)
    {
        Exec(QStringLiteral("DELETE FROM GPSCoordinates"));
        Exec(QStringLiteral("DELETE FROM EmployeeTrackActivity"));
        AddTrack(1, 5, 9, date);
        for (const auto& [p, download] : stored)
            Exec(QStringLiteral("INSERT INTO GPSCoordinates (TrackID, DownloadID, Longitude, Latitude, RCVDate, "
                                "RCVTime, Speed) VALUES (1,?,?,?,?,?,?)"),
                 {download, p.Longitude, p.Latitude, qlonglong(p.Date), qlonglong(p.Time), p.Speed});
        m_state.ReportParameters = {date, date, 0, 235900, 1};
        cReportRun run(m_state, m_run, m_progress, m_addresses, &FakeDistance);
        ASSERT_EQ(run.ProcessGPSReport(1, SubjectPoints(date, date, false)), 0) << note;
    }

    struct Totals {
        double miles = 0;
        long minutes = 0, transitMinutes = 0, stops = 0;
    };
    Totals Header()
    {
        Totals t;
        auto rs = m_run.OpenRecordset(QStringLiteral(
            "SELECT TotalMileage, TotalTime, TotalTransitTime, TotalNumberOfStops FROM GPSTrackingRPTHeader"));
        if (!rs || rs->AtEOF()) return t;
        t.miles = rs->Field(0).toDouble();
        t.minutes = rs->Field(1).toLongLong();
        t.transitMinutes = rs->Field(2).toLongLong();
        t.stops = rs->Field(3).toLongLong();
        return t;
    }
    // The transit rows: start|stop|minutes|miles, joined by "; ".
    std::string Legs()
    {
        QStringList out;
        auto rs = m_run.OpenRecordset(QStringLiteral(
            "SELECT StartTime, StopTime, TimeDuration, totalMiles FROM GPSTrackRPT WHERE IsTransit "
            "ORDER BY ReportRecordNumber"));
        for (; rs && !rs->AtEOF(); rs->MoveNext())
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(rs->Text(QStringLiteral("StartTime")), rs->Text(QStringLiteral("StopTime")))
                       .arg(rs->Field(2).toLongLong())
                       .arg(rs->Field(3).toDouble(), 0, 'f', 2);
        return out.join(QStringLiteral("; ")).toStdString();
    }

    struct Leg {
        long start = 0, stop = 0, minutes = 0;
        double miles = 0;
    };
    std::vector<Leg> LegRows()
    {
        std::vector<Leg> out;
        auto rs = m_run.OpenRecordset(QStringLiteral(
            "SELECT StartTime, StopTime, TimeDuration, totalMiles FROM GPSTrackRPT WHERE IsTransit "
            "ORDER BY ReportRecordNumber"));
        for (; rs && !rs->AtEOF(); rs->MoveNext())
            out.push_back({rs->Field(0).toLongLong(), rs->Field(1).toLongLong(), rs->Field(2).toLongLong(),
                           rs->Field(3).toDouble()});
        return out;
    }

    ReportState m_state;
    FakeProgress m_progress;
    FakeAddresses m_addresses;
};

// Two real hours through the hour shown twice: read by clock time the two
// passes interleave into a zig-zag (171 miles in 85 minutes were printed).
TEST_F(ClockChangeReportTest, ClocksBackTwoHoursAreTwentyFourMilesInOneHundredTwentyMinutes)
{
    for (const ClockChange& change : clockdrives::ClocksBack()) {
        RunOver(change);
        const Totals t = Header();
        EXPECT_NEAR(t.miles, 24.0, 1e-6) << change.Note;
        EXPECT_EQ(t.minutes, 120) << change.Note;
        EXPECT_EQ(t.transitMinutes, 120) << change.Note;
        EXPECT_EQ(t.stops, 0) << change.Note;
        // One leg from the first point recorded to the last, in that order.
        EXPECT_EQ(Legs(), QStringLiteral("%1|%2|120|24.00").arg(change.FirstTime).arg(change.LastTime).toStdString())
            << change.Note;
    }
}

// A download begun in the hour shown twice and stored after the one that
// followed it (a cut-off copy processed late, a file given again): 80 real
// minutes and 16 miles still, one leg from the first point to the last.
TEST_F(ClockChangeReportTest, ADownloadStoredAfterALaterOneComesFirst)
{
    for (const ClockChange& change : clockdrives::BegunInTheHourShownTwice()) {
        RunOver(change, 60);
        const Totals t = Header();
        EXPECT_NEAR(t.miles, 16.0, 1e-6) << change.Note;
        EXPECT_EQ(t.minutes, 80) << change.Note;
        EXPECT_EQ(t.transitMinutes, 80) << change.Note;
        EXPECT_EQ(t.stops, 0) << change.Note;
        EXPECT_EQ(Legs(), QStringLiteral("%1|%2|80|16.00").arg(change.FirstTime).arg(change.LastTime).toStdString())
            << change.Note;
    }
}

// Downloads of the hour shown twice that their own points cannot place
// (wholly in the hour, the clock never going back): miles, minutes and
// stops are the drive's in every order stored, or as recorded where only
// the order stored tells it; the legs run from the first point to the last.
TEST_F(ClockChangeReportTest, DownloadsWhollyInTheHourShownTwiceAreTheDrivesMilesAndMinutes)
{
    for (const clockdrives::DownloadsNight& night : clockdrives::DownloadsInTheHourShownTwice()) {
        const auto downloads = clockdrives::DownloadDrives(night);
        const size_t points = clockdrives::Driven(downloads).size();
        for (const std::vector<size_t>& storing : clockdrives::StoringOrders(night)) {
            const std::string note = std::string(night.Note) + ", " + clockdrives::StoringText(storing);
            RunOverStored(night.Date, clockdrives::StoredInOrder(downloads, storing), note);
            const Totals t = Header();
            EXPECT_NEAR(t.miles, 0.1 * double(points - 1), 1e-6) << note;
            EXPECT_EQ(t.minutes, night.Minutes) << note;
            EXPECT_EQ(t.transitMinutes, night.Minutes - night.StopMinutes) << note;
            EXPECT_EQ(t.stops, night.Stops) << note;
            // The legs between the stops, from the first point to the last.
            const std::vector<Leg> legs = LegRows();
            ASSERT_EQ(legs.size(), size_t(night.Stops + 1)) << note << ": " << Legs();
            EXPECT_EQ(legs.front().start, night.FirstTime) << note << ": " << Legs();
            EXPECT_EQ(legs.back().stop, night.LastTime) << note << ": " << Legs();
            long minutes = 0;
            double miles = 0;
            for (const Leg& leg : legs) {
                minutes += leg.minutes;
                miles += leg.miles;
            }
            EXPECT_EQ(minutes, t.transitMinutes) << note;
            EXPECT_NEAR(miles, t.miles, 1e-6) << note;
        }
    }
}

// One real hour across the hour skipped: no stop in the gap, 60 minutes.
TEST_F(ClockChangeReportTest, ClocksForwardOneHourIsTwelveMilesInSixtyMinutesWithoutAStop)
{
    for (const ClockChange& change : clockdrives::ClocksForward()) {
        RunOver(change);
        const Totals t = Header();
        EXPECT_NEAR(t.miles, 12.0, 1e-6) << change.Note;
        EXPECT_EQ(t.minutes, 60) << change.Note;
        EXPECT_EQ(t.transitMinutes, 60) << change.Note;
        EXPECT_EQ(t.stops, 0) << change.Note;
        EXPECT_EQ(Legs(), QStringLiteral("%1|%2|60|12.00").arg(change.FirstTime).arg(change.LastTime).toStdString())
            << change.Note;
    }
}

// A minute of driving across the skipped hour is a minute, and the seconds
// over the limit are the seconds that passed.
TEST_F(ClockChangeReportTest, AMinuteAcrossTheSkippedHourIsAMinute)
{
    SetLocalTimeZone(QTimeZone("America/New_York"));
    AddTrack(1, 5, 9, 20260308);
    AddPoint(1, 20260308, 15930, 60, -100.000);  // 01:59:30 EST
    AddPoint(1, 20260308, 30000, 60, -99.999);   // 03:00:00 EDT, 30 seconds later
    AddPoint(1, 20260308, 30030, 60, -99.998);
    m_state.ReportParameters = {20260308, 20260308, 0, 235900, 1};
    cReportRun run(m_state, m_run, m_progress, m_addresses, &FakeDistance);
    ASSERT_EQ(run.ProcessGPSReport(1, SubjectPoints(20260308, 20260308, false)), 0);
    EXPECT_EQ(Legs(), "15930|30030|1|0.20");
    EXPECT_EQ(Header().stops, 0);
    // The parameter row: 60 seconds travelling, one minute over the limit.
    EXPECT_EQ(Count(QStringLiteral("SELECT Extra2 FROM Extra1")), 60);
    EXPECT_EQ(Count(QStringLiteral("SELECT Extra3 FROM Extra1")), 1);
}

// The default stop time 23:59 takes in the whole of its last minute, as the
// map's day (to 23:59:59) does: the report and the record check both see a
// point at 23:59:30.
TEST_F(ClockChangeReportTest, StopTimeGivenToTheMinuteTakesInItsLastMinute)
{
    SetLocalTimeZone(QTimeZone("UTC"));
    AddTrack(1, 5, 9, 20260105);
    AddPoint(1, 20260105, 235800, 30, -100.00);
    AddPoint(1, 20260105, 235830, 30, -99.99);
    AddPoint(1, 20260105, 235900, 30, -99.98);
    AddPoint(1, 20260105, 235930, 30, -99.97);
    m_state.ReportParameters = {20260105, 20260105, 0, 235900, 1};
    cReportRun run(m_state, m_run, m_progress, m_addresses, &FakeDistance);
    ASSERT_EQ(run.ProcessGPSReport(1, SubjectPoints(20260105, 20260105, false)), 0);
    EXPECT_EQ(Legs(), "235800|235930|1|3.00");
    // The requested period keeps the stop time as asked.
    EXPECT_EQ(Count(QStringLiteral("SELECT ReportStopTime FROM GPSTrackingRPTHeader")), 235900);

    // The record check of a period whose only point is in the last minute.
    Exec(QStringLiteral("DELETE FROM GPSCoordinates WHERE RCVTime < 235930"));
    ReportSelection selection;
    selection.Gps = GPSPointQuery{20260105, 20260105, 0, 235900, {{9, 5}}};
    EXPECT_EQ(CheckForReportRecords(m_run, selection, 1), 0);
    selection.Gps = GPSPointQuery{20260105, 20260105, 0, 235800, {{9, 5}}};
    EXPECT_EQ(CheckForReportRecords(m_run, selection, 1), 3);
}

}  // namespace
