// Whole exports: rows read anew, written, and time and inventory rows marked.
#include "ExportFixture.h"
#include "export/cExportRun.h"
#include "export/cGpsSource.h"
#include "export/cLocationSource.h"
#include "export/cTimeInventorySource.h"
#include "export/ExportFileFormat.h"
#include "platform/textfile/cTextScanner.h"
#include "tests/support/ClockChangeDrives.h"

#include <QDir>
#include <QFileInfo>

using namespace pontera;

// Runs whole exports through RunExport against a test database and checks three things: the file
// written byte for byte, the returned outcome and status, and which rows end up marked as
// exported. ExportRunTest adds time, inventory and employee rows and turns name/type pairs into
// columns. Its Run wraps RunExport with hooks that record each question, answer it with `answer`,
// and pass the writer to `prepare` before writing. Each test fills tables, builds a source on
// goDatabase, calls Run, then reads `out` back. GpsExportTest adds track and point rows and a
// month-long date selection whose subjects the test picks.
class ExportRunTest : public ExportDbTest {
protected:
    // Only rows with Approved 1 and ExportID 0 are picked up, so the defaults make a row that
    // waits for export. `time` is an HHMMSS number, so 143005 is 14:30:05.
    void AddTime(int id, int date, int employee, int approved = 1, int exportId = 0, int jobIn = 1, int time = 143005)
    {
        Exec("INSERT INTO JobTimeRecords (NewTimeRecordID, \"Date\", \"Time\", VehicleBlock, EmployeeNumber, "
             "CustomerNumber, IsJobInRecord, OdometerReading, Approved, ExportID) VALUES (?, ?, ?, 3, ?, 9, ?, 100, ?, ?)",
             {id, date, time, employee, jobIn, approved, exportId});
    }
    // Inserts a waiting row (ExportID 0) with fixed item, employee, customer and vehicle, so tests
    // vary only the id, the date and the approval.
    void AddInventory(int id, int date, int approved = 1)
    {
        Exec("INSERT INTO InventoryHistory (InventoryHistoryID, InventoryNumber, EmployeeID, CustomerID, "
             "VehicleNumber, UsedQuantity, \"Date\", \"Time\", Approved, ExportID) VALUES (?, 'A-1', 12, 4, 3, 2, ?, 80000, ?, 0)",
             {id, date, approved});
    }
    // `name` is the full-name column that GPS exports in orvane mode show under "Assigned To". The
    // first and last names feed the other modes.
    void AddEmployee(int number, const QString& first, const QString& last, const QString& name = QString())
    {
        Exec("INSERT INTO EmployeeInfo (EmployeeNumber, FirstName, LastName, Name) VALUES (?, ?, ?, ?)",
             {number, first, last, name});
    }
    // The column's name fills both of its first two slots. Heading and field are therefore the
    // same text, as the expected headings below assume.
    std::vector<ExportColumn> Columns(const std::vector<std::pair<QString, QString>>& fields)
    {
        std::vector<ExportColumn> columns;
        for (const auto& [name, type] : fields) columns.push_back({name, name, type});
        return columns;
    }
    // `asks` is passed straight through to RunExport. The row-count question in the 201-row test
    // only appears with it true.
    ExportRunResult Run(cExportSource& source, const ExportSelection& selection,
                        const std::vector<ExportColumn>& columns, bool asks = true)
    {
        ExportRunHooks hooks;
        // Every question is kept in order so tests can check both the count and the exact text.
        // The reply is whatever `answer` holds at call time.
        hooks.ask = [this](const QString& q) {
            questions << q;
            return answer;
        };
        hooks.prepareWriter = prepare;
        return RunExport(source, selection, columns, out, asks, hooks);
    }
    // Decodes as Latin-1, so this only suits files written without UTF-8. The UTF-8 test compares
    // ReadBytes instead.
    QString ReadText() { return QString::fromLatin1(ReadBytes(out)); }

    QString out = m_ws.File("export.txt");
    QStringList questions;
    // Defaults to yes, so a long export goes ahead unless a test sets vbNo first.
    int answer = vbYes;
    // Left empty unless a test needs to tamper with the writer, such as injecting a write failure.
    std::function<void(cExportFileWriter&)> prepare;
};

