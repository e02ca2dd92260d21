// The shipped schema: every table the programs use, its keys, the seed rows,
// the duplicate refusals the writers rely on and the indexed hot paths.
#include "platform/db/cDatabase.h"
#include "schema/ShippedSchema.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// A database made from the schema, opened with the plain engine.
class SchemaTest : public ::testing::Test {
protected:
    // Each test gets a fresh database built from the schema in its own workspace. An ASSERT
    // failing here stops the test before its body runs.
    void SetUp() override
    {
        QString error;
        // The path is kept because OpensThroughTheDatabaseLayer opens the same file a second time
        // through the database layer.
        m_path = m_ws.File("tracking.db");
        ASSERT_TRUE(testsupport::MakeSchemaDatabase(m_path, &error)) << error.toStdString();
        // Without SQLITE_OPEN_CREATE, the open fails if MakeSchemaDatabase left no file. The tests
        // then fail instead of running against a new empty database.
        ASSERT_EQ(sqlite3_open_v2(m_path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
    }
    // Closing a null handle is a no-op in SQLite, so this is harmless even when the open above
    // failed.
    void TearDown() override { sqlite3_close(m_db); }

    // Runs a statement; returns the SQLite result code.
    int Exec(const char* sql)
    {
        char* msg = nullptr;
        // The error text is thrown away, because callers compare only the returned code.
        // sqlite3_free accepts the null left when there is no error.
        const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &msg);
        sqlite3_free(msg);
        // The code may be primary or extended. DuplicateKeys masks it with 0xff, so its comparison
        // holds either way.
        return rc;
    }
    // First column of every row, as text.
    QStringList Column(const QString& sql)
    {
        QStringList out;
        sqlite3_stmt* st = nullptr;
        // A bad statement is logged as a non-fatal failure and gives an empty list. One then reads
        // "<no row>", and the caller's EXPECT reports the mismatch as well.
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(m_db) << " in " << sql.toStdString();
            return out;
        }
        // The loop ends on the first result that is not a row, so an error partway through looks
        // like the end. The list then holds only the rows read so far.
        while (sqlite3_step(st) == SQLITE_ROW) {
            // A NULL value comes back as a null pointer and is read as an empty string. NULL and
            // '' therefore look alike here, which is why TextDefaultsAndFlags tests Speed with IS
            // NULL.
            const unsigned char* t = sqlite3_column_text(st, 0);
            // Numbers arrive in SQLite's text form, so an integer 83000 reads "83000" and a real 0
            // reads "0.0".
            out << QString::fromUtf8(t ? reinterpret_cast<const char*>(t) : "");
        }
        sqlite3_finalize(st);
        return out;
    }
    // Only the first column of the first row is used. An empty result gives "<no row>", which
    // matches no expected value, so it fails a check rather than passing as "".
    QString One(const QString& sql)
    {
        const QStringList rows = Column(sql);
        return rows.isEmpty() ? QStringLiteral("<no row>") : rows.first();
    }
    QSet<QString> Columns(const QString& table)
    {
        QSet<QString> names;
        // Names are lowered so that declared spellings such as isPowerREcord match the expected
        // list without regard to case.
        for (const QString& n : Column("SELECT lower(name) FROM pragma_table_info('" + table + "')"))
            names.insert(n);
        return names;
    }

    testsupport::TempWorkspace m_ws;
    QString m_path;
    // The fixture owns this handle from SetUp until TearDown closes it.
    sqlite3* m_db = nullptr;
};

// One expected table, plus the columns it must have at least. The schema may hold more columns,
// but the number of tables must equal the number of entries in kTables.
struct TableCase {
    const char* table;
    const char* columns;  // blank-separated, the ones the programs read or write
};

