// Edge cases of the record interpreter line by line, and of the writers
// through whole files: refused writes, marked-location keys, the download
// period, vehicle-only downloads and vehicle-monitor readings.
#include "processing/DataWriters.h"
#include "processing/RecordInterpreter.h"
#include "processing/TrackWriters.h"
#include "processing/UnitAssignment.h"
#include "test_proc_fixture.h"
#include <ostream>

using namespace proctest;

namespace {

const QByteArray kHeader = "*E12\r\n*V7\r\n*D20080315\r\n*T093000\r\n}3.0\r\n@KT100\r\n";
const QByteArray kPoint = "$,083015,4807.0381,N,01131.0000,E,12.5,150308\r\n";
const QByteArray kReading = "[,1,4,3,Y,$,083015,4807.0381,N,01131.0000,W,12.5,150308\r\n";

// One data line against a download of employee 12 and vehicle 7 (or as
// the case says): the code the interpreter returns and the message it set.
struct LineCase {
    const char* version;
    const char* serial;
    long employee, vehicle;
    const char* line;
    long code;
    const char* message;  // part of gsProcessMessage ("" = none set)
};

const LineCase kLines[] = {
    // GPS points by version layout.
    {"3.0", "KT100", 12, 7, "$,083015,4807.0381,N,01131.0000,E,12.5,150308", 0, ""},
    {"3.0", "KT100", 12, 7, "$,083015,4807.0381,N,01131.0000,E,150308", -95, "GPS record is inaccurate."},
    {"1.0", "KT100", 12, 7, "$,083015,4807.0381,N,01131.0000,E,150308", 0, ""},
    {"4.1", "KT100", 12, 7, "$,083015,4807.0381,N,01131.0000,E,150308", 0, ""},
    {"2.3", "KT100", 12, 7, "$,083015,4807.0381,N,01131.0000,E,150308", 0, ""},
    {"3.9", "KT100", 12, 7, "$,083015,0000.0000,N,01131.0000,E,12.5,150308", -3,
     "inaccurate - Latitude = 0.0001 Longitude = 1131.0001"},
    {"4.2", "KT100", 12, 7, "$,083015,0000.0000,N,01131.0000,E,12.5,150308", -3, ""},
    {"1.0", "KT100", 12, 7, "$,083015,0000.0000,N,01131.0000,E,12.5,150308", 0, ""},
    {"3.0", "KT100", 12, 7, "$,083015,4807.0381,N,01131.0000,E,12.5,150397", -2, ""},
    {"3.0", "KT100", 12, 7, "$,083015,4807.0381,N,01131.0000,E,12.5,320308", -2, ""},
    {"3.0", "KT100", 12, 7, "$,,4807.0381,N,01131.0000,E,12.5,150308", -2, "invalid date: 150308 at Time: "},
    {"5.0", "KT100", 12, 7, "$,083015,4807.0381,N,01131.0000,E,12.5,150308", -4, "Unrecognized version number."},
    {"", "KT100", 12, 7, "$,083015,4807.0381,N,01131.0000,E,12.5,150308", 0, ""},
    {"4.0", "", 12, 7, "$,083015,4807.0381,N,01131.0000,E,12.5,150308", -64, "unit serial number."},
    {"2.9", "", 12, 7, "$,083015,4807.0381,N,01131.0000,E,12.5,150308", 0, ""},
    {"3.0", "KT100", -99, -99, "$,083015,4807.0381,N,01131.0000,E,12.5,150308", -97, "No Employee/No Vehicle"},
    {"3.0", "KT100", -1, 7, "$,083015,4807.0381,N,01131.0000,E,12.5,150308", -67, "Invalid Header."},
    // Vehicle-monitor readings.
    {"3.0", "KT100", 12, 7, "[,1,4,3,Y,$,083015,4807.0381,N,01131.0000,W,12.5,150308", 0, ""},
    {"3.0", "KT100", 12, 7, "[,1,4,3,Y,$,083015,4807.0381,N,01131.0000,W,150308", -79, "Invalid EVM Data record."},
    {"3.0", "KT100", 12, -1, "[,1,4,3,Y,$,083015,4807.0381,N,01131.0000,W,12.5,150308", -67, "cannot be -1."},
    {"3.0", "KT100", 12, 7, "[,1,4,3,Y,$,083015,0000.0000,N,01131.0000,W,12.5,150308", -3,
     "inaccurate - Latitude = 0.0001 Longitude = -1131.0001"},
    {"3.0", "KT100", 12, 7, "[,1,4,3,Y,$,083015,4807.0381,N,01131.0000,W,12.5,150307", -76, "No EVM link."},
    {"3.0", "", 12, 10, "[,1,4,3,Y,$,083015,4807.0381,N,01131.0000,W,12.5,150308", -75, "Tracker must be assigned"},
    {"3.0", "KT100", 12, 7, "[,1,4,3,Y,$,0830,4807.0381,N,01131.0000,W,12.5,150308", -2, "Date: 150308 or Time: 0830"},
    // Header and identification lines.
    {"3.0", "KT100", 12, 7, "*V77", -69, "Vehicle cannot be found."},
    {"3.0", "KT100", 12, 7, "*E77", -68, "Employee cannot be found."},
    {"3.0", "KT100", 12, 7, "*VKT200", -68, "Employee cannot be found."},
    {"3.0", "KT100", 12, 7, "*D29990101", -66, "Date cannot be found."},
    {"3.0", "KT100", 12, 7, "*D2008031x", -66, "Date cannot be found."},
    {"3.0", "KT100", 12, 7, "*T0930x0", -65, "Time cannot be found."},
    {"3.0", "KT100", 12, 7, "*T093000,5", 0, ""},
    {"3.0", "KT100", 12, 7, "@2.9", -99, ""},
    {"3.0", "KT100", 12, 7, "@KT300", 0, ""},
    {"3.0", "KT100", 12, 7, "#I1,150308,083016", 0, ""},
    {"3.0", "KT100", 12, 7, "S status", 0, ""},
    {"3.0", "KT100", 12, 7, "|$", -1, "|$"},
    // Keypad records.
    {"3.0", "", 12, 7, "!JIN:12,345,083015,150308", -64, "unit serial number."},
    {"4.0", "", 12, 7, "!JIN:12,345,083015,150308", 0, ""},
    {"3.0", "KT100", -1, 7, "!JIN:12,345,083015,150308", -67, "Invalid Header."},
    {"3.0", "KT100", 12, 7, "!XYZ:12,345,083015,150308", 0, ""},
    {"1.2", "KT100", 12, 7, "!JIN:12,345,083015,150308", 0, ""},
    {"3.0", "KT100", 12, 7, "!JIN:12,345,083015", 0, ""},
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.version << " " << c.line;
}

class LineCases : public ProcFixture, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineCases, CodeAndMessage)
{
    const LineCase& c = GetParam();
    db::cTransaction pass(*goDAO->Db);
    ResetProcessingState();
    ResetFileHeader();
    gbEvmDateErrorLogged = false;
    gbPowerOnPending = false;
    giEvmFile = 1;
    gsProcessFileName = QStringLiteral("L.FP");
    gDownload.EmployeeID = c.employee;
    gDownload.VehicleID = c.vehicle;
    gDownload.Date = 20080315;
    gDownload.Time = 93000;
    gDownload.UnitVersion = QLatin1String(c.version);
    gsFileUnitSerial = QLatin1String(c.serial);
    QStringList fields = QString::fromLatin1(c.line).split(QLatin1Char(','));
    fields.prepend(QString::number(fields.size()));
    long line = 1;
    EXPECT_EQ(InterpretRecord(fields, line, 50), c.code);
    EXPECT_EQ(gsResultCode, QString::number(c.code));
    if (*c.message)
        EXPECT_TRUE(gsProcessMessage.contains(QLatin1String(c.message))) << gsProcessMessage.toStdString();
    else
        EXPECT_TRUE(gsProcessMessage.isEmpty()) << gsProcessMessage.toStdString();
    pass.Rollback();
    ResetProcessingState();
}

