// Map locations and pinpoints from file to table: headings, lines, writing.
#include "export/ExportFields.h"
#include "export/cExportRun.h"
#include "export/cLocationSource.h"
#include "import/ImportConfirmation.h"
#include "import/ImportDefinitions.h"
#include "import/cLocationImport.h"
#include "tests/export/ExportFixture.h"

#include <QDir>

using namespace pontera;

namespace {

// Builds the grid the import window would show for a data type. It takes each field definition of
// the list text, uses its first text as the row's name, and marks the row checked when the
// definition is checked (1) or the name is in alsoChecked. alsoChecked can only add checks, never
// clear one. For example, Grid("Map Locations Data", false, {"City"}) checks City in addition to
// the fields checked by default.
std::vector<ImportGridRow> Grid(const QString& listText, bool branches, const QStringList& alsoChecked = {})
{
    std::vector<ImportGridRow> grid;
    for (const QString& text : FieldDefinitionsOf(listText, branches)) {
        const FieldDefinition def = *ParseFieldDefinition(text);
        // QStringList::value(0) gives an empty name rather than failing when a definition has no
        // texts.
        const QString name = def.texts.value(0);
        grid.push_back({name, def.checked == 1 || alsoChecked.contains(name), def.mandatory});
    }
    return grid;
}

}  // namespace

