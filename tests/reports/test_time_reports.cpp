// The time-report tables: writers, resets, the header totalled from the
// day headers, the job-data check and the clearing before every print.
#include "ReportTestFixture.h"
#include "reports/TimeReportTables.h"

namespace {

// Builds the time-report tables object only after the base SetUp has opened goDatabase, which
// std::optional allows; the tests reach it through time->.
class TimeReportTest : public ReportDbTest {
protected:
    void SetUp() override
    {
        ReportDbTest::SetUp();
        time.emplace(*goDatabase);
    }
    // Counts one report's rows in a table; the table name is spliced into the text and the report
    // is bound as a parameter.
    long Count(const QString& table, long report)
    {
        return long(goDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ReportID = ?").arg(table),
                                       {qlonglong(report)}).toLongLong());
    }
    // Inserts one day header with fixed itemizations 1, jobs 2 and mileage records 3; the hours go
    // to both TotalJobHours and TotalTimeHours, and times go to TotalNumberOfTimeRecords.
    void AddDayHeader(long report, long date, double hours, double miles, long times)
    {
        Exec(QStringLiteral("INSERT INTO TimeReportsDayHeader (ReportID, \"Date\", TotalJobHours, TotalMileage, "
                            "TotalNumberOfItemizations, TotalNumberOfJobs, TotalNumberOfMileageRecords, "
                            "TotalNumberOfTimeRecords, TotalTimeHours) VALUES (?,?,?,?,1,2,3,?,?)"),
             {qlonglong(report), qlonglong(date), hours, miles, qlonglong(times), hours});
    }
    std::optional<cTimeReports> time;
    FakeProgress progress;
    // Cancel flag handed to ProcessTimeReportHeader; a progress hook can raise it mid-run.
    std::atomic<bool> cancel{false};
};

TEST_F(TimeReportTest, ItemizationRows)
{
    ItemizationStructure none;
    none.EmployeeID = 5;
    // An item with only its employee set returns 0 but is neither written nor reset.
    EXPECT_EQ(time->WriteItemizationStructure(none), 0);
    EXPECT_EQ(none.EmployeeID, 5);  // not written, not reset
    EXPECT_EQ(Count("TimeReportsData", 0), 0);

    Exec(QStringLiteral("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier) VALUES (9, ' Van ')"));
    struct Case { long vehicle; QVariant name; };
    // Vehicle 0 stores a null name, -99 a fixed text, and a known vehicle its VehicleIdentifier
    // with the spaces kept.
    for (const Case& c : std::vector<Case>{{0, QVariant()}, {-99, "None - Subject Tracking Only"}, {9, " Van "}}) {
        // Fields by position: report, employee, customer, vehicle, date, record type, two times
        // and the total text.
        ItemizationStructure item{104, 5, 0, c.vehicle, 20260105, "TIME", 80000, 90000, "1.5"};
        EXPECT_EQ(time->WriteItemizationStructure(item), 0);
        // After a write the item is reset: ReportID 0, an empty RecordType and a total of "0".
        EXPECT_EQ(item.ReportID, 0);
        EXPECT_EQ(item.RecordType, QString());
        EXPECT_EQ(item.total, QStringLiteral("0"));
        const QVariant name = goDatabase->Scalar(
            QStringLiteral("SELECT VehicleName FROM TimeReportsData WHERE VehicleNumber = ?"), {qlonglong(c.vehicle)});
        EXPECT_EQ(name.isNull(), c.name.isNull()) << c.vehicle;
        if (!c.name.isNull()) {
            EXPECT_EQ(name.toString(), c.name.toString());
        }
    }
    EXPECT_EQ(Count("TimeReportsData", 104), 3);
}

TEST_F(TimeReportTest, ItemizationRowsNameTheirCustomer)
{
    Exec(QStringLiteral("INSERT INTO CustomerInfo (CustomerNumber, CompanyName, ContactLastName) "
                        "VALUES (5, 'Acme', 'Roe')"));
    // 0: no customer; 6: a number without a customer row keeps no name.
    struct Case { long customer; QVariant name; };
    // A known customer's name joins CompanyName and ContactLastName with " - ".
    for (const Case& c : std::vector<Case>{{5, "Acme - Roe"}, {0, QVariant()}, {6, QVariant()}}) {
        ItemizationStructure item{108, 3, c.customer, 0, 20260105, "JOB", 80000, 90000, "1"};
        ASSERT_EQ(time->WriteItemizationStructure(item), 0);
        const QVariant name = goDatabase->Scalar(
            QStringLiteral("SELECT CustomerName FROM TimeReportsData WHERE CustomerNumber = ?"), {qlonglong(c.customer)});
        EXPECT_EQ(name.isNull(), c.name.isNull()) << c.customer;
        if (!c.name.isNull()) {
            EXPECT_EQ(name.toString(), c.name.toString());
        }
    }
}