INSTANTIATE_TEST_SUITE_P(Processing, LineCases, ::testing::ValuesIn(kLines));

// A bad monitor date fails the first reading of a file; later ones of the
// same file are passed over.
TEST_F(ProcFixture, LaterBadMonitorDatesOfAFileArePassedOver)
{
    db::cTransaction pass(*goDAO->Db);
    ResetProcessingState();
    gbEvmDateErrorLogged = false;
    gDownload.EmployeeID = 12;
    gDownload.VehicleID = 7;
    gDownload.UnitVersion = QStringLiteral("3.0");
    gsFileUnitSerial = QStringLiteral("KT100");
    QStringList fields = QStringLiteral("[,1,4,3,Y,$,083015,4807.0381,N,01131.0000,W,12.5,150375").split(QLatin1Char(','));
    fields.prepend(QString::number(fields.size()));
    long line = 1;
    EXPECT_EQ(InterpretRecord(fields, line, 50), -2);
    glResultCode = 0;
    gsResultCode = QStringLiteral("0");
    EXPECT_EQ(InterpretRecord(fields, line, 50), 0);
    EXPECT_EQ(Count(QStringLiteral("EVMData")), 0);
    pass.Rollback();
    ResetProcessingState();
}

// Two open monitor assignments of the unit and vehicle: the message of the
// lookup and the file set aside with -78.
TEST_F(ProcFixture, TwoMonitorAssignmentsFailTheFile)
{
    ASSERT_TRUE(goDAO->Db->Execute(QStringLiteral(
        "INSERT INTO Monitor (MonitorID, TrackerSerialNumber, VehicleNumber, MActiveDate, MInActiveDate) "
        "VALUES (6, 'KT100', 7, 20080201, 0)")));
    EXPECT_EQ(Process(QStringLiteral("M.FP"), kHeader + kReading), -78);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(InUnproc(QStringLiteral("M.gps")));
    EXPECT_EQ(Note(QStringLiteral("M.gps")), QStringLiteral("Cannot access EVM DB"));
    EXPECT_EQ(Count(QStringLiteral("EVMData")), 0);
}

