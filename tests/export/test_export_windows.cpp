// Pontera's windows, offscreen, with boxes and dialogs answered by handlers.
#include "ExportFixture.h"
#include "tests/support/GridClicks.h"
#include "PonteraScreenshots.h"
#include "core/LaunchToken.h"
#include "export/ExportChoosers.h"
#include "export/ExportPreviewText.h"
#include "export/frmExport.h"
#include "export/frmExportCalendar.h"
#include "export/frmFirst.h"
#include "export/frmGetPathAndFile.h"
#include "export/frmTrackSubjects.h"
#include "platform/calendar/cMonthCalendar.h"
#include "platform/dialogs/CommonDialog.h"
#include "platform/grid/CheckClicks.h"
#include "platform/grid/cSpreadGrid.h"

#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>
#include <functional>

using namespace pontera;

namespace {

// Looks up a push button anywhere among the window's descendants by its object name; findChild
// yields null when no child has that name.
QPushButton* ButtonOf(QWidget* w, const char* name)
{
    return w->findChild<QPushButton*>(name);
}

// While an instance lives, every file dialog asked for through SetFileDialogHandler returns the
// given path, whatever its kind or its other arguments; the destructor clears the handler, so the
// instance's scope decides which clicks receive a path.
struct FileDialogAnswer {
    explicit FileDialogAnswer(QString path)
    {
        // The lambda captures the path by value, so the handler keeps its answer after the
        // constructor's argument is gone.
        SetFileDialogHandler([path](FileDialogKind, const QString&, const QString&, const QString&) { return path; });
    }
    ~FileDialogAnswer() { SetFileDialogHandler(nullptr); }
};

}  // namespace

// A command line with no comma makes Start return 0, disables both buttons and shows no box; the
// expected title keeps its trailing space.
TEST(StartWindow, ACommandLineWithoutACommaDisablesBothButtonsSilently)
{
    MsgBoxRecorder boxes;
    frmFirst window;
    EXPECT_EQ(window.Start("nothing here"), 0);
    EXPECT_FALSE(window.cmdImport()->isEnabled());
    EXPECT_FALSE(window.cmdTime()->isEnabled());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Import/Export "));
}

// Two comma-separated fields give exactly one critical box, and Start still returns 0.
TEST(StartWindow, TwoFieldsShowTheCriticalConditionAndDisableBothButtons)
{
    MsgBoxRecorder boxes;
    frmFirst window;
    EXPECT_EQ(window.Start("11,Pomel.ini"), 0);
    EXPECT_FALSE(window.cmdImport()->isEnabled());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, QStringLiteral("Critical Condition Have Occurred"));
    // gsIniFile is process-wide state that the later tests set before opening their windows, so it
    // is emptied to keep this test's value from leaking.
    gsIniFile.clear();
}

// With four fields but a fresh, empty workspace, Start returns 1 and its only box names the
// primary database path.
TEST(StartWindow, MissingSettingsEndTheProgram)
{
    testsupport::TempWorkspace ws;
    MsgBoxRecorder boxes;
    frmFirst window;
    EXPECT_EQ(window.Start("11,Pomel.ini,TRUE,1"), 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, QStringLiteral("Failed to locate Primary Database Path!"));
    gsIniFile.clear();
}

// Adds two things to the database fixture: clearing of the global subject track selection after
// each test, and a helper that seeds time rows.
class WindowTest : public ExportDbTest {
protected:
    // The subject globals are reset before the base TearDown runs, so a chooser used in one test
    // hands nothing to the next.
    void TearDown() override
    {
        glSubjectTrackIDs.clear();
        glSubjectTrackID = 0;
        ExportDbTest::TearDown();
    }
    // Inserts n rows with NewTimeRecordID 1..n, all on 20050317 at 143005 for employee 12, with
    // Approved 1 and ExportID 0: the state the tests count as waiting for export. After an export
    // the same rows read Approved 2 and ExportID 1. An n of zero or below inserts nothing.
    void AddTimeRows(int n)
    {
        for (int i = 1; i <= n; ++i)
            Exec("INSERT INTO JobTimeRecords (NewTimeRecordID, \"Date\", \"Time\", EmployeeNumber, IsJobInRecord, "
                 "Approved, ExportID) VALUES (?, 20050317, 143005, 12, 1, 1, 0)",
                 {i});
    }
};

// The database is closed first, so gbDatabaseOpen being true afterwards can only come from Start
// opening it.
TEST_F(WindowTest, StartButtonsFollowTheExportSwitch)
{
    MsgBoxRecorder boxes;
    pontera::CloseExportDatabase();
    qputenv(kLaunchTokenVariable, IssueLaunchToken());  // as orvane starts it
    frmFirst window;
    // The third field is padded with spaces, yet the expectations take it as false: Time is
    // disabled while Import stays enabled.
    EXPECT_EQ(window.Start("11,orvane.ini, false ,1"), 0);
    EXPECT_FALSE(window.cmdTime()->isEnabled());
    EXPECT_TRUE(window.cmdImport()->isEnabled());
    EXPECT_TRUE(gbDatabaseOpen);
    window.resize(300, 170);
    SaveScreenshot(&window, "pontera-start");
    // The About window's system information and key lookup both fail here. Each failure gets its
    // own check: the box text, and the false return.
    frmAbout about;
    about.StartSysInfo();
    EXPECT_EQ(boxes.shown.back().prompt, QStringLiteral("System Information Is Unavailable At This Time"));
    // The out string starts as "x" so the check below proves GetKeyValue empties it on failure
    // rather than leaving it untouched.
    QString text = "x";
    EXPECT_FALSE(frmAbout::GetKeyValue("HKLM", "k", "v", text));
    EXPECT_TRUE(text.isEmpty());
    SaveScreenshot(&about, "pontera-about");
}