// This list sets the required columns and also the exact table count. A table added to the schema
// needs an entry here, or the count checks in the first test and the command-line test fail.
const TableCase kTables[] = {
    {"SystemInfo", "DownloadTimeOutInSeconds Field1 Field2 CoordinateSensitivityRange"},
    {"ReportsAvailable", "ReportID ReportFile ReportName"},
    {"FormList", "Index FormName FormCaption"},
    {"Permissions", "UserID FormID CanView CanAdd CanModify"},
    {"UserNames", "UserID UserName Password Administrator"},
    {"StatesAndProvinces", "PomvarAbbreviation"},
    {"EmployeeInfo", "EmployeeNumber Name LastName MI FirstName AccountingID Address1 Address2 City "
                     "State Zip MobilePhone WorkPhone Phone Pager BranchNumber UserID Longitude "
                     "Latitude IsMarked Field1"},
    {"VehicleInfo", "VehicleNumber VehicleIdentifier VehicleDescription TrackerSerialNumber "
                    "DataCollectionRate DriverNumber LicenseNumber VINNumber BranchNumber DateAcquired "
                    "Year Make Model AccountingID TrackerNetworkAddress TrackerNetworkID Field1"},
    {"VehicleIssue", "VehicleIssueID VehicleNumber EmployeeID StartDateofIssue EndDateofIssue "
                     "StartTimeofIssue EndTimeofIssue"},
    {"Monitor", "MonitorID TrackerSerialNumber VehicleNumber MActiveDate MInActiveDate"},
    {"CustomerInfo", "CustomerNumber AccountingID BranchNumber CompanyName Address1 Address2 City "
                     "ContactLastName ContactMI ContactFirstName ContactCompanyName State Zip "
                     "MobilePhone WorkPhone Pager Longitude Latitude"},
    {"PatientInfo", "MedicalRecordNumber Name Longitude Latitude"},
    {"BranchInfo", "BranchNumber BranchName DriverNumber Longitude Latitude"},
    {"CompanyInfo", "Name Longitude Latitude"},
    {"Inventory", "InventoryNumber"},
    {"CommonLocations", "CommonLocationNumber LocationName Address1 Address2 City State ZipCode "
                        "Longitude Latitude BranchNumber IsMarked AlwaysShowOnMap Field1 Field2"},
    {"DownloadTrackingTable", "DownloadID Date Time UserID UserName EmployeeID VehicleID "
                              "DownloadStartingDate DownloadStartingTime DownloadStopDate "
                              "DownloadStoptime IsActive IsHolding"},
    {"EmployeeTrackActivity", "TrackID EmployeeNumber VehicleNumber TrackingDate Field1"},
    {"GPSCoordinates", "TrackID DownloadID Longitude Latitude RCVDate RCVTime Speed TimeDeviation "
                       "PowerOnOFF TrackStartStop"},
    {"EVMData", "TrackID DownloadID MonitorID Longitude Latitude RCVDate RCVTime Velocity PortNum "
                "NumPort GPSStatus PortByte"},
    {"JobTimeRecords", "NewTimeRecordID Date Time VehicleBlock EmployeeBlock EmployeeNumber "
                       "CustomerNumber IsJobInRecord IsTimeInRecord IsJobOutRecord IsTimeOutRecord "
                       "OdometerReading DownloadID Approved ExportID"},
    {"JobTimeUnIssued", "TimeUnIssuedId Date Time UnAssignedVehicle UnAssignedEmployee EmployeeNumber "
                        "CustomerNumber IsJobInRecord IsTimeInRecord IsJobOutRecord IsTimeOutRecord "
                        "OdometerReading DownloadID"},
    {"InventoryUpdates", "RecordID Date Time VehicleBlock EmployeeBlock EmployeeID CustomerID "
                         "Quantity InventoryNumber DownloadID"},
    {"FieldMarkedLocations", "MarkLocationID Date Time Longitude Latitude Field1 Field2 "
                             "EmployeeNumberEntered CustomerNumberEntered"},
    {"FileProcessingFailures", "FileName SerialNumber DDate DTime EmployeeID VehicleID FailureDescription"},
    {"Extra1", "UniqueID OtherID Extra1 Extra2 Extra3 Extra4 Extra5 Extra6 Extra7 Extra8"},
    {"Extra2", "UniqueID OtherID Extra1"},
    {"InventoryHistory", "InventoryHistoryID InventoryNumber EmployeeID CustomerID UsedQuantity Date "
                         "Time Approved ExportID"},
    {"MarkLocation", "MarkLocationID"},
    {"GPSTrackingRPTHeader", "ReportNumber ReportID totaltime TotalTransittime TotalStopTime "
                             "TotalNumberOfStops TotalNumberOfTransitRoutes TotalMileage StartDate "
                             "StartTime StopDate StopTime ReportStartDate ReportStartTime "
                             "ReportStopDate ReportStopTime ReportStopTimeDuration"},
    {"GPSTrackRPT", "ReportRecordNumber ReportNumber ReportID DateOfTracking isPowerREcord IsTransit "
                    "IsStop totalMiles knownlocation LocationType LocationName TimeDuration "
                    "EmployeeNumber VehicleNumber VehicleName EmployeeName StartTime StopTime "
                    "PowerOnOFF PowerTime"},
    {"GPSDateSummary", "ReportID ReportNumber TotalTime TotalTransitTime TotalStopTime "
                       "TotalNumberOfStops TotalNumberOfTransitRoutes TotalMileage Date MaxSpeed "
                       "MinSpeed StartTime StopTime"},
    {"VehicleDateSummary", "VehicleNumber ReportNumber ReportID totaltime TotalTransittime "
                           "TotalStopTime TotalNumberOfStops TotalNumberOfTransitRoutes TotalMileage "
                           "Date MaxSpeed MinSpeed"},
    {"EmployeeDateSummary", "EmployeeNumber ReportNumber ReportID totaltime TotalTransittime "
                            "TotalStopTime TotalNumberOfStops TotalNumberOfTransitRoutes TotalMileage "
                            "Date MaxSpeed MinSpeed"},
    {"VehicleGPSSummary", "VehicleNumber ReportNumber ReportID totaltime TotalTransittime "
                          "TotalStopTime TotalNumberOfStops TotalNumberOfTransitRoutes TotalMileage"},
    {"EmployeeGPSSummary", "EmployeeNumber ReportNumber ReportID totaltime TotalTransittime "
                           "TotalStopTime TotalNumberOfStops TotalNumberOfTransitRoutes TotalMileage"},
    {"TimeReportsHeader", "ReportID StartDate StopDate NumberOfSummaryElements TotalMileage "
                          "TotalNumberOfJobs TotalNumberOfTime TotalNumberOfItemizations "
                          "TotalNumberOfMileageRecords TotalTimeHours"},
    {"TimeReportsData", "ReportID EmployeeID VehicleNumber VehicleName Date RecordType Start End "
                        "Total CustomerNumber CustomerName"},
    {"TimeReportsSummary", "ReportID EmployeeID CustomerID Date TotalJobHours TotalMileage "
                           "TotalNumberOfItemizations TotalNumberOfJobs TotalNumberOfMileageRecords "
                           "TotalNumberOfTimeRecords TotalTimeHours VehicleID"},
    {"TimeReportsDayHeader", "ReportID Date TotalJobHours TotalMileage TotalNumberOfItemizations "
                             "TotalNumberOfJobs TotalNumberOfMileageRecords TotalNumberOfTimeRecords "
                             "TotalTimeHours"},
    {"CustomerReportSummary", "ReportID EmployeeID CustomerID Date TotalJobHours VehicleID"},
    {"VehicleReportSummary", "ReportID EmployeeID CustomerID Date TotalJobHours VehicleID"},
    {"VehicleSummary", "ReportID VehicleID"},
    {"EmployeeSummary", "ReportID"},
    {"SchemaInfo", "Key Value"},
    {"ProcessedFiles", "FileName FileSize ContentHash ProcessedAt"},
};

