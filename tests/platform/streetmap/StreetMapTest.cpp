// The control as the host sees it, offscreen on the town.
#include "StreetMapFixture.h"
#include "tests/support/TestSupport.h"

#include "platform/streetmap/MapZoom.h"
#include "platform/streetmap/cCoordinateDialog.h"
#include "platform/streetmap/cFindDialog.h"
#include "platform/streetmap/cRouteDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <QFile>
#include <QWheelEvent>
#include <QPrinter>

#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace streetmap;
using namespace streetmap_test;

namespace {

// The colours the tests count to see water, airport areas and the motorway in rendered pictures.
const QColor kWaterColour(0xaa, 0xd3, 0xdf);
const QColor kAirportColour(0xe9, 0xe7, 0xe2);
const QColor kMotorwayColour(0xe8, 0x92, 0xa2);

// Each test gets its own town copy and a 400 by 300 control that has finished loading it. The view
// is centred on Main Street at 2nd Avenue and is one mile wide, which is zoom level 12.
class StreetMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        map.resize(400, 300);
        map.SetDataFolder1(town.Folder);
        // Loading runs in the background. Waiting up to 20 seconds means every test starts on
        // loaded data, and exactly one data set comes from the one extract.
        ASSERT_TRUE(map.WaitForData(20000));
        ASSERT_EQ(map.Data().size(), 1u);
        map.CenterOn(kTownX, kTownY);
        map.SetViewWidthMiles(1.0);
    }
    TownData town;
    cStreetMap map;
};

TEST_F(StreetMapTest, ExtentFollowsCentreAndWidth)
{
    EXPECT_NEAR((map.ExtentMinX() + map.ExtentMaxX()) / 2.0, kTownX, 1e-9);
    EXPECT_LT(map.ExtentMinY(), kTownY);
    EXPECT_GT(map.ExtentMaxY(), kTownY);
    const double widthDegrees = map.ExtentMaxX() - map.ExtentMinX();
    // One zoom-in from one mile lands on level 13's width of 3000 feet, and one zoom-out returns
    // to exactly one mile.
    map.ZoomIn();
    EXPECT_LT(map.ExtentMaxX() - map.ExtentMinX(), widthDegrees);
    EXPECT_DOUBLE_EQ(map.ViewWidthMiles(), WidthMilesForZoomLevel(13));
    map.ZoomOut();
    EXPECT_DOUBLE_EQ(map.ViewWidthMiles(), 1.0);
    map.CenterOn(NAN, 3.0); // ignored
    EXPECT_DOUBLE_EQ(map.CenterX(), kTownX);
}

TEST_F(StreetMapTest, ZoomLevelAndWidthForEveryLevel)
{
    // Each call takes its width from the level table. The spy must see ZoomChanged fire for at
    // least 14 of the 15 calls.
    QSignalSpy zoomed(&map, &cStreetMap::ZoomChanged);
    for (int level = 1; level <= 15; ++level) {
        map.SetZoomLevel(level);
        EXPECT_EQ(map.ZoomLevel(), level);
        EXPECT_DOUBLE_EQ(map.ViewWidthMiles(), WidthMilesForZoomLevel(level));
    }
    EXPECT_GE(zoomed.count(), 14);
    map.SetViewWidthMiles(0.0); // ignored, as is any width that is no width
    map.SetViewWidthMiles(-3.0);
    map.SetViewWidthMiles(NAN);
    // After the three ignored calls the width is still level 15's.
    EXPECT_DOUBLE_EQ(map.ViewWidthMiles(), WidthMilesForZoomLevel(15));
    map.SetViewWidthMiles(7.5); // between levels is allowed
    EXPECT_DOUBLE_EQ(map.ViewWidthMiles(), 7.5);
    // 7.5 miles lies between level 8 (10 miles) and level 9 (5 miles), and reports level 8.
    EXPECT_EQ(map.ZoomLevel(), 8);
    // Callers zoom in until the view is narrower than 0.03 miles.
    map.SetZoomLevel(15);
    // Zooming in goes on past level 15's width. The level stays 15 while the width drops to 0.03
    // miles or less within 10 steps.
    int steps = 0;
    while (map.ViewWidthMiles() > 0.03 && steps++ < 10) map.ZoomIn();
    EXPECT_LE(map.ViewWidthMiles(), 0.03);
    EXPECT_EQ(map.ZoomLevel(), 15);
}

TEST_F(StreetMapTest, DrawingEventProjectionPutsAKnownPointOnItsPixel)
{
    const double x = -89.4970, y = 38.5020;
    // Independent of the control: Mercator with the width measured along
    // the centre latitude.
    const double pi = 3.14159265358979323846;
    // One degree of longitude at the equator is 69.172 miles (111319.49 m / 1609.344). At 38.5° it
    // is about 54.1 miles, so the view is about 0.01847° wide. That gives about 21650 pixels per
    // degree and puts the point, 0.003° east, near x = 265.
    const double degreesAcross = 1.0 / (69.172 * std::cos(kTownY * pi / 180.0));
    const double pxPerDegree = 400.0 / degreesAcross;
    const double expectX = 200.0 + (x - kTownX) * pxPerDegree;
    const auto merc = [pi](double lat) { return std::log(std::tan(pi / 4.0 + lat * pi / 360.0)); };
    // Mercator stretches latitude by about 1 / cos(38.5°) ≈ 1.278, so 0.002° north sits about 55
    // pixels above the middle row, near y = 95.
    const double expectY = 150.0 - (merc(y) - merc(kTownY)) * pxPerDegree * 180.0 / pi;

    int drawn = 0, after = 0;
    double gotX = 0, gotY = 0;
    // The canvas the event hands over must project the same way as the control. A magenta square 4
    // pixels wide is painted around the point.
    QObject::connect(&map, &cStreetMap::MapDrawn, &map, [&](cMapCanvas& canvas) {
        ++drawn;
        gotX = canvas.LongitudeToPixel(x);
        gotY = canvas.LatitudeToPixel(y);
        EXPECT_DOUBLE_EQ(map.LongitudeToPixel(x), gotX);
        canvas.Painter().fillRect(QRectF(gotX - 2, gotY - 2, 4, 4), QColor(255, 0, 255));
    });
    QObject::connect(&map, &cStreetMap::MapDrawnAfter, &map, [&](cMapCanvas&) { ++after; });
    const QImage image = map.RenderImage(QSize(400, 300));
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(after, 0); // the second event belongs to printed copies
    EXPECT_NEAR(gotX, expectX, 1e-6);
    EXPECT_NEAR(gotY, expectY, 1e-6);
    // The truncated expected position falls inside that square, so painting done in the event must
    // reach the returned image.
    EXPECT_EQ(image.pixelColor(static_cast<int>(expectX), static_cast<int>(expectY)), QColor(255, 0, 255));
}