// Enter on a focused start button is its click; the About window's Escape
// and title bar are its OK.
TEST_F(WindowTest, EnterOnAFocusedStartButtonOpensItsWindow)
{
    MsgBoxRecorder boxes;
    pontera::CloseExportDatabase();
    qputenv(kLaunchTokenVariable, IssueLaunchToken());
    frmFirst window;
    ASSERT_EQ(window.Start("11,orvane.ini, true ,1"), 0);
    int imports = 0;
    // The import opener is replaced by a counter, so the Enter press can be counted without
    // opening a real import window.
    window.SetImportOpener([&](QWidget*) { ++imports; });
    window.show();
    ASSERT_TRUE(window.cmdImport()->isEnabled());
    window.cmdImport()->setFocus();
    QTest::keyClick(window.cmdImport(), Qt::Key_Return);
    EXPECT_EQ(imports, 1);
    // Escape on the start window closes nothing: the window stays visible.
    QTest::keyClick(window.cmdImport(), Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    // The About window is opened twice, once closed by Escape and once by its title bar; each pass
    // builds a fresh window.
    for (const bool titleBar : {false, true}) {
        auto* about = new frmAbout(&window);
        // WA_DeleteOnClose may delete the window when it closes, and the QPointer then turns null,
        // so the check below accepts either a deleted or a hidden window.
        QPointer<frmAbout> alive(about);
        about->setAttribute(Qt::WA_DeleteOnClose);
        about->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
        if (titleBar) testsupport::CloseByTitleBar(about);
        else QTest::keyClick(about, Qt::Key_Escape);
        EXPECT_TRUE(!alive || !alive->isVisible()) << (titleBar ? "title bar" : "Escape");
    }
}

// Walks a time export through the window: choose the type, tick and number the fields, rename a
// heading, load the records, toggle the date format, preview, then write the file.
TEST_F(WindowTest, TimeExportThroughTheWindow)
{
    gsIniFile = "Pomel.ini";
    psArgument = "KTL11";
    AddTimeRows(25);
    MsgBoxRecorder boxes;
    frmExport w;
    auto* list = w.findChild<QListWidget*>("lstTables");
    // Only three types are listed because CommonLocations has no rows here; with one location row
    // a fourth entry appears (see the type-list test).
    ASSERT_EQ(list->count(), 3);  // time, inventory, GPS; no locations
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Time Data"));
    w.SelectDataType("Time Data");
    EXPECT_EQ(w.ExportTableName, QStringLiteral("JobTimeRecords"));
    EXPECT_EQ(w.findChild<QLabel*>("lblSelection")->text(), QStringLiteral("Time: Select the fields to export."));
    // Fields are numbered in the order they are ticked. Date is the second tick, so the second
    // column of its row (row 6) reads "Field 2". Grid calls take (column, row) with rows counted
    // from 1.
    Tick(w, "TimeRecordID");
    Tick(w, "Date");
    Tick(w, "IsJobInRecord");
    auto* fields = w.findChild<cSpreadGrid*>("fpFields");
    EXPECT_EQ(fields->Text(2, 6), QStringLiteral("Field 2"));
    // In the first row, column 3, which holds the field name, is locked, while column 5 can be
    // edited. The "ID" typed there becomes that field's heading in the preview.
    EXPECT_TRUE(fields->Locked(3, 1));
    EXPECT_FALSE(fields->Locked(5, 1));
    fields->SetText(5, 1, "ID");
    // No date range is chosen, and cmdAll is the step that enables OK here.
    w.cmdAll_Click();
    EXPECT_TRUE(ButtonOf(&w, "cmdOk")->isEnabled());
    w.cmdOk_Click();
    // 25 rows match but at most 20 are loaded, and the status names both numbers.
    EXPECT_EQ(w.StatusText(), QStringLiteral("First 20 records out of 25 found"));
    auto* records = w.findChild<cSpreadGrid*>("fpRecords");
    EXPECT_EQ(records->MaxRows(), 20);
    // Only Date is among the ticked fields, so only the date format button is usable; the time
    // button stays disabled.
    EXPECT_TRUE(ButtonOf(&w, "cmdFormatDate")->isEnabled());
    EXPECT_FALSE(ButtonOf(&w, "cmdFormatTime")->isEnabled());
    // Column 3 of the records grid holds the second-numbered field, Date. The first click rewrites
    // 20050317 as 03/17/2005 and renames the button; the second click restores the stored form.
    w.cmdFormatDate_Click();
    EXPECT_EQ(records->Text(3, 1), QStringLiteral("03/17/2005"));
    EXPECT_EQ(ButtonOf(&w, "cmdFormatDate")->text(), QStringLiteral("Undo Date"));
    w.resize(880, 560);
    SaveScreenshot(&w, "pontera-export-records");
    w.cmdFormatDate_Click();
    EXPECT_EQ(records->Text(3, 1), QStringLiteral("20050317"));

    // The first preview click builds the text: one heading line plus the 20 loaded records gives
    // 21 lines. Headings are quoted, numbers are bare and booleans read #TRUE#. The button
    // captions change, so the next click on the same button writes the file.
    w.cmdPreviewExport_Click();
    const QStringList lines = w.PreviewLines();
    ASSERT_EQ(lines.size(), 21);
    EXPECT_EQ(lines[0], QStringLiteral("\"ID\",\"Date\",\"IsJobInRecord\""));
    EXPECT_EQ(lines[1], QStringLiteral("1,20050317,#TRUE#"));
    EXPECT_EQ(ButtonOf(&w, "cmdPreviewExport")->text(), QStringLiteral("Create File"));
    EXPECT_EQ(ButtonOf(&w, "cmdCancelClose")->text(), QStringLiteral("Cancel"));
    SaveScreenshot(&w, "pontera-export-preview");

    // 25 rows ask before the file: No leaves everything waiting.
    const QString out = m_ws.File("time.txt");
    {
        // The dialog answer and the queued Yes live only inside this block, for this one click
        // that writes the file.
        FileDialogAnswer answer(out);
        boxes.answers = {vbYes};
        w.cmdPreviewExport_Click();
    }
    EXPECT_EQ(w.StatusText(), kExportCompleted);
    // All 25 rows are marked exported, not only the 20 that were previewed.
    EXPECT_EQ(Count("SELECT count(*) FROM JobTimeRecords WHERE Approved = 2 AND ExportID = 1"), 25);
    // The file's lines end in CRLF and match the preview's text.
    EXPECT_TRUE(ReadBytes(out).startsWith("\"ID\",\"Date\",\"IsJobInRecord\"\r\n1,20050317,#TRUE#\r\n"));
    EXPECT_EQ(ButtonOf(&w, "cmdCancelClose")->text(), QStringLiteral("Close"));
}

// The mouse ticks a field, Space then clears that same field: the click made
// its row current.
TEST_F(WindowTest, SpaceAfterAClickOnAFieldsBoxActsOnThatField)
{
    // Checks that a mouse tick moves the current row, so the Space that follows acts on the row
    // just clicked rather than on the keyboard's earlier place.
    gsIniFile = "Pomel.ini";
    psArgument = "KTL11";
    AddTimeRows(5);
    frmExport w;
    w.SelectDataType("Time Data");
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* fields = w.findChild<cSpreadGrid*>("fpFields");
    fields->setFocus();
    QTest::keyClick(fields, Qt::Key_Home);  // the keyboard's place: the first field
    ASSERT_EQ(fields->currentRow(), 0);
    // ClickCheckBox counts rows from 1 while currentRow counts from 0: clicking row 3 makes
    // current row 2.
    ClickCheckBox(*fields, 1, 3);
    EXPECT_TRUE(fields->Checked(1, 3));
    EXPECT_EQ(fields->Text(2, 3), QStringLiteral("Field 1"));
    EXPECT_EQ(fields->currentRow(), 2);
    // Row 6 is ticked second and numbered "Field 2". Space then clears that row and its number,
    // leaves row 1 unticked, and leaves row 3 still numbered first.
    ClickCheckBox(*fields, 1, 6);
    EXPECT_EQ(fields->Text(2, 6), QStringLiteral("Field 2"));
    QTest::keyClick(fields, Qt::Key_Space);
    EXPECT_FALSE(fields->Checked(1, 6));
    EXPECT_TRUE(fields->Text(2, 6).isEmpty());
    EXPECT_FALSE(fields->Checked(1, 1));
    EXPECT_EQ(fields->Text(2, 3), QStringLiteral("Field 1"));
    // The records grid's first heading follows the field numbered first, the name held in column 3
    // of row 3.
    EXPECT_EQ(w.findChild<cSpreadGrid*>("fpRecords")->Text(2, 0), fields->Text(3, 3));
}

// The type list shows each entry whole, and takes the window's width: no
// entry is cut behind a scroll bar while half the window stands empty.
TEST_F(WindowTest, TheTypeListShowsEachEntryWholeAcrossTheWindow)
{
    gsIniFile = "Pomel.ini";
    psArgument = "KTL11";
    // One CommonLocations row is enough to add "Map Locations Data" as the fourth type.
    Exec("INSERT INTO CommonLocations (CommonLocationNumber, LocationName) VALUES (1, 'Depot')");
    frmExport w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* list = w.findChild<QListWidget*>("lstTables");
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(3)->text(), QStringLiteral("Map Locations Data"));
    for (int i = 0; i < list->count(); ++i) {
        // Each entry's size hint must fit the viewport, so no entry's text is cut.
        EXPECT_LE(list->sizeHintForIndex(list->model()->index(i, 0)).width(), list->viewport()->width())
            << list->item(i)->text().toStdString();
    }
    // A zero maximum means the list has no horizontal scroll range at all.
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    // The 24-pixel slack allows for the window's margins on the list's right edge.
    EXPECT_GE(list->geometry().right(), w.width() - 24) << "the list takes the window's width";
    SaveScreenshot(&w, "pontera-export-types");
}

