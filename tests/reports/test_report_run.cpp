// The compilation run: run numbers, clearing, tracks, date and header rows,
// and the one transaction that a cancel or a failure rolls back whole.
#include "ReportTestFixture.h"
#include "core/MessageBox.h"
#include "platform/report/cReportEngine.h"
#include "reports/ReportQueries.h"
#include "reports/cReportRun.h"

namespace {

// Two consecutive dates in the YYYYMMDD form that the parameters and tables use.
constexpr long kDay1 = 20260105;
constexpr long kDay2 = 20260106;

// Each test starts from the base fixture's database, with one run state, fake progress and address
// services and a recorder of message boxes. Every Run call builds a fresh cReportRun over these.
// Whatever one run leaves in the state (report number, cancel flag, parameters) carries into the
// next.
class ReportRunTest : public ReportDbTest {
protected:
    void SetUp() override
    {
        ReportDbTest::SetUp();
        // The speed limit as text; the printed speed lines count the time spent over 55 mph.
        m_state.MaxSpeedText = QStringLiteral("55");
        // Requested period kDay1 00:00:00 to kDay2 23:59:59, with stop interval 1, printed as
        // "Stop interval: 1 minute".
        m_state.ReportParameters = {kDay1, kDay2, 0, 235959, 1};
        // Vehicle 4's identifier is blank; ADateWithTwoTracksPrintsTheStatisticsOfBoth drives it.
        Exec(QStringLiteral("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier) VALUES (9, 'Van 9'), (4, '  ')"));
        Exec(QStringLiteral("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (5, 'Doe, Jane')"));
    }

    // A track with a stop: moving 10 minutes (a point every 30 seconds, 0.01
    // degree apart), stopped 5, moving 10.
    void AddDriveWithStop(long track, long employee, long vehicle, long date, long startHour)
    {
        AddTrack(track, employee, vehicle, date);
        // The start hour as HHMMSS, e.g. 8 gives 80000.
        const long h = startHour * 10000;
        double lon = -100.0;
        // Turns seconds after the hour into HHMMSS without carrying minutes into hours, so it
        // holds only below 3600 s. Example: at(930) from hour 8 is 80000 + 15*100 + 30 = 81530.
        auto at = [h](long s) { return h + s / 60 * 100 + s % 60; };
        // 21 points at 40 mph from 0 to 600 s. Longitude grows 0.01 per point and keeps growing
        // across the gap, so the 21st point stands at -99.79.
        for (long s = 0; s <= 600; s += 30) AddPoint(track, date, at(s), 40, lon += 0.01);
        // Having no point between 600 and 900 s makes the 5-minute stop. Then 21 points at 60 mph
        // end at 1500 s, which is 08:25:00 for hour 8.
        for (long s = 900; s <= 1500; s += 30) AddPoint(track, date, at(s), 60, lon += 0.01);
    }

    // Takes the points of both fixture dates. The flag is set for report 2 and for ids from 21 up,
    // which these tests read per vehicle, and clear for the employee reports.
    SubjectQuery Subject(long reportId) { return SubjectPoints(kDay1, kDay2, reportId >= 21 || reportId == 2); }

    long Run(long reportId) { return Run(reportId, Subject(reportId)); }
    // A fresh run over the fixture's shared state. The tests read its answer as 0 on success, 3
    // when nothing was found or the run was cancelled, and -1 or another nonzero value on failure.
    long Run(long reportId, const SubjectQuery& subject)
    {
        cReportRun run(m_state, m_run, m_progress, m_addresses, &FakeDistance);
        return run.ProcessGPSReport(reportId, subject);
    }

    // The points of several employees, or vehicles, between two days.
    static SubjectQuery SubjectsPoints(long firstDay, long lastDay, bool byVehicle, const std::vector<long>& numbers)
    {
        // The IN list gets one placeholder per number, and Params must follow the placeholders'
        // order, both dates first. For numbers {5, 6} by employee, the clause is "EmployeeNumber
        // IN (?,?)" with params {firstDay, lastDay, 5, 6}. Rows come ordered by track, date and
        // time.
        SubjectQuery q;
        q.Sql = QStringLiteral(
                    "SELECT EmployeeTrackActivity.*, GPSCoordinates.* FROM EmployeeTrackActivity INNER JOIN GPSCoordinates "
                    "ON EmployeeTrackActivity.TrackID = GPSCoordinates.TrackID WHERE GPSCoordinates.RCVDate >= ? "
                    "AND GPSCoordinates.RCVDate <= ? AND EmployeeTrackActivity.%1 IN (%2) "
                    "ORDER BY EmployeeTrackActivity.TrackID, GPSCoordinates.RcvDate, GPSCoordinates.RcvTime")
                    .arg(byVehicle ? QStringLiteral("VehicleNumber") : QStringLiteral("EmployeeNumber"),
                         QStringList(qsizetype(numbers.size()), QStringLiteral("?")).join(u','));
        q.Params = {qlonglong(firstDay), qlonglong(lastDay)};
        for (long n : numbers) q.Params << qlonglong(n);
        return q;
    }

    // A time number so many seconds after a whole hour.
    static long At(long hour, long seconds)
    {
        // Unlike the lambda in AddDriveWithStop, this carries seconds into minutes and hours.
        // At(8, 930) is 29730 s, giving 8, 15 and 30, so 81530; At(9, 3700) gives 100140.
        const long s = hour * 3600 + seconds;
        return s / 3600 * 10000 + s / 60 % 60 * 100 + s % 60;
    }

    // The run's report as printed: its page text, or "" when it failed.
    std::string Printed(const char* layout, long reportId)
    {
        // Builds the report from the layout file with the report's GPS selection formula and a
        // fixed print time, so whole pages can be compared as text. A failed build fails the test
        // and yields "".
        QString error;
        const auto doc = reportengine::BuildDocument(m_run, QStringLiteral(ORV_SOURCE_DIR "/reports/layouts/") + layout,
                                                     GPSSelectionFormula(reportId),
                                                     QDateTime(QDate(2026, 1, 8), QTime(9, 30)), &error);
        EXPECT_TRUE(doc) << error.toStdString();
        return doc ? doc->ToText(1000).toStdString() : std::string();
    }

