// The import's data types, rights and field definitions.
#include "import/ImportDefinitions.h"
#include "platform/grid/cSpreadGrid.h"
#include "tests/export/ExportFixture.h"

using namespace pontera;

// Built on the export tests' database fixture, so Exec and the import's rights lookups share one
// test database.
class ImportDefinitionTest : public ExportDbTest {};

TEST_F(ImportDefinitionTest, TablesByModeAndRights)
{
    // The ini file picks what is offered: under "orvane.ini" only "Pinpoints Data", under
    // "Pomel.ini" the four other types.
    gsIniFile = "orvane.ini";
    EXPECT_EQ(LoadImportTableList(), QStringList{"Pinpoints Data"});
    gsIniFile = "Pomel.ini";
    gsUserID = "1";
    EXPECT_EQ(LoadImportTableList(), (QStringList{"Customer Data", "Employee Data", "Vehicle Data", "Map Locations Data"}));
    // A new non-administrator user sees no type. A Permissions row for form 12 with add and modify
    // rights, but no view right, then exposes "Vehicle Data" alone.
    Exec("INSERT INTO UserNames (UserID, UserName, Administrator) VALUES (5, 'clerk', 0)");
    gsUserID = "5";
    EXPECT_TRUE(LoadImportTableList().isEmpty());
    Exec("INSERT INTO Permissions (UserID, FormID, CanView, CanAdd, CanModify) VALUES (5, 12, 0, 1, 1)");
    EXPECT_EQ(LoadImportTableList(), QStringList{"Vehicle Data"});
    EXPECT_EQ(ImportTableOf("Vehicle Data")->tableName, QStringLiteral("VehicleInfo"));
}

TEST(ImportDefinitions, RowCountsAndTheBranchRow)
{
    // Definition counts without and with the branch row. Map Locations and Pinpoints keep the same
    // count either way, so the flag adds a row only for the other three types.
    for (const auto& [text, without, with] : std::vector<std::tuple<QString, int, int>>{
             {"Map Locations Data", 9, 9}, {"Pinpoints Data", 8, 8}, {"Vehicle Data", 8, 9},
             {"Employee Data", 13, 14}, {"Customer Data", 14, 15}}) {
        EXPECT_EQ(FieldDefinitionsOf(text, false).size(), without) << text.toStdString();
        EXPECT_EQ(FieldDefinitionsOf(text, true).size(), with) << text.toStdString();
    }
    // Each definition is one "::"-joined string; its last part is the hint shown to the user, here
    // the zip format.
    EXPECT_EQ(FieldDefinitionsOf("Map Locations Data", false)[6],
              QStringLiteral("5::7::F::0::ZipCode::Text::10::#####- or #####-####"));
    EXPECT_EQ(FieldDefinitionsOf("Map Locations Data", false)[1],
              QStringLiteral("5::2::F::0::BranchNumber::Number::9::Number of Existing Branch."));
    // With the branch row on, Customer Data ends with BranchNumber at row 15, ticked and locked.
    // Map Locations lists BranchNumber at row 2, neither ticked nor locked.
    EXPECT_EQ(FieldDefinitionsOf("Customer Data", true).back(),
              QStringLiteral("5::15::T::1::BranchNumber::Number::9::Number of Existing Branch."));
    EXPECT_EQ(FieldDefinitionsOf("Customer Data", true)[5],
              QStringLiteral("5::6::F::0::Accounting ID::Text::20::Alphas, Numbers & Spaces."));
    EXPECT_EQ(FieldDefinitionsOf("Vehicle Data", false)[7],
              QStringLiteral("5::8::F::0::TrackerSerialNumber::Text::9::Up to 9 Characters."));
    EXPECT_EQ(FieldDefinitionsOf("Employee Data", false)[7],
              QStringLiteral("5::8::F::0::City::Text::20::Alphas,Numbers & Spaces."));
}

TEST(ImportDefinitions, AddFieldDefinitionFillsOneRow)
{
    cSpreadGrid grid;
    // The grid is sized first; AddFieldDefinition writes into the row named by the second part,
    // with the name in column 2 and the hint in column 5.
    grid.SetMaxCols(5);
    grid.SetMaxRows(3);
    // "t" and "1" together give a ticked, locked box (a lowercase t counts), while "F" and "0"
    // give neither.
    AddFieldDefinition(grid, "5::2::t::1::LocationName::Text::30::Characters.");
    EXPECT_TRUE(grid.Checked(1, 2));
    EXPECT_TRUE(grid.Locked(1, 2));
    EXPECT_EQ(grid.Text(2, 2), QStringLiteral("LocationName"));
    EXPECT_EQ(grid.Text(5, 2), QStringLiteral("Characters."));
    AddFieldDefinition(grid, "5::3::F::0::City::Text::20::Characters.");
    EXPECT_FALSE(grid.Checked(1, 3));
    EXPECT_FALSE(grid.Locked(1, 3));
    // A row number of 0 places nothing: row 1's name cell stays empty.
    AddFieldDefinition(grid, "5::0::T::1::Ignored::Text::1::x");
    EXPECT_TRUE(grid.Text(2, 1).isEmpty());
    // ParseFieldDefinition yields no value for a negative row.
    EXPECT_FALSE(ParseFieldDefinition("5::-1::T::1::x::y::z::w").has_value());
}