TEST(ImportHeadings, Cases)
{
    const auto grid = Grid("Map Locations Data", false);  // LocationName and Address1 checked
    EXPECT_EQ(CheckHeadingLine(grid, {"LocationName", "Address1"}).status, -1);
    // Headings are matched without regard to letter case.
    EXPECT_EQ(CheckHeadingLine(grid, {"locationname", "ADDRESS1"}).status, -1);
    // A leading space is not trimmed: " Address1" names no field, so the status is 16 and the
    // heading is reported exactly as written.
    HeadingCheck blank = CheckHeadingLine(grid, {"LocationName", " Address1"});
    EXPECT_EQ(blank.status, 16);
    EXPECT_EQ(blank.unknownHeading, QStringLiteral(" Address1"));
    // Swapped headings give status 1, and currentField names the field the grid expects at the
    // first wrong place (LocationName).
    HeadingCheck order = CheckHeadingLine(grid, {"Address1", "LocationName"});
    EXPECT_EQ(order.status, 1);
    EXPECT_EQ(order.currentField, QStringLiteral("LocationName"));
    // A known but unchecked field gives status 2, whether it comes between the checked ones
    // (BranchNumber) or after them (City).
    EXPECT_EQ(CheckHeadingLine(grid, {"LocationName", "BranchNumber", "Address1"}).status, 2);
    EXPECT_EQ(CheckHeadingLine(grid, {"LocationName", "Address1", "City"}).status, 2);
    // A checked field absent from the line also gives status 1, with currentField naming the
    // missing field.
    HeadingCheck missing = CheckHeadingLine(grid, {"LocationName"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.currentField, QStringLiteral("Address1"));
    EXPECT_EQ(CheckHeadingLine(grid, {"LocationName", "Address1", "Nothing"}).status, 16);
    // A mandatory row after an unchecked optional one is still required.
    const auto employees = Grid("Employee Data", false);
    // The employee grid holds an unchecked optional row before a mandatory one. The heading line
    // still passes, and required lists the expected names upper-cased.
    const HeadingCheck e = CheckHeadingLine(employees, {"EmployeeNumber", "LastName", "FirstName"});
    EXPECT_EQ(e.status, -1);
    EXPECT_EQ(e.required, (QStringList{"EMPLOYEENUMBER", "LASTNAME", "FIRSTNAME"}));
    // IsEmptyRow counts whitespace-only values as empty.
    EXPECT_TRUE(IsEmptyRow({"", " "}));
    EXPECT_FALSE(IsEmptyRow({"", "a"}));
}

// Import tests against the export fixture's database. Reference lookups are built in SetUp after
// ExportDbTest::SetUp, because they read goDatabase.
class LocationImportTest : public ExportDbTest {
protected:
    void SetUp() override
    {
        ExportDbTest::SetUp();
        // The lookups take their contents from the tables, so tests that add branches or states
        // call Refresh before scanning.
        lookups = std::make_unique<cReferenceLookups>(*goDatabase);
    }
    // Overwrites in.txt with the given bytes on each call, then scans it against the default grid
    // for the chosen kind. pinpoints picks both the "Pinpoints Data" grid and the pinpoint scan.
    LocationScan Scan(const QByteArray& bytes, const QStringList& alsoChecked = {}, bool pinpoints = false)
    {
        EXPECT_TRUE(m_ws.WriteFile("in.txt", bytes));
        return ScanLocationFile(m_ws.File("in.txt"),
                                Grid(pinpoints ? "Pinpoints Data" : "Map Locations Data", false, alsoChecked), pinpoints,
                                *lookups);
    }
    // Writes a scan through the fixture's session. Each duplicate-name question is recorded in
    // questions and answered with answer.
    ImportWriteResult Write(const LocationScan& scan)
    {
        return WriteLocationRecords(*goDatabase, scan, [this](const QString& q) {
            questions << q;
            return answer;
        });
    }
    std::unique_ptr<cReferenceLookups> lookups;
    QStringList questions;
    // Defaults to vbYes, so a write goes ahead unless a test sets vbNo.
    int answer = vbYes;
};

TEST_F(LocationImportTest, LineShapes)
{
    // A heading line with no data lines ends with status -1.
    EXPECT_EQ(Scan("LocationName,Address1\n").failure.status, -1);
    // Three values under two headings give 4; one value gives 3.
    EXPECT_EQ(Scan("LocationName,Address1\na,b,c\n").failure.status, 4);
    EXPECT_EQ(Scan("LocationName,Address1\na\n").failure.status, 3);
    // The empty row is the second data line, so lineNumber is 2. Any failure leaves no rows in the
    // scan, including the good first line.
    const LocationScan empty = Scan("LocationName,Address1\nx,y\n,\n");
    EXPECT_EQ(empty.failure.status, 3);
    EXPECT_EQ(empty.failure.errorDetail, QStringLiteral("Empty Row"));
    EXPECT_EQ(empty.failure.lineNumber, 2);
    EXPECT_TRUE(empty.rows.empty());
    EXPECT_EQ(Scan("LocationName,Address1\n\"a b\",c\n").failure.status, 0);
    // Quotes let a comma into the value, but LocationName then refuses it with 24.
    EXPECT_EQ(Scan("LocationName,Address1\n\"a,b\",c\n").failure.status, 24);  // a comma is no name character
    const LocationScan unclosed = Scan("LocationName,Address1\n\"a,b\n");
    EXPECT_EQ(unclosed.failure.status, kUnclosedQuote);
    EXPECT_EQ(unclosed.failure.errorDetail, QStringLiteral("Unclosed quote"));
    // A blank value under the checked Address1 gives 99.
    EXPECT_EQ(Scan("LocationName,Address1\nA blank,\n").failure.status, 99);
    // A file that cannot be read gives kUnexpectedImportError rather than any specific status.
    EXPECT_EQ(ScanLocationFile(m_ws.File("gone.txt"), Grid("Map Locations Data", false), false, *lookups).failure.status,
              kUnexpectedImportError);
    // Hostile bytes end in a status, never a crash.
    EXPECT_NE(Scan(QByteArray("\0\xff\xfe,,\n\0", 8)).failure.status, 0);
}

TEST_F(LocationImportTest, NumbersFollowTheTableAndEverythingLandsTogether)
{
    // Preloads number 40 so the new rows must continue after the table's highest number.
    Exec("INSERT INTO CommonLocations (CommonLocationNumber, LocationName) VALUES (40, 'Old')");
    // City is checked on top of the defaults; record B leaves it blank.
    const LocationScan scan = Scan("LocationName,Address1,City\nA,1 Main,X\nB,2 Main,\nC,3 Main,Z\n", {"City"});
    ASSERT_EQ(scan.failure.status, 0);
    ASSERT_EQ(scan.rows.size(), 3u);
    const ImportWriteResult result = Write(scan);
    EXPECT_EQ(result.status, 0);
    // Three rows after 40 are numbered 41, 42, 43, which shows numbering follows the table's
    // maximum.
    EXPECT_EQ(goDatabase->Scalar("SELECT group_concat(CommonLocationNumber) FROM (SELECT CommonLocationNumber FROM "
                                 "CommonLocations WHERE CommonLocationNumber > 40 ORDER BY 1)").toString(),
              QStringLiteral("41,42,43"));
    // Only B's blank City is stored as an empty string.
    EXPECT_EQ(Count("SELECT count(*) FROM CommonLocations WHERE City = ''"), 1);
}

TEST_F(LocationImportTest, DuplicateNamesAskAndNoWritesNothing)
{
    // The name holds apostrophes, doubled in the SQL literal, to check that matching against
    // stored names copes with quotes.
    Exec("INSERT INTO CommonLocations (CommonLocationNumber, LocationName) VALUES (1, 'O''Brien''s Diner')");
    const LocationScan scan = Scan("LocationName,Address1\nNew Place,1 Main\nO'Brien's Diner,2 Main\n");
    ASSERT_EQ(scan.failure.status, 0);
    answer = vbNo;
    // Answering No to the single question ends with status 7 and writes nothing. New Place, which
    // precedes the duplicate in the file, is not stored either: the count stays at the one
    // preloaded row.
    EXPECT_EQ(Write(scan).status, 7);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith("The provided name O'Brien's Diner already\r"));
    EXPECT_EQ(Count("SELECT count(*) FROM CommonLocations"), 1);
    // Names repeated inside the file go in without a question.
    questions.clear();
    answer = vbYes;
    // "Twin" and "twin " repeat only within the file, so no question is asked and both rows are
    // stored, each matching 'Twin'.
    EXPECT_EQ(Write(Scan("LocationName,Address1\nTwin,1\ntwin ,2\n")).status, 0);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(Count("SELECT count(*) FROM CommonLocations WHERE LocationName = 'Twin'"), 2);
}

