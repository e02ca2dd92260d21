// What the export window says when a read fails, with databases that fail
// at that read: a dropped table, or a table replaced by a view whose row
// cannot be computed.
#include "ExportFixture.h"
#include "export/ExportChoosers.h"
#include "export/ExportFailureTexts.h"
#include "export/cExportRun.h"
#include "export/cGpsSource.h"
#include "export/cTimeInventorySource.h"
#include "export/frmExport.h"
#include "platform/dialogs/CommonDialog.h"
#include "platform/grid/cSpreadGrid.h"

#include <QFile>
#include <QPushButton>

using namespace pontera;

namespace {

// abs() of the smallest integer overflows: reading that row fails.
const char* kFailingValue = "abs(-9223372036854775808)";

struct TextCase {
    ExportDataType type;
    ExportStep step;
    bool byDate;
    // The record number that the texts quote: 4 becomes "at # 4" for time records and "# 4" for
    // GPS and location records.
    long index;
    // Only GPS rows set this. At the Count step it drops the "# 0" from the status, but at Preview
    // the number is kept ("# 8").
    bool several;
    const char* message;
    const char* status;  // nullptr: the status panel is left as it was
};

}  // namespace

// Each data type and step has its own wording and capitals. For example, an inventory Count says
// "record" while Preview says "record(s)", and "Pinpoint  data." has two spaces. Every text is
// therefore pinned exactly, not by pattern.
TEST(ExportFailureTexts, EachDataTypeAndStepHasItsOwnTexts)
{
    using T = ExportDataType;
    using S = ExportStep;
    // Time and Inventory probes both expect the Inventory text. Only the GPS and pinpoint probes
    // add "\r" and the passed detail to the message, never to the status. GPS rows expect an empty
    // message.
    const std::vector<TextCase> cases = {
        {T::Time, S::Probe, false, 0, false, "Error opening Inventory data.", "Error opening Inventory data."},
        {T::Inventory, S::Probe, false, 0, false, "Error opening Inventory data.", "Error opening Inventory data."},
        {T::Gps, S::Probe, false, 0, false, "Error opening GPS data.\rno such table", "Error opening GPS data."},
        {T::Pinpoints, S::Probe, false, 0, false, "Error opening Pinpoint  data.\rno such table",
         "Error opening Pinpoint  data."},
        {T::Time, S::Count, false, 0, false, "Cannot read Time Record(s)", "Error Retrieving Record at # 0"},
        {T::Time, S::Preview, false, 4, false, "Cannot read Time Record(s)", "Error Retrieving Record at # 4"},
        {T::Time, S::Retrieve, false, 7, false, "Cannot read Time Record(s)", "Error Retrieving Record at # 7"},
        {T::Time, S::Count, true, 0, false, "Cannot read Employee record(s)", nullptr},
        {T::Time, S::Preview, true, 3, false, "Cannot read Time record(s)", nullptr},
        {T::Time, S::Retrieve, true, 3, false, "Cannot read Time record(s)", nullptr},
        {T::Inventory, S::Count, false, 0, false, "Cannot read Inventory record", "Error retrieving record at # 0"},
        {T::Inventory, S::Preview, false, 2, false, "Cannot read Inventory record(s)", "Error retrieving record at # 2"},
        {T::Inventory, S::Retrieve, false, 9, false, "Cannot read Inventory record", "Error retrieving record at # 9"},
        {T::Inventory, S::Count, true, 0, false, "Cannot read Inventory record(s)", nullptr},
        {T::Inventory, S::Preview, true, 1, false, "Cannot read Inventory record(s)", nullptr},
        {T::Inventory, S::Retrieve, true, 1, false, "Cannot read Inventory record(s)", nullptr},
        {T::MapLocations, S::Count, false, 0, false, "Cannot read Common Location record # 0", "Error Retrieving Record # 0"},
        {T::MapLocations, S::Preview, false, 5, false, "Cannot read Common Location Record # 5", "Error Retrieving Record # 5"},
        {T::MapLocations, S::Retrieve, false, 5, false, "Cannot read Common Location Record(s)", "Error Retrieving Record # 5"},
        {T::Pinpoints, S::Count, false, 0, false, "Cannot read Common Location Record(s)", "Error Retrieving Record # 0"},
        {T::Pinpoints, S::Preview, false, 6, false, "Cannot read Common Location Record(s)", "Error Retrieving Record # 6"},
        {T::Gps, S::Count, true, 0, false, "", "Error Retrieving Record # 0"},
        {T::Gps, S::Count, true, 0, true, "", "Error Retrieving Record"},
        {T::Gps, S::Preview, true, 8, true, "", "Error Retrieving Record # 8"},
        {T::Gps, S::Retrieve, true, 8, false, "", "Error Retrieving Record # 8"},
    };
    for (const TextCase& c : cases) {
        // Every row passes the same detail, "no such table", so only the probe rows that embed it
        // show it.
        const ExportFailureText text = FailureTextOf(c.type, c.step, c.byDate, c.index, c.several, "no such table");
        // The trace is the expected message. Rows that share a message are told apart only by the
        // values that EXPECT_EQ prints.
        SCOPED_TRACE(c.message);
        EXPECT_EQ(text.message, QString::fromUtf8(c.message));
        // keepsStatus must be true exactly when the row has no status. A status text is compared
        // only when one is expected.
        EXPECT_EQ(text.keepsStatus, c.status == nullptr);
        if (c.status) {
            EXPECT_EQ(text.status, QString::fromUtf8(c.status));
        }
    }
    // The expected text has two spaces before the first name and two between the names.
    EXPECT_EQ(NoRecordsToObtainText("Ann", "Lee"), QStringLiteral("There are no records to obtain for  Ann  Lee."));
    EXPECT_EQ(kNoRecordsFound, QStringLiteral("No records found."));
    EXPECT_EQ(kCannotReadVehicle, QStringLiteral("Cannot read Vehicle record"));
    EXPECT_EQ(kCannotReadEmployee, QStringLiteral("Cannot read Employee record"));
}