    // Read by every run: the parameters, the speed limit text and the cancel flag. The run writes
    // the current report number back here.
    ReportState m_state;
    // Records the progress frames, percent and status lines. Its onServe hook lets the cancel test
    // act while a run is under way.
    FakeProgress m_progress;
    FakeAddresses m_addresses;
    // Collects the message boxes shown during the test, for NoSubjectRowsTellsTheUserAndAnswers3.
    MsgBoxRecorder m_boxes;
};

TEST_F(ReportRunTest, RunNumbersFollowEveryReportsHeaders)
{
    cReportRun run(m_state, m_run, m_progress, m_addresses, &FakeDistance);
    // With no header rows the next number is 1.
    EXPECT_EQ(run.GetNextReportNumber(), 1);
    Exec(QStringLiteral("INSERT INTO GPSTrackingRPTHeader (ReportID, ReportNumber) VALUES (8, 41), (1, 3)"));
    // The next number follows the largest number across every report's headers, not only this
    // report's: 41 from report 8 gives 42.
    EXPECT_EQ(run.GetNextReportNumber(), 42);
    gsDBName.clear();
    // Without a database name the run answers 0 instead of a number.
    EXPECT_EQ(run.GetNextReportNumber(), 0);
}

TEST_F(ReportRunTest, ClearingTakesTheReportsRowsAndAllOfExtra1)
{
    Exec(QStringLiteral("INSERT INTO GPSTrackRPT (ReportID, ReportNumber) VALUES (1, 1), (2, 1)"));
    Exec(QStringLiteral("INSERT INTO VehicleGPSSummary (ReportID, ReportNumber) VALUES (1, 1), (2, 1)"));
    Exec(QStringLiteral("INSERT INTO Extra1 (UniqueID, OtherID) VALUES (1, 2), (3, 4)"));
    cReportRun run(m_state, m_run, m_progress, m_addresses, &FakeDistance);
    // Clearing report 1 removes its GPSTrackRPT rows and keeps report 2's. It leaves one of the
    // two VehicleGPSSummary rows and empties Extra1 whatever its rows hold.
    EXPECT_TRUE(run.ReadyReportTables(1));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM GPSTrackRPT WHERE ReportID = 2")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM GPSTrackRPT WHERE ReportID = 1")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM VehicleGPSSummary")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Extra1")), 0);
}

TEST_F(ReportRunTest, NoSubjectRowsTellsTheUserAndAnswers3)
{
    Exec(QStringLiteral("INSERT INTO GPSTrackRPT (ReportID, ReportNumber) VALUES (1, 1)"));
    // No track exists, so the subject query returns nothing: the run answers 3 after a single
    // information box.
    EXPECT_EQ(Run(1), 3);
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(m_boxes.shown[0].prompt, QStringLiteral("There are no records for the selection criteria."));
    EXPECT_EQ(m_boxes.shown[0].title, QStringLiteral("Korvin Tracker Lite"));
    EXPECT_EQ(m_boxes.shown[0].style, vbInformation);
    // Report 1's earlier row is gone even though nothing was compiled, and no header row is
    // written.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM GPSTrackRPT")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM GPSTrackingRPTHeader")), 0);
}

TEST_F(ReportRunTest, EmployeeReportWritesDateAndHeaderRows)
{
    AddDriveWithStop(1, 5, 9, kDay1, 8);
    AddDriveWithStop(2, 5, 9, kDay2, 9);
    // A header of report 8 numbered 4 makes this run of report 1 number 5.
    Exec(QStringLiteral("INSERT INTO GPSTrackingRPTHeader (ReportID, ReportNumber) VALUES (8, 4)"));
    ASSERT_EQ(Run(1), 0) << UnwrappedLog().toStdString();
    EXPECT_EQ(m_state.CurrentReportNumber, 5);
    EXPECT_EQ(m_progress.runPercent, 100);
    // The run shows the Processing frame, then CompilingReport, and ends at 100 %.
    EXPECT_EQ(m_progress.frames, QStringList({"Processing", "CompilingReport"}));
    EXPECT_TRUE(m_progress.statusLines.contains(QStringLiteral("Processing reporting records for :\nDoe, Jane !")));

    // Each track: begin, leg (10 min), stop (5 min), leg (10 min), end.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM GPSTrackRPT WHERE ReportID = 1 AND ReportNumber = 5")), 10);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(DISTINCT VehicleName || EmployeeName) FROM GPSTrackRPT")), 1);
    EXPECT_EQ(m_run.Scalar(QStringLiteral("SELECT VehicleName FROM GPSTrackRPT LIMIT 1")).toString(), QStringLiteral("Van 9"));

    // Each date row shows 25 minutes in all: 20 travelling and 5 stopped, one stop between two
    // legs, and 41 miles. It runs from the first point to the last; 82500 is 08:25:00, the drive's
    // point at 1500 s.
    auto d = m_run.OpenRecordset(QStringLiteral(
        "SELECT \"Date\", TotalTime, TotalTransitTime, TotalStopTime, TotalNumberOfStops, TotalNumberOfTransitRoutes, "
        "TotalMileage, StartTime, StopTime, MaxSpeed, MinSpeed FROM GPSDateSummary ORDER BY \"Date\""));
    ASSERT_TRUE(d);
    ASSERT_EQ(d->RecordCount(), 2);
    QStringList dates;
    // Each date's fields are joined with '|' and the dates with a space, in date order.
    for (; !d->AtEOF(); d->MoveNext()) {
        QStringList f;
        for (int i = 0; i < d->FieldCount(); ++i) f << d->Field(i).toString();
        dates << f.join(QLatin1Char('|'));
    }
    EXPECT_EQ(dates.join(QLatin1Char(' ')).toStdString(),
              "20260105|25|20|5|1|2|41|80000|82500|55|1 20260106|25|20|5|1|2|41|90000|92500|55|1");

    // The header holds the totals over both dates: 50 = 2 x 25 minutes and 82 = 2 x 41 miles. It
    // spans the first point of kDay1 to the last of kDay2, beside the requested stop time and
    // interval taken from the parameters.
    auto h = m_run.OpenRecordset(QStringLiteral("SELECT * FROM GPSTrackingRPTHeader WHERE ReportID = 1"));
    ASSERT_TRUE(h && h->RecordCount() == 1);
    EXPECT_EQ(h->Field(QStringLiteral("ReportNumber")).toLongLong(), 5);
    EXPECT_EQ(h->Field(QStringLiteral("totaltime")).toLongLong(), 50);
    EXPECT_EQ(h->Field(QStringLiteral("TotalStopTime")).toLongLong(), 10);
    EXPECT_EQ(h->Field(QStringLiteral("TotalNumberOfStops")).toLongLong(), 2);
    EXPECT_EQ(h->Field(QStringLiteral("TotalNumberOfTransitRoutes")).toLongLong(), 4);
    EXPECT_DOUBLE_EQ(h->Field(QStringLiteral("TotalMileage")).toDouble(), 82.0);
    EXPECT_EQ(h->Field(QStringLiteral("StartDate")).toLongLong(), kDay1);
    EXPECT_EQ(h->Field(QStringLiteral("StartTime")).toLongLong(), 80000);
    EXPECT_EQ(h->Field(QStringLiteral("StopDate")).toLongLong(), kDay2);
    EXPECT_EQ(h->Field(QStringLiteral("StopTime")).toLongLong(), 92500);
    EXPECT_EQ(h->Field(QStringLiteral("ReportStartDate")).toLongLong(), kDay1);
    EXPECT_EQ(h->Field(QStringLiteral("ReportStopTime")).toLongLong(), 235959);
    EXPECT_EQ(h->Field(QStringLiteral("ReportStopTimeDuration")).toLongLong(), 1);

    // The subject row holds the run totals, each row once.
    auto s = m_run.OpenRecordset(QStringLiteral("SELECT * FROM EmployeeGPSSummary"));
    ASSERT_TRUE(s && s->RecordCount() == 1);
    EXPECT_EQ(s->Field(QStringLiteral("EmployeeNumber")).toLongLong(), 5);
    EXPECT_EQ(s->Field(QStringLiteral("totaltime")).toLongLong(), 50);
    EXPECT_EQ(s->Field(QStringLiteral("TotalNumberOfStops")).toLongLong(), 2);
    EXPECT_DOUBLE_EQ(s->Field(QStringLiteral("TotalMileage")).toDouble(), 82.0);
    // One EmployeeDateSummary row and one Extra1 row per date.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM EmployeeDateSummary")), 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Extra1")), 2);
}

