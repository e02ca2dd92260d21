// Report selections and the record check: the GPS point query with its
// per-date time window, the time-report formulas, the listings, rule W and
// the reports without a query.
#include "ReportTestFixture.h"
#include "reports/ReportQueries.h"

namespace {

class ReportQueryTest : public ReportDbTest {
protected:
    // Counts the rows a subject query returns by stepping its prepared statement to the end. A
    // failed prepare or bind fails the test with the SQL in the message; a statement that could
    // not be prepared counts as 0.
    long Rows(const SubjectQuery& q)
    {
        auto st = goDatabase->Prepare(q.Sql);
        EXPECT_TRUE(st && st->BindAll(q.Params)) << q.Sql.toStdString();
        long n = 0;
        while (st && st->Step()) ++n;
        return n;
    }
    // Builds the selection from the period and the checked pairs, then runs the record check on
    // it. These tests read the answer as 0 when a record matches, 3 when none does, and -1 when
    // the report cannot be checked.
    long Check(long reportId, const ReportParametersRecord& period = {}, const std::vector<ReportPair>& pairs = {},
               QString* error = nullptr)
    {
        return CheckForReportRecords(*goDatabase, GetReportSelection(reportId, period, pairs), reportId, error);
    }
};

TEST(ReportQueries, SelectionTextPerReport)
{
    // Reports without a GPS selection carry only a formula text; 5, 32, 103 and 208 have an empty
    // one. The text must match exactly, including the trailing space on 107, 108 and 109.
    const std::vector<std::pair<long, const char*>> cases = {
        {101, "{TimeReportsSummary.ReportID} = 101"},
        {102, "{TimeReportsSummary.ReportID} = 102"},
        {104, "{TimeReportsHeader.ReportID} = 104"},
        {106, "{TimeReportsHeader.ReportID} = 106"},
        {107, "{TimeReportsHeader.ReportID} = 107 AND {TimeReportsData.RecordType} = 'TIME' "},
        {108, "{TimeReportsHeader.ReportID} = 108 AND {TimeReportsData.CustomerNumber} <> 0 AND "
              "{TimeReportsData.RecordType} <> 'TIME' "},
        {109, "{TimeReportsData.ReportID} = 109 AND {TimeReportsData.VehicleNumber} <> 0 AND "
              "{TimeReportsData.Total} <> 0 "},
        {5, ""}, {32, ""}, {103, ""}, {208, ""},
    };
    for (const auto& [id, text] : cases) {
        const auto s = GetReportSelection(id, {}, {});
        EXPECT_FALSE(s.Gps) << id;
        EXPECT_EQ(s.Formula.toStdString(), text) << id;
    }
    // Every GPS report gets a GPS selection that passes the period's start time and the checked
    // pairs through unchanged. 80000 is 08:00:00 in the HHMMSS form the tables use.
    for (long id : {1, 2, 8, 12, 21, 22, 28, 30, 31}) {
        const auto s = GetReportSelection(id, {20260105, 20260107, 80000, 170000, 5}, {{9, 5}});
        ASSERT_TRUE(s.Gps) << id;
        EXPECT_EQ(s.Gps->StartTime, 80000);
        EXPECT_EQ(s.Gps->Pairs, (std::vector<ReportPair>{{9, 5}}));
    }
}

TEST(ReportQueries, GPSFormulaPerReport)
{
    // Report 31 restricts by report id only; 2, 28 and 22 add a transit, stop or power condition
    // on GPSTrackRPT.
    EXPECT_EQ(GPSSelectionFormula(31), QStringLiteral("{GPSTrackRPT.ReportID} = 31 "));
    EXPECT_EQ(GPSSelectionFormula(2),
              QStringLiteral("{GPSTrackRPT.ReportID} = 2 AND ({GPSTrackRPT.IsTransit} AND {GPSTrackRPT.TimeDuration} >= 0)"));
    EXPECT_EQ(GPSSelectionFormula(28),
              QStringLiteral("{GPSTrackRPT.ReportID} = 28 AND {GPSTrackRPT.IsStop} AND Not({GPSTrackRPT.TimeDuration} <= 0)"));
    EXPECT_EQ(GPSSelectionFormula(22), QStringLiteral("{GPSTrackRPT.ReportID} = 22 AND {GPSTrackRPT.IsPowerRecord}"));
}

TEST_F(ReportQueryTest, TimeWindowAppliesOnEachDate)
{
    // Three dates, a point every hour; a second pair on the same vehicle.
    AddTrack(1, 5, 9, 20260105);
    // Track 2 has employee 6 on the same vehicle 9, so the pair {9, 5} must leave its points out;
    // otherwise the count below would double.
    AddTrack(2, 6, 9, 20260105);
    for (long date : {20260105L, 20260106L, 20260107L})
        for (long hour = 0; hour < 24; ++hour) {
            // hour * 10000 is each whole hour as HHMMSS, e.g. hour 8 gives 80000.
            AddPoint(1, date, hour * 10000, 30, -90.0);
            AddPoint(2, date, hour * 10000, 30, -90.0);
        }
    const auto s = GetReportSelection(31, {20260105, 20260107, 80000, 170000, 5}, {{9, 5}});
    ASSERT_TRUE(s.Gps);
    // Hours 8 to 17 give 10 points on each of the three dates. The window applies per date, not as
    // one span from 08:00 on the first date to 17:00 on the last.
    EXPECT_EQ(Rows(s.Gps->ToSql()), 3 * 10);  // 08:00 to 17:00 inclusive, each date
    EXPECT_EQ(Check(31, {20260105, 20260107, 80000, 170000, 5}, {{9, 5}}), 0);
    // A zero period finds nothing; so does a pair without tracks.
    EXPECT_EQ(Check(31, {}, {{9, 5}}), 3);
    EXPECT_EQ(Check(31, {20260105, 20260107, 80000, 170000, 5}, {{9, 7}}), 3);
    // No checked pair selects nothing rather than everything.
    EXPECT_EQ(Check(31, {20260105, 20260107, 80000, 170000, 5}, {}), 3);
}

TEST_F(ReportQueryTest, TimeReportsAreCheckedThroughTheirParsedFormula)
{
    // Report 104's formula names only ReportID, so one row in each joined table is enough for a
    // match.
    Exec(QStringLiteral("INSERT INTO TimeReportsHeader (ReportID) VALUES (104)"));
    Exec(QStringLiteral("INSERT INTO TimeReportsSummary (ReportID) VALUES (104)"));
    Exec(QStringLiteral("INSERT INTO TimeReportsData (ReportID, RecordType, \"End\", \"Date\") VALUES (104, 'MILE', 5, 1)"));
    EXPECT_EQ(Check(104), 0);
    // No table holds a row of report 105.
    EXPECT_EQ(Check(105), 3);
    EXPECT_EQ(Check(107), 3);  // no TIME row
    Exec(QStringLiteral("UPDATE TimeReportsHeader SET ReportID = 107"));
    Exec(QStringLiteral("UPDATE TimeReportsSummary SET ReportID = 107"));
    Exec(QStringLiteral("UPDATE TimeReportsData SET ReportID = 107, RecordType = 'time'"));
    EXPECT_EQ(Check(107), 0);  // RecordType compares without case
    // After the updates every row carries ReportID 107, so report 109 finds nothing.
    EXPECT_EQ(Check(109), 3);
}

TEST_F(ReportQueryTest, RuleWAndListings)
{
    // Report 5 answers 3 while EmployeeInfo is empty, and 0 once it holds a row.
    EXPECT_EQ(Check(5), 3);
    Exec(QStringLiteral("INSERT INTO EmployeeInfo (EmployeeNumber, LastName) VALUES (5, 'Doe')"));
    EXPECT_EQ(Check(5), 0);
    // A formula that ends in ALL restricts nothing.
    ReportSelection all;
    all.Formula = QStringLiteral(" ALL ");
    QString error;
    // Report 5's check reads EmployeeInfo; with the formula reduced to ALL, it only asks whether
    // that table has any row.
    const auto q = RecordCheckQuery(*goDatabase, all, 5, &error);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->Sql, QStringLiteral("SELECT 1 FROM EmployeeInfo LIMIT 1"));
    EXPECT_EQ(CheckForReportRecords(*goDatabase, all, 5), 0);
}

