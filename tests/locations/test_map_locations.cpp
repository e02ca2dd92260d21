// The locations part of the main window: the Display switch and its panel,
// mark-a-location mode and its panel, "Set ", the skip flags, the read-out,
// the stop list relabelled with its selection kept, screenshots.
#include "core/KorvinMapper.h"
#include "core/MessageBox.h"
#include "core/globals.h"
#include "locations/CursorFile.h"
#include "locations/cMapLocations.h"
#include "mapwindow/Primary.h"
#include "mapwindow/TrackDisplay.h"
#include "platform/db/cDatabase.h"
#include "platform/streetmap/cStreetMap.h"
#include "test_locations_fixture.h"
#include "tests/mapwindow/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {
// x is a longitude and y a latitude, in the order CenterOn, PixelOf and AddPinpoint take them;
// tests place pins at small offsets in degrees from this point.
const double kX = -89.5040, kY = 38.5001;  // Main Street, Alderbrook

// Builds a real main window on goDatabase with the street map test data, centred on kX, kY at zoom
// 14, installs the locations part into it and shows it before each test.
class MapLocationsTest : public locationstest::LocationsTest {
protected:
    void SetUp() override
    {
        LocationsTest::SetUp();
        // Cleared both here and in TearDown, so fixed symbol ids from one test never count in the
        // next.
        glFixedSymbolIDs.clear();
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/locations/PushPin.cur"), ws.File("PushPin.cur")));
        // A yellow pin on a white ground (the corner colour is transparent).
        QPixmap pin(16, 16);
        pin.fill(Qt::white);
        {
            QPainter painter(&pin);
            painter.setPen(Qt::black);
            painter.setBrush(Qt::yellow);
            painter.drawEllipse(QRect(3, 1, 10, 10));
            painter.drawLine(8, 11, 8, 15);
        }
        // The pin image is saved into the workspace that gsSystemPath points at; the tests that
        // delete this file get mark mode without a ready pin image.
        ASSERT_TRUE(pin.save(ws.File("pinyel.BMP"), "BMP"));
        Window = std::make_unique<Primary>();
        Window->SetZelkMapDB(goDatabase);
        Window->resize(900, 600);
        Map = Window->ZelkMap();
        Map->SetCacheEnabled(false);
        Map->SetDataFolder1(QStringLiteral(ORV_SOURCE_DIR "/tests/platform/streetmap/data"));
        Map->FinishLoading();
        Map->CenterOn(kX, kY);
        Map->SetZoomLevel(14);
        // Locations does not own the object; the object is destroyed along with the window, as
        // TheWatchersOfTheWindowGoBeforeTheWindow checks.
        Locations = InstallMapLocations(*Window);
        Window->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window goes first, so that it is destroyed while goDatabase is still open and before
        // the base TearDown resets the globals.
        Window.reset();
        glFixedSymbolIDs.clear();
        LocationsTest::TearDown();
    }
    // level is stored in Field2 and the address is built from the number: for example number 1
    // gives "101 Main Street", the text later tests expect from the address read-outs.
    void AddPinpoint(int number, const QString& name, double x, double y, const QString& level = "2")
    {
        ASSERT_TRUE(goDatabase->Execute(
            "INSERT INTO CommonLocations (CommonLocationNumber, LocationName, Address1, ZipCode, Longitude, Latitude, "
            "Field2) VALUES (?, ?, ?, '62999', ?, ?, ?)",
            {number, name, QStringLiteral("%1 Main Street").arg(100 + number), x, y, level}));
    }
    QPoint PixelOf(double x, double y) const
    {
        // Rounds the map's pixel position for the coordinate to the nearest whole pixel, because
        // mouse events take integer points.
        return QPoint(int(std::lround(Map->LongitudeToPixel(x))), int(std::lround(Map->LatitudeToPixel(y))));
    }
    void MoveTo(double x, double y)
    {
        QMouseEvent move(QEvent::MouseMove, PixelOf(x, y), Map->mapToGlobal(PixelOf(x, y)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Map, &move);
    }
    void Click(double x, double y, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPoint p = PixelOf(x, y);
        // A press followed by a release on the same point, sent straight to the map; the release
        // reports no buttons held, as a real release does.
        QMouseEvent press(QEvent::MouseButtonPress, p, Map->mapToGlobal(p), button, button, Qt::NoModifier);
        QApplication::sendEvent(Map, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, Map->mapToGlobal(p), button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Map, &release);
    }
    template <class T> T* Find(const QString& name) const { return Window->findChild<T*>(name); }
    std::unique_ptr<Primary> Window;
    streetmap::cStreetMap* Map = nullptr;
    cMapLocations* Locations = nullptr;
};
TEST(CursorFile, PushPinHotSpotIsTheNeedleTip)
{
    // The cursor is 32 by 32 with its hot spot at 4, 28; a file that is not a cursor and a path
    // that does not exist both give no value.
    const auto image = ReadCursorFile(QStringLiteral(ORV_SOURCE_DIR "/locations/PushPin.cur"));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->Picture.size(), QSize(32, 32));
    EXPECT_EQ(image->HotX, 4);
    EXPECT_EQ(image->HotY, 28);
    EXPECT_FALSE(ReadCursorFile(QStringLiteral(ORV_SOURCE_DIR "/README.md")).has_value());
    EXPECT_FALSE(ReadCursorFile(QStringLiteral("/no/such/PushPin.cur")).has_value());
}

