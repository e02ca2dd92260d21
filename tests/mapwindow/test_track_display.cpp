// The historical display in the main window: subject list, ticking,
// presentation, lookups, lists, bitmaps, speed legend, drawing and ClearMap.
#include "MainWindowFixture.h"
#include "TrackFixture.h"

#include "core/MessageBox.h"
#include "mapwindow/LocationServices.h"
#include "mapwindow/Primary.h"
#include "mapwindow/TrackDisplay.h"
#include "mapwindow/frmSpeed.h"
#include "mapwindow/frmTrackingParameters.h"
#include "platform/ini/IniFile.h"
#include "platform/streetmap/cMapCanvas.h"
#include "platform/streetmap/cStreetMap.h"
#include "tests/support/GridClicks.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <cmath>

using namespace tracktest;

namespace {
// Builds one Primary window over the fixture's track database, which is shared as goDatabase and
// as the map's own connection. The query dialog is replaced by a function, so no modal window
// waits for a user.
class TrackDisplayTest : public TrackDbTest {
protected:
    void SetUp() override
    {
        TrackDbTest::SetUp();
        goDatabase = Db;
        // The system folder is the workspace, which is where GetNextBitmap looks for marker files
        // in MarkerBitmaps.
        gsSystemPath = Ws.Path() + "/";
        Window = std::make_unique<Primary>();
        Window->SetZelkMapDB(Db);
        Window->resize(900, 600);
        Tracks = Window->Tracks();
        // The dialog picks the first date, or presses Close.
        Tracks->RunQueryDialog = [this](frmTrackingParameters& dialog) {
            // Counts the dialogs and copies gTrackingParameters as they stood when the dialog
            // opened; the tests read that copy as what was offered.
            ++DialogsShown;
            Offered = gTrackingParameters;
            if (CancelDialog) return dialog.cmdcancelTracking_Click();
            if (dialog.lstDates()->isVisible() || dialog.Mode() == QueryMode::MapSingle)
                dialog.lstDates()->setCurrentRow(0);
            dialog.cmdTrackingSubjects_Click();
        };
    }
    void TearDown() override
    {
        // The window is destroyed before goDatabase is released and before the base class's own
        // teardown.
        Window.reset();
        goDatabase.reset();
        TrackDbTest::TearDown();
    }
    // Van 7 driven by Ann on two days with a stop; van 9 by Bob on one.
    void TwoSubjects()
    {
        Employee(1, "Ann");
        Employee(2, "Bob");
        Vehicle(7, "VAN7", "S7");
        Vehicle(9, "VAN9", "S9");
        Track(11, 1, 7, 20240302);
        Track(10, 1, 7, 20240301);
        Track(20, 2, 9, 20240301);
        // Four points ten seconds apart run from 08:00:00 to 08:00:30, then one comes at 08:10:00.
        // The 570-second gap (9 minutes 30 seconds) is the stop.
        for (int i = 0; i < 4; ++i) Point(10, 20240301, 80000 + i * 10, -1.00 - i * 0.001, 50.0);
        Point(10, 20240301, 81000, -1.004, 50.0);  // a 9'30" stop before it
        Point(11, 20240302, 90000, -1.01, 50.01);
        Point(11, 20240302, 90010, -1.02, 50.02);
        Point(20, 20240301, 70000, -1.10, 50.1);
        Point(20, 20240301, 70010, -1.11, 50.1);
    }
    // Gives the row whose text matches exactly, or -1 when no row has that text.
    int Row(const QString& text) const
    {
        for (int i = 0; i < Tracks->lstTrackingSubject()->count(); ++i)
            if (Tracks->lstTrackingSubject()->item(i)->text() == text) return i;
        return -1;
    }
    // Goes through the display's own tick handling, so a tick presents the dialog, loads the track
    // and draws it.
    void Tick(int row, bool on) { Tracks->SetItemChecked(row, on); }
    // Slot 0 of van 7 and Ann with one day (and the empty last entry).
    void SlotDayWithStops(std::vector<TrackStopRecord> stops)
    {
        // Slot 0 is given a subject, so BuildStopsList has one day's stops to list.
        TrackingInfoRecord& slot = Tracks->TrackingInfo[0];
        slot.EmployeeNumber = 1;
        slot.VehicleNumber = 7;
        slot.TrackDays.resize(2);
        slot.TrackDays[0].StopCount = int(stops.size());
        slot.TrackDays[0].Stops = std::move(stops);
    }

