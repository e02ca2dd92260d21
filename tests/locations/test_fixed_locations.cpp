// The loaded pinpoints: symbol ids, pictures, the two loaders, the small
// queries, and stop-location matching.
#include "core/KorvinMapper.h"
#include "locations/FixedLocations.h"
#include "locations/StopLocationMatch.h"
#include "platform/streetmap/cStreetMap.h"
#include "test_locations_fixture.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <sqlite3.h>

using locationstest::LocationsTest;

namespace {
// Tests the pinpoint support: the global table of fixed symbol ids, the picture for each location
// number, and the two cFixedLocations loaders. LoadArray may take a map; LoadAndPlace always draws
// symbols on one. It also covers the coordinate queries and MatchStopLocation over locations,
// branches and employees. AddPlaced inserts a CommonLocations row with longitude, latitude and a
// Field2 text read as the deviation level, and map receives the loaders' symbols. glFixedSymbolIDs
// is global, so FixedSymbolIds tests clear it before and after use.
class FixedLocationsTest : public LocationsTest {
protected:
    // The level defaults to the text "2"; a null QVariant stores NULL in Field2.
    void AddPlaced(int number, const QString& name, double x, double y, const QVariant& level = QStringLiteral("2"))
    {
        Exec(QStringLiteral("INSERT INTO CommonLocations (CommonLocationNumber, LocationName, Longitude, Latitude, "
                            "Field2) VALUES (?, ?, ?, ?, ?)"),
             {number, name, x, y, level});
    }
    streetmap::cStreetMap map;
};
// Ids are handed out lowest free first, starting at 1, and freeing 1 makes it the next one again.
// After 499 ids, a request returns 0 and shows kAllMapIdsUsed once. ClearFixedSymbols(nullptr)
// frees them all.
TEST(FixedSymbolIds, FirstFullAndRestart)
{
    MsgBoxRecorder boxes;
    glFixedSymbolIDs.clear();
    EXPECT_EQ(GetFreeFixedSymbolID(), 1);
    EXPECT_EQ(GetFreeFixedSymbolID(), 2);
    FreeFixedSymbolID(1);
    EXPECT_EQ(GetFreeFixedSymbolID(), 1);
    for (int i = 3; i <= 499; ++i) ASSERT_EQ(GetFreeFixedSymbolID(), i);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(GetFreeFixedSymbolID(), 0);  // slot 500 is never handed out
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, kAllMapIdsUsed);
    ClearFixedSymbols(nullptr);
    EXPECT_EQ(GetFreeFixedSymbolID(), 1);
    glFixedSymbolIDs.clear();
}

TEST(FixedSymbolIds, PicturesFollowTheNumberAndAreDrawn)
{
    QStringList got;
    // Pictures cycle through six names. Number n gets ((n − 1) mod 6) + 1 with the mod taken
    // toward minus infinity: 7 gives 1, 8 gives 2, 0 gives 6 and −1 gives 5.
    for (int number : {1, 2, 3, 4, 5, 6, 7, 8, 0, -1}) got << GetFixedLocationBitmap(kPinPointLocators, number);
    EXPECT_EQ(got.join(","), "1,2,3,4,5,6,1,2,6,5");
    EXPECT_EQ(GetFixedLocationBitmap(kPinPointLocators, 3), "3");  // asked again: the same
    // Other categories get no picture, and picture "7" has no image.
    EXPECT_EQ(GetFixedLocationBitmap(QStringLiteral("Other"), 1), QString());
    EXPECT_EQ(PinpointPicture("3").size(), QSize(12, 12));
    EXPECT_TRUE(PinpointPicture("7").isNull());
    const struct { const char* text; double level; } cases[] = {
        {"5", 5}, {"2.5", 2.5}, {"", -1}, {"abc", -1}, {" 11 ", 11},
    };
    // Level text is trimmed before parsing, and empty or non-numeric text gives −1.
    for (const auto& c : cases) EXPECT_EQ(DeviationLevelOfText(c.text), c.level) << c.text;
}

