// Cancel in the export window (scan, text preview, file), the export
// calendar's GPS days, and the preview showing the file's own lines.
#include "ExportFixture.h"
#include "export/ExportChoosers.h"
#include "export/ExportFileFormat.h"
#include "export/ExportPreviewText.h"
#include "export/cExportRun.h"
#include "export/cGpsSource.h"
#include "export/cTimeInventorySource.h"
#include "export/frmExport.h"
#include "platform/dialogs/CommonDialog.h"
#include "platform/grid/cSpreadGrid.h"

#include <QFile>
#include <QPushButton>

using namespace pontera;


// Adds row builders and click sequences to the export fixture, and clears the subject globals and
// the file dialog handler that the tests set.
class ExportCancelTest : public ExportDbTest {
protected:
    void TearDown() override
    {
        // Chooser lambdas set these globals, and they would otherwise carry over into the next
        // test.
        glSubjectTrackIDs.clear();
        glSubjectTrackID = 0;
        SetFileDialogHandler(nullptr);
        ExportDbTest::TearDown();
    }
    // Adds n approved, unexported time records with ids 1..n for employee 12, all on one date.
    void AddTimeRows(int n, int date = 20050317)
    {
        for (int i = 1; i <= n; ++i)
            Exec("INSERT INTO JobTimeRecords (NewTimeRecordID, \"Date\", \"Time\", EmployeeNumber, IsJobInRecord, "
                 "Approved, ExportID) VALUES (?, ?, 143005, 12, 1, 1, 0)",
                 {i, date});
    }
    void AddGpsSubjects(int subjects, int pointsEach)
    {
        for (int track = 1; track <= subjects; ++track) AddGpsSubject(track, pointsEach);
    }
    // Time data, all records, scanned and previewed as text.
    void TimePreview(frmExport& w)
    {
        // The order matters: pick the data type, tick a field, choose all records, and only then
        // scan with OK.
        w.SelectDataType("Time Data");
        Tick(w, "TimeRecordID");
        w.cmdAll_Click();
        w.cmdOk_Click();
    }
    QPushButton* Button(frmExport& w, const char* name) { return w.findChild<QPushButton*>(name); }
    // Switches to the Pomel.ini settings and the KTL11 argument used by the cancel and long-run
    // tests.
    void FullMode()
    {
        gsIniFile = "Pomel.ini";
        psArgument = "KTL11";
    }
};

// After a cancelled preview, "all records" is offered again with 200 rows but not with 201.
// Picking by date stays available in both cases.
TEST_F(ExportCancelTest, CancelOffersAllRecordsAgainOnlyWhileTheyFitOneRun)
{
    for (const auto& [rows, offered] : std::vector<std::pair<int, bool>>{{200, true}, {201, false}}) {
        SCOPED_TRACE(rows);
        // The table is emptied on each pass, so the second pass holds exactly 201 rows.
        Exec("DELETE FROM JobTimeRecords");
        AddTimeRows(rows);
        FullMode();
        frmExport w;
        TimePreview(w);
        w.cmdPreviewExport_Click();
        w.cmdCancelClose_Click();
        EXPECT_EQ(Button(w, "cmdAll")->isEnabled(), offered);
        EXPECT_TRUE(Button(w, "cmdDate")->isEnabled());
    }
}

// The preview serves events through ProcessEvents, and a Cancel clicked on the third call stops
// it. The window then shows "Cancel", relabels its buttons and leaves the record grid empty.
TEST_F(ExportCancelTest, TheTextPreviewServesEventsAndStopsAtCancel)
{
    FullMode();
    AddTimeRows(12);
    frmExport w;
    TimePreview(w);
    int served = 0;
    w.ProcessEvents = [&] {
        if (++served == 3) w.cmdCancelClose_Click();
    };
    w.cmdPreviewExport_Click();
    EXPECT_EQ(served, 3);
    EXPECT_EQ(w.StatusText(), QStringLiteral("Cancel"));
    EXPECT_EQ(Button(w, "cmdCancelClose")->text(), QStringLiteral("Close"));
    EXPECT_EQ(Button(w, "cmdPreviewExport")->text(), QStringLiteral("Preview File"));
    EXPECT_EQ(w.findChild<cSpreadGrid*>("fpRecords")->MaxRows(), 0);
}