// Readings: the serial number from the vehicle when the file names none,
// and a reading stored once however often the file holds it.
TEST_F(ProcFixture, MonitorSerialFromVehicleAndDuplicateReading)
{
    const QByteArray file = "*E12\r\n*V7\r\n*D20080315\r\n*T093000\r\n}2.9\r\n" + kReading + kReading;
    EXPECT_EQ(Process(QStringLiteral("V.FP"), file), 0);
    EXPECT_EQ(Count(QStringLiteral("EVMData")), 1);
    EXPECT_EQ(Count(QStringLiteral("EmployeeTrackActivity"), QStringLiteral("Field1 = '1'")), 1);
    // A second file with the same reading (and a point more) adds no reading
    // while its track is there.
    EXPECT_EQ(Process(QStringLiteral("W.FP"), file + "$,083020,4807.0500,N,01131.0200,E,0,150308\r\n"), 0);
    EXPECT_EQ(Count(QStringLiteral("EVMData")), 1);
    EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), 2);
}

// The first keypad record opens and closes the period; points move its
// end; later keypad records leave it.
TEST_F(ProcFixture, DownloadPeriodFromRecordsAndPoints)
{
    const QByteArray file = kHeader + "!JIN:12,345,070000,150308\r\n" + kPoint
                            + "$,083025,4807.0600,N,01131.0300,E,10.0,150308\r\n" + "!JOUT:12,345,100000,150308\r\n";
    ASSERT_EQ(Process(QStringLiteral("P.FP"), file), 0);
    ExpectRow(QStringLiteral("SELECT * FROM DownloadTrackingTable"),
              {{"DownloadStartingDate", 20080315}, {"DownloadStartingTime", 80000}, {"DownloadStopDate", 20080315},
               {"DownloadStoptime", 93025}});
    EXPECT_EQ(Count(QStringLiteral("JobTimeRecords")), 2);
}

