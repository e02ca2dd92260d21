// The main window's commands against fake openers and a recording help
// panel: availability, mode variables, help steps, locks, pinpoint
// preparation, drawing.
#include "MainWindowFixture.h"

#include "mapwindow/TrackDisplay.h"
#include "platform/streetmap/cStreetMap.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QtTest/QTest>
#include <algorithm>

using namespace mainwindowtest;

namespace {
// Fixture that builds a fresh main window for each test and destroys it before the base fixture's
// teardown runs. Boxes records every message box shown during the test and supplies queued answers
// to them.
class NavigationTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Window = MakeWindow();
    }
    void TearDown() override
    {
        // Resetting the window first makes it go away before MainWindowTest::TearDown cleans up
        // whatever the base fixture set up.
        Window.reset();
        MainWindowTest::TearDown();
    }
    std::unique_ptr<Primary> Window;
    MsgBoxRecorder Boxes;
};
// A command with no registered opener is disabled, and its tooltip gets the prefix "Not built yet:
// ". Registering an opener enables the command and drops the prefix, and registering an empty
// opener disables it again.
TEST_F(NavigationTest, CommandsWithoutOpenersAreDisabledAndSaySo)
{
    EXPECT_FALSE(Window->MenuItemEnabled("mnuTraining"));
    EXPECT_EQ(Window->MenuItemToolTip("mnuTraining"), "Not built yet: Training Cards");
    EXPECT_EQ(Window->MenuItemToolTip("mnuBackup"), "Not built yet: Data Backup");
    EXPECT_FALSE(Window->ToolbarButtonEnabled(5));  // Real
    EXPECT_EQ(Window->ToolbarButtonToolTip(5), "Not built yet: View real time data");
    Window->SetWindowOpener("mnuSingle", {});  // the track display registers its own
    EXPECT_FALSE(Window->ToolbarSimulate(7)->isEnabled());  // DISPLAY
    // Commands that the window handles itself, such as processing a file, zooming and toolbar
    // button 1, stay enabled without any opener.
    EXPECT_TRUE(Window->MenuItemEnabled("mnuProcessFile"));
    EXPECT_TRUE(Window->MenuItemEnabled("mnuZoomIN"));
    EXPECT_TRUE(Window->ToolbarButtonEnabled(1));

    // RecordOpener registers an opener that appends its key to Opened, so Opened shows the order
    // in which the commands actually ran.
    RecordOpener(*Window, "mnuTraining");
    RecordOpener(*Window, "mnuRealTime");
    RecordOpener(*Window, "mnuSingle");
    EXPECT_TRUE(Window->MenuItemEnabled("mnuTraining"));
    EXPECT_EQ(Window->MenuItemToolTip("mnuTraining"), "Training Cards");
    EXPECT_TRUE(Window->ToolbarButtonEnabled(5));
    EXPECT_EQ(Window->ToolbarButtonToolTip(5), "View real time data");
    EXPECT_TRUE(Window->ToolbarSimulate(7)->isEnabled());
    // The menu item and strip button 7 each run their own opener once, so Opened lists them in
    // trigger order.
    Window->MenuItem("mnuTraining")->trigger();
    Window->ToolbarSimulate(7)->click();
    EXPECT_EQ(Opened, QStringList({"mnuTraining", "mnuSingle"}));

    Window->SetWindowOpener("mnuTraining", {});
    EXPECT_FALSE(Window->MenuItemEnabled("mnuTraining"));
}

// OpenerSink returns a registration callable that works like SetWindowOpener, and the opener it
// registers is handed the main window as its owner.
TEST_F(NavigationTest, OpenerSinkRegistersAndOwnerIsTheMainWindow)
{
    QWidget* owner = nullptr;
    Window->OpenerSink()("mnuAbout", [&](QWidget* o) { owner = o; });
    Window->MenuItem("mnuAbout")->trigger();
    EXPECT_EQ(owner, Window.get());
}

