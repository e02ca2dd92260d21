/*
 * Reads every CommonLocations row in number order and gives the chosen fields as text, recording
 * each row's number in m_keys. Start maps field names to statement columns once, and Next fills
 * one value per field, empty for an unknown name.
 */
#include "export/cLocationSource.h"

namespace pontera {

namespace {

// Statement columns: number, name, Address1, Address2, City, State, ZipCode,
// Longitude, Latitude, BranchNumber.
int ColumnOfField(const QString& name)
{
    // Number and Name fill places 0 and 1 only to line up with the statement. Those columns are
    // reached only through the Location and Pinpoint names, since a direct match below 2 gives -1.
    static const QStringList names = {"Number", "Name", "Address1", "Address2", "City", "State", "ZipCode",
                                      "Longitude", "Latitude", "BranchNumber"};
    if (name == QLatin1String("LocationNumber") || name == QLatin1String("PinpointNumber")) return 0;
    if (name == QLatin1String("LocationName") || name == QLatin1String("PinpointName")) return 1;
    const int i = int(names.indexOf(name));
    return i >= 2 ? i : -1;
}

}  // namespace

// The selection is not used; the count covers the whole table.
bool cLocationSource::Count(const ExportSelection&, long& count)
{
    ClearState();
    const QVariant n = m_db.Scalar(QStringLiteral("SELECT count(*) FROM CommonLocations"));
    if (!n.isValid()) {
        SetError(m_db.LastErrorText());
        return false;
    }
    count = long(n.toLongLong());
    return true;
}

bool cLocationSource::Start(const ExportSelection&, const QStringList& fieldNames)
{
    ClearState();
    m_columns.clear();
    for (const QString& name : fieldNames) m_columns.push_back(ColumnOfField(name));
    m_rows = m_db.Prepare(QStringLiteral(
        "SELECT CommonLocationNumber, LocationName, Address1, Address2, City, State, ZipCode, Longitude, "
        "Latitude, BranchNumber FROM CommonLocations ORDER BY CommonLocationNumber"));
    if (!m_rows) {
        SetError(m_db.LastErrorText());
        return false;
    }
    return true;
}

bool cLocationSource::Next(QStringList& values)
{
    values.clear();
    if (!StepRows(m_rows)) return false;
    m_keys.push_back(m_rows->ColumnInt64(0));
    for (const int column : m_columns) values << (column >= 0 ? ColumnTextOf(*m_rows, column) : QString());
    return true;
}

}  // namespace pontera
