// Vehicle, employee and customer values: fields in order, codes, storage.
#include "import/cRecordValidator.h"
#include "tests/export/ExportFixture.h"
#include "tests/import/ValidatorLine.h"

using namespace pontera;

// Checks single lines through cRecordValidator. Line builds a fresh validator for the record kind
// over the fixture's lookups. It hands RunValidatorLine the field names, the required headings in
// upper case and the values, and gets back the result code and the filled row. The shared report
// keeps the failing field and detail, so a test reads it right after the Line call that failed.
// SetUp seeds branches 0 and 12, group 7 and the state NY, the values the checks accept.
class RecordValidatorTest : public ExportDbTest {
protected:
    void SetUp() override
    {
        ExportDbTest::SetUp();
        gsIniFile = "Pomel.ini";
        Exec("INSERT INTO BranchInfo (BranchNumber) VALUES (0), (12)");
        Exec("INSERT INTO Extra2 (UniqueID) VALUES (7)");
        Exec("INSERT OR IGNORE INTO StatesAndProvinces (PomvarAbbreviation) VALUES ('NY')");
        lookups = std::make_unique<cReferenceLookups>(*goDatabase);
    }
    std::pair<int, RecordImportRow> Line(RecordKind kind, const QStringList& fields, const QStringList& required,
                                         const QStringList& values)
    {
        // A new validator for each line, so nothing carries over from one call to the next except
        // through report.
        cRecordValidator v(kind, *lookups);
        return RunValidatorLine<cRecordValidator, RecordImportRow>(v, fields, required, values, report);
    }
    std::unique_ptr<cReferenceLookups> lookups;
    CheckReport report;
};

TEST_F(RecordValidatorTest, Vehicles)
{
    const QStringList fields = {"VehicleNumber", "LicenseNumber", "GroupID", "BranchNumber"};
    const QStringList required = {"VEHICLENUMBER", "LICENSENUMBER", "GROUPID", "BRANCHNUMBER"};
    // Number fields round halves to even: "12.5" gives 12 here, and "13.5" gives 14 below.
    auto [code, row] = Line(RecordKind::Vehicle, fields, required, {"12.5", "ABC 123", "7", "0"});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(row.Number("VehicleNumber"), 12);
    EXPECT_EQ(row.Text("GroupID"), QStringLiteral("7"));
    EXPECT_EQ(row.Number("BranchNumber"), 0);
    EXPECT_EQ(Line(RecordKind::Vehicle, fields, required, {"13.5", "A", "7", "12"}).second.Number("VehicleNumber"), 14);
    EXPECT_EQ(Line(RecordKind::Vehicle, fields, required, {"0", "A", "7", "12"}).first, 6);
    // Group 8 is not in Extra2; the report names GROUPID as the failing field.
    EXPECT_EQ(Line(RecordKind::Vehicle, fields, required, {"1", "A", "8", "12"}).first, 13);
    EXPECT_EQ(report.currentField, QStringLiteral("GROUPID"));
    EXPECT_EQ(Line(RecordKind::Vehicle, fields, required, {"1", "A", "7", ""}).first, 6);
    // Branch 5 is not seeded, and the report's detail carries the refused value.
    EXPECT_EQ(Line(RecordKind::Vehicle, fields, required, {"1", "A", "7", "5"}).first, 8);
    EXPECT_EQ(report.errorDetail, QStringLiteral("5"));
    // On optional fields an unacceptable value is dropped instead of failing. Year 1949 becomes 0
    // and the ten-character serial is emptied, while a nine-character serial with a non-ASCII
    // letter is kept.
    const QStringList optional = {"VehicleNumber", "Year", "TrackerSerialNumber"};
    auto years = Line(RecordKind::Vehicle, optional, {"VEHICLENUMBER"}, {"1", "1949", "ABCDEFGHIJ"});
    EXPECT_EQ(years.first, 0);
    EXPECT_EQ(years.second.Number("Year"), 0);
    EXPECT_TRUE(years.second.Text("TrackerSerialNumber").isEmpty());
    auto serial = Line(RecordKind::Vehicle, optional, {"VEHICLENUMBER"}, {"1", "2001", QString::fromUtf8("ÄB1234567")});
    EXPECT_EQ(serial.second.Number("Year"), 2001);
    EXPECT_EQ(serial.second.Text("TrackerSerialNumber"), QString::fromUtf8("ÄB1234567"));
    // Once Year is required, "2040" and "01" fail instead, each with its own code.
    EXPECT_EQ(Line(RecordKind::Vehicle, optional, {"VEHICLENUMBER", "YEAR"}, {"1", "2040", "x"}).first, 11);
    EXPECT_EQ(Line(RecordKind::Vehicle, optional, {"VEHICLENUMBER", "YEAR"}, {"1", "01", "x"}).first, 6);
}