// The fixture adds row seeding and FailAtRow, which makes one row of a table unreadable. Exec is
// made public here so the case lambdas, which receive the fixture by reference, can call it.
class FailingExportTest : public ExportDbTest {
public:
    using ExportDbTest::Exec;
    // Tests call TearDown then SetUp between cases to get a new database. Resetting the subject
    // globals and the file dialog handler here keeps one case's choices from reaching the next.
    void TearDown() override
    {
        glSubjectTrackIDs.clear();
        glSubjectTrackID = 0;
        SetFileDialogHandler(nullptr);
        ExportDbTest::TearDown();
    }
    QPushButton* Button(frmExport& w, const char* name) { return w.findChild<QPushButton*>(name); }
    // Adds n approved rows with keys 1..n and ExportID 0. They all fall on one YYYYMMDD date, by
    // default 20050317, which lies inside the March 2005 range that the date cases pick.
    void AddTimeRows(int n, int date = 20050317)
    {
        for (int i = 1; i <= n; ++i)
            Exec("INSERT INTO JobTimeRecords (NewTimeRecordID, \"Date\", \"Time\", EmployeeNumber, IsJobInRecord, "
                 "OdometerReading, Approved, ExportID) VALUES (?, ?, 143005, 12, 1, 100, 1, 0)",
                 {i, date});
    }
    // Adds n approved inventory rows with keys 1..n, all dated 20050317, so a March 2005 date
    // range covers them.
    void AddInventoryRows(int n)
    {
        for (int i = 1; i <= n; ++i)
            Exec("INSERT INTO InventoryHistory (InventoryHistoryID, InventoryNumber, EmployeeID, \"Date\", \"Time\", "
                 "UsedQuantity, Approved, ExportID) VALUES (?, 5, 12, 20050317, 143005, 2, 1, 0)",
                 {i});
    }
    // Adds locations numbered 1..n, named "Place 1" through "Place n", all in branch 1.
    void AddLocations(int n)
    {
        for (int i = 1; i <= n; ++i)
            Exec("INSERT INTO CommonLocations (CommonLocationNumber, LocationName, City, Longitude, Latitude, "
                 "BranchNumber) VALUES (?, ?, 'Alder', -89.5, 38.5, 1)",
                 {i, QStringLiteral("Place %1").arg(i)});
    }
    // The table becomes a view of its old rows whose given column fails at
    // the row with the given key.
    void FailAtRow(const QString& table, const QString& key, const QString& column, int row)
    {
        // The rename frees the name for the view. The rows live on in Kept, which a later test
        // counts directly.
        Exec("ALTER TABLE " + table + " RENAME TO Kept");
        const QVariant columns = goDatabase->Scalar(
            "SELECT group_concat(CASE WHEN name = ? THEN 'CASE WHEN " + key + " = " + QString::number(row) + " THEN "
                + kFailingValue + " ELSE ' || name || ' END AS ' || name ELSE '\"' || name || '\"' END, ', ') "
                  "FROM pragma_table_info('Kept')",
            {column});
        // The view reads every row of Kept, so counts and all other values stay the same and only
        // reading that one cell fails.
        Exec("CREATE VIEW " + table + " AS SELECT " + columns.toString() + " FROM Kept");
    }
    // Gives the prompts of all recorded boxes in the order shown. A single QStringList comparison
    // then fails on any extra, missing or reordered box.
    QStringList Prompts(const MsgBoxRecorder& boxes)
    {
        QStringList prompts;
        for (const auto& shown : boxes.shown) prompts << shown.prompt;
        return prompts;
    }
};