TEST_F(FixedLocationsTest, ArrayInNumberOrderWithSpareEntry)
{
    cFixedLocations locations;
    // An empty table reports Empty, turns pinpoints off and leaves the object not loaded.
    EXPECT_EQ(locations.LoadArray(*goDatabase, &map), eLoadResult::Empty);
    EXPECT_FALSE(gbShowPinpoints);
    EXPECT_FALSE(locations.Loaded());
    // Rows at longitude 0 or with NULL coordinates are left out. The three placed rows load in
    // number order, followed by a spare zeroed entry that Locations() leaves out. A Field2 of "x"
    // or NULL gives level −1.
    AddPlaced(3, "Cedar", -89.50, 38.50, "5");
    AddPlaced(1, "Birch", -89.51, 38.51, "x");
    AddPlaced(2, "Alder", -89.52, 38.52, QVariant());
    AddPlaced(4, "Unplaced", 0.0, 38.5);
    Exec("INSERT INTO CommonLocations (CommonLocationNumber, LocationName, Longitude, Latitude) VALUES (5, 'Null', NULL, NULL)");
    ASSERT_EQ(locations.LoadArray(*goDatabase, &map), eLoadResult::Loaded);
    EXPECT_TRUE(gbShowPinpoints);
    const auto& objects = locations.Objects();
    ASSERT_EQ(objects.size(), 4u);  // three and the spare one
    EXPECT_EQ(objects[0].Number, 1);
    EXPECT_EQ(objects[2].DisplayName, "Cedar");
    EXPECT_EQ(objects[2].DeviationLevel, 5.0);
    EXPECT_EQ(objects[0].DeviationLevel, -1.0);
    EXPECT_EQ(objects[1].DeviationLevel, -1.0);
    EXPECT_EQ(objects[3].Number, 0);
    EXPECT_EQ(objects[3].SymbolID, 0);
    EXPECT_EQ(locations.Locations().size(), 3u);
    EXPECT_EQ(objects[0].SymbolID, 0);  // the array loader takes no id
}

TEST_F(FixedLocationsTest, PlacedInNameOrderEachKeepsItsPictureAcrossLoads)
{
    // Names run "Place 4" down to "Place 1" against numbers 1 to 4. LoadAndPlace orders by name,
    // so the first object is number 4, and it marks every row AlwaysShowOnMap.
    for (int i = 1; i <= 4; ++i) AddPlaced(i, QStringLiteral("Place %1").arg(5 - i), -89.5 + i * 0.001, 38.5);
    cFixedLocations locations;
    ASSERT_EQ(locations.LoadAndPlace(*goDatabase, map), eLoadResult::Loaded);
    EXPECT_EQ(locations.Objects()[0].DisplayName, "Place 1");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM CommonLocations WHERE AlwaysShowOnMap <> 0").toInt(), 4);
    // Each refresh (the display loader, the array loader, the display
    // loader again) gives every pinpoint the picture it had, on the map too.
    const auto picturesByNumber = [&] {
        QStringList pictures;
        for (int number = 1; number <= 4; ++number) {
            // IndexOfNumber is negative for a number that is not loaded.
            const int index = locations.IndexOfNumber(number);
            pictures << (index < 0 ? QString("none") : locations.Locations()[std::size_t(index)].Picture);
        }
        return pictures.join(",");
    };
    // For each placed location, compares the image of its map symbol with the picture the location
    // names.
    const auto drawn = [&] {
        QStringList same;
        for (const FixedLocation& l : locations.Locations())
            if (l.SymbolID != 0)
                same << (map.Symbols().Find(l.SymbolID)->Picture.toImage() == PinpointPicture(l.Picture).toImage()
                             ? "same" : "other");
        return same.join(",");
    };
    EXPECT_EQ(picturesByNumber(), "1,2,3,4");
    EXPECT_EQ(drawn(), "same,same,same,same");
    ASSERT_EQ(locations.LoadArray(*goDatabase, &map), eLoadResult::Loaded);
    EXPECT_EQ(picturesByNumber(), "1,2,3,4");
    ASSERT_EQ(locations.LoadAndPlace(*goDatabase, map), eLoadResult::Loaded);
    EXPECT_EQ(picturesByNumber(), "1,2,3,4");
    EXPECT_EQ(drawn(), "same,same,same,same");
    // The previous symbols came off: the same four ids, drawn once each.
    QList<int> ids;
    for (const FixedLocation& l : locations.Locations()) {
        ids << l.SymbolID;
        EXPECT_TRUE(map.Symbols().IsDrawn(l.SymbolID));
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<int>{1, 2, 3, 4}));
    EXPECT_FALSE(map.Symbols().IsDrawn(5));
}