// Vehicle-only tracking: the points go to the vehicle's track and the
// download row is written at the end of the file.
TEST_F(ProcFixture, VehicleOnlyDownload)
{
    const QByteArray file = "*E-99\r\n*V7\r\n*D20080315\r\n*T093000\r\n}2.9\r\n" + kPoint
                            + "$,083025,4807.0600,N,01131.0300,E,10.0,150308\r\n";
    ASSERT_EQ(Process(QStringLiteral("O.FP"), file), 0);
    EXPECT_EQ(Count(QStringLiteral("GPSCoordinates")), 2);
    ExpectRow(QStringLiteral("SELECT * FROM EmployeeTrackActivity"),
              {{"EmployeeNumber", -99}, {"VehicleNumber", 7}, {"TrackingDate", 20080315}});
    ExpectRow(QStringLiteral("SELECT * FROM DownloadTrackingTable"),
              {{"EmployeeID", -99}, {"VehicleID", 7}, {"DownloadStartingTime", 93015}, {"DownloadStoptime", 93025}});
}

// Marked locations take the next row number of their own table, whatever
// the marked-location list holds.
TEST_F(ProcFixture, MarkedLocationsTakeTheNextRowNumber)
{
    ASSERT_TRUE(goDAO->Db->Execute(QStringLiteral(
        "INSERT INTO FieldMarkedLocations (MarkLocationID, Field1) VALUES (5, 'old')")));
    ASSERT_TRUE(goDAO->Db->Execute(QStringLiteral("INSERT INTO MarkLocation (MarkLocationID) VALUES (40)")));
    const QByteArray file = kHeader + "!MRK:12,9,083015,4807.0381,N,01131.0000,W,x,150308\r\n"
                            + "!MRK:12,x,083115,4807.0381,S,01131.0000,E,x,150308\r\n";
    ASSERT_EQ(Process(QStringLiteral("K.FP"), file), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT group_concat(MarkLocationID) FROM "
                                   "(SELECT MarkLocationID FROM FieldMarkedLocations ORDER BY MarkLocationID)"))
                  .toString(),
              QStringLiteral("5,6,7"));
    ExpectRow(QStringLiteral("SELECT * FROM FieldMarkedLocations WHERE MarkLocationID = 7"),
              {{"Field1", "-1"}, {"Latitude", -48.1173017}, {"Longitude", 11.5166683}, {"Date", 20080315},
               {"Time", 93115}, {"Field2", "1"}, {"CustomerNumberEntered", "7"}, {"EmployeeNumberEntered", "12"}});
}

namespace {

// A write the database refuses, in each table processing writes: the pass
// fails, nothing of the file lands and the file stays (the cleaned second
// pass fails the same way) without a note.
struct RefusalCase {
    const char* name;
    const char* table;
    const char* event;
    const char* body;  // the lines after the header
};
// Named in test listings and failures by what tells the cases apart.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

const RefusalCase kRefusals[] = {
    {"Tracks", "EmployeeTrackActivity", "INSERT", "$,083015,4807.0381,N,01131.0000,E,12.5,150308"},
    {"DownloadRow", "DownloadTrackingTable", "INSERT", "$,083015,4807.0381,N,01131.0000,E,12.5,150308"},
    {"Readings", "EVMData", "INSERT", "[,1,4,3,Y,$,083015,4807.0381,N,01131.0000,W,12.5,150308"},
    {"TrackMark", "EmployeeTrackActivity", "INSERT", "[,1,4,3,Y,$,083015,4807.0381,N,01131.0000,W,12.5,150308"},
    {"Jobs", "JobTimeRecords", "INSERT", "!JIN:12,345,083015,150308"},
    {"Unissued", "JobTimeUnIssued", "INSERT", "!JIN:55,345,083015,150308"},
    {"Inventory", "InventoryUpdates", "INSERT", "!INV:12,345,678,5,083015,150308"},
    {"Marks", "FieldMarkedLocations", "INSERT", "!MRK:12,9,083015,4807.0381,N,01131.0000,W,x,150308"},
};

class Refusals : public ProcFixture, public ::testing::WithParamInterface<RefusalCase> {};

}  // namespace