// A table counts as present if it yields any column at all. Each listed column is then looked up
// in lower case.
TEST_F(SchemaTest, EveryTableHasTheColumnsTheProgramsUse)
{
    for (const TableCase& c : kTables) {
        const QSet<QString> have = Columns(c.table);
        EXPECT_FALSE(have.isEmpty()) << "missing table " << c.table;
        // SkipEmptyParts ignores any doubled blank where the adjoining string literals are joined,
        // so no empty column name is ever looked up.
        for (const QString& col : QString(c.columns).split(' ', Qt::SkipEmptyParts))
            EXPECT_TRUE(have.contains(col.toLower())) << c.table << "." << col.toStdString();
    }
    // SQLite's internal sqlite_ tables are left out of this count. AppliesWithTheCommandLineTool
    // counts without that filter, so both pass only while the schema creates no internal table.
    EXPECT_EQ(One("SELECT count(*) FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'"),
              QString::number(std::size(kTables)));
}

// pk = 1 picks the first primary-key column. A composite key would be checked only in its leading
// column.
TEST_F(SchemaTest, KeysAreTheRowIdsWhereWritersMakeUniqueKeys)
{
    struct Key { const char* table; const char* column; };
    const Key keys[] = {
        {"SystemInfo", "SystemInfoID"}, {"UserNames", "UserID"}, {"EmployeeInfo", "EmployeeNumber"},
        {"VehicleInfo", "VehicleNumber"}, {"VehicleIssue", "VehicleIssueID"}, {"Monitor", "MonitorID"},
        {"CustomerInfo", "CustomerNumber"}, {"PatientInfo", "MedicalRecordNumber"},
        {"BranchInfo", "BranchNumber"}, {"CommonLocations", "CommonLocationNumber"},
        {"DownloadTrackingTable", "DownloadID"}, {"EmployeeTrackActivity", "TrackID"},
        {"JobTimeRecords", "NewTimeRecordID"}, {"JobTimeUnIssued", "TimeUnIssuedId"},
        {"InventoryUpdates", "RecordID"}, {"InventoryHistory", "InventoryHistoryID"},
        {"FieldMarkedLocations", "MarkLocationID"}, {"MarkLocation", "MarkLocationID"},
        {"Extra2", "UniqueID"}, {"GPSTrackRPT", "ReportRecordNumber"},
        {"StatesAndProvinces", "PomvarAbbreviation"}, {"SchemaInfo", "Key"},
        {"ProcessedFiles", "ProcessedFileID"},
    };
    // A table with no declared primary key gives "<no row>", and the message names the table.
    for (const Key& k : keys) {
        EXPECT_EQ(One(QString("SELECT name FROM pragma_table_info('%1') WHERE pk = 1").arg(k.table)),
                  QString(k.column)) << k.table;
    }
}

