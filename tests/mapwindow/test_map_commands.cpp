// Find, route, clear and exit: the help steps around the map's own dialogs
// (closed by a timer as soon as they show), the coverage check after a
// coordinate search, and the configuration saved at the end.
#include "MainWindowFixture.h"

#include "platform/streetmap/cStreetMap.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

using namespace mainwindowtest;

namespace {
// Closes the next modal dialog as soon as it is up.
void CloseNextDialog()
{
    // A zero-delay timer re-arms itself on each pass of the event loop until a modal dialog is
    // active, then closes that dialog.
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
        else CloseNextDialog();
    });
}

class MapCommandTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Window = MakeWindow();
        // Map points to the map owned by Window, and TearDown destroys the window before the base
        // fixture tears down.
        Map = Window->ZelkMap();
        Window->show();
    }
    void TearDown() override
    {
        Window.reset();
        MainWindowTest::TearDown();
    }
    void Run(const QString& command)
    {
        // The closer is armed before the command runs, because the command's modal dialog blocks
        // RunMenuCommand until it is closed.
        CloseNextDialog();
        Window->RunMenuCommand(command);
    }
    std::unique_ptr<Primary> Window;
    streetmap::cStreetMap* Map = nullptr;
    MsgBoxRecorder Boxes;
};
TEST_F(MapCommandTest, HelpStepsAroundTheDialogs)
{
    // Each case pairs the current help card with a command. Help steps are expected only when the
    // card matches that command's dialog; a FindCity card with the street command, or an empty
    // card, gives no calls.
    struct Case {
        QString card, command;
        QStringList steps;
    };
    const Case cases[] = {
        {"FindCity", "mnuFindCity", {"FindCity", "ClearFrmHelp"}},
        {"FindStreet", "mnuFindStreet", {"FindStreet", "ClearFrmHelp"}},
        {"FindCity", "mnuFindStreet", {}},
        {"CreateRoute", "mnuCreate", {"PrimaryMnuCreateRoute", "ClearFrmHelp"}},
        {"FindCoordinates", "mnuCoordinate", {"FindCoordinates", "ClearFrmHelp"}},
        {"", "mnuCoordinate", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.card + " " + c.command).toStdString());
        gsHelpCard = c.card;
        // Help calls are cleared for each case, so each comparison sees only that case's steps.
        Help.Calls.clear();
        Run(c.command);
        EXPECT_EQ(Help.Calls, c.steps);
    }
}

TEST_F(MapCommandTest, CoordinateAndRouteDialogsMarkTheNextPress)
{
    // Each dialog sets only its own flag: after the coordinate dialog the route flag is still
    // false until "mnuCreate" runs.
    Run("mnuCoordinate");
    EXPECT_TRUE(Window->IgnorePressAfterCoordinates);
    EXPECT_FALSE(Window->IgnorePressAfterRoute);
    Run("mnuCreate");
    EXPECT_TRUE(Window->IgnorePressAfterRoute);
    EXPECT_TRUE(Boxes.shown.empty());
}

TEST_F(MapCommandTest, ViewOutsideTheCoverageGoesBackToTheStartView)
{
    // The start view is set to centre -89.5, 38.5 at 2 miles, while the current view is centred at
    // -47.0, east of the -48.0 coverage edge checked in CoverageEdges.
    Put("GPS", "StartMapCenterX", "-89.5");
    Put("GPS", "StartMapCenterY", "38.5");
    Put("GPS", "StartMiles", "2");
    Map->SetViewWidthMiles(20.0);
    Map->CenterOn(-47.0, 38.5);
    Run("mnuCoordinate");
    ASSERT_EQ(Boxes.shown.size(), 1u);
    EXPECT_EQ(Boxes.shown[0].prompt,
              "The coordinates cannot be validated. Please try again following the format specified.");
    // After the dialog closes, the out-of-coverage view shows one message and jumps back to the
    // stored start centre and width.
    EXPECT_NEAR(Map->CenterX(), -89.5, 1e-9);
    EXPECT_EQ(Map->ViewWidthMiles(), 2.0);
}

TEST_F(MapCommandTest, ClearRouteClosesAnyCard)
{
    // Clearing the route ends with ClearFrmHelp whatever card is current, here one unrelated to
    // routes.
    gsHelpCard = "AddUnit";
    Window->RunMenuCommand("mnuClear");
    EXPECT_EQ(Help.Calls, QStringList({"ClearFrmHelp"}));
    EXPECT_FALSE(Map->CurrentRoute().Found);
}

TEST_F(MapCommandTest, ExitSavesTheMapConfiguration)
{
    // Exit writes Orvane.cfg under gsSystemPath; loading it into a separate cStreetMap confirms
    // the saved centre.
    gsSystemPath = Ws.Path() + "/";
    Map->CenterOn(-89.25, 38.75);
    Window->MenuItem("mnuExitSystem")->trigger();
    ASSERT_TRUE(QFile::exists(Ws.File("Orvane.cfg")));
    streetmap::cStreetMap other;
    ASSERT_TRUE(other.LoadConfiguration(Ws.File("Orvane.cfg")));
    EXPECT_NEAR(other.CenterX(), -89.25, 1e-9);
}

TEST_F(MapCommandTest, ProcessFilesLocksTheWindowWhileItsWindowIsOpen)
{
    // Both process folder keys point at one existing folder so that the process command opens its
    // window.
    QDir().mkpath(Ws.File("process"));
    Put("PRIMARY", "FieldFPP", Ws.File("process") + "/");
    Put("PRIMARY", "FieldUPP", Ws.File("process") + "/");
    QStringList during;
    // This timer is queued before Run arms the dialog closer, so it samples the menu and toolbar
    // while the processing window is still open.
    QTimer::singleShot(0, [&] {
        during << (Window->MenuItemEnabled("mnuMap") ? "map on" : "map off")
               << (Window->ToolbarButtonEnabled(1) ? "toolbar on" : "toolbar off");
    });
    Run("mnuProcessFile");
    EXPECT_EQ(during, QStringList({"map off", "toolbar off"}));
    EXPECT_TRUE(Window->MenuItemEnabled("mnuMap"));
    EXPECT_TRUE(Window->ToolbarButtonEnabled(1));
}

}  // namespace
