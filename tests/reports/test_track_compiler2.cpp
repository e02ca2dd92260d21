// The alternative per-track compiler: points classed by power state and
// time deviation. One fixture per rule.
#include "ReportTestFixture.h"
#include "reports/cTrackCompiler2.h"

namespace {

// Every point and both report dates use this one day, so every point falls inside the report
// period.
constexpr long kCompiler2Date = 20260105;

// time, longitude, power text, time deviation (-1: none)
struct Q { long time; double lon; const char* power; long deviation; };

// One table case: `interval` becomes the last report parameter, and `report` becomes
// CurrentReportID. `rows` are the expected GPSTrackRPT rows in ReportRecordNumber order; an empty
// vector expects no rows at all.
struct Case2 {
    const char* name;
    long interval;
    long report;
    std::vector<Q> points;
    std::vector<QString> rows;  // type|name|duration|start|stop|miles|powertime|power
};

class TrackCompiler2Test : public CompilerTest {
protected:
    // Fills the shared m_state before the compiler is built from it, then compiles one track.
    // Times are HHMMSS, so 90130 is 9:01:30. A null power becomes an empty string. A negative
    // deviation is stored as 0 with its flag false; 0 or more is kept with the flag true.
    long Compile2(const std::vector<Q>& qs, long reportId, long interval)
    {
        m_state.CurrentReportID = reportId;
        m_state.CurrentReportNumber = 7;
        m_state.CurrentEmployeeName = QStringLiteral("Doe, Jane");
        // Both dates are kCompiler2Date and the times run 0 to 235959, a whole day. The interval
        // comes last, so a case can switch the stop rule between 1 and 450.
        m_state.ReportParameters = {kCompiler2Date, kCompiler2Date, 0, 235959, interval};
        m_state.NewTrackFlag = true;
        std::vector<TrackPoint> points;
        for (const Q& q : qs)
            points.push_back({kCompiler2Date, q.time, 0.0, q.lon, 40.0, q.power ? QString::fromLatin1(q.power) : QString(),
                              q.deviation < 0 ? 0 : q.deviation, q.deviation >= 0});
        CommonLocations none;
        // The compiler is given m_state, m_writers and m_totals, so what it writes and totals is
        // read back through the fixture afterwards.
        cTrackCompiler2 compiler({m_state, m_writers, m_totals, m_progress, m_addresses, &FakeDistance, none});
        // The table and summary tests expect this return value to be 0.
        return compiler.ProcessIndividualGPSReport2(points, 5, QStringLiteral("Doe, Jane"), 9, QStringLiteral("Van 9"));
    }
    // Builds one line per GPSTrackRPT row, with the eight selected fields joined by "|", and joins
    // the lines with newlines. No recordset or no rows gives an empty string, which equals an
    // empty expected list joined.
    QString Rows()
    {
        QStringList out;
        auto rs = m_run.OpenRecordset(QStringLiteral(
            "SELECT LocationType, LocationName, TimeDuration, StartTime, StopTime, totalMiles, PowerTime, PowerOnOFF "
            "FROM GPSTrackRPT ORDER BY ReportRecordNumber"));
        for (; rs && !rs->AtEOF(); rs->MoveNext()) {
            QStringList f;
            // Reads each column as text by its name, in the SELECT's order.
            for (int i = 0; i < 8; ++i) f << rs->Text(rs->FieldName(i));
            // Column 5 is totalMiles, reformatted with two decimals so 3 compares as "3.00".
            f[5] = QString::number(rs->Field(5).toDouble(), 'f', 2);
            out << f.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char('\n'));
    }
};

TEST_F(TrackCompiler2Test, RowsOfEachRule)
{
    // Durations are read as whole minutes. In "moving only", 90000 to 90130 is 90 seconds and
    // gives 1. Its 3.00 miles come from FakeDistance over three 0.01-degree longitude steps. In
    // the power case, the Unknown row from 90100 to 90500 is four minutes and gives 4.
    const std::vector<Case2> cases = {
        {"moving only", 1, 7,
         {{90000, -100.00, nullptr, 0}, {90030, -99.99, nullptr, 0}, {90100, -99.98, nullptr, -1}, {90130, -99.97, nullptr, 0}},
         {"T|In Transit|1|90000|90130|3.00|0|NA"}},
        {"moving under a minute writes nothing", 1, 7,
         {{90000, -100.00, nullptr, 0}, {90010, -100.00, nullptr, 0}},
         {}},
        {"code 450 stops at 45 seconds of deviation", 450, 7,
         {{90000, -100, nullptr, 0}, {90010, -100, nullptr, 0}, {90100, -100, nullptr, 50}, {90110, -100, nullptr, 0},
          {90120, -100, nullptr, 0}},
         {"T|In Transit|0|90000|90010|0.00|0|NA", "U|Unknown|1|90010|90100|0.00|450|NA"}},
        {"code 1 stops at 60 seconds", 1, 7,
         {{90000, -100, nullptr, 0}, {90010, -100, nullptr, 0}, {90100, -100, nullptr, 50}, {90110, -100, nullptr, 0},
          {90120, -100, nullptr, 0}},
         {"T|In Transit|1|90000|90120|0.00|0|NA"}},
        {"power off, then on: the stop in between is an NA row", 1, 7,
         {{90000, -100, nullptr, 0}, {90030, -100, nullptr, 0}, {90100, -100, "OFF", 0}, {90500, -100, "ON", 240},
          {90530, -100, "on", 0}, {90600, -100, nullptr, 0}},
         {"T|In Transit|0|90000|90030|0.00|0|NA", "P|Power OFF|0|90100|90100|0.00|1|OFF",
          "U|Unknown|4|90100|90500|0.00|1|NA", "P|Power ON|4|90500|90500|0.00|1|ON",
          "T|In Transit|1|90530|90600|0.00|0|NA"}},
        {"a stop within a mile extends the held row, written once", 1, 7,
         {{90000, -100, nullptr, 0}, {90030, -100, nullptr, 0}, {90200, -100, nullptr, 90}, {90400, -99.995, nullptr, 120},
          {90410, -99.995, nullptr, 0}},
         {"T|In Transit|0|90000|90030|0.00|0|NA", "U|Unknown|4|90030|90400|0.00|1|NA"}},
        {"a stop farther away leaves the held row", 1, 7,
         {{90000, -100, nullptr, 0}, {90030, -100, nullptr, 0}, {90200, -100, nullptr, 90}, {90400, -99.98, nullptr, 120},
          {90410, -99.98, nullptr, 0}},
         {"T|In Transit|0|90000|90030|0.00|0|NA", "U|Unknown|2|90030|90200|0.00|1|NA"}},
        {"power off at a stop point with no open transit: the stop, then the power row", 1, 7,
         {{90000, -100, "ON", 0}, {90200, -100, "OFF", 120}, {90230, -100, nullptr, -1}, {90400, -100, nullptr, -1}},
         {"P|Power ON|0|90000|90000|0.00|1|ON", "U|Unknown|2|90000|90200|0.00|1|NA",
          "P|Power OFF|2|90200|90200|0.00|1|OFF", "T|In Transit|2|90230|90400|0.00|0|NA"}},
        {"a power-off at a stop point within a mile extends the held stop, written once", 1, 7,
         {{90000, -100, nullptr, 0}, {90030, -100, nullptr, 0}, {90530, -100, nullptr, 300}, {90730, -100, "OFF", 120},
          {90800, -100, nullptr, -1}, {90900, -100, nullptr, -1}},
         {"T|In Transit|0|90000|90030|0.00|0|NA", "U|Unknown|7|90030|90730|0.00|1|NA",
          "P|Power OFF|2|90730|90730|0.00|1|OFF", "T|In Transit|1|90800|90900|0.00|0|NA"}},
        {"a power-off at a stop point farther away writes the held stop as it was", 1, 7,
         {{90000, -100, nullptr, 0}, {90030, -100, nullptr, 0}, {90530, -100, nullptr, 300}, {90730, -99.98, "OFF", 120},
          {90800, -99.98, nullptr, -1}, {90900, -99.98, nullptr, -1}},
         {"T|In Transit|0|90000|90030|0.00|0|NA", "U|Unknown|5|90030|90530|0.00|1|NA",
          "P|Power OFF|2|90730|90730|0.00|1|OFF", "T|In Transit|1|90800|90900|0.00|0|NA"}},
        {"a stop found with a transit open is written when the track ends", 1, 7,
         {{90000, -100, nullptr, -1}, {90100, -100, nullptr, -1}, {90600, -100, nullptr, 300}},
         {"T|In Transit|1|90000|90100|0.00|0|NA", "U|Unknown|5|90100|90600|0.00|1|NA"}},
        {"report 2 gets its rows", 1, 2,
         {{90000, -100.00, nullptr, 0}, {90130, -99.97, nullptr, 0}},
         {"T|In Transit|1|90000|90130|3.00|0|NA"}},
    };
    for (const Case2& c : cases) {
        SCOPED_TRACE(c.name);
        // The table and totals are shared across cases, so both are cleared first; otherwise rows
        // and totals from the previous case would leak into this one.
        Exec(QStringLiteral("DELETE FROM GPSTrackRPT"));
        m_totals.Clear();
        // A non-zero return is reported, but the row comparison still runs.
        EXPECT_EQ(Compile2(c.points, c.report, c.interval), 0);
        QStringList expected;
        for (const QString& r : c.rows) expected << r;
        EXPECT_EQ(Rows().toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    }
}

// Uses the same points as the table's power-off/power-on case.
TEST_F(TrackCompiler2Test, SummariesInMinutesAndNoneForReportTwo)
{
    const std::vector<Q> points = {{90000, -100, nullptr, 0}, {90030, -100, nullptr, 0}, {90100, -100, "OFF", 0},
                                   {90500, -100, "ON", 240}, {90530, -100, nullptr, 0}, {90600, -100, nullptr, 0}};
    ASSERT_EQ(Compile2(points, 7, 1), 0);
    auto d = m_run.OpenRecordset(QStringLiteral("SELECT totaltime, TotalStopTime, TotalNumberOfStops FROM EmployeeDateSummary"));
    ASSERT_TRUE(d && d->RecordCount() == 1);
    EXPECT_EQ(d->Field(0).toLongLong(), 5);
    // Matches the single Unknown row of that case, 90100 to 90500, four minutes.
    EXPECT_EQ(d->Field(1).toLongLong(), 4);
    EXPECT_EQ(d->Field(2).toLongLong(), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM EmployeeGPSSummary")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Extra1")), 0);