    MsgBoxRecorder Boxes;
    std::unique_ptr<Primary> Window;
    TrackDisplay* Tracks = nullptr;
    int DialogsShown = 0;
    bool CancelDialog = false;
    TrackingParameters Offered;
};

// Records each call by name in order, so tests can check the sequence. The menu click toggles
// Shown, and a pick hits only when both coordinates lie within 0.0005 degrees.
struct FakeLocations : LocationServices {
    std::vector<FixedLocation> Pins;
    QStringList Calls;
    bool Shown = true;
    bool CanMarkLocation() const override { return true; }
    void LoadFixedMapObjectsArray() override { Calls << "LoadFixedMapObjectsArray"; }
    void LoadFixedMapObjects(const QString& kind, int) override { Calls << "LoadFixedMapObjects(" + kind + ")"; }
    std::vector<FixedLocation> FixedLocations() const override { return Pins; }
    void UpdatePinpoints() override { Calls << "UpdatePinpoints"; }
    bool CommonLocationsShown() const override { return Shown; }
    void mnuCommonLocations_Click() override
    {
        Calls << "mnuCommonLocations_Click";
        Shown = !Shown;
    }
    void ShowMarkLocationPanel(bool) override {}
    bool MarkLocationPanelVisible() const override { return false; }
    void optCommonLocation_Click() override {}
    void cmdMapFixedLocationOK_Click() override {}
    int GetFreeFixedSymbolID() override { return 1; }
    void ClearFixedSymbols(streetmap::cStreetMap&) override { Calls << "ClearFixedSymbols"; }
    double TestPickDistance(double x1, double y1, double x2, double y2, double, double) override
    {
        // For example, the Depot pin at -1.0001, 50.0001 is 0.0001 from a stop at -1.0, 50.0 on
        // each axis, so it is a hit at distance 10; a stop at -2.0 is a miss.
        return std::abs(x1 - x2) < 0.0005 && std::abs(y1 - y2) < 0.0005 ? 10.0 : kNoPickHit;
    }
};
TEST_F(TrackDisplayTest, SubjectListOneEntryPerPairingInOrder)
{
    TwoSubjects();
    // The track with driver -99, the track of a vehicle with no row, and Ann's day in van 9 each
    // add one pairing to the list.
    Track(30, -99, 7, 20240305);  // no driver
    Track(31, 2, 44, 20240305);   // no vehicle row
    Track(32, 1, 9, 20240306);    // Ann also drove van 9
    // False here means the list was loaded, not refused; a refused load returns true further down.
    EXPECT_FALSE(Tracks->LoadTrackingSubjectList());
    QStringList texts;
    for (int i = 0; i < Tracks->lstTrackingSubject()->count(); ++i)
        texts << Tracks->lstTrackingSubject()->item(i)->text();
    // Each pairing is one line, whatever its number of days: Ann in van 7 has two tracks but one
    // line.
    EXPECT_EQ(texts, QStringList({"VAN7 - UnAssigned Individual", "VAN7 - Ann", "VAN9 - Ann", "VAN9 - Bob",
                                  "UnAssigned Vehicle - Bob"}));
    const int ann7 = Row("VAN7 - Ann");
    // The line's user data is track 10, Ann's 03/01 track, though track 11 was stored first.
    // FirstTrackDates keeps that earliest date for each line.
    EXPECT_EQ(Tracks->lstTrackingSubject()->item(ann7)->data(Qt::UserRole).toInt(), 10);
    EXPECT_EQ(Tracks->FirstTrackDates[std::size_t(ann7)], 20240301);
}

TEST_F(TrackDisplayTest, EmptyAndRefusedLists)
{
    EXPECT_FALSE(Tracks->LoadTrackingSubjectList());
    ASSERT_EQ(Tracks->lstTrackingSubject()->count(), 1);
    EXPECT_EQ(Tracks->lstTrackingSubject()->item(0)->text(), kNoTrackActivity);
    // The placeholder line takes no tick and opens no dialog.
    Tick(0, true);  // a placeholder cannot be ticked
    EXPECT_EQ(Tracks->lstTrackingSubject()->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(DialogsShown, 0);

    // 2499 pairings are listed; many tracks of few pairings are no reason to refuse.
    ASSERT_TRUE(Db->Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2499) "
                            "INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) "
                            "SELECT i, i, 1, 20240101 FROM n"));
    ASSERT_TRUE(Db->Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                            "INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) "
                            "SELECT 10000 + i, 1, 1, 20240101 + i FROM n"));
    EXPECT_FALSE(Tracks->LoadTrackingSubjectList());
    EXPECT_EQ(Tracks->lstTrackingSubject()->count(), 2499);
    // Employee 5000 in van 1 makes a 2500th pairing, so the list is refused: one placeholder line
    // and a "Too many records" box.
    Track(50000, 5000, 1, 20240101);
    EXPECT_TRUE(Tracks->LoadTrackingSubjectList());
    ASSERT_EQ(Tracks->lstTrackingSubject()->count(), 1);
    EXPECT_EQ(Tracks->lstTrackingSubject()->item(0)->text(), kTrackActivityNotAvailable);
    ASSERT_FALSE(Boxes.shown.empty());
    EXPECT_EQ(Boxes.shown.back().title, "Too many records");
}

TEST_F(TrackDisplayTest, TickPresentsLoadsAndDraws)
{
    TwoSubjects();
    // The single-subject menu sets single mode and shows the subjects panel.
    Window->RunMenuCommand("mnuSingle");
    EXPECT_TRUE(gbSingleSubject);
    EXPECT_TRUE(Tracks->frmTrackingSubjects()->isVisibleTo(Window.get()));
    const int ann = Row("VAN7 - Ann");
    Tick(ann, true);
    EXPECT_EQ(DialogsShown, 1);
    // First presentation: from the earliest track to today, 06:00 to 22:00, 2 minutes.
    EXPECT_EQ(Offered.StartDate, 20240301);
    // Times are HHMMSS numbers: 60000 is 06:00:00 and 220000 is 22:00:00.
    EXPECT_EQ(Offered.StartTime, 60000);
    EXPECT_EQ(Offered.StopTime, 220000);
    EXPECT_EQ(Offered.TimeInterval, 2);
    EXPECT_EQ(Offered.EmployeeText, "Ann");
    EXPECT_EQ(Offered.VehicleText, "S7");
    EXPECT_FALSE(gbTrackQueryAborted);
    EXPECT_EQ(Tracks->TrackingInfo[0].EmployeeNumber, 1);
    // The loaded slot keeps 23:59:59 as its stop time, not the 22:00 that was offered.
    EXPECT_EQ(Tracks->TrackingInfo[0].StopTime, 235959);
    // In single mode the plotted item's text ends with the chosen date.
    EXPECT_EQ(Tracks->PlottedItemText(), "T - VAN7 - Ann :   03/01/2024");
    EXPECT_TRUE(Window->TrackItemPlotted);
    EXPECT_EQ(Tracks->cboDatesAvailable()->count(), 1);
    // The date centres the map on its last point.
    EXPECT_NEAR(Window->ZelkMap()->CenterX(), -1.004, 1e-9);
    EXPECT_EQ(Tracks->cboStops()->count(), 1);
    EXPECT_EQ(Tracks->cboStops()->itemText(0), "Stop #1: 8:00 AM");

    Window->ZelkMap()->SetViewWidthMiles(2.0);
    Window->ZelkMap()->RenderImage(QSize(400, 300));
    // The day's five points give four segments.
    EXPECT_EQ(Tracks->LastSegmentsDrawn(), 4);
    EXPECT_EQ(Tracks->LastIconsPlaced(), 3);  // start, end, one stop
    {
        QImage image(400, 300, QImage::Format_ARGB32);
        QPainter painter(&image);
        const streetmap::cMapProjection view(-1.0, 50.0, 2.0, 400, 300);
        streetmap::cMapCanvas canvas(painter, view);
        // Each of these 1200 draws on a separate canvas takes symbol ids. The render after them
        // must still place all three icons.
        for (int i = 0; i < 1200; ++i) Tracks->DrawTracks(canvas, false);
    }
    // Redraws give the ids back: the pool never runs dry.
    Window->ZelkMap()->RenderImage(QSize(400, 300));
    EXPECT_EQ(Tracks->LastIconsPlaced(), 3);
    EXPECT_TRUE(Window->ZelkMap()->Symbols().Contains(501));
}

