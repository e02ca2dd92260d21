// The processing window driven as a user would, offscreen, with a driver
// that stands in for processing.
#include "test_window_fixture.h"

#include "processing/CleanedOriginals.h"
#include "processing/ProcessingSummary.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest/QTest>

using windowtest::Click;
using windowtest::WindowTest;

namespace {

bool Enabled(QWidget* window, const char* name)
{
    // A missing widget reads as disabled, so a misspelled name fails only the checks that expect
    // it enabled. isEnabled is also false under a disabled parent.
    auto* widget = window->findChild<QWidget*>(QString::fromLatin1(name));
    return widget && widget->isEnabled();
}

QStringList ListedNames(const frmProcessFile& window)
{
    QStringList names;
    // Row 0 is the heading, so the files are rows 1 to FileRowCount.
    for (int row = 1; row <= window.FileRowCount(); ++row) names << window.CellText(row, 0);
    return names;
}

}  // namespace

TEST_F(WindowTest, OpeningListsTheProcessingFolder)
{
    MakeFile(processPath, "c.txt");
    MakeFile(processPath, "B.fp", 1536);
    MakeFile(processPath, "a.GPS", 0);
    AddNote("a.GPS", QStringLiteral("Employee not found"));
    auto window = OpenWindow();

    // The title is the processing folder, and both folder globals now hold what the settings name.
    EXPECT_EQ(window->windowTitle(), processPath);
    EXPECT_EQ(gsProcessPath, processPath);
    EXPECT_EQ(gsUnprocessedPath, unprocessedPath);
    ASSERT_EQ(window->FileRowCount(), 2);
    // Row 0 holds the four column headings, and files start at row 1.
    EXPECT_EQ(window->CellText(0, 0), "Name");
    EXPECT_EQ(window->CellText(0, 1), "Date");
    EXPECT_EQ(window->CellText(0, 2), "Size");
    EXPECT_EQ(window->CellText(0, 3), "Message");
    // a.GPS comes before B.fp because the order ignores case. Its 0 bytes show as the 1KB floor,
    // 1536 bytes show as 2KB, and B.fp has no Extra2 row, so its note is "0".
    EXPECT_EQ(window->CellText(1, 0), "a.GPS");
    EXPECT_EQ(window->CellText(1, 2), "1KB");
    EXPECT_EQ(window->CellText(1, 3), "Employee not found");
    EXPECT_EQ(window->CellText(2, 0), "B.fp");
    EXPECT_EQ(window->CellText(2, 2), "2KB");
    EXPECT_EQ(window->CellText(2, 3), "0");

    EXPECT_TRUE(Enabled(window.get(), "cmdNow"));
    EXPECT_TRUE(Enabled(window.get(), "ChkALL"));
    EXPECT_TRUE(Enabled(window.get(), "cmdDelete"));
    EXPECT_TRUE(Enabled(window.get(), "cmdRefresh"));
    // Later is off at opening; it is first seen enabled after Stop in
    // StopEndsAnAllRunAfterTheFileInHand.
    EXPECT_FALSE(Enabled(window.get(), "cmdLater"));
    EXPECT_TRUE(Enabled(window.get(), "cmdClose"));
    EXPECT_TRUE(Control<QRadioButton>(window.get(), "OptLocator0")->isChecked());
    // The current cell lies on the heading row after loading.
    EXPECT_EQ(window->CurrentRow(), 0);
    EXPECT_EQ(window->PanelText(1), "Name");

    auto* close = Control<QPushButton>(window.get(), "cmdClose");
    EXPECT_EQ(close->text(), "Close");
    EXPECT_EQ(close->toolTip(), "Return to the main map window");
    EXPECT_EQ(Control<QPushButton>(window.get(), "cmdNow")->toolTip(), "Process the selected files now");
    EXPECT_EQ(Control<QCheckBox>(window.get(), "ChkALL")->toolTip(), "Check here to highlight all files listed above");
}

TEST_F(WindowTest, AnEmptyFolderOffersNothingToProcess)
{
    auto window = OpenWindow();
    // With no files, Process, All and Delete are all off, and panel 1 says so.
    EXPECT_EQ(window->FileRowCount(), 0);
    EXPECT_EQ(window->PanelText(1), "No files to process");
    EXPECT_FALSE(Enabled(window.get(), "cmdNow"));
    EXPECT_FALSE(Enabled(window.get(), "ChkALL"));
    EXPECT_FALSE(Enabled(window.get(), "cmdDelete"));
}

TEST_F(WindowTest, MissingFoldersAreCreatedAndTheDefaultUnprocessedFolderIsUsed)
{
    const QString other = ws.Path() + "/new/process/";
    ASSERT_EQ(PutOneIniKey("Primary", "FieldFPP", other), QString());
    auto window = OpenWindow();
    // A missing processing folder is created, while FieldUPP still names the fixture's folder.
    EXPECT_TRUE(QDir(other).exists());
    EXPECT_EQ(gsUnprocessedPath, unprocessedPath);
    window->close();

    // Removing the settings file and writing back only FieldFPP leaves no FieldUPP. The window
    // then falls back to gsSystemPath plus "UnProcessed/" and creates that folder.
    ResetGlobals();
    gsSystemPath = ws.Path() + "/program/";
    QFile::remove(ResolveIniPath(QString()));
    ASSERT_EQ(PutOneIniKey("Primary", "FieldFPP", processPath), QString());
    auto second = OpenWindow();
    EXPECT_EQ(gsUnprocessedPath, ws.Path() + "/program/UnProcessed/");
    EXPECT_TRUE(QDir(gsUnprocessedPath).exists());
}