TEST_F(ExportRunTest, TimeExportMatchesTheGoldenFileAndMarksTheRows)
{
    // Rows 1 and 2 are the only ones waiting (Approved 1, ExportID 0), which is why two rows are
    // marked below.
    AddTime(1, 20050317, 12, 1, 0, 1);
    AddTime(2, 20050318, 12, 1, 0, 0);
    AddTime(3, 20050318, 12, 2, 1);   // exported before
    AddTime(4, 20050318, 12, 0, 0);   // not approved
    AddTime(5, 20050318, 12, 1, 1);   // approved but counted
    cTimeInventorySource source(*goDatabase, cTimeInventorySource::Kind::Time);
    const ExportRunResult result = Run(source, {}, Columns({{"TimeRecordID", "Number"}, {"Date", "Number"},
                                                            {"IsJobInRecord", "Boolean"}}));
    EXPECT_EQ(result.outcome, ExportRunResult::Outcome::Written);
    EXPECT_EQ(result.status, kExportCompleted);
    EXPECT_EQ(ReadBytes(out), ReadBytes(ORV_TEST_DATA_DIR "/time-export.txt"));
    EXPECT_EQ(result.marked, 2);
    // Marking sets Approved to 2 and ExportID to 1. Counting 3 includes row 3, which was already
    // in that state.
    EXPECT_EQ(Count("SELECT count(*) FROM JobTimeRecords WHERE Approved = 2 AND ExportID = 1"), 3);
    // Approved * 10 + ExportID packs both columns into one number: 0 means both stayed zero, and
    // 11 means row 5 was left as 1 and 1.
    EXPECT_EQ(Count("SELECT Approved * 10 + ExportID FROM JobTimeRecords WHERE NewTimeRecordID = 4"), 0);
    EXPECT_EQ(Count("SELECT Approved * 10 + ExportID FROM JobTimeRecords WHERE NewTimeRecordID = 5"), 11);
    // A rescan finds nothing; the next file holds the heading only.
    long count = -1;
    // The rescan uses the same source object, so Count must reread the table rather than reuse the
    // earlier result.
    ASSERT_TRUE(source.Count({}, count));
    EXPECT_EQ(count, 0);
    const ExportRunResult again = Run(source, {}, Columns({{"TimeRecordID", "Number"}}));
    EXPECT_EQ(again.status, QStringLiteral("0 Record(s) found"));
    // With nothing to write, the file still gets the quoted heading and its CRLF.
    EXPECT_EQ(ReadText(), QStringLiteral("\"TimeRecordID\"\r\n"));
}

TEST_F(ExportRunTest, FormattedDatesAndTimesAreQuotedTexts)
{
    AddTime(1, 20050317, 12, 1, 0, 1, 143005);
    AddTime(2, 20050317, 12, 1, 0, 1, 93005);
    cTimeInventorySource source(*goDatabase, cTimeInventorySource::Kind::Time);
    ExportSelection selection;
    selection.formatDate = true;
    selection.formatTime = true;
    Run(source, selection, Columns({{"Date", "Number"}, {"Time", "Number"}}));
    // Formatted values become quoted text. The date comes out as month/day/year. The time loses
    // its leading zero: 93005 gives "9:30:05" while 143005 gives "14:30:05".
    EXPECT_EQ(ReadText(), QStringLiteral("\"Date\",\"Time\"\r\n\"03/17/2005\",\"14:30:05\"\r\n\"03/17/2005\",\"9:30:05\"\r\n"));
}