// While this session waits on its first question (about Old), a second session writes the same
// scan. When this session goes on, New A is now on file, so it asks again.
TEST_F(LocationImportTest, ANameAnotherSessionStoredMeanwhileIsAskedAbout)
{
    Exec("INSERT INTO CommonLocations (CommonLocationNumber, LocationName) VALUES (1, 'Old')");
    const LocationScan scan = Scan("LocationName,Address1\nOld,1\nNew A,2\nNew B,3\n");
    ASSERT_EQ(scan.failure.status, 0);
    // A second connection to the same database file stands in for another user's session.
    db::cDatabase other;
    ASSERT_TRUE(other.Open(m_path, kDefaultDBPassword));
    const ImportWriteResult result = WriteLocationRecords(*goDatabase, scan, [&](const QString& q) {
        questions << q;
        // Only the first question triggers the other import; the second is answered No.
        if (questions.size() > 1) return int(vbNo);
        // While this session asks, another one imports the same file.
        EXPECT_EQ(WriteLocationRecords(other, scan, [](const QString&) { return int(vbYes); }).status, 0);
        return int(vbYes);
    });
    // Status 7 and a total of 4 rows (Old plus the other session's three) show this session stored
    // none of its own.
    EXPECT_EQ(result.status, 7);
    ASSERT_EQ(questions.size(), 2);
    EXPECT_TRUE(questions[1].startsWith("The provided name New A already\r"));
    EXPECT_EQ(Count("SELECT count(*) FROM CommonLocations"), 4);
}

TEST_F(LocationImportTest, ForgivenValuesAreListedAndCounted)
{
    // Thirty-one characters, one more than the address is expected to hold, so the value is
    // forgiven rather than refused.
    const QString longAddress(31, QLatin1Char('x'));
    const LocationScan scan = Scan(("LocationName,Address1,Address2,City\n"
                                    "A,1 Main,Dock 2,a+b\nB,2 Main," + longAddress + ",\nC,3 Main,,\n").toUtf8(),
                                   {"Address2", "City"});
    ASSERT_EQ(scan.failure.status, 0) << ImportErrorMessage(scan.failure).toStdString();
    // A+b in City and the long Address2 make 2. C's blank Address2 and City are not counted.
    EXPECT_EQ(scan.forgiven.total, 2);  // blank values lose nothing and are not listed
    EXPECT_EQ(ForgivenValuesText(scan.forgiven).split("\r\n"),
              (QStringList{"2 value(s) failed their check and will be stored empty or 0:", "Record 1, City = ''a+b''",
                           "Record 2, Address2 = ''" + longAddress + "''"}));
    // The view itself ends as it always did.
    EXPECT_TRUE(LocationConfirmationView("names", scan.rows, scan.carried).endsWith("\r\ne.t.c."));
    // The count is appended to the completed text only when it is not zero.
    EXPECT_EQ(ImportCompletedText("in.txt", scan.forgiven.total),
              QStringLiteral("Importing File ''in.txt'' Completed Successfully; 2 value(s) stored empty or 0"));
    EXPECT_EQ(ImportCompletedText("in.txt", 0), QStringLiteral("Importing File ''in.txt'' Completed Successfully"));
    // Writing reports the same forgiven total as the scan and no message.
    const ImportWriteResult written = Write(scan);
    ASSERT_EQ(written.status, 0);
    EXPECT_EQ(written.forgiven.total, 2);
    EXPECT_TRUE(written.message.isEmpty());
    // B's forgiven Address2 and C's blank one give 2. A's forgiven City plus B's and C's blank
    // ones give 3.
    EXPECT_EQ(Count("SELECT count(*) FROM CommonLocations WHERE Address2 = ''"), 2);
    EXPECT_EQ(Count("SELECT count(*) FROM CommonLocations WHERE City = ''"), 3);
}

TEST_F(LocationImportTest, ACoordinateThatFailsLeavesTheRecordWithoutCoordinates)
{
    // Every coordinate entry in the forgiven list ends with this note.
    const QString noPosition = QStringLiteral(" (the record is stored without coordinates)");
    struct Case {
        const char* longitude;
        const char* latitude;
        double storedLongitude;
        double storedLatitude;
        QStringList listed;
    };
    // Each case gives the two texts on file, the pair stored, and the entries expected in the
    // forgiven list. A single failing or blank coordinate clears both. Only a pair that is blank
    // on both sides is stored as 0,0 without being listed.
    const std::vector<Case> cases = {
        {"-89.5", "38.5", -89.5, 38.5, {}},
        {"-89.5x25", "38.5", 0, 0, {"Longitude = ''-89.5x25''" + noPosition}},
        {"-89.5", "95", 0, 0, {"Latitude = ''95''" + noPosition}},
        {"abc", "95.5", 0, 0, {"Longitude = ''abc''" + noPosition, "Latitude = ''95.5''" + noPosition}},
        {"", "38.5", 0, 0, {"Latitude = ''38.5''" + noPosition}},
        {"-89.5", "", 0, 0, {"Latitude = ''''" + noPosition}},
        {"", "", 0, 0, {}},  // a location that has no coordinates, as on file
    };
    QByteArray file = "LocationName,Address1,Longitude,Latitude\n";
    // Rows are named P1 to P7 so that record i+1 in the forgiven list matches cases[i].
    for (size_t i = 0; i < cases.size(); ++i)
        file += "P" + QByteArray::number(int(i + 1)) + ",1 Main," + cases[i].longitude + "," + cases[i].latitude + "\n";
    const LocationScan scan = Scan(file, {"Longitude", "Latitude"});
    ASSERT_EQ(scan.failure.status, 0) << ImportErrorMessage(scan.failure).toStdString();
    ASSERT_EQ(scan.rows.size(), cases.size());
    QStringList expected;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].longitude) + "," + cases[i].latitude);
        EXPECT_EQ(scan.rows[i].Longitude, cases[i].storedLongitude);
        EXPECT_EQ(scan.rows[i].Latitude, cases[i].storedLatitude);
        for (const QString& l : cases[i].listed) expected << "Record " + QString::number(i + 1) + ", " + l;
    }
    // mid(1) drops the count line at the top of the forgiven text.
    EXPECT_EQ(ForgivenValuesText(scan.forgiven).split("\r\n").mid(1), expected);
    ASSERT_EQ(Write(scan).status, 0);
    // Nothing stored holds one coordinate without the other.
    EXPECT_EQ(Count("SELECT count(*) FROM CommonLocations WHERE (Longitude = 0) <> (Latitude = 0)"), 0);
    // Six of the seven rows, all but the first, end at 0,0.
    EXPECT_EQ(Count("SELECT count(*) FROM CommonLocations WHERE Longitude = 0 AND Latitude = 0"), 6);
}