TEST_F(WindowTest, AProcessingFolderThatCannotBeMadeIsReported)
{
    MakeFile(processPath, "plain.txt");
    // A folder cannot be made under plain.txt, a regular file, so making the path fails and
    // exactly one information box appears.
    ASSERT_EQ(PutOneIniKey("Primary", "FieldFPP", processPath + "plain.txt/sub/"), QString());
    auto window = OpenWindow();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "Please check the processing directory paths!  There is an invalid path specified");
    EXPECT_EQ(boxes.shown[0].style, vbInformation);
    EXPECT_EQ(boxes.shown[0].title, "Korvin Tracker Lite");
    // The window stays open with what was done, offering nothing to process.
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->CellText(0, 0), "Name");
    EXPECT_EQ(window->PanelText(1), "No files to process");
    EXPECT_FALSE(Enabled(window.get(), "cmdNow"));
    EXPECT_FALSE(Enabled(window.get(), "ChkALL"));
    EXPECT_FALSE(Enabled(window.get(), "cmdDelete"));
    // Relocate stays enabled even though nothing is listed.
    EXPECT_TRUE(Enabled(window.get(), "cmdRelocate"));
}

TEST_F(WindowTest, AnUnreadableProcessingFolderClosesTheWindowOnShowing)
{
    // With no settings file and no process path, the window hides itself once shown, with no box.
    QFile::remove(ResolveIniPath(QString()));
    gsProcessPath.clear();
    auto window = OpenWindow();
    // The second round of events lets the window's deferred close happen.
    QApplication::processEvents();
    EXPECT_TRUE(window->ProcessPathUnreadable());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_FALSE(mainWindow.calls.empty());
    // Unlocking the main window ends by turning mnuPinPoint on.
    EXPECT_EQ(mainWindow.calls.back(), "menu mnuPinPoint on");
}

TEST_F(WindowTest, PickingARowShowsItsNameAndOffersProcessAndDelete)
{
    MakeFile(processPath, "a.fp");
    MakeFile(processPath, "b.fp");
    auto window = OpenWindow();
    // PickRow takes the window's row numbers, where 1 is the first file. Panel 2 holds the status
    // text, which is empty before any run.
    window->PickRow(2);
    EXPECT_EQ(window->CurrentRow(), 2);
    EXPECT_EQ(window->PanelText(1), "b.fp");
    EXPECT_EQ(window->PanelText(2), "");
    EXPECT_TRUE(Enabled(window.get(), "cmdNow"));
    EXPECT_TRUE(Enabled(window.get(), "cmdDelete"));
}

TEST_F(WindowTest, MovingThroughTheRowsWithTheKeysPicksThem)
{
    MakeFile(processPath, "a.fp");
    MakeFile(processPath, "b.fp");
    auto window = OpenWindow();
    auto* grid = Control<QTableWidget>(window.get(), "ProcessGrid");
    grid->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(window->CurrentRow(), 0);  // the focus alone picks nothing
    // After row 1 is picked, Down moves the window's row along with the grid.
    window->PickRow(1);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(window->CurrentRow(), 2);
    EXPECT_EQ(window->PanelText(1), "b.fp");
}

// After loading the current cell is the heading row: the first Down from
// there, with the focus given by Tab or a click elsewhere, picks the first
// file, the next one the second.
TEST_F(WindowTest, TheFirstDownAfterLoadingPicksTheFirstFile)
{
    // Each pass remakes the files (MakeFile truncates) and opens a new window, so both focus
    // reasons start from the same state.
    for (const Qt::FocusReason reason : {Qt::TabFocusReason, Qt::OtherFocusReason}) {
        SCOPED_TRACE(reason);
        MakeFile(processPath, "a.fp");
        MakeFile(processPath, "b.fp");
        auto window = OpenWindow();
        auto* grid = Control<QTableWidget>(window.get(), "ProcessGrid");
        grid->setFocus(reason);
        QApplication::processEvents();
        ASSERT_EQ(window->CurrentRow(), 0);
        QTest::keyClick(grid, Qt::Key_Down);
        EXPECT_EQ(window->CurrentRow(), 1);
        EXPECT_EQ(window->PanelText(1), "a.fp");
        // The grid has no heading row: its row 0 is the window's row 1, the first file.
        EXPECT_EQ(grid->currentRow(), 0);
        QTest::keyClick(grid, Qt::Key_Down);
        EXPECT_EQ(window->CurrentRow(), 2);
        EXPECT_EQ(window->PanelText(1), "b.fp");
    }
}

// Tab onto the grid makes its first row current and picks none; Space picks
// it as a click does, and Process then takes that file.
TEST_F(WindowTest, SpaceOnTheCurrentRowPicksItForProcess)
{
    MakeFile(processPath, "a.fp");
    MakeFile(processPath, "b.fp");
    auto window = OpenWindow();
    auto* grid = Control<QTableWidget>(window.get(), "ProcessGrid");
    grid->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // Tab makes grid row 0 current, but panel 1 shows the window still stands on its heading.
    ASSERT_EQ(grid->currentRow(), 0);
    ASSERT_EQ(window->CurrentRow(), 0);
    ASSERT_EQ(window->PanelText(1), "Name");
    // Space picks the grid's current row, which moves the window from row 0 to row 1.
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(window->CurrentRow(), 1);
    EXPECT_EQ(window->PanelText(1), "a.fp");
    EXPECT_TRUE(Enabled(window.get(), "cmdNow"));
    EXPECT_TRUE(Enabled(window.get(), "cmdDelete"));
    Click(window.get(), "cmdNow");
    EXPECT_EQ(processed, (std::vector<QString>{"a.fp"}));
}