TEST_F(ExportRunTest, ColumnsFollowTheChosenOrderAndNamesAreLookedUpOncePerEmployeeRun)
{
    AddEmployee(12, "Ann", "Lee");
    AddTime(1, 20050317, 12);
    AddTime(2, 20050317, 12);
    AddTime(3, 20050317, 12);
    AddTime(4, 20050317, 77);  // no such employee
    cTimeInventorySource source(*goDatabase, cTimeInventorySource::Kind::Time);
    // The columns come out in the order given, not the table's order, and each text value is
    // quoted while numbers are not.
    Run(source, {}, Columns({{"Date", "Number"}, {"EmployeeLastName", "Text"}, {"EmployeeFirstName", "Text"},
                             {"TimeRecordID", "Number"}}));
    EXPECT_EQ(ReadText(), QStringLiteral("\"Date\",\"EmployeeLastName\",\"EmployeeFirstName\",\"TimeRecordID\"\r\n"
                                         "20050317,\"Lee\",\"Ann\",1\r\n20050317,\"Lee\",\"Ann\",2\r\n"
                                         "20050317,\"Lee\",\"Ann\",3\r\n20050317,\"Unknown\",\"Unknown\",4\r\n"));
    // Rows 1 to 3 share employee 12 in a row and cost one lookup; row 4 costs the second. A
    // missing employee is written as "Unknown" in both name columns.
    EXPECT_EQ(source.LookupCount(), 2);
}

TEST_F(ExportRunTest, DateRangeIncludesBothEdgesAndMarksOnlyThem)
{
    // Five rows on five consecutive days; the range below covers the second through fourth.
    for (int d = 1; d <= 5; ++d) AddTime(d, 20040300 + d, 12);
    cTimeInventorySource source(*goDatabase, cTimeInventorySource::Kind::Time);
    ExportSelection range;
    range.byDate = true;
    range.start = 20040302;
    range.stop = 20040304;
    const ExportRunResult result = Run(source, range, Columns({{"TimeRecordID", "Number"}}));
    // Both edge days count, so three rows are marked: 2, 3 and 4.
    EXPECT_EQ(result.marked, 3);
    EXPECT_EQ(Count("SELECT group_concat(NewTimeRecordID) FROM JobTimeRecords WHERE Approved = 1"), 0);
    // The ORDER BY inside keeps group_concat's output stable, so the rows left waiting read
    // exactly as "1,5".
    EXPECT_EQ(goDatabase->Scalar("SELECT group_concat(NewTimeRecordID) FROM (SELECT NewTimeRecordID FROM "
                                 "JobTimeRecords WHERE Approved = 1 ORDER BY 1)").toString(),
              QStringLiteral("1,5"));
    // Equal dates select that day only.
    range.start = range.stop = 20040305;
    // Start equal to stop picks only that day's one waiting row.
    EXPECT_EQ(Run(source, range, Columns({{"TimeRecordID", "Number"}})).marked, 1);
}

TEST_F(ExportRunTest, TwoHundredRowsAskNothingTwoHundredAndOneAsk)
{
    // 200 rows is the largest export that goes out without the long-export question.
    for (int i = 1; i <= 200; ++i) AddInventory(i, 20040301);
    cTimeInventorySource source(*goDatabase, cTimeInventorySource::Kind::Inventory);
    answer = vbNo;
    ExportRunResult result = Run(source, {}, Columns({{"InventoryHistoryID", "Number"}}));
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(result.marked, 200);
    // Puts every row back to waiting, so the second run sees all 201.
    Exec("UPDATE InventoryHistory SET Approved = 1, ExportID = 0");
    AddInventory(201, 20040301);
    result = Run(source, {}, Columns({{"InventoryHistoryID", "Number"}}));
    ASSERT_EQ(questions.size(), 1);
    // The question text carries the row count, here 201.
    EXPECT_EQ(questions[0], LongExportQuestion(201));
    EXPECT_EQ(result.outcome, ExportRunResult::Outcome::Cancelled);
    // Declining the question gives the cancelled outcome with kFileNameEmpty as its status, and no
    // row is marked.
    EXPECT_EQ(result.status, kFileNameEmpty);
    EXPECT_EQ(Count("SELECT count(*) FROM InventoryHistory WHERE Approved = 1 AND ExportID = 0"), 201);
}