// The confirmation view shows each coordinate as its decimal text, however
// the file wrote it: never an exponent, the digits a stored value holds.
TEST_F(LocationImportTest, TheConfirmationViewShowsCoordinatesAsDecimalText)
{
    // Each case gives the file's longitude and latitude and the text the view should show for
    // them. Exponents are written out as decimals, trailing zeros are dropped, and a long binary
    // tail such as 38.500205000000005 comes back as 38.500205.
    const struct {
        const char* longitude;
        const char* latitude;
        const char* shown;
    } cases[] = {
        {"0.00001", "0.0005", "0.00001 , 0.0005"},
        {"-0.0001", "1e-7", "-0.0001 , 0.0000001"},
        {"1E-5", "-0.00001", "0.00001 , -0.00001"},
        {"-180", "90", "-180 , 90"},
        {"180.0", "-90.00", "180 , -90"},
        {"-89.502", "38.500205000000005", "-89.502 , 38.500205"},
        {"0", "0", "0 , 0"},
    };
    QByteArray file = "LocationName,Address1,Longitude,Latitude\n";
    for (const auto& c : cases) file += QByteArray("P,1 Main,") + c.longitude + "," + c.latitude + "\n";
    const LocationScan scan = Scan(file, {"Longitude", "Latitude"});
    ASSERT_EQ(scan.failure.status, 0) << ImportErrorMessage(scan.failure).toStdString();
    const QStringList lines = LocationConfirmationView("names", scan.rows, scan.carried).split("\r\n");
    // The view has three lines before the rows and one after them.
    ASSERT_EQ(lines.size(), qsizetype(std::size(cases)) + 4);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(lines[qsizetype(i) + 3].toStdString(), "''P'' , ''1 Main'' , " + std::string(cases[i].shown));
}

TEST_F(LocationImportTest, ManyOrLongForgivenValuesAreCountedButFewAndShortAreKept)
{
    // One value of a megabyte and a thousand more bad ones in an optional field.
    QByteArray file = "LocationName,Address1,Address2\nA,1 Main," + QByteArray(1 << 20, 'x') + "\n";
    // Records 2 to 1001 each carry "a+b" in Address2, which fails its check. With the megabyte
    // value that makes 1001 forgiven values.
    for (int i = 2; i <= 1001; ++i) file += "P" + QByteArray::number(i) + ",1 Main,a+b\n";
    const LocationScan scan = Scan(file, {"Address2"});
    ASSERT_EQ(scan.failure.status, 0);
    EXPECT_EQ(scan.forgiven.total, 1001);
    // Only the first kKept values are kept, and the first is cut to kValueLength characters plus
    // "...".
    ASSERT_EQ(scan.forgiven.first.size(), ForgivenValues::kKept);
    EXPECT_EQ(scan.forgiven.first[0].value, QString(ForgivenValues::kValueLength, QLatin1Char('x')) + "...");
    const QStringList lines = ForgivenValuesText(scan.forgiven).split("\r\n");
    // The text has a count line, kKept entries and a closing "and N more" line.
    EXPECT_EQ(lines.size(), qsizetype(ForgivenValues::kKept) + 2);
    EXPECT_EQ(lines.front(), QStringLiteral("1001 value(s) failed their check and will be stored empty or 0:"));
    // 1001 values minus 965 means 36 entries are listed.
    EXPECT_EQ(lines.back(), QStringLiteral("and 965 more"));
    // Even the megabyte value makes a line shorter than 120 characters.
    for (const QString& line : lines) EXPECT_LT(line.size(), 120) << line.left(40).toStdString();
    // The write pass keeps no more than the scan.
    const ImportWriteResult written = Write(scan);
    ASSERT_EQ(written.status, 0);
    EXPECT_EQ(written.forgiven.total, 1001);
    EXPECT_EQ(written.forgiven.first.size(), ForgivenValues::kKept);
}