// The plotted item's box names the item: Enter in it adds nothing to its list.
TEST_F(TrackDisplayTest, EnterInThePlottedItemBoxAddsNoEntry)
{
    TwoSubjects();
    Window->RunMenuCommand("mnuSingle");
    Tick(Row("VAN7 - Ann"), true);
    QComboBox* plotted = Tracks->cboPlottedItems();
    ASSERT_EQ(Tracks->PlottedItemText(), "T - VAN7 - Ann :   03/01/2024");
    const int entries = plotted->count();
    plotted->setFocus();
    QTest::keyClick(plotted, Qt::Key_Return);
    EXPECT_EQ(plotted->count(), entries);
    EXPECT_EQ(Tracks->PlottedItemText(), "T - VAN7 - Ann :   03/01/2024");
}

TEST_F(TrackDisplayTest, WritesOnTheMapsOwnConnectionShowAtTheNextDrawing)
{
    TwoSubjects();
    Window->RunMenuCommand("mnuSingle");
    Tick(Row("VAN7 - Ann"), true);
    Window->ZelkMap()->SetViewWidthMiles(2.0);
    Window->ZelkMap()->RenderImage(QSize(400, 300));
    EXPECT_EQ(Tracks->LastSegmentsDrawn(), 4);
    // The point is written through the same connection the map uses. The next render shows a fifth
    // segment without a new tick, and deleting the track's points leaves nothing drawn.
    Point(10, 20240301, 81010, -1.005, 50.0);
    Window->ZelkMap()->RenderImage(QSize(400, 300));
    EXPECT_EQ(Tracks->LastSegmentsDrawn(), 5);
    ASSERT_TRUE(Db->Execute("DELETE FROM GPSCoordinates WHERE TrackID = 10"));
    Window->ZelkMap()->RenderImage(QSize(400, 300));
    EXPECT_EQ(Tracks->LastSegmentsDrawn(), 0);
    EXPECT_EQ(Tracks->LastIconsPlaced(), 0);
}

TEST_F(TrackDisplayTest, CancelUnticksAndUntickOneOfTwoKeepsTheOther)
{
    TwoSubjects();
    Window->RunMenuCommand("mnuMultiple");
    EXPECT_FALSE(gbSingleSubject);
    // CancelDialog makes the dialog runner press Close, so the tick is taken back and slot 0 stays
    // free.
    CancelDialog = true;
    Tick(Row("VAN7 - Ann"), true);
    EXPECT_TRUE(gbTrackQueryAborted);
    EXPECT_EQ(Tracks->lstTrackingSubject()->item(Row("VAN7 - Ann"))->checkState(), Qt::Unchecked);
    EXPECT_TRUE(IsTrackingSlotFree(Tracks->TrackingInfo[0]));

    CancelDialog = false;
    // With the range 03/01 to 03/10 in the settings, both of Ann's days fall inside it.
    PutOneIniKey("Parameters", "StartDate", "20240301");
    PutOneIniKey("Parameters", "StopDate", "20240310");
    Tick(Row("VAN7 - Ann"), true);
    Tick(Row("VAN9 - Bob"), true);
    EXPECT_EQ(Tracks->TrackingInfo[0].VehicleNumber, 7);
    EXPECT_EQ(Tracks->TrackingInfo[1].VehicleNumber, 9);
    EXPECT_EQ(Tracks->cboDatesAvailable()->count(), 2);  // still the first subject's dates
    EXPECT_EQ(Tracks->cboStops()->count(), 0);           // no stops list in the range display
    Window->ZelkMap()->SetViewWidthMiles(20.0);
    Window->ZelkMap()->CenterOn(-1.05, 50.05);
    Window->ZelkMap()->RenderImage(QSize(400, 300));
    EXPECT_EQ(Tracks->LastSegmentsDrawn(), 5);  // Ann's first day (4) and Bob's only day (1)

    // Bob stays plotted and drawn: his slot leads, the plotted item names him.
    Tick(Row("VAN7 - Ann"), false);
    // Unticking Ann moves Bob's slot up to 0 and frees slot 1.
    EXPECT_EQ(Tracks->TrackingInfo[0].VehicleNumber, 9);
    EXPECT_TRUE(IsTrackingSlotFree(Tracks->TrackingInfo[1]));
    EXPECT_EQ(Tracks->lstTrackingSubject()->item(Row("VAN9 - Bob"))->checkState(), Qt::Checked);
    EXPECT_EQ(Tracks->PlottedItemText(), "T - VAN9 - Bob");
    EXPECT_EQ(Tracks->cboDatesAvailable()->count(), 1);
    Window->ZelkMap()->RenderImage(QSize(400, 300));
    EXPECT_EQ(Tracks->LastSegmentsDrawn(), 1);
    // Bob's day has two points: one segment, with only a start icon and an end icon.
    EXPECT_EQ(Tracks->LastIconsPlaced(), 2);
    Tick(Row("VAN9 - Bob"), false);
    EXPECT_TRUE(Tracks->PlottedItemText().isEmpty());
    Window->ZelkMap()->RenderImage(QSize(400, 300));
    EXPECT_EQ(Tracks->LastSegmentsDrawn(), 0);

    // Opening the panel again unplots everything.
    Window->RunMenuCommand("mnuSingle");
    for (int i = 0; i < Tracks->lstTrackingSubject()->count(); ++i)
        EXPECT_EQ(Tracks->lstTrackingSubject()->item(i)->checkState(), Qt::Unchecked);
    for (const auto& slot : Tracks->TrackingInfo) EXPECT_TRUE(IsTrackingSlotFree(slot));
}

