/*
 * Holds the fixed field lists and captions of each export data type, maps the chooser's list text
 * back to a type, and builds the list of types offered to the current user. Mode matters
 * throughout: IsFullMode picks which types exist and which GPS field list applies, and the launch
 * flags and EXP2 permissions filter the full-mode list. cFieldOrder keeps a number for each ticked
 * row, so RowsInOrder gives the rows in the order they were ticked and unticking closes the gap.
 */
#include "export/ExportFields.h"

#include "export/PonteraServices.h"

#include <algorithm>

namespace pontera {

namespace {

const QString kNumber = QStringLiteral("Number");
const QString kText = QStringLiteral("Text");
const QString kBoolean = QStringLiteral("Boolean");

std::vector<ExportFieldDef> TimeFields()
{
    return {{"TimeRecordID", kNumber},   {"EmployeeNumber", kNumber}, {"VehicleNumber", kNumber},
            {"EmployeeFirstName", kText}, {"EmployeeLastName", kText}, {"Date", kNumber},
            {"Time", kNumber},           {"CustomerNumber", kNumber}, {"IsJobInRecord", kBoolean},
            {"IsTimeInRecord", kBoolean}, {"IsJobOutRecord", kBoolean}, {"IsTimeOutRecord", kBoolean},
            {"OdometerReading", kNumber}, {"Approved", kNumber},      {"ExportID", kNumber}};
}

std::vector<ExportFieldDef> InventoryFields()
{
    return {{"InventoryHistoryID", kNumber}, {"InventoryNumber", kNumber}, {"EmployeeID", kNumber},
            {"EmployeeFirstName", kText},    {"EmployeeLastName", kText},  {"CustomerID", kNumber},
            {"UsedQuantity", kNumber},       {"Date", kNumber},            {"Time", kNumber},
            {"Approved", kNumber},           {"ExportID", kNumber}};
}

std::vector<ExportFieldDef> GpsUnitFields()
{
    return {{"Assigned To", kText}, {"Unit Identifier", kText}, {"TrackID", kNumber}, {"Longitude", kNumber},
            {"Latitude", kNumber},  {"Time", kNumber},          {"Date", kNumber},    {"Speed", kNumber}};
}

std::vector<ExportFieldDef> GpsEmployeeFields()
{
    return {{"EmployeeFirstName", kText}, {"EmployeeLastName", kText}, {"TrackID", kNumber},
            {"Longitude", kNumber},       {"Latitude", kNumber},       {"Date", kNumber},
            {"Time", kNumber},            {"Speed", kNumber},          {"LicenseNumber", kText},
            {"VehicleID", kNumber}};
}

std::vector<ExportFieldDef> MapLocationFields()
{
    return {{"LocationNumber", kNumber}, {"LocationName", kText}, {"Address1", kText}, {"Address2", kText},
            {"City", kText},             {"State", kText},        {"ZipCode", kText},  {"Longitude", kText},
            {"Latitude", kText},         {"BranchNumber", kNumber}};
}

std::vector<ExportFieldDef> PinpointFields()
{
    return {{"PinpointName", kText}, {"Address1", kText}, {"Address2", kText},  {"City", kText},
            {"State", kText},        {"ZipCode", kText},  {"Longitude", kText}, {"Latitude", kText}};
}

}  // namespace

std::vector<ExportFieldDef> FieldListOf(ExportDataType type)
{
    switch (type) {
    case ExportDataType::Time: return TimeFields();
    case ExportDataType::Inventory: return InventoryFields();
    // GPS fields depend on the mode. Full mode lists employee names and vehicle details; the other
    // mode lists a unit identifier and who it is assigned to.
    case ExportDataType::Gps: return IsFullMode() ? GpsEmployeeFields() : GpsUnitFields();
    case ExportDataType::MapLocations: return MapLocationFields();
    case ExportDataType::Pinpoints: return PinpointFields();
    }
    return {};
}

ExportDataTypeInfo InfoOf(ExportDataType type)
{
    switch (type) {
    case ExportDataType::Time:
        return {type, "Time Data", "JobTimeRecords", "Time: Select the fields to export."};
    case ExportDataType::Inventory:
        return {type, "Inventory Data", "Inventory", "Inventory: Select the fields to export."};
    case ExportDataType::Gps:
        return {type, "GPS Data", "GPSCoordinates",
                IsFullMode() ? QStringLiteral("GPS Coordinates: Select the fields to export.")
                             : QStringLiteral("GPS Coordinates:  Select the fields to export.")};
    case ExportDataType::MapLocations:
        // Map locations and pinpoints read the same CommonLocations table. Only their captions and
        // list texts differ.
        return {type, "Map Locations Data", "CommonLocations", "Map Locations Data: Select the fields to export."};
    case ExportDataType::Pinpoints:
        return {type, "Pinpoint Data", "CommonLocations", "Pinpoint Data: Select the fields to export."};
    }
    return {};
}

bool DataTypeOfListText(const QString& listText, ExportDataType* type)
{
    // Only the types the mode can offer are searched, so Pinpoints is unknown in full mode, and
    // Time, Inventory and map locations are unknown otherwise. *type is written only on a match.
    const std::vector<ExportDataType> candidates =
        IsFullMode() ? std::vector{ExportDataType::Time, ExportDataType::Inventory, ExportDataType::Gps,
                                   ExportDataType::MapLocations}
                     : std::vector{ExportDataType::Gps, ExportDataType::Pinpoints};
    for (const ExportDataType candidate : candidates) {
        if (InfoOf(candidate).listText == listText) {
            *type = candidate;
            return true;
        }
    }
    return false;
}

OfferedTypes LoadDataTypeList(const std::function<bool()>& hasLocations)
{
    OfferedTypes offered;
    // Outside full mode GPS is always offered and hasLocations is always asked. Pinpoints follow
    // only when it answers true.
    if (!IsFullMode()) {
        offered.listTexts << InfoOf(ExportDataType::Gps).listText;
        if (hasLocations()) offered.listTexts << InfoOf(ExportDataType::Pinpoints).listText;
        return offered;
    }
    // In full mode each type needs its EXP2 permission, and Time and Inventory also need their
    // launch flag. hasLocations is called last, so it runs only for a user who may view form 0.
    if (TimeFlagSet() && CheckUserPermission(QStringLiteral("EXP2"), 11))
        offered.listTexts << InfoOf(ExportDataType::Time).listText;
    if (InventoryFlagSet() && CheckUserPermission(QStringLiteral("EXP2"), 20))
        offered.listTexts << InfoOf(ExportDataType::Inventory).listText;
    if (CheckUserPermission(QStringLiteral("EXP2"), 26)) offered.listTexts << InfoOf(ExportDataType::Gps).listText;
    if (CheckUserPermission(QStringLiteral("EXP2"), 0) && hasLocations())
        offered.listTexts << InfoOf(ExportDataType::MapLocations).listText;
    return offered;
}

void cFieldOrder::Reset(int rowCount)
{
    // A negative count gives an empty order. Every row starts unticked (0).
    m_numbers.assign(std::max(rowCount, 0), 0);
}

void cFieldOrder::Tick(int row)
{
    // Rows out of range and rows already ticked are ignored, so ticking twice keeps the first
    // number. Passing the range check means the vector is not empty, which max_element needs.
    if (row < 1 || row > RowCount() || m_numbers[row - 1] != 0) return;
    // Example with [1,0,2]: ticking row 2 gives it 3, so it is output last.
    m_numbers[row - 1] = *std::max_element(m_numbers.begin(), m_numbers.end()) + 1;
}

void cFieldOrder::Untick(int row)
{
    if (row < 1 || row > RowCount()) return;
    const int removed = m_numbers[row - 1];
    if (removed == 0) return;
    m_numbers[row - 1] = 0;
    // Closing the gap keeps the numbers 1..k with no holes: unticking row 1 of [1,3,2] gives
    // [0,2,1].
    for (int& n : m_numbers) {
        if (n > removed) --n;
    }
}

int cFieldOrder::NumberOf(int row) const
{
    return row >= 1 && row <= RowCount() ? m_numbers[row - 1] : 0;
}

QString cFieldOrder::OrderText(int row) const
{
    const int n = NumberOf(row);
    return n > 0 ? QStringLiteral("Field ") + QString::number(n) : QString();
}

std::vector<int> cFieldOrder::RowsInOrder() const
{
    std::vector<int> rows;
    for (int r = 1; r <= RowCount(); ++r) {
        if (m_numbers[r - 1] > 0) rows.push_back(r);
    }
    // Numbers are unique among ticked rows, so sorting by them gives a single order. For [0,2,1]
    // the result is rows 3, 2.
    std::sort(rows.begin(), rows.end(), [this](int a, int b) { return NumberOf(a) < NumberOf(b); });
    return rows;
}

int PreviewColumnWidth(const QString& fieldName)
{
    // The length counts UTF-16 units. A 4-character name like "City" still gets 10.
    return std::max<int>(int(fieldName.size()), 10);
}

}  // namespace pontera