// The March 2005 rows fall outside the picked April range. The empty scan then ends like a cancel:
// "Cancel" status, both pickers enabled and the start date cleared.
TEST_F(ExportCancelTest, AScanThatFindsNothingRunsTheCancelHandler)
{
    FullMode();
    AddTimeRows(3, 20050317);
    frmExport w;
    w.SelectDataType("Time Data");
    Tick(w, "TimeRecordID");
    PickDates(w, "04/01/2005", "04/30/2005");
    w.cmdOk_Click();
    EXPECT_EQ(w.StatusText(), QStringLiteral("Cancel"));
    EXPECT_EQ(Button(w, "cmdCancelClose")->text(), QStringLiteral("Close"));
    EXPECT_TRUE(Button(w, "cmdDate")->isEnabled());
    EXPECT_TRUE(Button(w, "cmdAll")->isEnabled());
    EXPECT_TRUE(w.findChild<QWidget*>("txtStart")->property("text").toString().isEmpty());
}

TEST_F(ExportCancelTest, CancelStaysUsableWhileGpsSubjectsAreCollected)
{
    gsIniFile = "orvane.ini";
    AddGpsSubjects(3, 4);
    frmExport w;
    w.SelectDataType("GPS Data");
    Tick(w, "TrackID");
    // The chooser fills the subject list and sets the last chosen track, as a user's pick would.
    w.ShowSubjectChooser = [](frmExport*) {
        glSubjectTrackIDs = {0, 1, 2, 3};
        glSubjectTrackID = 3;
    };
    w.cmdAll_Click();
    PickDates(w, "03/01/2004", "03/01/2004");
    w.cmdOk_Click();
    // The first click previews. The second click, with the file dialog answered by the handler,
    // exports to gps.txt.
    w.cmdPreviewExport_Click();
    const QString out = m_ws.File("gps.txt");
    SetFileDialogHandler([out](FileDialogKind, const QString&, const QString&, const QString&) { return out; });
    // Events are served after each subject; Cancel is usable in between.
    std::vector<bool> usable;
    // Records whether Cancel is enabled each time events are served, and clicks Cancel on the
    // second serve.
    w.ProcessEvents = [&] {
        usable.push_back(Button(w, "cmdCancelClose")->isEnabled());
        if (usable.size() == 2) w.cmdCancelClose_Click();
    };
    w.cmdPreviewExport_Click();
    EXPECT_EQ(usable, (std::vector<bool>{true, true}));
    EXPECT_EQ(w.StatusText(), QStringLiteral("Cancel"));
    EXPECT_EQ(Button(w, "cmdCancelClose")->text(), QStringLiteral("Close"));
    EXPECT_EQ(w.findChild<cSpreadGrid*>("fpRecords")->MaxRows(), 0);
    // The run was cancelled before any line was written, so no file exists.
    EXPECT_FALSE(QFile::exists(out));

}

// RunExport is driven directly with hooks. A zero event interval lets every check call the
// cancelled hook.
TEST_F(ExportCancelTest, TheRunCanBeCancelledUntilTheFirstLineIsWritten)
{
    AddGpsSubjects(3, 4);
    cGpsSource source(*goDatabase);
    ExportSelection selection;
    selection.byDate = true;
    selection.start = selection.stop = 20040301;
    selection.subjects = {1, 2, 3};
    QString calls;
    ExportRunHooks hooks;
    hooks.eventIntervalMs = 0;
    hooks.cancelled = [&] {
        calls += QLatin1Char('c');
        return false;
    };
    hooks.writing = [&] { calls += QLatin1Char('w'); };
    const ExportRunResult result =
        RunExport(source, selection, {{"TrackID", "TrackID", "Number"}}, m_ws.File("gps.txt"), true, hooks);
    // With three subjects, counting calls cancelled three times ("ccc") before the single "w" that
    // starts writing.
    EXPECT_EQ(result.outcome, ExportRunResult::Outcome::Written);
    // One chance per subject while counting, then the lines.
    EXPECT_TRUE(calls.startsWith("cccw")) << calls.toStdString();
    EXPECT_EQ(calls.count(QLatin1Char('w')), 1);
}