// A click on a subject's check box makes that line current and selected,
// with the keyboard's place on another line: the subject clicked is the one
// presented, and Space then takes that same subject off the map.
TEST_F(TrackDisplayTest, SpaceAfterAClickOnASubjectsBoxActsOnThatSubject)
{
    TwoSubjects();
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    Window->RunMenuCommand("mnuSingle");
    QListWidget* list = Tracks->lstTrackingSubject();
    ASSERT_TRUE(list->isVisible());
    const int ann = Row("VAN7 - Ann");
    const int bob = Row("VAN9 - Bob");
    ASSERT_EQ(list->count(), 2);
    list->setFocus();
    // The keyboard's current line is Ann while the mouse goes to Bob's box.
    list->setCurrentRow(ann);

    ClickCheckBox(*list, list->model()->index(bob, 0));
    // One mark per line in list order, "x" for ticked and "-" for not: Ann's line is unticked and
    // Bob's is ticked.
    EXPECT_EQ(TickMarks(*list), QStringLiteral("-x"));
    EXPECT_EQ(list->currentRow(), bob);
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems()[0], list->item(bob));
    EXPECT_EQ(DialogsShown, 1);
    EXPECT_EQ(Offered.EmployeeText, "Bob");
    EXPECT_EQ(Tracks->TrackingInfo[0].VehicleNumber, 9);
    EXPECT_EQ(Tracks->PlottedItemText(), "T - VAN9 - Bob :   03/01/2024");

    // Space acts on Bob, now the current line, and unticks him without a new dialog.
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(TickMarks(*list), QStringLiteral("--"));
    EXPECT_EQ(DialogsShown, 1) << "no subject was presented";
    for (const auto& slot : Tracks->TrackingInfo) EXPECT_TRUE(IsTrackingSlotFree(slot));
    EXPECT_TRUE(Tracks->PlottedItemText().isEmpty());
}

// A real click on the box of a subject whose line the list's lower edge cuts
// ticks that subject, makes it current and selected, and that subject is the
// one presented; Space then takes it off the map.
TEST_F(TrackDisplayTest, AClickOnTheBoxOfASubjectTheEdgeCutsTicksThatSubject)
{
    // Six subjects, each with a two-point day, make the list long enough that its lower edge cuts
    // a line that has lines below it.
    for (int i = 1; i <= 6; ++i) {
        Employee(i, QStringLiteral("Driver%1").arg(i));
        Vehicle(i, QStringLiteral("VAN%1").arg(i), QStringLiteral("S%1").arg(i));
        Track(10 + i, i, i, 20240301);
        Point(10 + i, 20240301, 80000, -1.00 - i * 0.01, 50.0);
        Point(10 + i, 20240301, 80010, -1.01 - i * 0.01, 50.0);
    }
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    Window->RunMenuCommand("mnuSingle");
    QListWidget* list = Tracks->lstTrackingSubject();
    ASSERT_TRUE(list->isVisible());
    const int driver4 = Row("VAN4 - Driver4");
    ASSERT_GE(driver4, 0);
    ASSERT_LT(driver4 + 1, list->count()) << "a line below the one cut";
    list->setFocus();
    // The current line starts at the top, away from the line that is clicked.
    list->setCurrentRow(0);

    EXPECT_EQ(ClickCheckBoxOfCutLine(*list, list->model()->index(driver4, 0)), "");
    EXPECT_EQ(DialogsShown, 1);
    EXPECT_EQ(Offered.EmployeeText, "Driver4");
    EXPECT_EQ(Tracks->TrackingInfo[0].VehicleNumber, 4);

    QTest::keyClick(list, Qt::Key_Space);
    // Every line ends unticked, because the Space undid the one tick.
    EXPECT_EQ(TickMarks(*list), QString(list->count(), u'-'));
    for (const auto& slot : Tracks->TrackingInfo) EXPECT_TRUE(IsTrackingSlotFree(slot));
}

// Escape with the focus off the buttons is the Close button: the subject
// is unticked and nothing is plotted. The main window's hourglass gives way
// while the dialog waits.
TEST_F(TrackDisplayTest, EscapeInTheQueryDialogIsItsClose)
{
    TwoSubjects();
    for (const char* mode : {"mnuSingle", "mnuMultiple"}) {
        Window->RunMenuCommand(mode);
        bool hourglass = true;
        bool closed = false;
        // Replaces the runner for this test. It notes whether the wait cursor shows while the
        // dialog is up, then shows the dialog and presses Escape on the date list, or on the start
        // date where that list is hidden.
        Tracks->RunQueryDialog = [&](frmTrackingParameters& dialog) {
            hourglass = Window->MousePointer() == kPointerHourglass || Window->cursor().shape() == Qt::WaitCursor;
            dialog.show();
            QWidget* focus = dialog.lstDates()->isVisible() ? static_cast<QWidget*>(dialog.lstDates())
                                                            : static_cast<QWidget*>(dialog.dtpStartDate());
            QTest::keyClick(focus, Qt::Key_Escape);
            closed = !dialog.isVisible();
        };
        // Reset on each pass, because both modes share the global flag.
        gbTrackQueryAborted = false;
        Tick(Row("VAN7 - Ann"), true);
        EXPECT_FALSE(hourglass) << mode;
        EXPECT_TRUE(closed) << mode;
        EXPECT_TRUE(gbTrackQueryAborted) << mode;
        EXPECT_EQ(Tracks->lstTrackingSubject()->item(Row("VAN7 - Ann"))->checkState(), Qt::Unchecked) << mode;
        EXPECT_TRUE(IsTrackingSlotFree(Tracks->TrackingInfo[0])) << mode;
    }
}

