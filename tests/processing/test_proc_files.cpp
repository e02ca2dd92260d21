// Tracker files through the whole road: the rows they leave and the fate
// of the file, one small file and a fresh database per case.
#include "test_proc_fixture.h"

using namespace proctest;

namespace {

enum class Fate { Deleted, Unprocessed, Kept };

struct FileCase {
    const char* data;        // tests/processing/data file
    long result;             // what ProcessCurrentFile returns
    Fate fate;
    const char* note;        // failure note of "X.gps" ("" = none)
    int downloads, tracks, points;
    int jobs = 0, unissued = 0, inventory = 0, marks = 0, readings = 0;
};

const FileCase kCases[] = {
    {"proc_basic.GPS", 0, Fate::Deleted, "", 1, 1, 3},
    {"proc_midnight.GPS", 0, Fate::Deleted, "", 1, 2, 2},
    {"proc_duplicate.GPS", 0, Fate::Deleted, "", 1, 1, 1},
    // Fails at its second point, is cleaned and read again from the start.
    {"proc_noposition.GPS", 0, Fate::Deleted, "", 1, 1, 2},
    // The cleaned second pass writes the rows of the first pass only once.
    {"proc_retryjobs.GPS", 0, Fate::Deleted, "", 1, 1, 1, 1, 0, 1, 0},
    // A failure after rows were written leaves the database as it was.
    {"proc_midfailure.GPS", -68, Fate::Unprocessed, "Employee not found", 0, 0, 0},
    {"proc_datarecords.GPS", 0, Fate::Deleted, "", 0, 0, 0, 3, 1, 1, 1},
    {"proc_monitor.GPS", 0, Fate::Deleted, "", 1, 1, 0, 0, 0, 0, 0, 1},
    {"proc_nomonitor.GPS", -76, Fate::Unprocessed, "No EVM Assignment", 0, 0, 0},
    {"proc_headeronly.GPS", -1, Fate::Unprocessed, "Unknown Processing Error", 0, 0, 0},
    {"proc_emptylines.GPS", -1, Fate::Unprocessed, "Invalid File Data", 0, 0, 0},
    {"proc_poweron.GPS", 0, Fate::Deleted, "", 1, 1, 3},
    {"proc_nosubject.GPS", -97, Fate::Unprocessed, "Employee/Vehicle ID = -99", 0, 0, 0},
    {"proc_noserial40.GPS", -64, Fate::Unprocessed, "No unit Serial Number", 0, 0, 0},
    {"proc_noserial29.GPS", 0, Fate::Deleted, "", 1, 1, 1},
    {"proc_futuredate.GPS", -66, Fate::Unprocessed, "The Date not found", 0, 0, 0},
    {"proc_noemployee.GPS", -68, Fate::Unprocessed, "Employee not found", 0, 0, 0},
    {"proc_nodriver.GPS", -68, Fate::Unprocessed, "Employee not found", 0, 0, 0},
    // Eleven unrecognised lines in a row fail both passes: the file stays.
    {"proc_elevenstatus.GPS", -1, Fate::Kept, "", 0, 0, 0},
    {"proc_tenstatus.GPS", 0, Fate::Deleted, "", 1, 1, 2},
    {"proc_nospeed23.GPS", 0, Fate::Deleted, "", 1, 1, 1},
    {"proc_unknownversion.GPS", -4, Fate::Unprocessed, "No unit Version", 0, 0, 0},
    {"proc_noserialmonitor.GPS", -75, Fate::Unprocessed, "Tracker not assigned", 0, 0, 0},
    {"proc_noserialvehicle.GPS", -69, Fate::Unprocessed, "Vehicle not found", 0, 0, 0},
    // Wrong field counts: cleaned and read again, or passed over by version.
    {"proc_shortmonitor.GPS", 0, Fate::Deleted, "", 1, 1, 1},
    {"proc_shortpoint30.GPS", 0, Fate::Deleted, "", 1, 1, 1},
    {"proc_shortpoint10.GPS", 0, Fate::Deleted, "", 1, 1, 1},
    {"proc_shortpoint41.GPS", 0, Fate::Deleted, "", 1, 1, 1},
    // The cleaned file keeps nothing to store: set aside.
    {"proc_year1997.GPS", -1, Fate::Unprocessed, "Unknown Processing Error", 0, 0, 0},
    // A serial number on a "?" line dates the download today: no issue then.
    {"proc_serialtoday.GPS", -98, Fate::Unprocessed, "No Issue Assignment found", 0, 0, 0},
    // A version number where the serial belongs stands for the serial "1".
    {"proc_serial29.GPS", -99, Fate::Unprocessed, "No Issue records", 0, 0, 0},
    {"proc_unknownserial.GPS", -99, Fate::Unprocessed, "No Issue records", 0, 0, 0},
    {"proc_runonbar.GPS", 0, Fate::Deleted, "", 1, 1, 2},
    {"proc_headerfields.GPS", 0, Fate::Deleted, "", 1, 1, 1},
    {"proc_badtime.GPS", -65, Fate::Unprocessed, "The Time not found", 0, 0, 0},
    {"proc_splitbar.GPS", 0, Fate::Deleted, "", 1, 1, 2},
    {"proc_data30noserial.GPS", -64, Fate::Unprocessed, "No unit Serial Number", 0, 0, 0},
    {"proc_data40noserial.GPS", 0, Fate::Deleted, "", 0, 0, 0, 1},
    // A unit of a version without keypad records: taken, nothing stored.
    {"proc_data12.GPS", 0, Fate::Deleted, "", 0, 0, 0},
    // Vehicle-only downloads: the employee comes from the vehicle's issue,
    // and where two issues match the entry is left unassigned.
    {"proc_datavehicle7.GPS", 0, Fate::Deleted, "", 0, 0, 0, 1},
    {"proc_datavehicle9.GPS", 0, Fate::Deleted, "", 0, 0, 0, 0, 1},
    {"proc_evmyear75.GPS", 0, Fate::Deleted, "", 1, 1, 1},
};

void PrintTo(const FileCase& c, std::ostream* os)
{
    *os << c.data;
}

class FileCases : public ProcFixture, public ::testing::WithParamInterface<FileCase> {};

TEST_P(FileCases, RowsAndFate)
{
    const FileCase& c = GetParam();
    EXPECT_EQ(ProcessData(QLatin1String(c.data), QStringLiteral("X.FP")), c.result);
    EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), c.downloads);
    EXPECT_EQ(Count(QStringLiteral("EmployeeTrackActivity")), c.tracks);
    EXPECT_EQ(Count(QStringLiteral("GPSCoordinates")), c.points);
    EXPECT_EQ(Count(QStringLiteral("JobTimeRecords")), c.jobs);
    EXPECT_EQ(Count(QStringLiteral("JobTimeUnIssued")), c.unissued);
    EXPECT_EQ(Count(QStringLiteral("InventoryUpdates")), c.inventory);
    EXPECT_EQ(Count(QStringLiteral("FieldMarkedLocations")), c.marks);
    EXPECT_EQ(Count(QStringLiteral("EVMData")), c.readings);
    EXPECT_EQ(InProc(QStringLiteral("X.FP")), c.fate == Fate::Kept);
    EXPECT_EQ(InUnproc(QStringLiteral("X.gps")), c.fate == Fate::Unprocessed);
    EXPECT_EQ(Note(QStringLiteral("X.gps")), QLatin1String(c.note));
    EXPECT_EQ(Count(QStringLiteral("Extra2")), QLatin1String(c.note).isEmpty() ? 0 : 1);
    for (const QString& t : window.texts) {
        const int percent = t.section(QLatin1Char(' '), 0, 0).toInt();
        EXPECT_GE(percent, 0);
        EXPECT_LE(percent, 100);
    }
    if (c.fate != Fate::Kept) {
        ASSERT_FALSE(window.texts.isEmpty());
        EXPECT_EQ(window.texts.last(), QStringLiteral("100 % Complete"));
    }
}