TEST_F(WindowTest, TabOrAModifierInTheGridPicksNoRow)
{
    MakeFile(processPath, "a.fp");
    MakeFile(processPath, "b.fp");
    auto window = OpenWindow();
    auto* grid = Control<QTableWidget>(window.get(), "ProcessGrid");
    window->PickRow(1);
    // Four Tabs and three bare modifier presses follow; none may move either the picked row or the
    // grid's current row.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Tab, Qt::NoModifier}, {Qt::Key_Tab, Qt::NoModifier},
                                         {Qt::Key_Tab, Qt::NoModifier}, {Qt::Key_Tab, Qt::NoModifier},
                                         {Qt::Key_Shift, Qt::ShiftModifier}, {Qt::Key_Control, Qt::ControlModifier},
                                         {Qt::Key_Alt, Qt::AltModifier}}) {
        QTest::keyClick(grid, key, modifiers);
        EXPECT_EQ(window->CurrentRow(), 1) << key;
        EXPECT_EQ(grid->currentRow(), 0) << key;
    }
}

TEST_F(WindowTest, ProcessHandsThePickedFileToProcessing)
{
    MakeFile(processPath, "a.fp");
    MakeFile(processPath, "b.fp");
    auto window = OpenWindow();
    std::vector<QString> states;
    onFile = [&](const QString&, ProcessingProgress*) {
        // QString::arg of a bool gives 1 or 0. "1 1 0 0" therefore means both run flags were set
        // while Close and Refresh were off.
        states.push_back(QStringLiteral("%1 %2 %3 %4")
                             .arg(gbProcessingRun)
                             .arg(gbProcessingWindow)
                             .arg(Enabled(window.get(), "cmdClose"))
                             .arg(Enabled(window.get(), "cmdRefresh")));
    };
    window->PickRow(2);
    Click(window.get(), "cmdNow");
    // After the run, the list is reloaded without b.fp and a.fp is picked as row 1. Panel 2 keeps
    // the driver's last status text.
    ASSERT_EQ(processed, (std::vector<QString>{"b.fp"}));
    EXPECT_EQ(states, (std::vector<QString>{"1 1 0 0"}));
    EXPECT_FALSE(gbProcessingRun);
    EXPECT_EQ(ListedNames(*window), QStringList{"a.fp"});
    EXPECT_EQ(window->CurrentRow(), 1);
    EXPECT_EQ(window->PanelText(1), "a.fp");
    EXPECT_EQ(window->PanelText(2), "100 % Complete");
    EXPECT_TRUE(Enabled(window.get(), "cmdNow"));
    EXPECT_TRUE(Enabled(window.get(), "cmdDelete"));
    EXPECT_TRUE(Enabled(window.get(), "cmdClose"));
    EXPECT_TRUE(Enabled(window.get(), "fraLocator"));
}

TEST_F(WindowTest, ProcessBeforeAnyRowIsPickedHandsNoHeadingToProcessing)
{
    MakeFile(processPath, "a.fp");
    auto window = OpenWindow();
    // With the heading row current, nothing is handed to processing and the list stays as it was.
    Click(window.get(), "cmdNow");
    EXPECT_TRUE(processed.empty());
    EXPECT_EQ(ListedNames(*window), QStringList{"a.fp"});
}

TEST_F(WindowTest, AFailedFileShowsItsNoteUnderResubmit)
{
    MakeFile(processPath, "good.fp");
    MakeFile(processPath, "bad.fp");
    auto window = OpenWindow();
    // bad.fp sorts before good.fp, so row 1 is bad.fp. The driver moves it to the unprocessed
    // folder as bad.gps and adds an Extra2 note.
    window->PickRow(1);
    ASSERT_EQ(window->PanelText(1), "bad.fp");
    Click(window.get(), "cmdNow");
    EXPECT_EQ(ListedNames(*window), QStringList{"good.fp"});

    // OptLocator1 is the resubmit view: the title becomes the unprocessed folder, Relocate turns
    // off, and bad.gps shows its note in column 3.
    QTest::mouseClick(Control<QRadioButton>(window.get(), "OptLocator1"), Qt::LeftButton);
    EXPECT_TRUE(window->ResubmitView());
    EXPECT_EQ(window->windowTitle(), unprocessedPath);
    EXPECT_FALSE(Enabled(window.get(), "cmdRelocate"));
    ASSERT_EQ(ListedNames(*window), QStringList{"bad.gps"});
    EXPECT_EQ(window->CellText(1, 3), "Employee not found");

    // Processing from this view works on the unprocessed folder.
    window->PickRow(1);
    // Here the driver's folder is the unprocessed one. The name still contains "bad", so the file
    // is renamed onto its own path and remains.
    Click(window.get(), "cmdNow");
    EXPECT_EQ(processed.back(), "bad.gps");
    EXPECT_TRUE(QFileInfo::exists(unprocessedPath + "bad.gps"));

    // Back in the processing view, Relocate returns and only good.fp is listed.
    QTest::mouseClick(Control<QRadioButton>(window.get(), "OptLocator0"), Qt::LeftButton);
    EXPECT_EQ(window->windowTitle(), processPath);
    EXPECT_TRUE(Enabled(window.get(), "cmdRelocate"));
    EXPECT_EQ(ListedNames(*window), QStringList{"good.fp"});
}

TEST_F(WindowTest, AllProcessesEveryListedFile)
{
    for (const char* name : {"a.fp", "b.fp", "c.gps"}) MakeFile(processPath, name);
    auto window = OpenWindow();
    std::vector<QString> captions;
    onFile = [&](const QString&, ProcessingProgress*) {
        captions.push_back(Control<QPushButton>(window.get(), "cmdClose")->text());
    };
    // All enables Process but takes away Delete.
    Click(window.get(), "ChkALL");
    EXPECT_TRUE(Enabled(window.get(), "cmdNow"));
    EXPECT_FALSE(Enabled(window.get(), "cmdDelete"));
    Click(window.get(), "cmdNow");
    EXPECT_EQ(processed, (std::vector<QString>{"a.fp", "b.fp", "c.gps"}));
    // Close reads "Stop" while each file is in hand, and "Close" again after the run.
    EXPECT_EQ(captions, (std::vector<QString>{"Stop", "Stop", "Stop"}));
    EXPECT_EQ(Control<QPushButton>(window.get(), "cmdClose")->text(), "Close");
    EXPECT_EQ(window->FileRowCount(), 0);
    EXPECT_FALSE(Enabled(window.get(), "cmdNow"));
    EXPECT_FALSE(Enabled(window.get(), "cmdDelete"));
}