TEST_F(TrackDisplayTest, NoPointsAndFullSlots)
{
    TwoSubjects();
    // Track 40 has no points, so the load finds no coordinates and the tick is undone.
    Track(40, 2, 7, 20240301);  // Bob in van 7, no points
    Window->RunMenuCommand("mnuSingle");
    Tick(Row("VAN7 - Bob"), true);
    EXPECT_TRUE(gbTrackQueryAborted);
    EXPECT_EQ(Tracks->lstTrackingSubject()->item(Row("VAN7 - Bob"))->checkState(), Qt::Unchecked);
    EXPECT_EQ(Boxes.shown.back().prompt, "There are no coordinates available for the time period requested!");

    // Giving every slot a subject number fills them all, so the next tick is refused with the slot
    // count in the message.
    for (auto& slot : Tracks->TrackingInfo) slot.EmployeeNumber = slot.VehicleNumber = 77;
    Tick(Row("VAN9 - Bob"), true);
    EXPECT_TRUE(gbTrackQueryAborted);
    EXPECT_EQ(Boxes.shown.back().prompt, "All 31 track slots are in use. Untick a subject first.");
    EXPECT_EQ(Tracks->lstTrackingSubject()->item(Row("VAN9 - Bob"))->checkState(), Qt::Unchecked);
}

TEST_F(TrackDisplayTest, LookupTexts)
{
    Employee(1, "Ann");
    // A blank name, a NULL serial, -99 for either number, and rows missing from the lookup tables
    // each get their own text. A negative number other than -99, and an unknown track, give
    // "Error" with one box each.
    Employee(2, "  ");
    Vehicle(7, "VAN7", "S7");
    Vehicle(8, "VAN8", QVariant());
    Track(1, 1, 7, 20240301);
    Track(2, 2, 8, 20240301);
    Track(3, -99, -99, 20240301);
    Track(4, 3, 9, 20240301);
    Track(5, -5, -6, 20240301);
    // Each answer is the number and the text joined by a bar.
    EXPECT_EQ(Tracks->GetEmployeeInfoFromTrackID(1), "1|Ann");
    EXPECT_EQ(Tracks->GetVehicleInfoFromTrackID(1), "7|S7");
    EXPECT_EQ(Tracks->GetEmployeeInfoFromTrackID(2), "2|UnAssigned");
    EXPECT_EQ(Tracks->GetVehicleInfoFromTrackID(2), "8|UnAssigned Tracker");
    EXPECT_EQ(Tracks->GetEmployeeInfoFromTrackID(3), "-99|Vehicle Only");
    EXPECT_EQ(Tracks->GetVehicleInfoFromTrackID(3), "-99|Subject Only");
    EXPECT_EQ(Tracks->GetEmployeeInfoFromTrackID(4), "3|UnAssigned Individual");
    EXPECT_EQ(Tracks->GetVehicleInfoFromTrackID(4), "9|UnAssigned Tracker");
    EXPECT_TRUE(Boxes.shown.empty());
    EXPECT_EQ(Tracks->GetEmployeeInfoFromTrackID(5), "Error");
    EXPECT_EQ(Tracks->GetVehicleInfoFromTrackID(999), "Error");
    ASSERT_EQ(Boxes.shown.size(), 2u);
    EXPECT_EQ(Boxes.shown[0].prompt,
              "A non-critical error has occurred.  Advise technical support as soon as possible.");
}

TEST_F(TrackDisplayTest, StopsWithAndWithoutAPinpoint)
{
    FakeLocations locations;
    SetLocationServices(&locations);
    // The second field of each stop is read as its time, so 93000 shows as 9:30 AM and 134500 as
    // 1:45 PM. The third stop, at 0, gets no time in its text.
    SlotDayWithStops({{0, 93000, 0, -1.0, 50.0, 60}, {0, 134500, 0, -2.0, 51.0, 60}, {0, 0, 0, -3.0, 52.0, 60}});
    // Only the first stop lies within the fake's pick distance of the Depot pin.
    locations.Pins = {{"Depot", -1.0001, 50.0001, 2, 1, 1, {}}};
    gbShowPinpoints = true;
    Tracks->BuildStopsList();
    ASSERT_EQ(Tracks->cboStops()->count(), 3);
    EXPECT_EQ(Tracks->cboStops()->itemText(0), "Stop #1: Depot");
    EXPECT_EQ(Tracks->cboStops()->itemText(1), "Stop #2: 1:45 PM");
    EXPECT_EQ(Tracks->cboStops()->itemText(2), "Stop #3");
    // The entries are indexed from 1 here: entry 1 is Stop #1.
    EXPECT_EQ(Tracks->StopEntries[1].LocationName, "Depot");
    gbShowPinpoints = false;
    Tracks->BuildStopsList();
    EXPECT_EQ(Tracks->cboStops()->itemText(0), "Stop #1: 9:30 AM");
    SetLocationServices(nullptr);
    // Without the locations the stops only show.
    Tracks->BuildStopsList();
    // With no location services, the box's tooltip names what is missing.
    EXPECT_EQ(Tracks->cboStops()->toolTip(), "Not built yet: map locations");
}

