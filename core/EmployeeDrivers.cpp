#include "core/EmployeeDrivers.h"

#include "core/KorvinMapper.h"
#include "core/globals.h"

QString EmployeeNameFromParts(const QString& firstName, const QString& lastName)
{
    QString name = (firstName.trimmed() + QLatin1Char(' ') + lastName.trimmed()).trimmed();
    name.truncate(kEmployeeNameLength);
    while (name.endsWith(QLatin1Char(' '))) name.chop(1);
    return name;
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
        if (name.trimmed().isEmpty()) continue;
        entries.push_back({name, static_cast<long>(rs->Field(QStringLiteral("EmployeeNumber")).toLongLong())});
    }
    return entries;
}

long GetNextEmployeeNumber()
{
    if (!IsDatabaseConfigured() || !goDatabase) return 0;
    const QVariant top = goDatabase->Scalar(
        QStringLiteral("SELECT EmployeeNumber FROM EmployeeInfo ORDER BY EmployeeNumber Desc LIMIT 1"));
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
    if (number <= 0) {
        if (error) *error = goDatabase->LastErrorText();
        return -1;
    }
    if (!goDatabase->Execute(QStringLiteral("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (?, ?)"),
                             {static_cast<qlonglong>(number), name})) {
        if (error) *error = goDatabase->LastErrorText();
        return -1;
    }
    return number;
}