TEST_F(ExportRunTest, NothingIsMarkedWhenTheFileCannotLand)
{
    AddTime(1, 20040301, 12);
    cTimeInventorySource source(*goDatabase, cTimeInventorySource::Kind::Time);
    // Injected write failure: description + ". Export unsuccessful"; the old file stays.
    ASSERT_TRUE(m_ws.WriteFile("export.txt", "previous"));
    // The writer fails after 5 bytes. The status is the error description followed by ". Export
    // unsuccessful", and the target keeps its old content.
    prepare = [](cExportFileWriter& w) { w.FailAfterBytes(5); };
    ExportRunResult result = Run(source, {}, Columns({{"TimeRecordID", "Number"}}));
    EXPECT_EQ(result.outcome, ExportRunResult::Outcome::Failed);
    EXPECT_EQ(result.status, QStringLiteral("No space left on device. Export unsuccessful"));
    EXPECT_EQ(ReadText(), QStringLiteral("previous"));
    // Cleared so the later runs in this test write normally.
    prepare = nullptr;
    // A read-only target: its message, nothing written.
    QFile::setPermissions(out, QFile::ReadOwner);
    // The read-only case reports through a message box rather than only the status, so boxes are
    // recorded.
    MsgBoxRecorder boxes;
    result = Run(source, {}, Columns({{"TimeRecordID", "Number"}}));
    EXPECT_EQ(result.outcome, ExportRunResult::Outcome::ReadOnly);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, ReadOnlyMessage());
    // Write access is restored before the folder case.
    QFile::setPermissions(out, QFile::ReadOwner | QFile::WriteOwner);
    // A folder is no target.
    out = m_ws.Path();
    result = Run(source, {}, Columns({{"TimeRecordID", "Number"}}));
    EXPECT_EQ(result.outcome, ExportRunResult::Outcome::Failed);
    EXPECT_TRUE(result.status.endsWith(kExportUnsuccessful));
    // After the write failure, the read-only target and the folder target, row 1 is still waiting:
    // no failed run marks anything.
    EXPECT_EQ(Count("SELECT count(*) FROM JobTimeRecords WHERE Approved = 1 AND ExportID = 0"), 1);
}

// Approves a row through a second connection once the rows were read.
class ApprovingSource : public cTimeInventorySource {
public:
    // Opens its own connection on `m_path` later, so it needs the database file path as well as
    // the shared connection.
    ApprovingSource(db::cDatabase& db, QString path) : cTimeInventorySource(db, Kind::Time), m_path(std::move(path)) {}
    bool Next(QStringList& values) override
    {
        // The insert happens only once the base source has run out of rows, that is, after
        // everything to be written was read.
        if (cTimeInventorySource::Next(values)) return true;
        db::cDatabase other;
        // If the second connection cannot open, nothing is inserted and the test's last check
        // fails on the missing row 3.
        if (other.Open(m_path, kDefaultDBPassword))
            other.Execute("INSERT INTO JobTimeRecords (NewTimeRecordID, \"Date\", Approved, ExportID) "
                          "VALUES (3, 20040301, 1, 0)");
        return false;
    }
private:
    QString m_path;
};

TEST_F(ExportRunTest, ARowApprovedDuringTheExportStaysWaiting)
{
    AddTime(1, 20040301, 12);
    AddTime(2, 20040301, 12);
    ApprovingSource source(*goDatabase, m_path);
    const ExportRunResult result = Run(source, {}, Columns({{"TimeRecordID", "Number"}}));
    EXPECT_EQ(result.outcome, ExportRunResult::Outcome::Written);
    EXPECT_EQ(ReadText(), QStringLiteral("\"TimeRecordID\"\r\n1\r\n2\r\n"));
    EXPECT_EQ(result.marked, 2);
    // Row 3 was approved after the reading ended, so it is not in the file and stays 10: Approved
    // 1, ExportID 0, still waiting.
    EXPECT_EQ(Count("SELECT Approved * 10 + ExportID FROM JobTimeRecords WHERE NewTimeRecordID = 3"), 10);
}

