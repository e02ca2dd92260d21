/*
 * Writes the data records of a tracker file into the database: job and time entries, inventory
 * updates and field-marked locations. Each writer builds a row of the values it compares, asks
 * OnFileAlready whether to skip it, takes the next key with procdb::NextKey, inserts the key, the
 * row and gDownload.DownloadID, and then calls storedrows::NoteWritten. A job or time entry goes
 * to JobTimeRecords only when it can be matched to a vehicle issue; otherwise it goes to
 * JobTimeUnIssued. Failures are logged through LoggedFailure, and each writer returns 0 on success
 * or a negative value on failure.
 */
#include "processing/DataWriters.h"

#include "core/COM_Error.h"
#include "processing/ProcessingDb.h"
#include "processing/StoredRows.h"
#include "processing/UnitLookups.h"
#include "core/COM_DBValues.h"

namespace {

long LoggedFailure(const QString& head)
{
    // The reason is chosen in order: a database error text when an error number is set, otherwise
    // gsProcessMessage, otherwise "Unknown Error". The result is always -1.
    const QString why = procdb::LastErrorNumber() != 0 ? procdb::LastErrorText()
                        : !gsProcessMessage.isEmpty() ? gsProcessMessage
                                                      : QStringLiteral("Unknown Error");
    LogError(head + QStringLiteral("\r\n") + why);
    return -1;
}

qlonglong NumberOrZero(const QString& text)
{
    // Empty text gives 0, and so does text that QString::toLongLong cannot read.
    return text.isEmpty() ? 0 : text.toLongLong();
}

// Whether the row is not to be written: 1 when a row alike was on file
// before the pass (the record came before, in a copy of these recordings),
// or when an earlier pass of this file stored it; 0 write it; -1 failure.
// A record stored before is matched all the same, so that the same record
// later in the file is written as the file holds it.
int OnFileAlready(storedrows::Table table, const db::Params& row)
{
    // Take runs before the stored-before check, so the matching row is used up either way.
    const int taken = storedrows::Take(table, row);
    if (taken < 0)
        return -1;
    if (gbDataRecordStoredBefore)
        return 1;
    // Only a match found on this pass is noted as found stored; a pass over a file stored before
    // only skips.
    if (taken == 1)
        storedrows::NoteFoundStored();
    return taken;
}

// The row's key, its compared values, then its download.
db::Params InsertValues(qint64 key, const db::Params& row)
{
    // The order follows every INSERT here: key first, then the row in column order, then
    // DownloadID. An 11-value job row gives 13 values for 13 placeholders.
    db::Params values;
    values.reserve(row.size() + 2);
    values << key << row << qlonglong(gDownload.DownloadID);
    return values;
}

}  // namespace

