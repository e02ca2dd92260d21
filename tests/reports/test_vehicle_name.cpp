// Vehicle names of the report rows.
#include "ReportTestFixture.h"
#include "reports/VehicleName.h"

using VehicleNameTest = ReportDbTest;

TEST_F(VehicleNameTest, NamesByVehicleNumber)
{
    // Stored identifiers are padded, blank and NULL, so each case of the lookup is covered.
    Exec(QStringLiteral("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier) VALUES (9, ' Van 9 '), (4, '   '), (3, NULL)"));
    EXPECT_EQ(GetVehicleName(9), QStringLiteral(" Van 9 "));
    EXPECT_EQ(GetVehicleName(4), QStringLiteral("Unknown"));
    EXPECT_EQ(GetVehicleName(3), QStringLiteral("Unknown"));
    EXPECT_EQ(GetVehicleName(-99), QStringLiteral("None - Subject Tracking Only"));
    // A number with no VehicleInfo row yields "Error" and writes the log line checked next.
    EXPECT_EQ(GetVehicleName(77), QStringLiteral("Error"));
    EXPECT_TRUE(UnwrappedLog().contains(QStringLiteral("Error: occurred in GetVehicleName:frmReports1")));
    // With the folder cleared, a listed number returns an empty string, while -99 keeps its fixed
    // text.
    gsDBFolder.clear();
    EXPECT_EQ(GetVehicleName(9), QString());
    EXPECT_EQ(GetVehicleName(-99), QStringLiteral("None - Subject Tracking Only"));
}
