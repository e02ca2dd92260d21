/*
 * Builds the three catalogue tables from short entry makers. Keep, Renamed and Both give a row's
 * add texts and say which columns an existing row is rewritten to. Removed marks an id for
 * deletion and gives no add texts. Each table is a function-local static, built on the first call
 * and returned by reference for the rest of the program. UpdateCatalogue walks each table's id
 * range and looks each id up with Find.
 */
#include "dbupdate/CatalogueRows.h"

namespace dbupdate {

namespace {

// A row that is added with these texts and, when present, gets its second
// text column rewritten to the same caption or name.
CatalogueEntry Keep(int id, const char* first, const char* second)
{
    // rewriteFirst stays empty, so an existing row keeps its first column (form or file name) and
    // only its second column is set; remove stays false.
    CatalogueEntry e;
    e.id = id;
    e.addFirst = QString::fromUtf8(first);
    e.addSecond = QString::fromUtf8(second);
    e.rewriteSecond = QString::fromUtf8(second);
    return e;
}

// Added with one text, rewritten to another.
CatalogueEntry Renamed(int id, const char* first, const char* second, const char* rewrittenSecond)
{
    // Worked case, report 102: a missing row is inserted as EmployeeDailySummary.rpt / Employee
    // Daily Summary, while a present row keeps its file and has its name set to Employee Time
    // Daily.
    CatalogueEntry e = Keep(id, first, second);
    e.rewriteSecond = QString::fromUtf8(rewrittenSecond);
    return e;
}

// Both text columns are set, whether the row is added or rewritten.
CatalogueEntry Both(int id, const char* first, const char* second)
{
    // With rewriteFirst also set, an existing row has both columns replaced, so its first column
    // is overwritten too, as for the Qlen reports 1 and 2.
    CatalogueEntry e = Keep(id, first, second);
    e.rewriteFirst = QString::fromUtf8(first);
    return e;
}

// No add texts: when the id has no row the walk adds nothing, and when it has rows every one of
// them is deleted.
CatalogueEntry Removed(int id)
{
    CatalogueEntry e;
    e.id = id;
    e.remove = true;
    return e;
}

}  // namespace

// Linear scan in stored order that returns the first entry with the id, or nullptr so the walk
// skips that id; the pointer lives as long as the table, which for these statics is the whole
// program.
const CatalogueEntry* CatalogueTable::Find(int id) const
{
    for (const CatalogueEntry& e : entries)
        if (e.id == id) return &e;
    return nullptr;
}

// The id column is the quoted "Index" because the walk pastes it into the SQL text as it stands;
// this range starts at 0, unlike the report tables.
const CatalogueTable& FormListCatalogue()
{
    // 5, 6, 7 and 15 are left as they are.
    static const CatalogueTable table{
        QStringLiteral("FormList"), QStringLiteral("\"Index\""),
        QStringLiteral("FormName"), QStringLiteral("FormCaption"), 0, 29,
        {
            Keep(0, "frmCommonLocations", "Map Locations"),
            Keep(1, "frmCompanyInfo", "Company Information"),
            Keep(2, "frmCustomer", "Customer Records"),
            Keep(3, "frmEmployeeInfo", "Employee Records"),
            Keep(4, "frmGPSDownload", "GPS Download"),
            Removed(8),
            Keep(9, "frmReports1", "Reports"),
            Keep(10, "frmSecurity", "Security"),
            Keep(11, "frmTimeTrack", "Time Transactions"),
            Keep(12, "frmVehicle", "Vehicle Records"),
            Removed(13),
            Keep(14, "frmBranchInfo", "Branch Information"),
            Keep(16, "frmDatabasePurge", "Database GPS Records Purge"),
            Keep(17, "frmRelocateMapData", "Relocate Map Data"),
            Keep(18, "frmKTUtilities", "Tracker Maintenance"),
            Keep(19, "frmVehicleIssueing", "Vehicle Issue"),
            Keep(20, "frmInventory", "Inventory Transactions"),
            Removed(21),
            // An existing row gets "and" in lower case, a new one keeps "And".
            Renamed(22, "DataBaseCompactAndRepair", "Database Compact And Repair",
                    "Database Compact and Repair"),
            Removed(23),
            Keep(24, "frmConflictResolution", "Conflicting Download Resolution"),
            Removed(25),
            Keep(26, "TrackActivity", "View Track Activity on Map"),
            Both(27, "Export", "Export"),
            Both(28, "Import", "Import"),
            Keep(29, "frmMarkedLocations", "Marked Location Records"),
        }};
    return table;
}

// The walked range ends at 211 while the last entry is 209, so 210, 211 and every gap such as 7 or
// 113 to 199 are passed over: rows stored there are neither added nor changed.
const CatalogueTable& ReportsAvailableCatalogue()
{
    static const CatalogueTable table{
        QStringLiteral("ReportsAvailable"), QStringLiteral("ReportID"),
        QStringLiteral("ReportFile"), QStringLiteral("ReportName"), 1, 211,
        {
            Keep(1, "EmployeeDailyTravel.rpt", "GPS Daily Travel by Employee"),
            // The report window compiles report 2 as the vehicle movement and
            // its layout prints that, so its name says so; the file name stays
            // for the rows already stored.
            Keep(2, "Employee Roster.rpt", "GPS Vehicle Movement"),
            Removed(3),
            Keep(4, "Commnloc.rpt", "Listing of Fixed Locations"),
            Keep(5, "EmpData.rpt", "Employee Data Sheet"),
            Removed(6),
            Keep(8, "EmployeeStop.rpt", "GPS Stop by Employee"),
            Keep(10, "BranchDat.rpt", "Listing of Branch Information"),
            Keep(11, "CustData.rpt", "Customer Data Sheet"),
            Keep(12, "EmployeePowerActivity.rpt", "GPS Power Activity by Employee"),
            Keep(21, "VehicleDailyTravel.rpt", "GPS Daily Travel by Vehicle"),
            Keep(22, "VehiclePowerActivity.rpt", "GPS Power Activity by Vehicle"),
            Keep(28, "VehicleStop.rpt", "GPS Stop by Vehicle"),
            Keep(30, "VehicleCompleteTracking.rpt", "GPS Complete Tracking by Vehicle"),
            Keep(31, "EmployeeCompleteTracking.rpt", "GPS Complete Tracking by Employee"),
            Keep(32, "ComMkNMK.rpt", "Map Location Status"),
            Keep(33, "CustRost.rpt", "Listing of Customer Information"),
            Keep(101, "EmployeeHour.rpt", "Employee Time Summary"),
            Renamed(102, "EmployeeDailySummary.rpt", "Employee Daily Summary", "Employee Time Daily"),
            Keep(104, "EmployeeJobActivity.rpt", "Employee Job Activity"),
            Both(105, "EmployeeMileage.rpt", "GPS Odometer"),
            Keep(106, "EmployeeTimeDetails.rpt", "Employee Time Details"),
            Keep(107, "EmployeeTimeSheet.rpt", "Employee Time Sheet"),
            Keep(108, "CustomerActivity.rpt", "Customer Job Activity"),
            Renamed(109, "VehicleEvents.rpt", "Vehicle Activity Report", "Vehicle Time Activity"),
            Keep(110, "VehicleInfo1.rpt", "Listing of Vehicle Information"),
            Keep(111, "VehicleIssue1.rpt", "Vehicle Assignment by Vehicle"),
            Keep(112, "VehicleIssue2.rpt", "Vehicle Assignment by Employee"),
            Keep(200, "InventoryTransactionsByInventory.rpt", "Inventory Transactions by Inventory"),
            Keep(201, "InventoryTransactionsByItem.rpt", "Inventory Transactions by Item"),
            Keep(202, "InventoryStatusByInvNumber.rpt", "Inventory Status by Inventory"),
            Keep(203, "InventoryStatusByItemNumber.rpt", "Inventory Status by Item"),
            Keep(204, "CurInv.rpt", "Listing of Inventory Information"),
            Keep(206, "EmployeeInventoryTransactions.rpt", "Inventory Transactions by Employee"),
            Keep(207, "CustomerInventoryTransactions.rpt", "Inventory Transactions by Customer"),
            Keep(208, "VehicleIgnitionActivity.rpt", "Vehicle Ignition Activity"),
            Keep(209, "GPSVehicleMovement.rpt", "GPS Vehicle Movement"),
        }};
    return table;
}

// Same table and columns as ReportsAvailableCatalogue but only ids 1 and 2, both made with Both,
// so a Qlen database has the file and the name of these existing rows overwritten, not only the
// name.
const CatalogueTable& QlenReportsCatalogue()
{
    static const CatalogueTable table{
        QStringLiteral("ReportsAvailable"), QStringLiteral("ReportID"),
        QStringLiteral("ReportFile"), QStringLiteral("ReportName"), 1, 2,
        {
            Both(1, "KTDailyTravel.rpt", "Daily Tracking Report"),
            Both(2, "KTGPSVehMove.rpt", "GPS Vehicle Movement"),
        }};
    return table;
}

}  // namespace dbupdate
