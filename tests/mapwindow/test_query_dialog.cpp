// The query dialog's four modes, its keys and its two buttons.
#include "TrackFixture.h"

#include "core/MessageBox.h"
#include "mapwindow/ReportWindowLink.h"
#include "mapwindow/frmTrackingParameters.h"
#include "platform/ini/IniFile.h"
#include "processing/ProcessingState.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace tracktest;

namespace {
// Report link for the dialog. The current report ID is its position plus one.
// LoadTrackingParameters counts its calls, copies the global parameters into Handed and then
// resets them, so Handed shows exactly what the dialog left in the globals.
struct FakeReports : ReportWindowLink {
    int Position = 0;
    int Loads = 0;
    TrackingParameters Handed;
    std::optional<long> CurrentReportID() override { return Position + 1; }
    int CurrentReportPosition() override { return Position; }
    void SetMaxSpeedText(const QString&) override {}
    void LoadTrackingParameters() override
    {
        ++Loads;
        Handed = gTrackingParameters;
        ResetTrackingParameters();
    }
};

// Fixture with two tracks on two different days. The report employee and vehicle are set to the
// same 10 and 20 that the tracks carry, so the dialog's date lists hold two entries.
class QueryDialogTest : public TrackDbTest {
protected:
    void SetUp() override
    {
        TrackDbTest::SetUp();
        goDatabase = Db;
        SetReportWindowLink(&Reports);
        Track(1, 10, 20, 20240301);
        Track(2, 10, 20, 20240305);
        glReportEmployee = 10;
        glReportVehicle = 20;
    }
    void TearDown() override
    {
        // The link is cleared before teardown so that no pointer to Reports is left once the
        // fixture member is destroyed.
        SetReportWindowLink(nullptr);
        goDatabase.reset();
        TrackDbTest::TearDown();
    }
    FakeReports Reports;
    MsgBoxRecorder Boxes;
};
// In single-subject mode, Build stays disabled until a date row is selected and becomes disabled
// again when the selection is cleared. Building uses the selected day as both start and stop, with
// stop time 235959 to cover the whole day.
TEST_F(QueryDialogTest, MapSingleWaitsForADate)
{
    gbSingleSubject = true;
    frmTrackingParameters dialog;
    dialog.show();
    EXPECT_EQ(dialog.lblStart()->text(), "Date:");
    EXPECT_TRUE(dialog.lstDates()->isVisible());
    EXPECT_FALSE(dialog.dtpStartDate()->isVisible());
    EXPECT_FALSE(dialog.mebStartTime()->isVisible());
    EXPECT_FALSE(dialog.txtMaxSpeed()->isEnabled());
    EXPECT_EQ(dialog.lstDates()->count(), 2);
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    EXPECT_EQ(dialog.OkButton()->text(), "Build");
    dialog.lstDates()->setCurrentRow(1);
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    dialog.lstDates()->clearSelection();
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    dialog.lstDates()->setCurrentRow(1);
    bool built = false;
    dialog.OnBuild = [&] { built = true; };
    dialog.cmdTrackingSubjects_Click();
    EXPECT_TRUE(built);
    EXPECT_EQ(gTrackingParameters.StartDate, 20240305);
    EXPECT_EQ(gTrackingParameters.StopDate, 20240305);
    EXPECT_EQ(gTrackingParameters.StopTime, 235959);
}

// When a new start falls after the stop, the stop moves to 31 days after the start. When a new
// stop falls before the start, the start moves to 31 days before the stop. The up-down control
// does not move beyond "180" or below "0.15".
TEST_F(QueryDialogTest, MapRangeAndItsChecks)
{
    gbSingleSubject = false;
    frmTrackingParameters dialog;
    dialog.show();
    EXPECT_EQ(dialog.lblStart()->text(), "Start Date:");
    EXPECT_TRUE(dialog.dtpStartDate()->isVisible());
    EXPECT_TRUE(dialog.lblStop()->isVisible());
    EXPECT_FALSE(dialog.lstDates()->isVisible());
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    dialog.dtpStopDate()->setDate(QDate(2024, 3, 10));
    dialog.dtpStartDate()->setDate(QDate(2024, 3, 20));  // after the stop: the stop moves 31 days on
    EXPECT_EQ(dialog.dtpStopDate()->date(), QDate(2024, 4, 20));
    dialog.dtpStopDate()->setDate(QDate(2024, 3, 1));  // before the start: the start moves 31 days back
    EXPECT_EQ(dialog.dtpStartDate()->date(), QDate(2024, 1, 30));
    // Typed characters go nowhere in a picker.
    QTest::keyClicks(dialog.dtpStartDate(), "x9");
    EXPECT_EQ(dialog.dtpStartDate()->date(), QDate(2024, 1, 30));
    // Up-down ends.
    dialog.mebTimeDuration()->setText("180");
    dialog.UpDown1_Change(true);
    EXPECT_EQ(dialog.mebTimeDuration()->text(), "180");
    dialog.mebTimeDuration()->setText("0.15");
    dialog.UpDown1_Change(false);
    EXPECT_EQ(dialog.mebTimeDuration()->text(), "0.15");
    EXPECT_EQ(dialog.DurationUnit()->text(), "seconds");
    bool built = false;
    dialog.OnBuild = [&] { built = true; };
    dialog.cmdTrackingSubjects_Click();
    EXPECT_TRUE(built);
    EXPECT_EQ(gTrackingParameters.StartDate, 20240130);
    EXPECT_EQ(gTrackingParameters.TimeInterval, 350);
    QString stored;
    // Building also writes the stop time to the INI file under Parameters.
    GetOneIniKey("Parameters", "StopTime", stored);
    EXPECT_EQ(stored, "235959");
}

// A letter typed in a time box shows the numeric-only box, Return shows it again, and Backspace
// passes. A start later than the stop is refused without loading. "08:15" and "22:00" are handed
// on as 81500 and 220000, in the form HHMMSS.
TEST_F(QueryDialogTest, ReportScreenTimeBoxes)
{
    gsReportMode = "Report-Screen";
    frmTrackingParameters dialog;
    dialog.show();
    EXPECT_EQ(dialog.OkButton()->text(), "Report");
    EXPECT_TRUE(dialog.cboDates()->isVisible());
    EXPECT_TRUE(dialog.mebStartTime()->isVisible());
    EXPECT_TRUE(dialog.txtMaxSpeed()->isEnabled());
    dialog.mebStartTime()->setFocus();
    QTest::keyClick(dialog.mebStartTime(), Qt::Key_A);
    ASSERT_EQ(Boxes.shown.size(), 1u);
    EXPECT_EQ(Boxes.shown[0].prompt, "Please enter numeric values only!");
    QTest::keyClick(dialog.mebStartTime(), Qt::Key_Return);
    EXPECT_EQ(Boxes.shown.size(), 2u);
    QTest::keyClick(dialog.mebStartTime(), Qt::Key_Backspace);
    EXPECT_EQ(Boxes.shown.size(), 2u);
    dialog.mebStartTime()->setText("23:00");
    dialog.mebStopTime()->setText("22:00");
    dialog.cmdTrackingSubjects_Click();
    EXPECT_EQ(Boxes.shown.back().prompt, "You must provide a valid start time and stop time!");
    EXPECT_EQ(Reports.Loads, 0);
    dialog.mebStartTime()->setText("08:15");
    dialog.cmdTrackingSubjects_Click();
    EXPECT_EQ(Reports.Loads, 1);
    EXPECT_EQ(Reports.Handed.StartDate, 20240301);
    EXPECT_EQ(Reports.Handed.StartTime, 81500);
    EXPECT_EQ(Reports.Handed.StopTime, 220000);
    gsReportMode.clear();
}

// Ctrl+A, Ctrl+C and Ctrl+V pass through the time boxes. A pasted "08:15" is accepted, while
// "8.30" is refused as a whole: the text is unchanged and one box is shown.
TEST_F(QueryDialogTest, TimeBoxShortcutsPassAndAPasteIsCheckedWhole)
{
    gsReportMode = "Report-Screen";
    frmTrackingParameters dialog;
    dialog.show();
    QLineEdit* start = dialog.mebStartTime();
    QLineEdit* stop = dialog.mebStopTime();
    start->setFocus();
    start->setText("08:15");
    testsupport::SendControlKey(start, 'a');
    testsupport::SendControlKey(start, 'c');
    EXPECT_EQ(QApplication::clipboard()->text(), "08:15");
    stop->setFocus();
    stop->selectAll();
    testsupport::SendControlKey(stop, 'v');
    EXPECT_EQ(stop->text(), "08:15");
    EXPECT_TRUE(Boxes.shown.empty());
    QApplication::clipboard()->setText("8.30");
    stop->selectAll();
    testsupport::SendControlKey(stop, 'v');
    EXPECT_EQ(stop->text(), "08:15");
    ASSERT_EQ(Boxes.shown.size(), 1u);
    EXPECT_EQ(Boxes.shown[0].prompt, "Please enter numeric values only!");
    gsReportMode.clear();
}

// For the second report in printer mode, the duration is fixed at "1" and disabled while the
// up-down stays enabled. Cancel marks the query aborted and loads once, with StartDate and
// TimeInterval reset to -1 even though StartDate was set just before.
TEST_F(QueryDialogTest, ReportPrinterAndCloseHandsAResetPeriod)
{
    gsReportMode = "Report-Printer";
    Reports.Position = 1;  // the second report: no max speed, interval fixed
    PutOneIniKey("Parameters", "TimeInterval", "300");
    frmTrackingParameters dialog;
    dialog.show();
    EXPECT_TRUE(dialog.dtpStartDate()->isVisible());
    EXPECT_FALSE(dialog.mebStartTime()->isVisible());
    EXPECT_FALSE(dialog.txtMaxSpeed()->isEnabled());
    EXPECT_EQ(dialog.mebTimeDuration()->text(), "1");
    EXPECT_FALSE(dialog.mebTimeDuration()->isEnabled());
    EXPECT_TRUE(dialog.UpDown1()->isEnabled());
    gTrackingParameters.StartDate = 20240101;
    dialog.cmdcancelTracking_Click();
    EXPECT_TRUE(gbTrackQueryAborted);
    EXPECT_EQ(Reports.Loads, 1);
    EXPECT_EQ(Reports.Handed.StartDate, -1);
    EXPECT_EQ(Reports.Handed.TimeInterval, -1);
    gsReportMode.clear();
}

// On a focused button, any key except Tab and Backtab clicks it exactly once. The button is
// enabled first because Build can start out disabled, and each case uses a new dialog.
TEST_F(QueryDialogTest, AnyKeyOnAFocusedButtonClicksIt)
{
    gsReportMode = "Report-Printer";
    const struct {
        const char* button;
        Qt::Key key;
        int clicks;
    } cases[] = {
        {"cmdTrackingSubjects", Qt::Key_B, 1}, {"cmdTrackingSubjects", Qt::Key_Return, 1},
        {"cmdTrackingSubjects", Qt::Key_Space, 1}, {"cmdTrackingSubjects", Qt::Key_Tab, 0},
        {"cmdcancelTracking", Qt::Key_C, 1},   {"cmdcancelTracking", Qt::Key_Enter, 1},
        {"cmdcancelTracking", Qt::Key_Backtab, 0},
    };
    for (const auto& c : cases) {
        frmTrackingParameters dialog;
        dialog.show();
        auto* button = dialog.findChild<QPushButton*>(c.button);
        ASSERT_TRUE(button) << c.button;
        button->setEnabled(true);
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
        QTest::keyClick(button, c.key);
        EXPECT_EQ(clicks, c.clicks) << c.button << " " << c.key;
    }
    gsReportMode.clear();
}

// Escape runs Close's steps wherever the focus is; Tab and the modifiers
// leave the dialog open.
// Tab leaves a date picker for the next control at once and Shift+Tab for
// the one before, whichever of its parts holds the cursor; the date stays.
TEST_F(QueryDialogTest, TabLeavesADatePicker)
{
    gbSingleSubject = false;
    frmTrackingParameters dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.dtpStartDate()->setDate(QDate(2024, 3, 1));
    dialog.dtpStopDate()->setDate(QDate(2024, 3, 5));
    for (QDateEdit* picker : {dialog.dtpStartDate(), dialog.dtpStopDate()})
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            picker->setFocus(Qt::TabFocusReason);
            // Tab and Shift+Tab move focus out of the picker at once, instead of stepping to
            // another part of the date, and the date is unchanged.
            picker->setCurrentSectionIndex(1);  // the day: parts on either side
            const QDate date = picker->date();
            QTest::keyClick(picker, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            EXPECT_NE(QApplication::focusWidget(), picker) << picker->objectName().toStdString() << " " << key;
            EXPECT_EQ(picker->date(), date) << picker->objectName().toStdString();
        }
    EXPECT_TRUE(Boxes.shown.empty());
}

// Escape closes the dialog from any focused widget: it hides the dialog, sets the aborted flag and
// loads once with a reset start date. Tab, Shift, Alt and Alt+Tab leave the dialog open with no
// load and no box.
TEST_F(QueryDialogTest, EscapeIsCloseAndTabOrAModifierDoesNothing)
{
    const struct { const char* mode; const char* focus; Qt::Key key; Qt::KeyboardModifiers modifiers; bool closes; } cases[] = {
        {"Report-Screen", "mebStartTime", Qt::Key_Escape, Qt::NoModifier, true},
        {"Report-Screen", "cboDates", Qt::Key_Escape, Qt::NoModifier, true},
        {"Report-Screen", "txtMaxSpeed", Qt::Key_Escape, Qt::NoModifier, true},
        {"Report-Printer", "dtpStartDate", Qt::Key_Escape, Qt::NoModifier, true},
        {"Report-Printer", "cmdTrackingSubjects", Qt::Key_Escape, Qt::NoModifier, true},
        {"Report-Printer", "cmdcancelTracking", Qt::Key_Tab, Qt::NoModifier, false},
        {"Report-Printer", "cmdTrackingSubjects", Qt::Key_Shift, Qt::ShiftModifier, false},
        {"Report-Printer", "cmdcancelTracking", Qt::Key_Alt, Qt::AltModifier, false},
        {"Report-Printer", "cmdcancelTracking", Qt::Key_Tab, Qt::AltModifier, false},
    };
    for (const auto& c : cases) {
        gsReportMode = QString::fromLatin1(c.mode);
        // The flag, the load count and the recorded boxes outlive each dialog, so they are reset
        // before every case.
        gbTrackQueryAborted = false;
        Reports.Loads = 0;
        Boxes.shown.clear();
        frmTrackingParameters dialog;
        dialog.show();
        // A real start date is set after the dialog opens, so a handed value of -1 proves that
        // Close reset it.
        gTrackingParameters.StartDate = 20240101;
        auto* focus = dialog.findChild<QWidget*>(c.focus);
        ASSERT_TRUE(focus) << c.focus;
        QTest::keyClick(focus, c.key, c.modifiers);
        EXPECT_EQ(!dialog.isVisible(), c.closes) << c.focus << " " << c.key;
        EXPECT_EQ(gbTrackQueryAborted, c.closes) << c.focus << " " << c.key;
        EXPECT_EQ(Reports.Loads, c.closes ? 1 : 0) << c.focus << " " << c.key;
        if (c.closes) {
            EXPECT_EQ(Reports.Handed.StartDate, -1) << c.focus;
        }
        EXPECT_TRUE(Boxes.shown.empty()) << c.focus << " " << c.key;
    }
    gsReportMode.clear();
}

}  // namespace
