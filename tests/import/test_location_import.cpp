// Map locations and pinpoints from file to table: headings, lines, writing.
#include "export/cExportRun.h"
#include "export/cLocationSource.h"
#include "import/ImportDefinitions.h"
#include "import/cLocationImport.h"
#include "tests/export/ExportFixture.h"

#include <QDir>

using namespace pontera;

namespace {

std::vector<ImportGridRow> Grid(const QString& listText, bool branches, const QStringList& alsoChecked = {})
{
    std::vector<ImportGridRow> grid;
    for (const QString& text : FieldDefinitionsOf(listText, branches)) {
        const FieldDefinition def = *ParseFieldDefinition(text);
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
    EXPECT_EQ(CheckHeadingLine(grid, {"locationname", "ADDRESS1"}).status, -1);
    HeadingCheck blank = CheckHeadingLine(grid, {"LocationName", " Address1"});
    EXPECT_EQ(blank.status, 16);
    EXPECT_EQ(blank.unknownHeading, QStringLiteral(" Address1"));
    HeadingCheck order = CheckHeadingLine(grid, {"Address1", "LocationName"});
    EXPECT_EQ(order.status, 1);
    EXPECT_EQ(order.currentField, QStringLiteral("LocationName"));
    EXPECT_EQ(CheckHeadingLine(grid, {"LocationName", "BranchNumber", "Address1"}).status, 2);
    EXPECT_EQ(CheckHeadingLine(grid, {"LocationName", "Address1", "City"}).status, 2);
    HeadingCheck missing = CheckHeadingLine(grid, {"LocationName"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.currentField, QStringLiteral("Address1"));
    EXPECT_EQ(CheckHeadingLine(grid, {"LocationName", "Address1", "Nothing"}).status, 16);
    // A mandatory row after an unchecked optional one is still required.
    const auto employees = Grid("Employee Data", false);
    const HeadingCheck e = CheckHeadingLine(employees, {"EmployeeNumber", "LastName", "FirstName"});
    EXPECT_EQ(e.status, -1);
    EXPECT_EQ(e.required, (QStringList{"EMPLOYEENUMBER", "LASTNAME", "FIRSTNAME"}));
    EXPECT_TRUE(IsEmptyRow({"", " "}));
    EXPECT_FALSE(IsEmptyRow({"", "a"}));
}

class LocationImportTest : public ExportDbTest {
protected:
    void SetUp() override
    {
        ExportDbTest::SetUp();
        lookups = std::make_unique<cReferenceLookups>(*goDatabase);
    }
    LocationScan Scan(const QByteArray& bytes, const QStringList& alsoChecked = {}, bool pinpoints = false)
    {
        EXPECT_TRUE(m_ws.WriteFile("in.txt", bytes));
        return ScanLocationFile(m_ws.File("in.txt"),
                                Grid(pinpoints ? "Pinpoints Data" : "Map Locations Data", false, alsoChecked), pinpoints,
                                *lookups);
    }
    ImportWriteResult Write(const LocationScan& scan)
    {
        return WriteLocationRecords(*goDatabase, scan, [this](const QString& q) {
            questions << q;
            return answer;
        });
    }
    std::unique_ptr<cReferenceLookups> lookups;
    QStringList questions;
    int answer = vbYes;
};

TEST_F(LocationImportTest, LineShapes)
{
    EXPECT_EQ(Scan("LocationName,Address1\n").failure.status, -1);
    EXPECT_EQ(Scan("LocationName,Address1\na,b,c\n").failure.status, 4);
    EXPECT_EQ(Scan("LocationName,Address1\na\n").failure.status, 3);
    const LocationScan empty = Scan("LocationName,Address1\nx,y\n,\n");
    EXPECT_EQ(empty.failure.status, 3);
    EXPECT_EQ(empty.failure.errorDetail, QStringLiteral("Empty Row"));
    EXPECT_EQ(empty.failure.lineNumber, 2);
    EXPECT_TRUE(empty.rows.empty());
    EXPECT_EQ(Scan("LocationName,Address1\n\"a b\",c\n").failure.status, 0);
    EXPECT_EQ(Scan("LocationName,Address1\n\"a,b\",c\n").failure.status, 24);  // a comma is no name character
    const LocationScan unclosed = Scan("LocationName,Address1\n\"a,b\n");
    EXPECT_EQ(unclosed.failure.status, 3);
    EXPECT_EQ(unclosed.failure.errorDetail, QStringLiteral("Unclosed quote"));
    EXPECT_EQ(Scan("LocationName,Address1\nA blank,\n").failure.status, 99);
    EXPECT_EQ(ScanLocationFile(m_ws.File("gone.txt"), Grid("Map Locations Data", false), false, *lookups).failure.status,
              kUnexpectedImportError);
    // Hostile bytes end in a status, never a crash.
    EXPECT_NE(Scan(QByteArray("\0\xff\xfe,,\n\0", 8)).failure.status, 0);
}

TEST_F(LocationImportTest, NumbersFollowTheTableAndEverythingLandsTogether)
{
    Exec("INSERT INTO CommonLocations (CommonLocationNumber, LocationName) VALUES (40, 'Old')");
    const LocationScan scan = Scan("LocationName,Address1,City\nA,1 Main,X\nB,2 Main,\nC,3 Main,Z\n", {"City"});
    ASSERT_EQ(scan.failure.status, 0);
    ASSERT_EQ(scan.rows.size(), 3u);
    const ImportWriteResult result = Write(scan);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(goDatabase->Scalar("SELECT group_concat(CommonLocationNumber) FROM (SELECT CommonLocationNumber FROM "
                                 "CommonLocations WHERE CommonLocationNumber > 40 ORDER BY 1)").toString(),
              QStringLiteral("41,42,43"));
    EXPECT_EQ(Count("SELECT count(*) FROM CommonLocations WHERE City = ''"), 1);
}

TEST_F(LocationImportTest, DuplicateNamesAskAndNoWritesNothing)
{
    Exec("INSERT INTO CommonLocations (CommonLocationNumber, LocationName) VALUES (1, 'O''Brien''s Diner')");
    const LocationScan scan = Scan("LocationName,Address1\nNew Place,1 Main\nO'Brien's Diner,2 Main\n");
    ASSERT_EQ(scan.failure.status, 0);
    answer = vbNo;
    EXPECT_EQ(Write(scan).status, 7);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith("The provided name O'Brien's Diner already\r"));
    EXPECT_EQ(Count("SELECT count(*) FROM CommonLocations"), 1);
    // Names repeated inside the file ask as well.
    questions.clear();
    answer = vbYes;
    EXPECT_EQ(Write(Scan("LocationName,Address1\nTwin,1\nTwin,2\n")).status, 0);
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(Count("SELECT count(*) FROM CommonLocations"), 3);
}

TEST_F(LocationImportTest, AFailureWritesNoRowAtAll)
{
    const LocationScan scan = Scan("LocationName,Address1\nA,1\nB,2\n");
    goDatabase->SetBusyTimeout(50);
    db::cDatabase other;
    ASSERT_TRUE(other.Open(m_path, kDefaultDBPassword));
    ASSERT_TRUE(other.Begin());
    ASSERT_TRUE(other.Execute("INSERT INTO BranchInfo (BranchNumber) VALUES (9)"));
    const ImportWriteResult result = Write(scan);
    other.Rollback();
    EXPECT_EQ(result.status, -1);
    EXPECT_TRUE(result.message.endsWith("\r\nNo record was imported."));
    EXPECT_EQ(Count("SELECT count(*) FROM CommonLocations"), 0);
}

TEST_F(LocationImportTest, ASecondLineOfAForgivenValueStillExpectsItsColumn)
{
    const LocationScan scan = Scan("LocationName,Address1,Longitude\nA,1,200\nB,2,-95.5\n", {"Longitude"});
    ASSERT_EQ(scan.failure.status, 0);
    EXPECT_EQ(scan.rows[0].Longitude, 0.0);
    EXPECT_EQ(scan.rows[1].Longitude, -95.5);
}

TEST_F(LocationImportTest, PinpointsExportedReadBackEqual)
{
    gsIniFile = "orvane.ini";
    Exec("INSERT INTO CommonLocations (CommonLocationNumber, LocationName, Address1, City, State, ZipCode, Longitude, Latitude) "
         "VALUES (1, 'Depot', '100 Main St', 'Springfield', 'TX', '62701-    ', -89.6501, 39.7817), "
         "(2, 'Yard', '5 Oak Ave', 'Salem', 'NY', '12345-6789', 0.5, -1.25)");
    Exec("INSERT OR IGNORE INTO StatesAndProvinces (PomvarAbbreviation) VALUES ('TX'), ('NY')");
    lookups->Refresh();
    cLocationSource source(*goDatabase);
    std::vector<ExportColumn> columns;
    for (const char* name : {"PinpointName", "Address1", "Address2", "City", "State", "ZipCode", "Longitude", "Latitude"})
        columns.push_back({name, name, "Text"});
    const QString file = m_ws.File("pinpoints.txt");
    ASSERT_EQ(RunExport(source, {}, columns, file, false, {}).outcome, ExportRunResult::Outcome::Written);
    const auto grid = Grid("Pinpoints Data", false, {"Address1", "Address2", "City", "State", "ZipCode", "Longitude", "Latitude"});
    const LocationScan scan = ScanLocationFile(file, grid, true, *lookups);
    ASSERT_EQ(scan.failure.status, 0) << ImportErrorMessage(scan.failure).toStdString();
    const QString before = goDatabase->Scalar(
        "SELECT group_concat(LocationName || '|' || Address1 || '|' || IFNULL(Address2, '') || '|' || City || '|' || State || '|' || "
        "ZipCode || '|' || Longitude || '|' || Latitude, ';') FROM (SELECT * FROM CommonLocations ORDER BY CommonLocationNumber)").toString();
    Exec("DELETE FROM CommonLocations");
    ASSERT_EQ(Write(scan).status, 0);
    const QString after = goDatabase->Scalar(
        "SELECT group_concat(LocationName || '|' || Address1 || '|' || IFNULL(Address2, '') || '|' || City || '|' || State || '|' || "
        "ZipCode || '|' || Longitude || '|' || Latitude, ';') FROM (SELECT * FROM CommonLocations ORDER BY CommonLocationNumber)").toString();
    EXPECT_EQ(after.toStdString(), before.toStdString());
}

TEST_F(LocationImportTest, FortyThousandRowsLandTogether)
{
    QByteArray file = "LocationName,Address1\r\n";
    for (int i = 1; i <= 40000; ++i) file += "Stop " + QByteArray::number(i) + ",1 Main\r\n";
    const LocationScan scan = Scan(file);
    ASSERT_EQ(scan.failure.status, 0);
    const ImportWriteResult result = Write(scan);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.written, 40000);
    EXPECT_EQ(Count("SELECT max(CommonLocationNumber) FROM CommonLocations"), 40000);
}

TEST_F(LocationImportTest, TheDemoSampleFilesBehaveAsNamed)
{
    Exec("INSERT OR IGNORE INTO StatesAndProvinces (PomvarAbbreviation) VALUES ('IL')");
    Exec("INSERT INTO BranchInfo (BranchNumber, BranchName) VALUES (1, 'Main Branch')");  // the demo's branch
    lookups->Refresh();
    const QDir folder(QStringLiteral(ORV_SOURCE_DIR "/tools/demo/import"));
    const QStringList files = folder.entryList({"*.txt"}, QDir::Files);
    ASSERT_EQ(files.size(), 5);
    for (const QString& name : files) {
        const QString path = folder.filePath(name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList headings = QString::fromUtf8(f.readLine()).trimmed().split(',');
        const bool pinpoints = headings.value(0) == QLatin1String("PinpointName");
        // Pinpoints are imported from orvane, map locations in full mode,
        // where the demo's branch makes BranchNumber a must.
        const auto grid = Grid(pinpoints ? "Pinpoints Data" : "Map Locations Data", !pinpoints, headings);
        const LocationScan scan = ScanLocationFile(path, grid, pinpoints, *lookups);
        if (name.startsWith("good")) {
            EXPECT_EQ(scan.failure.status, 0) << name.toStdString() << ": "
                                              << ImportErrorMessage(scan.failure).toStdString();
        } else {
            EXPECT_GT(scan.failure.status, 0) << name.toStdString();
        }
    }
}

TEST_F(LocationImportTest, MapLocationsExportedReadBackEqual)
{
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