TEST_F(ExportCancelTest, MarkingBindsTheExportIdOfTheSelection)
{
    // Three approved rows, two of them with ExportID 3.
    Exec("INSERT INTO JobTimeRecords (NewTimeRecordID, \"Date\", Approved, ExportID) VALUES "
         "(1, 20050317, 1, 3), (2, 20050317, 1, 0), (3, 20050317, 1, 3)");
    cTimeInventorySource source(*goDatabase, cTimeInventorySource::Kind::Time);
    ExportSelection selection;
    // Filtering on export ID 3 takes only rows 1 and 3.
    selection.exportFilterID = 3;
    ASSERT_TRUE(source.Start(selection, {"TimeRecordID"}));
    QStringList values;
    // The source is drained, so TakenKeys holds every row read.
    while (source.Next(values)) {
    }
    long marked = 0;
    // Marking moves the two taken rows to ExportID 4 and Approved 2, and the row with ExportID 0
    // stays untouched.
    ASSERT_TRUE(source.MarkExported(source.TakenKeys(), marked));
    EXPECT_EQ(marked, 2);
    EXPECT_EQ(Count("SELECT count(*) FROM JobTimeRecords WHERE ExportID = 4 AND Approved = 2"), 2);
    EXPECT_EQ(Count("SELECT count(*) FROM JobTimeRecords WHERE ExportID = 0 AND Approved = 1"), 1);
}

class GpsDaysTest : public ExportDbTest {
protected:
    void AddTrack(int track, int employee, int vehicle, int trackingDate)
    {
        Exec("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) VALUES (?, ?, ?, ?)",
             {track, employee, vehicle, trackingDate});
    }
    void AddPoint(int track, double latitude, int rcvDate)
    {
        Exec("INSERT INTO GPSCoordinates (TrackID, Longitude, Latitude, RCVDate, RCVTime, Speed) VALUES (?, -89.5, ?, ?, 80000, 0)",
             {track, latitude, rcvDate});
    }
    // Asks for the days of March 2004 that hold data for the given subjects, returned as day
    // numbers in that month.
    std::set<int> Days(const std::vector<qint32>& subjects)
    {
        return DaysWithData(*goDatabase, "GPSCoordinates", "20040301", 0, subjects);
    }
};

TEST_F(GpsDaysTest, OnlyDaysWithAPointOfTheTrackingDayAreMarked)
{
    AddTrack(1, 12, 3, 20040302);  // a good point
    AddPoint(1, 38.5, 20040302);
    AddTrack(2, 12, 3, 20040305);  // only a point at -1
    AddPoint(2, -1, 20040305);
    AddTrack(3, 12, 3, 20040307);  // its point received on another day
    AddPoint(3, 38.5, 20040308);
    AddTrack(4, 12, 3, 20040402);  // next month
    AddPoint(4, 38.5, 20040402);
    AddTrack(5, 14, 3, 20040309);  // another subject
    AddPoint(5, 38.5, 20040309);
    AddTrack(6, 12, 3, 20040302);  // a second track of a marked day
    AddPoint(6, 38.5, 20040302);
    // Subject 1 gives day 2 only. Track 2's point is at -1, track 3's point was received a day
    // late, track 4 is in April and track 5 is another employee. Track 6 repeats day 2, which the
    // set holds once.
    EXPECT_EQ(Days({1}), (std::set<int>{2}));
    // All subjects: every listed subject's days.
    EXPECT_EQ(Days({1, 5}), (std::set<int>{2, 9}));
}

TEST_F(GpsDaysTest, AMissingSubjectIsLoggedAndInMainModeAlsoShown)
{
    AddTrack(5, 14, 3, 20040309);
    AddPoint(5, 38.5, 20040309);
    // The same lookup runs under both settings files: the log entries must appear under both, and
    // the box only under orvane.ini.
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full);
        pontera::gsIniFile = full ? "Pomel.ini" : "orvane.ini";
        CloseLogFile();
        // The log is closed and deleted first, so LogText holds only this pass's entries.
        QFile::remove(LogFilePath());
        MsgBoxRecorder boxes;
        // The unknown subject 99 is logged and skipped, and day 9 from subject 5 is still found.
        EXPECT_EQ(Days({99, 5}), (std::set<int>{9}));
        const QString log = LogText();
        EXPECT_TRUE(log.contains("ERROR occurred in GetEmployeeInfoFromTrackID: Primary"));
        EXPECT_TRUE(log.contains("ERROR occurred in GetVehicleInfoFromTrackID: Primary"));
        if (full) {
            EXPECT_TRUE(boxes.shown.empty());
        } else {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].prompt,
                      QStringLiteral("A non-critical error has occurred.\rAdvise technical support as soon as possible."));
        }
    }
}