// These are the contents of a freshly made database before any program writes to it.
TEST_F(SchemaTest, SeedRows)
{
    // Exactly one SystemInfo row exists, so reading a single value from it is unambiguous.
    EXPECT_EQ(One("SELECT count(*) FROM SystemInfo"), "1");
    EXPECT_EQ(One("SELECT DownloadTimeOutInSeconds FROM SystemInfo"), "20");
    EXPECT_EQ(One("SELECT count(*) FROM SystemInfo WHERE Field1 IS NULL AND Field2 IS NULL"), "1");
    EXPECT_EQ(One("SELECT Value FROM SchemaInfo WHERE Key = 'SchemaVersion'"), "1");
    // user_version follows the kShippedSchemaVersion constant, while the SchemaInfo row above is
    // compared with the literal "1". Raising the constant means changing both checks.
    EXPECT_EQ(One("PRAGMA user_version"), QString::number(kShippedSchemaVersion));
    // The test database stores a real hash; the shipped file leaves it empty.
    EXPECT_TRUE(One("SELECT Value FROM SchemaInfo WHERE Key = 'PasswordHash'").startsWith("$argon2"));

    // 50 states, DC, 6 territories, 13 provinces and territories of Canada.
    EXPECT_EQ(One("SELECT count(*) FROM StatesAndProvinces WHERE Country = 'US'"), "57");
    // Together with the 57 US rows, this makes 70 rows in all.
    EXPECT_EQ(One("SELECT count(*) FROM StatesAndProvinces WHERE Country = 'CA'"), "13");
    // Each sample code must appear once only. The samples cover states, DC, territories and
    // Canadian provinces and territories.
    for (const char* code : {"TX", "NY", "DC", "PR", "GU", "ON", "QC", "YT", "NU"})
        EXPECT_EQ(One(QString("SELECT count(*) FROM StatesAndProvinces WHERE PomvarAbbreviation = '%1'")
                          .arg(code)), "1") << code;
    // Every code is stored as exactly two characters, already in upper case.
    for (const QString& code : Column("SELECT PomvarAbbreviation FROM StatesAndProvinces")) {
        EXPECT_EQ(code.size(), 2);
        EXPECT_EQ(code, code.toUpper());
    }
    // No catalogue rows: they come from the update tool.
    EXPECT_EQ(One("SELECT count(*) FROM ReportsAvailable"), "0");
    // Like ReportsAvailable, FormList starts empty.
    EXPECT_EQ(One("SELECT count(*) FROM FormList"), "0");
}