// When the table loses a row, LoadArray with a map removes that symbol and returns its id to the
// free table. Alder, still present, keeps the id LoadAndPlace gave it.
TEST_F(FixedLocationsTest, DeletedLocationLeavesNoSymbol)
{
    AddPlaced(1, "Alder", -89.50, 38.50);
    AddPlaced(2, "Birch", -89.51, 38.51);
    cFixedLocations locations;
    ASSERT_EQ(locations.LoadAndPlace(*goDatabase, map), eLoadResult::Loaded);
    const int birchId = locations.Locations()[1].SymbolID;
    ASSERT_TRUE(map.Symbols().IsDrawn(birchId));
    Exec("DELETE FROM CommonLocations WHERE CommonLocationNumber = 2");
    ASSERT_EQ(locations.LoadArray(*goDatabase, &map), eLoadResult::Loaded);
    EXPECT_FALSE(map.Symbols().IsDrawn(birchId));
    EXPECT_EQ(locations.Locations().size(), 1u);
    EXPECT_NE(locations.Locations()[0].SymbolID, 0);  // Alder keeps its id
    EXPECT_TRUE(map.Symbols().IsDrawn(locations.Locations()[0].SymbolID));
    EXPECT_EQ(TakeFixedSymbolID(), birchId);  // freed
}

// 510 rows but only 499 ids, so 11 locations stay unplaced, full is set, and the box is shown once
// for the whole load, not once per row.
TEST_F(FixedLocationsTest, FullIdTableToldOncePerLoad)
{
    goDatabase->Begin();
    for (int i = 1; i <= 510; ++i) AddPlaced(i, QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')), -89.5, 38.5);
    goDatabase->Commit();
    cFixedLocations locations;
    bool full = false;
    ASSERT_EQ(locations.LoadAndPlace(*goDatabase, map, &full), eLoadResult::Loaded);
    EXPECT_TRUE(full);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, kAllMapIdsUsed);
    int unplaced = 0;
    for (const FixedLocation& l : locations.Locations()) unplaced += l.SymbolID == 0;
    EXPECT_EQ(unplaced, 11);
}

TEST_F(FixedLocationsTest, QueriesAndUpdate)
{
    // −1 when the table is empty.
    EXPECT_EQ(GetMaxCommonLocationNumber(*goDatabase), -1);
    AddPlaced(7, "Alder", -89.50, 38.50);
    EXPECT_EQ(GetMaxCommonLocationNumber(*goDatabase), 7);
    Exec("INSERT INTO EmployeeInfo (EmployeeNumber, Name, Longitude, Latitude) VALUES (12, 'Ann', 0, 38.5)");
    // A longitude of 0 counts as unassigned, and a missing row fails. Each case shows its box only
    // when the last argument is true.
    EXPECT_FALSE(DoesCoordinatesExist(*goDatabase, "Employee Residences", 12, false));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(DoesCoordinatesExist(*goDatabase, "Employee Residences", 12, true));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "This location has not been assigned coordinates.");
    EXPECT_FALSE(DoesCoordinatesExist(*goDatabase, "Employee Residences", 13, true));
    EXPECT_EQ(boxes.shown[1].prompt, "Failed to locate coordinate information!");
    EXPECT_TRUE(DoesCoordinatesExist(*goDatabase, kPinPointLocators, 7, true));
    cFixedLocations locations;
    // UpdateLoadedArray refuses before any load, for a category other than "Common", and for a
    // number not loaded.
    EXPECT_FALSE(locations.UpdateLoadedArray(1, 2, "Common", 7));  // not loaded
    ASSERT_EQ(locations.LoadArray(*goDatabase, nullptr), eLoadResult::Loaded);
    EXPECT_FALSE(locations.UpdateLoadedArray(1, 2, "Customer", 7));
    EXPECT_FALSE(locations.UpdateLoadedArray(1, 2, "Common", 8));
    EXPECT_TRUE(locations.UpdateLoadedArray(-89.6, 38.6, "Common", 7));
    EXPECT_EQ(locations.Objects()[0].Longitude, -89.6);
}