INSTANTIATE_TEST_SUITE_P(Processing, FileCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FileCase>& info) {
                             QString n = QLatin1String(info.param.data);
                             n = n.mid(5).section(QLatin1Char('.'), 0, 0);
                             return n.toStdString();
                         });

// The values of a stored point, track and download.
TEST_F(ProcFixture, PointTrackAndDownloadValues)
{
    ASSERT_EQ(ProcessData(QStringLiteral("proc_basic.GPS"), QStringLiteral("A.FP")), 0);
    const QString points = QStringLiteral("SELECT * FROM GPSCoordinates WHERE RCVTime = %1");
    ExpectRow(points.arg(93015), {{"RCVDate", 20080315}, {"Latitude", 48.1173017}, {"Longitude", 11.5166683},
                                  {"Speed", 14.3847431}, {"TimeDeviation", -1}, {"PowerOnOFF", "NA"},
                                  {"TrackStartStop", "NA"}, {"TrackID", 1}, {"DownloadID", 1}});
    ExpectRow(points.arg(93020), {{"Speed", 0}});
    EXPECT_LT(Value(points.arg(93025).replace(QLatin1String("*"), QLatin1String("Longitude"))).toDouble(), 0.0);
    ExpectRow(QStringLiteral("SELECT * FROM EmployeeTrackActivity"),
              {{"EmployeeNumber", 12}, {"VehicleNumber", 7}, {"TrackingDate", 20080315}, {"Field1", QVariant()}});
    ExpectRow(QStringLiteral("SELECT * FROM DownloadTrackingTable"),
              {{"Date", 20080315}, {"Time", 93000}, {"UserID", 1}, {"UserName", "admin"}, {"EmployeeID", 12},
               {"VehicleID", 7}, {"DownloadStartingDate", 20080315}, {"DownloadStartingTime", 93015},
               {"DownloadStopDate", 20080315}, {"DownloadStoptime", 93025}, {"IsActive", 1}, {"IsHolding", 0}});
}