// Each unit command sets gsUnitMaintMode and gsUnitMaintCaption before calling its opener. The
// lambda snapshots the key, both globals and the navigation entry's caption at that moment. The
// expected rows show the effects: Add clears the caption, Collection keeps Add's mode but sets
// "Set Rate", Remove and Erase change only the mode, and Get Serial Number clears the caption
// again.
TEST_F(NavigationTest, ModeVariablesOfTheUnitCommands)
{
    QStringList seen;
    for (const char* key : {"mnuAddTracker", "mnuRemoveTracker", "mnuEraseTracker", "mnuCollection",
                            "mnuGetSerialNumber"})
        Window->SetWindowOpener(key, [&, key](QWidget*) {
            seen << QString("%1|%2|%3|%4").arg(key, gsUnitMaintMode, gsUnitMaintCaption,
                                               FindNavigationEntry(key)->Caption);
        });
    // Seeding "old" means the empty caption in the first row proves that mnuAddTracker clears the
    // caption, rather than the caption simply being empty already.
    gsUnitMaintCaption = "old";
    Window->RunMenuCommand("mnuAddTracker");
    Window->RunMenuCommand("mnuCollection");
    Window->RunMenuCommand("mnuRemoveTracker");
    Window->RunMenuCommand("mnuEraseTracker");
    Window->RunMenuCommand("mnuGetSerialNumber");
    EXPECT_EQ(seen, QStringList({
                        "mnuAddTracker|mnuAddKorvTrack||Add a Unit",
                        "mnuCollection|mnuAddKorvTrack|Set Rate|Set Rate",
                        "mnuRemoveTracker|mnuRemoveKorvTrack|Set Rate|Remove a Unit",
                        "mnuEraseTracker|Erase|Set Rate|Erase a Unit",
                        "mnuGetSerialNumber|mnuGetKorvTrack||Get Unit Serial Number",
                    }));
    EXPECT_FALSE(FindNavigationEntry("mnuEraseTracker")->Modal);
}

// Each case sets the help card that is in progress and runs one command. The expected list is the
// exact sequence of calls made on the recording help panel. A blank or mismatched card yields no
// call: for example, AddUnit with mnuCollection does nothing, while SetCollRate with mnuCollection
// gives PrimarySetCollRate.
TEST_F(NavigationTest, HelpStepsFollowTheCardInProgress)
{
    for (const char* key : {"mnuView", "mnuAddTracker", "mnuCollection", "mnuSetComPort", "mnuCommonLocationRecords",
                            "mnuDownloadKorvinTracker"})
        RecordOpener(*Window, key);
    struct Case {
        QString card, command;
        QStringList steps;
    };
    const Case cases[] = {
        {"", "mnuView", {}},
        {"AddUnit", "mnuView", {"UpdateTxtHelp(mnuView)", "UpdateTxtHelp(AfterMnuView)"}},
        {"AddUnit", "mnuAddTracker", {"UpdateTxtHelp(mnuAddUnit)"}},
        {"AddUnit", "mnuCollection", {}},
        {"SetCollRate", "mnuCollection", {"PrimarySetCollRate"}},
        {"AddUnit", "mnuSetComPort", {"SetCommunicationPort"}},
        {"AddUnit", "mnuCommonLocationRecords", {}},
        {"DefineAPinpoint", "mnuCommonLocationRecords", {"DefineAPinpoint"}},
        {"DownloadUnit", "mnuDownloadKorvinTracker", {"frmDownloadCmdExit"}},
        {"", "mnuDownloadKorvinTracker", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.card + " " + c.command).toStdString());
        gsHelpCard = c.card;
        // Clearing the calls before every command means each case sees only the steps it caused
        // itself.
        Help.Calls.clear();
        Window->RunMenuCommand(c.command);
        EXPECT_EQ(Help.Calls, c.steps);
    }
}

// The toolbar's Download key and strip button 3 both open the download window in DOWNLOAD mode
// without touching the help panel. Only the menu item adds frmDownloadCmdExit. The three openings
// are one from the toolbar, one from the strip and one from the menu.
TEST_F(NavigationTest, DownloadFromTheMenuHidesTheHelpPanelTheToolbarDoesNot)
{
    RecordOpener(*Window, "mnuDownloadKorvinTracker");
    gsHelpCard = "DownloadUnit";
    Window->Toolbar1_ButtonClick("Download");
    Window->ToolbarSimulate_Click(3);
    EXPECT_TRUE(Help.Calls.isEmpty());
    EXPECT_EQ(gsDownloadMode, "DOWNLOAD");
    Window->MenuItem("mnuDownloadKorvinTracker")->trigger();
    EXPECT_EQ(Help.Calls, QStringList({"frmDownloadCmdExit"}));
    EXPECT_EQ(Opened.size(), 3);
}