TEST_F(MapLocationsTest, InstalledAsServicesAndCommandsEnabled)
{
    EXPECT_EQ(&GetLocationServices(), Locations);
    EXPECT_TRUE(Window->MenuItemEnabled("mnuCommonLocations"));
    EXPECT_TRUE(Window->MenuItemEnabled("mnuMarkALocation"));
    EXPECT_TRUE(Window->MenuItemEnabled("mnuAddStreet"));
    // No pinpoint rows exist in this test, so this address does not come from CommonLocations.
    EXPECT_EQ(DefaultReportAddressLookup().FindClosest(kX, kY), "101 Main Street");
}

TEST_F(MapLocationsTest, DisplayOnAndOff)
{
    AddPinpoint(1, "Depot", kX, kY);
    AddPinpoint(2, "Bakery", kX + 0.002, kY);
    // A pin at 0, 0 counts as unplaced, so only two of the three rows reach the list and the map.
    AddPinpoint(3, "Unplaced", 0.0, 0.0);
    Window->RunMenuCommand("mnuCommonLocations");
    EXPECT_TRUE(Window->MenuItemChecked("mnuCommonLocations"));
    EXPECT_TRUE(Locations->frmFixedMapLocations()->isVisible());
    EXPECT_EQ(Locations->lblFixedLocationsInfo()->text(), "PinPoint Locators");
    ASSERT_EQ(Locations->lstFixedLocations()->count(), 2);
    // Bakery comes before Depot although Depot has the lower number.
    EXPECT_EQ(Locations->lstFixedLocations()->item(0)->text(), "Bakery");
    EXPECT_EQ(Window->Tracks()->PlottedItemText(), kPinPointsPlotted);
    EXPECT_TRUE(gbShowPinpoints);
    const auto placed = Locations->Fixed().Locations();
    ASSERT_EQ(placed.size(), 2u);
    for (const FixedLocation& l : placed) EXPECT_TRUE(Map->Symbols().IsDrawn(l.SymbolID)) << l.SymbolID;
    EXPECT_FALSE(Window->MenuItemEnabled("mnuMarkALocation"));
    // A list click centres on the row's location.
    Locations->lstFixedLocations()->setCurrentRow(1);
    // Row 1 is Depot, which sits at kX, so the map centre moves there.
    Locations->lstFixedLocations_Click();
    EXPECT_NEAR(Map->CenterX(), kX, 1e-9);
    // Return to Map keeps the symbols and gives the menus back.
    Locations->cmdMapFixedLocationOK_Click();
    EXPECT_FALSE(Locations->frmFixedMapLocations()->isVisible());
    EXPECT_TRUE(Window->MenuItemEnabled("mnuMarkALocation"));
    for (const FixedLocation& l : Locations->Fixed().Locations()) EXPECT_TRUE(Map->Symbols().IsDrawn(l.SymbolID));
    // Off: the symbols go, the plotted text too.
    Window->RunMenuCommand("mnuCommonLocations");
    EXPECT_FALSE(Window->MenuItemChecked("mnuCommonLocations"));
    EXPECT_FALSE(gbShowPinpoints);
    EXPECT_TRUE(Window->Tracks()->PlottedItemText().isEmpty());
    // Symbol ids 1 to 9 are checked, which covers the ids the two pins could have used.
    for (int id = 1; id < 10; ++id) EXPECT_FALSE(Map->Symbols().IsDrawn(id)) << id;
    EXPECT_TRUE(boxes.shown.empty());
}

// The helpers that watch the main window's widgets (the locations, the
// track display) go while the window is whole: its widgets, as they are
// destroyed, still send events to the filters, which answer by asking the
// window for its map.
TEST_F(MapLocationsTest, TheWatchersOfTheWindowGoBeforeTheWindow)
{
    AddPinpoint(1, "Depot", kX, kY);
    Window->RunMenuCommand("mnuCommonLocations");
    ASSERT_TRUE(Locations->frmFixedMapLocations()->isVisible());
    Window->Tracks()->frmTrackingSubjects()->show();
    QApplication::processEvents();
    QObject* window = Window.get();
    // The QPointer becomes null once the map is destroyed. When the window's destructor has
    // finished, qobject_cast to Primary also fails. Either change makes a destroyed watcher count
    // as "after the window".
    QPointer<QWidget> map = Map;
    QStringList gone;
    // Both pointers are cast to QObject* so the braced list has one element type.
    for (QObject* watcher : {static_cast<QObject*>(Locations), static_cast<QObject*>(Window->Tracks())}) {
        const QString name = QString::fromLatin1(watcher->metaObject()->className());
        // window and map are captured by value because the lambda runs while these objects are
        // being destroyed.
        QObject::connect(watcher, &QObject::destroyed, [&gone, name, window, map] {
            gone << name + (qobject_cast<Primary*>(window) && map ? QStringLiteral(" while the window is whole")
                                                                  : QStringLiteral(" after the window"));
        });
    }
    Window.reset();
    EXPECT_EQ(gone, QStringList({"cMapLocations while the window is whole", "TrackDisplay while the window is whole"}));
}