// Duplicate keys the writers rely on being refused, and ids that must not be.
TEST_F(SchemaTest, DuplicateKeys)
{
    // The first statement must succeed. The second must give the expected primary result code.
    struct Case { const char* first; const char* second; int expected; };
    // The UserNames pair uses different ids and names that differ only in case, and it is still
    // refused. The Permissions pair shows that a repeated (UserID, FormID) pair is refused.
    const Case cases[] = {
        {"INSERT INTO FieldMarkedLocations (MarkLocationID, Field1) VALUES (5, 'a')",
         "INSERT INTO FieldMarkedLocations (MarkLocationID, Field1) VALUES (5, 'b')", SQLITE_CONSTRAINT},
        {"INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (7, 'A')",
         "INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (7, 'B')", SQLITE_CONSTRAINT},
        {"INSERT INTO VehicleInfo (VehicleNumber) VALUES (3)",
         "INSERT INTO VehicleInfo (VehicleNumber) VALUES (3)", SQLITE_CONSTRAINT},
        {"INSERT INTO CustomerInfo (CustomerNumber) VALUES (9)",
         "INSERT INTO CustomerInfo (CustomerNumber) VALUES (9)", SQLITE_CONSTRAINT},
        {"INSERT INTO CommonLocations (CommonLocationNumber, LocationName) VALUES (41, 'X')",
         "INSERT INTO CommonLocations (CommonLocationNumber, LocationName) VALUES (41, 'Y')", SQLITE_CONSTRAINT},
        {"INSERT INTO UserNames (UserID, UserName) VALUES (2, 'Dispatch')",
         "INSERT INTO UserNames (UserID, UserName) VALUES (3, 'DISPATCH')", SQLITE_CONSTRAINT},
        {"INSERT INTO Permissions (UserID, FormID) VALUES (2, 12)",
         "INSERT INTO Permissions (UserID, FormID) VALUES (2, 12)", SQLITE_CONSTRAINT},
        // Catalogue ids repeat in old databases; the update tool copes with them.
        {"INSERT INTO ReportsAvailable (ReportID, ReportName) VALUES (4, 'a')",
         "INSERT INTO ReportsAvailable (ReportID, ReportName) VALUES (4, 'b')", SQLITE_OK},
        {"INSERT INTO FormList (\"Index\", FormName) VALUES (3, 'a')",
         "INSERT INTO FormList (\"Index\", FormName) VALUES (3, 'b')", SQLITE_OK},
        // Two tracks of one subject and date are not refused by the table.
        {"INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) VALUES (1, -99, 12, 20240105)",
         "INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) VALUES (2, -99, 12, 20240105)", SQLITE_OK},
    };
    // All cases share one database in turn, so each uses keys no earlier case touched. The ASSERT
    // stops the run if a first insert fails, so later cases never run on an unexpected state.
    for (const Case& c : cases) {
        ASSERT_EQ(Exec(c.first), SQLITE_OK) << c.first;
        // Masking turns an extended code into its primary one. For example, 1555 (a primary-key
        // refusal) & 0xff gives 19, which is SQLITE_CONSTRAINT, and 2067 (a unique refusal) also
        // gives 19.
        EXPECT_EQ(Exec(c.second) & 0xff, c.expected) << c.second;
    }
}

// On an empty table, two inserts without a key get keys 1 and 2. Each new key is one past the
// largest in use.
TEST_F(SchemaTest, MarkedLocationWithoutKeyTakesTheNextFreeNumber)
{
    ASSERT_EQ(Exec("INSERT INTO FieldMarkedLocations (Field1) VALUES ('0')"), SQLITE_OK);
    ASSERT_EQ(Exec("INSERT INTO FieldMarkedLocations (Field1) VALUES ('0')"), SQLITE_OK);
    // ORDER BY 1 sorts on the only selected column. The numbers come back as text.
    EXPECT_EQ(Column("SELECT MarkLocationID FROM FieldMarkedLocations ORDER BY 1"),
              QStringList({"1", "2"}));
}