TEST_F(ProcFixture, MidnightStartsANewTrack)
{
    ASSERT_EQ(ProcessData(QStringLiteral("proc_midnight.GPS"), QStringLiteral("A.FP")), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT group_concat(TrackingDate) FROM "
                                   "(SELECT TrackingDate FROM EmployeeTrackActivity ORDER BY TrackID)")).toString(),
              QStringLiteral("20080315,20080316"));
    EXPECT_EQ(Value(QStringLiteral("SELECT RCVTime FROM GPSCoordinates WHERE TrackID = 2")).toLongLong(), 10);
    EXPECT_EQ(Value(QStringLiteral("SELECT DownloadStopDate FROM DownloadTrackingTable")).toLongLong(), 20080316);
    // A second file of the same day adds to the same tracks.
    ASSERT_EQ(ProcessData(QStringLiteral("proc_basic.GPS"), QStringLiteral("B.FP")), 0);
    EXPECT_EQ(Count(QStringLiteral("EmployeeTrackActivity")), 2);
    EXPECT_EQ(Count(QStringLiteral("GPSCoordinates"), QStringLiteral("TrackID = 1")), 4);
    EXPECT_EQ(Count(QStringLiteral("GPSCoordinates"), QStringLiteral("DownloadID = 2")), 3);
}

TEST_F(ProcFixture, PowerOnMarksTheNextPointOnly)
{
    ASSERT_EQ(ProcessData(QStringLiteral("proc_poweron.GPS"), QStringLiteral("A.FP")), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT group_concat(PowerOnOFF) FROM "
                                   "(SELECT PowerOnOFF FROM GPSCoordinates ORDER BY RCVTime)")).toString(),
              QStringLiteral("NA,ON,NA"));
}

TEST_F(ProcFixture, VersionWithoutSpeedStoresNoSpeed)
{
    ASSERT_EQ(ProcessData(QStringLiteral("proc_nospeed23.GPS"), QStringLiteral("A.FP")), 0);
    EXPECT_TRUE(Value(QStringLiteral("SELECT Speed FROM GPSCoordinates")).isNull());
}