TEST_F(ReportRunTest, TheDailyTravelReportPrintsTheRunsStatistics)
{
    AddDriveWithStop(1, 5, 9, kDay1, 8);
    AddDriveWithStop(2, 5, 9, kDay2, 9);
    // Worked numbers of each date's speed line below. The 42 points average (21 x 40 + 21 x 60) /
    // 42 = 50 mph. Each 60-mph point followed by another adds 30 s over the limit: 20 x 30 s = 10
    // min, which is 50 % of the 20 travelling minutes.
    ASSERT_EQ(Run(1), 0) << UnwrappedLog().toStdString();
    // The parameter row of each date and the run's header, as stored ...
    auto e = m_run.OpenRecordset(QStringLiteral("SELECT UniqueID, Extra1, Extra3, Extra4, Extra7 FROM Extra1 ORDER BY UniqueID"));
    // Extra1 rows are keyed by date and carry the same values on both dates; the last one equals
    // the speed limit text.
    QStringList stored;
    for (; e && !e->AtEOF(); e->MoveNext())
        stored << QStringLiteral("%1 %2 %3 %4 %5").arg(e->Field(0).toString(), e->Field(1).toString(), e->Field(2).toString(),
                                                       e->Field(3).toString(), e->Field(4).toString());
    EXPECT_EQ(stored.join(u'|').toStdString(), "20260105 50 10 50 55|20260106 50 10 50 55");
    // Exactly one header row of report 1 holds these totals.
    EXPECT_EQ(m_run.Scalar(QStringLiteral("SELECT COUNT(*) FROM GPSTrackingRPTHeader WHERE ReportID = 1 AND TotalTime = 50 "
                                          "AND TotalTransitTime = 40 AND TotalNumberOfTransitRoutes = 4 AND TotalStopTime = 10 "
                                          "AND TotalNumberOfStops = 2 AND TotalMileage = 82 AND ReportStopTimeDuration = 1"))
                  .toLongLong(),
              1);
    // ... and as printed: a block under each date, the header in the report footer.
    EXPECT_EQ(Printed("EmployeeDailyTravel.rpt", 1),
              "GPS Daily Travel by Employee\n"
              "Period: 01/05/2026 to 01/06/2026\n"
              "-- Page 1 of 1\n"
              "Employee: Doe, Jane\n"
              "  Date: 01/05/2026\n"
              "  08:00:00 | 08:00:00 | S | Begin: Unknown | No | No | 0 min | 0.00 | \n"
              "  08:00:00 | 08:10:00 | T | In Transit | No | Yes | 10 min | 21.00 | 40\n"
              "  08:10:00 | 08:15:00 | U | Unknown | Yes | No | 5 min | 0.00 | \n"
              "  08:15:30 | 08:25:00 | T | In Transit | No | Yes | 10 min | 20.00 | 60\n"
              "  08:25:00 | 08:25:00 | X | End: U-Unknown | No | No | 0 min | 0.00 | \n"
              "= Total 01/05/2026 |  |  |  |  |  |  | 25 min | 41.00 | 60\n"
              "> Mean speed 50 mph; over 55 mph for 10 min, 50 % of the time travelling\n"
              "  Date: 01/06/2026\n"
              "  09:00:00 | 09:00:00 | S | Begin: Unknown | No | No | 0 min | 0.00 | \n"
              "  09:00:00 | 09:10:00 | T | In Transit | No | Yes | 10 min | 21.00 | 40\n"
              "  09:10:00 | 09:15:00 | U | Unknown | Yes | No | 5 min | 0.00 | \n"
              "  09:15:30 | 09:25:00 | T | In Transit | No | Yes | 10 min | 20.00 | 60\n"
              "  09:25:00 | 09:25:00 | X | End: U-Unknown | No | No | 0 min | 0.00 | \n"
              "= Total 01/06/2026 |  |  |  |  |  |  | 25 min | 41.00 | 60\n"
              "> Mean speed 50 mph; over 55 mph for 10 min, 50 % of the time travelling\n"
              "= Total Doe, Jane |  |  |  |  |  |  | 50 min | 82.00 | 60\n"
              "= Report total |  |  |  |  |  |  | 50 min | 82.00 | 60\n"
              "> Requested period: 01/05/2026 00:00:00 to 01/06/2026 23:59:59\n"
              "> Stop interval: 1 minute\n"
              "> Run totals: time 50 min; travelling 40 min, legs 4; stopped 10 min, stops 2; miles 82.00\n");
}