// These checks cover column defaults and how stored values keep or change their type.
TEST_F(SchemaTest, TextDefaultsAndFlags)
{
    ASSERT_EQ(Exec("INSERT INTO GPSCoordinates (TrackID, RCVDate, RCVTime) VALUES (1, 20240105, 83000)"),
              SQLITE_OK);
    // The column that was left out takes its 'NA' default.
    EXPECT_EQ(One("SELECT TrackStartStop FROM GPSCoordinates"), "NA");
    // Speed has no default. It is tested with IS NULL because Column reads NULL as an empty
    // string.
    EXPECT_EQ(One("SELECT Speed IS NULL FROM GPSCoordinates"), "1");
    ASSERT_EQ(Exec("INSERT INTO JobTimeRecords (NewTimeRecordID) VALUES (1)"), SQLITE_OK);
    // A NULL in either column would make the whole || expression NULL, which reads as "". So "0,0"
    // shows that both columns default to 0.
    EXPECT_EQ(One("SELECT Approved || ',' || ExportID FROM JobTimeRecords"), "0,0");
    ASSERT_EQ(Exec("INSERT INTO InventoryHistory (InventoryHistoryID) VALUES (1)"), SQLITE_OK);
    EXPECT_EQ(One("SELECT Approved || ',' || ExportID FROM InventoryHistory"), "0,0");
    ASSERT_EQ(Exec("INSERT INTO CommonLocations (CommonLocationNumber) VALUES (1)"), SQLITE_OK);
    // Longitude reads "0.0", so its default is stored as a real. An integer 0 would read "0".
    EXPECT_EQ(One("SELECT IsMarked || ',' || AlwaysShowOnMap || ',' || Longitude FROM CommonLocations"),
              "0,0,0.0");
    // Date texts written by the file writers are kept as numbers.
    ASSERT_EQ(Exec("INSERT INTO JobTimeUnIssued (TimeUnIssuedId, Date, Time) VALUES (1, '20240105', '083000')"),
              SQLITE_OK);
    // The text '20240105' is stored as an integer, and '083000' loses its leading zero and reads
    // 83000. Readers must not expect leading zeros back.
    EXPECT_EQ(One("SELECT typeof(Date) || ',' || Time FROM JobTimeUnIssued"), "integer,83000");
    // The active flag of employees and vehicles stays text.
    ASSERT_EQ(Exec("INSERT INTO VehicleInfo (VehicleNumber, Field1) VALUES (1, '1')"), SQLITE_OK);
    // The text '1' stays text, so this column does not turn numeric text into numbers.
    EXPECT_EQ(One("SELECT typeof(Field1) FROM VehicleInfo"), "text");
}

// Each lookup below uses a different letter case from the stored value and must still find the
// row.
TEST_F(SchemaTest, NamesCompareWithoutRegardToCase)
{
    ASSERT_EQ(Exec("INSERT INTO VehicleInfo (VehicleNumber, TrackerSerialNumber, VehicleIdentifier, LicenseNumber) "
                   "VALUES (1, 'kt00123', 'Truck_7', 'abc 123')"), SQLITE_OK);
    ASSERT_EQ(Exec("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (1, 'Smith, Ann')"), SQLITE_OK);
    ASSERT_EQ(Exec("INSERT INTO CommonLocations (CommonLocationNumber, LocationName) VALUES (1, 'Joes Diner')"),
              SQLITE_OK);
    ASSERT_EQ(Exec("INSERT INTO Extra2 (UniqueID, OtherID, Extra1) VALUES (1, 'A0102.gps', 'note')"), SQLITE_OK);
    EXPECT_EQ(One("SELECT count(*) FROM VehicleInfo WHERE TrackerSerialNumber = 'KT00123'"), "1");
    EXPECT_EQ(One("SELECT count(*) FROM VehicleInfo WHERE VehicleIdentifier = 'TRUCK_7'"), "1");
    EXPECT_EQ(One("SELECT count(*) FROM VehicleInfo WHERE LicenseNumber = 'ABC 123'"), "1");
    EXPECT_EQ(One("SELECT count(*) FROM EmployeeInfo WHERE Name = 'SMITH, ANN'"), "1");
    EXPECT_EQ(One("SELECT count(*) FROM CommonLocations WHERE LocationName = 'joes diner'"), "1");
    EXPECT_EQ(One("SELECT count(*) FROM Extra2 WHERE OtherID = 'A0102.GPS'"), "1");
    // This relies on a UserNames row matching ADMIN in some letter case already being in the test
    // database. Nothing in this test inserts it.
    EXPECT_EQ(One("SELECT count(*) FROM UserNames WHERE UserName = 'ADMIN'"), "1");
    // Lower-case 'tx' finds the stored 'TX'.
    EXPECT_EQ(One("SELECT count(*) FROM StatesAndProvinces WHERE PomvarAbbreviation = 'tx'"), "1");
}