TEST_F(ExportRunTest, ALockHeldByAnotherConnectionRollsTheMarkingBack)
{
    AddTime(1, 20040301, 12);
    AddTime(2, 20040301, 12);
    // A short busy timeout makes the marking give up quickly instead of waiting on the other
    // connection.
    goDatabase->SetBusyTimeout(50);
    db::cDatabase other;
    ASSERT_TRUE(other.Open(m_path, kDefaultDBPassword));
    cTimeInventorySource source(*goDatabase, cTimeInventorySource::Kind::Time);
    ExportRunHooks hooks;
    // The hook runs before the file is written. The test expects the transaction begun on the
    // second connection to block the marking that follows.
    hooks.prepareWriter = [&](cExportFileWriter&) { ASSERT_TRUE(other.Begin()); };
    MsgBoxRecorder boxes;
    // Called directly rather than through Run, because this test installs its own prepareWriter
    // hook.
    const ExportRunResult result = RunExport(source, {}, Columns({{"TimeRecordID", "Number"}}), out, true, hooks);
    // Releases the second connection so the row counts below can be read.
    other.Rollback();
    EXPECT_EQ(result.outcome, ExportRunResult::Outcome::Written);
    // The file still counts as written. The failed marking shows as markingFailed plus one message
    // box, and both rows are left waiting.
    EXPECT_TRUE(result.markingFailed);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].prompt.startsWith(
        "The file was written, but its rows could not be marked as exported: "));
    EXPECT_EQ(Count("SELECT count(*) FROM JobTimeRecords WHERE Approved = 1 AND ExportID = 0"), 2);
}

TEST_F(ExportRunTest, ACharacterOutsideWindows1252MakesTheWholeFileUtf8)
{
    Exec("INSERT INTO CommonLocations (CommonLocationNumber, LocationName, Longitude, Latitude) VALUES "
         "(1, ?, -84.5, 33.25), (2, ?, NULL, 0)", {QString::fromUtf8("José"), QString::fromUtf8("Łukasz")});
    cLocationSource source(*goDatabase);
    const auto columns = Columns({{"LocationNumber", "Number"}, {"LocationName", "Text"}, {"Longitude", "Text"}});
    // `asks` is false here.
    ExportRunResult result = Run(source, {}, columns, false);
    // "Łukasz" has no Windows-1252 form, so the whole file is written as UTF-8 with a byte-order
    // mark, including "José".
    EXPECT_TRUE(result.utf8);
    // The NULL longitude of row 2 in a Text column comes out as an empty quoted text.
    EXPECT_EQ(ReadBytes(out), QByteArray("\xEF\xBB\xBF\"LocationNumber\",\"LocationName\",\"Longitude\"\r\n"
                                         "1,\"Jos\xC3\xA9\",\"-84.5\"\r\n2,\"\xC5\x81ukasz\",\"\"\r\n"));
    Exec("DELETE FROM CommonLocations WHERE CommonLocationNumber = 2");
    result = Run(source, {}, columns, false);
    EXPECT_FALSE(result.utf8);
    // With only "José" left, the file is single-byte Windows-1252 with no byte-order mark.
    EXPECT_EQ(ReadBytes(out), QByteArray("\"LocationNumber\",\"LocationName\",\"Longitude\"\r\n1,\"Jos\xE9\",\"-84.5\"\r\n"));
}

class GpsExportTest : public ExportRunTest {
protected:
    void AddTrack(int track, int employee, int vehicle, int date)
    {
        Exec("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) VALUES (?, ?, ?, ?)",
             {track, employee, vehicle, date});
    }
    // Each point gets its own time, 80000 plus its index, so n points on one day stay distinct and
    // in order.
    void AddPoints(int track, int n, int date, double lon = -84.5, double lat = 33.5)
    {
        for (int i = 0; i < n; ++i)
            Exec("INSERT INTO GPSCoordinates (TrackID, Longitude, Latitude, RCVDate, RCVTime, Speed) VALUES (?, ?, ?, ?, ?, 30)",
                 {track, lon, lat, date, 80000 + i});
    }
    // Sets a month-long period; tests narrow start and stop when they need one day.
    ExportSelection Period(std::vector<qint64> subjects)
    {
        ExportSelection s;
        s.byDate = true;
        s.start = 20040301;
        s.stop = 20040331;
        s.subjects = std::move(subjects);
        return s;
    }
};

TEST_F(GpsExportTest, PointsAtMinusOneAreLeftOutZeroIsKept)
{
    AddTrack(1, 12, 3, 20040301);
    AddPoints(1, 2, 20040301);
    // Longitude -1 leaves this point out, and latitude -1 does the same for the next one.
    AddPoints(1, 1, 20040301, -1, 33);
    AddPoints(1, 1, 20040301, -84, -1);
    // A point at 0,0 stays in, so the count is the two normal points plus this one: 3.
    AddPoints(1, 1, 20040302, 0, 0);
    cGpsSource source(*goDatabase);
    long count = 0;
    ASSERT_TRUE(source.Count(Period({1}), count));
    EXPECT_EQ(count, 3);
    Run(source, Period({1}), Columns({{"Longitude", "Number"}, {"Latitude", "Number"}}));
    EXPECT_EQ(ReadText().toStdString(), "\"Longitude\",\"Latitude\"\r\n-84.5,33.5\r\n-84.5,33.5\r\n0,0\r\n");
}

