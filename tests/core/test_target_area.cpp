// The target-area box and the fixed locations found around a point.
#include "core/COM_Mapping.h"
#include "core/KorvinMapper.h"
#include "platform/ini/IniFile.h"
#include "test_coreservices_support.h"

namespace {

TEST(TargetArea, LevelsAndEdges)
{
    // With no settings file the settings width is 0.0007, which level -1 takes, so an offset of
    // 0.0007 is inside and 0.0008 is not.
    testsupport::TempWorkspace ws;  // no settings file: the default width
    const double lon = -90.5, lat = 38.6;
    struct Case { double level; double dLon; double dLat; bool inside; };
    // Each case is a level and the offset of the point from the centre; for IsInTargetArea a point
    // exactly on the edge is inside (level 0: 0.0002 in, 0.0003 out). Levels 12 and 2.5 are not in
    // the table, so only the centre itself is inside.
    const Case cases[] = {
        {-1, 0.0007, 0, true}, {-1, 0.0008, 0, false}, {-1, 0, -0.0007, true},
        {0, 0.0002, 0.0002, true}, {0, 0.0003, 0, false},
        {1, 0.0005, 0, true}, {5, 0.0013, 0, true}, {5, 0.0014, 0, false},
        {11, 0.0035, 0.0035, true}, {11, 0.0036, 0, false},
        {12, 0, 0, true}, {12, 0.00001, 0, false}, {2.5, 0, 0, true}, {2.5, 0, 0.00001, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsInTargetArea(lon, lat, lon + c.dLon, lat + c.dLat, 0, c.level), c.inside)
            << c.level << " " << c.dLon << " " << c.dLat;
}

TEST(TargetArea, EdgesOfCoordinatesWithFewDecimals)
{
    // Stored coordinates carry a few decimals; the edge is where they say,
    // whatever the doubles' last bits do.
    struct Case { double centre; double point; double level; bool inside; };
    const Case cases[] = {
        {-97.1234, -97.1227, 2, true}, {-97.1234, -97.1241, 2, true}, {-97.1234, -97.1226, 2, false},
        {-122.4194, -122.4189, 1, true}, {33.6789, 33.6824, 11, true}, {33.6789, 33.6825, 11, false},
        {-0.0001, 0.0001, 0, true},
    };
    // Each case is run on longitude and then on latitude, the other coordinate held at 10.0. For
    // example, -97.1234 to -97.1227 is 0.0007 apart, exactly level 2's half-width, so it is
    // inside; 0.0008 is not.
    for (const Case& c : cases) {
        EXPECT_EQ(IsInTargetArea(c.centre, 10.0, c.point, 10.0, 0, c.level), c.inside) << c.centre << " " << c.point;
        EXPECT_EQ(IsInTargetArea(10.0, c.centre, 10.0, c.point, 0, c.level), c.inside) << c.centre << " " << c.point;
    }
}

TEST(TargetArea, LevelTable)
{
    // Levels 0 to 11, in order; a negative or fractional level gets no width at all.
    const double widths[] = {0.0002, 0.0005, 0.0007, 0.0009, 0.0011, 0.0013,
                             0.0015, 0.0017, 0.002, 0.0023, 0.0029, 0.0035};
    for (int level = 0; level < 12; ++level) EXPECT_DOUBLE_EQ(TargetAreaHalfWidth(level), widths[level]) << level;
    EXPECT_EQ(TargetAreaHalfWidth(-2), 0.0);
    EXPECT_EQ(TargetAreaHalfWidth(0.5), 0.0);
}

TEST(TargetArea, SettingsValue)
{
    testsupport::TempWorkspace ws;
    // The settings file has not been written yet, so this is the default.
    EXPECT_DOUBLE_EQ(SettingsTargetAreaDeviation(), 0.0007);
    ASSERT_EQ(PutOneIniKey("GPS", "GPSTargetAreaDeviation", "0.001"), "");
    EXPECT_DOUBLE_EQ(SettingsTargetAreaDeviation(), 0.001);
    EXPECT_TRUE(IsInTargetArea(0, 0, 0.001, 0, 0, -1));
    // A number followed by other text reads as its leading number, and text with no leading number
    // reads as 0.
    ASSERT_EQ(PutOneIniKey("GPS", "GPSTargetAreaDeviation", "0.0009abc"), "");
    EXPECT_DOUBLE_EQ(SettingsTargetAreaDeviation(), 0.0009);
    ASSERT_EQ(PutOneIniKey("GPS", "GPSTargetAreaDeviation", "wide"), "");
    EXPECT_DOUBLE_EQ(SettingsTargetAreaDeviation(), 0.0);
}

class LocationNamesTest : public CoreDbTest {
protected:
    // The level goes into Field2 as given, so an empty string, null or a non-level can be stored
    // to test the fallback.
    void Location(qlonglong number, const QString& name, const QVariant& lon, const QVariant& lat, const QVariant& level)
    {
        Exec("INSERT INTO CommonLocations (CommonLocationNumber, LocationName, Longitude, Latitude, Field2) "
             "VALUES (?,?,?,?,?)",
             {number, name, lon, lat, level});
    }
    static constexpr double kLon = -90.5;
    static constexpr double kLat = 38.6;
};

TEST_F(LocationNamesTest, EmptyTable)
{
    // Every slot is cleared on each search, this stale one included, and no match at all gives
    // "U-Unknown".
    gsLocationNameMatches[3] = "stale";
    EXPECT_EQ(GetLocationNamesAt(kLon, kLat, 0.5), "U-Unknown");
    for (const QString& slot : gsLocationNameMatches) EXPECT_TRUE(slot.isEmpty());
    // Both names refer to the same storage.
    EXPECT_EQ(&gsLocationMatches, &gsLocationNameMatches);
}

TEST_F(LocationNamesTest, BoxEdgesAreOutside)
{
    // Level 1's half-width is 0.0005, so this lies exactly on the edge; unlike IsInTargetArea,
    // GetLocationNamesAt leaves it out, while 0.0004 is found.
    Location(1, "Edge", kLon, kLat + 0.0005, "1");
    EXPECT_EQ(GetLocationNamesAt(kLon, kLat), "U-Unknown");
    Exec("UPDATE CommonLocations SET Latitude = ?", {kLat + 0.0004});
    EXPECT_EQ(GetLocationNamesAt(kLon, kLat), "L-Edge");
    EXPECT_EQ(gsLocationNameMatches[0], "L-Edge");
    EXPECT_TRUE(gsLocationNameMatches[1].isEmpty());
}

TEST_F(LocationNamesTest, EdgesOfCoordinatesWithFewDecimals)
{
    // Exactly on the edge is outside, a hair inside is inside, for
    // coordinates as they are stored.
    Location(1, "East edge", -97.1227, -40.7163, "2");
    Location(2, "North edge", -97.1234, -40.7156, "2");
    Location(3, "Inside", -97.1228, -40.7157, "2");
    EXPECT_EQ(GetLocationNamesAt(-97.1234, -40.7163), "L-Inside");
}

TEST_F(LocationNamesTest, LastFoundComesFirst)
{
    // Slots fill in the order found (Depot, Office, Yard), while the string lists them newest
    // first. "Far" is a degree away, and "NoFix" has no coordinates, so neither is matched even at
    // level 11.
    Location(1, "Depot", kLon, kLat, "0");
    Location(2, "Far", kLon + 1, kLat, "0");
    Location(3, "Office", kLon + 0.0001, kLat, "0");
    Location(4, "NoFix", QVariant(), QVariant(), "11");
    Location(5, "Yard", kLon, kLat - 0.0001, "0");
    EXPECT_EQ(GetLocationNamesAt(kLon, kLat), "L-Yard L-Office L-Depot");
    EXPECT_EQ(gsLocationNameMatches[0], "L-Depot");
    EXPECT_EQ(gsLocationNameMatches[2], "L-Yard");
}

TEST_F(LocationNamesTest, ElevenNamesAtMost)
{
    // All twelve match, but only the slots' worth are kept: P12 is dropped, and the string starts
    // from P11.
    for (int i = 1; i <= 12; ++i) Location(i, QString("P%1").arg(i), kLon, kLat, "3");
    const QString result = GetLocationNamesAt(kLon, kLat);
    EXPECT_TRUE(result.startsWith("L-P11 L-P10")) << result.toStdString();
    EXPECT_FALSE(result.contains("P12"));
    for (int i = 0; i < kLocationNameSlots; ++i) EXPECT_EQ(gsLocationNameMatches[i], QString("L-P%1").arg(i + 1));
}

TEST_F(LocationNamesTest, LevelOfEachLocation)
{
    // Settings width 0.001: an empty, null, fractional or 12 level falls back to it and reaches
    // 0.0009, level 0 does not, and level 11 reaches 0.003. At 0.0001, only "Wide" is left.
    ASSERT_EQ(PutOneIniKey("GPS", "GPSTargetAreaDeviation", "0.001"), "");
    Location(1, "Default", kLon + 0.0009, kLat, "");
    Location(2, "Tight", kLon + 0.0009, kLat, "0");
    Location(3, "Wide", kLon + 0.003, kLat, "11");
    Location(4, "Fraction", kLon + 0.0009, kLat, "2.5");  // not a level: the settings value
    Location(5, "Null", kLon + 0.0009, kLat, QVariant());
    Location(6, "Twelve", kLon + 0.0009, kLat, "12");
    EXPECT_EQ(GetLocationNamesAt(kLon, kLat), "L-Twelve L-Null L-Fraction L-Wide L-Default");
    ASSERT_EQ(PutOneIniKey("GPS", "GPSTargetAreaDeviation", "0.0001"), "");
    EXPECT_EQ(GetLocationNamesAt(kLon, kLat), "L-Wide");
}

}  // namespace
