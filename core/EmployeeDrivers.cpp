/*
 * Employee lookups and inserts on EmployeeInfo through goDatabase. Names are normalized by
 * EmployeeNameAsStored before they are compared. AddNewDriver takes its number from
 * GetNextEmployeeNumber just before the insert.
 */
#include "core/EmployeeDrivers.h"

#include "core/KorvinMapper.h"
#include "core/globals.h"

QString EmployeeNameAsStored(const QString& name)
{
    QString stored = name.trimmed();
    // Blanks exposed by the cut are chopped: a 31-character name whose 30th character is a blank
    // ends up with 29 characters.
    stored.truncate(kEmployeeNameLength);
    while (stored.endsWith(QLatin1Char(' '))) stored.chop(1);
    return stored;
}

QString EmployeeNameFromParts(const QString& firstName, const QString& lastName)
{
    // Two blank parts give " ", which trims to empty.
    return EmployeeNameAsStored(firstName.trimmed() + QLatin1Char(' ') + lastName.trimmed());
}

std::vector<long> EmployeesNamed(const QString& typed, bool* ok)
{
    if (ok) *ok = true;
    std::vector<long> numbers;
    const QString name = EmployeeNameAsStored(typed);
    // An empty name or a missing database location returns no numbers, and ok stays true.
    if (name.isEmpty() || !IsDatabaseConfigured()) return numbers;
    // The name is a bound parameter, and NOCASE lets "kim doe" match a stored "Kim Doe".
    auto rs = goDatabase ? goDatabase->OpenRecordset(QStringLiteral("SELECT EmployeeNumber FROM EmployeeInfo WHERE "
                                                                    "Name = ? COLLATE NOCASE ORDER BY EmployeeNumber"),
                                                     db::RecordsetType::Snapshot, {name})
                         : nullptr;
    // A missing goDatabase is reported the same way as an unreadable table.
    if (!rs) {
        if (ok) *ok = false;
        return numbers;
    }
    for (; !rs->AtEOF(); rs->MoveNext())
        numbers.push_back(static_cast<long>(rs->Field(QStringLiteral("EmployeeNumber")).toLongLong()));
    return numbers;
}

std::vector<DriverEntry> LoadDriverEntries(bool* ok)
{
    if (ok) *ok = true;
    std::vector<DriverEntry> entries;
    if (!IsDatabaseConfigured()) return entries;
    auto rs = goDatabase ? goDatabase->OpenRecordset(
                               QStringLiteral("Select EmployeeNumber, Name from EmployeeInfo ORDER BY EmployeeNumber"))
                         : nullptr;
    if (!rs) {
        if (ok) *ok = false;
        return entries;
    }
    for (; !rs->AtEOF(); rs->MoveNext()) {
        // Nobody can choose an employee without a name; the list goes on past it.
        const QString name = rs->Text(QStringLiteral("Name"));
        // A Name that is only blanks also counts as no name.
        if (name.trimmed().isEmpty()) continue;
        entries.push_back({name, static_cast<long>(rs->Field(QStringLiteral("EmployeeNumber")).toLongLong())});
    }
    return entries;
}

QString SeveralEmployeesNamedText(const QString& typed)
{
    return QStringLiteral("More than one employee is named ") + typed.trimmed()
         + QStringLiteral(".\r\nPlease pick the driver from the list.");
}

long GetNextEmployeeNumber()
{
    if (!IsDatabaseConfigured() || !goDatabase) return 0;
    const QVariant top = goDatabase->Scalar(
        QStringLiteral("SELECT EmployeeNumber FROM EmployeeInfo ORDER BY EmployeeNumber Desc LIMIT 1"));
    // An invalid value with no error means the table has no rows, so numbering starts at 1. With
    // an error, 0 marks the failure.
    if (!top.isValid()) return goDatabase->LastErrorNumber() == db::kErrNone ? 1 : 0;
    return static_cast<long>(top.toLongLong()) + 1;
}

long AddNewDriver(const QString& name, QString* error)
{
    if (!goDatabase) {
        if (error) *error = QStringLiteral("The database is not open.");
        return -1;
    }
    const long number = GetNextEmployeeNumber();
    // 0 covers both a missing database location and a failed read, and the database's last error
    // text is passed on.
    if (number <= 0) {
        if (error) *error = goDatabase->LastErrorText();
        return -1;
    }
    // Only the number and Name are given in the insert.
    if (!goDatabase->Execute(QStringLiteral("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (?, ?)"),
                             {static_cast<qlonglong>(number), name})) {
        if (error) *error = goDatabase->LastErrorText();
        return -1;
    }
    return number;
}
