/*
 * Describes the five import data types, chooses which of them the current user may pick, and
 * builds and reads the field-definition texts that fill the field grid. FieldDefinitionsOf yields
 * texts of the form "5::row::T/F::1/0::name::type::length::format". ParseFieldDefinition splits
 * such a text on "::". AddFieldDefinition then writes column 1 as a check box, checked from the
 * 1/0 part and locked when mandatory, and writes columns 2 up to the column count as locked text.
 */
#include "import/ImportDefinitions.h"

#include "export/PonteraServices.h"
#include "platform/grid/cSpreadGrid.h"

namespace pontera {

const std::vector<ImportTableInfo>& ImportTables()
{
    // Built once, on the first call, and shared by every later caller. Its order is the list
    // order. Map Locations and Pinpoints both store into CommonLocations.
    static const std::vector<ImportTableInfo> tables = {
        {"Customer Data", "CustomerInfo", 2, "Customer Data Fields", "Customer Data Fields To Save To The Database"},
        {"Employee Data", "EmployeeInfo", 3, "Employee Data Fields", "Employee Data Fields To Save To The Database"},
        {"Vehicle Data", "VehicleInfo", 12, "Vehicle Data Fields", "Vehicle Data Fields To Save To The Database"},
        {"Map Locations Data", "CommonLocations", 0, "Map Locations Data Fields", "Map Data Fields To Save To The Database"},
        {"Pinpoints Data", "CommonLocations", -1, "Pinpoints Data Fields", "Pinpoints Data Fields To Save To The Database"},
    };
    return tables;
}

std::optional<ImportTableInfo> ImportTableOf(const QString& listText)
{
    for (const ImportTableInfo& t : ImportTables()) {
        // The match is exact and case-sensitive, and the first matching entry wins; an unknown
        // text gives nullopt.
        if (t.listText == listText) return t;
    }
    return std::nullopt;
}

QStringList LoadImportTableList()
{
    QStringList list;
    // Outside full mode only Pinpoints is offered, with no permission check at all.
    if (!IsFullMode()) return {QStringLiteral("Pinpoints Data")};
    const bool administrator = IsAdministratorUser();
    for (const ImportTableInfo& t : ImportTables()) {
        // In full mode a negative form number is skipped, so Pinpoints is offered only outside
        // full mode.
        if (t.formNumber < 0) continue;
        if (administrator || CheckUserPermission(QStringLiteral("IMP"), t.formNumber)) list << t.listText;
    }
    return list;
}

namespace {

QString Definition(int row, bool mandatory, const char* rest)
{
    // Example: Definition(3, true, "Address1::Text::30::Characters.") gives
    // "5::3::T::1::Address1::Text::30::Characters.". A mandatory row also starts checked, and an
    // optional row starts unchecked.
    return QStringLiteral("5::%1::%2::%3::").arg(row).arg(mandatory ? "T" : "F").arg(mandatory ? 1 : 0)
           + QString::fromUtf8(rest);
}

QString BranchDefinition(int row, bool mandatory)
{
    return Definition(row, mandatory, "BranchNumber::Number::9::Number of Existing Branch.");
}

}  // namespace

QStringList FieldDefinitionsOf(const QString& listText, bool branchesExist)
{
    QStringList d;
    if (listText == QLatin1String("Map Locations Data")) {
        // The branch row always sits at row 2 for map locations, but it is mandatory and checked
        // only when branches exist.
        d << Definition(1, true, "LocationName::Text::30::Characters.") << BranchDefinition(2, branchesExist)
          << Definition(3, true, "Address1::Text::30::Characters.") << Definition(4, false, "Address2::Text::30::Characters.")
          << Definition(5, false, "City::Text::20::Characters.") << Definition(6, false, "State::Text::2::Two Characters Capitalized")
          << Definition(7, false, "ZipCode::Text::10::#####- or #####-####")
          << Definition(8, false, "Longitude::Number::Decimal::-180 to +180.")
          << Definition(9, false, "Latitude::Number::Decimal::-90 to +90.");
    } else if (listText == QLatin1String("Pinpoints Data")) {
        d << Definition(1, true, "PinpointName::Text::20::Characters & Spaces.")
          << Definition(2, false, "Address1::Text::30::Characters & Spaces.")
          << Definition(3, false, "Address2::Text::30::Characters & Spaces.")
          << Definition(4, false, "City::Text::20::Characters & Spaces.")
          << Definition(5, false, "State::Text::2::Two Characters Capitalized")
          << Definition(6, false, "ZipCode::Text::10::#####- or #####-####")
          << Definition(7, false, "Longitude::Number::Decimal::-180 to +180.")
          << Definition(8, false, "Latitude::Number::Decimal::-90 to +90.");
    } else if (listText == QLatin1String("Vehicle Data")) {
        d << Definition(1, true, "VehicleNumber::Number::9::Unique Positive Number.")
          << Definition(2, true, "LicenseNumber::Text::10::Alphas, Numbers & Spaces.")
          << Definition(3, true, "GroupID::Text::9::Number of Existing Group.")
          << Definition(4, false, "VINNumber::Text::30::Alphas, Numbers & Spaces.")
          << Definition(5, false, "Year::Number::4::#### ex.: 2001.")
          << Definition(6, false, "Make::Text::20::Alphas, Numbers & Spaces.")
          << Definition(7, false, "Model::Text::20::Alphas, Numbers & Spaces.")
          << Definition(8, false, "TrackerSerialNumber::Text::9::") + kTrackerSerialFormat;
        // The vehicle branch row is added only when branches exist, and then it is always
        // mandatory.
        if (branchesExist) d << BranchDefinition(9, true);
    } else if (listText == QLatin1String("Employee Data") || listText == QLatin1String("Customer Data")) {
        const bool customer = listText == QLatin1String("Customer Data");
        int row = 0;
        // Numbers the rows one after another from 1. A customer has 14 rows and an employee 13,
        // because of the extra CompanyName row, and the branch row follows as row 15 or 14.
        const auto add = [&](bool mandatory, const char* rest) { d << Definition(++row, mandatory, rest); };
        if (customer) {
            add(true, "CustomerNumber::Number::9::Unique Positive Number.");
            add(true, "CompanyName::Text::30::Alphas, Numbers & Spaces.");
        } else {
            add(true, "EmployeeNumber::Number::9::Unique Positive Number.");
        }
        add(true, "LastName::Text::30::Alphas, Numbers & Spaces.");
        add(false, "MI::Text::1::1 Character Capitalized.");
        add(true, "FirstName::Text::20::Alphas, Numbers & Spaces.");
        // The grid name differs between the two types ("Accounting ID" against "AccountingID"), so
        // a file's heading must follow the spelling of its own type.
        add(false, customer ? "Accounting ID::Text::20::Alphas, Numbers & Spaces."
                            : "AccountingID::Text::20::Alphas, Numbers & Spaces.");
        add(false, "Address1::Text::30::Characters.");
        add(false, "Address2::Text::30::Characters.");
        add(false, customer ? "City::Text::20::Characters." : "City::Text::20::Alphas,Numbers & Spaces.");
        add(false, "State::Text::2::Two Characters Capitalized");
        add(false, "ZipCode::Text::10::#####- or #####-####");
        add(false, "MobilePhone::Text::14::(###) ###-####");
        add(false, "WorkPhone::Text::14::(###) ###-####");
        add(false, "HomePhone::Text::14::(###) ###-####");
        if (branchesExist) d << BranchDefinition(++row, true);
    }
    // A list text that names no known type yields an empty list.
    return d;
}

std::optional<FieldDefinition> ParseFieldDefinition(const QString& text)
{
    const QStringList parts = text.split(QStringLiteral("::"));
    FieldDefinition def;
    // QStringList::value gives an empty string for a missing part, and that string converts to 0.
    // A short or malformed text therefore gets row 0 and is refused.
    def.row = parts.value(1).toInt();
    if (def.row < 1) return std::nullopt;
    // The column count comes from the first part; when it is 0 or missing, AddFieldDefinition
    // writes nothing.
    def.columns = parts.value(0).toInt();
    // Only "T" or "t" marks the row as mandatory.
    def.mandatory = parts.value(2).toUpper() == QLatin1String("T");
    def.checked = parts.value(3).toInt();
    // Every part after the fourth is kept in order, including any extra parts beyond name, type,
    // length and format.
    for (int i = 4; i < parts.size(); ++i) def.texts << parts.at(i);
    return def;
}

void AddFieldDefinition(cSpreadGrid& grid, const QString& text)
{
    const std::optional<FieldDefinition> def = ParseFieldDefinition(text);
    if (!def) return;
    // Column c, when above 1, takes texts[c-2]; a definition with fewer texts leaves the remaining
    // columns empty.
    for (int c = 1; c <= def->columns; ++c) {
        if (c == 1) {
            grid.SetCheckBox(1, def->row);
            grid.SetChecked(1, def->row, def->checked == 1);
            grid.SetLocked(1, def->row, def->mandatory);
        } else {
            grid.SetText(c, def->row, def->texts.value(c - 2));
            grid.SetLocked(c, def->row, true);
        }
    }
}

}  // namespace pontera