TEST_F(RecordValidatorTest, EmployeesAndCustomers)
{
    const QStringList fields = {"EmployeeNumber", "LastName", "FirstName", "City", "State", "ZipCode", "MobilePhone", "WorkPhone"};
    const QStringList required = {"EMPLOYEENUMBER", "LASTNAME", "FIRSTNAME"};
    // "A & B" as City and lowercase "ny" as State are dropped to empty. A five-digit zip gets "-"
    // and four blanks, and underscores in a phone's area code become zeros.
    auto [code, row] = Line(RecordKind::Employee, fields, required,
                            {"4", "Lee", "Ann", "A & B", "ny", "12345", "(555) 123-4567", "(___) 123-4567"});
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(row.Text("City").isEmpty());
    EXPECT_TRUE(row.Text("State").isEmpty());
    EXPECT_EQ(row.Text("ZipCode"), QStringLiteral("12345-    "));
    EXPECT_EQ(row.Text("MobilePhone"), QStringLiteral("(555) 123-4567"));
    EXPECT_EQ(row.Text("WorkPhone"), QStringLiteral("(000) 123-4567"));
    EXPECT_EQ(Line(RecordKind::Employee, fields, required, {"4", " ", "Ann", "", "", "", "", ""}).first, 99);
    EXPECT_EQ(Line(RecordKind::Employee, fields, required, {"4", "'Smith'", "Ann", "", "", "", "", ""}).first, 25);
    // An optional four-digit zip becomes ten blanks, and an optional seven-digit phone passes.
    // Uppercase "NY" is kept as a State.
    auto zip = Line(RecordKind::Employee, fields, required, {"4", "Lee", "Ann", "", "NY", "1234", "555-1234", ""});
    EXPECT_EQ(zip.first, 0);
    EXPECT_EQ(zip.second.Text("ZipCode"), QString(10, ' '));
    EXPECT_EQ(zip.second.Text("State"), QStringLiteral("NY"));
    // Made required, the same phone fails, and the detail appends the format complaint to the
    // value.
    EXPECT_EQ(Line(RecordKind::Employee, {"EmployeeNumber", "MobilePhone"}, {"EMPLOYEENUMBER", "MOBILEPHONE"},
                   {"4", "555-1234"}).first, 9);
    EXPECT_EQ(report.errorDetail, QStringLiteral("555-1234 - invalid phone format"));
    // For customers the report names the field HomePhoneNumber, although the heading is HomePhone.
    EXPECT_EQ(Line(RecordKind::Customer, {"CustomerNumber", "HomePhone"}, {"CUSTOMERNUMBER", "HOMEPHONE"},
                   {"4", "555-1234"}).first, 9);
    EXPECT_EQ(report.currentField, QStringLiteral("HomePhoneNumber"));
    auto customer = Line(RecordKind::Customer, {"CustomerNumber", "CompanyName", "Accounting ID"}, {"CUSTOMERNUMBER"},
                         {"9", "Acme", "AC 1"});
    EXPECT_EQ(customer.second.Text("Accounting ID"), QStringLiteral("AC 1"));
    // A value past the last named field makes the line fail.
    EXPECT_EQ(Line(RecordKind::Customer, {"CustomerNumber"}, {"CUSTOMERNUMBER"}, {"9", "extra"}).first, 15);
}