TEST_P(Refusals, FailThePassAndLeaveNoRows)
{
    const RefusalCase& c = GetParam();
    ASSERT_TRUE(goDAO->Db->Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON %2 "
                                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                       .arg(QLatin1String(c.event), QLatin1String(c.table))));
    const QByteArray file = kHeader + "!JIN:12,345,073015,150308\r\n" + c.body + "\r\n" + kPoint;
    EXPECT_EQ(Process(QStringLiteral("F.FP"), file), -1);
    EXPECT_TRUE(InProc(QStringLiteral("F.FP")));
    for (const char* t : {"DownloadTrackingTable", "EmployeeTrackActivity", "GPSCoordinates", "EVMData",
                          "JobTimeRecords", "JobTimeUnIssued", "InventoryUpdates", "FieldMarkedLocations", "Extra2"})
        EXPECT_EQ(Count(QLatin1String(t)), 0) << t;
    EXPECT_TRUE(LogText().contains(QStringLiteral("refused"))) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Processing, Refusals, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// The download row that cannot be completed at the end of the file: the
// file is set aside with its note and its rows go.
TEST_F(ProcFixture, DownloadRowNotCompletedSetsTheFileAside)
{
    ASSERT_TRUE(goDAO->Db->Execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE UPDATE ON DownloadTrackingTable BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    EXPECT_EQ(Process(QStringLiteral("C.FP"), kHeader + kPoint), -1);
    EXPECT_TRUE(InUnproc(QStringLiteral("C.gps")));
    EXPECT_EQ(Note(QStringLiteral("C.gps")), QStringLiteral("Invalid File Data"));
    EXPECT_EQ(Count(QStringLiteral("GPSCoordinates")), 0);
    EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), 0);
    EXPECT_TRUE(LogText().contains(QStringLiteral("An Error in Awk1 end after WriteDownload")));
}

// A first point at midnight local time opens the period at 000000; the
// next point moves its end, not its start.
TEST_F(ProcFixture, PeriodStartingAtMidnight)
{
    const QByteArray file = kHeader + "$,230000,4807.0381,N,01131.0000,E,12.5,140308\r\n" + kPoint;
    ASSERT_EQ(Process(QStringLiteral("Z.FP"), file), 0);
    ExpectRow(QStringLiteral("SELECT * FROM DownloadTrackingTable"),
              {{"DownloadStartingDate", 20080315}, {"DownloadStartingTime", 0}, {"DownloadStopDate", 20080315},
               {"DownloadStoptime", 93015}});
}

// A reading of the next date between two points of one date: each goes to
// the track of its own date.
TEST_F(ProcFixture, ReadingOfAnotherDateDoesNotCarryThePointsAlong)
{
    const QByteArray file = kHeader + kPoint + "[,1,4,3,Y,$,083015,4807.0381,N,01131.0000,W,12.5,160308\r\n"
                            + "$,083025,4807.0600,N,01131.0300,E,10.0,150308\r\n";
    ASSERT_EQ(Process(QStringLiteral("T.FP"), file), 0);
    EXPECT_EQ(Count(QStringLiteral("EmployeeTrackActivity")), 2);
    EXPECT_EQ(Count(QStringLiteral("GPSCoordinates g JOIN EmployeeTrackActivity t ON g.TrackID = t.TrackID"),
                    QStringLiteral("t.TrackingDate = 20080315")),
              2);
    EXPECT_EQ(Count(QStringLiteral("EVMData e JOIN EmployeeTrackActivity t ON e.TrackID = t.TrackID"),
                    QStringLiteral("t.TrackingDate = 20080316")),
              1);
}

// A serial number on a "?" line dates the download now, in the zone in force.
TEST_F(ProcFixture, SerialLineDatesTheDownloadNow)
{
    db::cTransaction pass(*goDAO->Db);
    ResetProcessingState();
    ResetDownloadIds();
    const long before = FieldDateOf(GetGMTOffset(GetGMTNow()));
    long line = 1;
    EXPECT_EQ(InterpretRecord({QStringLiteral("1"), QStringLiteral("?NOSUCH")}, line, 50), -99);
    const long after = FieldDateOf(GetGMTOffset(GetGMTNow()));
    EXPECT_TRUE(gDownload.Date == before || gDownload.Date == after) << gDownload.Date;
    EXPECT_GE(gDownload.Time, 0);
    EXPECT_EQ(gsFileUnitSerial, QStringLiteral("NOSUCH"));
    pass.Rollback();
    ResetProcessingState();
}