TEST_F(ReportRunTest, ADateWithTwoTracksPrintsTheStatisticsOfBoth)
{
    // The drive with a stop (40 then 60 mph, 10 minutes over 55 of 20
    // travelling), then another van at 30 mph for 10 minutes.
    AddDriveWithStop(1, 5, 9, kDay1, 8);
    AddTrack(2, 5, 4, kDay1);
    // The time is 140000 plus minutes and seconds, valid while s stays under 3600. Longitude moves
    // 0.01 every 30 s (s / 3000), so the 30-mph van covers ground.
    for (long s = 0; s <= 600; s += 30) AddPoint(2, kDay1, 140000 + s / 60 * 100 + s % 60, 30, -100.0 + s / 3e3);
    ASSERT_EQ(Run(1), 0) << UnwrappedLog().toStdString();
    // Both tracks fall on kDay1, so there is a single Extra1 row.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Extra1")), 1);
    // 63 points: 21 x 40 + 21 x 60 + 21 x 30 = 2730, a mean of 43.33;
    // 10 minutes over the limit of 30 travelling.
    const QString page = QString::fromStdString(Printed("EmployeeDailyTravel.rpt", 1));
    EXPECT_TRUE(page.contains(QStringLiteral("> Mean speed 43.33 mph; over 55 mph for 10 min, 33 % of the time travelling")))
        << page.toStdString();
    // The date's top speed: the largest of its legs'.
    const QString dateTotal = page.section(QStringLiteral("= Total 01/05/2026"), 1).section(u'\n', 0, 0);
    // The date total's last column is its top speed: 60 from the first drive, above the van's 30.
    EXPECT_TRUE(dateTotal.endsWith(QLatin1String("| 60"))) << dateTotal.toStdString();
}

TEST_F(ReportRunTest, ALegsTopSpeedCountsItsFirstPointInTheRowAndTheDateTotal)
{
    // One leg to the end of the track: 70 mph, then 30 four times.
    AddTrack(1, 5, 9, kDay1);
    const double speeds[] = {70, 30, 30, 30, 30};
    // Adds k * 30 seconds in HHMMSS: k = 3 gives 90 s, so 80000 + 100 + 30 = 80130. The longitude
    // never changes, and the leg prints 0.00 miles.
    for (long k = 0; k < 5; ++k) AddPoint(1, kDay1, 80000 + k * 30 / 60 * 100 + k * 30 % 60, speeds[k], -100.0);
    ASSERT_EQ(Run(1), 0) << UnwrappedLog().toStdString();
    const QString page = QString::fromStdString(Printed("EmployeeDailyTravel.rpt", 1));
    // The leg's top speed is the first point's 70, not only the speeds after it. The mean is (70 +
    // 4 x 30) / 5 = 38.
    EXPECT_TRUE(page.contains(QStringLiteral("  08:00:00 | 08:02:00 | T | In Transit | No | Yes | 2 min | 0.00 | 70\n")))
        << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("= Total 01/05/2026 |  |  |  |  |  |  | 2 min | 0.00 | 70\n"
                                             "> Mean speed 38 mph;")))
        << page.toStdString();
}

TEST_F(ReportRunTest, TheMovementReportNamesWhereEachLegEnded)
{
    // The depot is placed at the longitude of the drive's 21st point, -99.79, where the first leg
    // ends and the stop begins.
    AddLocation(QStringLiteral("Depot"), -99.79, 40.0);
    AddDriveWithStop(1, 5, 9, kDay1, 8);
    // Report 2 reads points by vehicle, and its page prints only the legs, each with the place it
    // ended.
    ASSERT_EQ(Run(2), 0) << UnwrappedLog().toStdString();
    // Each leg ends where the next row of its subject and date stands: the
    // stop at the depot, then the track's end.
    EXPECT_EQ(Printed("KTGPSVehMove.rpt", 2),
              "GPS Vehicle Movement\n"
              "Period: 01/05/2026 to 01/05/2026\n"
              "-- Page 1 of 1\n"
              "Vehicle: Van 9\n"
              "  Date: 01/05/2026\n"
              "  08:00:00 | 08:10:00 | L-Depot | 10 min | 21.00 | 40\n"
              "  08:15:30 | 08:25:00 | End: U-Unknown | 10 min | 20.00 | 60\n"
              "= Total 01/05/2026 |  |  |  | 20 min | 41.00 | 60\n"
              "> Mean speed 50 mph; over 55 mph for 10 min, 50 % of the time travelling\n"
              "= Total Van 9 |  |  |  | 20 min | 41.00 | 60\n"
              "= Report total |  |  |  | 20 min | 41.00 | 60\n"
              "> Requested period: 01/05/2026 00:00:00 to 01/06/2026 23:59:59\n"
              "> Stop interval: 1 minute\n"
              "> Run totals: time 25 min; travelling 20 min, legs 2; stopped 5 min, stops 1; miles 41.00\n");
}

TEST_F(ReportRunTest, PowerRowsPrintTheirTimeAndEvent)
{
    AddTrack(1, 5, 9, kDay1);
    // A power-on event at 08:00 at speed 0, then twenty points at 40 mph moving 0.01 each 30 s,
    // then a power-off event at 08:10:30.
    AddPoint(1, kDay1, 80000, 0, -100.0, 40.0, QStringLiteral("ON"));
    for (long s = 30; s <= 600; s += 30) AddPoint(1, kDay1, 80000 + s / 60 * 100 + s % 60, 40, -100.0 + s / 3e3);
    AddPoint(1, kDay1, 81030, 0, -99.8, 40.0, QStringLiteral("OFF"));
    ASSERT_EQ(Run(12), 0) << UnwrappedLog().toStdString();
    // The stored PowerTime is the interval code; the event's own time prints.
    EXPECT_EQ(m_run.Scalar(QStringLiteral("SELECT PowerTime FROM GPSTrackRPT WHERE IsPowerRecord <> 0")).toLongLong(), 1);
    // Only the ON event prints a row on this page; the run totals still count the ten-minute leg.
    EXPECT_EQ(Printed("EmployeePowerActivity.rpt", 12),
              "GPS Power Activity by Employee\n"
              "Period: 01/05/2026 to 01/05/2026\n"
              "-- Page 1 of 1\n"
              "Employee: Doe, Jane\n"
              "  Date: 01/05/2026\n"
              "  08:00:00 | Power ON\n"
              "> Requested period: 01/05/2026 00:00:00 to 01/06/2026 23:59:59\n"
              "> Stop interval: 1 minute\n"
              "> Run totals: time 10 min; travelling 10 min, legs 1; stopped 0 min, stops 0; miles 20.00\n");
}