TEST_F(FixedLocationsTest, StopLocationMatching)
{
    // The target box half-width is 0.0007, and a point exactly that far off is not matched, so the
    // edge is excluded.
    const double x = -89.5, y = 38.5, d = 0.0007;
    ASSERT_EQ(PutOneIniKey("GPS", "GPSTargetAreaDeviation", "0.0007"), QString());
    EXPECT_EQ(MatchStopLocation(*goDatabase, x, y, "Orvane"), kUnknownStopLocation);
    AddPlaced(1, "Depot", x + d, y);  // on the edge: not matched
    EXPECT_EQ(MatchStopLocation(*goDatabase, x, y, "Orvane"), kUnknownStopLocation);
    // 0.0006 off on both axes lies inside the box.
    AddPlaced(2, "Yard", x + 0.0006, y - 0.0006);
    EXPECT_EQ(MatchStopLocation(*goDatabase, x, y, "Orvane"), "L-Yard");
    Exec("INSERT INTO BranchInfo (BranchNumber, BranchName, Longitude, Latitude) VALUES (1, 'North', ?, ?)", {x, y});
    // With more than one match, the result is kSeveralStopLocations and the names go to
    // gsLocationMatches, prefixed L-, B- or E- by table.
    EXPECT_EQ(MatchStopLocation(*goDatabase, x, y, "Orvane"), kSeveralStopLocations);
    EXPECT_EQ(gsLocationMatches[0], "L-Yard");  // table order: locations before branches
    EXPECT_EQ(gsLocationMatches[1], "B-North");
    Exec("DELETE FROM BranchInfo");
    Exec("INSERT INTO EmployeeInfo (EmployeeNumber, Name, FirstName, LastName, Longitude, Latitude) "
         "VALUES (99, 'Zed', 'Zed', 'Zed', ?, ?)",
         {x, y});
    EXPECT_EQ(MatchStopLocation(*goDatabase, x, y, "Orvane"), kSeveralStopLocations);  // gathered, not replaced
    EXPECT_TRUE(gsLocationMatches[0].startsWith("E-"));
    EXPECT_EQ(gsLocationMatches[1], "L-Yard");
    Exec("DELETE FROM EmployeeInfo");
    goDatabase->Begin();
    for (int i = 1; i <= 11; ++i)
        Exec("INSERT INTO EmployeeInfo (EmployeeNumber, Name, FirstName, LastName, Longitude, Latitude) "
             "VALUES (?, ?, 'A', ?, ?, ?)",
             {i, QStringLiteral("E%1").arg(i), QStringLiteral("E%1").arg(i), x, y});
    goDatabase->Commit();
    // Twelve matches but only ten listed. Employees come first, so the ten slots are all employees
    // and the eleventh stays empty.
    EXPECT_EQ(MatchStopLocation(*goDatabase, x, y, "Orvane"), kSeveralStopLocations);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(gsLocationMatches[std::size_t(i)].startsWith("E-")) << i;
    EXPECT_TRUE(gsLocationMatches[10].isEmpty());
}