TEST_F(StreetMapTest, SymbolsAreDrawnByIdAndRemovedInBlocks)
{
    // A red picture 6 pixels wide on symbol 3, placed at the centre, shows at pixel (200, 150)
    // only while the symbol is both shown and visible.
    QPixmap red(6, 6);
    red.fill(QColor(250, 0, 0));
    map.PlaceSymbol(3, kTownX, kTownY);
    map.SetSymbolPicture(3, red);
    map.ShowSymbol(3);
    map.SetSymbolVisible(3, true);
    QImage image = map.RenderImage(QSize(400, 300));
    EXPECT_EQ(image.pixelColor(200, 150), QColor(250, 0, 0));
    map.SetSymbolVisible(3, false);
    image = map.RenderImage(QSize(400, 300));
    EXPECT_NE(image.pixelColor(200, 150), QColor(250, 0, 0));
    map.SetSymbolVisible(3, true);
    map.PlaceSymbol(700, kTownX, kTownY);
    // RemoveSymbolBlock removes the ids of one range. The range 0, 500 takes out 3 but not 700,
    // and 500, 2500 takes out 700.
    map.RemoveSymbolBlock(0, 500);
    EXPECT_FALSE(map.Symbols().Contains(3));
    EXPECT_TRUE(map.Symbols().Contains(700));
    map.RemoveSymbolBlock(500, 2500);
    EXPECT_FALSE(map.Symbols().Contains(700));
    // RemoveSymbol removes one id, and RemoveAllSymbols leaves the table empty.
    map.PlaceSymbol(1, 0, 0);
    map.RemoveSymbol(1);
    map.PlaceSymbol(2, 0, 0);
    map.RemoveAllSymbols();
    EXPECT_EQ(map.Symbols().Count(), 0u);
}

TEST_F(StreetMapTest, LayerSwitchesChangeWhatIsDrawn)
{
    // Around the lake and the airport.
    map.CenterOn(-89.478, 38.495);
    // Three miles around that point hold over 200 water pixels and over 100 airport pixels, the
    // airport counted with a tolerance of 2.
    map.SetViewWidthMiles(3.0);
    const QImage all = map.RenderImage(QSize(400, 300));
    EXPECT_GT(CountColour(all, kWaterColour), 200);
    const int airport = CountColour(all, kAirportColour, 2);
    EXPECT_GT(airport, 100);
    // With lakes and rivers off, no pixel may be near the water colour.
    map.SetLakesRiversVisible(false);
    EXPECT_FALSE(map.LakesRiversVisible());
    EXPECT_EQ(CountColour(map.RenderImage(QSize(400, 300)), kWaterColour), 0);
    map.SetAirportsVisible(false);
    // A few blended edge pixels of other shapes may share the colour.
    EXPECT_LT(CountColour(map.RenderImage(QSize(400, 300)), kAirportColour, 2), airport / 10);
    // The picture without the grid is kept, so turning the grid on must change at least one pixel.
    const QImage noGrid = map.RenderImage(QSize(400, 300));
    map.SetLatLongGridVisible(true);
    EXPECT_NE(map.RenderImage(QSize(400, 300)), noGrid);

    // The motorway loses its colour with the major-highway switch off.
    map.CenterOn(-89.525, 38.500);
    // A mile around the motorway holds over 50 of its pixels, and none once the major-highway
    // switch is off.
    map.SetViewWidthMiles(1.0);
    EXPECT_GT(CountColour(map.RenderImage(QSize(400, 300)), kMotorwayColour), 50);
    map.SetMajorHighwaysVisible(false);
    EXPECT_EQ(CountColour(map.RenderImage(QSize(400, 300)), kMotorwayColour), 0);

    // Each pair is a setter and a getter taken as member pointers. These three switches are only
    // checked to report back what was set.
    for (auto [set, get] : {std::pair{&cStreetMap::SetSmallCitiesVisible, &cStreetMap::SmallCitiesVisible},
                            std::pair{&cStreetMap::SetCountiesVisible, &cStreetMap::CountiesVisible},
                            std::pair{&cStreetMap::SetLandmarksVisible, &cStreetMap::LandmarksVisible}}) {
        (map.*set)(false);
        EXPECT_FALSE((map.*get)());
        (map.*set)(true);
        EXPECT_TRUE((map.*get)());
    }
}