// The window's own texts stay; panel 3 of both status bars says what the run
// stored and what it set aside.
TEST_F(WindowTest, AfterARunPanelThreeSaysWhatWasStoredAndSetAside)
{
    // a.fp and c.fp are stored; bad1.fp and bad2.fp are set aside as bad1.gps and bad2.gps, which
    // makes 2 and 2.
    for (const char* name : {"a.fp", "bad1.fp", "c.fp", "bad2.fp"}) MakeFile(processPath, name);
    auto window = OpenWindow();
    Click(window.get(), "ChkALL");
    // Clearing the log first shows that the run sends the main window only its panel 3 summary.
    mainWindow.calls.clear();
    Click(window.get(), "cmdNow");
    EXPECT_EQ(window->FileRowCount(), 0);
    EXPECT_EQ(window->PanelText(1), "No files to process");
    EXPECT_EQ(window->PanelText(2), "100 % Complete");
    const QString summary = "2 stored, 2 set aside";
    EXPECT_EQ(window->PanelText(3), summary);
    EXPECT_EQ(mainWindow.calls, std::vector<QString>{"panel 3 " + summary});

    // One file picked from the files that remain.
    MakeFile(processPath, "d.fp");
    MakeFile(processPath, "e.fp");
    Click(window.get(), "cmdRefresh");
    // All may still be checked after Refresh; it is unchecked so that Process takes only the
    // picked file.
    if (Control<QCheckBox>(window.get(), "ChkALL")->isChecked()) Click(window.get(), "ChkALL");
    // d.fp is row 1. Once it is stored, e.fp is the file left and is picked, so panel 1 shows it.
    window->PickRow(1);
    Click(window.get(), "cmdNow");
    EXPECT_EQ(window->PanelText(1), "e.fp");
    EXPECT_EQ(window->PanelText(3), "1 stored, 0 set aside");
    EXPECT_EQ(mainWindow.calls.back(), "panel 3 1 stored, 0 set aside");

    // A picked file that vanished before Process was not stored.
    window->PickRow(1);
    ASSERT_EQ(window->PanelText(1), "e.fp");
    // Removed after picking, e.fp makes the driver return with its initial Skipped outcome.
    ASSERT_TRUE(QFile::remove(processPath + "e.fp"));
    Click(window.get(), "cmdNow");
    EXPECT_EQ(window->PanelText(3), "0 stored, 0 set aside, 1 skipped");
}

// At the window's first size the summary of a run with a file left in place
// is read whole.
TEST_F(WindowTest, PanelThreeHoldsAWholeSummary)
{
    auto window = OpenWindow();
    // The label is sized by the window's layout and must fit this summary, the widest shown, which
    // carries a left-in-place count.
    window->resize(640, 400);
    QApplication::processEvents();
    const QString summary = QStringLiteral("12 stored, 10 set aside, 1 left in place");
    auto* panel = Control<QLabel>(window.get(), "StatBarPanel3");
    ASSERT_NE(panel, nullptr);
    panel->setText(summary);
    QApplication::processEvents();
    EXPECT_GE(panel->contentsRect().width(), panel->fontMetrics().horizontalAdvance(summary));
}

TEST(ProcessingSummary, CountsWhatBecameOfEachFile)
{
    using O = FileOutcome;
    // Stored and set aside always appear; left in place, skipped and deleted follow in that order,
    // each only when non-zero. Handled counts every outcome given, whatever its kind.
    const struct {
        std::vector<FileOutcome> outcomes;
        const char* text;
    } cases[] = {
        {{O::Stored}, "1 stored, 0 set aside"},
        {{O::Stored, O::Stored, O::Stored}, "3 stored, 0 set aside"},
        {{O::SetAside}, "0 stored, 1 set aside"},
        // An "All" run over a file stored earlier, one cleaned and still
        // failing, and one set aside.
        {{O::Stored, O::LeftInPlace, O::SetAside}, "1 stored, 1 set aside, 1 left in place"},
        // A picked file that vanished before Process.
        {{O::Skipped}, "0 stored, 0 set aside, 1 skipped"},
        {{O::Deleted, O::Skipped, O::LeftInPlace, O::LeftInPlace},
         "0 stored, 0 set aside, 2 left in place, 1 skipped, 1 deleted"},
    };
    for (const auto& c : cases) {
        ProcessingTally tally;
        for (FileOutcome outcome : c.outcomes) tally.Count(outcome);
        EXPECT_EQ(ProcessingSummaryText(tally), QString::fromLatin1(c.text));
        EXPECT_EQ(tally.Handled(), int(c.outcomes.size()));
    }
}

TEST_F(WindowTest, UncheckingAllWithdrawsProcessAndDelete)
{
    MakeFile(processPath, "a.fp");
    auto window = OpenWindow();
    Click(window.get(), "ChkALL");
    // A second click unchecks All and takes Process and Delete away again.
    Click(window.get(), "ChkALL");
    EXPECT_FALSE(Control<QCheckBox>(window.get(), "ChkALL")->isChecked());
    EXPECT_FALSE(Enabled(window.get(), "cmdNow"));
    EXPECT_FALSE(Enabled(window.get(), "cmdDelete"));
}