TEST_F(ProcFixture, DataRecordValues)
{
    ASSERT_EQ(ProcessData(QStringLiteral("proc_datarecords.GPS"), QStringLiteral("A.FP")), 0);
    const QString jobs = QStringLiteral("SELECT * FROM JobTimeRecords WHERE NewTimeRecordID = %1");
    ExpectRow(jobs.arg(1), {{"Date", 20080315}, {"Time", 93015}, {"EmployeeBlock", 12}, {"VehicleBlock", 7},
                            {"EmployeeNumber", 12}, {"CustomerNumber", 345}, {"IsJobInRecord", 1},
                            {"IsJobOutRecord", 0}, {"OdometerReading", 0}, {"DownloadID", 1}});
    // A customer nobody has is booked all the same when vehicle and employee are known.
    ExpectRow(jobs.arg(2), {{"IsJobOutRecord", 1}, {"CustomerNumber", 999}});
    ExpectRow(jobs.arg(3), {{"OdometerReading", 54321}, {"IsJobInRecord", 0}});
    ExpectRow(QStringLiteral("SELECT * FROM JobTimeUnIssued"),
              {{"EmployeeNumber", 55}, {"CustomerNumber", -1}, {"Time", "888888"}, {"Date", "888888"},
               {"IsTimeInRecord", 1}});
    ExpectRow(QStringLiteral("SELECT * FROM InventoryUpdates"),
              {{"EmployeeID", 12}, {"CustomerID", 345}, {"InventoryNumber", "678"}, {"Quantity", 5}});
    ExpectRow(QStringLiteral("SELECT * FROM FieldMarkedLocations"),
              {{"EmployeeNumberEntered", "12"}, {"Field1", "9"}, {"Latitude", 48.1173017},
               {"Longitude", -11.5166683}, {"CustomerNumberEntered", "7"}, {"Field2", "1"}});
}

TEST_F(ProcFixture, MonitorReadingValues)
{
    ASSERT_EQ(ProcessData(QStringLiteral("proc_monitor.GPS"), QStringLiteral("A.FP")), 0);
    ExpectRow(QStringLiteral("SELECT * FROM EVMData"),
              {{"PortNum", 1}, {"NumPort", 4}, {"PortByte", 3}, {"GPSStatus", 1}, {"MonitorID", 5},
               {"RCVDate", 20080315}, {"RCVTime", 93015}, {"Latitude", 48.1173017}, {"Longitude", -11.5166683},
               {"Velocity", 14.3847431}});
    ExpectRow(QStringLiteral("SELECT * FROM EmployeeTrackActivity"), {{"Field1", "1"}});
}

TEST_F(ProcFixture, RepeatedFailuresOfOneStemKeepEveryFile)
{
    const QByteArray bad = ReadData(QStringLiteral("proc_noemployee.GPS"));
    EXPECT_EQ(Process(QStringLiteral("S.FP"), bad), -68);
    // Names that differ from the moved file's ("S.gps") not only in case.
    EXPECT_EQ(Process(QStringLiteral("S.fp"), bad), -68);
    EXPECT_EQ(Process(QStringLiteral("S.Fp"), bad), -68);
    EXPECT_TRUE(InUnproc(QStringLiteral("S.gps")));
    EXPECT_TRUE(InUnproc(QStringLiteral("S.gps1")));
    EXPECT_TRUE(InUnproc(QStringLiteral("S.gps2")));
    EXPECT_EQ(Count(QStringLiteral("Extra2")), 1);
    EXPECT_EQ(Note(QStringLiteral("S.gps")), QStringLiteral("Employee not found"));
}