TEST_F(MapLocationsTest, AKeyboardMoveInThePinpointListCentresTheMap)
{
    AddPinpoint(1, "Depot", kX, kY);
    AddPinpoint(2, "Bakery", kX + 0.002, kY);
    Window->RunMenuCommand("mnuCommonLocations");
    QListWidget* list = Locations->lstFixedLocations();
    ASSERT_EQ(list->count(), 2);
    // Each key's expected row and centre: Down from row 0 goes to Depot at kX, Home to Bakery at
    // kX + 0.002, End back to Depot, and B jumps to Bakery by its first letter.
    const struct { Qt::Key key; int row; double x; } keys[] = {
        {Qt::Key_Down, 1, kX}, {Qt::Key_Home, 0, kX + 0.002}, {Qt::Key_End, 1, kX}, {Qt::Key_B, 0, kX + 0.002},
    };
    list->setCurrentRow(0);
    for (const auto& k : keys) {
        // The map is moved a degree away before each key, so only the key press can bring the
        // centre back to a pin.
        Map->CenterOn(kX + 1.0, kY + 1.0);
        QTest::keyClick(list, k.key);
        EXPECT_EQ(list->currentRow(), k.row) << k.key;
        EXPECT_NEAR(Map->CenterX(), k.x, 1e-9) << k.key;
    }
}