TEST_F(ReportRunTest, PowerRowsPrintInTimeOrder)
{
    // Off from 08:10 to 08:30 and from 08:50 to 09:35: the compiler writes
    // each power-on row before the power-off row that precedes it.
    AddTrack(1, 5, 9, kDay1);
    // Points at 08:00, 08:05 and 08:10, then none until the power-on at 08:30, then a point at
    // 08:50 and the next power-on at 09:35. No OFF event is stored, yet OFF rows print at 08:10
    // and 08:50, the last points before each power-on.
    for (long t : {80000, 80500, 81000}) AddPoint(1, kDay1, t, 40, -100.0);
    AddPoint(1, kDay1, 83000, 0, -100.0, 40.0, QStringLiteral("ON"));
    AddPoint(1, kDay1, 85000, 40, -100.0);
    AddPoint(1, kDay1, 93500, 0, -100.0, 40.0, QStringLiteral("ON"));
    AddPoint(1, kDay1, 94000, 40, -100.0);
    // The same order must hold for the employee report 12 and the vehicle report 22.
    for (long report : {12L, 22L}) {
        SCOPED_TRACE(report);
        ASSERT_EQ(Run(report), 0) << UnwrappedLog().toStdString();
        const QString page = QString::fromStdString(
            Printed(report == 12 ? "EmployeePowerActivity.rpt" : "VehiclePowerActivity.rpt", report));
        QStringList events;
        // Keeps only the power lines, trimmed, in printed order.
        for (const QString& line : page.split(u'\n'))
            if (line.contains(QLatin1String("| Power"))) events << line.trimmed();
        EXPECT_EQ(events.join(u'|').toStdString(),
                  "08:10:00 | Power OFF|08:30:00 | Power ON|08:50:00 | Power OFF|09:35:00 | Power ON");
    }
}

TEST_F(ReportRunTest, AReportWithoutRowsKeepsItsPeriodAndTotals)
{
    // A drive with no power event: report 12 has no row to print.
    AddDriveWithStop(1, 5, 9, kDay1, 8);
    ASSERT_EQ(Run(12), 0) << UnwrappedLog().toStdString();
    // With no row to print, the page shows "> No records" and a blank period line. It still keeps
    // the requested period and run totals from report 12's header.
    EXPECT_EQ(Printed("EmployeePowerActivity.rpt", 12),
              "GPS Power Activity by Employee\n"
              "\n"
              "-- Page 1 of 1\n"
              "> No records\n"
              "> Requested period: 01/05/2026 00:00:00 to 01/06/2026 23:59:59\n"
              "> Stop interval: 1 minute\n"
              "> Run totals: time 25 min; travelling 20 min, legs 2; stopped 5 min, stops 1; miles 41.00\n");
    // Another report's run is not taken for this one's.
    Exec(QStringLiteral("DELETE FROM GPSTrackingRPTHeader WHERE ReportID = 12"));
    // Report 8's run writes its own header; report 12's page must not borrow it, so the footer
    // lines disappear.
    ASSERT_EQ(Run(8), 0);
    EXPECT_EQ(Printed("EmployeePowerActivity.rpt", 12),
              "GPS Power Activity by Employee\n"
              "\n"
              "-- Page 1 of 1\n"
              "> No records\n");
}

// The header keeps the stop time as asked, though the queries take in the
// whole of its last minute: "to 08:15" takes the point at 08:15:30 and
// prints 08:15:00; the default 23:59 prints 23:59:00.
TEST_F(ReportRunTest, TheRequestedPeriodPrintsTheStopTimeAsAsked)
{
    AddDriveWithStop(1, 5, 9, kDay1, 8);
    // StopTime is the requested stop; LastPoint is the StopTime the header must store, the last
    // point the run took.
    const struct {
        long StopTime;
        long LastPoint;
        const char* Printed;
    } cases[] = {
        {81500, 81530, "> Requested period: 01/05/2026 08:00:00 to 01/05/2026 08:15:00\n"},
        {235900, 82500, "> Requested period: 01/05/2026 08:00:00 to 01/05/2026 23:59:00\n"},
    };
    for (const auto& c : cases) {
        // Each case reruns report 1 over kDay1 only, starting at 08:00:00.
        m_state.ReportParameters = {kDay1, kDay1, 80000, c.StopTime, 1};
        ASSERT_EQ(Run(1), 0) << UnwrappedLog().toStdString();
        auto h = m_run.OpenRecordset(
            QStringLiteral("SELECT ReportStopTime, StopTime FROM GPSTrackingRPTHeader WHERE ReportID = 1"));
        ASSERT_TRUE(h && h->RecordCount() == 1);
        // ReportStopTime keeps the request. The header's StopTime is the last point taken: 81530
        // when asking for 81500, and the drive's end, 82500, for 235900.
        EXPECT_EQ(h->Field(0).toLongLong(), c.StopTime);
        EXPECT_EQ(h->Field(1).toLongLong(), c.LastPoint) << c.StopTime;
        h.reset();
        EXPECT_NE(Printed("EmployeeDailyTravel.rpt", 1).find(c.Printed), std::string::npos) << c.StopTime;
    }
}

TEST_F(ReportRunTest, VehicleReportCompilesEachTrackOnce)
{
    AddDriveWithStop(1, 5, 9, kDay1, 8);
    // Employee -99 has no EmployeeInfo row; the vehicle report still takes the track.
    AddDriveWithStop(2, -99, 9, kDay1, 14);
    ASSERT_EQ(Run(21), 0) << UnwrappedLog().toStdString();
    // Two tracks of five rows each: every track is written once, though both share van 9.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM GPSTrackRPT")), 10);
    EXPECT_TRUE(m_progress.statusLines.contains(QStringLiteral("Processing reporting records for :\nVan 9")));
    auto v = m_run.OpenRecordset(QStringLiteral("SELECT * FROM VehicleDateSummary"));
    ASSERT_TRUE(v && v->RecordCount() == 1);
    EXPECT_EQ(v->Field(QStringLiteral("totaltime")).toLongLong(), 50);
    EXPECT_EQ(v->Field(QStringLiteral("TotalNumberOfStops")).toLongLong(), 2);
    auto s = m_run.OpenRecordset(QStringLiteral("SELECT * FROM VehicleGPSSummary"));
    ASSERT_TRUE(s && s->RecordCount() == 1);
    EXPECT_EQ(s->Field(QStringLiteral("totaltime")).toLongLong(), 50);
    EXPECT_EQ(s->Field(QStringLiteral("TotalNumberOfTransitRoutes")).toLongLong(), 4);
    // The vehicle report fills only the vehicle summaries: no employee summary, and none of the
    // Extra1 rows that report 1 writes per date.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM EmployeeGPSSummary")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Extra1")), 0);
    // Both tracks are on kDay1, so there is one date row.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM GPSDateSummary")), 1);
}