TEST_F(ProcFixture, FailedCompanionsGoButProcessedCompanionsStay)
{
    QFile(gsProcessPath + QStringLiteral("A.gpp")).open(QIODevice::WriteOnly);
    EXPECT_EQ(ProcessData(QStringLiteral("proc_noemployee.GPS"), QStringLiteral("A.FP")), -68);
    EXPECT_FALSE(InProc(QStringLiteral("A.gpp")));
    QFile(gsProcessPath + QStringLiteral("B.gpp")).open(QIODevice::WriteOnly);
    EXPECT_EQ(ProcessData(QStringLiteral("proc_basic.GPS"), QStringLiteral("B.FP")), 0);
    EXPECT_TRUE(InProc(QStringLiteral("B.gpp")));
}

TEST_F(ProcFixture, ResubmittedFileFailingAgainStaysWithNewNote)
{
    EXPECT_EQ(Process(QStringLiteral("R.gps"), ReadData(QStringLiteral("proc_noemployee.GPS")), gsUnprocessedPath), -68);
    EXPECT_TRUE(InUnproc(QStringLiteral("R.gps")));
    EXPECT_FALSE(InUnproc(QStringLiteral("R.gps1")));
    EXPECT_EQ(Process(QStringLiteral("R.gps"), ReadData(QStringLiteral("proc_nosubject.GPS")), gsUnprocessedPath), -97);
    EXPECT_EQ(Count(QStringLiteral("Extra2")), 1);
    EXPECT_EQ(Note(QStringLiteral("R.gps")), QStringLiteral("Employee/Vehicle ID = -99"));
}

TEST_F(ProcFixture, ProcessedFileTakesItsOldNotesAlong)
{
    EXPECT_EQ(ProcessData(QStringLiteral("proc_noemployee.GPS"), QStringLiteral("N.FP")), -68);
    ASSERT_EQ(Count(QStringLiteral("Extra2")), 1);
    EXPECT_EQ(Process(QStringLiteral("N.gps"), ReadData(QStringLiteral("proc_basic.GPS")), gsUnprocessedPath), 0);
    EXPECT_EQ(Count(QStringLiteral("Extra2")), 0);
    EXPECT_FALSE(InUnproc(QStringLiteral("N.gps")));
}

// A file that is not there is never reported processed: both entries give
// the code of a file not found, and nothing is stored or noted.
TEST_F(ProcFixture, MissingFile)
{
    gsProcessFileName = QStringLiteral("none.FP");
    gbProcessingRun = true;
    EXPECT_EQ(ProcessGPSFile(gsProcessPath, &window), -1);
    EXPECT_EQ(LastFileOutcome(), FileOutcome::Skipped);
    EXPECT_EQ(ProcessCurrentFile(QStringLiteral("none.FP"), gsProcessPath, &window), -1);
    EXPECT_EQ(LastFileOutcome(), FileOutcome::Skipped);
    EXPECT_EQ(Count(QStringLiteral("Extra2")), 0);
    EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), 0);
}

// A backslash is a character of a file's name, not a folder: the file is
// found by its own name and stored, cleaned and read again, or set aside
// with its note under its own name, beside a folder that the name would
// spell as a path.
TEST_F(ProcFixture, AFileNamedWithABackslashIsFoundByItsOwnName)
{
    const struct {
        const char* data;
        const char* name;
        long result;
        const char* setAsideAs;  // nullptr: deleted as processed
        const char* note;
        qlonglong points;
    } cases[] = {
        {"proc_basic.GPS", "a\\b.FP", 0, nullptr, "", 3},
        {"proc_noposition.GPS", "c\\d.FP", 0, nullptr, "", 2},
        {"proc_noemployee.GPS", "e\\f.FP", -68, "e\\f.gps", "Employee not found", 0},
    };
    for (const auto& c : cases) {
        const QString name = QLatin1String(c.name);
        // What the name would be as a path: a folder and a file in it.
        const QString asPath = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
        ASSERT_TRUE(ws->WriteFile(QStringLiteral("proc/") + asPath, "not a tracker file"));
        // Each file on its own: no point of another case's download counts as stored.
        for (const char* table : {"GPSCoordinates", "EmployeeTrackActivity", "DownloadTrackingTable"})
            ASSERT_TRUE(goDAO->Db->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(table)));
        EXPECT_EQ(ProcessData(QLatin1String(c.data), name), c.result) << c.name;
        EXPECT_EQ(Count(QStringLiteral("GPSCoordinates")), c.points) << c.name;
        EXPECT_FALSE(InProc(name)) << c.name;
        EXPECT_EQ(LastFileOutcome(), c.setAsideAs ? FileOutcome::SetAside : FileOutcome::Stored) << c.name;
        if (c.setAsideAs) {
            EXPECT_TRUE(InUnproc(QLatin1String(c.setAsideAs))) << c.name;
            EXPECT_EQ(Note(QLatin1String(c.setAsideAs)), QLatin1String(c.note)) << c.name;
        }
        EXPECT_EQ(trackertest::ReadAll(gsProcessPath + asPath), QByteArray("not a tracker file")) << c.name;
    }
    EXPECT_EQ(Count(QStringLiteral("Extra2")), 1);
    EXPECT_EQ(QDir(gsUnprocessedPath).entryList(QDir::Files), QStringList{QStringLiteral("e\\f.gps")});
}