// The first mouse press on an entry centres the map on it; so does Space on
// the entry the focus made current without selecting it.
TEST_F(MapLocationsTest, TheFirstPressAndSpaceOnTheCurrentEntryCentreTheMap)
{
    AddPinpoint(1, "Depot", kX, kY);
    AddPinpoint(2, "Bakery", kX + 0.002, kY);
    Window->show();
    // The list gets real mouse and key events, so the window must be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    Window->RunMenuCommand("mnuCommonLocations");
    QListWidget* list = Locations->lstFixedLocations();
    ASSERT_EQ(list->count(), 2);
    Map->CenterOn(kX + 1.0, kY + 1.0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_NEAR(Map->CenterX(), kX, 1e-9) << "the first press";
    Map->CenterOn(kX + 1.0, kY + 1.0);
    list->clearSelection();
    // Makes row 0 current with NoUpdate, so it is current but not selected; the Space below then
    // has an entry to act on.
    list->selectionModel()->setCurrentIndex(list->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    list->setFocus(Qt::TabFocusReason);
    EXPECT_NEAR(Map->CenterX(), kX + 1.0, 1e-9) << "the focus moves nothing";
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_NEAR(Map->CenterX(), kX + 0.002, 1e-9) << "Space on the first entry";
}

TEST_F(MapLocationsTest, DisplayWithNothingLocated)
{
    // The latitude is set, but the longitude is 0.0, and that is enough for the row to count as
    // having no coordinates.
    AddPinpoint(1, "Unplaced", 0.0, kY);
    Window->RunMenuCommand("mnuCommonLocations");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "There are no records with assigned coordinates available at this time.");
    EXPECT_FALSE(Window->MenuItemChecked("mnuCommonLocations"));
    EXPECT_FALSE(Locations->frmFixedMapLocations()->isVisible());
    // After the refusal the menu items and map redraw are back on, not left in the state the
    // Display command set up.
    EXPECT_TRUE(Window->MenuItemEnabled("mnuDefault"));
    EXPECT_TRUE(Window->MenuItemEnabled("mnuCommonLocationRecords"));
    EXPECT_TRUE(Map->RedrawEnabled());
}

TEST_F(MapLocationsTest, UpdatePinpointsAfterTheLastLocationWasDeleted)
{
    AddPinpoint(1, "Depot", kX, kY);
    Window->RunMenuCommand("mnuCommonLocations");
    Locations->cmdMapFixedLocationOK_Click();
    const int id = Locations->Fixed().Locations().at(0).SymbolID;
    ASSERT_TRUE(goDatabase->Execute("DELETE FROM CommonLocations"));
    // With every row gone the display turns itself off and takes away its symbol and the plotted
    // text.
    Locations->UpdatePinpoints();
    EXPECT_FALSE(Window->MenuItemChecked("mnuCommonLocations"));
    EXPECT_FALSE(Map->Symbols().IsDrawn(id));
    EXPECT_TRUE(Window->Tracks()->PlottedItemText().isEmpty());
}

TEST_F(MapLocationsTest, MarkModeStatesTwoClicksOnePinAndCancelKeepsTrackIcons)
{
    AddPinpoint(1, "Depot", kX + 0.01, kY);
    // A view 0.02 miles wide needs no zoom prompt, which is why no box is shown when the mode
    // starts.
    Map->SetViewWidthMiles(0.02);
    // Symbol 600 stands for a track icon; Cancel must remove only the pin, not this symbol.
    Map->PlaceSymbol(600, kX, kY);  // a track icon
    Map->ShowSymbol(600);
    // One extra slot so the array can be indexed by button number 1 to 11.
    bool before[12] = {};
    for (int b = 1; b <= 11; ++b) before[b] = Window->ToolbarButtonEnabled(b);
    Window->RunMenuCommand("mnuMarkALocation");
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(Locations->PinpointImageReady());
    EXPECT_EQ(Map->PointerMode(), 1);
    EXPECT_EQ(Window->MenuItemCaption("mnuMarkALocation"), "Cancel PinPoint");
    EXPECT_EQ(Window->MousePointer(), kPointerCustom);
    EXPECT_TRUE(Window->pictDisabledMarkLocation()->isVisible());
    // In mark mode button 8 is the only toolbar button left on.
    for (int b = 1; b <= 11; ++b) EXPECT_EQ(Window->ToolbarButtonEnabled(b), b == 8) << b;
    EXPECT_EQ(Window->ToolbarButtonToolTip(8), "Cancel Pinpoint");
    for (const char* m : {"mnuZoomIN", "mnuOpen", "mnuCommonLocations", "mnuReports", "mnuAddStreet"})
        EXPECT_FALSE(Window->MenuItemEnabled(m)) << m;

    Click(kX + 0.0001, kY);
    EXPECT_TRUE(Locations->frmMarkALocation()->isVisible());
    const int pin = Locations->PinSymbolID();
    ASSERT_NE(pin, 0);
    EXPECT_EQ(Locations->MarkRecordKind(), "Common");
    EXPECT_TRUE(Locations->MarkRecordsOpen());
    // A second click moves the same pin instead of adding a new one, and the mark becomes the
    // pointer's exact point.
    Click(kX + 0.0002, kY + 0.0001);
    EXPECT_EQ(Locations->PinSymbolID(), pin);
    EXPECT_NEAR(gdMarkLongitude, Map->PointerX(), 1e-12);  // the pin's own point
    EXPECT_NEAR(gdMarkLatitude, Map->PointerY(), 1e-12);
    EXPECT_NEAR(gdMarkLongitude, kX + 0.0002, 1e-5);
    EXPECT_TRUE(Map->Symbols().IsDrawn(pin));

    Window->Toolbar1_ButtonClick("Cancel");
    EXPECT_FALSE(Locations->frmMarkALocation()->isVisible());
    EXPECT_FALSE(Map->Symbols().IsDrawn(pin));
    EXPECT_TRUE(Map->Symbols().IsDrawn(600));
    EXPECT_EQ(Map->PointerMode(), 0);
    EXPECT_EQ(Window->MenuItemCaption("mnuMarkALocation"), "Set");
    EXPECT_EQ(Window->MousePointer(), kPointerDefault);
    // Each button returns to its state before mark mode, except button 8, which stays off.
    for (int b = 1; b <= 11; ++b) EXPECT_EQ(Window->ToolbarButtonEnabled(b), b != 8 && before[b]) << b;
    for (const char* m : {"mnuZoomIN", "mnuOpen", "mnuCommonLocations", "mnuDefault", "mnuPinPoint"})
        EXPECT_TRUE(Window->MenuItemEnabled(m)) << m;
}

TEST_F(MapLocationsTest, TheTrackPanelIsTheOnlyPanelAndCentresOnTheMark)
{
    AddPinpoint(1, "Depot", kX, kY);
    TrackDisplay* tracks = Window->Tracks();
    const double markX = kX + 0.003, markY = kY + 0.002;
    // Each case opens one location panel and then opens the track panel; a mark of 0, 0 means
    // there is no mark.
    const struct {
        const char* before;
        std::function<void()> open;
        bool marked;
    } cases[] = {
        {"mark panel", [&] { Locations->ShowMarkLocationPanel(true); }, true},
        {"mark panel, no mark", [&] { Locations->ShowMarkLocationPanel(true); }, false},
        {"fixed panel", [&] { Window->RunMenuCommand("mnuCommonLocations"); }, true},
    };
    for (const auto& c : cases) {
        c.open();
        ASSERT_TRUE(Locations->frmMarkALocation()->isVisible() || Locations->frmFixedMapLocations()->isVisible())
            << c.before;
        gdMarkLongitude = c.marked ? markX : 0.0;
        gdMarkLatitude = c.marked ? markY : 0.0;
        Map->CenterOn(kX, kY);
        tracks->ShowTrackingSubjectsPanel(true);
        EXPECT_TRUE(tracks->frmTrackingSubjects()->isVisible()) << c.before;
        EXPECT_FALSE(Locations->frmMarkALocation()->isVisible()) << c.before;
        EXPECT_FALSE(Locations->frmFixedMapLocations()->isVisible()) << c.before;
        // With a mark the map centres on it; without one the centre stays at kX, kY.
        EXPECT_NEAR(Map->CenterX(), c.marked ? markX : kX, 1e-9) << c.before;
        EXPECT_NEAR(Map->CenterY(), c.marked ? markY : kY, 1e-9) << c.before;
        // Closes the track panel and turns the display off if the fixed panel case left it on, so
        // every case starts from the same state.
        tracks->cmdPresentMap_Click();
        if (Window->MenuItemChecked("mnuCommonLocations")) Window->RunMenuCommand("mnuCommonLocations");
    }
    // Clears the mark globals set by this test.
    gdMarkLongitude = gdMarkLatitude = 0.0;
}

TEST_F(MapLocationsTest, DisplayIsOutOfReachWhileMarkingOrDrawing)
{
    Map->SetViewWidthMiles(0.02);
    // Button 7 of the button strip is the Display switch; it is off both in mark mode and while
    // drawing a street.
    QPushButton* display = Window->ToolbarSimulate(7);
    ASSERT_TRUE(display->isEnabled());
    Window->RunMenuCommand("mnuMarkALocation");
    EXPECT_FALSE(display->isEnabled());
    Window->Toolbar1_ButtonClick("Cancel");
    EXPECT_TRUE(display->isEnabled());
    Window->RunMenuCommand("mnuAddStreet");
    EXPECT_FALSE(display->isEnabled());
    Window->Toolbar1_ButtonClick("EndDrawing");
    EXPECT_TRUE(display->isEnabled());
}

TEST_F(MapLocationsTest, RefusedZoomAndMissingBitmap)
{
    // At 1.0 miles the command asks to zoom in; answering No leaves the mode off and the menus as
    // they were.
    Map->SetViewWidthMiles(1.0);
    boxes.answers = {vbNo};
    Window->RunMenuCommand("mnuMarkALocation");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Please Zoom In");
    EXPECT_EQ(Map->PointerMode(), 0);
    EXPECT_EQ(Window->MenuItemCaption("mnuMarkALocation"), "Set");
    EXPECT_TRUE(Window->MenuItemEnabled("mnuAddStreet"));

    QFile::remove(ws.File("pinyel.BMP"));
    boxes.answers = {vbYes};
    Window->RunMenuCommand("mnuMarkALocation");
    EXPECT_LE(Map->ViewWidthMiles(), 0.03);
    // Box 0 is the refused prompt, box 1 is the prompt answered Yes, and box 2 reports that the
    // pin image is missing; the mode still starts.
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[2].prompt, "The program is unable to pinpoint at this time!");
    EXPECT_FALSE(Locations->PinpointImageReady());
    EXPECT_EQ(Map->PointerMode(), 1);
}