// Changing the password copies the logged-in user's name and ID into the edited-user globals. It
// also sets the mode and caller before the opener runs, and the opener reads the mode at that
// point.
TEST_F(NavigationTest, ChangeUserSetsTheEditedUser)
{
    gsUserName = "dispatch";
    glUserID = 7;
    QString mode;
    Window->SetWindowOpener("mnuChangePassword", [&](QWidget*) { mode = gsChangeMode; });
    Window->RunMenuCommand("mnuChangePassword");
    EXPECT_EQ(mode, "Password");
    EXPECT_EQ(gsChangeCaller, "Primary");
    EXPECT_EQ(gsEditUserName, "dispatch");
    EXPECT_EQ(glEditUserID, 7);
}

// The opener disables its own menu item. RunMenuCommand enables it again after the opener returns
// and clears FirstActivation.
TEST_F(NavigationTest, DefineAPinpointGivesTheMenuBackAndActivates)
{
    Window->SetWindowOpener("mnuCommonLocationRecords", [&](QWidget*) {
        Window->SetMenuItemEnabled("mnuCommonLocationRecords", false);
    });
    Window->RunMenuCommand("mnuCommonLocationRecords");
    EXPECT_TRUE(Window->MenuItemEnabled("mnuCommonLocationRecords"));
    EXPECT_FALSE(Window->FirstActivation);
}

// Locking disables every toolbar button from 1 to kToolbarButtonCount, re-keys button 8 as Cancel
// and disables every item in ProcessingLockedMenuItems. Unlocking re-enables only the commands
// that can run.
TEST_F(NavigationTest, ProcessingLockAndUnlock)
{
    LockMainWindowForProcessing(*Window);
    for (int b = 1; b <= kToolbarButtonCount; ++b) EXPECT_FALSE(Window->ToolbarButtonEnabled(b)) << b;
    EXPECT_EQ(Window->ToolbarButtonKey(8), "Cancel");
    for (const QString& item : ProcessingLockedMenuItems()) EXPECT_FALSE(Window->MenuItemEnabled(item)) << item.toStdString();
    UnlockMainWindowAfterProcessing(*Window);
    EXPECT_TRUE(Window->ToolbarButtonEnabled(1));
    EXPECT_TRUE(Window->MenuItemEnabled("mnuZoomIN"));
    // Commands without an opener stay disabled after the unlock.
    EXPECT_FALSE(Window->MenuItemEnabled("mnuReports"));
    EXPECT_FALSE(Window->ToolbarButtonEnabled(5));
}