// A file of one day's points, one a second, about 50 bytes a line.
QByteArray LongFile(int points)
{
    QByteArray bytes = "*E12\r\n*V7\r\n*D20080315\r\n*T093000\r\n}3.0\r\n@KT100\r\n";
    for (int i = 0; i < points; ++i) {
        const int s = i % 86400;
        bytes += QStringLiteral("$,%1,4807.%2,N,01131.0000,E,12.5,150308\r\n")
                     .arg((s / 3600) * 10000 + (s / 60 % 60) * 100 + s % 60, 6, 10, QLatin1Char('0'))
                     .arg(i % 10000, 4, 10, QLatin1Char('0'))
                     .toLatin1();
    }
    return bytes;
}

// Stop pressed in the middle of a long file: nothing lands, the file stays.
TEST_F(ProcFixture, StopInTheMiddleLeavesEverythingAsItWas)
{
    const QByteArray bytes = LongFile(40000);
    window.onServe = [this]() {
        if (window.served == 1) {
            gbProcessingRun = false;  // what the window's Stop does
            gsResultCode = QStringLiteral("0");
        }
    };
    EXPECT_EQ(Process(QStringLiteral("L.FP"), bytes), -1);
    EXPECT_EQ(window.served, 1);
    EXPECT_TRUE(InProc(QStringLiteral("L.FP")));
    EXPECT_EQ(Count(QStringLiteral("GPSCoordinates")), 0);
    EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), 0);
    EXPECT_EQ(Count(QStringLiteral("Extra2")), 0);
}

// A large file is read through twice before its first record (its content
// checked against what is stored, then copied and counted): the window's
// events run meanwhile, and a Stop given then is heeded before anything lands.
TEST_F(ProcFixture, TheWindowStaysLiveWhileALargeFileIsReadThroughBeforeItsRecords)
{
    const QByteArray bytes = LongFile(200000);
    ASSERT_GT(bytes.size(), 2 * (4 << 20));
    qsizetype textsAtFirstServe = -1;
    window.onServe = [&]() {
        if (window.served == 1) {
            textsAtFirstServe = window.texts.size();
            gbProcessingRun = false;
            gsResultCode = QStringLiteral("0");
        }
    };
    EXPECT_EQ(Process(QStringLiteral("XL.FP"), bytes), -1);
    EXPECT_EQ(textsAtFirstServe, 0) << "the first events ran only once records were read";
    EXPECT_TRUE(InProc(QStringLiteral("XL.FP")));
    EXPECT_EQ(Count(QStringLiteral("GPSCoordinates")), 0);
    EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), 0);
}