TEST_F(TrackDisplayTest, TheNearestPinpointByRoundedDistance)
{
    FakeLocations locations;
    SetLocationServices(&locations);
    SlotDayWithStops({{0, 93000, 0, -1.0, 50.0, 60}});
    // Two pinpoints north of the stop, 25.7 and 25.2 map units away: the
    // same whole number when cut, 26 and 25 when rounded.
    const streetmap::cStreetMap* map = Window->ZelkMap();
    // Gives map units per degree of latitude, measured over a 0.001-degree step, so the pins can
    // be placed at chosen distances in map units.
    const double unitsPerDegree = map->Distance(-1.0, 50.0, -1.0, 50.001) / 0.001;
    locations.Pins = {{"Far", -1.0, 50.0 + 25.7 / unitsPerDegree, 2, 1, 1, {}},
                      {"Near", -1.0, 50.0 + 25.2 / unitsPerDegree, 2, 2, 2, {}}};
    const double far = map->Distance(-1.0, 50.0, -1.0, locations.Pins[0].Latitude);
    const double near = map->Distance(-1.0, 50.0, -1.0, locations.Pins[1].Latitude);
    ASSERT_EQ(std::trunc(far), std::trunc(near));
    ASSERT_GT(std::nearbyint(far), std::nearbyint(near));
    gbShowPinpoints = true;
    Tracks->BuildStopsList();
    // The pin 25.2 units away wins. Cut to whole numbers, both distances would be 25 and could not
    // be told apart.
    EXPECT_EQ(Tracks->cboStops()->itemText(0), "Stop #1: Near");
    SetLocationServices(nullptr);
}

TEST_F(TrackDisplayTest, MarkerBitmaps)
{
    const QString folder = Ws.Path();
    // With no matching file in the folder, the default pinyel.BMP is handed out.
    EXPECT_EQ(Tracks->GetNextBitmap("Serv*.bmp"), folder + "/pinyel.BMP");
    Ws.WriteFile("servA.bmp", "x");
    // The pattern matches whatever the case of the name or the extension.
    EXPECT_EQ(Tracks->GetNextBitmap("Serv*.bmp"), folder + "/servA.bmp");
    Ws.WriteFile("ServB.bmp", "x");
    Ws.WriteFile("servc.BMP", "x");
    QStringList handed;
    for (int i = 0; i < 4; ++i) handed << QFileInfo(Tracks->GetNextBitmap("Serv*.bmp")).fileName();
    // After servA has been handed out, the next four calls go round ServB and servc only.
    EXPECT_EQ(handed, QStringList({"ServB.bmp", "servc.BMP", "ServB.bmp", "servc.BMP"}));
}

TEST_F(TrackDisplayTest, SpeedMenusLegendAndClearMap)
{
    TwoSubjects();
    // The band is saved into SystemInfo.Field1, and of the two menu items only mnuFive is ticked.
    Window->RunMenuCommand("mnuFive");
    EXPECT_EQ(giSpeedBand, 5);
    EXPECT_EQ(Db->Scalar("SELECT Field1 FROM SystemInfo").toString(), "5");
    EXPECT_TRUE(Window->MenuItemChecked("mnuFive"));
    EXPECT_FALSE(Window->MenuItemChecked("mnuTen"));
    Tracks->chkSpeedBar()->setChecked(true);
    Tracks->chkSpeedBar_Click();
    ASSERT_TRUE(Tracks->SpeedLegend());
    EXPECT_EQ(Tracks->SpeedLegend()->windowTitle(), "Speed Legend: MPH");
    // With 5-mph bands the first caption is "<=40", and 40 plus eleven 5-mph steps is 95, so
    // caption 12 reads ">= 96". With 10-mph bands, "<=15" plus nine steps is 105, so caption 10
    // reads "106-115".
    EXPECT_EQ(Tracks->SpeedLegend()->Label1(12)->text(), ">= 96");
    Window->RunMenuCommand("mnuTen");
    Tracks->SpeedLegend()->PaintSpeed();
    EXPECT_EQ(Tracks->SpeedLegend()->Label1(10)->text(), "106-115");

    // The bar's handling runs twice; it ends ticked with the legend open.
    Window->RunMenuCommand("mnuSingle");
    Tick(Row("VAN7 - Ann"), true);
    Window->ClearMap(false);
    EXPECT_TRUE(Tracks->chkSpeedBar()->isChecked());
    ASSERT_TRUE(Tracks->SpeedLegend());
    EXPECT_TRUE(Tracks->SpeedLegend()->isVisible());
    for (const auto& slot : Tracks->TrackingInfo) EXPECT_TRUE(IsTrackingSlotFree(slot));
    EXPECT_EQ(Tracks->lstTrackingSubject()->item(Row("VAN7 - Ann"))->checkState(), Qt::Unchecked);

    // No speed: the bar is disabled, the open legend stays and paints 5-mph captions.
    Window->RunMenuCommand("mnuNoSpeed");
    EXPECT_FALSE(Tracks->chkSpeedBar()->isEnabled());
    EXPECT_TRUE(Tracks->SpeedLegend()->isVisible());
    Tracks->SpeedLegend()->PaintSpeed();
    // No speed keeps band 5 in memory for the captions, while 0 is saved to the database.
    EXPECT_EQ(giSpeedBand, 5);
    EXPECT_EQ(Tracks->SpeedLegend()->Label1(0)->text(), "<=40");
    EXPECT_EQ(Db->Scalar("SELECT Field1 FROM SystemInfo").toString(), "0");
    testsupport::CloseByTitleBar(Tracks->SpeedLegend());
    // Closing the legend by its title bar unticks the speed bar box.
    EXPECT_FALSE(Tracks->chkSpeedBar()->isChecked());
}