TEST_F(WindowTest, StopEndsAnAllRunAfterTheFileInHand)
{
    for (const char* name : {"1.fp", "2.fp", "3.fp", "4.fp", "5.fp"}) MakeFile(processPath, name);
    auto window = OpenWindow();
    onFile = [&](const QString& name, ProcessingProgress* progress) {
        if (name == "2.fp") {
            // Events are served first so that the click lands while 2.fp is in hand.
            progress->ServeEvents();
            // Stop changes the caption at once but lets 2.fp finish. gbProcessingRun is still set
            // when the driver checks it, so 2.fp is stored and removed. No further file starts,
            // one OK-only box reports the stop, and 3.fp to 5.fp stay listed.
            Click(window.get(), "cmdClose");  // reads "Stop"
            EXPECT_EQ(Control<QPushButton>(window.get(), "cmdClose")->text(), "Close");
            EXPECT_TRUE(Enabled(window.get(), "cmdLater"));
            // A second run cannot start while the file is finished.
            EXPECT_FALSE(Enabled(window.get(), "cmdNow"));
        }
    };
    Click(window.get(), "ChkALL");
    Click(window.get(), "cmdNow");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "Process Stopped");
    EXPECT_EQ(boxes.shown[0].style, vbOKOnly);
    EXPECT_EQ(boxes.shown[0].title, "Korvin Tracker Lite");
    EXPECT_EQ(processed, (std::vector<QString>{"1.fp", "2.fp"}));
    EXPECT_FALSE(QFileInfo::exists(processPath + "2.fp"));  // finished and disposed of
    EXPECT_EQ(ListedNames(*window), (QStringList{"3.fp", "4.fp", "5.fp"}));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(WindowTest, ASecondRunDeletionOrViewChangeIsRefusedDuringARun)
{
    for (const char* name : {"a.fp", "b.fp"}) MakeFile(processPath, name);
    auto window = OpenWindow();
    onFile = [&](const QString& name, ProcessingProgress*) {
        if (name != "a.fp") return;
        window->PickRow(2);
        EXPECT_FALSE(Enabled(window.get(), "cmdNow"));
        EXPECT_FALSE(Enabled(window.get(), "cmdDelete"));
        EXPECT_FALSE(Enabled(window.get(), "cmdRelocate"));
        // The slots are called directly, past the disabled buttons, to show that each refuses on
        // its own during a run. b.fp is not deleted, the view does not change and no box appears.
        window->cmdNow_Click();
        window->cmdDelete_Click();
        window->OptLocator_Click(1);
        window->cmdRelocate_Click();
        window->cmdRefresh_Click();
        EXPECT_FALSE(window->ResubmitView());
        EXPECT_TRUE(window->IsRunning());
    };
    window->PickRow(1);
    Click(window.get(), "cmdNow");
    EXPECT_EQ(processed, (std::vector<QString>{"a.fp"}));
    EXPECT_TRUE(QFileInfo::exists(processPath + "b.fp"));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(window->IsRunning());
    EXPECT_TRUE(Enabled(window.get(), "cmdRelocate"));
}

// Escape is the Close button: its steps when idle, Stop during a run.
TEST_F(WindowTest, EscapeIsTheCloseButton)
{
    for (const char* name : {"a.fp", "b.fp"}) MakeFile(processPath, name);
    auto window = OpenWindow();
    QWidget* grid = Control<QWidget>(window.get(), "ProcessGrid");
    ASSERT_TRUE(grid);
    onFile = [&](const QString& file, ProcessingProgress*) {
        // Escape from the hook reaches the window while a.fp is in hand and acts as Stop, so b.fp
        // is never started.
        if (file == "a.fp") QTest::keyClick(grid, Qt::Key_Escape);
    };
    processed.clear();
    Click(window.get(), "ChkALL");
    Click(window.get(), "cmdNow");
    EXPECT_EQ(processed, (std::vector<QString>{"a.fp"}));
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().prompt, QStringLiteral("Process Stopped"));
    EXPECT_TRUE(window->isVisible());
    // Set to "1" so that the idle Escape can be seen to close the window and reset it to "0".
    gsResultCode = QStringLiteral("1");
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(gsResultCode, "0");
}

TEST_F(WindowTest, ClosingDuringARunFinishesTheFileInHandFirst)
{
    // The window's own close box, and the Close button after Stop.
    const std::vector<std::function<void(frmProcessFile&)>> ways = {
        [](frmProcessFile& w) { w.close(); },
        [](frmProcessFile& w) {
            Click(&w, "cmdClose");  // "Stop"
            Click(&w, "cmdClose");  // now "Close"
        },
    };
    // Way 0 is the close box; way 1 is Stop followed by Close. Either way the window stays shown
    // while a.fp is in hand, and is hidden afterwards with b.fp and c.fp untouched.
    for (size_t way = 0; way < ways.size(); ++way) {
        SCOPED_TRACE(way);
        processed.clear();
        mainWindow.calls.clear();
        for (const char* name : {"a.fp", "b.fp", "c.fp"}) MakeFile(processPath, name);
        auto window = OpenWindow();
        bool visibleAfterClose = false;
        onFile = [&](const QString& name, ProcessingProgress*) {
            if (name != "a.fp") return;
            ways[way](*window);
            visibleAfterClose = window->isVisible();  // processing still writes into it
        };
        Click(window.get(), "ChkALL");
        Click(window.get(), "cmdNow");
        EXPECT_TRUE(visibleAfterClose);
        EXPECT_EQ(processed, (std::vector<QString>{"a.fp"}));
        EXPECT_FALSE(QFileInfo::exists(processPath + "a.fp"));
        EXPECT_TRUE(QFileInfo::exists(processPath + "b.fp"));
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(window->IsRunning());
        EXPECT_FALSE(gbProcessingRun);
        EXPECT_EQ(gsResultCode, "0");
        ASSERT_FALSE(mainWindow.calls.empty());
        // Unlocking the main window comes last, after the run has ended.
        EXPECT_EQ(mainWindow.calls.back(), "menu mnuPinPoint on");
    }
}