TEST_F(TimeReportTest, SummaryRowsByKind)
{
    // The kind is the summary kind text, and rows is the running count expected for report 101 in
    // that table, since rows stay between cases.
    struct Case { bool force; const char* kind; SummaryStructure s; const char* table; long rows; };
    SummaryStructure full;
    full.ReportID = 101;
    full.EmployeeID = 5;
    full.Date = 20260105;
    full.TotalNumberOfItemizations = 2;
    SummaryStructure noDate = full;
    noDate.Date = 0;
    SummaryStructure withCustomer = full;
    withCustomer.CustomerID = 7;
    // Reading down: a summary without a date writes nothing unless forced; the kind text matches
    // only in its exact case; forcing writes even an empty employee summary; a customer summary
    // needs a CustomerID; a forced empty customer or vehicle summary writes no row under 101.
    const std::vector<Case> cases = {
        {false, "Employee", noDate, "TimeReportsSummary", 0},
        {false, "Employee", full, "TimeReportsSummary", 1},
        {false, "employee", full, "TimeReportsSummary", 1},  // case matters: nothing more
        {false, "EMPLOYEE", full, "TimeReportsSummary", 1},
        {true, "Employee", SummaryStructure{}, "TimeReportsSummary", 2},
        {true, "Customer", SummaryStructure{}, "CustomerReportSummary", 0},
        {false, "Customer", full, "CustomerReportSummary", 0},
        {false, "Customer", withCustomer, "CustomerReportSummary", 1},
        {true, "Vehicle", SummaryStructure{}, "VehicleReportSummary", 0},
    };
    for (const Case& c : cases) {
        time->Summary = c.s;
        EXPECT_EQ(time->WriteSummaryStructure(101, c.force, QString::fromLatin1(c.kind)), 0);
        EXPECT_EQ(Count(QString::fromLatin1(c.table), 101), c.rows) << c.kind << " force " << c.force;
    }
    // Clearing zeroes the summary fields.
    time->ClearSummaryStructure();
    EXPECT_EQ(time->Summary.EmployeeID, 0);
}

TEST_F(TimeReportTest, HeaderFromTheDayHeaders)
{
    time->Header.TotalMileage = 77;
    // With no day headers in range it returns 0, leaves Header as it was and writes no row.
    EXPECT_EQ(time->ProcessTimeReportHeader(104, 20260105, 20260107, true, cancel, progress), 0);
    EXPECT_EQ(time->Header.TotalMileage, 77);  // no day headers: untouched
    EXPECT_EQ(Count("TimeReportsHeader", 104), 0);

    AddDayHeader(104, 20260105, 1.5, 10.5, 2);
    AddDayHeader(104, 20260106, 2.5, 0.5, 3);
    AddDayHeader(104, 20260107, 1.0, 4.0, 4);
    EXPECT_EQ(time->ProcessTimeReportHeader(104, 20260105, 20260107, true, cancel, progress), 0);
    // Three day headers are totalled: time records 2 + 3 + 4 = 9, and jobs 2 per header give 6.
    EXPECT_EQ(time->Header.NumberOfSummaryElements, 3);
    // Rounded at every row, halves to even: 1.5 -> 2, +2.5 -> 4.5 -> 4, +1 -> 5.
    EXPECT_EQ(time->Header.TotalTimeHours, 5);
    EXPECT_EQ(time->Header.TotalMileage, 14);  // 10.5 -> 10, 10.5 -> 10, 14
    EXPECT_EQ(time->Header.TotalNumberOfTime, 9);
    EXPECT_EQ(time->Header.TotalNumberOfJobs, 6);
    // ProcessTimeReportHeader writes the header row itself; WriteHeaderStructure then adds a
    // second row rather than replacing it.
    EXPECT_EQ(Count("TimeReportsHeader", 104), 1);
    EXPECT_EQ(goDatabase->Scalar(QStringLiteral("SELECT TotalNumberOfTime FROM TimeReportsHeader")).toLongLong(), 9);
    EXPECT_EQ(time->WriteHeaderStructure(104), 0);
    EXPECT_EQ(Count("TimeReportsHeader", 104), 2);

    // A cancel during the totalling writes nothing.
    progress.onServe = [this] { cancel = true; };
    // The cancel raised at the first progress serve makes it return -99.
    EXPECT_EQ(time->ProcessTimeReportHeader(104, 20260105, 20260107, true, cancel, progress), -99);
    EXPECT_EQ(Count("TimeReportsHeader", 104), 2);
}

TEST_F(TimeReportTest, JobDataAndClearing)
{
    // Valid job data needs a time record whose employee has a row in EmployeeInfo; the record
    // alone is not enough.
    EXPECT_FALSE(time->CheckForValidTimeJobData());
    Exec(QStringLiteral("INSERT INTO JobTimeRecords (\"Date\", \"Time\", EmployeeNumber) VALUES (20260105, 80000, 5)"));
    EXPECT_FALSE(time->CheckForValidTimeJobData());
    Exec(QStringLiteral("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (5, 'Doe')"));
    EXPECT_TRUE(time->CheckForValidTimeJobData());

    // Seeds one row per table for reports 104 and 105.
    for (long report : {104L, 105L})
        for (const char* table : {"VehicleReportSummary", "VehicleSummary", "EmployeeSummary", "TimeReportsSummary"})
            Exec(QStringLiteral("INSERT INTO %1 (ReportID) VALUES (?)").arg(QLatin1String(table)), {qlonglong(report)});
    // Clearing removes report 104's rows from the vehicle and employee tables but keeps its
    // TimeReportsSummary row, and leaves report 105 alone.
    EXPECT_EQ(ClearTimeReportTables(*goDatabase, 104), 0);
    EXPECT_EQ(Count("VehicleReportSummary", 104) + Count("VehicleSummary", 104) + Count("EmployeeSummary", 104), 0);
    EXPECT_EQ(Count("TimeReportsSummary", 104), 1);
    EXPECT_EQ(Count("VehicleSummary", 105), 1);
}

}  // namespace
