// Pictures of the track display over the test town, the query dialog in
// its two map modes and the speed legend. With ORV_UPDATE_SCREENSHOTS=1
// they replace the ones in docs/screenshots/.
#include "MainWindowFixture.h"
#include "tests/support/TestSupport.h"

#include "core/MessageBox.h"
#include "mapwindow/TrackDisplay.h"
#include "mapwindow/frmSpeed.h"
#include "mapwindow/frmTrackingParameters.h"
#include "platform/streetmap/cStreetMap.h"
#include "tools/trackgen/TrackGenerator.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTest>

using namespace mainwindowtest;

namespace {
// Pending events are processed first so layout and painting finish before the grab; an empty grab
// fails the test.
void SaveShot(QWidget& window, const QString& name)
{
    QApplication::processEvents();
    const QPixmap picture = window.grab();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(testsupport::SaveScreenshot(picture, name));
}

// The fixture opens its own handle on the fixture's database, shares it through goDatabase, and
// seeds employees 12 and 3 and vehicles 7 and 9, which the tracks below refer to.
class TrackScreenshotTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Db = std::make_shared<db::cDatabase>();
        ASSERT_TRUE(Db->Open(DbPath, kDefaultDBPassword));
        goDatabase = Db;
        ASSERT_TRUE(Db->Execute("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (12, 'Pat Doe'), (3, 'Lee Roe')"));
        ASSERT_TRUE(Db->Execute("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier, TrackerSerialNumber) "
                                "VALUES (7, 'VAN7', 'KT100'), (9, 'VAN9', 'KT300')"));
    }
    // Both references to the database are dropped before the base fixture tears down.
    void TearDown() override
    {
        goDatabase.reset();
        Db.reset();
        MainWindowTest::TearDown();
    }
    std::shared_ptr<db::cDatabase> Db;
};
// The route between two corners of the test town gives a path. Along it, 700 points two seconds
// apart become three tracks: two dates for vehicle 7 with employee 12, and one for vehicle 9 with
// employee 3.
TEST_F(TrackScreenshotTest, TrackDisplay)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/tests/platform/streetmap/data/alderbrook.osm"),
                            MapFolder + "/alderbrook.osm"));
    Primary window;
    window.resize(1100, 720);
    window.SetZelkMapDB(Db);
    streetmap::cStreetMap* map = window.ZelkMap();
    map->SetCacheEnabled(false);
    ASSERT_TRUE(window.InitializeMap());
    map->LoadNow();
    window.LoadMagnitudeList();
    ASSERT_TRUE(map->RouteBetween(-89.535, 38.470, -89.465, 38.530));
    // The route's path is copied into a local vector before the route is cleared, so the generated
    // tracks still use it.
    const std::vector<streetmap::MapPoint> path = map->CurrentRoute().Path;
    map->ClearRoute();
    trackgen::DriveOptions drive;
    drive.Date = 20240301;
    drive.PointCount = 700;
    drive.StepSeconds = 2;
    drive.SpeedChangeSeconds = 90;
    drive.StopEverySeconds = 240;
    ASSERT_TRUE(trackgen::InsertTrack(*Db, 1, 12, 7, trackgen::DriveAlong(path, drive)));
    drive.Date = 20240304;
    ASSERT_TRUE(trackgen::InsertTrack(*Db, 2, 12, 7, trackgen::DriveAlong(path, drive)));
    ASSERT_TRUE(trackgen::InsertTrack(*Db, 3, 3, 9, trackgen::DriveAlong(path, drive)));

    TrackDisplay* tracks = window.Tracks();
    // Replaces the modal dialog run: it picks the first listed date and presses the subjects
    // button, as a user would.
    tracks->RunQueryDialog = [](frmTrackingParameters& dialog) {
        dialog.lstDates()->setCurrentRow(0);
        dialog.cmdTrackingSubjects_Click();
    };
    window.RunMenuCommand("mnuFive");
    window.RunMenuCommand("mnuSingle");
    tracks->SetItemChecked(1, true);  // VAN7 - Pat Doe
    ASSERT_EQ(tracks->PlottedItemText(), "T - VAN7 - Pat Doe :   03/01/2024");
    map->SetViewWidthMiles(5.0);
    map->CenterOn(-89.5, 38.5);
    window.show();
    SaveShot(window, "track-display.png");
    // The grab is taken after the plot, so the counters describe what the picture shows: over 100
    // segments and more than one entry in the stops list.
    EXPECT_GT(tracks->LastSegmentsDrawn(), 100);
    EXPECT_GT(tracks->cboStops()->count(), 1);
}

TEST_F(TrackScreenshotTest, QueryDialogSingleAndRange)
{
    // Three activity dates for employee 12 on vehicle 7 fill the single-subject dialog's date
    // list; row 1 is then selected.
    ASSERT_TRUE(Db->Execute("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) "
                            "VALUES (1, 12, 7, 20240301), (2, 12, 7, 20240304), (3, 12, 7, 20240305)"));
    glReportEmployee = 12;
    glReportVehicle = 7;
    gbSingleSubject = true;
    {
        // A fixed date is handed to the dialog so both pictures stay the same from run to run.
        frmTrackingParameters dialog(nullptr, QDate(2024, 3, 15));
        dialog.lstDates()->setCurrentRow(1);
        dialog.show();
        SaveShot(dialog, "query-dialog-single.png");
    }
    // The range settings are stored before the second dialog is built, and that dialog shows them.
    gbSingleSubject = false;
    Put("Parameters", "StartDate", "20240301");
    Put("Parameters", "StopDate", "20240305");
    Put("Parameters", "TimeInterval", "300");
    frmTrackingParameters dialog(nullptr, QDate(2024, 3, 15));
    dialog.show();
    SaveShot(dialog, "query-dialog-range.png");
}

// The legend is as wide as its title needs in a window manager's title bar,
// as a message box is: its title showed cut ("Speed L…d: MPH").
TEST_F(TrackScreenshotTest, SpeedLegend)
{
    // Band 5 selects the 5-step speed table, the same one SpeedBandIndex uses with band 5.
    giSpeedBand = 5;
    frmSpeed legend;
    legend.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&legend));
    EXPECT_EQ(legend.windowTitle(), "Speed Legend: MPH");
    EXPECT_GE(legend.width(), MsgBoxTitleWidth(legend.windowTitle(), legend));
    SaveShot(legend, "speed-legend.png");
}

}  // namespace