TEST_F(GpsExportTest, SubjectsComeInOrderAndMinus99HasItsNames)
{
    // In orvane mode "Assigned To" reads the employee's full Name column.
    gsIniFile = "orvane.ini";
    AddEmployee(12, "Ann", "Lee", "Ann Lee");
    Exec("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier, LicenseNumber) VALUES (3, 'Van 3', 'LIC3')");
    AddTrack(1, 12, 3, 20040302);
    // Employee -99 and, on track 3, vehicle -99 are written as "UnAssigned Individual" in orvane
    // mode.
    AddTrack(2, -99, 3, 20040301);
    AddTrack(3, 12, -99, 20040301);
    AddTrack(4, 12, 3, 20040301);  // same subject as track 1, earlier day
    AddPoints(1, 1, 20040302);
    AddPoints(2, 1, 20040301);
    AddPoints(3, 1, 20040301);
    AddPoints(4, 1, 20040301);
    cGpsSource source(*goDatabase);
    const auto columns = Columns({{"Assigned To", "Text"}, {"Unit Identifier", "Text"}, {"TrackID", "Number"}});
    Run(source, Period({1, 2, 3}), columns);
    // Track 4 comes before track 1 because its day is earlier; the -99 tracks follow.
    EXPECT_EQ(ReadText(), QStringLiteral("\"Assigned To\",\"Unit Identifier\",\"TrackID\"\r\n"
                                         "\"Ann Lee\",\"Van 3\",4\r\n\"Ann Lee\",\"Van 3\",1\r\n"
                                         "\"UnAssigned Individual\",\"Van 3\",2\r\n"
                                         "\"Ann Lee\",\"UnAssigned Individual\",3\r\n"));

    // In full mode the names come from the first and last name columns instead.
    gsIniFile = "Pomel.ini";
    // The subjects are given as {3, 2}, and the rows follow that order: track 3 first, then track
    // 2.
    Run(source, Period({3, 2}), Columns({{"EmployeeFirstName", "Text"}, {"EmployeeLastName", "Text"},
                                         {"VehicleID", "Number"}, {"LicenseNumber", "Text"}}));
    // Each lookup sets all its slots: the vehicle-only track has no last name left over.
    EXPECT_EQ(ReadText(), QStringLiteral("\"EmployeeFirstName\",\"EmployeeLastName\",\"VehicleID\",\"LicenseNumber\"\r\n"
                                         "\"Ann\",\"Lee\",-99,\"Unknown\"\r\n"
                                         "\"UnAssigned Individual\",\"\",3,\"LIC3\"\r\n"));
}

// Longitude, latitude and speed go into a Number column as the source hands
// them out, not read back and written again: each is what the file makes of
// that text, at the values' edges; a Text column quotes the text, and a
// Null is an empty text.
TEST_F(GpsExportTest, PositionsAndSpeedsGoInAsTheFileWritesThem)
{
    // The values cover zero, large magnitudes, tiny fractions and a sum with no exact binary form.
    // Negating them and dividing by three checks more texts per row.
    const std::vector<double> values = {0,    100000, 1000000, 0.00001, 0.0005, -0.0001, 1e-7,
                                        1e15, -180,   90,      38.500205000000005, 0.1 + 0.2};
    AddTrack(1, 12, 3, 20040301);
    QString expected = "\"Longitude\",\"Latitude\",\"Speed\",\"Speed\"\r\n";
    for (size_t i = 0; i < values.size(); ++i) {
        const double v = values[i];
        Exec("INSERT INTO GPSCoordinates (TrackID, Longitude, Latitude, RCVDate, RCVTime, Speed) VALUES (1, ?, ?, "
             "20040301, ?, ?)",
             {v, -v, qlonglong(80000 + i), v / 3});
        expected += FormatExportValue(ExportKind::Number, ExportNumberText(v)) + ","
                    + FormatExportValue(ExportKind::Number, ExportNumberText(-v)) + ","
                    + FormatExportValue(ExportKind::Number, ExportNumberText(v / 3)) + ","
                    + FormatExportValue(ExportKind::Text, ExportNumberText(v / 3)) + "\r\n";
    }
    // Speed is left NULL, so both Speed columns, Number and Text, come out as an empty quoted
    // text.
    Exec("INSERT INTO GPSCoordinates (TrackID, Longitude, Latitude, RCVDate, RCVTime) VALUES (1, 1, 2, 20040301, 90000)");
    expected += "1,2,\"\",\"\"\r\n";
    cGpsSource source(*goDatabase);
    Run(source, Period({1}),
        Columns({{"Longitude", "Number"}, {"Latitude", "Number"}, {"Speed", "Number"}, {"Speed", "Text"}}));
    EXPECT_EQ(ReadText().toStdString(), expected.toStdString());
}