TEST_F(ReportRunTest, CancelLeavesTheTablesAsTheyWere)
{
    AddDriveWithStop(1, 5, 9, kDay1, 8);
    AddDriveWithStop(2, 5, 9, kDay2, 9);
    // A complete first run provides the tables to compare against.
    ASSERT_EQ(Run(1), 0);
    const QString before = Tables();
    // Sets the cancel flag from inside the progress hook, so the second run is cancelled after it
    // has started.
    m_progress.onServe = [this] { m_state.CancelPrintFlag = true; };
    EXPECT_EQ(Run(1), 3);
    EXPECT_EQ(m_progress.frames.last(), QStringLiteral("Regular"));
    // The cancelled run's clearing and writing are rolled back: the first run's rows stand as they
    // were.
    EXPECT_EQ(Tables().toStdString(), before.toStdString());
}

TEST_F(ReportRunTest, AFailedWriteLeavesTheTablesAsTheyWere)
{
    AddDriveWithStop(1, 5, 9, kDay1, 8);
    AddDriveWithStop(2, 5, 9, kDay2, 9);
    ASSERT_EQ(Run(1), 0);
    const QString before = Tables();
    // The trigger aborts only the insert of the second date's end row (LocationType 'X'), after
    // the first date's rows are in. The rollback must undo those too.
    Exec(QStringLiteral("CREATE TRIGGER ForcedFailure BEFORE INSERT ON GPSTrackRPT WHEN NEW.LocationType = 'X' "
                        "AND NEW.DateOfTracking = 20260106 BEGIN SELECT RAISE(ABORT, 'forced failure'); END"));
    EXPECT_NE(Run(1), 0);
    EXPECT_EQ(Tables().toStdString(), before.toStdString());
    const QString log = UnwrappedLog();
    // The log names the step where the write failed and carries the trigger's message.
    EXPECT_TRUE(log.contains(QStringLiteral("Critical Error occurred in WriteCurrentGPSRecord in frmReports1!")));
    EXPECT_TRUE(log.contains(QStringLiteral("forced failure")));
}

TEST_F(ReportRunTest, AMaximumSpeedThatIsNoNumberIsRefusedBeforeClearing)
{
    AddDriveWithStop(1, 5, 9, kDay1, 8);
    ASSERT_EQ(Run(1), 0);
    const QString before = Tables();
    // Empty, non-numeric and space-split texts each answer -1. The tables still equal those of the
    // good run, so the check comes before any clearing.
    for (const char* text : {"", "fast", "5 5"}) {
        m_state.MaxSpeedText = QString::fromLatin1(text);
        EXPECT_EQ(Run(1), -1) << text;
        EXPECT_EQ(Tables().toStdString(), before.toStdString());
    }
    EXPECT_TRUE(UnwrappedLog().contains(QStringLiteral("The maximum speed \"fast\" is not a number.")));
}

TEST_F(ReportRunTest, APointWithoutTimeFailsTheRunAndNamesIt)
{
    AddDriveWithStop(1, 5, 9, kDay1, 8);
    // A point at 08:30:00 with a NULL speed.
    Exec(QStringLiteral("INSERT INTO GPSCoordinates (TrackID, Longitude, Latitude, RCVDate, RCVTime, Speed) "
                        "VALUES (1, -100, 40, 20260105, 83000, NULL)"));
    EXPECT_EQ(Run(1), -1);
    // The run stops with no row written.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM GPSTrackRPT")), 0);
    EXPECT_TRUE(UnwrappedLog().contains(QStringLiteral("Track 1 has a point without date, time, speed or position (date 20260105, time 83000).")));
}