// The close box during a run is not refused and is no Stop: the window goes
// at once, the file in hand is finished and disposed of, no further file is
// started, and the main window gets its controls back when the run has ended.
TEST_F(WindowTest, TheCloseBoxDuringARunClosesTheWindowAndEndsAfterTheFileInHand)
{
    for (const bool all : {true, false}) {
        SCOPED_TRACE(all ? "All" : "one file");
        processed.clear();
        boxes.shown.clear();
        for (const char* name : {"a.fp", "b.fp", "c.fp"}) MakeFile(processPath, name);
        bool goneAtOnce = false;
        bool unlockedDuringRun = true;
        bool shown = false;
        // ShowForMainWindow runs the window modally and returns only when it ends. The test's
        // steps therefore run from a zero-delay timer inside that loop, which finds the window as
        // the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<frmProcessFile*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            shown = true;
            // Locking happens before the window is shown, so any call logged after this clear
            // during the run would be an unlock.
            mainWindow.calls.clear();
            onFile = [&, window](const QString& name, ProcessingProgress*) {
                if (name != "a.fp") return;
                testsupport::CloseByTitleBar(window);
                goneAtOnce = !window->isVisible();
                // An empty log means the main window did not get its controls back while a.fp was
                // in hand.
                unlockedDuringRun = !mainWindow.calls.empty();
            };
            if (all) Click(window, "ChkALL");
            else window->PickRow(1);
            Click(window, "cmdNow");
            // After the one-file case, the window may still be shown; closing it ends the modal
            // loop.
            if (window->isVisible()) Click(window, "cmdClose");  // still there: closed, so the test ends
        });
        frmProcessFile::ShowForMainWindow(&mainWindow, nullptr, FakeDriver());
        // The hook captures this pass's locals and must not outlive them.
        onFile = nullptr;
        EXPECT_TRUE(shown);
        EXPECT_TRUE(goneAtOnce);
        EXPECT_FALSE(unlockedDuringRun);
        EXPECT_EQ(processed, std::vector<QString>{"a.fp"});
        EXPECT_FALSE(QFileInfo::exists(processPath + "a.fp"));  // stored and disposed of
        EXPECT_TRUE(QFileInfo::exists(processPath + "b.fp"));
        EXPECT_TRUE(QFileInfo::exists(processPath + "c.fp"));
        EXPECT_TRUE(boxes.shown.empty()) << "no Stop and its \"Process Stopped\"";
        EXPECT_FALSE(gbProcessingRun);
        EXPECT_EQ(gsResultCode, "0");
        ASSERT_FALSE(mainWindow.calls.empty());
        EXPECT_EQ(mainWindow.calls.back(), "menu mnuPinPoint on");
        // Leftover files are removed so that the next pass starts from the same three files.
        for (const char* name : {"b.fp", "c.fp"}) QFile::remove(processPath + name);
    }
}

// Closing a window that runs nothing leaves another window's run going on:
// the file in hand is stored and the run goes on to the next file.
TEST_F(WindowTest, ClosingAnotherWindowLeavesARunGoingOn)
{
    for (const char* name : {"a.fp", "b.fp"}) MakeFile(processPath, name);
    auto window = OpenWindow();
    onFile = [&](const QString& name, ProcessingProgress*) {
        if (name != "a.fp") return;
        // A second window on the same main window is opened and closed inside the hook while the
        // first is running a.fp. Its Close must not end the first run, so b.fp is processed too.
        frmProcessFile other(&mainWindow, nullptr, FakeDriver());
        other.show();
        QApplication::processEvents();
        Click(&other, "cmdClose");
        EXPECT_FALSE(other.isVisible());
    };
    Click(window.get(), "ChkALL");
    Click(window.get(), "cmdNow");
    EXPECT_EQ(processed, (std::vector<QString>{"a.fp", "b.fp"}));
    EXPECT_FALSE(QFileInfo::exists(processPath + "a.fp"));
    EXPECT_FALSE(QFileInfo::exists(processPath + "b.fp"));
}

// While the main window's processing window is open (its run maybe going
// on out of sight) the command opens no second one: its files would be
// processed inside the first run.
TEST_F(WindowTest, TheMainWindowsCommandOpensNoSecondWindow)
{
    for (const char* name : {"a.fp", "b.fp"}) MakeFile(processPath, name);
    frmProcessFile* first = nullptr;
    QStringList secondWindows;
    QTimer watchdog;  // closes a second window, so a test of a refusal that fails ends
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<frmProcessFile*>(QApplication::activeModalWidget());
        // Only a modal window other than the first counts as a second one, and it is rejected at
        // once.
        if (!first || !modal || modal == first) return;
        secondWindows << modal->objectName();
        modal->reject();
    });
    watchdog.start(10);
    QTimer::singleShot(0, [&] {
        first = qobject_cast<frmProcessFile*>(QApplication::activeModalWidget());
        ASSERT_NE(first, nullptr);
        onFile = [&](const QString& name, ProcessingProgress*) {
            // Called while a.fp is in hand, this must return without opening a window, or the
            // watchdog would record one.
            if (name == "a.fp") frmProcessFile::ShowForMainWindow(&mainWindow, nullptr, FakeDriver());
        };
        Click(first, "ChkALL");
        Click(first, "cmdNow");
        // Closing after the run ends the first window's modal loop, and ShowForMainWindow below
        // returns.
        Click(first, "cmdClose");
    });
    frmProcessFile::ShowForMainWindow(&mainWindow, nullptr, FakeDriver());
    onFile = nullptr;
    EXPECT_EQ(secondWindows, QStringList());
    EXPECT_EQ(processed, (std::vector<QString>{"a.fp", "b.fp"}));
    // Closed, the window no longer stands in the way.
    QTimer::singleShot(0, [&] {
        auto* again = qobject_cast<frmProcessFile*>(QApplication::activeModalWidget());
        ASSERT_NE(again, nullptr);
        Click(again, "cmdClose");
    });
    // With first cleared, the watchdog ignores the new window, and the timer above closes it.
    first = nullptr;
    frmProcessFile::ShowForMainWindow(&mainWindow, nullptr, FakeDriver());
    EXPECT_EQ(secondWindows, QStringList());
}

