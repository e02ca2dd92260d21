/*
 * Exports the approved job time or inventory history rows of one export filter, with the table
 * chosen by Kind at construction. Count and Start build their filter through Where, so the count
 * and the rows read agree. Next steps the rows in key order, keeps each key in m_keys and turns
 * the fields into text by name, taking employee names from a one-entry cache. MarkExported then
 * raises ExportID and sets Approved to 2 for the given keys in one transaction, using the
 * selection kept by Start.
 */
#include "export/cTimeInventorySource.h"

#include "export/ExportFailureTexts.h"

namespace pontera {

namespace {

// Columns read, in statement order.
enum TimeColumn : int { tKey, tEmployee, tVehicle, tDate, tTime, tCustomer, tJobIn, tTimeIn, tJobOut, tTimeOut,
                  tOdometer, tApproved, tExportID };
enum InventoryColumn : int { iKey, iNumber, iEmployee, iCustomer, iUsed, iDate, iTime, iApproved, iExportID };

// These lists must match TimeColumn and InventoryColumn position by position, since Next reads
// columns through those enums.
const char* kTimeColumns =
    "NewTimeRecordID, EmployeeNumber, VehicleBlock, \"Date\", \"Time\", CustomerNumber, IsJobInRecord, "
    "IsTimeInRecord, IsJobOutRecord, IsTimeOutRecord, OdometerReading, Approved, ExportID";
const char* kInventoryColumns =
    "InventoryHistoryID, InventoryNumber, EmployeeID, CustomerID, UsedQuantity, \"Date\", \"Time\", Approved, ExportID";

}  // namespace

cTimeInventorySource::cTimeInventorySource(db::cDatabase& database, Kind kind) : m_db(database), m_kind(kind) {}

QString cTimeInventorySource::Table() const
{
    return m_kind == Kind::Time ? QStringLiteral("JobTimeRecords") : QStringLiteral("InventoryHistory");
}

QString cTimeInventorySource::KeyColumn() const
{
    return m_kind == Kind::Time ? QStringLiteral("NewTimeRecordID") : QStringLiteral("InventoryHistoryID");
}

// Appends parameters in the order of the placeholders it writes: the filter ID, then start and
// stop when filtering by date. The date range includes both ends.
QString cTimeInventorySource::Where(const ExportSelection& selection, db::Params& params) const
{
    QString where = QStringLiteral(" WHERE ExportID = ? AND Approved = 1");
    params << selection.exportFilterID;
    if (selection.byDate) {
        where += QStringLiteral(" AND \"Date\" >= ? AND \"Date\" <= ?");
        params << selection.start << selection.stop;
    }
    return where;
}

bool cTimeInventorySource::Count(const ExportSelection& selection, long& count)
{
    ClearState();
    db::Params params;
    const QString sql = QStringLiteral("SELECT count(*) FROM ") + Table() + Where(selection, params);
    const QVariant n = m_db.Scalar(sql, params);
    if (!n.isValid()) {
        SetError(m_db.LastErrorText());
        return false;
    }
    count = long(n.toLongLong());
    return true;
}

bool cTimeInventorySource::Start(const ExportSelection& selection, const QStringList& fieldNames)
{
    ClearState();
    m_selection = selection;
    m_fields = fieldNames;
    m_haveEmployee = false;
    m_firstName.clear();
    m_lastName.clear();
    // m_lookups counts the queries that actually ran, so it starts from 0 on each run.
    m_lookups = 0;
    db::Params params;
    const QString sql = QStringLiteral("SELECT ")
                        + QLatin1String(m_kind == Kind::Time ? kTimeColumns : kInventoryColumns)
                        + QStringLiteral(" FROM ") + Table() + Where(selection, params) + QStringLiteral(" ORDER BY ")
                        + KeyColumn();
    m_rows = m_db.Prepare(sql);
    // A statement that was prepared but failed to bind is dropped as well.
    if (!m_rows || !m_rows->BindAll(params)) {
        SetError(m_db.LastErrorText());
        m_rows.reset();
        return false;
    }
    return true;
}

void cTimeInventorySource::LookUpEmployee(const QVariant& number)
{
    // Consecutive rows with the same number, Null included, reuse the names. The cache is set
    // before the query, so a failed number is not retried until a different number comes between.
    if (m_haveEmployee && number == m_lastEmployee) return;
    m_haveEmployee = true;
    m_lastEmployee = number;
    ++m_lookups;
    QVariantList row;
    const LookupResult found =
        number.isNull() ? LookupResult::Missing
                        : LookUpRow(m_db, QStringLiteral("SELECT FirstName, LastName FROM EmployeeInfo WHERE EmployeeNumber = ?"),
                                    {number}, row, kCannotReadEmployee);
    // A failed lookup has said so and leaves the names as they were.
    if (found != LookupResult::Failed) {
        m_firstName = found == LookupResult::Found ? row.at(0).toString() : QString();
        m_lastName = found == LookupResult::Found ? row.at(1).toString() : QString();
    }
    // Empty names become Unknown even after a failed lookup, so neither name is ever handed out
    // empty.
    if (m_firstName.isEmpty()) m_firstName = QStringLiteral("Unknown");
    if (m_lastName.isEmpty()) m_lastName = QStringLiteral("Unknown");
}

bool cTimeInventorySource::Next(QStringList& values)
{
    values.clear();
    if (!StepRows(m_rows)) return false;
    db::cStatement& row = *m_rows;
    const bool time = m_kind == Kind::Time;
    // Every row stepped has its key kept, whichever fields are chosen; MarkExported later marks
    // those keys.
    m_keys.push_back(row.ColumnInt64(time ? int(tKey) : int(iKey)));
    const int employeeColumn = time ? int(tEmployee) : int(iEmployee);
    for (const QString& name : m_fields) {
        QString value;
        // Names are matched for each field on each row. A name that matches no branch yields an
        // empty value, so the row keeps one value per field.
        if (name == QLatin1String("EmployeeFirstName") || name == QLatin1String("EmployeeLastName")) {
            LookUpEmployee(row.ColumnIsNull(employeeColumn) ? QVariant() : QVariant(row.ColumnInt64(employeeColumn)));
            value = name == QLatin1String("EmployeeFirstName") ? m_firstName : m_lastName;
        } else if (name == QLatin1String("Date")) {
            value = DateValueText(ColumnTextOf(row, time ? int(tDate) : int(iDate)), m_selection.formatDate);
        } else if (name == QLatin1String("Time")) {
            value = TimeValueText(ColumnTextOf(row, time ? int(tTime) : int(iTime)), m_selection.formatTime);
        } else if (time) {
            if (name == QLatin1String("TimeRecordID")) value = ColumnTextOf(row, tKey);
            else if (name == QLatin1String("EmployeeNumber")) value = ColumnTextOf(row, tEmployee);
            else if (name == QLatin1String("VehicleNumber")) value = ColumnTextOf(row, tVehicle);
            else if (name == QLatin1String("CustomerNumber")) value = ColumnTextOf(row, tCustomer);
            else if (name == QLatin1String("IsJobInRecord")) value = BooleanTextOf(row, tJobIn);
            else if (name == QLatin1String("IsTimeInRecord")) value = BooleanTextOf(row, tTimeIn);
            else if (name == QLatin1String("IsJobOutRecord")) value = BooleanTextOf(row, tJobOut);
            else if (name == QLatin1String("IsTimeOutRecord")) value = BooleanTextOf(row, tTimeOut);
            else if (name == QLatin1String("OdometerReading")) value = ColumnTextOf(row, tOdometer);
            else if (name == QLatin1String("Approved")) value = ColumnTextOf(row, tApproved);
            else if (name == QLatin1String("ExportID")) value = ColumnTextOf(row, tExportID);
        } else {
            // Inventory rows have no vehicle or record-flag columns, so those names give empty
            // values here.
            if (name == QLatin1String("InventoryHistoryID")) value = ColumnTextOf(row, iKey);
            else if (name == QLatin1String("InventoryNumber")) value = ColumnTextOf(row, iNumber);
            else if (name == QLatin1String("EmployeeID")) value = ColumnTextOf(row, iEmployee);
            else if (name == QLatin1String("CustomerID")) value = ColumnTextOf(row, iCustomer);
            else if (name == QLatin1String("UsedQuantity")) value = ColumnTextOf(row, iUsed);
            else if (name == QLatin1String("Approved")) value = ColumnTextOf(row, iApproved);
            else if (name == QLatin1String("ExportID")) value = ColumnTextOf(row, iExportID);
        }
        values << value;
    }
    return true;
}

// Uses the export filter kept by Start, so Start must have run with the same selection.
bool cTimeInventorySource::MarkExported(const std::vector<qint64>& keys, long& marked)
{
    marked = 0;
    db::cTransaction transaction(m_db);
    if (!transaction.Active()) {
        SetError(m_db.LastErrorText());
        return false;
    }
    // Only rows still waiting: one approved or marked meanwhile is left alone.
    auto update = m_db.Prepare(QStringLiteral("UPDATE ") + Table()
                               + QStringLiteral(" SET ExportID = ExportID + 1, Approved = 2 WHERE ")
                               + KeyColumn() + QStringLiteral(" = ? AND Approved = 1 AND ExportID = ?"));
    if (!update) {
        SetError(m_db.LastErrorText());
        return false;
    }
    // marked sums the rows each update changed, so a key changed meanwhile adds 0. For example,
    // three keys with one of them changed give 2.
    for (const qint64 key : keys) {
        if (!update->Execute({key, m_selection.exportFilterID})) {
            SetError(update->LastErrorText());
            return false;
        }
        marked += long(m_db.RowsAffected());
    }
    update.reset();
    // A failed commit reports no rows marked, even though each update counted its rows.
    if (!transaction.Commit()) {
        SetError(m_db.LastErrorText());
        marked = 0;
        return false;
    }
    return true;
}

}  // namespace pontera