TEST_F(ReportRunTest, AnUnsetDatabaseLocationFails)
{
    AddDriveWithStop(1, 5, 9, kDay1, 8);
    gsDBName.clear();  // the folder stays, so the log stays in it
    // The run answers -1 and writes nothing.
    EXPECT_EQ(Run(1), -1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM GPSTrackRPT")), 0);
}

TEST_F(ReportRunTest, OneWorkerAndSeveralGiveTheSameRows)
{
    // Six tracks: odd ones on kDay1, even ones on kDay2, starting at hours 7 to 12.
    for (long t = 1; t <= 6; ++t) AddDriveWithStop(t, 5, 9, t % 2 ? kDay1 : kDay2, 6 + t);
    // Each call runs report 1 with the given number of workers and returns the dump of the tables.
    auto runWith = [this](int workers) {
        cReportRun run(m_state, m_run, m_progress, m_addresses, &FakeDistance);
        run.Workers = workers;
        EXPECT_EQ(run.ProcessGPSReport(1, Subject(1)), 0);
        return Tables();
    };
    const QString one = runWith(1);
    // 6 tracks x 5 rows.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM GPSTrackRPT")), 30);
    // Four and two workers must give exactly the tables of one.
    EXPECT_EQ(runWith(4).toStdString(), one.toStdString());
    EXPECT_EQ(runWith(2).toStdString(), one.toStdString());
}

// With several subjects, each prints the speed line of its own points under
// its date: the employee in report 1, the vehicle in report 2 (whose line
// holds every driver of the van). The share over the limit is of the
// subject's own travelling time, not the date's across the subjects: a
// longer drive after a shorter one tells them apart.
TEST_F(ReportRunTest, EachSubjectPrintsItsOwnSpeedLine)
{
    Exec(QStringLiteral("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (6, 'Kim, Bo')"));
    Exec(QStringLiteral("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier) VALUES (3, 'Van 3')"));
    // Points every 30 seconds for 10 minutes: fast at 60 then 40 mph, slow at 30 and 35;
    // for 20 minutes: longer at 60, then 30 mph.
    std::vector<double> fast, slow, longer;
    // fast has 13 points at 60 then 8 at 40; slow alternates 30 and 35. Each has 21 points, 10
    // minutes.
    for (int k = 0; k < 21; ++k) {
        fast.push_back(k < 13 ? 60 : 40);
        slow.push_back(k % 2 ? 35 : 30);
    }
    // longer has 41 points, 20 minutes: 9 at 60, then 32 at 30.
    for (int k = 0; k < 41; ++k) longer.push_back(k < 9 ? 60 : 30);
    struct Drive { long employee, vehicle; const std::vector<double>* speeds; };
    struct Block { const char* heading; std::vector<int> drives; };
    struct Case { long report; const char* layout; std::vector<Drive> drives; std::vector<Block> blocks; };
    // Each case lists the drives (employee, vehicle, speeds) and the page blocks, each with the
    // drives its speed line covers. The third case puts both drives on van 9, so one vehicle block
    // covers both.
    const Case cases[] = {
        {1, "EmployeeDailyTravel.rpt", {{5, 9, &fast}, {6, 3, &slow}},
         {{"Employee: Doe, Jane", {0}}, {"Employee: Kim, Bo", {1}}}},
        {2, "KTGPSVehMove.rpt", {{5, 9, &fast}, {6, 3, &slow}}, {{"Vehicle: Van 9", {0}}, {"Vehicle: Van 3", {1}}}},
        {2, "KTGPSVehMove.rpt", {{5, 9, &fast}, {6, 9, &slow}}, {{"Vehicle: Van 9", {0, 1}}}},
        {1, "EmployeeDailyTravel.rpt", {{5, 9, &fast}, {6, 3, &longer}},
         {{"Employee: Doe, Jane", {0}}, {"Employee: Kim, Bo", {1}}}},
        {2, "KTGPSVehMove.rpt", {{5, 9, &fast}, {6, 3, &longer}}, {{"Vehicle: Van 9", {0}}, {"Vehicle: Van 3", {1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + ", " + c.blocks.front().heading);
        Exec(QStringLiteral("DELETE FROM GPSCoordinates"));
        Exec(QStringLiteral("DELETE FROM EmployeeTrackActivity"));
        std::vector<long> subjects;
        // Drive d becomes track d + 1 starting at hour 8 + 2d, so no two drives overlap. Each
        // subject enters the query's list once.
        for (size_t d = 0; d < c.drives.size(); ++d) {
            const Drive& drive = c.drives[d];
            const long track = long(d) + 1;
            AddTrack(track, drive.employee, drive.vehicle, kDay1);
            double lon = -100.0;
            for (size_t k = 0; k < drive.speeds->size(); ++k)
                AddPoint(track, kDay1, At(8 + 2 * long(d), long(k) * 30), (*drive.speeds)[k], lon += 0.01);
            const long subject = c.report == 2 ? drive.vehicle : drive.employee;
            if (std::find(subjects.begin(), subjects.end(), subject) == subjects.end()) subjects.push_back(subject);
        }
        // Only the listed subjects' points on kDay1, by vehicle for report 2.
        ASSERT_EQ(Run(c.report, SubjectsPoints(kDay1, kDay1, c.report == 2, subjects)), 0) << UnwrappedLog().toStdString();
        const QString page = QString::fromStdString(Printed(c.layout, c.report));
        for (const Block& b : c.blocks) {
            // The block's own points: the mean of their speeds; 30 seconds
            // over the limit after each point at 55 or more. Its own rows:
            // the minutes travelling.
            double sum = 0;
            long count = 0, overSeconds = 0;
            for (int d : b.drives) {
                const std::vector<double>& speeds = *c.drives[size_t(d)].speeds;
                for (size_t k = 0; k < speeds.size(); ++k) {
                    sum += speeds[k];
                    ++count;
                    // For fast: 1100 / 21 = 52.38 mph, and points 1 to 13 follow a 60, giving 13 x
                    // 30 = 390 s. For longer: 1500 / 41 = 36.59, and 9 x 30 = 270 s.
                    if (k > 0 && speeds[k - 1] >= 55) overSeconds += 30;
                }
            }
            const Drive& first = c.drives[size_t(b.drives.front())];
            // Travelling minutes come from the subject's own transit rows. In the shared-van case
            // both drives have vehicle 9, so the first drive's number covers both.
            const long travelling = long(Count(
                QStringLiteral("SELECT SUM(TimeDuration) FROM GPSTrackRPT WHERE ReportID = ? AND IsTransit AND %1 = ?")
                    .arg(c.report == 2 ? QStringLiteral("VehicleNumber") : QStringLiteral("EmployeeNumber")),
                {qlonglong(c.report), qlonglong(c.report == 2 ? first.vehicle : first.employee)}));
            ASSERT_GT(travelling, 0) << b.heading;
            // Whole minutes only: 390 s gives 6, and over 10 travelling minutes the share prints
            // lround(60.0) = 60.
            const long overMinutes = overSeconds / 60;
            const QString line = QStringLiteral("> Mean speed %1 mph; over 55 mph for %2 min, %3 % of the time travelling\n")
                                     .arg(QString::number(sum / double(count), 'f', 2))
                                     .arg(overMinutes)
                                     .arg(std::lround(double(overMinutes) * 100.0 / double(travelling)));
            // The block runs from its heading to the next Employee or Vehicle heading, or to the
            // page end. It must hold exactly one speed line, its own.
            const qsizetype from = page.indexOf(QLatin1String(b.heading) + u'\n');
            ASSERT_GE(from, 0) << b.heading << "\n" << page.toStdString();
            qsizetype to = page.indexOf(QRegularExpression(QStringLiteral("\n(Employee|Vehicle): ")), from + 1);
            if (to < 0) to = page.size();
            const QString block = page.mid(from, to - from);
            EXPECT_TRUE(block.contains(line)) << line.toStdString() << "\n" << page.toStdString();
            EXPECT_EQ(block.count(QLatin1String("> Mean speed")), 1) << page.toStdString();
        }
    }
}

// The run's totals carry every date's seconds and divide once, so they
// print as the page's own total does and as the points' stops add up; the
// date rows keep their own whole minutes.
TEST_F(ReportRunTest, TheRunsTotalsCarryTheSecondsOfEveryDate)
{
    m_state.ReportParameters.TimeInterval = 450;
    // Each date: a leg of so many minutes (a point every 10 seconds; a leg
    // of one point has none), then parked for 50 s.
    struct Case { const char* name; long legMinutes; };
    // With legMinutes 2: points every 10 s up to 120 s, then a stopped point 50 s later. With 0: a
    // single point, then the stopped point 50 s after it.
    const Case cases[] = {{"a drive that parks 50 s each date", 2}, {"a unit that only stands 50 s each date", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(QStringLiteral("DELETE FROM GPSCoordinates"));
        Exec(QStringLiteral("DELETE FROM EmployeeTrackActivity"));
        long track = 0;
        for (const long date : {kDay1, kDay2}) {
            AddTrack(++track, 5, 9, date);
            double lon = -100.0;
            const long parked = c.legMinutes * 60;
            for (long s = 0; s <= parked; s += 10) AddPoint(track, date, At(8, s), 30, lon += 0.01);
            AddPoint(track, date, At(8, parked + 50), 0, lon);
        }
        // The run has 2 x 50 = 100 s stopped, one whole minute, while each date alone has 50 s,
        // zero minutes; adding the date rows would give 0. Time is 4 + 1 = 5 for the drive and 0 +
        // 1 = 1 for the standing unit.
        const long stopSeconds = 2 * 50;
        const long travelling = 2 * c.legMinutes;
        const long stopped = stopSeconds / 60;
        const long time = travelling + stopped;
        const QString totals = QStringLiteral("> Run totals: time %1 min; travelling %2 min, legs 2; stopped %3 min, stops 2;")
                                   .arg(time)
                                   .arg(travelling)
                                   .arg(stopped);
        struct Printing { long report; const char* layout; long total; };
        // The daily travel page's report total is the whole time; the stop page's is the stopped
        // minutes.
        for (const Printing& p : {Printing{1, "EmployeeDailyTravel.rpt", time}, Printing{8, "EmployeeStop.rpt", stopped}}) {
            SCOPED_TRACE(p.layout);
            ASSERT_EQ(Run(p.report), 0) << UnwrappedLog().toStdString();
            // Each date's row: 50 s are no whole minute.
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM GPSDateSummary WHERE ReportID = ? AND TotalStopTime = 0 "
                                           "AND TotalNumberOfStops = 1 AND TotalTime = ?"),
                            {qlonglong(p.report), qlonglong(c.legMinutes)}),
                      2);
            const QString page = QString::fromStdString(Printed(p.layout, p.report));
            EXPECT_TRUE(page.contains(totals)) << totals.toStdString() << "\n" << page.toStdString();
            const QString reportTotal = page.section(QStringLiteral("= Report total"), 1).section(u'\n', 0, 0);
            EXPECT_TRUE(reportTotal.contains(QStringLiteral("| %1 min").arg(p.total))) << page.toStdString();
        }
    }
}

// A month at a 45-second interval: the run's totals, the page's own total
// and the points' stops agree, whatever each date leaves over.
TEST_F(ReportRunTest, AMonthAt45SecondsTotalsAsThePageDoes)
{
    // February 2024, 29 dates, at an interval of 450.
    m_state.ReportParameters = {20240201, 20240229, 0, 235959, 450};
    long stopSeconds = 0, dateStopMinutes = 0;
    // All 29 days' inserts go in one transaction.
    Exec(QStringLiteral("BEGIN"));
    for (long day = 1; day <= 29; ++day) {
        const long date = 20240200 + day;
        AddTrack(day, 5, 9, date);
        // Two legs of 2 minutes, a point every 10 seconds, each followed by
        // a stop: 50 s, then 45 to 104 s.
        const long stops[] = {50, 45 + day * 13 % 60};
        double lon = -100.0;
        long s = 0;
        // The second stop is 45 + (day x 13) % 60, between 45 and 104 s: day 1 gives 58, day 4
        // gives 97, day 5 gives 50.
        for (const long stop : stops) {
            for (long k = 0; k <= 12; ++k) AddPoint(day, date, At(9, s + k * 10), 30, lon += 0.001);
            // s moves past the 120-s leg and its stop, so the next leg starts after the gap. The
            // final point, at speed 0, ends the second stop.
            s += 120 + stop;
        }
        AddPoint(day, date, At(9, s), 0, lon);
        stopSeconds += stops[0] + stops[1];
        const long dateSeconds = stops[0] + stops[1];
        // Each date's minutes floor only that date's seconds: day 1 has 50 + 58 = 108 s, 1 minute;
        // day 4 has 147 s, 2 minutes. The run's total floors the sum over all dates instead.
        dateStopMinutes += dateSeconds > 60 ? dateSeconds / 60 : 0;
    }
    Exec(QStringLiteral("COMMIT"));
    const SubjectQuery month = SubjectPoints(20240201, 20240229, false);
    // 29 days x 2 legs x 2 minutes = 116 travelling minutes; legs and stops are each 2 x 29 = 58.
    const long travelling = 29 * 2 * 2;
    const long stopped = stopSeconds / 60;
    const long time = travelling + stopped;
    struct Printing { long report; const char* layout; long total; };
    for (const Printing& p : {Printing{1, "EmployeeDailyTravel.rpt", time}, Printing{8, "EmployeeStop.rpt", stopped}}) {
        SCOPED_TRACE(p.layout);
        ASSERT_EQ(Run(p.report, month), 0) << UnwrappedLog().toStdString();
        // The date rows' stop minutes add up to the per-date floors, not to the run's total.
        EXPECT_EQ(Count(QStringLiteral("SELECT SUM(TotalStopTime) FROM GPSDateSummary WHERE ReportID = ?"),
                        {qlonglong(p.report)}),
                  dateStopMinutes);
        const QString page = QString::fromStdString(Printed(p.layout, p.report));
        const QString totals = QStringLiteral("> Run totals: time %1 min; travelling %2 min, legs 58; stopped %3 min, stops 58;")
                                   .arg(time)
                                   .arg(travelling)
                                   .arg(stopped);
        EXPECT_TRUE(page.contains(totals)) << totals.toStdString() << "\n" << page.right(600).toStdString();
        const QString reportTotal = page.section(QStringLiteral("= Report total"), 1).section(u'\n', 0, 0);
        EXPECT_TRUE(reportTotal.contains(QStringLiteral("| %1 min").arg(p.total))) << reportTotal.toStdString();
    }
}

}  // namespace