// A cleaned file deleted from the list takes its text before cleaning along;
// another file's stays.
TEST_F(WindowTest, DeleteTakesTheFilesTextBeforeCleaningAlong)
{
    // gsUnprocessedPath is set by hand because no window has yet read the settings.
    gsUnprocessedPath = unprocessedPath;
    for (const char* name : {"a.fp", "b.fp"}) {
        MakeFile(processPath, name);
        // Each file is cleaned once, so each has exactly one kept text before cleaning.
        ASSERT_TRUE(CleanShorter(processPath + name));
    }
    const QStringList originalsOfB = OriginalsOf(OriginalKeyOf(processPath + "b.fp"));
    ASSERT_EQ(OriginalsOf(OriginalKeyOf(processPath + "a.fp")).size(), 1);
    ASSERT_EQ(originalsOfB.size(), 1);
    const QString originalOfB = originalsOfB.first();
    auto window = OpenWindow();
    // The recorded box answers Yes, and row 1 is a.fp.
    boxes.answers = {vbYes};
    window->PickRow(1);
    Click(window.get(), "cmdDelete");
    EXPECT_EQ(ListedNames(*window), QStringList{"b.fp"});
    // Only b.fp's kept text is left in the originals folder.
    EXPECT_EQ(QDir(OriginalsFolder()).entryList(QDir::Files), QStringList{QFileInfo(originalOfB).fileName()});
}

// Process Now first deletes the texts before cleaning whose files are gone
// (a run cut off between deleting a file and its text leaves one); those
// of files that wait stay.
// Process first settles what a run cut off midway left: the text of a file
// whose deletion was cut off goes; the text of a file deleted by hand stays,
// as nothing tells that its file is gone.
TEST_F(WindowTest, ProcessNowFirstSettlesWhatACutOffRunLeft)
{
    // CutOff is thrown from inside RemoveWithOriginal's step after that step has removed a.fp. The
    // call is cut off before a.fp's kept text goes.
    struct CutOff {};
    gsUnprocessedPath = unprocessedPath;
    for (const char* name : {"a.fp", "b.fp"}) {
        MakeFile(processPath, name);
        ASSERT_TRUE(CleanShorter(processPath + name));
    }
    MakeFile(processPath, "c.fp");
    const QStringList keptForB = OriginalsOf(OriginalKeyOf(processPath + "b.fp"));
    ASSERT_EQ(keptForB.size(), 1);
    EXPECT_THROW(RemoveWithOriginal(processPath + "a.fp",
                                    [this] {
                                        QFile::remove(processPath + "a.fp");
                                        throw CutOff{};
                                    }),
                 CutOff);
    // b.fp is removed by hand, outside RemoveWithOriginal, so its kept text gives no sign that the
    // file is gone.
    ASSERT_TRUE(QFile::remove(processPath + "b.fp"));
    ASSERT_EQ(QDir(OriginalsFolder()).entryList(QDir::Files | QDir::NoSymLinks).size(), 2);
    auto window = OpenWindow();
    QStringList keptWhileProcessing;
    // Read inside the hook, the folder shows what was settled before the first file was handled.
    onFile = [&](const QString&, ProcessingProgress*) {
        keptWhileProcessing = QDir(OriginalsFolder()).entryList(QDir::Files | QDir::System);
    };
    window->PickRow(1);
    // a.fp and b.fp are gone, so row 1 is c.fp.
    ASSERT_EQ(window->PanelText(1), "c.fp");
    Click(window.get(), "cmdNow");
    ASSERT_EQ(processed, (std::vector<QString>{"c.fp"}));
    EXPECT_EQ(keptWhileProcessing, QStringList{QFileInfo(keptForB.first()).fileName()});
}

TEST_F(WindowTest, DeleteAsksFirstAndRemovesFileAndNotes)
{
    MakeFile(processPath, "a.fp");
    MakeFile(processPath, "b.fp");
    auto window = OpenWindow();

    // No keeps the file and its notes. The picked row is dropped, so Process and Delete go off and
    // panel 1 is empty.
    boxes.answers = {vbNo};
    window->PickRow(1);
    Click(window.get(), "cmdDelete");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "Are you sure you want to delete " + processPath + "a.fp?");
    EXPECT_EQ(boxes.shown[0].title, "Delete File?");
    // Masking with 7 keeps only the low bits, where the button set lies, so any other flag in the
    // style does not matter.
    EXPECT_EQ(boxes.shown[0].style & 7, vbYesNo);
    EXPECT_TRUE(QFileInfo::exists(processPath + "a.fp"));
    EXPECT_TRUE(notesDeletedFor.empty());
    EXPECT_EQ(ListedNames(*window), (QStringList{"a.fp", "b.fp"}));
    EXPECT_FALSE(Enabled(window.get(), "cmdNow"));
    EXPECT_TRUE(Enabled(window.get(), "ChkALL"));
    EXPECT_FALSE(Enabled(window.get(), "cmdDelete"));
    EXPECT_EQ(window->PanelText(1), "");

    // Yes removes the file and asks the driver to delete that name's notes.
    boxes.answers = {vbYes};
    window->PickRow(1);
    Click(window.get(), "cmdDelete");
    EXPECT_FALSE(QFileInfo::exists(processPath + "a.fp"));
    EXPECT_EQ(notesDeletedFor, (std::vector<QString>{"a.fp"}));
    EXPECT_EQ(ListedNames(*window), QStringList{"b.fp"});

    window->PickRow(1);
    Click(window.get(), "cmdDelete");
    // Deleting the last file leaves the same state as an empty folder.
    EXPECT_EQ(window->FileRowCount(), 0);
    EXPECT_EQ(window->PanelText(1), "No files to process");
    EXPECT_FALSE(Enabled(window.get(), "cmdNow"));
    EXPECT_FALSE(Enabled(window.get(), "ChkALL"));
    EXPECT_FALSE(Enabled(window.get(), "cmdDelete"));
}