TEST_F(TrackDisplayTest, ColouringSwitchedOnBringsTheLegendBoxBack)
{
    TwoSubjects();
    // The box counts as there only when it is both shown and enabled.
    const auto boxShown = [&] { return Tracks->IsShown(Tracks->chkSpeedBar()) && Tracks->chkSpeedBar()->isEnabled(); };
    // After a track built without colours, either band brings the box back, while no speed keeps
    // it hidden. caption0 is an open legend's first caption under each menu.
    const struct {
        const char* menu;
        bool shown;
        const char* caption0;  // of an open legend
    } cases[] = {{"mnuTen", true, "<=15"}, {"mnuFive", true, "<=40"}, {"mnuNoSpeed", false, "<=40"}};
    for (const auto& c : cases) {
        // A track built without colours hides the box.
        Window->RunMenuCommand("mnuNoSpeed");
        Window->RunMenuCommand("mnuSingle");
        Tick(Row("VAN7 - Ann"), true);
        Window->ClearMap(false);
        ASSERT_FALSE(boxShown()) << c.menu;
        Window->RunMenuCommand(c.menu);
        EXPECT_EQ(boxShown(), c.shown) << c.menu;
    }
    // An open legend takes the new bands at once.
    Window->RunMenuCommand("mnuFive");
    Tracks->chkSpeedBar()->setChecked(true);
    Tracks->chkSpeedBar_Click();
    ASSERT_TRUE(Tracks->SpeedLegend());
    for (const auto& c : cases) {
        Window->RunMenuCommand(c.menu);
        EXPECT_EQ(Tracks->SpeedLegend()->Label1(0)->text(), c.caption0) << c.menu;
    }
}

TEST_F(TrackDisplayTest, TheLegendOpensInTheMapsTopRightCorner)
{
    Window->show();
    Window->RunMenuCommand("mnuFive");
    Tracks->chkSpeedBar()->setChecked(true);
    Tracks->chkSpeedBar_Click();
    ASSERT_TRUE(Tracks->SpeedLegend());
    const streetmap::cStreetMap* map = Window->ZelkMap();
    // The map's area in screen coordinates. The legend must sit right of its centre, above its
    // centre, and within its right edge.
    const QRect area(map->mapToGlobal(QPoint(0, 0)), map->size());
    const QRect placed = Tracks->SpeedLegend()->frameGeometry();
    EXPECT_FALSE(placed.contains(area.center()));
    EXPECT_GT(placed.left(), area.center().x());
    EXPECT_LT(placed.top(), area.center().y());
    EXPECT_LE(placed.right(), area.right());
}

// Opened before the subjects panel, the legend moves with the map's corner
// and stays off the panel; its title has room.
TEST_F(TrackDisplayTest, TheLegendKeepsOffTheSidePanel)
{
    TwoSubjects();
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    Window->RunMenuCommand("mnuFive");
    Tracks->chkSpeedBar()->setChecked(true);
    Tracks->chkSpeedBar_Click();
    ASSERT_TRUE(Tracks->SpeedLegend());
    frmSpeed* legend = Tracks->SpeedLegend();
    // The legend is wide enough for its title plus 60 pixels.
    EXPECT_GE(legend->width(), legend->fontMetrics().horizontalAdvance(legend->windowTitle()) + 60);
    Window->RunMenuCommand("mnuSingle");  // opens the legend anew, the panel after it
    QApplication::processEvents();
    legend = Tracks->SpeedLegend();
    ASSERT_TRUE(legend && legend->isVisible());
    QFrame* panel = Tracks->frmTrackingSubjects();
    ASSERT_TRUE(panel->isVisible());
    const QRect onScreen(panel->mapToGlobal(QPoint(0, 0)), panel->size());
    EXPECT_FALSE(legend->frameGeometry().intersects(onScreen));
    // Once the user has moved it, it stays where it was put.
    legend->move(legend->pos() - QPoint(200, 0));
    const QPoint put = legend->pos();
    Window->resize(Window->width() - 60, Window->height());
    QApplication::processEvents();
    EXPECT_EQ(legend->pos(), put);
}

TEST_F(TrackDisplayTest, ReturnToMapWithoutATrackClosesTheLegend)
{
    TwoSubjects();
    Window->RunMenuCommand("mnuFive");
    // With a track ticked, presenting the map keeps the legend open and the box ticked. With none
    // ticked, it closes the legend and unticks the box.
    for (bool ticked : {true, false}) {
        Window->RunMenuCommand("mnuSingle");
        if (ticked) Tick(Row("VAN7 - Ann"), true);
        Tracks->chkSpeedBar()->setChecked(true);
        Tracks->chkSpeedBar_Click();
        ASSERT_TRUE(Tracks->SpeedLegend());
        Tracks->cmdPresentMap_Click();
        EXPECT_EQ(gbTrackShown, ticked);
        EXPECT_EQ(Tracks->SpeedLegend() != nullptr && Tracks->SpeedLegend()->isVisible(), ticked) << ticked;
        EXPECT_EQ(Tracks->chkSpeedBar()->isChecked(), ticked) << ticked;
    }
}

TEST_F(TrackDisplayTest, ClearMapEmptiesSlotsWhoseSubjectIsGone)
{
    TwoSubjects();
    Window->RunMenuCommand("mnuSingle");
    Tick(Row("VAN7 - Ann"), true);
    ASSERT_FALSE(IsTrackingSlotFree(Tracks->TrackingInfo[0]));
    // Removing Ann's activity rows leaves slot 0 holding a subject the database no longer has;
    // ClearMap(true) frees it.
    ASSERT_TRUE(Db->Execute("DELETE FROM EmployeeTrackActivity WHERE EmployeeNumber = 1"));
    Window->ClearMap(true);
    EXPECT_TRUE(IsTrackingSlotFree(Tracks->TrackingInfo[0]));
    EXPECT_FALSE(Window->TrackItemPlotted);
}