// The text preview shows each line whole and scrolls sideways, as a list box.
TEST_F(WindowTest, ThePreviewShowsEachLineWholeAndScrollsSideways)
{
    // Checks that the preview column is as wide as its longest line and that the view scrolls
    // sideways to show it.
    gsIniFile = "Pomel.ini";
    psArgument = "KTL11";
    AddTimeRows(3);
    frmExport w;
    w.SelectDataType("Time Data");
    auto* fields = w.findChild<cSpreadGrid*>("fpFields");
    // Every field row is ticked by the name in its column 3, so the preview lines grow long; 3
    // rows give 4 preview lines with the heading.
    for (int r = 1; r <= fields->MaxRows(); ++r) Tick(w, fields->Text(3, r));
    w.cmdAll_Click();
    w.cmdOk_Click();
    w.resize(880, 560);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.cmdPreviewExport_Click();
    auto* preview = w.findChild<cSpreadGrid*>("previewTextFile");
    ASSERT_EQ(preview->MaxRows(), 4);
    int longest = 0;
    for (int r = 1; r <= preview->MaxRows(); ++r) {
        const QString line = preview->Text(1, r);
        longest = std::max(longest, preview->fontMetrics().horizontalAdvance(line));
        // Each line's size hint must fit within column 0, so the column takes the widest line
        // instead of eliding it.
        EXPECT_LE(preview->sizeHintForIndex(preview->model()->index(r - 1, 0)).width(), preview->columnWidth(0))
            << line.toStdString();
    }
    // This guards the premise. Without lines wider than the viewport, the scroll-range check below
    // would prove nothing.
    ASSERT_GT(longest, preview->viewport()->width()) << "lines longer than the view is wide";
    // The scroll range follows the column's width once the view has laid out.
    EXPECT_TRUE(QTest::qWaitFor([preview] { return preview->horizontalScrollBar()->maximum() > 0; }));
}

// The two row counts on each side of the 20-row cap. 19 rows give the plain count with two spaces;
// exactly 20 already use the "First 20" wording.
TEST_F(WindowTest, PreviewCountsNineteenAndTwenty)
{
    gsIniFile = "Pomel.ini";
    psArgument = "KTL11";
    for (const auto& [rows, status] : std::vector<std::pair<int, QString>>{
             {19, "19  Record(s) found"}, {20, "First 20 records out of 20 found"}}) {
        // The table is emptied on each pass, so each window sees exactly that pass's row count.
        Exec("DELETE FROM JobTimeRecords");
        AddTimeRows(rows);
        frmExport w;
        w.SelectDataType("Time Data");
        Tick(w, "TimeRecordID");
        w.cmdAll_Click();
        w.cmdOk_Click();
        EXPECT_EQ(w.StatusText(), status);
    }
}

// Cancel during a preview restores both captions and leaves the records grid with no rows. No row
// is marked exported: all 5 still read Approved 1.
TEST_F(WindowTest, CancelDuringAPreviewReturnsToAnEmptyRecordsView)
{
    gsIniFile = "Pomel.ini";
    psArgument = "KTL11";
    AddTimeRows(5);
    frmExport w;
    w.SelectDataType("Time Data");
    Tick(w, "TimeRecordID");
    w.cmdAll_Click();
    w.cmdOk_Click();
    w.cmdPreviewExport_Click();
    w.cmdCancelClose_Click();
    EXPECT_EQ(ButtonOf(&w, "cmdCancelClose")->text(), QStringLiteral("Close"));
    EXPECT_EQ(ButtonOf(&w, "cmdPreviewExport")->text(), QStringLiteral("Preview File"));
    EXPECT_EQ(w.findChild<cSpreadGrid*>("fpRecords")->MaxRows(), 0);
    EXPECT_EQ(Count("SELECT count(*) FROM JobTimeRecords WHERE Approved = 1"), 5);
}

// Walks a GPS export through the window: one subject is picked through the real chooser, a one-day
// range is picked through the calendar hook, and the file holds the employee's name for "Assigned
// To".
TEST_F(WindowTest, GpsExportWithSubjectAndDatesInMainMode)
{
    gsIniFile = "orvane.ini";
    Exec("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (12, 'Ann Lee')");
    Exec("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier) VALUES (3, 'Van 3')");
    Exec("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) VALUES (1, 12, 3, 20040301)");
    for (int i = 0; i < 5; ++i)
        Exec("INSERT INTO GPSCoordinates (TrackID, Longitude, Latitude, RCVDate, RCVTime, Speed) VALUES (1, -84.5, 33.5, 20040301, ?, 12.5)",
             {80000 + i});
    MsgBoxRecorder boxes;
    frmExport w;
    // Here only the GPS type is listed, so a single entry is expected.
    ASSERT_EQ(w.findChild<QListWidget*>("lstTables")->count(), 1);
    w.SelectDataType("GPS Data");
    EXPECT_EQ(ButtonOf(&w, "cmdAll")->text(), QStringLiteral("Select Unit"));
    Tick(w, "Assigned To");
    Tick(w, "Speed");
    w.ShowSubjectChooser = [](frmExport* owner) {
        frmTrackSubjects chooser(owner);
        auto* list = chooser.lstTrackingSubject();
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(1)->text(), QStringLiteral("Ann Lee - Van 3"));
        list->item(1)->setCheckState(Qt::Checked);
        chooser.cmdOk_Click();
    };
    w.cmdAll_Click();
    // The chooser hands back the checked line's TrackID, 1.
    EXPECT_EQ(glSubjectTrackID, 1);
    EXPECT_TRUE(ButtonOf(&w, "cmdDate")->isEnabled());
    w.cmdDate_Click();
    // The calendar hook is set after cmdDate_Click, since the calendar opens only from the Start
    // and Stop clicks. The hook writes gsCalendarDate as the calendar's hand-back would, and equal
    // dates form an accepted one-day range.
    w.ShowCalendar = [](frmExport*) { gsCalendarDate = "03/01/2004"; };
    w.cmdStart_Click();
    w.cmdStop_Click();
    EXPECT_TRUE(ButtonOf(&w, "cmdOk")->isEnabled());
    w.cmdOk_Click();
    // Five points are under the cap, so the status gives the plain count.
    EXPECT_EQ(w.StatusText(), QStringLiteral("5  Record(s) found"));
    w.cmdPreviewExport_Click();
    const QString out = m_ws.File("gps.txt");
    // The dialog answer lives to the end of the test, so only the second click, which writes the
    // file, gets the path.
    FileDialogAnswer answer(out);
    w.cmdPreviewExport_Click();
    EXPECT_EQ(w.StatusText(), kExportCompleted);
    // The file holds the name resolved from EmployeeInfo, quoted, and Speed as a bare number, once
    // for each of the five points.
    EXPECT_EQ(ReadBytes(out), QByteArray("\"Assigned To\",\"Speed\"\r\n" + QByteArray("\"Ann Lee\",12.5\r\n").repeated(5)));
}