TEST_F(WindowTest, DeletingAFileThatVanishedSaysSo)
{
    MakeFile(processPath, "a.fp");
    auto window = OpenWindow();
    window->PickRow(1);
    // The file vanishes between picking and Delete. The window reports it with its full path, asks
    // nothing and deletes no notes.
    QFile::remove(processPath + "a.fp");
    Click(window.get(), "cmdDelete");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "Can't find the selected file - " + processPath + "a.fp");
    EXPECT_EQ(boxes.shown[0].style, vbInformation);
    EXPECT_EQ(boxes.shown[0].title, "Korvin Tracker Lite");
    EXPECT_TRUE(notesDeletedFor.empty());
}

TEST_F(WindowTest, RefreshShowsFilesThatArrived)
{
    auto window = OpenWindow();
    MakeFile(processPath, "new.gps");
    Click(window.get(), "cmdRefresh");
    EXPECT_EQ(ListedNames(*window), QStringList{"new.gps"});
    // After Refresh nothing is picked, so only All is on.
    EXPECT_FALSE(Enabled(window.get(), "cmdNow"));
    EXPECT_TRUE(Enabled(window.get(), "ChkALL"));
    EXPECT_FALSE(Enabled(window.get(), "cmdDelete"));
    EXPECT_EQ(window->PanelText(1), "");

    QFile::remove(processPath + "new.gps");
    // Removing the file and refreshing again empties the list.
    Click(window.get(), "cmdRefresh");
    EXPECT_EQ(window->FileRowCount(), 0);
    EXPECT_EQ(window->PanelText(1), "No files to process");
}

// Enter on a focused button is its click (Space always was).
TEST_F(WindowTest, EnterOnAFocusedButtonIsItsClick)
{
    auto window = OpenWindow();
    MakeFile(processPath, "new.gps");
    auto* refresh = window->findChild<QPushButton*>("cmdRefresh");
    refresh->setFocus();
    // Return on the focused Refresh reloads the list, just as a click would.
    QTest::keyClick(refresh, Qt::Key_Return);
    EXPECT_EQ(ListedNames(*window), QStringList{"new.gps"});
    auto* close = window->findChild<QPushButton*>("cmdClose");
    close->setFocus();
    // The keypad key arrives with KeypadModifier, and it also counts as a click on the focused
    // Close.
    QTest::keyClick(close, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(WindowTest, ClosingEnablesTheMainWindowAgain)
{
    auto window = OpenWindow();
    Click(window.get(), "cmdClose");
    EXPECT_FALSE(window->isVisible());
    std::vector<QString> expected;
    // Buttons 1 to 11 are enabled in order; button 8 gets its "Cancel" tip before it is enabled
    // and its "Cancel" key after. One toolbar refresh follows, then each locked menu item in the
    // order ProcessingLockedMenuItems gives.
    for (int b = 1; b <= 11; ++b) {
        if (b == 8) expected.push_back("tip 8 Cancel");
        expected.push_back(QStringLiteral("button %1 on").arg(b));
        if (b == 8) expected.push_back("key 8 Cancel");
    }
    expected.push_back("refresh");
    for (const QString& item : ProcessingLockedMenuItems()) expected.push_back("menu " + item + " on");
    EXPECT_EQ(mainWindow.calls, expected);
    EXPECT_EQ(ProcessingLockedMenuItems().size(), 16);
    EXPECT_EQ(ProcessingLockedMenuItems().front(), "mnuZoomIN");
}

TEST_F(WindowTest, TheMainWindowCommandLocksShowsAndUnlocks)
{
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<frmProcessFile*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        shown = true;
        // By the time the window is shown the main window is locked, with the last lock call
        // turning mnuPinPoint off.
        EXPECT_EQ(mainWindow.calls.back(), "menu mnuPinPoint off");
        mainWindow.calls.clear();
        Click(window, "cmdClose");
    });
    frmProcessFile::ShowForMainWindow(&mainWindow, nullptr, FakeDriver());
    EXPECT_TRUE(shown);
    ASSERT_FALSE(mainWindow.calls.empty());
    // Unlocking after Close begins with button 1 and ends with mnuPinPoint.
    EXPECT_EQ(mainWindow.calls.front(), "button 1 on");
    EXPECT_EQ(mainWindow.calls.back(), "menu mnuPinPoint on");
}

TEST(MainWindowLock, LockDisablesToolbarAndMenus)
{
    windowtest::FakeMainWindow main;
    LockMainWindowForProcessing(main);
    EXPECT_EQ(std::count(main.calls.begin(), main.calls.end(), QString("button 8 off")), 1);
    EXPECT_EQ(std::count(main.calls.begin(), main.calls.end(), QString("tip 8 Cancel")), 1);
    EXPECT_EQ(std::count(main.calls.begin(), main.calls.end(), QString("key 8 Cancel")), 1);
    EXPECT_EQ(std::count(main.calls.begin(), main.calls.end(), QString("menu mnuReports off")), 1);
    // 11 buttons, the tip and key of button 8, one toolbar refresh and 16 menu items.
    EXPECT_EQ(main.calls.size(), 11u + 2u + 1u + 16u);
}

TEST_F(WindowTest, ProcessingTimeComesFromTheSettingsFile)
{
    // The settings file written by SetUp has no processing time, so the first read is empty.
    // Afterwards the key itself reads "00:00", and so does the window's method.
    EXPECT_EQ(frmProcessFile::GetProcessingTimeFromINIFile(), "");
    QString value;
    EXPECT_EQ(GetOneIniKey("Parameters", "StartTimeToProcess", value), QString());
    EXPECT_EQ(value, "00:00");
    EXPECT_EQ(frmProcessFile::GetProcessingTimeFromINIFile(), "00:00");
}