// The mnuRealTime opener samples the window while it is running, so `during` records the state
// that the real-time window opens into. That state has zoom, processing and the toolbar locked,
// the cancel picture shown, the stop list emptied and hidden, pinpoint symbol 1 removed, track
// icon 501 kept and the fixed-id table cleared.
TEST_F(NavigationTest, RealTimeLock)
{
    QStringList during;
    RecordOpener(*Window, "cmdCancelMarkLocation");
    // A day's stops listed, a pinpoint and a track icon on the map.
    QComboBox* stops = Window->Tracks()->cboStops();
    stops->addItems({"Stop #1: 8:00 AM", "Stop #2: 9:15 AM"});
    Window->Tracks()->SetShown(stops, true);
    streetmap::cStreetMap* map = Window->ZelkMap();
    // There are 501 entries, with two of them nonzero, so the table counts as "taken" before the
    // command. It counts as "free" only when the number of zeros equals the size.
    glFixedSymbolIDs.assign(501, 0);
    glFixedSymbolIDs[0] = -99;
    glFixedSymbolIDs[1] = 1;
    // Symbol 1 is placed as the pinpoint and symbol 501 as the track icon, and only symbol 1 must
    // be gone while the opener runs.
    map->PlaceSymbol(1, -89.49, 38.49);
    map->PlaceSymbol(501, -89.48, 38.48);
    Window->SetWindowOpener("mnuRealTime", [&](QWidget*) {
        during << (Window->MenuItemEnabled("mnuZoomIN") ? "zoom on" : "zoom off")
               << (Window->MenuItemEnabled("mnuProcessFile") ? "process on" : "process off")
               << (Window->ToolbarButtonEnabled(1) ? "toolbar on" : "toolbar off")
               << (Window->pictDisabledMarkLocation()->isVisibleTo(Window.get()) ? "cancel shown" : "cancel hidden")
               << Window->pictDisabledMarkLocation()->toolTip()
               << QString("stops %1 %2").arg(stops->count()).arg(Window->Tracks()->IsShown(stops) ? "shown" : "hidden")
               << QString("pinpoint %1").arg(map->Symbols().Contains(1) ? "on" : "off")
               << QString("track icon %1").arg(map->Symbols().Contains(501) ? "on" : "off")
               << QString("fixed ids %1").arg(std::count(glFixedSymbolIDs.begin(), glFixedSymbolIDs.end(), 0L) ==
                                                      std::ptrdiff_t(glFixedSymbolIDs.size())
                                                  ? "free"
                                                  : "taken");
    });
    gsHelpCard = "DisplayRealTime";
    Window->Toolbar1_ButtonClick("Real");
    EXPECT_EQ(during, QStringList({"zoom off", "process off", "toolbar off", "cancel shown", "Cancel PinPoint",
                                   "stops 0 hidden", "pinpoint off", "track icon on", "fixed ids free"}));
    // With the DisplayRealTime card in progress, the Real button advances the help to
    // DisplayRealTime2 as its only help call.
    EXPECT_EQ(Help.Calls, QStringList({"DisplayRealTime2"}));
    EXPECT_EQ(Window->ToolbarButtonToolTip(8), "Cancel");
}