TEST_F(MapLocationsTest, SkipFlagsInOrder)
{
    Map->SetViewWidthMiles(0.02);
    // Without the pin image the mode is 1 but no pin is armed, so a click does not place a pin.
    QFile::remove(ws.File("pinyel.BMP"));  // mode 1, not armed
    Window->RunMenuCommand("mnuMarkALocation");
    ASSERT_EQ(Map->PointerMode(), 1);
    // The first click clears only the coordinate flag and the second only the route flag; neither
    // click moves the map, and the third click centres on the point clicked.
    Window->mbSkipClickAfterCoordinate = true;
    Window->mbSkipClickAfterRoute = true;
    const double centreX = Map->CenterX();
    Click(kX + 0.001, kY);
    EXPECT_FALSE(Window->mbSkipClickAfterCoordinate);
    EXPECT_TRUE(Window->mbSkipClickAfterRoute);
    EXPECT_EQ(Map->CenterX(), centreX);
    Click(kX + 0.001, kY);
    EXPECT_FALSE(Window->mbSkipClickAfterRoute);
    EXPECT_EQ(Map->CenterX(), centreX);
    Click(kX + 0.001, kY);
    EXPECT_NEAR(Map->CenterX(), kX + 0.001, 1e-5);
}

TEST_F(MapLocationsTest, SetStoresThePointOrReportsALock)
{
    // Depot has no coordinates and comes up first in the browser; Yard is placed, so Next is on.
    AddPinpoint(1, "Depot", 0.0, 0.0);
    AddPinpoint(2, "Yard", kX + 0.01, kY);
    Map->SetViewWidthMiles(0.02);
    Window->RunMenuCommand("mnuMarkALocation");
    Click(kX, kY);
    ASSERT_TRUE(Locations->MarkRecordsOpen());
    EXPECT_EQ(static_cast<QLabel*>(Locations->Control("lbl1"))->text(), "Depot");
    EXPECT_FALSE(Locations->Control("cmdFirst")->isEnabled());
    EXPECT_TRUE(Locations->Control("cmdNext")->isEnabled());
    // Another program holds the database: nothing is written.
    auto other = std::make_unique<db::cDatabase>();
    ASSERT_TRUE(other->Open(ws.File("tracking.db"), kDefaultDBPassword));
    // The open transaction on the other connection holds the database. The update is to row 2, but
    // it still blocks writing row 1.
    ASSERT_TRUE(other->Begin());
    ASSERT_TRUE(other->Execute("UPDATE CommonLocations SET Field1 = 'x' WHERE CommonLocationNumber = 2"));
    // A short busy timeout makes the blocked write fail quickly instead of waiting.
    goDatabase->SetBusyTimeout(50);
    Locations->cmdAssignCoordinates_Click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "Failed to correctly update coordinates for requested record.");
    EXPECT_EQ(boxes.shown[0].style & vbCritical, vbCritical);
    EXPECT_EQ(Map->PointerMode(), 0);
    other->Rollback();
    // After the other connection's rollback row 1 still has longitude 0, so the failed Set wrote
    // nothing.
    EXPECT_EQ(goDatabase->Scalar("SELECT Longitude FROM CommonLocations WHERE CommonLocationNumber = 1").toDouble(), 0.0);

    Window->RunMenuCommand("mnuMarkALocation");
    Click(kX, kY);
    const double markX = gdMarkLongitude;
    Locations->cmdAssignCoordinates_Click();
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].prompt, "Coordinates were successfully set to this record!");
    // The stored longitude equals the mark exactly, and IsMarked is set to 1.
    EXPECT_EQ(goDatabase->Scalar("SELECT Longitude FROM CommonLocations WHERE CommonLocationNumber = 1").toDouble(),
              markX);
    EXPECT_EQ(goDatabase->Scalar("SELECT IsMarked FROM CommonLocations WHERE CommonLocationNumber = 1").toInt(), 1);
    // Placed for the first time: the array learnt it.
    EXPECT_GE(Locations->Fixed().IndexOfNumber(1), 0);
    EXPECT_EQ(Window->MenuItemCaption("mnuMarkALocation"), "Set");
    EXPECT_FALSE(Locations->frmMarkALocation()->isVisible());
}

