// GetLocationNamesAt answers as the snapshot and matcher that the report run
// uses: one rule for both.
#include "ReportTestFixture.h"
#include "core/CommonLocations.h"
#include "core/KorvinMapper.h"

using CommonLocationsTest = ReportDbTest;

// The row with a NULL position is left out of the snapshot, so three of its four rows remain.
TEST_F(CommonLocationsTest, GetLocationNamesAtEqualsSnapshotAndMatcher)
{
    AddLocation(QStringLiteral("Depot"), -100.0, 40.0, 3);
    AddLocation(QStringLiteral("Yard"), -100.0005, 40.0, 3);
    AddLocation(QStringLiteral("Far"), -101.0, 41.0, 0);
    Exec(QStringLiteral("INSERT INTO CommonLocations (LocationName, Longitude, Latitude) VALUES ('NoPosition', NULL, NULL)"));
    CommonLocations snapshot;
    ASSERT_TRUE(ReadCommonLocations(m_run, snapshot));
    EXPECT_EQ(snapshot.size(), 3u);
    const std::pair<double, double> points[] = {
        {-100.0, 40.0}, {-100.0008, 40.0}, {-101.0, 41.0}, {-101.00019, 41.0}, {-50.0, 10.0}};
    // For each point, GetLocationNamesAt must return the matcher's text and leave the global slots
    // equal to the slots the matcher filled.
    for (const auto& [lon, lat] : points) {
        LocationNameSlots mine;
        const QString expected = MatchLocationNames(snapshot, lon, lat, mine);
        EXPECT_EQ(GetLocationNamesAt(lon, lat, 0.0), expected) << lon;
        for (int i = 0; i < kCommonLocationSlots; ++i) EXPECT_EQ(gsLocationNames[size_t(i)], mine[size_t(i)]);
    }
    LocationNameSlots both;
    // -100.0002 is 0.0002 from Depot and 0.0003 from Yard, so it matches both: the text lists Yard
    // first, but slot 0 holds Depot.
    EXPECT_EQ(MatchLocationNames(snapshot, -100.0002, 40.0, both), QStringLiteral("L-Yard L-Depot"));
    EXPECT_EQ(both[0], QStringLiteral("L-Depot"));
    EXPECT_EQ(both[1], QStringLiteral("L-Yard"));
    EXPECT_EQ(MatchLocationNames(snapshot, -50.0, 10.0, both), QStringLiteral("U-Unknown"));
    EXPECT_TRUE(both[0].isEmpty());
}
