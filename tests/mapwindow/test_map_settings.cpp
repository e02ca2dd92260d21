// Map set-up, layers, start view, scale box, coverage check, printing.
#include "MainWindowFixture.h"

#include "mapwindow/MapSettings.h"
#include "mapwindow/ScaleTable.h"
#include "platform/streetmap/cStreetMap.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace mainwindowtest;

namespace {
// Each test builds a fresh main window from the fixture and takes a pointer to its map, without
// showing the window unless the test does so.
class MapSettingsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Window = MakeWindow();
        Map = Window->ZelkMap();
    }
    void TearDown() override
    {
        Window.reset();
        MainWindowTest::TearDown();
    }
    QStringList Prompts() const
    {
        QStringList out;
        // Prompts are kept in the order the boxes were shown, so tests compare whole sequences.
        for (const auto& shown : Boxes.shown) out << shown.prompt;
        return out;
    }
    std::unique_ptr<Primary> Window;
    streetmap::cStreetMap* Map = nullptr;
    MsgBoxRecorder Boxes;
};
TEST_F(MapSettingsTest, MissingDataFolderKeyStopsTheSetUp)
{
    // For each of the four data keys the settings are rebuilt without that key; set-up must fail
    // with one message naming it.
    for (const char* key : {"data1", "data2", "data3", "states"}) {
        SCOPED_TRACE(key);
        QFile::remove(ResolveIniPath(""));
        WriteSettings();
        QString all = QString::fromUtf8(Ws.ReadFile("Orvane.ini"));
        Boxes.shown.clear();
        // Rewrite the file without the key.
        QFile::remove(ResolveIniPath(""));
        Put("GPS", "ShowAirports", "True");
        for (const char* k : {"data1", "data2", "data3", "states"})
            if (QLatin1String(k) != QLatin1String(key)) Put("GPS", k, MapFolder);
        EXPECT_FALSE(Window->InitializeMap());
        // The "states" key is reported with the word "State"; the other keys are reported under
        // their own names.
        const QString name = QLatin1String(key) == QLatin1String("states") ? "State" : key;
        EXPECT_EQ(Prompts(), QStringList({"Failed to locate " + name + " data files Path!"}));
    }
}

TEST_F(MapSettingsTest, LayerValuesAndTheirMessages)
{
    // "maybe", "" and "x" are invalid; "false", "1", "0" and "TRUE" are valid. Only the three
    // invalid keys produce messages, in airports, highways, grid order.
    Put("GPS", "ShowAirports", "maybe");
    Put("GPS", "ShowLakesRivers", "false");
    Put("GPS", "ShowSmallCities", "1");
    Put("GPS", "ShowCounties", "0");
    Put("GPS", "ShowLandmarks", "TRUE");
    Put("GPS", "ShowMajorHighways", "");
    ASSERT_EQ(PutOneIniKey("GPS", "ShowLongLatGrid", "x"), QString());
    Map->SetAirportsVisible(true);
    Map->SetMajorHighwaysVisible(false);
    ASSERT_TRUE(Window->InitializeMap());
    EXPECT_EQ(Prompts(), QStringList({"Failed to locate Show Airport flag!", "Failed to locate Show major highways flag!",
                                      "Failed to locate Show longitude and latitude grid flag!"}));
    EXPECT_EQ(Boxes.shown[0].title, "Korvin Tracker Lite");
    EXPECT_EQ(Boxes.shown[0].style, vbInformation);
    // For an invalid value the map layer keeps its earlier state (airports on), while the menu
    // check ends up unchecked.
    EXPECT_TRUE(Map->AirportsVisible());  // left as the map had it
    EXPECT_FALSE(Window->MenuItemChecked("mnuViewAirports"));
    EXPECT_FALSE(Map->LakesRiversVisible());
    EXPECT_TRUE(Map->SmallCitiesVisible());
    EXPECT_TRUE(Window->MenuItemChecked("mnuDisplaySmallerCities"));
    EXPECT_FALSE(Map->CountiesVisible());
    EXPECT_TRUE(Window->MenuItemChecked("mnuViewLandmarks"));
}