// While a unit is tracked in real time a download would cut its link: every
// control that starts one is locked, the strip's DOWNLOAD too, and the one
// check refuses the command even where a control is reached all the same,
// until the real-time window gives the controls back.
TEST_F(NavigationTest, RealTimeTrackingLocksEveryWayToADownload)
{
    RecordOpener(*Window, "mnuRealTime");
    RecordOpener(*Window, "mnuDownloadKorvinTracker");
    // The window is shown and exposed so that real mouse clicks and the Ctrl+D key event reach
    // live widgets instead of only calling slots.
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    QTest::mouseClick(Window->Toolbar1()->widgetForAction(Window->ToolbarButtonByKey("Real")), Qt::LeftButton);
    ASSERT_EQ(Opened, QStringList({"mnuRealTime"}));
    QPushButton* download = Window->ToolbarSimulate(3);
    EXPECT_FALSE(download->isEnabled());
    EXPECT_FALSE(Window->MenuItemEnabled("mnuDownloadKorvinTracker"));
    EXPECT_FALSE(Window->ToolbarButtonEnabled(10));
    // Five routes to a download are tried: a mouse click, a programmatic click, the strip slot,
    // the toolbar key and the menu command. Opened staying at mnuRealTime shows that every one of
    // them was refused.
    QTest::mouseClick(download, Qt::LeftButton);
    download->click();
    Window->ToolbarSimulate_Click(3);
    Window->Toolbar1_ButtonClick("Download");
    Window->RunMenuCommand("mnuDownloadKorvinTracker");
    // Given back by someone else meanwhile, the item is still locked.
    Window->SetMenuItemEnabled("mnuKorvinTracker", true);
    Window->SetMenuItemEnabled("mnuDownloadKorvinTracker", true);
    Window->SetToolbarButtonEnabled(10, true);
    EXPECT_FALSE(Window->MenuItemEnabled("mnuDownloadKorvinTracker"));
    EXPECT_FALSE(Window->ToolbarButtonEnabled(10));
    // Ctrl+D is also refused while locked. After EndRealTimeLock the same key opens the download
    // window, as the final Opened list shows.
    QTest::keyClick(Window->windowHandle(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(Opened, QStringList({"mnuRealTime"}));
    // Exit and Help stay.
    EXPECT_TRUE(Window->MenuItemEnabled("mnuExitSystem"));
    EXPECT_FALSE(Window->CommandLocked("mnuAbout"));

    // Ending the lock re-enables the strip's DOWNLOAD button, so both the click and Ctrl+D open
    // the download window, adding two entries to Opened.
    Window->EndRealTimeLock();
    EXPECT_TRUE(download->isEnabled());
    QTest::mouseClick(download, Qt::LeftButton);
    QTest::keyClick(Window->windowHandle(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(Opened, QStringList({"mnuRealTime", "mnuDownloadKorvinTracker", "mnuDownloadKorvinTracker"}));
}

// The strip always has exactly one visible button labelled POINT. Normally this is
// ToolbarSimulate_4; while a pinpoint can be cancelled it is pictDisabledMarkLocation.
TEST_F(NavigationTest, TheStripShowsOnePointButtonInEveryMode)
{
    RecordOpener(*Window, "mnuRealTime");
    RecordOpener(*Window, "cmdCancelMarkLocation");
    const auto points = [&] {
        QStringList shown;
        // isVisibleTo(Window) checks visibility relative to the window, so it answers the same way
        // whether or not the window itself is on screen.
        for (QPushButton* b : Window->frmToolBarSimulate()->findChildren<QPushButton*>())
            if (b->text() == "POINT" && b->isVisibleTo(Window.get())) shown << b->objectName();
        return shown;
    };
    const QStringList normal = {"ToolbarSimulate_4"};
    const QStringList cancel = {"pictDisabledMarkLocation"};
    const struct {
        const char* mode;
        std::function<void()> enter;
    } modes[] = {
        {"RealTime", [&] { Window->Toolbar1_ButtonClick("Real"); }},
        // What PinPoint > Set and the real-time window's closing do.
        {"Set", [&] { Window->pictDisabledMarkLocation()->setVisible(true); }},
    };
    // Both modes are run once with the window hidden and once with it shown and exposed, so the
    // swap of the POINT buttons cannot depend on the window being on screen.
    for (bool shown : {false, true}) {
        if (shown) {
            Window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        }
        for (const auto& m : modes) {
            EXPECT_EQ(points(), normal) << m.mode;
            m.enter();
            EXPECT_EQ(points(), cancel) << m.mode << shown;
            Window->pictDisabledMarkLocation()->click();  // the cancel hides it
            Window->pictDisabledMarkLocation()->setVisible(false);
            // Leaving either mode the way the application does restores the normal POINT button
            // before the next mode starts.
            Window->EndRealTimeLock();  // as the real-time window's closing does
            EXPECT_EQ(points(), normal) << m.mode << shown;
        }
    }
}

// Pinpointing needs a view at most 0.07 miles wide: at 0.07 nothing is asked and at 0.0701 a box
// asks first. Answering No opens nothing and locks nothing, while Yes zooms in and opens. Opening
// from the toolbar disables the magnitude box, while the strip path in these cases leaves it
// enabled.
TEST_F(NavigationTest, PinpointPreparation)
{
    RecordOpener(*Window, "mnuMarkALocation");
    streetmap::cStreetMap* map = Window->ZelkMap();
    struct Case {
        double width;
        int answer;
        bool fromToolbar;
        bool asked, opened, zoomLocked, magnitudeEnabled;
    };
    const Case cases[] = {
        {0.07, vbYes, true, false, true, true, false},
        {0.0701, vbNo, true, true, false, false, true},
        {0.0701, vbNo, false, true, false, false, true},
        {0.0701, vbYes, true, true, true, true, false},
        {5.0, vbYes, false, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // A new window for each case keeps one case's zoom lock and disabled magnitude from
        // carrying over. The opener and the map pointer are fetched again because the old window
        // is destroyed by this assignment.
        Window = MakeWindow();
        RecordOpener(*Window, "mnuMarkALocation");
        map = Window->ZelkMap();
        ASSERT_TRUE(Window->cboMagnitude()->isEnabled());
        map->SetViewWidthMiles(c.width);
        Opened.clear();
        Boxes.shown.clear();
        // The queued answer is given to the zoom question if it is asked, and it is unused
        // otherwise.
        Boxes.answers = {c.answer};
        // A nonzero longitude lets the opened cases prove that preparation resets it to 0.
        gdMarkLongitude = 1.0;
        if (c.fromToolbar) Window->Toolbar1_ButtonClick("Pinpoint");
        else Window->ToolbarSimulate_Click(4);
        EXPECT_EQ(Boxes.shown.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(Boxes.shown[0].prompt, "You must be within at least 200 ft. to set a PinPoint.\r"
                                             "Do you want Korvin Tracker Lite to zoom in now?");
            EXPECT_EQ(Boxes.shown[0].title, "Please Zoom In");
        }
        EXPECT_EQ(Opened.size(), c.opened ? 1 : 0);
        EXPECT_EQ(!Window->MenuItemEnabled("mnuZoomIN"), c.zoomLocked);
        EXPECT_EQ(!Window->ToolbarButtonEnabled(3), c.zoomLocked);
        EXPECT_EQ(Window->cboMagnitude()->isEnabled(), c.magnitudeEnabled);
        if (c.opened) {
            // After the Yes answer the view is at most 0.07 miles wide, even starting from 5
            // miles.
            EXPECT_LE(map->ViewWidthMiles(), 0.07);
            EXPECT_EQ(gdMarkLongitude, 0.0);
        }
    }
}

// Draw opens street drawing when the map is not in pointer mode 2. In mode 2, both Draw and a
// button 8 keyed EndDrawing end the mode instead: each runs EndMarkLocationMode and clears the
// help panel once.
TEST_F(NavigationTest, DrawStartsOrEndsStreetDrawing)
{
    RecordOpener(*Window, "mnuAddStreet");
    RecordOpener(*Window, "EndMarkLocationMode");
    Window->Toolbar1_ButtonClick("Draw");
    EXPECT_EQ(Opened, QStringList({"mnuAddStreet"}));
    Window->ZelkMap()->SetPointerMode(2);
    gsHelpCard = "AddStreet";
    Window->Toolbar1_ButtonClick("Draw");
    Window->SetToolbarButtonKey(8, "EndDrawing");
    Window->Toolbar1_ButtonClick(Window->ToolbarButtonKey(8));
    EXPECT_EQ(Opened, QStringList({"mnuAddStreet", "EndMarkLocationMode", "EndMarkLocationMode"}));
    EXPECT_EQ(Help.Calls, QStringList({"ClearFrmHelp", "ClearFrmHelp"}));
}

// An unknown toolbar key, strip indexes 8 and -1, and the two menu keys have no effect: the view
// width is unchanged and no message box is shown.
TEST_F(NavigationTest, UnknownKeysAndIndexesDoNothing)
{
    const double before = Window->ZelkMap()->ViewWidthMiles();
    Window->Toolbar1_ButtonClick("Nothing");
    Window->ToolbarSimulate_Click(8);
    Window->ToolbarSimulate_Click(-1);
    Window->RunMenuCommand("mnuDataConflictResolution");
    Window->RunMenuCommand("mnuTrackingSubjects");
    EXPECT_EQ(Window->ZelkMap()->ViewWidthMiles(), before);
    EXPECT_TRUE(Boxes.shown.empty());
}

// Strip button 5 narrows the view and button 6 widens it back by exactly the same amount, so the
// width returns to its start within double tolerance.
TEST_F(NavigationTest, StripZoomButtonsZoomBothWays)
{
    const double before = Window->ZelkMap()->ViewWidthMiles();
    Window->ToolbarSimulate_Click(5);
    EXPECT_LT(Window->ZelkMap()->ViewWidthMiles(), before);
    Window->ToolbarSimulate_Click(6);
    EXPECT_DOUBLE_EQ(Window->ZelkMap()->ViewWidthMiles(), before);
}

// Enter on a focused strip button is its click; Escape does nothing in the
// main window (it has no Close or Cancel).
TEST_F(NavigationTest, EnterOnAFocusedStripButtonIsItsClick)
{
    const double before = Window->ZelkMap()->ViewWidthMiles();
    // The strip button is found by its object name, so the key events go to that exact widget.
    auto* zoomIn = Window->findChild<QPushButton*>("ToolbarSimulate_5");
    ASSERT_NE(zoomIn, nullptr);
    zoomIn->setFocus();
    QTest::keyClick(zoomIn, Qt::Key_Return);
    EXPECT_LT(Window->ZelkMap()->ViewWidthMiles(), before);
    const double zoomed = Window->ZelkMap()->ViewWidthMiles();
    // Escape after the zoom leaves the new width unchanged and shows nothing.
    QTest::keyClick(zoomIn, Qt::Key_Escape);
    EXPECT_DOUBLE_EQ(Window->ZelkMap()->ViewWidthMiles(), zoomed);
    EXPECT_TRUE(Boxes.shown.empty());
}

// The main window registers itself as the speed-band menus, and checking band 5 checks mnuFive
// alone among the speed items.
TEST_F(NavigationTest, SpeedBandMenusFollowSystemInfo)
{
    EXPECT_EQ(GetSpeedBandMenus(), static_cast<SpeedBandMenus*>(Window.get()));
    Window->SetSpeedBandChecked(5);
    EXPECT_TRUE(Window->MenuItemChecked("mnuFive"));
    EXPECT_FALSE(Window->MenuItemChecked("mnuTen"));
    EXPECT_FALSE(Window->MenuItemChecked("mnuNoSpeed"));
}

TEST_F(NavigationTest, WindowNeverLowerThanTheMinimum)
{
    Window->show();
    // Asking for a 50-pixel height is clamped up to Primary::kMinimumHeight.
    Window->resize(600, 50);
    EXPECT_GE(Window->height(), Primary::kMinimumHeight);
}

TEST_F(NavigationTest, LayoutIsSkippedOnceWhileTheFlagIsSet)
{
    Window->show();
    Window->setGeometry(10, 10, 500, 400);
    // With the flag set, PositionPrimary leaves the geometry as it is and clears the flag. The
    // next call then fits the window to WorkArea and sets a positive msngXRatio.
    gbSkipPrimaryLayout = true;
    Window->PositionPrimary();
    EXPECT_EQ(Window->width(), 500);
    EXPECT_FALSE(gbSkipPrimaryLayout);
    Window->PositionPrimary();
    EXPECT_EQ(Window->geometry(), Window->WorkArea());
    EXPECT_GT(Window->msngXRatio, 0.0f);
}

TEST_F(NavigationTest, ChangedWorkAreaRefitsTheWindow)
{
    Window->show();
    Window->setGeometry(10, 10, 400, 300);
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // The signal is emitted by hand so that no real screen change is needed. The window refits to
    // WorkArea, clears WorkAreaResizing and stays visible.
    emit screen->availableGeometryChanged(screen->availableGeometry());
    EXPECT_EQ(Window->geometry(), Window->WorkArea());
    EXPECT_FALSE(Window->WorkAreaResizing);
    EXPECT_TRUE(Window->isVisible());
}

TEST_F(NavigationTest, ActivationShowsTheSizeStateOnce)
{
    // A sparse file of exactly 700,000 KB.
    QFile big(Ws.File("big.mdb"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 700000 × 1024 bytes is reported as "700,000 KB", with a thousands separator, in status-bar
    // field 3.
    ASSERT_TRUE(big.resize(qint64(700000) * 1024));
    big.close();
    gsDBFolder = Ws.Path() + "/";
    gsDBName = "big.mdb";
    Window->Form_Activate();
    EXPECT_EQ(Window->StatBarText(3), "CAUTION - DB Maintenance Needed - 700,000 KB");
    ASSERT_EQ(Boxes.shown.size(), 1u);
    EXPECT_EQ(Boxes.shown[0].title, "Caution");
    EXPECT_EQ(Boxes.shown[0].style, vbCritical);
    // A second activation adds no message box, so the caution is shown only once per window.
    Window->Form_Activate();
    EXPECT_EQ(Boxes.shown.size(), 1u);
}

// MapObjectLocation draws the symbol and leaves the mouse pointer as it found it, whether that was
// the custom or the default pointer.
TEST_F(NavigationTest, MapObjectLocationPlacesAVisibleSymbol)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    Window->SetMousePointer(kPointerCustom);
    Window->MapObjectLocation(501, -89.5, 38.5, picture);
    EXPECT_TRUE(Window->ZelkMap()->Symbols().IsDrawn(501));
    EXPECT_EQ(Window->MousePointer(), kPointerCustom);
    Window->SetMousePointer(kPointerDefault);
    Window->MapObjectLocation(502, -89.5, 38.5, picture);
    EXPECT_EQ(Window->MousePointer(), kPointerDefault);
}

}  // namespace