long ProcessDataRecord(long employee, long vehicle, const JobTimeRecord& record)
{
    const QString head = QStringLiteral("Error occurred in the ProcessDataRecord procedure on frmProcessDataFiles");
    // ok is reused by each lookup, and allOk keeps any failure, so one failed lookup fails the
    // whole record before anything is written.
    bool ok = true, allOk = true;
    const bool employeeFound = unitlookup::EmployeeExists(employee, &ok);
    allOk &= ok;
    const bool vehicleFound = unitlookup::VehicleExists(vehicle, &ok);
    allOk &= ok;
    const long time = static_cast<long>(NumberOrZero(record.Time));
    // The end of the search window is the last second of the record's minute. Time "134512" gives
    // "1345" + "59" = 134559.
    const long minuteEnd = (record.Time.left(4) + QStringLiteral("59")).toLong();
    const long date = static_cast<long>(NumberOrZero(record.Date));
    // A customer number of 0 means none and is not looked up.
    const bool customerInvalid = record.CustomerNumber != 0 && !unitlookup::CustomerExists(record.CustomerNumber, &ok);
    allOk &= ok;
    const bool keyedEmployeeMissing = !unitlookup::EmployeeExists(record.EmployeeNumber, &ok);
    allOk &= ok;
    if (!allOk)
        return LoggedFailure(head);

    long e = employee, v = vehicle;
    bool write = false;
    if (!vehicleFound && !employeeFound) {
        write = false;
    } else if (vehicleFound && employeeFound) {
        if (!keyedEmployeeMissing) {
            write = FindVehicleIssueByEmployee(v, e, time, minuteEnd, date, date, &ok) > 0;
            if (!ok)
                return LoggedFailure(head);
        }
    } else {
        // With only one side known, the missing side is taken from the issue found. The vehicle
        // lookup matches the exact time, not the minute window.
        long found = 0;
        if (!vehicleFound) {
            found = FindVehicleIssueForEmployee(e, time, minuteEnd, date, date, &ok);
            if (found > 0)
                v = found;
        } else {
            found = FindVehicleIssueByVehicle(QStringLiteral("Test"), v, time, time, date, date, &ok);
            if (found > 0)
                e = found;
        }
        if (!ok)
            return LoggedFailure(head);
        write = found > 0 && !customerInvalid && !keyedEmployeeMissing;
    }
    // An unmatched entry goes to the unissued table with e and v, which a lookup above may have
    // filled in.
    if (!write)
        return LoadUnAssignedTable(e, v, record);

    const db::Params row = {NumberOrZero(record.Date), NumberOrZero(record.Time), qlonglong(v), qlonglong(e),
                            qlonglong(record.EmployeeNumber), qlonglong(record.CustomerNumber),
                            int(record.IsJobInRecord), int(record.IsTimeInRecord), int(record.IsJobOutRecord),
                            int(record.IsTimeOutRecord), qlonglong(record.OdometerReading)};
    const int onFile = OnFileAlready(storedrows::Table::JobTime, row);
    if (onFile > 0)
        return 0;
    // A failed on-file check leaves the key at 0, which reports the failure through the same
    // logged path as a failed insert.
    const qint64 key = onFile < 0 ? 0 : procdb::NextKey(QStringLiteral("JobTimeRecords"), QStringLiteral("NewTimeRecordID"));
    if (key <= 0
        || !procdb::Run(QStringLiteral("INSERT INTO JobTimeRecords (NewTimeRecordID, Date, Time, VehicleBlock, "
                                       "EmployeeBlock, EmployeeNumber, CustomerNumber, IsJobInRecord, IsTimeInRecord, "
                                       "IsJobOutRecord, IsTimeOutRecord, OdometerReading, DownloadID) "
                                       "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                        InsertValues(key, row)))
        return LoggedFailure(head);
    storedrows::NoteWritten();
    return 0;
}

long LoadUnAssignedTable(long employee, long vehicle, const JobTimeRecord& record)
{
    // An empty date is stored as "0", while the time is stored as the record holds it.
    const db::Params row = {record.Date.isEmpty() ? QStringLiteral("0") : record.Date, record.Time,
                            qlonglong(vehicle), qlonglong(employee), qlonglong(record.EmployeeNumber),
                            qlonglong(record.CustomerNumber), int(record.IsJobInRecord), int(record.IsTimeInRecord),
                            int(record.IsJobOutRecord), int(record.IsTimeOutRecord), qlonglong(record.OdometerReading)};
    const int onFile = OnFileAlready(storedrows::Table::UnIssued, row);
    if (onFile > 0)
        return 0;
    // As in ProcessDataRecord, a failed check gives key 0 and ends in a logged -1.
    const qint64 key = onFile < 0 ? 0 : procdb::NextKey(QStringLiteral("JobTimeUnIssued"), QStringLiteral("TimeUnIssuedId"));
    const bool ok = key > 0
        && procdb::Run(QStringLiteral("INSERT INTO JobTimeUnIssued (TimeUnIssuedId, Date, Time, UnAssignedVehicle, "
                                      "UnAssignedEmployee, EmployeeNumber, CustomerNumber, IsJobInRecord, "
                                      "IsTimeInRecord, IsJobOutRecord, IsTimeOutRecord, OdometerReading, DownloadID) "
                                      "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                       InsertValues(key, row));
    if (ok) {
        storedrows::NoteWritten();
        return 0;
    }
    if (procdb::LastErrorNumber() == 0 && !gsProcessMessage.isEmpty())
        return LoggedFailure(QStringLiteral("Error occurred in the LoadUnAssignedTable"));
    return LoggedFailure(QStringLiteral("Error occurred in the LoadUnAssignedTable "));
}

long WriteInventoryUpdate(long employee, long vehicle, const InventoryRecord& record)
{
    // The values must stay in the column order of the INSERT below, because InsertValues only
    // wraps them.
    const db::Params row = {record.Date, record.Time, qlonglong(vehicle), qlonglong(employee),
                            qlonglong(record.EmployeeID), qlonglong(record.CustomerID), qlonglong(record.Quantity),
                            record.InventoryNumber};
    const int onFile = OnFileAlready(storedrows::Table::Inventory, row);
    if (onFile > 0)
        return 0;
    const qint64 key = onFile < 0 ? 0 : procdb::NextKey(QStringLiteral("InventoryUpdates"), QStringLiteral("RecordID"));
    const bool ok = key > 0
        && procdb::Run(QStringLiteral("INSERT INTO InventoryUpdates (RecordID, Date, Time, VehicleBlock, EmployeeBlock, "
                                      "EmployeeID, CustomerID, Quantity, InventoryNumber, DownloadID) "
                                      "VALUES (?,?,?,?,?,?,?,?,?,?)"),
                       InsertValues(key, row));
    if (!ok)
        return LoggedFailure(QStringLiteral("Error occurred in the WriteInventoryUpdate procedure"));
    storedrows::NoteWritten();
    return 0;
}

long WriteFieldMarkedLocation(const MarkRecord& record)
{
    // The numbers are turned into text so that they compare with stored rows and insert in the
    // same form.
    const QString employeeEntered = QString::number(record.EmployeeNumberEntered);
    const QString vehicle = QString::number(record.VehicleNumber);
    // The download is not among the compared values, so a mark from an earlier download matches
    // too.
    const int onFile = OnFileAlready(storedrows::Table::Mark, {record.Date, record.Time, record.Longitude,
                                                               record.Latitude, record.Field1, employeeEntered, vehicle});
    if (onFile > 0)
        return 0;
    if (onFile < 0)
        return LoggedFailure(QStringLiteral("Error occurred in the WriteFieldMarkedLocation procedure"));
    const QString insert = QStringLiteral(
        "INSERT INTO FieldMarkedLocations (Date, Time, Longitude, Latitude, Field1, EmployeeNumberEntered, Field2, "
        "CustomerNumberEntered%1) VALUES (?,?,?,?,?,?,?,?%2)");
    // By column order, the download id goes into Field2 and the vehicle number into
    // CustomerNumberEntered.
    db::Params values = {record.Date, record.Time, record.Longitude, record.Latitude, record.Field1,
                         employeeEntered, QString::number(gDownload.DownloadID), vehicle};
    // The first attempt leaves MarkLocationID out, so the database's default key is used.
    if (procdb::Run(insert.arg(QString(), QString()), values)) {
        storedrows::NoteWritten();
        return 0;
    }
    // Only a duplicate key is retried; any other error is logged at once.
    if (procdb::LastErrorNumber() != db::kErrDuplicateKey)
        return LoggedFailure(QStringLiteral("Error occurred in the WriteFieldMarkedLocation procedure"));
    // The default key was taken: take the next one of the marked locations.
    const long key = GetNewMarkLocationID();
    // GetNewMarkLocationID has already logged the failure.
    if (key <= 0)
        return -1;
    // The key goes last to match the column and placeholder that the %1 and %2 arguments add.
    values << qlonglong(key);
    // The cleared duplicate-key error leaves LastErrorNumber to reflect the retry alone.
    procdb::ClearError();
    if (!procdb::Run(insert.arg(QStringLiteral(", MarkLocationID"), QStringLiteral(",?")), values))
        return LoggedFailure(QStringLiteral("Error occurred in the WriteFieldMarkedLocation procedure"));
    storedrows::NoteWritten();
    return 0;
}

long GetNewMarkLocationID()
{
    const qint64 key = procdb::NextKey(QStringLiteral("MarkLocation"), QStringLiteral("MarkLocationID"));
    if (key <= 0) {
        LogError(QStringLiteral("Error occurred in GetNewMarkLocationID routine on frmGPSDownload!\r\n")
                 + procdb::LastErrorText());
        const long no = procdb::LastErrorNumber();
        // The failure comes back as the negated database error number, so error 5 gives -5; -1
        // when no positive number is set.
        return no > 0 ? -no : -1;
    }
    return static_cast<long>(key);
}