// Each case drops the table that a data type reads, then selects that type. The probe must show
// its message followed by "Cannot read database.", set the status, and leave the fields grid
// disabled.
TEST_F(FailingExportTest, TheProbesSayWhichDataCouldNotBeOpened)
{
    gsIniFile = "Pomel.ini";
    psArgument = "KTL11";
    struct Case { const char* listText; const char* drop; const char* message; const char* status; };
    const std::vector<Case> cases = {
        {"Time Data", "JobTimeRecords", "Error opening Inventory data.", "Error opening Inventory data."},
        {"Inventory Data", "InventoryHistory", "Error opening Inventory data.", "Error opening Inventory data."},
        {"GPS Data", "GPSCoordinates", "Error opening GPS data.\r", "Error opening GPS data."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listText);
        // A new database for each case, because the previous case dropped a table. The globals are
        // set again after SetUp.
        TearDown();
        SetUp();
        gsIniFile = "Pomel.ini";
        psArgument = "KTL11";
        MsgBoxRecorder boxes;
        frmExport w;
        // The drop comes after the window is built, so only the probe run by SelectDataType meets
        // the missing table.
        Exec(QStringLiteral("DROP TABLE ") + c.drop);
        w.SelectDataType(c.listText);
        ASSERT_EQ(boxes.shown.size(), 2u);
        // Only the start is checked, because the GPS message goes on after "\r" with the
        // database's own error text.
        EXPECT_TRUE(boxes.shown[0].prompt.startsWith(QString::fromUtf8(c.message))) << boxes.shown[0].prompt.toStdString();
        EXPECT_EQ(boxes.shown[1].prompt, QStringLiteral("Cannot read database."));
        EXPECT_EQ(w.StatusText(), QString::fromUtf8(c.status));
        EXPECT_FALSE(w.findChild<cSpreadGrid*>("fpFields")->isEnabled());
    }
}