// A day without the hour the clocks show twice reads no download: with the
// table's DownloadID gone its export goes through, while the night the
// clocks go back, whose order rests on the downloads, fails on it.
TEST_F(GpsExportTest, ADayWithoutTheHourShownTwiceReadsNoDownload)
{
    // The destructor puts the local zone back even when an assertion ends the test early.
    struct ZoneBack {
        ~ZoneBack() { SetLocalTimeZone(QTimeZone()); }
    } zoneBack;
    SetLocalTimeZone(QTimeZone("America/New_York"));
    AddTrack(1, 12, 3, 20261031);
    AddTrack(2, 12, 3, 20261101);
    for (const auto& [track, date] : {std::pair{1, 20261031}, std::pair{2, 20261101}}) {
        // The times are 0:30, 1:30 and 2:30, around the hour the clocks change.
        for (const int time : {3000, 13000, 23000})
            Exec("INSERT INTO GPSCoordinates (TrackID, Longitude, Latitude, RCVDate, RCVTime, Speed) VALUES (?, -84, 33, "
                 "?, ?, 12)",
                 {track, date, time});
    }
    // The index goes first because it covers the DownloadID column about to be dropped.
    Exec("DROP INDEX GPSCoordinates_Download");
    Exec("ALTER TABLE GPSCoordinates DROP COLUMN DownloadID");
    ExportSelection day = Period({1});
    day.start = day.stop = 20261031;
    cGpsSource source(*goDatabase);
    const auto columns = Columns({{"Time", "Number"}});
    EXPECT_EQ(Run(source, day, columns).outcome, ExportRunResult::Outcome::Written);
    EXPECT_EQ(ReadText().toStdString(), "\"Time\"\r\n3000\r\n13000\r\n23000\r\n");
    ExportSelection night = Period({2});
    night.start = night.stop = 20261101;
    // Only "not written" is required here, not one particular failure.
    EXPECT_NE(Run(source, night, columns).outcome, ExportRunResult::Outcome::Written);
}