// The program killed in the middle of a file: the database is as it was
// and the file still waits in its folder.
TEST_F(ProcFixture, KilledInTheMiddleLeavesTheDatabaseAsItWas)
{
    QByteArray bytes = kHeader;
    for (int i = 0; i < 40000; ++i) {
        const int s = i % 86400;
        bytes += QStringLiteral("$,%1,4807.%2,N,01131.0000,E,12.5,150308\r\n")
                     .arg((s / 3600) * 10000 + (s / 60 % 60) * 100 + s % 60, 6, 10, QLatin1Char('0'))
                     .arg(i % 10000, 4, 10, QLatin1Char('0'))
                     .toLatin1();
    }
    QFile f(gsProcessPath + QStringLiteral("K.FP"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    // No connection may cross the fork: the killed run opens its own.
    goDAO->DB_Close();
    EXPECT_EXIT(
        {
            goDAO = std::make_shared<cDAO>();
            if (!goDAO->DB_Connect(DbPath(), QStringLiteral("Zelk"), QStringLiteral("ADMIN"), kDefaultDBPassword))
                _exit(2);
            window.onServe = [this]() {
                // Killed once rows of the file have been written.
                if (goDAO->Db->Scalar(QStringLiteral("SELECT COUNT(*) FROM GPSCoordinates")).toLongLong() > 0)
                    _exit(0);
            };
            gsProcessFileName = QStringLiteral("K.FP");
            gsProcessFolder = gsProcessPath;
            gbProcessingRun = true;
            ProcessCurrentFile(QStringLiteral("K.FP"), gsProcessPath, &window);
            _exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    ASSERT_TRUE(goDAO->DB_Connect(DbPath(), QStringLiteral("Zelk"), QStringLiteral("ADMIN"), kDefaultDBPassword));
    EXPECT_TRUE(InProc(QStringLiteral("K.FP")));
    for (const char* t : {"DownloadTrackingTable", "EmployeeTrackActivity", "GPSCoordinates", "Extra2"})
        EXPECT_EQ(Count(QLatin1String(t)), 0) << t;
}

namespace {

// Where a job or time entry goes: the download's employee and vehicle, the
// keyed-in employee, customer, time and date; the table it lands in and the
// employee/vehicle it is booked to.
struct EntryCase {
    long employee, vehicle, keyed, customer;
    const char* time;
    const char* date;
    bool booked;          // JobTimeRecords (else JobTimeUnIssued)
    const char* blocks;   // "employee/vehicle" of the row
    long storedDate;
};
void PrintTo(const EntryCase& c, std::ostream* os) { *os << "employee " << c.employee << " vehicle " << c.vehicle << " at " << c.date << ' ' << c.time; }

const EntryCase kEntries[] = {
    {12, 7, 12, 0, "083015", "20080315", true, "12/7", 20080315},
    // Both known: no customer test.
    {12, 7, 12, 999, "083015", "20080315", true, "12/7", 20080315},
    // The employee through the vehicle's issue: the customer counts.
    {-99, 7, 12, 345, "083015", "20080315", true, "12/7", 20080315},
    {-99, 7, 12, 999, "083015", "20080315", false, "12/7", 20080315},
    // The vehicle through the employee's issue.
    {12, -99, 12, 345, "083015", "20080315", true, "12/7", 20080315},
    {-99, -99, 12, 0, "083015", "20080315", false, "-99/-99", 20080315},
    // A keyed-in employee nobody has.
    {12, 7, 55, 0, "083015", "20080315", false, "12/7", 20080315},
    // Two issues of the vehicle cover the moment: no single employee.
    {-99, 9, 3, 0, "120000", "20080315", false, "-99/9", 20080315},
    // Both known but no issue of this vehicle to this employee.
    {3, 7, 3, 0, "083015", "20080315", false, "3/7", 20080315},
    // No date: 0 in either table.
    {-99, -99, 12, 0, "083015", "", false, "-99/-99", 0},
};

class Entries : public ProcFixture, public ::testing::WithParamInterface<EntryCase> {};

}  // namespace

TEST_P(Entries, BookedOrUnissued)
{
    const EntryCase& c = GetParam();
    ResetDownloadIds();
    gDownload.DownloadID = 1;
    JobTimeRecord r;
    r.EmployeeNumber = c.keyed;
    r.CustomerNumber = c.customer;
    r.Time = QLatin1String(c.time);
    r.Date = QLatin1String(c.date);
    r.IsTimeInRecord = true;
    r.OdometerReading = 0;
    ASSERT_EQ(ProcessDataRecord(c.employee, c.vehicle, r), 0);
    EXPECT_EQ(Count(QStringLiteral("JobTimeRecords")), c.booked ? 1 : 0);
    EXPECT_EQ(Count(QStringLiteral("JobTimeUnIssued")), c.booked ? 0 : 1);
    const QString blocks = c.booked
        ? QStringLiteral("SELECT EmployeeBlock || '/' || VehicleBlock || ' ' || Date FROM JobTimeRecords")
        : QStringLiteral("SELECT UnAssignedEmployee || '/' || UnAssignedVehicle || ' ' || Date FROM JobTimeUnIssued");
    EXPECT_EQ(Value(blocks).toString(), QLatin1String(c.blocks) + QStringLiteral(" ") + QString::number(c.storedDate));
    ResetDownloadIds();
}

INSTANTIATE_TEST_SUITE_P(Processing, Entries, ::testing::ValuesIn(kEntries));

// The same file downloaded twice stores nothing the second time. A later
// download holding the same points and one more stores them once, in the
// one track of the day, and gets a row of its own.
TEST_F(ProcFixture, SecondCopyOfAFileAddsNoPoints)
{
    ASSERT_EQ(ProcessData(QStringLiteral("proc_basic.GPS"), QStringLiteral("A.FP")), 0);
    ASSERT_EQ(ProcessData(QStringLiteral("proc_basic.GPS"), QStringLiteral("B.FP")), 0);
    EXPECT_EQ(Count(QStringLiteral("GPSCoordinates")), 3);
    EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), 1);
    const QByteArray more = ReadData(QStringLiteral("proc_basic.GPS")) + "$,083030,4807.0700,N,01131.0400,W,8.0,150308\r\n";
    ASSERT_EQ(Process(QStringLiteral("C.FP"), more), 0);
    EXPECT_EQ(Count(QStringLiteral("GPSCoordinates")), 4);
    EXPECT_EQ(Count(QStringLiteral("GPSCoordinates"), QStringLiteral("DownloadID = 1")), 3);
    EXPECT_EQ(Count(QStringLiteral("EmployeeTrackActivity")), 1);
    EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), 2);
}