// The download window's road: progress as values, 100 before the disposal.
TEST_F(ProcFixture, DownloadWindowSeesValues)
{
    gbProcessingWindow = false;
    QFile f(gsProcessPath + QStringLiteral("D.FP"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ReadData(QStringLiteral("proc_basic.GPS")));
    f.close();
    gsProcessFileName = QStringLiteral("D.FP");
    gsProcessFolder = gsProcessPath;
    gbProcessingRun = true;
    EXPECT_EQ(ProcessGPSFile(gsProcessFolder, &window), 0);
    ASSERT_FALSE(window.values.empty());
    EXPECT_EQ(window.values.back(), 100);
    EXPECT_TRUE(window.texts.isEmpty());
    EXPECT_FALSE(InProc(QStringLiteral("D.FP")));
}

TEST_F(ProcFixture, VehicleOnlyEntriesTakeTheIssuedEmployee)
{
    ASSERT_EQ(ProcessData(QStringLiteral("proc_datavehicle7.GPS"), QStringLiteral("A.FP")), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT EmployeeBlock || '/' || VehicleBlock FROM JobTimeRecords")).toString(),
              QStringLiteral("12/7"));
    ASSERT_EQ(ProcessData(QStringLiteral("proc_datavehicle9.GPS"), QStringLiteral("B.FP")), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT UnAssignedEmployee || '/' || UnAssignedVehicle FROM JobTimeUnIssued"))
                  .toString(),
              QStringLiteral("-99/9"));
}

// A write the database refuses fails the pass: nothing of the file lands,
// the cleaned second pass fails the same way and the file stays put.
TEST_F(ProcFixture, RefusedWriteFailsThePassAndLeavesNoRows)
{
    ASSERT_TRUE(goDAO->Db->Execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON GPSCoordinates WHEN NEW.RCVTime = 93025 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    EXPECT_EQ(ProcessData(QStringLiteral("proc_basic.GPS"), QStringLiteral("W.FP")), -1);
    EXPECT_TRUE(InProc(QStringLiteral("W.FP")));
    EXPECT_EQ(Count(QStringLiteral("GPSCoordinates")), 0);
    EXPECT_EQ(Count(QStringLiteral("EmployeeTrackActivity")), 0);
    EXPECT_EQ(Count(QStringLiteral("DownloadTrackingTable")), 0);
    EXPECT_EQ(Count(QStringLiteral("Extra2")), 0);
}

// A file the scanner cannot take on is kept and reported as not processed.
TEST_F(ProcFixture, UnreadableRunKeepsTheFile)
{
    const QString dbFolder = gsDBFolder;
    gsDBFolder = ws->Path() + QStringLiteral("/missing/");  // no work copy can be made there
    EXPECT_EQ(ProcessData(QStringLiteral("proc_basic.GPS"), QStringLiteral("U.FP")), -1);
    gsDBFolder = dbFolder;
    EXPECT_TRUE(InProc(QStringLiteral("U.FP")));
    EXPECT_EQ(Count(QStringLiteral("GPSCoordinates")), 0);
    EXPECT_EQ(Count(QStringLiteral("Extra2")), 0);
}

// One bad monitor date per file is reported, in every file.
TEST_F(ProcFixture, MonitorDateFaultIsReportedForEachFile)
{
    ProcessData(QStringLiteral("proc_evmyear75.GPS"), QStringLiteral("E1.FP"));
    ProcessData(QStringLiteral("proc_evmyear75.GPS"), QStringLiteral("E2.FP"));
    CloseLogFile();
    QFile log(LogFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    // Each file logs it at once and again at its failure exit.
    EXPECT_EQ(text.count("inaccurate - Date: 150375"), 4) << text.toStdString();
}

// A version that does not test positions hands zero fixes to the writer,
// which drops them and logs the first of the file only.
TEST_F(ProcFixture, ZeroFixesAreDroppedAndLoggedOnce)
{
    ASSERT_EQ(ProcessData(QStringLiteral("proc_zero10.GPS"), QStringLiteral("Z.FP")), 0);
    EXPECT_EQ(Count(QStringLiteral("GPSCoordinates")), 1);
    CloseLogFile();
    QFile log(LogFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_EQ(text.count("Write To Database procedure failed!"), 1) << text.toStdString();
    EXPECT_TRUE(text.contains("FileName: Z.FP record:0")) << text.toStdString();
}

}  // namespace
