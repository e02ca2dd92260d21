/*
 * Finds which vehicle and employee a tracker unit was issued to at a given moment, and reserves a
 * download key for that assignment. GetDownloadInfo looks up the issue records for the unit's
 * serial number. On success it stores the vehicle, employee and key in gDownload. Every other
 * outcome is reported through a negative return code. It calls GetNextDownloadID to reserve the
 * key.
 */
#include "processing/UnitAssignment.h"

#include "core/COM_Error.h"
#include "processing/ProcessingDb.h"
#include "processing/ProcessingState.h"

long GetDownloadInfo(const QString& serial, long date, long time)
{
    db::cStatement* st = nullptr;
    const int r = procdb::First(st,
        QStringLiteral("SELECT VehicleInfo.VehicleNumber, EmployeeInfo.EmployeeNumber, "
                       "VehicleIssue.StartDateofIssue, VehicleIssue.EndDateofIssue, "
                       "VehicleIssue.StartTimeofIssue, VehicleIssue.EndTimeofIssue "
                       "FROM (VehicleInfo INNER JOIN VehicleIssue ON VehicleInfo.VehicleNumber = VehicleIssue.VehicleNumber) "
                       "INNER JOIN EmployeeInfo ON VehicleIssue.EmployeeID = EmployeeInfo.EmployeeNumber "
                       "WHERE VehicleInfo.TrackerSerialNumber = ? "
                       "ORDER BY EmployeeInfo.EmployeeNumber, VehicleIssue.StartDateofIssue, VehicleIssue.EndDateofIssue"),
        {serial});
    // Resets the statement and logs the database error. It returns the error number negated, or -1
    // when the database reports none.
    auto fail = [&]() {
        if (st)
            st->Reset();
        const long no = procdb::LastErrorNumber();
        LogError(QStringLiteral("Error occurred in the GetDownloadInfo routine on frmProcessDataFiles\r\n")
                 + (no != 0 ? procdb::LastErrorText() : QStringLiteral("Unknown Error")));
        return no != 0 ? -no : -1L;
    };
    if (r < 0)
        return fail();
    // No issue row exists for this serial number.
    if (r == 0) {
        st->Reset();
        return -99;
    }
    // A null bound fails the row. A lower bound must not exceed the value, and an upper bound must
    // not fall below it.
    auto valid = [&](int col, bool lower, long value) {
        if (st->ColumnIsNull(col))
            return false;
        const qint64 bound = st->ColumnInt64(col);
        return lower ? bound <= value : bound >= value;
    };
    bool found = false;
    long vehicle = -1, employee = -1;
    do {
        // Date and time are checked as separate ranges. A row passes only when the date lies
        // within its issue dates and the time also lies within its issue times on its own. The
        // first passing row, in the query's order, decides the result.
        if (valid(2, true, date) && valid(4, true, time) && valid(3, false, date) && valid(5, false, time)) {
            found = true;
            vehicle = static_cast<long>(st->ColumnInt64(0));
            employee = static_cast<long>(st->ColumnInt64(1));
            break;
        }
    } while (st->Step());
    // The loop ended without a match but the statement is not done, so Step stopped on an error.
    if (!found && !st->Done())
        return fail();
    st->Reset();
    // Issue rows exist for the serial, but none covers this date and time.
    if (!found)
        return -98;
    const long key = GetNextDownloadID();
    // GetNextDownloadID has already logged the failure, and gDownload is left untouched.
    if (key <= 0)
        return -1;
    gDownload.EmployeeID = employee;
    gDownload.VehicleID = vehicle;
    gDownload.DownloadID = key;
    return 0;
}

long GetNextDownloadID()
{
    const qint64 key = procdb::NextKey(QStringLiteral("DownloadTrackingTable"), QStringLiteral("DownloadID"));
    if (key <= 0) {
        // The log text is the database error if there is one, otherwise gsProcessMessage,
        // otherwise "Unknown Error".
        const QString why = procdb::LastErrorNumber() != 0 ? procdb::LastErrorText()
                            : !gsProcessMessage.isEmpty() ? gsProcessMessage
                                                          : QStringLiteral("Unknown Error");
        LogError(QStringLiteral("Error occurred in GetNextDownloadID routine on form frmProcessDataFiles.\r\n") + why);
        return 0;
    }
    return static_cast<long>(key);
}