// What a field must look like to read as a number.
TEST(ProcConversions, FieldNumbers)
{
    const struct { const char* text; bool number; double value; } cases[] = {
        {"12.5", true, 12.5}, {" 12.5 ", true, 12.5}, {"+3", true, 3}, {"-0.5", true, -0.5}, {"083015", true, 83015},
        {"", false, 0}, {"+", false, 0}, {"1.2.3", false, 0}, {"12a", false, 0}, {"nan", false, 0},
        {"inf", false, 0}, {"-infinity", false, 0}, {"1e999", false, 0},
    };
    for (const auto& c : cases) {
        double v = 0;
        EXPECT_EQ(ParseNumber(QString::fromLatin1(c.text), v), c.number) << c.text;
        if (c.number) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

// The connection closed and opened again (as compaction does) between two
// uses of the kept statements: they are prepared anew, not used closed,
// though the connection object is the same.
TEST_F(ProcFixture, KeptStatementsFollowAReopenedConnection)
{
    EXPECT_EQ(GetNextDownloadID(), 1);
    goDAO->Db->Close();
    ASSERT_TRUE(goDAO->Db->Open(DbPath(), kDefaultDBPassword)) << goDAO->Db->LastErrorText().toStdString();
    ASSERT_TRUE(goDAO->Db->Execute(QStringLiteral("INSERT INTO DownloadTrackingTable (DownloadID) VALUES (4)")));
    EXPECT_EQ(GetNextDownloadID(), 5);
    ASSERT_EQ(ProcessData(QStringLiteral("proc_basic.GPS"), QStringLiteral("A.FP")), 0);
    EXPECT_EQ(Count(QStringLiteral("GPSCoordinates"), QStringLiteral("DownloadID = 5")), 3);
}

}  // namespace