TEST_F(LocationImportTest, AFailureWritesNoRowAtAll)
{
    const LocationScan scan = Scan("LocationName,Address1\nA,1\nB,2\n");
    // A 50 ms busy timeout makes the write fail quickly on the lock held below instead of waiting.
    goDatabase->SetBusyTimeout(50);
    db::cDatabase other;
    ASSERT_TRUE(other.Open(m_path, kDefaultDBPassword));
    // The other session's open write transaction keeps the database locked while this session
    // writes.
    ASSERT_TRUE(other.Begin());
    ASSERT_TRUE(other.Execute("INSERT INTO BranchInfo (BranchNumber) VALUES (9)"));
    const ImportWriteResult result = Write(scan);
    // Rolled back only after Write returns, so the lock is held for the whole write.
    other.Rollback();
    // The failed write reports -1, says no record was imported, and leaves CommonLocations empty:
    // none of the rows is stored on its own.
    EXPECT_EQ(result.status, -1);
    EXPECT_TRUE(result.message.endsWith("\r\nNo record was imported."));
    EXPECT_EQ(Count("SELECT count(*) FROM CommonLocations"), 0);
}

TEST_F(LocationImportTest, ASecondLineOfAForgivenValueStillExpectsItsColumn)
{
    // Longitude 200 is out of range and is forgiven as 0. Record B must still be read with three
    // columns and keep -95.5.
    const LocationScan scan = Scan("LocationName,Address1,Longitude\nA,1,200\nB,2,-95.5\n", {"Longitude"});
    ASSERT_EQ(scan.failure.status, 0);
    EXPECT_EQ(scan.rows[0].Longitude, 0.0);
    EXPECT_EQ(scan.rows[1].Longitude, -95.5);
}

TEST_F(LocationImportTest, PinpointsExportedReadBackEqual)
{
    // Pinpoints are exported and imported under the orvane settings file.
    gsIniFile = "orvane.ini";
    // The ZipCode '62701-    ' keeps its blank suffix, so the round trip must keep trailing
    // spaces.
    Exec("INSERT INTO CommonLocations (CommonLocationNumber, LocationName, Address1, City, State, ZipCode, Longitude, Latitude) "
         "VALUES (1, 'Depot', '100 Main St', 'Springfield', 'TX', '62701-    ', -89.6501, 39.7817), "
         "(2, 'Yard', '5 Oak Ave', 'Salem', 'NY', '12345-6789', 0.5, -1.25)");
    // TX and NY must be on the state list for the scan to accept them; Refresh loads them into the
    // lookups.
    Exec("INSERT OR IGNORE INTO StatesAndProvinces (PomvarAbbreviation) VALUES ('TX'), ('NY')");
    lookups->Refresh();
    cLocationSource source(*goDatabase);
    std::vector<ExportColumn> columns;
    for (const char* name : {"PinpointName", "Address1", "Address2", "City", "State", "ZipCode", "Longitude", "Latitude"})
        columns.push_back({name, name, "Text"});
    const QString file = m_ws.File("pinpoints.txt");
    ASSERT_EQ(RunExport(source, {}, columns, file, false, {}).outcome, ExportRunResult::Outcome::Written);
    // Every optional pinpoint field is checked so that each exported column is read back.
    const auto grid = Grid("Pinpoints Data", false, {"Address1", "Address2", "City", "State", "ZipCode", "Longitude", "Latitude"});
    const LocationScan scan = ScanLocationFile(file, grid, true, *lookups);
    ASSERT_EQ(scan.failure.status, 0) << ImportErrorMessage(scan.failure).toStdString();
    // Concatenates every stored field in number order, with Address2 NULL read as empty, so one
    // string comparison covers all rows and columns.
    const QString before = goDatabase->Scalar(
        "SELECT group_concat(LocationName || '|' || Address1 || '|' || IFNULL(Address2, '') || '|' || City || '|' || State || '|' || "
        "ZipCode || '|' || Longitude || '|' || Latitude, ';') FROM (SELECT * FROM CommonLocations ORDER BY CommonLocationNumber)").toString();
    // Empties the table so that the rows after the write come only from the file.
    Exec("DELETE FROM CommonLocations");
    ASSERT_EQ(Write(scan).status, 0);
    const QString after = goDatabase->Scalar(
        "SELECT group_concat(LocationName || '|' || Address1 || '|' || IFNULL(Address2, '') || '|' || City || '|' || State || '|' || "
        "ZipCode || '|' || Longitude || '|' || Latitude, ';') FROM (SELECT * FROM CommonLocations ORDER BY CommonLocationNumber)").toString();
    EXPECT_EQ(after.toStdString(), before.toStdString());
}