// The hot paths are index lookups, not scans of the big tables.
TEST_F(SchemaTest, HotPathsUseIndexes)
{
    // Each case is a statement plus the index name that must appear in its query plan.
    struct Case { const char* sql; const char* index; };
    // The first three cases reach GPSCoordinates_TrackTime in three ways: by equality on five
    // columns, through ORDER BY, and through a date range.
    const Case cases[] = {
        {"SELECT * FROM GPSCoordinates WHERE TrackID = 5 AND RCVDate = 20240105 AND RCVTime = 83000 "
         "AND Longitude = -95.5 AND Latitude = 30.2", "GPSCoordinates_TrackTime"},
        {"SELECT * FROM GPSCoordinates WHERE TrackID = 5 ORDER BY RCVDate, RCVTime", "GPSCoordinates_TrackTime"},
        {"SELECT * FROM GPSCoordinates WHERE TrackID = 5 AND RCVDate >= 20240101 AND RCVDate <= 20240131",
         "GPSCoordinates_TrackTime"},
        {"DELETE FROM GPSCoordinates WHERE DownloadID = 4", "GPSCoordinates_Download"},
        {"SELECT TrackID FROM EmployeeTrackActivity WHERE VehicleNumber = 12 AND EmployeeNumber = -99 "
         "AND TrackingDate = 20240105", "EmployeeTrackActivity_Subject"},
        {"SELECT * FROM DownloadTrackingTable WHERE VehicleID = 12", "DownloadTrackingTable_Vehicle"},
        {"SELECT * FROM VehicleInfo WHERE TrackerSerialNumber = 'KT1'", "VehicleInfo_Serial"},
        {"SELECT * FROM VehicleIssue WHERE VehicleNumber = 3", "VehicleIssue_Vehicle"},
        {"SELECT * FROM EVMData WHERE TrackID = 1 AND RCVDate = 20240105 AND RCVTime = 1 AND PortNum = 2",
         "EVMData_TrackTime"},
        {"SELECT * FROM Monitor WHERE TrackerSerialNumber = 'KT1' AND VehicleNumber = 3", "Monitor_SerialVehicle"},
    };
    // Each statement is only planned under EXPLAIN QUERY PLAN. Even the DELETE is never run, so
    // the tables stay empty.
    for (const Case& c : cases) {
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(m_db, (QString("EXPLAIN QUERY PLAN ") + c.sql).toUtf8().constData(), -1,
                                     &st, nullptr), SQLITE_OK) << c.sql;
        QString text;
        while (sqlite3_step(st) == SQLITE_ROW)
            text += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))) + "; ";
        sqlite3_finalize(st);
        // A plain substring test passes if any step of the plan names the index.
        EXPECT_TRUE(text.contains(c.index)) << c.sql << " -> " << text.toStdString();
    }
}

// The schema text built into the program must equal the file on disk byte for byte. Editing one
// without the other fails here.
TEST(ShippedSchema, EmbeddedTextIsTheSourceFile)
{
    QFile f(testsupport::SchemaPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(ShippedSchemaSql(), f.readAll());
}

// An empty string means success. Any other text is the error.
TEST(ShippedSchema, AppliesToAnEmptyDatabaseOnce)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // A fresh in-memory database has no tables, so the first run must succeed.
    EXPECT_EQ(ApplyShippedSchema(db), QString());
    // A second run fails (the tables exist) and leaves no transaction open.
    EXPECT_NE(ApplyShippedSchema(db), QString());
    // A nonzero value means no transaction is open, so the failed run ended whatever it began.
    // Otherwise later statements on this connection would run inside that leftover transaction.
    EXPECT_NE(sqlite3_get_autocommit(db), 0);
    sqlite3_close(db);
}

}  // namespace