TEST_F(MapLocationsTest, DefineOpensTheRecordsWindowAndLeavesTheMode)
{
    Map->SetViewWidthMiles(0.02);
    Window->RunMenuCommand("mnuMarkALocation");
    Click(kX, kY);
    // With no records the panel shows its record notice and hides Set, leaving only the Define
    // route.
    EXPECT_TRUE(static_cast<QLabel*>(Locations->Control("lblRecordinfo"))->isVisible());
    EXPECT_FALSE(Locations->Control("cmdAssignCoordinates")->isVisible());
    bool addRecord = false;
    // Stands in for the records window: it reads gbMapAddRecord while the window would be open and
    // adds row 9 at the mark.
    Locations->RunRecordsWindow = [&] {
        addRecord = gbMapAddRecord;
        AddPinpoint(9, "New place", gdMarkLongitude, gdMarkLatitude);
    };
    Locations->cmdAddNewRecord_Click();
    EXPECT_TRUE(addRecord);
    // After the window returns, the flag is cleared and the mode has ended. The fixed list has
    // also picked up the new row.
    EXPECT_FALSE(gbMapAddRecord);
    EXPECT_EQ(Map->PointerMode(), 0);
    EXPECT_GE(Locations->Fixed().IndexOfNumber(9), 0);
}

TEST_F(MapLocationsTest, ReadOutAndPinnedText)
{
    AddPinpoint(1, "Depot", kX, kY, "1");
    AddPinpoint(2, "Bakery", kX + 0.0001, kY, "1");
    Window->RunMenuCommand("mnuCommonLocations");
    Locations->cmdMapFixedLocationOK_Click();
    Window->Tracks()->SetShown(Window->Tracks()->cboPlottedItems(), true);
    Map->SetZoomLevel(12);
    // Halfway between two pins that are 0.0001 apart, both names appear, each after a space.
    MoveTo(kX + 0.00005, kY);
    EXPECT_TRUE(Window->StatBarText(1).startsWith("Long: "));
    EXPECT_EQ(Window->StatBarText(2), " Bakery Depot");  // name order: the display loader's
    EXPECT_EQ(Locations->lblLongLat()->text(), " Bakery Depot");
    EXPECT_NE(Window->mdMapInfoLatitude, 0.0);
    // A click while names are shown pins them into lblInfo. A later click away from any pin unpins
    // them.
    Click(kX + 0.00005, kY);  // pins the text
    EXPECT_TRUE(Locations->MapInfoShown());
    EXPECT_EQ(Window->lblInfo()->text(), " Bakery Depot");
    MoveTo(kX + 0.01, kY);
    EXPECT_TRUE(Window->msMapInfoText.isEmpty());
    Click(kX + 0.01, kY);
    EXPECT_FALSE(Locations->MapInfoShown());
    // Away from both pins, the map read-out shows coordinates and status bar field 2 is empty.
    MoveTo(kX + 0.02, kY);  // away from both: the coordinates, not an empty box
    EXPECT_TRUE(Locations->lblLongLat()->text().startsWith("Long: "));
    EXPECT_TRUE(Window->StatBarText(2).isEmpty());
    // At zoom 7 a move does not write field 2, so the text set just before stays.
    Map->SetZoomLevel(7);
    Window->SetStatBarText(2, "earlier");
    MoveTo(kX, kY);
    EXPECT_EQ(Window->StatBarText(2), "earlier");
}

TEST_F(MapLocationsTest, TheCoordinatesGoWhenThePointerLeavesTheMap)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    Locations->ShowFixedLocationsPanel(true);
    QApplication::processEvents();
    QLabel* label = Locations->lblLongLat();
    const auto moveOnto = [](QWidget* w) { QTest::mouseMove(w, w->rect().center()); };
    const struct {
        const char* where;
        std::function<void()> leave;
    } ways[] = {
        {"toolbar", [&] { moveOnto(Window->Toolbar1()); }},
        {"button strip", [&] { moveOnto(Window->frmToolBarSimulate()); }},
        {"side panel", [&] { moveOnto(Locations->lstFixedLocations()); }},
        {"status bar", [&] { moveOnto(Window->lblInfo()); }},
        {"out of the window", [&] {
             QEvent leave(QEvent::Leave);
             QApplication::sendEvent(Map, &leave);
         }},
        {"window itself", [&] {
             QEvent enter(QEvent::Enter);
             QApplication::sendEvent(Window.get(), &enter);
         }},
    };
    int step = 0;
    for (const auto& w : ways) {
        QTest::mouseMove(Map, PixelOf(kX, kY) + QPoint(++step, 0));  // a move Qt does not drop
        ASSERT_TRUE(label->isVisible()) << w.where;
        EXPECT_TRUE(label->text().startsWith("Long: ")) << w.where;
        // Each way of leaving the map must hide the coordinate label.
        w.leave();
        EXPECT_FALSE(label->isVisible()) << w.where;
    }
    // Over the label itself the pointer is still over the map.
    QTest::mouseMove(Map, PixelOf(kX, kY) + QPoint(++step, 0));
    QTest::mouseMove(Map, label->geometry().center());
    EXPECT_TRUE(label->isVisible());
}