TEST_F(ExportCancelTest, ThePreviewShowsTheLinesAsTheFileHoldsThem)
{
    gsIniFile = "orvane.ini";
    Exec("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (12, 'Lee Roe')");
    Exec("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) VALUES (1, 12, 3, 20040301)");
    // Minutes turned into degrees carry digits the unit never had.
    const double latitude = 38 + 30.0123 / 60;
    Exec("INSERT INTO GPSCoordinates (TrackID, Longitude, Latitude, RCVDate, RCVTime, Speed) VALUES (1, -89.502, ?, 20040301, 80000, 12.5)",
         {latitude});
    frmExport w;
    w.SelectDataType("GPS Data");
    for (const char* field : {"Assigned To", "Latitude", "Longitude"}) Tick(w, field);
    w.ShowSubjectChooser = [](frmExport*) { glSubjectTrackID = 1; };
    w.cmdAll_Click();
    PickDates(w, "03/01/2004", "03/01/2004");
    w.cmdOk_Click();
    w.cmdPreviewExport_Click();
    const QStringList lines = w.PreviewLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("\"Assigned To\",\"Latitude\",\"Longitude\""));
    // The preview shows 38.500205, not the noisy double, and Longitude keeps only the digits it
    // was stored with.
    EXPECT_EQ(lines[1], QStringLiteral("\"Lee Roe\",38.500205,-89.502"));
    const QString out = m_ws.File("gps.txt");
    SetFileDialogHandler([out](FileDialogKind, const QString&, const QString&, const QString&) { return out; });
    w.cmdPreviewExport_Click();
    // The file holds exactly the preview lines, each ended by CR LF, in Latin-1.
    EXPECT_EQ(ReadBytes(out), (lines.join("\r\n") + "\r\n").toLatin1());
}

// Numbers keep at most 15 significant digits with no exponent and no trailing zeros. For example,
// 0.1+0.2 prints as 0.3, 1/3 as fifteen 3s, and 1e-7 as 0.0000001.
TEST(ExportNumbers, CarryTheDigitsTheValueNeedsUpToFifteen)
{
    struct Case { double value; const char* text; };
    const std::vector<Case> cases = {
        {38 + 30.0123 / 60, "38.500205"}, {-(89 + 30.12 / 60), "-89.502"}, {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"}, {-84.123456789012, "-84.123456789012"}, {20050317, "20050317"},
        {12.5, "12.5"}, {0, "0"}, {1e-7, "0.0000001"}};
    for (const Case& c : cases) EXPECT_EQ(ExportNumberText(c.value), QString::fromLatin1(c.text)) << c.text;
    // The same rounding applies when the number arrives as text.
    EXPECT_EQ(FormatExportValue(ExportKind::Number, "38.500205000000005"), QStringLiteral("38.500205"));
}

// Both sources must ask the long-run question exactly once above 200 rows and never at 200. A yes
// answer lets the run write.
TEST_F(ExportCancelTest, TheLongRunQuestionComesOnlyAboveTwoHundred)
{
    struct Case { const char* type; int rows; bool asks; };
    const std::vector<Case> cases = {{"Time", 200, false}, {"Time", 201, true}, {"Gps", 200, false}, {"Gps", 201, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.rows));
        // Rebuilding the fixture gives each case empty tables and a fresh database.
        TearDown();
        SetUp();
        std::unique_ptr<cExportSource> source;
        ExportSelection selection;
        if (QLatin1String(c.type) == QLatin1String("Time")) {
            AddTimeRows(c.rows);
            source = std::make_unique<cTimeInventorySource>(*goDatabase, cTimeInventorySource::Kind::Time);
        } else if (QLatin1String(c.type) == QLatin1String("Gps")) {
            // One subject with c.rows points, so the GPS row count equals the number of points.
            AddGpsSubjects(1, c.rows);
            source = std::make_unique<cGpsSource>(*goDatabase);
            selection.byDate = true;
            selection.start = selection.stop = 20040301;
            selection.subjects = {1};
        }
        int asked = 0;
        ExportRunHooks hooks;
        hooks.ask = [&](const QString&) {
            ++asked;
            return int(vbYes);
        };
        const ExportRunResult result =
            RunExport(*source, selection, {{"TrackID", "TrackID", "Number"}}, m_ws.File("out.txt"), true, hooks);
        EXPECT_EQ(result.outcome, ExportRunResult::Outcome::Written);
        EXPECT_EQ(asked, c.asks ? 1 : 0);
    }
}
