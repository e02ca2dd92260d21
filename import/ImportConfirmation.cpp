/*
 * Builds the texts the import shows the user: the confirmation view after a file is scanned, the
 * summary of values that failed a check but were forgiven, and the completion line. The view lists
 * the first ten records at most, in a fixed field order per record kind, showing only the fields
 * the file carried. Text values appear between doubled apostrophes and number fields as plain
 * numbers, one record per line.
 */
#include "import/ImportConfirmation.h"

#include "core/NumberText.h"

#include <algorithm>

namespace pontera {

namespace {
// Trims the value and wraps it in two apostrophes on each side, so "Smith " shows as ''Smith''.
QString Quoted(const QString& text)
{
    return QStringLiteral("''") + text.trimmed() + QStringLiteral("''");
}
}  // namespace

// Names are wrapped untrimmed and joined with " , ", so {"Year","Make"} gives ''Year'' , ''Make''.
QString CheckedFieldsText(const QStringList& names)
{
    QStringList quoted;
    for (const QString& n : names) quoted << QStringLiteral("''") + n + QStringLiteral("''");
    return quoted.join(QStringLiteral(" , "));
}

namespace {

QString ViewHead(const QString& checkedNames)
{
    return QStringLiteral("End of File Scanning.\r\nSeveral Records are shown for final confirmation:\r\n") + checkedNames;
}

const QString kTail = QStringLiteral("\r\ne.t.c.");

}  // namespace

QString RecordConfirmationView(const QString& checkedNames, const std::vector<RecordImportRow>& rows,
                               const QStringList& carried, RecordKind kind)
{
    // This list, not carried, sets the column order; a field in carried but not listed here is
    // never shown.
    QStringList order;
    if (kind == RecordKind::Vehicle) {
        order = {"VehicleNumber", "LicenseNumber", "BranchNumber", "VINNumber", "Year", "Make", "Model",
                 "TrackerSerialNumber", "GroupID"};
    } else {
        // Any kind other than Vehicle and Customer gets the employee fields.
        order = kind == RecordKind::Customer ? QStringList{"CustomerNumber", "BranchNumber", "CompanyName"}
                                             : QStringList{"EmployeeNumber", "BranchNumber"};
        // The customer's accounting field is named with a space and the employee's without one;
        // carried must use the same spelling, or the column is skipped.
        order << "LastName" << "MI" << "FirstName" << (kind == RecordKind::Customer ? "Accounting ID" : "AccountingID")
              << "Address1" << "Address2" << "City" << "State" << "ZipCode" << "MobilePhone" << "WorkPhone" << "HomePhone";
    }
    // Fields named here are shown through Number() as plain numbers, all others through Text() and
    // quoted.
    static const QStringList numbers = {"VehicleNumber", "Year", "BranchNumber", "EmployeeNumber", "CustomerNumber"};
    QString view = ViewHead(checkedNames);
    // At most ten rows are shown; with no rows the view is only the head and the closing e.t.c.
    // line.
    const size_t n = std::min<size_t>(rows.size(), 10);
    for (size_t k = 0; k < n; ++k) {
        QStringList values;
        for (const QString& field : order) {
            if (!carried.contains(field)) continue;
            values << (numbers.contains(field) ? QString::number(rows[k].Number(field)) : Quoted(rows[k].Text(field)));
        }
        view += QStringLiteral("\r\n") + values.join(QStringLiteral(" , "));
    }
    return view + kTail;
}

QString LocationConfirmationView(const QString& checkedNames, const std::vector<LocationImportRecord>& rows,
                                 const std::vector<LocationField>& carried)
{
    const QString br = QStringLiteral("\r\n");
    QString view = ViewHead(checkedNames);
    // A linear search of carried; the columns follow the fixed order below, whatever order carried
    // has.
    const auto has = [&](LocationField f) { return std::find(carried.begin(), carried.end(), f) != carried.end(); };
    const size_t n = std::min<size_t>(rows.size(), 10);
    for (size_t k = 0; k < n; ++k) {
        const LocationImportRecord& r = rows[k];
        QStringList values;
        if (has(LocationField::BranchNumber)) values << QString::number(r.BranchNumber);
        if (has(LocationField::LocationName)) values << Quoted(r.LocationName);
        if (has(LocationField::Address1)) values << Quoted(r.Address1);
        if (has(LocationField::Address2)) values << Quoted(r.Address2);
        if (has(LocationField::City)) values << Quoted(r.City);
        if (has(LocationField::State)) values << Quoted(r.State);
        if (has(LocationField::ZipCode)) values << Quoted(r.ZipCode);
        // Coordinates go through orv::PlainNumberText rather than being quoted.
        if (has(LocationField::Longitude)) values << orv::PlainNumberText(r.Longitude);
        if (has(LocationField::Latitude)) values << orv::PlainNumberText(r.Latitude);
        view += br + values.join(QStringLiteral(" , "));
    }
    return view + kTail;
}

QString ForgivenValuesText(const ForgivenValues& forgiven, bool stored)
{
    // Nothing forgiven gives an empty text.
    if (forgiven.total == 0) return QString();
    QString text = QString::number(forgiven.total) + QStringLiteral(" value(s) failed their check and ")
                   + (stored ? QStringLiteral("were") : QStringLiteral("will be")) + QStringLiteral(" stored empty or 0:");
    // Only the entries in first get a line each, and the rest are only counted: a total of 12 with
    // 5 listed ends with "and 7 more".
    for (const ForgivenValue& f : forgiven.first) {
        text += QStringLiteral("\r\nRecord ") + QString::number(f.record) + QStringLiteral(", ") + f.field
                + QStringLiteral(" = ''") + f.value + QStringLiteral("''");
        if (!f.note.isEmpty()) text += QStringLiteral(" (") + f.note + QLatin1Char(')');
    }
    const long more = forgiven.total - long(forgiven.first.size());
    if (more > 0) text += QStringLiteral("\r\nand ") + QString::number(more) + QStringLiteral(" more");
    return text;
}

QString ImportCompletedText(const QString& fileName, long forgiven)
{
    QString text = QStringLiteral("Importing File ''") + fileName + QStringLiteral("'' Completed Successfully");
    // The forgiven count is added only when it is above zero.
    if (forgiven > 0)
        text += QStringLiteral("; ") + QString::number(forgiven) + QStringLiteral(" value(s) stored empty or 0");
    return text;
}

}  // namespace pontera