TEST_F(StreetMapTest, FindClosestAddressFillsFoundAddress)
{
    // The answer is kept in FoundAddress, not returned. A later miss replaces it with an empty
    // string.
    map.FindClosestAddress(-89.5040, 38.5001, 0.03);
    EXPECT_EQ(map.FoundAddress(), QStringLiteral("Main Street\tAlderbrook\t101\tIL\t62999\t"));
    map.FindClosestAddress(-89.6, 38.4, 0.03);
    EXPECT_EQ(map.FoundAddress(), QString());
    // Distance answers in thousandths of a mile, so dividing by 1000 gives 5551.7594 km / 1.609344
    // ≈ 3449.70 miles.
    EXPECT_NEAR(map.Distance(-73.8, 40.6, -0.5, 51.6) / 1000.0, 5551.7594003 / 1.609344, 1e-6);
}

TEST_F(StreetMapTest, RouteIsDrawnAndCleared)
{
    const QColor routeColour(0x30, 0x60, 0xf0);
    // Pixels already near the route colour are counted first, so only the pixels the route adds
    // are compared.
    const int before = CountColour(map.RenderImage(QSize(400, 300)), routeColour);
    ASSERT_TRUE(map.RouteBetween(-89.505, 38.500, -89.495, 38.504));
    EXPECT_GT(CountColour(map.RenderImage(QSize(400, 300)), routeColour), before + 100);
    // ClearRoute with five zero arguments removes the route, and the count goes back to its first
    // value.
    map.ClearRoute(0, 0, 0, 0, 0);
    EXPECT_FALSE(map.CurrentRoute().Found);
    EXPECT_EQ(CountColour(map.RenderImage(QSize(400, 300)), routeColour), before);
}