TEST_F(ReportQueryTest, ReportsWithoutAQueryOrWithABadFormulaFail)
{
    QString error;
    // Report 32 has no record query, so the check answers -1 and names the report in the error.
    EXPECT_EQ(Check(32, {}, {}, &error), -1);
    EXPECT_EQ(error, QStringLiteral("Report 32 has no record query."));
    // These ids have no record query either and answer -1.
    for (long id : {7L, 9L, 27L, 29L, 208L, 209L}) EXPECT_EQ(Check(id), -1) << id;

    ReportSelection bad;
    // A statement separator after the condition is refused while the formula is parsed, with the
    // position in the error.
    bad.Formula = QStringLiteral("{EmployeeInfo.LastName} = 'x' OR 1=1; DROP TABLE EmployeeInfo");
    error.clear();
    EXPECT_EQ(CheckForReportRecords(*goDatabase, bad, 5, &error), -1);
    EXPECT_TRUE(error.startsWith(QStringLiteral("The selection formula is malformed at position"))) << error.toStdString();
    // A field the checker does not know is refused, even on a table it does know.
    bad.Formula = QStringLiteral("{EmployeeInfo.Password} = 'x'");
    EXPECT_EQ(CheckForReportRecords(*goDatabase, bad, 5, &error), -1);
    EXPECT_TRUE(error.contains(QStringLiteral("Unknown field"))) << error.toStdString();
    // Far more values than the checker binds (SQLite would take seconds to
    // prepare them, or refuse them with its own message): the checker's.
    const QString group = QLatin1Char('(') + QStringList(50, QStringLiteral("{EmployeeInfo.LastName} = 'x'")).join(" OR ") + ')';
    // 800 groups of 50 comparisons hold 40,000 quoted values, far past the 2000 the checker takes.
    // The error must be the checker's own: the malformed-at-position form, ending with the limit.
    bad.Formula = QStringList(800, group).join(QStringLiteral(" AND "));
    EXPECT_EQ(CheckForReportRecords(*goDatabase, bad, 5, &error), -1);
    EXPECT_TRUE(error.startsWith(QStringLiteral("The selection formula is malformed at position"))) << error.toStdString();
    EXPECT_TRUE(error.endsWith(QStringLiteral("The formula holds more than 2000 values"))) << error.toStdString();
}

}  // namespace