// The demo's own pinpoints, exported as pontera exports them (every field
// of the pinpoint export), pass every check of the pinpoint import: no
// value is refused, none is dropped.
TEST_F(LocationImportTest, TheDemosPinpointsSurviveExportAndImport)
{
    gsIniFile = "orvane.ini";
    // Loads the demo's own records from the source tree.
    QFile records(QStringLiteral(ORV_SOURCE_DIR "/tools/demo/records.sql"));
    ASSERT_TRUE(records.open(QIODevice::ReadOnly));
    ASSERT_TRUE(goDatabase->Execute(QString::fromUtf8(records.readAll()))) << goDatabase->LastErrorText().toStdString();
    lookups->Refresh();
    cLocationSource source(*goDatabase);
    std::vector<ExportColumn> columns;
    QStringList headings;
    // Exports every field in the pinpoint export list and checks each of them as a heading on
    // import.
    for (const ExportFieldDef& field : FieldListOf(ExportDataType::Pinpoints)) {
        columns.push_back({field.name, field.name, field.type});
        headings << field.name;
    }
    const QString file = m_ws.File("demo-pinpoints.txt");
    const ExportRunResult exported = RunExport(source, {}, columns, file, false, {});
    ASSERT_EQ(exported.outcome, ExportRunResult::Outcome::Written);
    // Every stored location is exported as one row.
    EXPECT_EQ(exported.rows, Count("SELECT count(*) FROM CommonLocations"));
    const LocationScan scan = ScanLocationFile(file, Grid("Pinpoints Data", false, headings), true, *lookups);
    EXPECT_EQ(scan.failure.status, 0) << ImportErrorMessage(scan.failure).toStdString();
    // The scan reads back as many lines as were written, with no value forgiven.
    EXPECT_EQ(scan.lines, exported.rows);
    EXPECT_EQ(scan.forgiven.total, 0) << ForgivenValuesText(scan.forgiven).toStdString();
}

TEST_F(LocationImportTest, FortyThousandRowsLandTogether)
{
    // CRLF line ends; the table starts empty, so the rows should be numbered 1 to 40000.
    QByteArray file = "LocationName,Address1\r\n";
    for (int i = 1; i <= 40000; ++i) file += "Stop " + QByteArray::number(i) + ",1 Main\r\n";
    const LocationScan scan = Scan(file);
    ASSERT_EQ(scan.failure.status, 0);
    const ImportWriteResult result = Write(scan);
    EXPECT_EQ(result.status, 0);
    // All 40000 rows are written, and the highest number equals the row count.
    EXPECT_EQ(result.written, 40000);
    EXPECT_EQ(Count("SELECT max(CommonLocationNumber) FROM CommonLocations"), 40000);
}

