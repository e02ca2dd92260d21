#include "reports/TimeReportTables.h"

#include "core/COM_Error.h"
#include "platform/db/cDatabase.h"

long ClearTimeReportTables(db::cDatabase& database, long reportId)
{
    db::cTransaction tx(database);
    for (const char* table : {"VehicleReportSummary", "VehicleSummary", "EmployeeSummary"}) {
        if (!tx.Active()
            || !database.Execute(QStringLiteral("DELETE FROM %1 WHERE ReportID = ?").arg(QLatin1String(table)),
                                 {qlonglong(reportId)})) {
            const long number = database.LastErrorNumber();
            LogError(QStringLiteral("Critical Error:  ClearTimeReportTables: TimeRpts\r\n") + database.LastErrorText());
            return number ? number : -1;
        }
    }
    if (!tx.Commit()) {
        const long number = database.LastErrorNumber();
        LogError(QStringLiteral("Critical Error:  ClearTimeReportTables: TimeRpts\r\n") + database.LastErrorText());
        return number ? number : -1;
    }
    return 0;
}