TEST_F(MapSettingsTest, ParseLayerValue)
{
    // Words are matched without regard to case, "-1" means true and "0" means false; any other
    // text, including empty, gives nullopt.
    EXPECT_EQ(ParseLayerValue("True"), true);
    EXPECT_EQ(ParseLayerValue("fALSE"), false);
    EXPECT_EQ(ParseLayerValue("-1"), true);
    EXPECT_EQ(ParseLayerValue("0"), false);
    EXPECT_EQ(ParseLayerValue("yes"), std::nullopt);
    EXPECT_EQ(ParseLayerValue(""), std::nullopt);
}

TEST_F(MapSettingsTest, TogglingOneLayerRewritesAllSeven)
{
    ASSERT_TRUE(Window->InitializeMap());
    // The settings file is deleted before the toggle, so every key found afterwards was written by
    // that single toggle.
    QFile::remove(ResolveIniPath(""));
    Window->MenuItem("mnuShadeCounties")->trigger();
    EXPECT_FALSE(Map->CountiesVisible());
    EXPECT_FALSE(Window->MenuItemChecked("mnuShadeCounties"));
    for (const MapLayerRow& row : MapLayerTable())
        EXPECT_EQ(Get("GPS", row.Key), row.Key == "ShowCounties" ? "False" : "True") << row.Key.toStdString();
}

TEST_F(MapSettingsTest, StartViewSetAndGo)
{
    Map->CenterOn(-89.5, 38.5);
    Map->SetViewWidthMiles(2.0);
    Window->MenuItem("mnuSetStartPresentation")->trigger();
    EXPECT_EQ(Prompts(), QStringList({"Start Up map settings have been successfully changed."}));
    EXPECT_NEAR(Get("GPS", "StartMapCenterX").toDouble(), -89.5, 1e-9);
    EXPECT_NEAR(Get("GPS", "StartMapCenterY").toDouble(), 38.5, 1e-6);
    // StartScale stores the map's zoom level as a number, next to the centre and the width in
    // miles.
    EXPECT_EQ(Get("GPS", "StartScale"), QString::number(Map->ZoomLevel()));
    EXPECT_EQ(Get("GPS", "StartMiles").toDouble(), 2.0);

    Map->CenterOn(-100.0, 40.0);
    Map->SetViewWidthMiles(50.0);
    // The "Return" toolbar button restores the saved centre and width and leaves redraw enabled.
    Window->Toolbar1_ButtonClick("Return");
    EXPECT_NEAR(Map->CenterX(), -89.5, 1e-9);
    EXPECT_NEAR(Map->CenterY(), 38.5, 1e-6);
    EXPECT_EQ(Map->ViewWidthMiles(), 2.0);
    EXPECT_TRUE(Map->RedrawEnabled());
}