TEST_F(MapLocationsTest, StopListRelabelledWithSelectionKept)
{
    AddPinpoint(1, "Depot", kX, kY, "11");
    TrackDisplay* tracks = Window->Tracks();
    // Only the first day has stops. The second field of a stop is a time written as hhmmss, so
    // 134500 is shown as "1:45 PM".
    TrackingInfoRecord& slot = tracks->TrackingInfo[0];
    slot.TrackDays.resize(2);
    slot.TrackDays[0].StopCount = 3;
    slot.TrackDays[0].Stops = {{0, 93000, 0, kX + 0.01, kY, 60},
                               {0, 101500, 0, kX + 0.02, kY, 60},
                               {0, 134500, 0, kX + 0.0030, kY, 60}};
    tracks->BuildStopsList();
    ASSERT_EQ(tracks->cboStops()->count(), 3);
    EXPECT_EQ(tracks->cboStops()->itemText(2), "Stop #3: 1:45 PM");
    // Signals are blocked so that choosing stop 3 fires no handler. The activated counter then
    // counts only what the relabelling itself fires.
    tracks->cboStops()->blockSignals(true);
    tracks->cboStops()->setCurrentIndex(2);
    tracks->cboStops()->blockSignals(false);
    int clicks = 0;
    QObject::connect(tracks->cboStops(), &QComboBox::activated, [&] { ++clicks; });
    Window->RunMenuCommand("mnuCommonLocations");
    EXPECT_EQ(tracks->cboStops()->itemText(2), "Stop #3: Depot");  // level 11 reaches 0.0035
    EXPECT_EQ(tracks->cboStops()->currentIndex(), 2);
    // The kept selection puts the mark on stop 3's point.
    EXPECT_EQ(gdMarkLongitude, kX + 0.0030);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(Locations->MarkLocationPanelVisible());  // the list's click did not run
}

// The mark panel shows a record's stored coordinates as their decimal text:
// never an exponent nor a ".0" after a whole degree.
TEST_F(MapLocationsTest, TheMarkPanelShowsCoordinatesAsDecimalText)
{
    const struct {
        double x, y;
        const char* xText;
        const char* yText;
    } cases[] = {
        {0.00001, 0.0005, "0.00001", "0.0005"},
        {-0.0001, 1e-7, "-0.0001", "0.0000001"},
        {-180, 90, "-180", "90"},
        {-89.502, 38 + 30.0123 / 60, "-89.502", "38.500205"},
        {0, 0, "0", "0"},
    };
    // Rows are numbered 1 to 5, and Next goes through them as P1 to P5.
    for (int i = 0; i < int(std::size(cases)); ++i)
        AddPinpoint(i + 1, QStringLiteral("P%1").arg(i + 1), cases[i].x, cases[i].y);
    Map->SetViewWidthMiles(0.02);
    Window->RunMenuCommand("mnuMarkALocation");
    Click(kX, kY);
    ASSERT_TRUE(Locations->MarkRecordsOpen());
    auto* next = static_cast<QPushButton*>(Locations->Control("cmdNext"));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(i + 1);
        if (i > 0) QTest::mouseClick(next, Qt::LeftButton);
        EXPECT_EQ(static_cast<QLabel*>(Locations->Control("lbl1"))->text(), QStringLiteral("P%1").arg(i + 1));
        EXPECT_EQ(static_cast<QLabel*>(Locations->Control("Label5"))->text().toStdString(), cases[i].xText);
        EXPECT_EQ(static_cast<QLabel*>(Locations->Control("Label6"))->text().toStdString(), cases[i].yText);
    }
}

TEST_F(MapLocationsTest, MarkALocationScreenshot)
{
    AddPinpoint(1, "Depot", kX + 0.0003, kY + 0.0002);
    AddPinpoint(2, "Bakery", kX - 0.0003, kY);
    Map->SetViewWidthMiles(0.05);
    // Answers Yes to any zoom prompt, so mark mode starts.
    boxes.answers = {vbYes};
    Window->RunMenuCommand("mnuMarkALocation");
    Click(kX, kY);
    Locations->cmdNext_Click();
    EXPECT_EQ(static_cast<QLabel*>(Locations->Control("lbl1"))->text(), "Depot");
    // Depot is the last record, so Next is off when it is shown.
    EXPECT_FALSE(Locations->Control("cmdNext")->isEnabled());
    SaveScreenshot(Window.get(), "mark-a-location.png");
}

TEST_F(MapLocationsTest, PinpointsOnMapScreenshot)
{
    // Each pin has a different level in Field2.
    AddPinpoint(1, "Depot", kX, kY + 0.0004, "3");
    AddPinpoint(2, "Bakery", kX + 0.0025, kY - 0.0006, "1");
    AddPinpoint(3, "Town Hall", kX + 0.0045, kY + 0.0012, "4");
    AddPinpoint(4, "Library", kX - 0.0030, kY - 0.0010, "2");
    Map->SetZoomLevel(12);
    Map->CenterOn(kX + 0.0008, kY);
    Window->RunMenuCommand("mnuCommonLocations");
    ASSERT_TRUE(Locations->frmFixedMapLocations()->isVisible());
    ASSERT_EQ(Locations->lstFixedLocations()->count(), 4);
    Window->Tracks()->SetShown(Window->Tracks()->cboPlottedItems(), true);
    QApplication::processEvents();
    // 0.0001 degrees from Depot, only Depot's name is shown.
    MoveTo(kX + 0.0001, kY + 0.0004);
    EXPECT_EQ(Locations->lblLongLat()->text(), " Depot");
    EXPECT_TRUE(Locations->lblLongLat()->isVisible());
    SaveScreenshot(Window.get(), "pinpoints-on-map.png");
}