TEST_F(StreetMapTest, PointerEventsAndStreetDrawingMode)
{
    map.show();
    QSignalSpy pressed(&map, &cStreetMap::PointerPressed);
    QSignalSpy moved(&map, &cStreetMap::PointerMoved);
    // A move sets the pointer coordinates to the projection of that pixel.
    QTest::mouseMove(&map, QPoint(100, 75));
    EXPECT_NEAR(map.PointerX(), map.View().PixelToLongitude(100), 1e-9);
    EXPECT_NEAR(map.PointerY(), map.View().PixelToLatitude(75), 1e-9);
    // Left clicks in mode 0 are remembered for the route dialog.
    QTest::mouseClick(&map, Qt::LeftButton, Qt::NoModifier, QPoint(100, 75));
    QTest::mouseClick(&map, Qt::LeftButton, Qt::NoModifier, QPoint(300, 225));
    ASSERT_EQ(map.LastClicks().size(), 2);
    EXPECT_NEAR(map.LastClicks()[1].x(), map.View().PixelToLongitude(300), 1e-9);
    // In mode 1 a click raises PointerPressed, with 1 as its first argument and the clicked
    // longitude as its third; here that is the centre column's. The view does not move.
    map.SetPointerMode(1);
    EXPECT_EQ(map.PointerMode(), 1);
    QTest::mouseClick(&map, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    ASSERT_GE(pressed.count(), 1);
    EXPECT_EQ(pressed.last().at(0).toInt(), 1);
    EXPECT_NEAR(pressed.last().at(2).toDouble(), kTownX, 1e-9);
    EXPECT_NEAR(map.CenterX(), kTownX, 1e-12); // clicks in mode 1 belong to the host

    // In mode 2 left clicks add points and a right click ends the street, so three clicks make one
    // street of three points.
    map.SetPointerMode(2);
    for (QPoint p : {QPoint(50, 50), QPoint(150, 60), QPoint(250, 120)}) QTest::mouseClick(&map, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseClick(&map, Qt::RightButton, Qt::NoModifier, QPoint(250, 120));
    ASSERT_EQ(map.UserStreets().size(), 1u);
    EXPECT_EQ(map.UserStreets()[0].size(), 3u);
    // A single click is no street.
    QTest::mouseClick(&map, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // Leaving mode 2 after a single click adds no street. An unknown mode such as 7 falls back to
    // 0.
    map.SetPointerMode(0);
    EXPECT_EQ(map.UserStreets().size(), 1u);
    map.SetPointerMode(7);
    EXPECT_EQ(map.PointerMode(), 0);
    EXPECT_GE(moved.count(), 1);
}

TEST_F(StreetMapTest, DraggingPansTheView)
{
    map.show();
    // The drag moves the point under the pointer from column 200 to column 300. Afterwards the
    // middle column shows what column 100 showed before.
    const double expectedX = map.View().PixelToLongitude(100); // dragged 100 px east
    const double y0 = map.CenterY();
    QTest::mousePress(&map, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    // The move event is built by hand so that it carries the left button as held. A horizontal
    // drag must leave the latitude unchanged.
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 150), map.mapToGlobal(QPointF(300, 150)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&map, &move);
    QTest::mouseRelease(&map, Qt::LeftButton, Qt::NoModifier, QPoint(300, 150));
    EXPECT_NEAR(map.CenterX(), expectedX, 1e-9);
    EXPECT_NEAR(map.CenterY(), y0, 1e-9);
    EXPECT_TRUE(map.LastClicks().isEmpty()); // a drag is no point for a route
}

TEST_F(StreetMapTest, RedrawHoldKeepsTheLastPicture)
{
    map.show();
    // grab paints the widget. With redraw off, a moved view must still show the earlier picture,
    // and turning redraw back on must repaint it.
    const QImage first = map.grab().toImage();
    map.SetRedrawEnabled(false);
    EXPECT_FALSE(map.RedrawEnabled());
    map.CenterOn(-89.48, 38.51);
    EXPECT_EQ(map.grab().toImage(), first);
    map.SetRedrawEnabled(true);
    EXPECT_NE(map.grab().toImage(), first);
}

TEST_F(StreetMapTest, ConfigurationRoundTrip)
{
    map.SetLatLongGridVisible(true);
    map.SetCountiesVisible(false);
    map.SetPointerMode(2);
    map.show();
    // Two clicks in mode 2 followed by EndInteraction finish a street without a right click.
    QTest::mouseClick(&map, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseClick(&map, Qt::LeftButton, Qt::NoModifier, QPoint(60, 40));
    map.EndInteraction();
    map.SetPointerMode(0);
    const QString path = town.Workspace.File("Orvane.cfg");
    ASSERT_TRUE(map.SaveConfiguration(path));
    cStreetMap other;
    // A second control of the same size reads back the centre, the width, both switches and the
    // drawn street.
    other.resize(400, 300);
    ASSERT_TRUE(other.LoadConfiguration(path));
    EXPECT_NEAR(other.CenterX(), kTownX, 1e-9);
    EXPECT_DOUBLE_EQ(other.ViewWidthMiles(), 1.0);
    EXPECT_TRUE(other.LatLongGridVisible());
    EXPECT_FALSE(other.CountiesVisible());
    ASSERT_EQ(other.UserStreets().size(), 1u);
    // Loading a missing file fails, and so does saving under a path that runs through a file.
    EXPECT_FALSE(other.LoadConfiguration(town.Workspace.File("none.cfg")));
    ASSERT_TRUE(town.Workspace.WriteFile("blocker", "a file, not a folder"));
    EXPECT_FALSE(map.SaveConfiguration(town.Workspace.File("blocker/x.cfg")));
}

TEST(StreetMapNoData, ShowsGridAndNoteAndStillWorks)
{
    testsupport::TempWorkspace ws;
    cStreetMap map;
    map.resize(400, 300);
    // Across the whole start-up the control must raise SymbolIdRangeRequested exactly once.
    QSignalSpy idRange(&map, &cStreetMap::SymbolIdRangeRequested);
    // Switch A holds the load until switch B is set, so after events are processed the control is
    // still not loading.
    map.SetStartupSwitchA(true);
    // The first folder ends in a backslash and must be kept exactly as given. The second does not
    // exist, and the note must name it.
    map.SetDataFolder1(ws.Path() + QStringLiteral("\\"));
    map.SetDataFolder2(ws.File("missing"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(map.IsLoading()); // held until the host's set-up is done
    map.SetStartupSwitchB(true);
    ASSERT_TRUE(map.WaitForData(10000));
    EXPECT_TRUE(map.Data().empty());
    EXPECT_EQ(idRange.count(), 1);
    EXPECT_TRUE(map.Note().contains(ws.File("missing"))) << map.Note().toStdString();
    EXPECT_EQ(map.DataFolder1(), ws.Path() + QStringLiteral("\\"));
    const QImage image = map.RenderImage(QSize(400, 300));
    const QColor gridColour(0x50, 0x70, 0xa0);
    int gridish = 0;
    // Along the middle row at least one pixel must be clearly bluer than red. The grid is drawn
    // even with no data.
    for (int x = 0; x < 400; ++x) {
        const QColor c = image.pixelColor(x, 150);
        gridish += c.blue() > c.red() + 20;
    }
    EXPECT_GT(gridish, 0) << "grid lines cross the middle row";
    // Without data, address and route look-ups give empty or false answers, while zoom, symbols,
    // distance and formatting keep working.
    map.FindClosestAddress(-89.5, 38.5, 0.03);
    EXPECT_EQ(map.FoundAddress(), QString());
    EXPECT_FALSE(map.RouteBetween(-89.505, 38.500, -89.495, 38.504));
    map.SetZoomLevel(12);
    EXPECT_EQ(map.ZoomLevel(), 12);
    map.PlaceSymbol(5, map.CenterX(), map.CenterY());
    map.ShowSymbol(5);
    EXPECT_TRUE(map.Symbols().IsDrawn(5));
    EXPECT_GT(map.Distance(-89.5, 38.5, -89.4, 38.5), 0.0);
    EXPECT_EQ(map.FormatCoordinate(-89.5), QStringLiteral("-89.500000"));
}

TEST(StreetMapLoading, DataLoadsInTheBackground)
{
    TownData town;
    cStreetMap map;
    map.resize(300, 200);
    QSignalSpy loaded(&map, &cStreetMap::DataLoaded);
    // Setting the same folder again starts no second load, so DataLoaded fires once.
    map.SetDataFolder1(town.Folder);
    map.SetDataFolder1(town.Folder); // same folder: no second load
    // Drawing while loading does not wait: the note says it is loading.
    QCoreApplication::processEvents();
    // The load may already be done by this point. Only while it is still running must the note
    // start with "Loading".
    if (map.IsLoading()) {
        EXPECT_TRUE(map.Note().startsWith(QStringLiteral("Loading")));
    }
    (void)map.RenderImage(QSize(300, 200));
    // When the load is done, the extract list names the one file and the note is empty.
    ASSERT_TRUE(map.WaitForData(20000));
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(map.Data().size(), 1u);
    ASSERT_EQ(map.ExtractFiles().size(), 1);
    EXPECT_TRUE(map.ExtractFiles()[0].endsWith(QStringLiteral("alderbrook.osm")));
    EXPECT_TRUE(map.Note().isEmpty());
    // A new folder replaces the data; destroying the control mid-load is safe.
    cStreetMap other;
    other.SetDataFolder1(town.Folder);
    QCoreApplication::processEvents();
}

TEST_F(StreetMapTest, PrintsTheViewToAPdf)
{
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = town.Workspace.File("map.pdf");
    printer.setOutputFileName(pdf);
    int drawn = 0, after = 0;
    QObject::connect(&map, &cStreetMap::MapDrawn, &map, [&](cMapCanvas&) { ++drawn; });
    QObject::connect(&map, &cStreetMap::MapDrawnAfter, &map, [&](cMapCanvas&) { ++after; });
    // Printing raises MapDrawnAfter once and MapDrawn not at all; RenderImage, in the projection
    // test, does the opposite.
    ASSERT_TRUE(map.PrintMapTo(printer));
    // The host draws its tracks and overlay on the print through the
    // second event, once.
    EXPECT_EQ(after, 1);
    EXPECT_EQ(drawn, 0);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file must start with the PDF signature and be larger than 2000 bytes.
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
    EXPECT_GT(f.size(), 2000);
}

TEST_F(StreetMapTest, RouteDialogFindsTypedPlaces)
{
    struct Case {
        const char* Text;
        bool Found;
        double X, Y;
    };
    // Typed places can be a house with or without its city, a place name, an unknown street or
    // empty text. A hit carries the house or place coordinate.
    const Case cases[] = {
        {"103 Main Street", true, -89.5030, 38.5003},
        {"103 Main Street, Alderbrook", true, -89.5030, 38.5003},
        {"Pine Hollow", true, -89.4700, 38.5230},
        {"Nowhere Lane", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto hit = cRouteDialog::FindPlace(map.Data(), QString::fromUtf8(c.Text));
        EXPECT_EQ(hit.has_value(), c.Found) << c.Text;
        if (hit && c.Found) {
            EXPECT_NEAR(hit->X, c.X, 1e-9) << c.Text;
            EXPECT_NEAR(hit->Y, c.Y, 1e-9) << c.Text;
        }
    }
    // A street name without a number gives a point on the street; Oak Street's point is at
    // latitude 38.504.
    const auto oak = cRouteDialog::FindPlace(map.Data(), QStringLiteral("Oak Street"));
    ASSERT_TRUE(oak);
    EXPECT_NEAR(oak->Y, 38.504, 1e-9);
}

TEST_F(StreetMapTest, FoundPlaceIsCentredAndMarked)
{
    // MarkFound moves the centre exactly onto the place and draws a marker in the colour counted
    // below. ClearRoute with no arguments removes the marker as well.
    map.MarkFound(-89.47, 38.523, QStringLiteral("Pine Hollow"));
    EXPECT_DOUBLE_EQ(map.CenterX(), -89.47);
    EXPECT_DOUBLE_EQ(map.CenterY(), 38.523);
    const QImage image = map.RenderImage(QSize(400, 300));
    EXPECT_GT(CountColour(image, QColor(0xc0, 0x10, 0x60), 10), 30);
    map.ClearRoute();
    EXPECT_EQ(CountColour(map.RenderImage(QSize(400, 300)), QColor(0xc0, 0x10, 0x60), 10), 0);
}

TEST_F(StreetMapTest, WheelZoomKeepsThePointUnderThePointer)
{
    map.show();
    const QPointF at(300, 100);
    const double x = map.View().PixelToLongitude(at.x()), y = map.View().PixelToLatitude(at.y());
    // An angle delta of 120 is one wheel notch in Qt, and zooms in one level, from 12 to 13. The
    // point under the pointer keeps its coordinates.
    QWheelEvent wheel(at, map.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&map, &wheel);
    EXPECT_DOUBLE_EQ(map.ViewWidthMiles(), WidthMilesForZoomLevel(13));
    EXPECT_NEAR(map.View().PixelToLongitude(at.x()), x, 1e-9);
    EXPECT_NEAR(map.View().PixelToLatitude(at.y()), y, 1e-9);
    // A delta of -240, two notches back, zooms out two levels, from 13 to 11.
    QWheelEvent back(at, map.mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&map, &back);
    EXPECT_DOUBLE_EQ(map.ViewWidthMiles(), WidthMilesForZoomLevel(11));
}

TEST_F(StreetMapTest, CursorFollowsThePointerMode)
{
    // Mode 0 shows an open hand and mode 1 a cross. A cursor set by the host replaces the cross in
    // mode 1, while mode 2 and mode 0 then show their own.
    EXPECT_TRUE(map.HasData());
    EXPECT_EQ(map.cursor().shape(), Qt::OpenHandCursor);
    map.SetPointerMode(1);
    EXPECT_EQ(map.cursor().shape(), Qt::CrossCursor);
    map.SetCursorHandle(QCursor(Qt::PointingHandCursor));
    EXPECT_EQ(map.cursor().shape(), Qt::PointingHandCursor);
    map.SetPointerMode(2);
    EXPECT_EQ(map.cursor().shape(), Qt::CrossCursor);
    map.SetPointerMode(0);
    EXPECT_EQ(map.cursor().shape(), Qt::OpenHandCursor);
}

TEST(MapDialogs, CoordinateDialogReadsTypedDegrees)
{
    cCoordinateDialog dialog;
    // The first edit is the latitude and the second the longitude. A latitude of 95 is refused,
    // and the dialog gives no result.
    const auto edits = dialog.findChildren<QLineEdit*>();
    ASSERT_EQ(edits.size(), 2);
    auto* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    edits[0]->setText(QStringLiteral("95"));
    edits[1]->setText(QStringLiteral("-89.5"));
    ok->click();
    EXPECT_FALSE(dialog.Result());
    EXPECT_NE(dialog.result(), QDialog::Accepted); // stays open with a hint
    // Degrees, minutes and seconds with a hemisphere letter are read: "38 30 0 N" is 38.5.
    edits[0]->setText(QStringLiteral("38 30 0 N"));
    ok->click();
    ASSERT_TRUE(dialog.Result());
    EXPECT_DOUBLE_EQ(dialog.Result()->Y, 38.5);
    EXPECT_DOUBLE_EQ(dialog.Result()->X, -89.5);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(StreetMapTest, FindDialogCentresOnTheChosenStreet)
{
    cFindDialog dialog(map, cFindDialog::eMode::Street);
    const auto edits = dialog.findChildren<QLineEdit*>();
    // The three edits are street, house number and a third that stays empty. The first OK lists
    // results and the second centres on 105 Main Street at (-89.5020, 38.5003).
    ASSERT_EQ(edits.size(), 3);
    edits[0]->setText(QStringLiteral("Main Street"));
    edits[1]->setText(QStringLiteral("105"));
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); // searches first
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); // then goes there
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_NEAR(map.CenterX(), -89.5020, 1e-9);
    EXPECT_NEAR(map.CenterY(), 38.5003, 1e-9);
}

// The map's dialogs by keyboard: Enter from a box is the dialog's default
// (the find dialog's Go To searches first and goes on the second Enter; a
// changed text is searched anew), Escape and the title bar are its Cancel or
// Close, and no button turns default by taking the focus.
QPushButton* ButtonOf(QDialog& dialog, const QString& text)
{
    // Button texts are compared with their & mnemonic markers removed. The result is nullptr when
    // no button matches.
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text().remove(QLatin1Char('&')) == text) return b;
    return nullptr;
}

void ShowActive(QDialog& dialog)
{
    // The keyboard tests need the dialog to be the active window, so this waits until it is.
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

TEST_F(StreetMapTest, FindDialogByKeyboard)
{
    cFindDialog dialog(map, cFindDialog::eMode::City);
    ShowActive(dialog);
    auto* name = dialog.findChild<QLineEdit*>();
    auto* results = dialog.findChild<QListWidget*>();
    ASSERT_TRUE(name && results);
    // The spy on Search must stay at zero, because Enter searches through the dialog's default
    // button and never clicks Search.
    QSignalSpy searched(ButtonOf(dialog, "Search"), &QPushButton::clicked);
    name->setFocus();
    QTest::keyClicks(name, "Pine");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible()) << "the first Enter lists what it finds";
    ASSERT_GE(results->count(), 1);
    // Typing more clears the results of the older text, and the next Enter searches for the new
    // text.
    QTest::keyClicks(name, " Hollow");
    EXPECT_EQ(results->count(), 0) << "results of the older text go";
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_GE(results->count(), 1);
    EXPECT_EQ(results->item(0)->text(), "Pine Hollow");
    // Enter in the list goes to the result chosen; the focus never made
    // Search the default.
    results->setFocus();
    // Enter in the list accepts the dialog and centres the map on Pine Hollow's longitude.
    QTest::keyClick(results, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(map.CenterX(), -89.47);
    EXPECT_EQ(searched.count(), 0);
}

TEST_F(StreetMapTest, MapDialogsEscapeAndTitleBarAreTheirCancelOrClose)
{
    cFindDialog find(map, cFindDialog::eMode::Street);
    cCoordinateDialog coordinates;
    cRouteDialog route(map, QStringLiteral("Create Route"), QString());
    // Each dialog is paired with the button that closes it. Each is shown and closed with Escape,
    // then shown again and closed from the title bar.
    const std::pair<QDialog*, const char*> dialogs[] = {{&find, "Cancel"}, {&coordinates, "Cancel"}, {&route, "Close"}};
    for (const auto& [dialog, closer] : dialogs)
        for (const bool titleBar : {false, true}) {
            ShowActive(*dialog);
            QSignalSpy clicked(ButtonOf(*dialog, closer), &QPushButton::clicked);
            if (titleBar) {
                testsupport::CloseByTitleBar(dialog);
            } else {
                dialog->findChild<QLineEdit*>()->setFocus();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            }
            QApplication::processEvents();
            // Both ways must click the closing button exactly once and hide the dialog.
            EXPECT_EQ(clicked.count(), 1) << dialog->windowTitle().toStdString() << (titleBar ? " title bar" : " Escape");
            EXPECT_FALSE(dialog->isVisible()) << dialog->windowTitle().toStdString();
        }
}

TEST_F(StreetMapTest, EnterInTheCoordinateAndRouteBoxesIsTheirDefault)
{
    cCoordinateDialog coordinates;
    ShowActive(coordinates);
    const auto edits = coordinates.findChildren<QLineEdit*>();
    ASSERT_EQ(edits.size(), 2);
    edits[0]->setFocus();
    QTest::keyClicks(edits[0], "95");
    // "95" is no latitude, so Enter keeps the dialog open. Once both values are valid, Enter
    // accepts it.
    QTest::keyClick(edits[0], Qt::Key_Return);
    EXPECT_TRUE(coordinates.isVisible()) << "an unreadable latitude keeps the dialog";
    edits[0]->clear();
    QTest::keyClicks(edits[0], "38.5");
    edits[1]->setFocus();
    QTest::keyClicks(edits[1], "-89.5");
    QTest::keyClick(edits[1], Qt::Key_Return);
    ASSERT_TRUE(coordinates.Result());
    EXPECT_EQ(coordinates.result(), QDialog::Accepted);

    cRouteDialog route(map, QStringLiteral("Create Route"), QString());
    ShowActive(route);
    const auto places = route.findChildren<QLineEdit*>();
    ASSERT_EQ(places.size(), 2);
    places[0]->setFocus();
    QTest::keyClicks(places[0], "Pine Hollow");
    places[1]->setFocus();
    QTest::keyClicks(places[1], "103 Main Street, Alderbrook");
    // Enter in a place box plans the route: the output text starts with "From " and the dialog
    // stays open.
    QTest::keyClick(places[1], Qt::Key_Return);
    EXPECT_TRUE(route.isVisible());
    EXPECT_TRUE(route.findChild<QPlainTextEdit*>()->toPlainText().startsWith("From ")) << "Enter plans the route";
    // On a focused button Enter is that button's click, and only its.
    QSignalSpy planned(ButtonOf(route, "Plan Route"), &QPushButton::clicked);
    QPushButton* close = ButtonOf(route, "Close");
    close->setFocus();
    // Enter on the focused Close button closes the dialog without clicking Plan Route.
    QTest::keyClick(close, Qt::Key_Return);
    EXPECT_FALSE(route.isVisible());
    EXPECT_EQ(planned.count(), 0);
}

TEST_F(StreetMapTest, KeysZoomPanAndAskToRecentre)
{
    map.show();
    QSignalSpy recentre(&map, &cStreetMap::RecenterRequested);
    // Home asks the host to recentre through a signal. Plus and minus zoom one level each way,
    // Right moves the centre east and Down moves it south.
    QTest::keyClick(&map, Qt::Key_Home);
    EXPECT_EQ(recentre.count(), 1);
    QTest::keyClick(&map, Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(map.ViewWidthMiles(), WidthMilesForZoomLevel(13));
    QTest::keyClick(&map, Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(map.ViewWidthMiles(), 1.0);
    const double x = map.CenterX();
    QTest::keyClick(&map, Qt::Key_Right);
    EXPECT_GT(map.CenterX(), x);
    const double y = map.CenterY();
    QTest::keyClick(&map, Qt::Key_Down);
    EXPECT_LT(map.CenterY(), y);
}

TEST(StreetMapLoading, LookUpsWaitForTheDataInsteadOfAnsweringEmpty)
{
    // The report compiler may ask for an address while the extract is still
    // being read: in each state of the load, the answer is the real one.
    enum class eState { Scheduled, Running, Held };
    // Each state gets a fresh town and control: the load just scheduled, running in the worker, or
    // held by switch A.
    for (eState state : {eState::Scheduled, eState::Running, eState::Held}) {
        TownData town;
        cStreetMap map;
        QSignalSpy loaded(&map, &cStreetMap::DataLoaded);
        if (state == eState::Held) map.SetStartupSwitchA(true);
        map.SetDataFolder1(town.Folder);
        if (state == eState::Running) {
            QCoreApplication::processEvents(); // the timer starts the worker
            EXPECT_TRUE(map.IsLoading() || map.HasData());
        }
        // Asking for an address before the data has arrived must still give the real answer, so a
        // pending load is finished during the call.
        map.FindClosestAddress(-89.5040, 38.5001, 0.03);
        if (state == eState::Held) {
            // Nothing is read before the host's set-up is done.
            EXPECT_EQ(map.FoundAddress(), QString());
            EXPECT_FALSE(map.IsLoading());
            map.SetStartupSwitchB(true);
            map.FindClosestAddress(-89.5040, 38.5001, 0.03);
        }
        // After the look-up the load is over and DataLoaded has fired once.
        EXPECT_EQ(map.FoundAddress(), QStringLiteral("Main Street\tAlderbrook\t101\tIL\t62999\t")) << int(state);
        EXPECT_FALSE(map.IsLoading());
        EXPECT_EQ(loaded.count(), 1);
        // The queued answer of the worker arrives later and changes nothing.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(loaded.count(), 1);
        EXPECT_EQ(map.Data().size(), 1u);
    }
}

TEST(StreetMapLoading, ANewFolderReplacesALoadStillRunning)
{
    TownData town;
    testsupport::TempWorkspace empty;
    cStreetMap map;
    QSignalSpy loaded(&map, &cStreetMap::DataLoaded);
    map.SetDataFolder1(town.Folder);
    // The first load is still running when the empty folder replaces it. Only the empty folder's
    // answer is kept and announced.
    QCoreApplication::processEvents(); // the first load is running
    map.SetDataFolder1(empty.Path());
    ASSERT_TRUE(map.WaitForData(20000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(map.Data().empty()); // the older answer is dropped
    EXPECT_EQ(loaded.count(), 1);
    // HasDataFiles checks the folders as they are set: the empty folder has no extract, and adding
    // the town as the second folder gives one at once.
    EXPECT_FALSE(map.HasDataFiles());
    map.SetDataFolder2(town.Folder);
    EXPECT_TRUE(map.HasDataFiles()); // checked at once, before any load
}

TEST_F(StreetMapTest, SymbolsPlacedInTheDrawingEventShowAtOnceWithoutRepaintingForEver)
{
    // The host places the first pinpoint again and draws its overlay each
    // time the map has drawn itself.
    QPixmap green(8, 8);
    green.fill(QColor(0, 250, 0));
    int drawn = 0;
    // On every drawing the handler resets the mode, places symbol 7 and draws the overlay near the
    // lower left.
    QObject::connect(&map, &cStreetMap::MapDrawn, &map, [&](cMapCanvas& canvas) {
        ++drawn;
        map.ResetMode();
        map.PlaceSymbol(7, kTownX, kTownY);
        map.SetSymbolPicture(7, green);
        map.ShowSymbol(7);
        map.SetSymbolVisible(7, true);
        map.DrawOverlayAt(canvas, 40, canvas.View().HeightPx() - 40);
    });
    // A symbol placed during the event appears in that same picture.
    EXPECT_EQ(map.RenderImage(QSize(400, 300)).pixelColor(200, 150), QColor(0, 250, 0));
    map.show();
    drawn = 0;
    QImage shown = map.grab().toImage();
    EXPECT_EQ(shown.pixelColor(200, 150), QColor(0, 250, 0));
    // Over twenty event rounds after the grab there may be at most three drawings, so placing the
    // symbol from the handler does not keep asking for paints.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_LE(drawn, 3) << "the drawing event keeps asking for paints";
    // A view moved from inside the event is shown by one more paint.
    bool moved = false;
    // A second handler moves the view once. After the events the centre must be the new one.
    QObject::connect(&map, &cStreetMap::MapDrawn, &map, [&](cMapCanvas&) {
        if (!moved) {
            moved = true;
            map.CenterOn(-89.48, 38.51);
        }
    });
    map.update();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(moved);
    EXPECT_NEAR(map.CenterX(), -89.48, 1e-12);
}

TEST(MapScaleBar, DrawnAtEveryWidthTheViewCanHave)
{
    // The widths run from the narrowest to the widest the view allows, each drawn at 400 and 1280
    // pixels across.
    const double widths[] = {kNarrowestWidthMiles, 0.02, 0.03, WidthMilesForZoomLevel(15), 1.0, 20.0, 500.0, kWidestWidthMiles};
    for (double miles : widths) {
        for (int px : {400, 1280}) {
            QImage image(px, 300, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter p(&image);
            cMapRenderer::DrawScaleBar(p, cMapProjection(kTownX, kTownY, miles, px, 300), QPointF(20, 270));
            p.end();
            // At every width the bar must leave more than 20 near-black pixels.
            EXPECT_GT(CountColour(image, Qt::black, 40), 20) << miles << " miles over " << px << " px";
        }
    }
}

TEST_F(StreetMapTest, EverySwitchChangesThePictureAndBackAgain)
{
    using Setter = void (cStreetMap::*)(bool);
    struct Case {
        const char* Layer;
        Setter Set;
        double X, Y, Miles;
    };
    // Each layer gets a view in which it has something to draw.
    const Case cases[] = {
        {"small cities", &cStreetMap::SetSmallCitiesVisible, -89.497, 38.4995, 6.0},
        {"counties", &cStreetMap::SetCountiesVisible, -89.497, 38.4995, 6.0},
        {"landmarks", &cStreetMap::SetLandmarksVisible, -89.500, 38.502, 3.0},
        {"airports", &cStreetMap::SetAirportsVisible, -89.497, 38.4995, 6.0},
        {"major highways", &cStreetMap::SetMajorHighwaysVisible, -89.497, 38.4995, 6.0},
        {"lakes and rivers", &cStreetMap::SetLakesRiversVisible, -89.497, 38.4995, 6.0},
    };
    for (const Case& c : cases) {
        map.CenterOn(c.X, c.Y);
        map.SetViewWidthMiles(c.Miles);
        // Turning the layer off must change the picture, and turning it back on must give back the
        // identical picture.
        const QImage on = map.RenderImage(QSize(640, 400));
        (map.*c.Set)(false);
        EXPECT_NE(map.RenderImage(QSize(640, 400)), on) << c.Layer;
        (map.*c.Set)(true);
        EXPECT_EQ(map.RenderImage(QSize(640, 400)), on) << c.Layer;
    }
}

TEST(StreetMapLoading, LoadNowServesThePendingLoad)
{
    TownData town;
    cStreetMap map;
    QSignalSpy loaded(&map, &cStreetMap::DataLoaded);
    map.SetDataFolder1(town.Folder); // a load is scheduled
    // LoadNow finishes the scheduled load at once. Later event rounds do not start it again, and
    // DataLoaded fires only once.
    map.LoadNow();
    EXPECT_TRUE(map.HasData());
    EXPECT_FALSE(map.IsLoading());
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(map.IsLoading()); // the scheduled load did not start again
    EXPECT_EQ(loaded.count(), 1);
}

TEST(StreetMapLoading, FirstDataCentresTheViewUnlessAViewWasPlaced)
{
    TownData town;
    {
        cStreetMap map;
        map.resize(300, 200);
        // The first data centres a view that was never placed on the town, to within 0.02°.
        map.SetDataFolder1(town.Folder);
        map.LoadNow();
        EXPECT_NEAR(map.CenterX(), kTownX, 0.02);
        EXPECT_NEAR(map.CenterY(), kTownY, 0.02);
        // Later loads leave the view where the user has it.
        map.CenterOn(-100.0, 40.0);
        // A load from a second folder keeps the centre the user set.
        map.SetDataFolder2(town.Folder);
        map.LoadNow();
        EXPECT_EQ(map.CenterX(), -100.0);
    }
    {
        cStreetMap map;
        // A view placed before the first load stays where it was put.
        map.CenterOn(-100.0, 40.0);
        map.SetDataFolder1(town.Folder);
        map.LoadNow();
        EXPECT_EQ(map.CenterX(), -100.0);
    }
    {
        // A configuration loaded before the data counts as a placed view.
        cStreetMap saved;
        saved.CenterOn(-95.0, 41.0);
        const QString path = town.Workspace.File("view.cfg");
        ASSERT_TRUE(saved.SaveConfiguration(path));
        cStreetMap map;
        ASSERT_TRUE(map.LoadConfiguration(path));
        map.SetDataFolder1(town.Folder);
        map.LoadNow();
        EXPECT_EQ(map.CenterX(), -95.0);
    }
}

}  // namespace