// The scan run by cmdOk fails either on a dropped table or on a row that cannot be computed.
// Exactly one box must appear, the status must match, and the preview and export button must stay
// disabled.
TEST_F(FailingExportTest, AScanThatCannotReadShowsItsMessageAndStatus)
{
    struct Case {
        const char* listText;
        bool fullMode;
        bool byDate;
        std::function<void(FailingExportTest&)> rows;   // before the window
        std::function<void(FailingExportTest&)> breakIt; // after the fields are ticked
        const char* field;
        const char* message;
        const char* status;
    };
    // A dropped table reports record # 0, while a row failing at key k reports # k; for example,
    // locations failing at key 2 give "Error Retrieving Record # 2". The messages follow the Count
    // and Preview rows of the text table. The pinpoint case empties the table instead of dropping
    // it, and still expects a read failure.
    const std::vector<Case> cases = {
        {"Time Data", true, false, [](auto& t) { t.AddTimeRows(5); },
         [](auto& t) { t.Exec("DROP TABLE JobTimeRecords"); }, "TimeRecordID", "Cannot read Time Record(s)",
         "Error Retrieving Record at # 0"},
        {"Time Data", true, false, [](auto& t) { t.AddTimeRows(5); },
         [](auto& t) { t.FailAtRow("JobTimeRecords", "NewTimeRecordID", "OdometerReading", 1); }, "TimeRecordID",
         "Cannot read Time Record(s)", "Error Retrieving Record at # 1"},
        {"Time Data", true, true, [](auto& t) { t.AddTimeRows(5); },
         [](auto& t) { t.Exec("DROP TABLE JobTimeRecords"); }, "TimeRecordID", "Cannot read Employee record(s)", ""},  // left empty by the date choice
        {"Time Data", true, true, [](auto& t) { t.AddTimeRows(5); },
         [](auto& t) { t.FailAtRow("JobTimeRecords", "NewTimeRecordID", "OdometerReading", 2); }, "TimeRecordID",
         "Cannot read Time record(s)", ""},
        {"Inventory Data", true, false, [](auto& t) { t.AddInventoryRows(4); },
         [](auto& t) { t.Exec("DROP TABLE InventoryHistory"); }, "InventoryHistoryID", "Cannot read Inventory record",
         "Error retrieving record at # 0"},
        {"Inventory Data", true, false, [](auto& t) { t.AddInventoryRows(4); },
         [](auto& t) { t.FailAtRow("InventoryHistory", "InventoryHistoryID", "UsedQuantity", 1); },
         "InventoryHistoryID", "Cannot read Inventory record(s)", "Error retrieving record at # 1"},
        {"Map Locations Data", true, false, [](auto& t) { t.AddLocations(3); },
         [](auto& t) { t.Exec("DROP TABLE CommonLocations"); }, "LocationName",
         "Cannot read Common Location record # 0", "Error Retrieving Record # 0"},
        {"Map Locations Data", true, false, [](auto& t) { t.AddLocations(3); },
         [](auto& t) { t.FailAtRow("CommonLocations", "CommonLocationNumber", "City", 2); }, "LocationName",
         "Cannot read Common Location Record # 2", "Error Retrieving Record # 2"},
        {"Pinpoint Data", false, false, [](auto& t) { t.AddLocations(3); },
         [](auto& t) { t.Exec("DELETE FROM CommonLocations"); }, "PinpointName",
         "Cannot read Common Location Record(s)", "Error Retrieving Record # 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.listText) + " " + c.message);
        TearDown();
        SetUp();
        // Only the pinpoint case runs in the non-full mode, with orvane.ini.
        gsIniFile = c.fullMode ? "Pomel.ini" : "orvane.ini";
        psArgument = "KTL11";
        c.rows(*this);
        MsgBoxRecorder boxes;
        frmExport w;
        w.SelectDataType(c.listText);
        // The fields are ticked while the table is intact, and breakIt damages it just before the
        // scan.
        Tick(w, c.field);
        c.breakIt(*this);
        // The date range covers the rows' date of 20050317. The other cases take every record.
        if (c.byDate) {
            PickDates(w, "03/01/2005", "03/31/2005");
        } else {
            w.cmdAll_Click();
        }
        w.cmdOk_Click();
        EXPECT_EQ(Prompts(boxes), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(w.StatusText(), QString::fromUtf8(c.status));
        EXPECT_FALSE(Button(w, "cmdPreviewExport")->isEnabled());
    }
}

// Emptying the table after the field is ticked makes the map-location scan find zero rows. It must
// report "No records found." and a count of 0, where the emptied pinpoint table counts as a read
// failure.
TEST_F(FailingExportTest, AnEmptyMapLocationTableSaysNoRecordsFound)
{
    gsIniFile = "Pomel.ini";
    AddLocations(2);
    MsgBoxRecorder boxes;
    frmExport w;
    w.SelectDataType("Map Locations Data");
    Tick(w, "LocationName");
    Exec("DELETE FROM CommonLocations");
    w.cmdAll_Click();
    w.cmdOk_Click();
    EXPECT_EQ(Prompts(boxes), QStringList{QStringLiteral("No records found.")});
    EXPECT_EQ(w.RecordCount(), 0);
}

// The scan and the first preview succeed. Only the export pass then meets the failing row, and the
// test checks that every row keeps Approved = 1.
TEST_F(FailingExportTest, AFileWhoseRowsCannotBeReadSaysSoAndMarksNothing)
{
    gsIniFile = "Pomel.ini";
    psArgument = "KTL11";
    AddTimeRows(5);
    MsgBoxRecorder boxes;
    frmExport w;
    w.SelectDataType("Time Data");
    Tick(w, "TimeRecordID");
    Tick(w, "OdometerReading");
    w.cmdAll_Click();
    w.cmdOk_Click();
    // The first click shows the preview. The second click, with the dialog handler answering,
    // writes the file.
    w.cmdPreviewExport_Click();
    // Key 4 is the fourth of the five rows, so the export fails partway through the rows.
    FailAtRow("JobTimeRecords", "NewTimeRecordID", "OdometerReading", 4);
    const QString out = m_ws.File("time.txt");
    // Every file dialog is answered with the workspace path, so no real dialog opens. TearDown
    // removes the handler.
    SetFileDialogHandler([out](FileDialogKind, const QString&, const QString&, const QString&) { return out; });
    w.cmdPreviewExport_Click();
    EXPECT_EQ(Prompts(boxes), QStringList{QStringLiteral("Cannot read Time Record(s)")});
    EXPECT_TRUE(w.StatusText().endsWith(kExportUnsuccessful)) << w.StatusText().toStdString();
    // Counted in Kept, because JobTimeRecords is now a view over it.
    EXPECT_EQ(Count("SELECT count(*) FROM Kept WHERE Approved = 1"), 5);
}

// Employee 12 and vehicle 3 exist. Track 1 belongs to employee 12, and track 2 to employee 14, who
// has no EmployeeInfo row. Each track has three points on 20040301, at RCVTime 80000, 80001 and
// 80002.
class FailingGpsTest : public FailingExportTest {
protected:
    void SetUp() override
    {
        FailingExportTest::SetUp();
        Exec("INSERT INTO EmployeeInfo (EmployeeNumber, Name, FirstName, LastName) VALUES (12, 'Ann Lee', 'Ann', 'Lee')");
        Exec("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier, LicenseNumber) VALUES (3, 'Van 3', 'L-3')");
        Exec("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) VALUES "
             "(1, 12, 3, 20040301), (2, 14, 3, 20040301)");
        for (int track = 1; track <= 2; ++track)
            for (int i = 0; i < 3; ++i)
                Exec("INSERT INTO GPSCoordinates (TrackID, Longitude, Latitude, RCVDate, RCVTime, Speed) "
                     "VALUES (?, -84.5, 33.5, 20040301, ?, 12.5)",
                     {track, 80000 + i});
    }
};

// Dropping a lookup table makes the lookup for a ticked field fail. Its message must appear once,
// while track 1's three points are still listed.
TEST_F(FailingGpsTest, LookupsThatFailShowTheirMessageInsteadOfAnEmptyValue)
{
    struct Case { const char* ini; const char* drop; const char* field; const char* message; };
    const std::vector<Case> cases = {
        {"orvane.ini", "VehicleInfo", "Unit Identifier", "Cannot read Vehicle record"},
        {"orvane.ini", "EmployeeInfo", "Assigned To", "Cannot read Employee record"},
        {"Pomel.ini", "EmployeeInfo", "EmployeeLastName", "Cannot read Employee record"},
        {"Pomel.ini", "VehicleInfo", "LicenseNumber", "Cannot read Vehicle record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ini) + " " + c.field);
        TearDown();
        SetUp();
        gsIniFile = c.ini;
        // Both the global and the chooser pick track 1, so only its three points are scanned.
        glSubjectTrackID = 1;
        MsgBoxRecorder boxes;
        frmExport w;
        Exec(QStringLiteral("DROP TABLE ") + c.drop);
        w.ShowSubjectChooser = [](frmExport*) { glSubjectTrackID = 1; };
        w.SelectDataType("GPS Data");
        Tick(w, c.field);
        Tick(w, "Speed");
        w.cmdAll_Click();
        PickDates(w, "03/01/2004", "03/01/2004");
        w.cmdOk_Click();
        // One lookup per track, and the points are still shown.
        EXPECT_EQ(Prompts(boxes), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(w.RecordCount(), 3);
    }
}

// The subjects are {0, 9, 1} with 9 current, and track 9's activity row is deleted before the
// scan. The message names a fallback subject that depends on the ini file, and the count is 3,
// matching the points that track 1 holds.
TEST_F(FailingGpsTest, ASubjectWhoseTrackIsGoneIsNamedWhenSeveralAreChosen)
{
    struct Case { const char* ini; const char* message; };
    const std::vector<Case> cases = {
        {"orvane.ini", "There are no records to obtain for  Unassigned Individual  ."},
        {"Pomel.ini", "There are no records to obtain for  Unknown  Unknown."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        TearDown();
        SetUp();
        gsIniFile = c.ini;
        Exec("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) VALUES "
             "(9, 15, 3, 20040301)");
        MsgBoxRecorder boxes;
        frmExport w;
        w.SelectDataType("GPS Data");
        Tick(w, "Speed");
        w.ShowSubjectChooser = [](frmExport*) {
            glSubjectTrackIDs = {0, 9, 1};
            glSubjectTrackID = 9;
        };
        w.cmdAll_Click();
        // The delete happens after the subject choice and before the scan, so the chosen track 9
        // has no activity row.
        Exec("DELETE FROM EmployeeTrackActivity WHERE TrackID = 9");
        PickDates(w, "03/01/2004", "03/01/2004");
        w.cmdOk_Click();
        EXPECT_EQ(Prompts(boxes), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(w.RecordCount(), 3);
    }
}

// Track 1's points are read in time order 80000, 80001, 80002, so failing Speed at 80001 makes the
// second point fail. The status must read "Error Retrieving Record # 2" with no message box shown.
TEST_F(FailingGpsTest, APointThatCannotBeReadStopsThePreviewWithItsStatus)
{
    gsIniFile = "orvane.ini";
    glSubjectTrackID = 1;
    MsgBoxRecorder boxes;
    frmExport w;
    w.SelectDataType("GPS Data");
    Tick(w, "Speed");
    w.ShowSubjectChooser = [](frmExport*) { glSubjectTrackID = 1; };
    w.cmdAll_Click();
    Exec("ALTER TABLE GPSCoordinates RENAME TO Kept");
    // The columns are written out by hand because the failing row is picked by RCVTime, not by a
    // key as FailAtRow does.
    Exec(QStringLiteral("CREATE VIEW GPSCoordinates AS SELECT TrackID, DownloadID, Longitude, Latitude, RCVDate, "
                        "RCVTime, CASE WHEN RCVTime = 80001 THEN %1 ELSE Speed END AS Speed FROM Kept")
             .arg(QLatin1String(kFailingValue)));
    PickDates(w, "03/01/2004", "03/01/2004");
    w.cmdOk_Click();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(w.StatusText(), QStringLiteral("Error Retrieving Record # 2"));
    EXPECT_FALSE(Button(w, "cmdPreviewExport")->isEnabled());
}