TEST_F(LocationImportTest, TheDemoSampleFilesBehaveAsNamed)
{
    // IL and branch 1 are what the demo files refer to.
    Exec("INSERT OR IGNORE INTO StatesAndProvinces (PomvarAbbreviation) VALUES ('IL')");
    Exec("INSERT INTO BranchInfo (BranchNumber, BranchName) VALUES (1, 'Main Branch')");  // the demo's branch
    lookups->Refresh();
    const QDir folder(QStringLiteral(ORV_SOURCE_DIR "/tools/demo/import"));
    const QStringList files = folder.entryList({"*.txt"}, QDir::Files);
    int locationFiles = 0;
    for (const QString& name : files) {
        const QString path = folder.filePath(name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The file's own first line decides both the kind of file and which fields are checked.
        const QStringList headings = QString::fromUtf8(f.readLine()).trimmed().split(',');
        const bool pinpoints = headings.value(0) == QLatin1String("PinpointName");
        // The vehicle and employee samples are the demo test's.
        if (!pinpoints && headings.value(0) != QLatin1String("LocationName")) continue;
        ++locationFiles;
        // Pinpoints are imported from orvane, map locations in full mode,
        // where the demo's branch makes BranchNumber a must.
        const auto grid = Grid(pinpoints ? "Pinpoints Data" : "Map Locations Data", !pinpoints, headings);
        const LocationScan scan = ScanLocationFile(path, grid, pinpoints, *lookups);
        // Files named "good..." must scan with no failure; every other location file must fail
        // with a positive status.
        if (name.startsWith("good")) {
            EXPECT_EQ(scan.failure.status, 0) << name.toStdString() << ": "
                                              << ImportErrorMessage(scan.failure).toStdString();
        } else {
            EXPECT_GT(scan.failure.status, 0) << name.toStdString();
        }
    }
    // Exactly five of the sample files are location or pinpoint files.
    EXPECT_EQ(locationFiles, 5);
}

TEST_F(LocationImportTest, MapLocationsExportedReadBackEqual)
{
    // Map locations are exported and imported under the Pomel settings file.
    gsIniFile = "Pomel.ini";
    Exec("INSERT INTO BranchInfo (BranchNumber) VALUES (3)");
    Exec("INSERT OR IGNORE INTO StatesAndProvinces (PomvarAbbreviation) VALUES ('IL')");
    Exec("INSERT INTO CommonLocations (CommonLocationNumber, LocationName, BranchNumber, Address1, Address2, City, State, "
         "ZipCode, Longitude, Latitude) VALUES (1, 'Depot', 3, '100 Main St', 'Dock 2', 'Springfield', 'IL', '62701-1234', "
         "-89.6501, 39.7817), (2, 'Yard', 3, '5 Oak Ave', '', 'Salem', 'IL', '12345-    ', 0.5, -1.25)");
    lookups->Refresh();
    cLocationSource source(*goDatabase);
    std::vector<ExportColumn> columns;
    for (const char* name : {"LocationName", "BranchNumber", "Address1", "Address2", "City", "State", "ZipCode", "Longitude",
                             "Latitude"})
        columns.push_back({name, name, QLatin1String(name) == QLatin1String("BranchNumber") ? "Number" : "Text"});
    const QString file = m_ws.File("locations.txt");
    ASSERT_EQ(RunExport(source, {}, columns, file, false, {}).outcome, ExportRunResult::Outcome::Written);
    // The grid requires BranchNumber and checks every optional field, so all nine columns are read
    // back.
    const auto grid = Grid("Map Locations Data", true, {"Address2", "City", "State", "ZipCode", "Longitude", "Latitude"});
    const LocationScan scan = ScanLocationFile(file, grid, false, *lookups);
    ASSERT_EQ(scan.failure.status, 0) << ImportErrorMessage(scan.failure).toStdString();
    const char* rowsSql =
        "SELECT group_concat(LocationName || '|' || BranchNumber || '|' || Address1 || '|' || IFNULL(Address2, '') || '|' || "
        "City || '|' || State || '|' || ZipCode || '|' || Longitude || '|' || Latitude, ';') FROM "
        "(SELECT * FROM CommonLocations ORDER BY CommonLocationNumber)";
    const QString before = goDatabase->Scalar(rowsSql).toString();
    Exec("DELETE FROM CommonLocations");
    ASSERT_EQ(Write(scan).status, 0);
    EXPECT_EQ(goDatabase->Scalar(rowsSql).toString().toStdString(), before.toStdString());
}

TEST_F(LocationImportTest, EachFaultOfTheFileGetsItsOwnMessage)
{
    // Branch 1 exists, so only the fault in each case can refuse the line.
    Exec("INSERT INTO BranchInfo (BranchNumber) VALUES (1)");
    lookups->Refresh();
    struct Case {
        QByteArray lines;  // after the heading line
        int status;
        QString firstLine;
    };
    const QByteArray heading = "LocationName,BranchNumber,Address1\n";
    // Each case gives the data lines after the heading, the status expected, and the first line of
    // its message. 2147483647 has ten digits, one more than BranchNumber allows.
    const std::vector<Case> cases = {
        {"A&B,1,x\n", 24,
         "Invalid field provided: [LocationName] - may hold only letters, digits, spaces and ! \" # % ' ( ) * - . /"},
        {QByteArray(31, 'n') + ",1,x\n", 24,
         "Invalid field provided: [LocationName] - must be less than or equal to 30 Characters in length."},
        {"'Main,1,x\n", 24, "Invalid field provided: [LocationName] - cannot begin or end with a single or double quote"},
        {"A,1,x\nB,1,\"y\n", kUnclosedQuote, "Record number 2 of your text file opens a quoted value that is never closed."},
        {"A,2147483647,x\n", 6, "Data type mismatch: ''BranchNumber'' must be an integer value of at most 9 characters."},
        {"A,abc,x\n", 6, "Data type mismatch: ''BranchNumber'' must be an integer value ."},
        {"A,1\n", 3, "Expecting 3 fields  in record number 1 of your text file:"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(m_ws.WriteFile("in.txt", heading + c.lines));
        const LocationScan scan = ScanLocationFile(m_ws.File("in.txt"), Grid("Map Locations Data", true), false, *lookups);
        EXPECT_EQ(scan.failure.status, c.status) << c.lines.toStdString();
        // Only the first message line is compared; the lines after it vary with the case.
        EXPECT_EQ(ImportErrorMessage(scan.failure).split("\r\n").value(0).toStdString(), c.firstLine.toStdString());
    }
    ASSERT_TRUE(m_ws.WriteFile("empty.txt", ""));
    const LocationScan empty = ScanLocationFile(m_ws.File("empty.txt"), Grid("Map Locations Data", true), false, *lookups);
    // A file without even a heading line has its own status and message.
    EXPECT_EQ(empty.failure.status, kEmptyImportFile);
    EXPECT_EQ(ImportErrorMessage(empty.failure),
              QStringLiteral("The text file is empty: it holds no heading line.\r\nModify your import file and try again."));
}

// A refused value is shown as the forgiven list shows one: its first 60
// characters and "...", so a value of a megabyte makes a short message.
TEST_F(LocationImportTest, ARefusedValueIsCutInItsMessage)
{
    // A single value of a megabyte, one character past every length limit.
    const QByteArray huge(1 << 20, 'x');
    const QString cut = QString(60, QLatin1Char('x')) + "...";
    const struct {
        const char* label;
        bool pinpoints;
        QByteArray file;
        QString found;  // the found-value line
    } cases[] = {
        {"long location name", false, "LocationName,Address1\n" + huge + ",1 Main\n", cut + " Invalid length"},
        {"long address", false, "LocationName,Address1\nA," + huge + "\n", cut + " Invalid length"},
        {"long pinpoint name", true, "PinpointName\n" + huge + "\n", cut + " Invalid length"},
        {"long name with a sign", true, "PinpointName\n" + huge + "&\n", cut + " Invalid length"},
        {"short name with a sign", true, "PinpointName\nA&B\n", "A&B Unacceptable symbols"},
        // A character beyond the basic plane at place 60 is one character,
        // kept whole.
        {"a wide character at place 60", true, "PinpointName\n" + QByteArray(59, 'x') + "\xF0\x9F\x9A\x90" + huge + "\n",
         QString(59, QLatin1Char('x')) + QString::fromUtf8("\xF0\x9F\x9A\x90...") + " Invalid length"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const LocationScan scan = Scan(c.file, {}, c.pinpoints);
        // Each case is refused with status 24. The message's last line shows the value as the
        // forgiven list would, and the whole message stays under 400 characters.
        ASSERT_EQ(scan.failure.status, 24);
        const QString message = ImportErrorMessage(scan.failure);
        EXPECT_EQ(message.split("\r\n").constLast().toStdString(), ("Found Value = " + c.found).toStdString());
        EXPECT_LT(message.size(), 400);
    }
}

// A heading that names no field is cut in its message as a refused value
// is: a heading of a megabyte makes a short box, quick to show.
TEST_F(LocationImportTest, AnUnknownHeadingIsCutInItsMessage)
{
    // A heading of a megabyte, used first, after a known heading, and in a pinpoint file.
    const QByteArray huge(1 << 20, 'h');
    const QString cut = QString(60, QLatin1Char('h')) + "...";
    const struct {
        const char* label;
        bool pinpoints;
        QByteArray file;
    } cases[] = {
        {"first heading", false, huge + ",Address1\nA,1 Main\n"},
        {"after a known one", false, "LocationName," + huge + "\nA,1 Main\n"},
        {"pinpoints", true, "PinpointName," + huge + "\nA,1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const LocationScan scan = Scan(c.file, {}, c.pinpoints);
        // Each unknown heading gives status 16, and its cut text appears in the message's first
        // line.
        ASSERT_EQ(scan.failure.status, 16);
        const QString message = ImportErrorMessage(scan.failure);
        EXPECT_EQ(message.split("\r\n").constFirst().toStdString(),
                  ("The heading ''" + cut + "'' in your file is invalid.").toStdString());
        EXPECT_LT(message.size(), 400);
    }
}

TEST_F(LocationImportTest, AFileChangedAfterItsScanIsNotImported)
{
    const LocationScan scan = Scan("LocationName,Address1\nA,1\nB,2\n");
    ASSERT_EQ(scan.failure.status, 0);
    // Rewrites the file with an extra record after the scan. The write must see the difference and
    // store nothing.
    ASSERT_TRUE(m_ws.WriteFile("in.txt", "LocationName,Address1\nA,1\nB,2\nC,3\n"));
    const ImportWriteResult result = Write(scan);
    EXPECT_EQ(result.status, -1);
    EXPECT_TRUE(result.message.startsWith("The file changed after it was read.")) << result.message.toStdString();
    EXPECT_EQ(Count("SELECT count(*) FROM CommonLocations"), 0);
}

TEST_F(LocationImportTest, AListChangedAfterTheScanIsNamedAndItsForgivenValuesCounted)
{
    // Branch 7 and state ZQ exist at scan time and are deleted between the scan and the write.
    Exec("INSERT INTO BranchInfo (BranchNumber, BranchName) VALUES (7, 'North')");
    Exec("INSERT OR IGNORE INTO StatesAndProvinces (PomvarAbbreviation, StateName) VALUES ('ZQ', 'Zed Quay')");
    lookups->Refresh();
    struct Case {
        const char* name;
        QByteArray file;
        bool branches;  // the grid holds a required BranchNumber
        QStringList alsoChecked;
        const char* removal;  // after the scan, before the import
        int status;
        QString message;
        long forgiven;  // as stored
    };
    // A required branch that has disappeared stops the whole import with -1. An optional state
    // that has disappeared is stored empty, counted as forgiven, and reported with status 0.
    const std::vector<Case> cases = {
        {"a required branch", "LocationName,BranchNumber,Address1\nA,7,1 Main\n", true, {}, "DELETE FROM BranchInfo", -1,
         "The branch list changed after the file was read: BranchNumber 7 of record 1 is no longer on file.\r\n"
         "No record was imported.",
         0},
        {"an optional state", "LocationName,Address1,State\nB,2 Main,ZQ\n", false, {"State"},
         "DELETE FROM StatesAndProvinces WHERE PomvarAbbreviation = 'ZQ'", 0,
         "The branch or state list changed after the file was read: 1 value(s) were stored empty or 0, not 0. "
         "The window lists them.",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_ws.WriteFile("in.txt", c.file));
        const LocationScan scan = ScanLocationFile(m_ws.File("in.txt"), Grid("Map Locations Data", c.branches, c.alsoChecked),
                                                   false, *lookups);
        ASSERT_EQ(scan.failure.status, 0) << ImportErrorMessage(scan.failure).toStdString();
        ASSERT_EQ(scan.forgiven.total, 0);
        Exec(c.removal);
        const ImportWriteResult result = Write(scan);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.forgiven.total, c.forgiven);
    }
    // Only the state case wrote a row, and its State is empty.
    ASSERT_EQ(Count("SELECT count(*) FROM CommonLocations"), 1);
    EXPECT_EQ(goDatabase->Scalar("SELECT State FROM CommonLocations").toString(), QString());
}
