// Vehicle-issue queries: statement clauses, modes and the worked examples.
#include "core/COM_DBValues.h"
#include "test_coreservices_support.h"

namespace {

// The conditions with their values written in, as the statement reads.
QString ConditionsWithValues(IssueQueryKind kind, bool withTimes, long key1, long key2, long t1, long t2, long d1,
                             long d2)
{
    QVariantList params;
    // The helper expects params to hold one value per '?' in the text, in the order the
    // placeholders appear.
    QString text = VehicleIssueConditions(kind, withTimes, key1, key2, t1, t2, d1, d2, &params);
    // Each value replaces the first '?' still left, so the values land in order. QString::number
    // keeps a minus sign, which the -99 check relies on.
    for (const QVariant& p : params) text.replace(text.indexOf('?'), 1, QString::number(p.toLongLong()));
    return text;
}

// With times on, the conditions form eight clauses joined by " OR ". The first demands an issue of
// vehicle 12 spanning the whole date and the whole span 83000 to 83059.
TEST(VehicleIssueStatement, ClauseOneOfTheTestMode)
{
    const QStringList clauses =
        ConditionsWithValues(IssueQueryKind::ByVehicle, true, 12, 0, 83000, 83059, 20050301, 20050301)
            .split(" OR ");
    ASSERT_EQ(clauses.size(), 8);
    EXPECT_EQ(clauses[0],
              "VehicleIssue.StartDateofIssue <= 20050301 AND VehicleIssue.EndDateofIssue >= 20050301 AND "
              "VehicleIssue.StartTimeofIssue <= 83000 AND VehicleIssue.EndTimeofIssue >= 83059 AND "
              "VehicleIssue.VehicleNumber = 12");
}

// This is clause 4 without times, for keys 5 and 6 over 20050301 to 20050305. By vehicle, it also
// bounds the start date by the first date and tests the vehicle. For an employee, the first key is
// the employee. By employee, both keys are tested.
TEST(VehicleIssueStatement, ClauseFourAndKeysByQuery)
{
    const auto clause4 = [](IssueQueryKind kind) {
        return ConditionsWithValues(kind, false, 5, 6, 0, 0, 20050301, 20050305).split(" OR ")[3];
    };
    EXPECT_EQ(clause4(IssueQueryKind::ByVehicle),
              "VehicleIssue.StartDateofIssue <= 20050301 AND VehicleIssue.StartDateofIssue <= 20050305 AND "
              "VehicleIssue.EndDateofIssue >= 20050305 AND VehicleIssue.EndDateofIssue >= 20050301 AND "
              "VehicleIssue.VehicleNumber = 5");
    EXPECT_EQ(clause4(IssueQueryKind::ForEmployee),
              "VehicleIssue.StartDateofIssue <= 20050305 AND VehicleIssue.EndDateofIssue >= 20050305 AND "
              "VehicleIssue.EndDateofIssue >= 20050301 AND VehicleIssue.EmployeeID = 5");
    EXPECT_EQ(clause4(IssueQueryKind::ByEmployee),
              "VehicleIssue.StartDateofIssue <= 20050305 AND VehicleIssue.EndDateofIssue >= 20050305 AND "
              "VehicleIssue.EndDateofIssue >= 20050301 AND VehicleIssue.VehicleNumber = 5 AND "
              "VehicleIssue.EmployeeID = 6");
    // Negative numbers are written with their sign.
    EXPECT_TRUE(ConditionsWithValues(IssueQueryKind::ByVehicle, false, -99, 0, 0, 0, 1, 2)
                    .endsWith("VehicleIssue.VehicleNumber = -99"));
}

class VehicleIssueTest : public CoreDbTest {
protected:
    // Inserts one VehicleIssue row; the date-only tests pass times of 0.
    void Issue(qlonglong id, qlonglong vehicle, qlonglong employee, qlonglong d1, qlonglong d2, qlonglong t1, qlonglong t2)
    {
        Exec("INSERT INTO VehicleIssue (VehicleIssueID, VehicleNumber, EmployeeID, StartDateofIssue, EndDateofIssue, "
             "StartTimeofIssue, EndTimeofIssue) VALUES (?,?,?,?,?,?,?)",
             {id, vehicle, employee, d1, d2, t1, t2});
    }
};

// Vehicle 7 has three issues covering the moment, vehicle 8 one and vehicle 9 none. "Add",
// "Modify" and "Update" return the count. "Search" and "Test" return the employee of a single
// match, or -1 for several. A mode that is empty or differently cased gives 0.
TEST_F(VehicleIssueTest, ModesCountOrPickTheOneRow)
{
    for (int i = 0; i < 3; ++i) Issue(1 + i, 7, 30 + i, 20050301, 20050310, 0, 235959);
    Issue(10, 8, 41, 20050301, 20050310, 0, 235959);
    struct Case { QString mode; long vehicle; long expected; };
    const Case cases[] = {
        {"Add", 7, 3}, {"Modify", 7, 3}, {"Update", 7, 3}, {"Search", 7, -1}, {"Test", 7, -1},
        {"Add", 8, 1}, {"Search", 8, 41}, {"Test", 8, 41}, {"Update", 8, 1},
        {"Add", 9, 0}, {"Search", 9, 0}, {"Test", 9, 0}, {"Update", 9, 0},
        {"search", 8, 0}, {"", 8, 0}, {"TEST", 8, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindVehicleIssueByVehicle(c.mode, c.vehicle, 120000, 120000, 20050305, 20050305), c.expected)
            << c.mode.toStdString() << " " << c.vehicle;
}

// Clearing gsDBFolder makes every finder return 0, even though row 1 matches.
TEST_F(VehicleIssueTest, NothingRunsWithoutADatabaseLocation)
{
    Issue(1, 8, 41, 20050301, 20050310, 0, 235959);
    gsDBFolder.clear();
    EXPECT_EQ(FindVehicleIssueByVehicle("Search", 8, 120000, 120000, 20050305, 20050305), 0);
    EXPECT_EQ(FindVehicleIssueForEmployee(41, 120000, 120059, 20050305, 20050305), 0);
    EXPECT_EQ(FindVehicleIssueByEmployee(8, 41, 120000, 120059, 20050305, 20050305), 0);
}

TEST_F(VehicleIssueTest, TimesOfDayApplyOnEveryDayOfThePeriod)
{
    // Issue 1 covers times 80000 to 170000 on each day from 20050301 to 20050310. Issue 2 covers
    // 90000 to 170000 on 20050305 only.
    Issue(1, 12, 51, 20050301, 20050310, 80000, 170000);
    Issue(2, 13, 52, 20050305, 20050305, 90000, 170000);
    struct Case { long vehicle; long employee; long date; long time; bool matched; };
    const Case cases[] = {
        {12, 51, 20050305, 123015, true},    // clause 1
        {12, 51, 20050305, 200000, false},   // after the issue's time of day
        {12, 51, 20050311, 123015, false},   // after the period
        {13, 52, 20050305, 80030, true},     // the issue starts later that day (clauses 6 to 8)
        {13, 52, 20050305, 180000, false},
    };
    for (const Case& c : cases) {
        // End of the same minute: 123015 / 100 * 100 + 59 = 123059, the span the employee finders
        // take.
        const long end = c.time / 100 * 100 + 59;
        // By vehicle returns the employee, for an employee returns the vehicle, and by employee
        // returns the employee; each returns 0 when nothing matches.
        EXPECT_EQ(FindVehicleIssueByVehicle("Test", c.vehicle, c.time, c.time, c.date, c.date),
                  c.matched ? c.employee : 0) << c.vehicle << " " << c.time;
        EXPECT_EQ(FindVehicleIssueForEmployee(c.employee, c.time, end, c.date, c.date), c.matched ? c.vehicle : 0)
            << c.employee << " " << c.time;
        EXPECT_EQ(FindVehicleIssueByEmployee(c.vehicle, c.employee, c.time, end, c.date, c.date),
                  c.matched ? c.employee : 0) << c.vehicle << " " << c.time;
    }
}

// Date-only searches over 20050301 to 20050305 match any issue that overlaps the period. Issue 20
// ends on the 2nd, 21 starts on the 3rd and 23 lies inside; 22 starts on the 6th and misses.
TEST_F(VehicleIssueTest, DateOnlyModesFindOverlappingPeriods)
{
    Issue(1, 20, 61, 20050225, 20050302, 0, 0);
    Issue(2, 21, 62, 20050303, 20050320, 0, 0);
    Issue(3, 22, 63, 20050306, 20050310, 0, 0);
    Issue(4, 23, 64, 20050302, 20050304, 0, 0);
    struct Case { long vehicle; long expected; };
    const Case cases[] = {{20, 61}, {21, 62}, {22, 0}, {23, 64}};
    for (const Case& c : cases) {
        EXPECT_EQ(FindVehicleIssueByVehicle("Search", c.vehicle, 0, 0, 20050301, 20050305), c.expected) << c.vehicle;
        // In "Add" mode the same search returns a count, here 1 or 0.
        EXPECT_EQ(FindVehicleIssueByVehicle("Add", c.vehicle, 0, 0, 20050301, 20050305), c.expected ? 1 : 0)
            << c.vehicle;
    }
}

// Vehicle 40000 and employee 70000 exceed 16 bits and must come back whole.
TEST_F(VehicleIssueTest, NumbersAbove16BitsComeThrough)
{
    Issue(1, 40000, 70000, 20050301, 20050310, 80000, 170000);
    EXPECT_EQ(FindVehicleIssueForEmployee(70000, 120000, 120059, 20050305, 20050305), 40000);
    EXPECT_EQ(FindVehicleIssueByEmployee(40000, 70000, 120000, 120059, 20050305, 20050305), 70000);
}

// With the table gone the query fails. Each finder returns 0 and, when given ok, sets it false;
// the by-employee finder logs the failure.
TEST_F(VehicleIssueTest, FailedQueryIsNoIssue)
{
    Exec("DROP TABLE VehicleIssue");
    bool ok = true;
    EXPECT_EQ(FindVehicleIssueByVehicle("Search", 5, 0, 0, 20050305, 20050305, &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(FindVehicleIssueForEmployee(5, 0, 59, 20050305, 20050305, &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(FindVehicleIssueByEmployee(5, 6, 0, 59, 20050305, 20050305), 0);
    EXPECT_TRUE(LogText().contains("Error occurred in FindVehicleIssueByEmployee"));
}

}  // namespace