namespace {

// The schema as the programs see it through the database layer.
TEST_F(SchemaTest, OpensThroughTheDatabaseLayer)
{
    // This is a second connection to the file the fixture built, while the fixture's own handle
    // stays open.
    db::cDatabase database;
    // Opening needs the right password. LastErrorText explains any failure.
    ASSERT_TRUE(database.Open(m_path, QStringLiteral("BrackenHue"))) << database.LastErrorText().toStdString();

    // A key in use is refused with the duplicate-key number the writers test.
    EXPECT_TRUE(database.Execute(QStringLiteral("INSERT INTO FieldMarkedLocations (MarkLocationID, Field1) VALUES (?1, ?2)"),
                                 {1, QStringLiteral("0")}));
    // Reusing key 1 must fail, and LastErrorNumber must map the failure to kErrDuplicateKey.
    EXPECT_FALSE(database.Execute(QStringLiteral("INSERT INTO FieldMarkedLocations (MarkLocationID, Field1) VALUES (?1, ?2)"),
                                  {1, QStringLiteral("0")}));
    EXPECT_EQ(database.LastErrorNumber(), db::kErrDuplicateKey);

    // Rows of a table without a key of its own can be added and edited.
    auto points = database.OpenRecordset(QStringLiteral("SELECT * FROM GPSCoordinates WHERE TrackID = ?1"),
                                         db::RecordsetType::Dynaset, {7});
    ASSERT_TRUE(points) << database.LastErrorText().toStdString();
    // Fields are set between AddNew and Update. Update writes the row.
    ASSERT_TRUE(points->AddNew());
    points->SetField(QStringLiteral("TrackID"), 7);
    points->SetField(QStringLiteral("RCVDate"), 20240105);
    points->SetField(QStringLiteral("RCVTime"), 83000);
    ASSERT_TRUE(points->Update()) << points->LastErrorText().toStdString();
    points->Close();
    // The omitted TrackStartStop gets 'NA' here too, just as in a raw insert.
    EXPECT_EQ(database.Scalar(QStringLiteral("SELECT TrackStartStop FROM GPSCoordinates WHERE TrackID = 7")).toString(),
              QStringLiteral("NA"));
    // The first connection is closed before the open with a wrong password is tried.
    database.Close();

    db::cDatabase wrong;
    // A password that differs only in letter case is refused as a bad password, so this check does
    // not ignore case the way name lookups do.
    EXPECT_FALSE(wrong.Open(m_path, QStringLiteral("brackenhue")));
    EXPECT_EQ(wrong.LastErrorNumber(), db::kErrBadPassword);
}

}  // namespace

namespace {

// The way the file is documented to be used: sqlite3 new.db < tracking.sql.
TEST(ShippedSchema, AppliesWithTheCommandLineTool)
{
    // findExecutable searches the PATH. If no tool is found, the test is skipped, not failed.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (tool.isEmpty()) GTEST_SKIP() << "no sqlite3 command-line tool";
    testsupport::TempWorkspace ws;
    const QString path = ws.File(QStringLiteral("new.db"));
    QProcess p;
    // The schema file becomes the tool's standard input, as with a shell redirect.
    p.setStandardInputFile(testsupport::SchemaPath());
    // new.db does not exist yet, so the tool creates it.
    p.start(tool, {path});
    // waitForFinished returns false after 30 seconds, and the ASSERT then stops the test.
    ASSERT_TRUE(p.waitForFinished(30000));
    // The message after << is evaluated only when this check fails. On exit code 0, the error
    // output is therefore still unread at the next line.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // readAllStandardError drains what it returns. An empty result means the tool printed nothing
    // while applying the schema.
    EXPECT_TRUE(p.readAllStandardError().isEmpty());

    sqlite3* db = nullptr;
    // Read-only is enough, since only the table count is needed.
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // This counts every table, including any internal sqlite_ ones.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // std::size gives a size_t, which is cast to match the int from sqlite3_column_int.
    EXPECT_EQ(sqlite3_column_int(st, 0), static_cast<int>(std::size(kTables)));
    sqlite3_finalize(st);
    sqlite3_close(db);
}

}  // namespace