// Within a track the points go out in the order the unit recorded them:
// the night the clocks go back, the two passes through the hour shown twice
// one after the other, not interleaved by their clock times.
TEST_F(GpsExportTest, ClocksBackThePointsGoOutInTheOrderRecorded)
{
    struct ZoneBack {
        ~ZoneBack() { SetLocalTimeZone(QTimeZone()); }
    } zoneBack;
    // Each clock change runs from empty tables, so points from an earlier change cannot mix in.
    for (const clockdrives::ClockChange& change : clockdrives::ClocksBack()) {
        Exec("DELETE FROM GPSCoordinates");
        Exec("DELETE FROM EmployeeTrackActivity");
        AddTrack(1, 12, 3, int(change.Date));
        const auto drive = clockdrives::Drive(change);
        QStringList expected;
        for (const auto& p : drive) {
            Exec("INSERT INTO GPSCoordinates (TrackID, Longitude, Latitude, RCVDate, RCVTime, Speed) VALUES (1, ?, ?, ?, ?, 12)",
                 {p.Longitude, p.Latitude, qlonglong(p.Date), qlonglong(p.Time)});
            // Longitude is compared at three decimals, so how the file writes the number cannot
            // affect the order check.
            expected << QString::number(p.Longitude, 'f', 3) + "|" + QString::number(p.Time);
        }
        ExportSelection selection = Period({1});
        selection.start = selection.stop = change.Date;
        cGpsSource source(*goDatabase);
        Run(source, selection, Columns({{"Longitude", "Number"}, {"Time", "Number"}}));
        QStringList lines = ReadText().split("\r\n", Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        lines.removeFirst();  // the heading
        QStringList written;
        for (const QString& line : lines)
            written << QString::number(line.section(',', 0, 0).toDouble(), 'f', 3) + "|" + line.section(',', 1, 1);
        // On a mismatch, the change's note is printed to say which one failed.
        EXPECT_EQ(written.join("; ").toStdString(), expected.join("; ").toStdString()) << change.Note;
    }
}

TEST_F(GpsExportTest, AnEmptyPeriodIsRefusedBeforeAnyQuery)
{
    AddTrack(1, 12, 3, 20040301);
    cGpsSource source(*goDatabase);
    ExportSelection selection = Period({1});
    // With byDate off there is no period. The run fails with that status and no file is created.
    selection.byDate = false;
    const ExportRunResult result = Run(source, selection, Columns({{"TrackID", "Number"}}));
    EXPECT_EQ(result.outcome, ExportRunResult::Outcome::Failed);
    EXPECT_EQ(result.status, QStringLiteral("The period is not set. Export unsuccessful"));
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(GpsExportTest, CancelLeavesTheTargetAsItWas)
{
    AddTrack(1, 12, 3, 20040301);
    AddPoints(1, 3, 20040301);
    ASSERT_TRUE(m_ws.WriteFile("export.txt", "previous"));
    cGpsSource source(*goDatabase);
    ExportRunHooks hooks;
    QStringList statuses;
    int polls = 0;
    // An interval of 0 lets the cancel check run at every poll.
    hooks.eventIntervalMs = 0;
    hooks.status = [&](const QString& s) { statuses << s; };
    // The first poll comes while the subject is counted, then one per line.
    hooks.cancelled = [&] { return ++polls == 3; };
    const ExportRunResult result = RunExport(source, Period({1}), Columns({{"TrackID", "Number"}}), out, false, hooks);
    EXPECT_EQ(result.outcome, ExportRunResult::Outcome::Cancelled);
    EXPECT_EQ(result.status, kFileNameEmpty);
    // Two lines are reported before the third poll cancels; the target keeps its old content.
    EXPECT_EQ(statuses, (QStringList{"Saving Record # 1 Of 3", "Saving Record # 2 Of 3"}));
    EXPECT_EQ(ReadText(), QStringLiteral("previous"));
}

TEST_F(ExportRunTest, TheImportScannerReadsTheExportBack)
{
    Exec("INSERT INTO CommonLocations (CommonLocationNumber, LocationName, Address1, Longitude) VALUES "
         "(1, ?, ?, -84.25), (2, ?, '', 0)",
         {QStringLiteral("Joe's \"Diner\", East"), QStringLiteral("two\r\nlines"), QString::fromUtf8("Łukasz")});
    cLocationSource source(*goDatabase);
    Run(source, {}, Columns({{"LocationName", "Text"}, {"Address1", "Text"}, {"Longitude", "Text"}}), false);
    cTextScanner scanner;
    std::vector<QStringList> records;
    // The callback returns true to keep scanning. Scan should finish with Done after the heading
    // and both rows.
    EXPECT_EQ(scanner.Scan(out, [&](long, const QStringList& v, int) { return records.push_back(v), true; }),
              cTextScanner::Result::Done);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], (QStringList{"LocationName", "Address1", "Longitude"}));
    // Quotes, a comma and a CRLF inside a field all survive the round trip through the export and
    // the scanner.
    EXPECT_EQ(records[1], (QStringList{"Joe's \"Diner\", East", "two\r\nlines", "-84.25"}));
    // An empty Address1 comes back empty, and a longitude of 0 in a Text column comes back as "0".
    EXPECT_EQ(records[2], (QStringList{QString::fromUtf8("Łukasz"), "", "0"}));
}