    // Only the employee summaries are cleared. The vehicle tables are left alone, so their zero
    // counts below also hold after the report 7 run.
    Exec(QStringLiteral("DELETE FROM EmployeeDateSummary"));
    Exec(QStringLiteral("DELETE FROM EmployeeGPSSummary"));
    // The same points under report 2 must write no summary rows at all.
    ASSERT_EQ(Compile2(points, 2, 1), 0);
    for (const char* t : {"EmployeeDateSummary", "VehicleDateSummary", "EmployeeGPSSummary", "VehicleGPSSummary"})
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))), 0) << t;
}

TEST_F(TrackCompiler2Test, AHeldStopThatAPowerOffExtendsCountsOnceInTheSummaries)
{
    // Stopped from 9:00:30, held at 9:05:30, extended by the power-off at 9:07:30.
    ASSERT_EQ(Compile2({{90000, -100, nullptr, 0}, {90030, -100, nullptr, 0}, {90530, -100, nullptr, 300},
                        {90730, -100, "OFF", 120}, {90800, -100, nullptr, -1}, {90900, -100, nullptr, -1}},
                       7, 1),
              0);
    // The stop from 9:00:30 to 9:07:30 is seven minutes, as in the table's Unknown row of 7. It is
    // counted as one stop, not as a held stop plus an extension.
    auto d = m_run.OpenRecordset(QStringLiteral("SELECT TotalNumberOfStops, TotalStopTime FROM EmployeeDateSummary"));
    ASSERT_TRUE(d && d->RecordCount() == 1);
    EXPECT_EQ(d->Field(0).toLongLong(), 1);
    EXPECT_EQ(d->Field(1).toLongLong(), 7);
}

// The compiler is built on m_state, so the copy shows up in m_state.PreviousRow without any
// compile.
TEST_F(TrackCompiler2Test, CopyCurrentRowToPreviousRow)
{
    CommonLocations none;
    cTrackCompiler2 compiler({m_state, m_writers, m_totals, m_progress, m_addresses, &FakeDistance, none});
    m_state.CurrentRow.LocationName = QStringLiteral("In Transit");
    m_state.CurrentRow.totalMiles = 2.5;
    compiler.CopyCurrentRowToPreviousRow();
    EXPECT_EQ(m_state.PreviousRow.LocationName, QStringLiteral("In Transit"));
    EXPECT_EQ(m_state.PreviousRow.totalMiles, 2.5);
}

}  // namespace