// The start view goes into the settings file as decimal text, never an
// exponent: a centre a few feet off the prime meridian or the equator, a
// whole degree, a narrow view. The centre comes from the view's extent, so
// it carries the extent's rounding in its last digits.
TEST_F(MapSettingsTest, TheStartViewIsWrittenAsDecimalText)
{
    // Matches an optional minus sign, digits and an optional fraction; an exponent, a leading dot
    // or a trailing dot all fail.
    const QRegularExpression plain(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    const struct {
        double x, y, miles;
        const char* milesText;
    } cases[] = {
        {-0.00001, 51.5, 2.0, "2"},
        {0.0005, -0.0001, 0.05, "0.05"},
        {-180, 0.00001, 500, "500"},
        {-89.5, 38.5, 0.01, "0.01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Boxes.shown.clear();
        Map->CenterOn(c.x, c.y);
        Map->SetViewWidthMiles(c.miles);
        Window->MenuItem("mnuSetStartPresentation")->trigger();
        ASSERT_EQ(Prompts(), QStringList({"Start Up map settings have been successfully changed."}));
        const QString x = Get("GPS", "StartMapCenterX"), y = Get("GPS", "StartMapCenterY");
        EXPECT_TRUE(plain.match(x).hasMatch()) << x.toStdString();
        EXPECT_TRUE(plain.match(y).hasMatch()) << y.toStdString();
        EXPECT_NEAR(x.toDouble(), c.x, 1e-9);
        // Y is checked only to 1e-5, against X's 1e-9, because of the extent rounding described
        // above.
        EXPECT_NEAR(y.toDouble(), c.y, 1e-5);
        // The miles text is compared exactly: 2.0 must be written as "2" and 0.05 as "0.05".
        EXPECT_EQ(Get("GPS", "StartMiles").toStdString(), c.milesText);
    }
}

TEST_F(MapSettingsTest, ZeroStartCentreIsNotAppliedButTheWidthIs)
{
    // An X of "0" counts as no stored centre, so the centre stays at -100 while the width of 3 is
    // still applied, with no message.
    Put("GPS", "StartMapCenterX", "0");
    Put("GPS", "StartMapCenterY", "38.5");
    Put("GPS", "StartMiles", "3");
    Map->CenterOn(-100.0, 40.0);
    Window->RunMenuCommand("mnuGotoStartingPresentation");
    EXPECT_EQ(Map->CenterX(), -100.0);
    EXPECT_EQ(Map->ViewWidthMiles(), 3.0);
    EXPECT_TRUE(Boxes.shown.empty());
}

TEST_F(MapSettingsTest, StartViewNeverSetLeavesTheViewAndSaysSo)
{
    // The first pass has no stored centre keys at all, and the second stores a non-numeric X; both
    // leave the view and redraw as they were.
    for (const QString& x : {QString(), QString("east")}) {
        if (!x.isEmpty()) {
            Put("GPS", "StartMapCenterX", x);
            Put("GPS", "StartMapCenterY", "38");
        }
        Boxes.shown.clear();
        Map->CenterOn(-100.0, 40.0);
        Map->SetViewWidthMiles(50.0);
        Window->RunMenuCommand("mnuGotoStartingPresentation");
        EXPECT_EQ(Prompts(), QStringList({"Failed to locate the MapCentering Coordinate!"}));
        EXPECT_EQ(Map->CenterX(), -100.0);
        EXPECT_EQ(Map->ViewWidthMiles(), 50.0);
        EXPECT_TRUE(Map->RedrawEnabled());
    }
    Boxes.shown.clear();
    EXPECT_FALSE(Window->SetMapToStartUpPosition());
    // Called directly, SetMapToStartUpPosition returns false with a slightly different wording
    // that lacks "the".
    EXPECT_EQ(Prompts(), QStringList({"Failed to locate MapCentering Coordinate!"}));
}

TEST_F(MapSettingsTest, FailedWriteGivesNoSuccessMessage)
{
    // A folder where the settings file should be: every write fails.
    QFile::remove(ResolveIniPath(""));
    ASSERT_TRUE(QDir().mkpath(ResolveIniPath("")));
    Window->RunMenuCommand("mnuSetStartPresentation");
    // Only the failure message appears; no success message follows the failed write.
    EXPECT_EQ(Prompts(), QStringList({"Failed to set MapCentering Coordinate!"}));
}

TEST_F(MapSettingsTest, ZoomButtonsClick)
{
    Window->LoadMagnitudeList();
    QComboBox* box = Window->cboMagnitude();
    // The list holds 11 entries, starts with nothing selected, and cannot be edited.
    EXPECT_EQ(box->count(), 11);
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_FALSE(box->isEditable());
    struct Case {
        int index;
        QString text;
        int level;
    };
    // Index -1 leaves both the zoom level (3) and the empty text unchanged. Each other index maps
    // to a zoom level, for example 6 ("2 mi") to 11, and its item data equals the index.
    Map->SetZoomLevel(3);
    const Case cases[] = {
        {-1, "", 3}, {0, "500 mi", 1}, {1, "100 mi", 4}, {2, "50 mi", 5}, {3, "20 mi", 7}, {4, "10 mi", 8},
        {5, "5 mi", 9}, {6, "2 mi", 11}, {7, "1 mi", 12}, {8, "3000 ft", 13}, {9, "2000 ft", 14},
        {10, "<=1000 ft", 15},
    };
    for (const Case& c : cases) {
        Window->ZoomButtons_Click(c.index, 1);
        EXPECT_EQ(box->currentText(), c.text) << c.index;
        EXPECT_EQ(Map->ZoomLevel(), c.level) << c.index;
        EXPECT_EQ(box->itemData(std::max(c.index, 0)).toInt(), std::max(c.index, 0));
    }
    Map->SetZoomLevel(9);
    // Index 11 is past the last entry: the text stays "<=1000 ft" and the zoom stays at 9.
    Window->ZoomButtons_Click(11, 1);
    EXPECT_EQ(box->currentText(), "<=1000 ft");
    EXPECT_EQ(Map->ZoomLevel(), 9);
}

TEST_F(MapSettingsTest, ChangeMagnitudeFollowsTheMap)
{
    Window->LoadMagnitudeList();
    QComboBox* box = Window->cboMagnitude();
    QString last;
    // Levels 2, 3, 6 and 10 have no entry, so the box keeps the previous text: "500 mi" for levels
    // 2 and 3, "50 mi" for 6 and "5 mi" for 10.
    for (int level = 1; level <= 15; ++level) {
        Map->SetZoomLevel(level);
        Window->ChangeMagnitude();
        const std::optional<int> position = ScalePositionOfZoomLevel(level);
        if (position) last = ScaleRowAt(*position).Text;
        EXPECT_EQ(box->currentText(), last) << level;
    }
    EXPECT_EQ(ScalePositionOfZoomLevel(10), std::nullopt);
}

TEST_F(MapSettingsTest, PickingAnEntryZoomsAndKeysAreDiscarded)
{
    Window->LoadMagnitudeList();
    QComboBox* box = Window->cboMagnitude();
    box->setCurrentIndex(10);
    // Activating index 10 zooms to level 15. The key presses that follow leave the selection as it
    // was.
    emit box->activated(10);
    EXPECT_EQ(Map->ZoomLevel(), 15);
    QTest::keyClick(box, Qt::Key_5);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->currentText(), "<=1000 ft");
    // Text that is not in the table gives kScaleRowCount, one past the last position.
    EXPECT_EQ(ScalePositionOfText("7 mi"), kScaleRowCount);
}

TEST_F(MapSettingsTest, CoverageEdges)
{
    struct Case {
        double minX, maxX, minY, maxY;
        bool inside;
    };
    // Coverage is the closed box from -175 to -48 in longitude and from 1 to 78.6 in latitude;
    // going 0.0001 past any edge puts a view outside.
    const Case cases[] = {
        {-175.0, -48.0, 1.0, 78.6, true},
        {-175.0001, -48.0, 1.0, 78.6, false},
        {-175.0, -47.9999, 1.0, 78.6, false},
        {-175.0, -48.0, 0.9999, 78.6, false},
        {-175.0, -48.0, 1.0, 78.6001, false},
        {-90.0, -89.0, 38.0, 39.0, true},
    };
    for (const Case& c : cases) EXPECT_EQ(Primary::IsInsideCoverage(c.minX, c.maxX, c.minY, c.maxY), c.inside);
}

TEST_F(MapSettingsTest, SymbolRangeAndRecentreRequests)
{
    gdMarkLongitude = -89.4;
    // While the mark latitude is 0.0 the recentre request leaves the view alone; at 38.4 it
    // centres on the mark's longitude, -89.4.
    gdMarkLatitude = 0.0;
    Map->CenterOn(-100.0, 40.0);
    emit Map->RecenterRequested();
    EXPECT_EQ(Map->CenterX(), -100.0);
    gdMarkLatitude = 38.4;
    emit Map->RecenterRequested();
    EXPECT_NEAR(Map->CenterX(), -89.4, 1e-9);
}

TEST_F(MapSettingsTest, PrintedCopyGetsTheWindowsDrawing)
{
    // The spy records every MapDrawnByPrimary signal; the last one sent while printing must carry
    // true as its second argument.
    QSignalSpy drawn(Window.get(), &Primary::MapDrawnByPrimary);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Ws.File("map.pdf"));
    ASSERT_TRUE(Map->PrintMapTo(printer));
    ASSERT_GE(drawn.count(), 1);
    EXPECT_TRUE(drawn.last().at(1).toBool());
    // A non-empty PDF file shows that the printed copy was actually written.
    EXPECT_GT(QFileInfo(Ws.File("map.pdf")).size(), 0);
}

TEST_F(MapSettingsTest, PointerReadOutIsShownWhenSet)
{
    Window->show();
    Window->msMapInfoText = "Main Street";
    Window->mdMapInfoLongitude = -89.5;
    Window->mdMapInfoLatitude = 38.5;
    // Rendering fills status panels 1 and 2 with the read-out text; after the latitude is set to
    // 0.0, panel 1 is empty on the next render.
    Map->RenderImage(QSize(200, 150));
    EXPECT_EQ(Window->StatBarText(1), "Main Street");
    EXPECT_EQ(Window->StatBarText(2), "Main Street");
    Window->mdMapInfoLatitude = 0.0;
    Map->RenderImage(QSize(200, 150));
    EXPECT_EQ(Window->StatBarText(1), "");
}

}  // namespace
