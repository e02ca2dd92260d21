#include "processing/UnitLookups.h"

#include "core/COM_Error.h"
#include "core/MessageBox.h"
#include "processing/ProcessingDb.h"

namespace unitlookup {
namespace {

// 1 row, 0 none, -1 failure; the value of column 0 in value.
int FirstValue(const QString& sql, const db::Params& params, QVariant& value)
{
    db::cStatement* st = nullptr;
    const int r = procdb::First(st, sql, params);
    if (r == 1)
        value = st->Column(0);
    if (st)
        st->Reset();
    return r;
}

bool Exists(const QString& sql, long key, bool* ok)
{
    QVariant v;
    const int r = FirstValue(sql, {qlonglong(key)}, v);
    if (ok)
        *ok = r >= 0;
    return r == 1;
}

// Rows of VehicleIssue meeting one day and a range of times of day, by the
// eight period clauses of the issue queries (with one day the two date
// bounds coincide). keyColumns are ANDed at the end of every clause.
QString IssueSql(const QString& keyConditions)
{
    static const char* clauses[8] = {
        "StartDateofIssue <= :d AND EndDateofIssue >= :d AND StartTimeofIssue <= :t1 AND EndTimeofIssue >= :t2",
        "StartDateofIssue <= :d AND EndDateofIssue <= :d AND EndDateofIssue >= :d AND StartTimeofIssue <= :t1 AND EndTimeofIssue <= :t2 AND EndTimeofIssue >= :t1",
        "StartDateofIssue <= :d AND EndDateofIssue >= :d AND StartTimeofIssue <= :t2 AND StartTimeofIssue >= :t1 AND EndTimeofIssue >= :t1 AND EndTimeofIssue <= :t2",
        "StartDateofIssue <= :d AND EndDateofIssue >= :d AND StartTimeofIssue >= :t1 AND StartTimeofIssue <= :t2 AND EndTimeofIssue >= :t2 AND EndTimeofIssue >= :t1",
        "StartDateofIssue >= :d AND StartDateofIssue <= :d AND EndDateofIssue >= :d AND EndDateofIssue <= :d AND StartTimeofIssue >= :t1 AND StartTimeofIssue <= :t2 AND EndTimeofIssue >= :t1 AND EndTimeofIssue <= :t2",
        "StartDateofIssue >= :d AND StartDateofIssue <= :d AND EndDateofIssue >= :d AND StartTimeofIssue >= :t1 AND StartTimeofIssue >= :t2 AND EndTimeofIssue >= :t2 AND EndTimeofIssue >= :t1",
        "StartDateofIssue <= :d AND EndDateofIssue <= :d AND EndDateofIssue >= :d AND StartTimeofIssue >= :t1 AND StartTimeofIssue >= :t2 AND EndTimeofIssue >= :t2 AND EndTimeofIssue >= :t1",
        "StartDateofIssue >= :d AND StartDateofIssue <= :d AND EndDateofIssue <= :d AND EndDateofIssue >= :d AND StartTimeofIssue >= :t1 AND StartTimeofIssue >= :t2 AND EndTimeofIssue >= :t2 AND EndTimeofIssue >= :t1",
    };
    QString sql = QStringLiteral("SELECT VehicleNumber, EmployeeID FROM VehicleIssue WHERE ");
    for (int i = 0; i < 8; ++i) {
        if (i)
            sql += QStringLiteral(" OR ");
        sql += QStringLiteral("(") + QLatin1String(clauses[i]) + QStringLiteral(" AND ")
               + keyConditions + QStringLiteral(")");
    }
    return sql;
}

// 0 none, -1 several or failure, else the column of the single row.
long SingleIssue(const QString& sql, const db::Params& params, int column, bool* ok)
{
    db::cStatement* st = nullptr;
    const int r = procdb::First(st, sql, params);
    if (ok)
        *ok = r >= 0;
    if (r <= 0) {
        if (st)
            st->Reset();
        return r == 0 ? 0 : -1;
    }
    const long value = st->ColumnIsNull(column) ? -1 : static_cast<long>(st->ColumnInt64(column));
    const bool more = st->Step();
    if (!more && !st->Done() && ok)
        *ok = false;
    st->Reset();
    return more ? -1 : value;
}

}  // namespace

long VehicleFromTracker(const QString& serial)
{
    if (serial.isEmpty())
        return -1;
    QVariant v;
    const int r = FirstValue(QStringLiteral("SELECT VehicleNumber FROM VehicleInfo WHERE TrackerSerialNumber = ? ORDER BY VehicleNumber"),
                             {serial}, v);
    if (r < 0) {
        LogError(QStringLiteral("Error: occurred in GetVehicleFromTracker: KorvinMapper\r\n") + procdb::LastErrorText());
        return -2;
    }
    return r == 1 && !v.isNull() ? static_cast<long>(v.toLongLong()) : -1;
}

QString TrackerFromVehicle(long vehicle)
{
    if (vehicle == -99)
        return QString();
    QVariant v;
    const int r = FirstValue(QStringLiteral("SELECT TrackerSerialNumber FROM VehicleInfo WHERE VehicleNumber = ? ORDER BY VehicleNumber"),
                             {qlonglong(vehicle)}, v);
    const QString serial = r == 1 ? v.toString() : QString();
    if (serial.isEmpty())
        LogError(QStringLiteral("Error: occurred in GetTrackerFromVehicle: KorvinMapper\r\n")
                 + (r < 0 ? procdb::LastErrorText() : QStringLiteral("No serial number for this vehicle.")));
    return serial;
}

long VehiclesAssignedMonitorID(const QString& serial, long vehicle, long date)
{
    db::cStatement* st = nullptr;
    const int r = procdb::First(st,
        QStringLiteral("SELECT MonitorID FROM Monitor WHERE TrackerSerialNumber = ? AND VehicleNumber = ? "
                       "AND MActiveDate <= ? AND (MInActiveDate >= ? OR MInActiveDate = 0 OR MInActiveDate IS NULL)"),
        {serial, qlonglong(vehicle), qlonglong(date), qlonglong(date)});
    long result = -1;
    if (r == 0) {
        result = -2;
    } else if (r == 1) {
        const long id = st->ColumnIsNull(0) ? -1 : static_cast<long>(st->ColumnInt64(0));
        if (st->Step()) {
            MsgBox(QStringLiteral("There are multiple assignments with this vehicle, please contact Technical Support!"),
                   vbExclamation, QStringLiteral("Korvin Tracker"));
            result = -1;
        } else {
            result = id > 0 ? id : -1;
        }
    }
    if (st)
        st->Reset();
    if (r < 0 || result == -1)
        LogError(QStringLiteral("Error occurred in the GetVehiclesAssignedMonitorID!\r\n Error: %1\r\n").arg(result)
                 + (r < 0 ? procdb::LastErrorText() : QStringLiteral("Several or invalid assignments")));
    return result;
}

bool EmployeeExists(long employee, bool* ok)
{
    return Exists(QStringLiteral("SELECT 1 FROM EmployeeInfo WHERE EmployeeNumber = ?"), employee, ok);
}

bool VehicleExists(long vehicle, bool* ok)
{
    return Exists(QStringLiteral("SELECT 1 FROM VehicleInfo WHERE VehicleNumber = ?"), vehicle, ok);
}

bool CustomerExists(long customer, bool* ok)
{
    return Exists(QStringLiteral("SELECT 1 FROM CustomerInfo WHERE CustomerNumber = ?"), customer, ok);
}

QString SubjectDisplayName(long employee)
{
    if (employee == -99 || employee == 0)
        return QStringLiteral("UnAssigned Vehicle");
    QVariant v;
    const int r = FirstValue(QStringLiteral("SELECT Name FROM EmployeeInfo WHERE EmployeeNumber = ? ORDER BY EmployeeNumber"),
                             {qlonglong(employee)}, v);
    if (r != 1 || v.isNull() || v.toString().trimmed().isEmpty())
        return QStringLiteral("Unknown");
    return v.toString();
}

QString VehicleDisplayName(long vehicle)
{
    if (vehicle == -99)
        return QStringLiteral("None - Subject Only");
    QVariant v;
    const int r = FirstValue(QStringLiteral("SELECT TrackerSerialNumber FROM VehicleInfo WHERE VehicleNumber = ? ORDER BY VehicleNumber"),
                             {qlonglong(vehicle)}, v);
    if (r != 1 || v.toString().isEmpty())
        return QStringLiteral("Error");
    return v.toString();
}

long VehicleAndDriverBySerial(const QString& serial, long& vehicle)
{
    db::cStatement* st = nullptr;
    const int r = procdb::First(st,
        QStringLiteral("SELECT VehicleNumber, DriverNumber FROM VehicleInfo WHERE TrackerSerialNumber = ? ORDER BY VehicleNumber"),
        {serial});
    long driver = -1;
    if (r == 1) {
        vehicle = static_cast<long>(st->ColumnInt64(0));
        driver = st->ColumnIsNull(1) ? -1 : static_cast<long>(st->ColumnInt64(1));
    }
    if (st)
        st->Reset();
    return driver;
}

QString UserNameByID(long userId)
{
    QVariant v;
    const int r = FirstValue(QStringLiteral("SELECT UserName FROM UserNames WHERE UserID = ? ORDER BY UserID"),
                             {qlonglong(userId)}, v);
    return r == 1 ? v.toString() : QStringLiteral("Missing");
}

long FindVehicleIssueForEmployee(long employee, long startTime, long endTime, long date, bool* ok)
{
    static const QString sql = IssueSql(QStringLiteral("EmployeeID = :k1"));
    return SingleIssue(sql, {qlonglong(date), qlonglong(startTime), qlonglong(endTime), qlonglong(employee)}, 0, ok);
}

long FindVehicleIssueByVehicleTest(long vehicle, long startTime, long endTime, long date, bool* ok)
{
    static const QString sql = IssueSql(QStringLiteral("VehicleNumber = :k1"));
    return SingleIssue(sql, {qlonglong(date), qlonglong(startTime), qlonglong(endTime), qlonglong(vehicle)}, 1, ok);
}

long FindVehicleIssueByEmployee(long vehicle, long employee, long startTime, long endTime,
                                long date, bool* ok)
{
    static const QString sql = IssueSql(QStringLiteral("VehicleNumber = :k1 AND EmployeeID = :k2"));
    return SingleIssue(sql, {qlonglong(date), qlonglong(startTime), qlonglong(endTime), qlonglong(vehicle),
                             qlonglong(employee)}, 1, ok);
}

}  // namespace unitlookup