TEST_F(WindowTest, ThePreviewShowsUnknownForAnEmptyNameOrUnitAndTheFileKeepsItEmpty)
{
    gsIniFile = "orvane.ini";
    // Neither the employee nor the vehicle of the track has a record.
    Exec("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) VALUES (1, 12, 3, 20040301)");
    Exec("INSERT INTO GPSCoordinates (TrackID, Longitude, Latitude, RCVDate, RCVTime, Speed) VALUES (1, -84.5, 33.5, 20040301, 80000, 5)");
    frmExport w;
    w.SelectDataType("GPS Data");
    for (const char* field : {"Assigned To", "Unit Identifier", "TrackID"}) Tick(w, field);
    // The hook sets the track directly, so no chooser list is built.
    w.ShowSubjectChooser = [](frmExport*) { glSubjectTrackID = 1; };
    w.cmdAll_Click();
    PickDates(w, "03/01/2004", "03/01/2004");
    w.cmdOk_Click();
    auto* grid = w.findChild<cSpreadGrid*>("fpRecords");
    ASSERT_EQ(grid->MaxRows(), 1);
    // The three ticked fields fill columns 2 to 4 in tick order. With no employee or vehicle
    // record, the grid shows "Unknown".
    EXPECT_EQ((QStringList{grid->Text(2, 1), grid->Text(3, 1), grid->Text(4, 1)}), (QStringList{"Unknown", "Unknown", "1"}));
    SaveScreenshot(&w, "pontera-export-gps-records");
    const QString out = m_ws.File("gps.txt");
    FileDialogAnswer answer(out);
    w.cmdPreviewExport_Click();
    w.cmdPreviewExport_Click();
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file keeps the missing name and unit as empty quoted fields. Splitting on '\n' leaves
    // each line's '\r'.
    EXPECT_EQ(file.readAll().split('\n').value(1), QByteArray("\"\",\"\",1\r"));
}

// A stop date earlier than the start is refused with a box and OK stays disabled. Setting the stop
// equal to the start is then accepted.
TEST_F(WindowTest, AReversedRangeIsRefused)
{
    gsIniFile = "Pomel.ini";
    psArgument = "KTL11";
    AddTimeRows(1);
    MsgBoxRecorder boxes;
    frmExport w;
    w.SelectDataType("Time Data");
    Tick(w, "TimeRecordID");
    w.cmdDate_Click();
    w.ShowCalendar = [](frmExport*) { gsCalendarDate = "03/10/2004"; };
    w.cmdStart_Click();
    w.ShowCalendar = [](frmExport*) { gsCalendarDate = "03/09/2004"; };
    w.cmdStop_Click();
    EXPECT_FALSE(ButtonOf(&w, "cmdOk")->isEnabled());
    EXPECT_EQ(boxes.shown.back().prompt, QStringLiteral("Reset your time values!Invalid Time Entry."));
    w.ShowCalendar = [](frmExport*) { gsCalendarDate = "03/10/2004"; };
    w.cmdStop_Click();
    EXPECT_TRUE(ButtonOf(&w, "cmdOk")->isEnabled());
}

// Checks when a click in a date box opens the calendar. Before cmdDate_Click, and for any button
// other than the left one, a click opens nothing.
TEST_F(WindowTest, AClickIntoADateBoxOpensTheDateWindowWhileItsButtonIsUsable)
{
    gsIniFile = "Pomel.ini";
    psArgument = "KTL11";
    AddTimeRows(1);
    frmExport w;
    w.SelectDataType("Time Data");
    Tick(w, "TimeRecordID");
    QStringList asked;  // the calendar mode of each opening
    // The hook records the calendar mode of each opening and answers by mode: 03/09/2004 for the
    // start and 03/10/2004 for the stop, an accepted range.
    w.ShowCalendar = [&](frmExport*) {
        asked << gsCalendarMode;
        gsCalendarDate = gsCalendarMode == QLatin1String("Export-Start") ? "03/09/2004" : "03/10/2004";
    };
    auto* start = w.findChild<QLineEdit*>("txtStart");
    auto* stop = w.findChild<QLineEdit*>("txtStop");
    QTest::mouseClick(start, Qt::LeftButton);  // no date range asked for yet
    EXPECT_TRUE(asked.isEmpty());
    w.cmdDate_Click();
    // A click is the left button: the right and middle ones open nothing.
    for (QLineEdit* box : {start, stop}) {
        for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) QTest::mouseClick(box, button);
    }
    EXPECT_TRUE(asked.isEmpty());
    QTest::mouseClick(start, Qt::LeftButton);
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_EQ(asked, (QStringList{"Export-Start", "Export-Stop"}));
    EXPECT_EQ(start->text(), QStringLiteral("03/09/2004"));
    EXPECT_EQ(stop->text(), QStringLiteral("03/10/2004"));
    EXPECT_TRUE(ButtonOf(&w, "cmdOk")->isEnabled());
}