// The box comes from the settings, 0.0007 without a readable key; the
// pointer is the hourglass while the tables are asked.
TEST_F(FixedLocationsTest, StopMatchingReadsTheTargetAreaFromTheSettings)
{
    const double x = -89.5, y = 38.5;
    AddPlaced(1, "Depot", x + 0.0010, y);
    const struct {
        const char* value;  // nullptr: no key
        double deviation;
        const char* match;
    } cases[] = {
        {nullptr, 0.0007, "U-Unknown"},
        {"0.0035", 0.0035, "L-Depot"},
        {"0.0007", 0.0007, "U-Unknown"},
        {"wide", 0.0007, "U-Unknown"},
    };
    bool hourglass = false;
    // SQLite calls this handler on every virtual machine step while a query runs. It notes whether
    // the override cursor was the wait cursor at that moment, and returning 0 lets the query
    // continue.
    sqlite3_progress_handler(
        goDatabase->Handle(), 1,
        [](void* seen) {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            if (cursor && cursor->shape() == Qt::WaitCursor) *static_cast<bool*>(seen) = true;
            return 0;
        },
        &hourglass);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "no key");
        // Without a value, the settings file is removed rather than written.
        if (c.value) ASSERT_EQ(PutOneIniKey("GPS", "GPSTargetAreaDeviation", c.value), QString());
        else QFile::remove(ResolveIniPath(QString()));  // no settings at all
        EXPECT_DOUBLE_EQ(StopMatchDeviation(), c.deviation);
        hourglass = false;
        EXPECT_EQ(MatchStopLocation(*goDatabase, x, y, "Orvane"), c.match);
        EXPECT_TRUE(hourglass);
        // The hourglass is taken off again once the match returns.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    // Removes the handler so later statements on this connection run without it.
    sqlite3_progress_handler(goDatabase->Handle(), 0, nullptr, nullptr);
}

TEST_F(FixedLocationsTest, DemoPinpoints)
{
    // Loads the demo records script into the test database; nine CommonLocations rows result.
    QFile records(QStringLiteral(ORV_SOURCE_DIR "/tools/demo/records.sql"));
    ASSERT_TRUE(records.open(QIODevice::ReadOnly));
    ASSERT_TRUE(goDatabase->Execute(QString::fromUtf8(records.readAll()))) << goDatabase->LastErrorText().toStdString();
    cFixedLocations locations;
    ASSERT_EQ(locations.LoadArray(*goDatabase, nullptr), eLoadResult::Loaded);
    EXPECT_EQ(locations.Locations().size(), 8u);  // the warehouse is not placed
    EXPECT_FALSE(DoesCoordinatesExist(*goDatabase, kPinPointLocators, 6, false));
    // Van 7 parks at the north route's depot on Pine Hollow Road (level 11 reaches 0.0035).
    const int depot = locations.IndexOfNumber(5);
    ASSERT_GE(depot, 0);
    const FixedMapObject& entry = locations.Objects()[std::size_t(depot)];
    EXPECT_EQ(entry.DeviationLevel, 11.0);
    // With 0.0035 in the settings, the depot's level-11 box reaches the van's position.
    ASSERT_EQ(PutOneIniKey("GPS", "GPSTargetAreaDeviation", "0.0035"), QString());
    EXPECT_EQ(MatchStopLocation(*goDatabase, -89.4750, 38.52075, "orvane"), "L-North Route Depot");
    // Every pinpoint in the town's zip code, its street spelt out, with a target area.
    auto rs = goDatabase->OpenRecordset(QStringLiteral("SELECT CommonLocationNumber, Address1, ZipCode, Field2 "
                                                       "FROM CommonLocations ORDER BY CommonLocationNumber"));
    ASSERT_TRUE(rs);
    int count = 0;
    // Each demo row must carry the zip 62999, an address ending in Street or Road, and a non-empty
    // level.
    for (; !rs->AtEOF(); rs->MoveNext(), ++count) {
        SCOPED_TRACE(rs->Text(QStringLiteral("CommonLocationNumber")).toStdString());
        EXPECT_EQ(rs->Text(QStringLiteral("ZipCode")), QStringLiteral("62999"));
        EXPECT_TRUE(rs->Text(QStringLiteral("Address1")).endsWith(QLatin1String(" Street"))
                    || rs->Text(QStringLiteral("Address1")).endsWith(QLatin1String(" Road")));
        EXPECT_FALSE(rs->Text(QStringLiteral("Field2")).isEmpty());
    }
    EXPECT_EQ(count, 9);
}

}  // namespace