TEST_F(MapLocationsTest, DisplayWhileADownloadRunsGivesTheItemsBack)
{
    AddPinpoint(1, "Depot", kX, kY);
    // The download opener does nothing. Button 10 is turned off to set up the condition this test
    // names.
    Window->SetWindowOpener("mnuDownloadKorvinTracker", [](QWidget*) {});
    Window->SetToolbarButtonEnabled(10, false);
    Window->RunMenuCommand("mnuCommonLocations");
    // Display does not turn on, and it gives back every item it had turned off: the menu items,
    // the stop list and map redraw.
    EXPECT_FALSE(Window->MenuItemChecked("mnuCommonLocations"));
    EXPECT_TRUE(Window->MenuItemEnabled("mnuDefault"));
    EXPECT_TRUE(Window->MenuItemEnabled("mnuCommonLocationRecords"));
    EXPECT_TRUE(Window->Tracks()->cboStops()->isEnabled());
    EXPECT_TRUE(Map->RedrawEnabled());
}

TEST_F(MapLocationsTest, StreetDrawingModeAndItsEnd)
{
    Map->SetViewWidthMiles(1.0);
    // Refusing the zoom leaves the drawing mode off, and button 8 stays an unusable Cancel.
    boxes.answers = {vbNo};
    Window->Toolbar1_ButtonClick("Draw");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].prompt.endsWith("Do you want to zoom in now?"));
    EXPECT_EQ(Map->PointerMode(), 0);
    EXPECT_TRUE(Window->MenuItemEnabled("mnuPinPoint"));
    EXPECT_FALSE(Window->ToolbarButtonEnabled(8));
    EXPECT_EQ(Window->ToolbarButtonKey(8), "Cancel");

    gsHelpCard = "AddStreet";
    boxes.answers = {vbYes};
    Window->Toolbar1_ButtonClick("Draw");
    EXPECT_LE(Map->ViewWidthMiles(), 0.03);
    // Drawing is pointer mode 2, and button 8 turns into EndDrawing while the listed menu items
    // are off.
    EXPECT_EQ(Map->PointerMode(), 2);
    EXPECT_EQ(Window->ToolbarButtonKey(8), "EndDrawing");
    EXPECT_EQ(Window->ToolbarButtonToolTip(8), "Cancel Drawing");
    EXPECT_TRUE(Window->ToolbarButtonEnabled(8));
    for (const char* m : {"mnuPinPoint", "mnuCommonLocations", "mnuFindme", "mnuZoomIN", "mnuOpen"})
        EXPECT_FALSE(Window->MenuItemEnabled(m)) << m;
    Window->Toolbar1_ButtonClick("EndDrawing");
    EXPECT_EQ(Map->PointerMode(), 0);
    EXPECT_EQ(Window->ToolbarButtonKey(8), "Cancel");
    EXPECT_FALSE(Window->ToolbarButtonEnabled(8));
    for (const char* m : {"mnuPinPoint", "mnuCommonLocations", "mnuFindme", "mnuZoomIN", "mnuOpen"})
        EXPECT_TRUE(Window->MenuItemEnabled(m)) << m;
    // Clears the help card set for this test.
    gsHelpCard.clear();
}

TEST_F(MapLocationsTest, OneRecordBrowserAndPanelWithoutPinpoints)
{
    AddPinpoint(1, "Depot", 0.0, 0.0);
    Map->SetViewWidthMiles(0.02);
    Window->RunMenuCommand("mnuMarkALocation");
    Click(kX, kY);
    ASSERT_TRUE(Locations->MarkRecordsOpen());
    // Nothing located: gbShowPinpoints is false, the buttons stay off.
    for (const char* name : {"cmdFirst", "cmdPrevious", "cmdNext", "cmdLast"})
        EXPECT_FALSE(Locations->Control(name)->isEnabled()) << name;
    Locations->cmdNext_Click();
    // Next cannot move past the only record, so the position stays 0.
    EXPECT_EQ(Locations->MarkRecordPosition(), 0);
    EXPECT_EQ(static_cast<QLabel*>(Locations->Control("lbl2"))->text(), "101 Main Street");
    Locations->cmdCancelMarkLocation_Click();
    EXPECT_FALSE(Locations->MarkRecordsOpen());
    // After Cancel the browser is closed, and Last does nothing.
    Locations->cmdLast_Click();  // closed: nothing moves
    EXPECT_EQ(Locations->MarkRecordPosition(), 0);
}

TEST_F(MapLocationsTest, HelpStepsFollowTheMarking)
{
    mainwindowtest::FakeHelpSteps help;
    // The fake records each help step requested; it is detached at the end before it goes out of
    // scope.
    SetHelpSteps(&help);
    gsHelpCard = "SetAPinpoint";
    Map->SetViewWidthMiles(0.02);
    Window->RunMenuCommand("mnuMarkALocation");
    EXPECT_EQ(help.Calls, QStringList({"SetAPinpoint"}));
    Map->SetZoomLevel(14);
    Map->SetZoomLevel(15);
    // Zooming while in mark mode asks for DefineToSetAPinpoint once across the two zoom changes.
    EXPECT_EQ(help.Calls.count("DefineToSetAPinpoint"), 1);
    Window->RunMenuCommand("mnuMarkALocation");  // "Cancel PinPoint": cancels, then the step again
    EXPECT_EQ(Map->PointerMode(), 0);
    EXPECT_EQ(help.Calls.count("SetAPinpoint"), 2);
    SetHelpSteps(nullptr);
    gsHelpCard.clear();
}

}  // namespace