// Each case changes the database, then builds a window, because loading reads the settings and
// checks the location table. The changes accumulate: the third case renames a table that already
// holds the second case's row.
TEST_F(WindowTest, LoadingReadsTheSettingsAndTheListTimeLocationCheckSpeaks)
{
    gsIniFile = "orvane.ini";
    struct Case {
        const char* name;
        const char* change;  // to the database before the window loads
        int offered;         // data types listed
        QString status;
        QString messageStart;  // "" when no box shows
    };
    const std::vector<Case> cases = {
        {"no locations", "", 1, "There are no records available.", ""},
        {"a location", "INSERT INTO CommonLocations (CommonLocationNumber, LocationName) VALUES (1, 'Depot')", 2, "", ""},
        {"table unreadable", "ALTER TABLE CommonLocations RENAME TO Gone", 1, "Error opening Pinpoint  data.",
         "Error opening Pinpoint  data.\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty change string (first character zero) means the database is left as it is.
        if (*c.change) Exec(c.change);
        // A stale name is set first, so the check below proves the load replaced it.
        gsDBName = "stale.mdb";
        MsgBoxRecorder boxes;
        frmExport w;
        EXPECT_EQ(gsDBName, QStringLiteral("tracking.mdb"));
        EXPECT_EQ(w.findChild<QListWidget*>("lstTables")->count(), c.offered);
        EXPECT_EQ(w.StatusText(), c.status);
        if (c.messageStart.isEmpty()) {
            EXPECT_TRUE(boxes.shown.empty());
        } else {
            ASSERT_EQ(boxes.shown.size(), 1u);
            // The box starts with the status text plus "\r" and carries more text after it.
            EXPECT_TRUE(boxes.shown[0].prompt.startsWith(c.messageStart));
            EXPECT_GT(boxes.shown[0].prompt.size(), c.messageStart.size());  // with the description
        }
    }
}

// A data type with rows to export empties the status the load left ("There
// are no records available." for the missing pinpoints).
TEST_F(WindowTest, ATypeWithRowsEmptiesTheStatus)
{
    // Checks that a type with rows clears the status left by the load. The GPS case seeds one
    // point; a null rows string means three time rows instead.
    const struct { const char* ini; const char* type; const char* rows; } cases[] = {
        {"orvane.ini", "GPS Data", "INSERT INTO GPSCoordinates (TrackID, DownloadID, RCVTime) VALUES (1, 1, 1)"},
        {"Pomel.ini", "Time Data", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        gsIniFile = QString::fromLatin1(c.ini);
        psArgument = "KTL11";
        if (c.rows) Exec(c.rows);
        else AddTimeRows(3);
        MsgBoxRecorder boxes;
        frmExport w;
        // The load leaves "There are no records available." in both cases, before any type is
        // chosen.
        ASSERT_EQ(w.StatusText(), QStringLiteral("There are no records available."));
        w.SelectDataType(QString::fromLatin1(c.type));
        EXPECT_EQ(w.StatusText(), QString());
        EXPECT_TRUE(boxes.shown.empty());
    }
}

// Enter in the data-type list chooses the type and nothing else: the window
// stays for the export (no button takes the Enter).
TEST_F(WindowTest, EnterInTheDataTypeListChoosesTheTypeAndTheWindowStays)
{
    // Checks that Enter in the type list and then in the field grid only moves on, closing
    // nothing; the status recorder confirms no box appears.
    gsIniFile = "orvane.ini";
    Exec("INSERT INTO GPSCoordinates (TrackID, DownloadID, RCVTime) VALUES (1, 1, 1)");
    MsgBoxRecorder boxes;
    frmExport w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* list = w.findChild<QListWidget*>("lstTables");
    list->setFocus(Qt::TabFocusReason);
    // Down moves the keyboard's place onto the one listed entry, GPS Data.
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentItem()->text(), QStringLiteral("GPS Data"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w.ExportTableName, QStringLiteral("GPSCoordinates"));
    EXPECT_TRUE(w.isVisible());
    // Choosing a type hides the type list, and the focus moves on to the field grid.
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(boxes.shown.empty());
    // The focus goes on to the field grid, where Enter closes nothing either.
    EXPECT_EQ(QApplication::focusWidget(), w.findChild<cSpreadGrid*>("fpFields"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(w.isVisible());
}

// Checks how the chooser builds its lines and which track OK hands back, for a single checked line
// and for the all-subjects line.
TEST_F(WindowTest, SubjectChooserListsPairsAndHandsBackTheCheckedLine)
{
    gsIniFile = "Pomel.ini";
    Exec("INSERT INTO EmployeeInfo (EmployeeNumber, FirstName) VALUES (4, 'Ann')");
    Exec("INSERT INTO VehicleInfo (VehicleNumber, LicenseNumber) VALUES (7, 'LIC7')");
    // Tracks 10, 11 and 12 share employee 4 and vehicle 7; vehicle 8 and employee -99 have no
    // records. These give one line per pair plus an all-subjects line: 4 lines.
    Exec("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) VALUES "
         "(10, 4, 7, 20040303), (11, 4, 7, 20040301), (12, 4, 7, 20040302), (13, 4, 8, 20040301), (14, -99, 7, 20040301)");
    MsgBoxRecorder boxes;
    frmTrackSubjects chooser;
    auto* list = chooser.lstTrackingSubject();
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("All Subjects"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("UnAssigned Individual - LIC7"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("Ann - LIC7"));
    // The shared pair's line carries track 11, the pair's track with the earliest TrackingDate.
    EXPECT_EQ(list->item(2)->data(Qt::UserRole).toInt(), 11);
    EXPECT_EQ(list->item(3)->text(), QStringLiteral("Ann - UnAssigned Tracker"));
    chooser.cmdOk_Click();
    // OK with nothing checked shows a box and hands back nothing.
    EXPECT_EQ(boxes.shown.back().prompt, QStringLiteral("Please Make a Selection"));
    list->item(2)->setCheckState(Qt::Checked);
    list->item(3)->setCheckState(Qt::Checked);
    // Checking a second line unchecks the first, so at most one line is ticked at a time.
    EXPECT_EQ(list->item(2)->checkState(), Qt::Unchecked);
    list->setCurrentRow(1);  // highlighted, not checked
    chooser.resize(360, 260);
    SaveScreenshot(&chooser, "pontera-subjects");
    chooser.cmdOk_Click();
    EXPECT_EQ(glSubjectTrackID, 13);
    EXPECT_EQ(glSubjectTrackIDs, std::vector<qint32>{13});

    frmTrackSubjects all;
    all.lstTrackingSubject()->item(0)->setCheckState(Qt::Checked);
    all.cmdOk_Click();
    // With the all-subjects line checked, the ID list starts with 0 and then lists each subject's
    // track. glSubjectTrackID becomes 3, the number of subjects.
    EXPECT_EQ(glSubjectTrackID, 3);
    EXPECT_EQ(glSubjectTrackIDs, (std::vector<qint32>{0, 14, 11, 13}));
}

// A click on a subject's check box makes that line current: Space then
// clears the subject just ticked, and ticks no other.
TEST_F(WindowTest, SpaceAfterAClickOnASubjectsBoxActsOnThatSubject)
{
    gsIniFile = "Pomel.ini";
    Exec("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) VALUES "
         "(10, 4, 7, 20040303), (11, 5, 7, 20040303)");
    frmTrackSubjects chooser;
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    auto* list = chooser.lstTrackingSubject();
    ASSERT_EQ(list->count(), 3);
    list->setFocus();
    list->setCurrentRow(0);
    ClickCheckBox(*list, list->model()->index(2, 0));
    EXPECT_EQ(TickMarks(*list), QStringLiteral("--x"));
    EXPECT_EQ(list->currentRow(), 2);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(TickMarks(*list), QStringLiteral("---"));
}

// In each of pontera's views with check boxes, a real click on the box of a
// line the view's lower edge cuts ticks that line, makes it current and
// selected; Space then clears it, and ticked again the window takes that
// line: the field numbered first and previewed, the subject whose track the
// calendar and the scan read.
TEST_F(WindowTest, AClickOnTheBoxOfALineTheEdgeCutsTicksThatLine)
{
    gsIniFile = "Pomel.ini";
    psArgument = "KTL11";
    AddTimeRows(5);
    Exec("INSERT INTO VehicleInfo (VehicleNumber, LicenseNumber) VALUES (7, 'LIC7')");
    for (int i = 1; i <= 8; ++i) {
        Exec("INSERT INTO EmployeeInfo (EmployeeNumber, FirstName) VALUES (?, ?)", {i, QStringLiteral("Driver%1").arg(i)});
        Exec("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) "
             "VALUES (?, ?, 7, 20040301)",
             {20 + i, i});
    }
    struct Case {
        const char* view;
        std::function<std::unique_ptr<QWidget>()> open;
        int line;  // counted from 0
        // "" when the window took the line ticked, else what it took.
        std::function<std::string(QWidget& window, QAbstractItemView& view, int line)> taken;
    };
    const Case cases[] = {
        {"fpFields",
         [] {
             auto w = std::make_unique<frmExport>();
             w->SelectDataType("Time Data");
             return std::unique_ptr<QWidget>(std::move(w));
         },
         5,
         [](QWidget& w, QAbstractItemView& view, int line) -> std::string {
             auto& fields = static_cast<cSpreadGrid&>(view);
             if (fields.Text(2, line + 1) != QLatin1String("Field 1"))
                 return "the field numbered first is not the one ticked";
             if (w.findChild<cSpreadGrid*>("fpRecords")->Text(2, 0) != fields.Text(3, line + 1))
                 return "the records grid shows another field";
             return {};
         }},
        {"lstTrackingSubject", [] { return std::unique_ptr<QWidget>(std::make_unique<frmTrackSubjects>()); }, 4,
         [](QWidget& w, QAbstractItemView& view, int line) -> std::string {
             // OK is pressed with a real mouse click, and the handed-back track is compared with
             // the TrackID stored on the line.
             QTest::mouseClick(ButtonOf(&w, "cmdOk"), Qt::LeftButton);
             const int track = view.model()->index(line, 0).data(Qt::UserRole).toInt();
             if (glSubjectTrackID != track || glSubjectTrackIDs != std::vector<qint32>{track})
                 return "the chooser handed back track " + std::to_string(glSubjectTrackID) + ", not "
                        + std::to_string(track);
             return {};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        // The fixture clears the subject globals only at TearDown, so each case resets them
        // itself.
        glSubjectTrackID = 0;
        glSubjectTrackIDs.clear();
        const std::unique_ptr<QWidget> window = c.open();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        auto* view = window->findChild<QAbstractItemView*>(c.view);
        ASSERT_TRUE(view);
        // A line must exist below the cut one, or the view could not cut it at its lower edge.
        ASSERT_GT(view->model()->rowCount(), c.line + 1) << "a line below the one cut";
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, 0));
        const QModelIndex cut = view->model()->index(c.line, 0);
        // ClickCheckBoxOfCutLine returns an empty string when the click ticked the line and made
        // it current and selected, else a description of what went wrong.
        EXPECT_EQ(ClickCheckBoxOfCutLine(*view, cut), "");
        QTest::keyClick(view, Qt::Key_Space);
        // After Space no line at all is checked: Space cleared the cut line and ticked nothing
        // else.
        for (int r = 0; r < view->model()->rowCount(); ++r)
            EXPECT_NE(view->model()->index(r, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked)) << "line " << r;
        ClickCheckBox(*view, cut);
        EXPECT_EQ(cut.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        EXPECT_EQ(c.taken(*window, *view, c.line), "");
    }
}

// Enter in the subject list is no OK (the chooser has no default button);
// Escape is Cancel.
TEST_F(WindowTest, SubjectChooserTakesEnterInTheListAsNothingAndEscapeAsCancel)
{
    // Checks that Enter in the subject list runs no OK, since no box appears, while Escape rejects
    // the dialog.
    gsIniFile = "Pomel.ini";
    Exec("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) VALUES "
         "(10, 4, 7, 20040303)");
    MsgBoxRecorder boxes;
    frmTrackSubjects chooser;
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    auto* list = chooser.lstTrackingSubject();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(boxes.shown.empty()) << "OK ran";
    EXPECT_TRUE(chooser.isVisible());
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(chooser.result(), QDialog::Rejected);
}

// The recursive CTE inserts tracks 1 to 2499, all for employee 1 and vehicle 1. That gives two
// lines, the all-subjects line and one pair. One more track, 2500, makes the fill refuse with a
// single message line and one box.
TEST_F(WindowTest, SubjectChooserRefusesTwentyFiveHundredTracks)
{
    Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2499) "
         "INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) SELECT i, 1, 1, i FROM n");
    MsgBoxRecorder boxes;
    EXPECT_EQ(FillSubjectList(*goDatabase, true).size(), 2u);
    Exec("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) VALUES (2500, 1, 1, 1)");
    const auto lines = FillSubjectList(*goDatabase, true);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, QStringLiteral("Track activity not available."));
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// Cells are counted from index 0 on Sunday, and cells without a day hold 0. May 2004 begins on a
// Saturday, so the 1st sits at index 6 and the 31st at 36. February 2009 begins on a Sunday and
// has 28 days, at indices 0 to 27.
TEST(ExportCalendarLayout, MonthsStartOnTheirWeekday)
{
    const auto may = LayoutMonth(2004, 5);
    EXPECT_EQ(may[6], 1);
    EXPECT_EQ(may[36], 31);
    EXPECT_EQ(may[0], 0);
    EXPECT_EQ(may[37], 0);
    const auto feb = LayoutMonth(2009, 2);
    EXPECT_EQ(feb[0], 1);
    EXPECT_EQ(feb[27], 28);
    EXPECT_EQ(feb[28], 0);
    // The day is replaced by 01. The test expects a year of 2051 to come back as 1951 while 2050
    // stays 2050.
    EXPECT_EQ(BuildMonthStartFieldDate("5/7/2051"), QStringLiteral("19510501"));
    EXPECT_EQ(BuildMonthStartFieldDate("5/7/2050"), QStringLiteral("20500501"));
    EXPECT_EQ(BuildFieldDate("12/12/2004"), QStringLiteral("20041212"));
}

// Checks which days the calendar enables and that a picked day survives a month change and is
// handed back by OK.
TEST_F(WindowTest, CalendarEnablesDaysWithDataAndHandsBackThePick)
{
    // Only rows with Approved 1 and ExportID 0 count: 20 May is exported and 21 May has ExportID
    // 1, so only the 3rd and the 17th are enabled. The two rows on the 3rd still give one day.
    Exec("INSERT INTO JobTimeRecords (NewTimeRecordID, \"Date\", Approved, ExportID) VALUES "
         "(1, 20040503, 1, 0), (2, 20040503, 1, 0), (3, 20040517, 1, 0), (4, 20040520, 2, 1), (5, 20040521, 1, 1)");
    gsCalendarMode = "Export-Start";
    frmExportCalendar calendar("JobTimeRecords", 0, nullptr, QDate(2004, 5, 12));
    EXPECT_EQ(calendar.findChild<QLabel*>("lblCalendarInfo")->text(),
              QStringLiteral("Days Available for the Month of May  2004"));
    for (int k = 1; k <= 42; ++k) {
        const QString caption = calendar.cmdD(k)->text();
        const bool expected = caption == "3" || caption == "17";
        EXPECT_EQ(calendar.cmdD(k)->isEnabled(), expected) << k;
    }
    EXPECT_FALSE(calendar.cmdD(1)->isEnabled());  // blank
    EXPECT_TRUE(calendar.cmdD(1)->text().isEmpty());
    // May's 1st is in cell 7 (index 6 counted from 0), so cell 9 is the 3rd.
    calendar.cmdD_Click(9);  // the 3rd
    EXPECT_EQ(calendar.ChosenDate(), QStringLiteral("05/03/2004"));
    calendar.resize(360, 330);
    SaveScreenshot(&calendar, "pontera-calendar");
    // A month change keeps the pick; OK hands it back.
    calendar.Calendar1()->NextMonth();
    EXPECT_EQ(calendar.findChild<QLabel*>("lblCalendarInfo")->text(),
              QStringLiteral("Days Available for the Month of June  2004"));
    calendar.cmdReturnDate_Click();
    EXPECT_EQ(gsCalendarDate, QStringLiteral("05/03/2004"));
}

// What the export window finds after OK, Cancel or the close box (closed as
// the window system closes it), with and without a day picked by the mouse.
TEST_F(WindowTest, CalendarHandBackMatrix)
{
    enum Way { Ok, Cancel, CloseBox };
    struct Case { const char* mode; Way way; bool pick; const char* result; };
    const std::vector<Case> cases = {
        {"Export-Start", Ok, true, "05/07/2004"},       {"Export-Start", Ok, false, ""},
        {"Export-Start", Cancel, true, "00/00/0000"},   {"Export-Start", CloseBox, true, "05/07/2004"},
        {"Export-Start", CloseBox, false, "00/00/0000"}, {"Export-Stop", Ok, true, "05/07/2004"},
        {"Export-Stop", Ok, false, ""},                 {"Export-Stop", Cancel, true, ""},
        {"Export-Stop", CloseBox, true, "05/07/2004"},  {"Export-Stop", CloseBox, false, ""}};
    for (const Case& c : cases) {
        // The way of closing is traced as its enum number.
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.way) + (c.pick ? " picked" : ""));
        gsCalendarMode = c.mode;
        frmExportCalendar calendar("CommonLocations", 0, nullptr, QDate(2004, 5, 12));
        calendar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&calendar));
        // With May starting in cell 7, cell 13 is the 7th.
        if (c.pick) QTest::mouseClick(calendar.cmdD(13), Qt::LeftButton);  // the 7th
        if (c.way == Ok) QTest::mouseClick(calendar.findChild<QPushButton*>("cmdReturnDate"), Qt::LeftButton);
        else if (c.way == Cancel) QTest::mouseClick(calendar.findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
        else testsupport::CloseByTitleBar(&calendar);
        EXPECT_FALSE(calendar.isVisible());
        EXPECT_EQ(gsCalendarDate, QString::fromUtf8(c.result));
    }
}

// Text values stay quoted even when they read "True"; numbers are bare and booleans become #TRUE#.
// An empty number is written as an empty quoted field.
TEST(PreviewText, HeadingsAndLines)
{
    // The lines as the file holds them.
    EXPECT_EQ(PreviewHeadingText({"A", "B"}), QStringLiteral("\"A\",\"B\""));
    EXPECT_EQ(PreviewLineText({"True", "True"}, {"Text", "Text"}), QStringLiteral("\"True\",\"True\""));
    EXPECT_EQ(PreviewLineText({"1", "True"}, {"Number", "boolean"}), QStringLiteral("1,#TRUE#"));
    EXPECT_EQ(PreviewLineText({"Lee Roe", ""}, {"Text", "Number"}), QStringLiteral("\"Lee Roe\",\"\""));
    EXPECT_EQ(PreviewSummaryText(19), QStringLiteral("19  Record(s) found"));
}

namespace {
// Records the last folder and file name the chooser handed over; an empty name means nothing was
// handed.
struct FakeImportWindow : ImportFileTarget {
    void ShowChosenFile(const QString& f, const QString& n) override
    {
        folder = f;
        name = n;
    }
    QString folder;
    QString name;
};
}  // namespace

// Checks drive handling and the file hand-over: an unready drive asks Retry or Cancel, and a
// clicked file reaches the import window with its folder.
TEST(FolderChooser, HandsTheClickedFileToTheImportWindow)
{
    testsupport::TempWorkspace ws;
    QDir().mkpath(ws.File("Import"));
    ASSERT_TRUE(ws.WriteFile("Import/loc.txt", "x"));
    ASSERT_TRUE(ws.WriteFile("Import/b.csv", "y"));
    FakeImportWindow import;
    frmGetPathAndFile chooser(&import);
    MsgBoxRecorder boxes;
    // The queued answers are Retry and then Cancel. Retry checks the unready drive again (the
    // second box), and Cancel moves on to the ready Work drive.
    boxes.answers = {vbRetry, vbCancel};
    chooser.SetDrives({{"Card", ws.File("missing"), false}, {"Work", ws.Path(), true}});
    // Not ready: Retry asks again, Cancel moves to the second drive.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].prompt, QStringLiteral("Selected Drive is not Available."));
    EXPECT_EQ(boxes.shown[0].style, int(vbRetryCancel));
    EXPECT_EQ(chooser.CurrentFolder(), ws.Path());
    chooser.Dir1_Change(ws.File("Import"));
    EXPECT_EQ(chooser.FileEntries(), (QStringList{"b.csv", "loc.txt"}));
    chooser.resize(520, 360);
    // The pause lets the background fill of the folder list show in the screenshot.
    QTest::qWait(300);  // the folder list fills in the background
    SaveScreenshot(&chooser, "pontera-folder-chooser");
    chooser.File1_Click("loc.txt");
    // The folder is handed over with a trailing "/", but the root "/" is not doubled.
    EXPECT_EQ(import.folder, ws.File("Import") + "/");
    EXPECT_EQ(import.name, QStringLiteral("loc.txt"));
    chooser.Dir1_Change("/");
    chooser.File1_Click("root.txt");
    EXPECT_EQ(import.folder, QStringLiteral("/"));
}

// Tab moves focus to the next widget and leaves the current cell where it was.
TEST(SpreadGrid, TabLeavesTheGridAndMovesNoCell)
{
    QWidget window;
    auto* grid = new cSpreadGrid(&window);
    auto* next = new QLineEdit(&window);
    grid->SetMaxCols(2);
    grid->SetMaxRows(2);
    grid->setCurrentCell(0, 0);
    window.show();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(grid->currentColumn(), 0);
    EXPECT_EQ(window.focusWidget(), next);
}

// A click on a row's check box makes that row current, so Space then acts on
// the row just clicked; the tick's signal already sees the row current.
TEST(SpreadGrid, AClickOnACheckBoxMakesItsRowCurrent)
{
    QWidget window;
    auto* grid = new cSpreadGrid(&window);
    grid->SetMaxCols(2);
    grid->SetMaxRows(4);
    for (int r = 1; r <= 4; ++r) grid->SetCheckBox(1, r);
    grid->resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    grid->setFocus();
    // setCurrentCell counts from 0, so this is row 0; check-box column 1 in the grid's 1-based
    // calls is column 0 here.
    grid->setCurrentCell(0, 1);
    std::vector<std::pair<int, int>> seen;  // (row ticked, current row) at each signal
    QObject::connect(grid, &cSpreadGrid::ButtonClicked,
                     [&](int, int row, int) { seen.emplace_back(row, grid->currentRow() + 1); });
    const auto ticked = [grid] {
        QString marks;
        for (int r = 1; r <= 4; ++r) marks += grid->Checked(1, r) ? 'x' : '-';
        return marks;
    };
    ClickCheckBox(*grid, 1, 3);
    EXPECT_EQ(ticked(), QStringLiteral("--x-"));
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_EQ(grid->currentColumn(), 0);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(ticked(), QStringLiteral("----"));
    ClickCheckBox(*grid, 1, 2);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(ticked(), QStringLiteral("-xx-"));
    EXPECT_EQ(grid->currentRow(), 2);
    // A locked box neither ticks nor takes the current cell.
    grid->SetLocked(1, 4, true);
    ClickCheckBox(*grid, 1, 4);
    EXPECT_EQ(ticked(), QStringLiteral("-xx-"));
    EXPECT_EQ(grid->currentRow(), 2);
    // Traced: the click on row 3, Space on row 3, the click on row 2, then Down to row 3 and
    // Space. The locked row 4 emits nothing, so there are four entries.
    const std::vector<std::pair<int, int>> expected = {{3, 3}, {3, 3}, {2, 2}, {3, 3}};
    EXPECT_EQ(seen, expected);
}

// A click on the check box of a line the view's lower edge cuts ticks that
// line and makes it current and selected, in a grid and in a check-box list
// alike: the view does not bring the line into sight under the pointer
// first. Space then acts on the same line.
TEST(CheckClicks, AClickOnTheBoxOfALineTheEdgeCutsTicksThatLine)
{
    struct Case {
        const char* view;
        std::function<QAbstractItemView*(QWidget&)> make;
    };
    const Case cases[] = {
        {"grid",
         [](QWidget& window) -> QAbstractItemView* {
             auto* grid = new cSpreadGrid(&window);
             grid->SetMaxCols(2);
             grid->SetMaxRows(12);
             for (int r = 1; r <= 12; ++r) {
                 grid->SetCheckBox(1, r);
                 grid->SetText(2, r, QStringLiteral("Field %1").arg(r));
             }
             return grid;
         }},
        {"list",
         [](QWidget& window) -> QAbstractItemView* {
             auto* list = new QListWidget(&window);
             for (int r = 1; r <= 12; ++r) {
                 auto* item = new QListWidgetItem(QStringLiteral("Driver%1").arg(r), list);
                 item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                 item->setCheckState(Qt::Unchecked);
             }
             // The plain QListWidget gets MakeCheckClicksCurrent so its check-box clicks behave as
             // the grid's do.
             MakeCheckClicksCurrent(list);
             return list;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        QAbstractItemView* view = c.make(window);
        layout->addWidget(view);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        view->setFocus();
        const QModelIndex first = view->model()->index(0, 0);
        view->setCurrentIndex(first);
        const QModelIndex cut = view->model()->index(5, 0);
        EXPECT_EQ(ClickCheckBoxOfCutLine(*view, cut), "");
        QTest::keyClick(view, Qt::Key_Space);
        EXPECT_NE(cut.data(Qt::CheckStateRole).toInt(), int(Qt::Checked)) << "Space acted elsewhere";
        EXPECT_NE(view->model()->index(6, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        EXPECT_NE(first.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // A line made current by the program and left unselected (as a
        // window puts its keyboard's place) is selected by the click too.
        const QModelIndex placed = view->model()->index(2, 0);
        // Clear makes the line current without selecting it, and the ASSERT confirms that state
        // before the click.
        view->selectionModel()->setCurrentIndex(placed, QItemSelectionModel::Clear);
        ASSERT_FALSE(view->selectionModel()->isSelected(placed));
        EXPECT_EQ(ClickCheckBoxOfCutLine(*view, placed), "");
    }
}

// A keyboard move in the file list is a click on the file, as the mouse's.
TEST(FolderChooser, AKeyboardMoveInTheFileListHandsTheFileOver)
{
    testsupport::TempWorkspace ws;
    QDir().mkpath(ws.File("Import"));
    ASSERT_TRUE(ws.WriteFile("Import/loc.txt", "x"));
    ASSERT_TRUE(ws.WriteFile("Import/b.csv", "y"));
    // Each case sets a start row (-1 for none), then presses a key and expects the file that key
    // reaches. The files are sorted "b.csv", "loc.txt", so L finds loc.txt by keyboard search.
    const struct { int from; Qt::Key key; const char* file; } keys[] = {
        {-1, Qt::Key_Down, "b.csv"}, {0, Qt::Key_End, "loc.txt"}, {0, Qt::Key_L, "loc.txt"}, {1, Qt::Key_Home, "b.csv"}};
    // Each key gets a fresh chooser and fake window, so an earlier hand-over cannot satisfy a
    // later check.
    for (const auto& [from, key, file] : keys) {
        FakeImportWindow import;
        frmGetPathAndFile chooser(&import);
        chooser.SetDrives({{"Work", ws.Path(), true}});
        chooser.Dir1_Change(ws.File("Import"));
        auto* files = chooser.findChild<QListWidget*>(QStringLiteral("File1"));
        ASSERT_TRUE(files);
        files->setCurrentRow(from);
        QTest::keyClick(files, Qt::Key_Tab);
        // Tab moves the focus away and hands over nothing, so the name must still be empty before
        // the key.
        EXPECT_TRUE(import.name.isEmpty()) << "Tab chooses nothing";
        QTest::keyClick(files, key);
        EXPECT_EQ(import.name, QString::fromLatin1(file)) << key;
    }
}

// Tab onto the folder list chooses no folder: the file list keeps the
// folder the user chose; a click on a folder lists its files.
TEST(FolderChooser, TabOntoTheFolderListKeepsTheFiles)
{
    // Checks that Tab onto the folder list keeps the chosen folder's files, while a real click on
    // a folder lists that folder's files.
    testsupport::TempWorkspace ws;
    QDir().mkpath(ws.File("A"));
    QDir().mkpath(ws.File("Import"));
    ASSERT_TRUE(ws.WriteFile("A/a.txt", "x"));
    ASSERT_TRUE(ws.WriteFile("Import/loc.txt", "x"));
    FakeImportWindow import;
    frmGetPathAndFile chooser(&import);
    chooser.SetDrives({{"Work", ws.Path(), true}});
    auto* folders = chooser.findChild<QTreeView*>(QStringLiteral("Dir1"));
    ASSERT_TRUE(folders);
    // The folder list fills in the background: wait for its two folders.
    auto* model = qobject_cast<QFileSystemModel*>(folders->model());
    ASSERT_TRUE(model);
    // Each wait allows up to 30 seconds per directoryLoaded signal, and the loop ends once the
    // root lists both folders.
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    while (model->rowCount(folders->rootIndex()) < 2) ASSERT_TRUE(loaded.wait(30000));
    chooser.Dir1_Change(ws.File("Import"));
    chooser.show();
    chooser.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&chooser));
    chooser.findChild<QWidget*>(QStringLiteral("Drive1"))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), folders);
    EXPECT_EQ(chooser.FileEntries(), QStringList{"loc.txt"});
    EXPECT_EQ(chooser.CurrentFolder(), ws.File("Import"));
    const QModelIndex a = model->index(ws.File("A"));
    // A real click at the centre of folder A's row lists a.txt and hands no file over.
    QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, folders->visualRect(a).center());
    EXPECT_EQ(chooser.FileEntries(), QStringList{"a.txt"});
    EXPECT_TRUE(import.name.isEmpty());
}

// Checks that several subjects fill the records in the order of the ID list, and that a later
// export of more than 200 points asks first.
TEST_F(WindowTest, SeveralSubjectsFillThePreviewInOrder)
{
    gsIniFile = "orvane.ini";
    AddGpsSubject(1, 5);
    AddGpsSubject(2, 8);
    AddGpsSubject(3, 30);
    frmExport w;
    w.SelectDataType("GPS Data");
    Tick(w, "TrackID");
    w.ShowSubjectChooser = [](frmExport*) {
        glSubjectTrackIDs = {0, 1, 2, 3};
        glSubjectTrackID = 3;
    };
    w.cmdAll_Click();
    PickDates(w, "03/01/2004", "03/01/2004");
    w.cmdOk_Click();
    // Tracks 1, 2 and 3 hold 5, 8 and 30 points, which gives 43 in all.
    EXPECT_EQ(w.StatusText(), QStringLiteral("First 20 records out of 43 found"));
    auto* records = w.findChild<cSpreadGrid*>("fpRecords");
    ASSERT_EQ(records->MaxRows(), 20);
    // Rows 1 to 5 are track 1 and rows 6 to 13 track 2, so row 14 is the first of track 3.
    EXPECT_EQ(records->Text(2, 5), QStringLiteral("1"));
    EXPECT_EQ(records->Text(2, 6), QStringLiteral("2"));
    EXPECT_EQ(records->Text(2, 13), QStringLiteral("2"));
    EXPECT_EQ(records->Text(2, 14), QStringLiteral("3"));

    // 43 points ask nothing; above 200 they ask, and No writes nothing.
    for (int i = 0; i < 158; ++i)
        Exec("INSERT INTO GPSCoordinates (TrackID, Longitude, Latitude, RCVDate, RCVTime, Speed) VALUES (3, 1, 1, 20040301, ?, 0)",
             {90000 + i});
    // The recorder is created after this preview click, so only boxes from the writing click are
    // counted.
    w.cmdPreviewExport_Click();
    MsgBoxRecorder boxes;
    boxes.answers = {vbNo};
    FileDialogAnswer answer(m_ws.File("gps.txt"));
    w.cmdPreviewExport_Click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The question counts the rows again when writing: 43 plus the 158 added after OK gives 201,
    // above 200.
    EXPECT_EQ(boxes.shown[0].prompt, LongExportQuestion(201));
    EXPECT_EQ(w.StatusText(), QStringLiteral("Process cancel"));
    EXPECT_FALSE(QFileInfo::exists(m_ws.File("gps.txt")));
}

// Checks two routines the window's flow never calls: opening the database from the settings and
// previewing every GPS point without a subject or date range.
TEST_F(WindowTest, TheUncalledRoutinesOpenOnceAndPreviewEveryPoint)
{
    Exec("INSERT INTO GPSCoordinates (TrackID, Longitude, Latitude, RCVDate, RCVTime, Speed) VALUES "
         "(1, -1, -1, 20040301, 80000, 0), (2, 0.5, 1, 20040302, 80001, 3)");
    frmExport w;
    const auto before = goDAO;
    EXPECT_TRUE(w.OpenDatabaseFromSettings());
    // With the database already open, goDAO stays the same handle.
    EXPECT_EQ(goDAO, before);
    EXPECT_TRUE(gbExportDatabaseOpen);
    ASSERT_TRUE(w.PreviewAllGPSPoints());
    EXPECT_EQ(w.RecordCount(), 2);
    // All points are loaded, and the second one's column 3 holds 0.5.
    EXPECT_EQ(w.findChild<cSpreadGrid*>("fpRecords")->Text(3, 2), QStringLiteral("0.5"));
    MsgBoxRecorder boxes;
    // With an empty database name, the open fails with a box.
    gsDBName.clear();
    EXPECT_FALSE(w.OpenDatabaseFromSettings());
    EXPECT_EQ(boxes.shown.back().prompt, QStringLiteral("Cannot open database"));
}