TEST_F(TrackDisplayTest, LoadedSubjectIsOfferedWithItsSlotsPeriod)
{
    TwoSubjects();
    Window->RunMenuCommand("mnuMultiple");
    PutOneIniKey("Parameters", "StartDate", "20240301");
    PutOneIniKey("Parameters", "StopDate", "20240302");
    Tick(Row("VAN7 - Ann"), true);
    ASSERT_EQ(Tracks->TrackingInfo[0].StopDate, 20240302);
    // Presenting the loaded subject again finds its slot and offers that slot's period.
    Tracks->PresentTrackingInfo(Row("VAN7 - Ann"));
    EXPECT_EQ(CurrentTrackingSlot, 0);
    EXPECT_EQ(Offered.StartDate, 20240301);
    EXPECT_EQ(Offered.StopDate, 20240302);
    EXPECT_EQ(Offered.StopTime, 235959);
    EXPECT_EQ(Offered.TimeInterval, 1);  // what the dialog's interval box held at the load
    EXPECT_EQ(Offered.Reserved, 11);  // the slot's pen travels in the reserved field
}

TEST_F(TrackDisplayTest, SpeedBandSurvivesARestart)
{
    // The band is saved to SystemInfo, so a new window reads it back through
    // SetGlobalsBySystemInfo even after the global is zeroed.
    Window->RunMenuCommand("mnuTen");
    Window.reset();
    giSpeedBand = 0;
    Window = std::make_unique<Primary>();
    SetGlobalsBySystemInfo();
    EXPECT_EQ(giSpeedBand, 10);
    EXPECT_TRUE(Window->MenuItemChecked("mnuTen"));
    EXPECT_FALSE(Window->MenuItemChecked("mnuNoSpeed"));
}

TEST_F(TrackDisplayTest, HelpCardSteps)
{
    TwoSubjects();
    mainwindowtest::FakeHelpSteps help;
    SetHelpSteps(&help);
    gsHelpCard = "DisplayHistoricalSingle";
    Window->RunMenuCommand("mnuSingle");
    Tick(Row("VAN7 - Ann"), true);
    // The single-subject card runs its steps in this order around the tick, ending with
    // ClearFrmHelp.
    EXPECT_EQ(help.Calls, QStringList({"HistoricalSingle", "HistoricalSingleListDate", "ClearFrmHelp"}));
    help.Calls.clear();
    gsHelpCard = "DisplayHistoricalMultiple";
    Window->RunMenuCommand("mnuMultiple");
    EXPECT_EQ(help.Calls.first(), "HistoricalMultiple");
    SetHelpSteps(nullptr);
    gsHelpCard.clear();
}

// After a clean-up the connection is new and its write counters start
// again: the points kept from the old one cannot be trusted.
TEST_F(TrackDisplayTest, ReopenedDatabasesDrawThePointsAnew)
{
    TwoSubjects();
    // These globals name the fixture's database file for ReopenDatabases.
    gsDBFolder = Ws.Path() + "/";
    gsDBName = "tracking.mdb";
    gsDBPassword = kDefaultDBPassword;
    // The map's connection opened after the rows were written, as at start-up.
    auto fresh = std::make_shared<db::cDatabase>();
    ASSERT_TRUE(fresh->Open(Path, kDefaultDBPassword));
    Window->SetZelkMapDB(fresh);
    Window->RunMenuCommand("mnuSingle");
    Tick(Row("VAN7 - Ann"), true);
    Window->ZelkMap()->SetViewWidthMiles(2.0);
    Window->ZelkMap()->RenderImage(QSize(400, 300));
    ASSERT_EQ(Tracks->LastSegmentsDrawn(), 4);
    Window->CloseDatabases();
    fresh.reset();
    {
        db::cDatabase cleanup;
        ASSERT_TRUE(cleanup.Open(Path, kDefaultDBPassword));
        // Deletes the points after 08:00:10, leaving 08:00:00 and 08:00:10: two points and one
        // segment, which the new connection must draw.
        ASSERT_TRUE(cleanup.Execute("DELETE FROM GPSCoordinates WHERE TrackID = 10 AND RCVTime > 80010"));
    }
    ASSERT_TRUE(Window->ReopenDatabases());
    Window->ZelkMap()->RenderImage(QSize(400, 300));
    EXPECT_EQ(Tracks->LastSegmentsDrawn(), 1);
}

// Hiding the panel takes every fixed symbol off (a chosen stop's marker
// among them); shown pinpoints are placed again.
TEST_F(TrackDisplayTest, HidingThePanelClearsTheFixedSymbols)
{
    FakeLocations locations;
    SetLocationServices(&locations);
    for (bool shown : {true, false}) {
        locations.Shown = shown;
        // The panel is shown first and the calls are then cleared, so only the calls made by the
        // hide are compared.
        Tracks->ShowTrackingSubjectsPanel(true);
        locations.Calls.clear();
        Tracks->ShowTrackingSubjectsPanel(false);
        QStringList expected{"ClearFixedSymbols"};
        if (shown) expected << "LoadFixedMapObjects(PinPoint Locators)";
        EXPECT_EQ(locations.Calls, expected) << shown;
    }
    SetLocationServices(nullptr);
}

TEST_F(TrackDisplayTest, ClearMapAndThePinpointDisplay)
{
    TwoSubjects();
    FakeLocations locations;
    SetLocationServices(&locations);
    Window->ClearMap(false);  // shown pinpoints stay on and are put back
    EXPECT_EQ(locations.Calls, QStringList({"LoadFixedMapObjects(PinPoint Locators)", "LoadFixedMapObjectsArray",
                                            "UpdatePinpoints"}));
    locations.Calls.clear();
    Window->ClearMap(true);  // before a purge: the display is switched off first
    EXPECT_EQ(locations.Calls, QStringList({"mnuCommonLocations_Click", "LoadFixedMapObjectsArray",
                                            "UpdatePinpoints"}));
    // ClearMap(true) clicked the common-locations menu once, so the fake's display is now off.
    EXPECT_FALSE(locations.Shown);
    SetLocationServices(nullptr);
}

}  // namespace
