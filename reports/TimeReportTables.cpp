/*
 * Writes the time report tables from the Header and Summary members and from itemization records:
 * itemization rows, one header row, and summary rows in a table chosen by kind.
 * ProcessTimeReportHeader reads a report's day headers in date order, sums them into Header, then
 * writes it. CheckForValidTimeJobData tells whether any job-time record joins an employee row.
 * ClearTimeReportTables deletes one report's rows from three summary tables in one transaction.
 * Failures are logged with a fixed first line and the connection's error text, and answered as the
 * error number, or -1 when there is none.
 */
#include "reports/TimeReportTables.h"
#include "core/LineBreaks.h"

#include "core/COM_DBValues.h"
#include "core/COM_Error.h"
#include "platform/db/cDatabase.h"
#include "reports/ReportServices.h"
#include "reports/VehicleName.h"

#include <cmath>

namespace {


// A zero error number becomes -1, so callers that treat 0 as success still see a failure.
long ErrorNumber(const db::cDatabase& database)
{
    return database.LastErrorNumber() ? database.LastErrorNumber() : -1;
}

}  // namespace

// The number and text come from the connection rather than from a statement.
long cTimeReports::Fail(const QString& firstLine)
{
    LogError(firstLine + kCRLF + m_db.LastErrorText());
    return ErrorNumber(m_db);
}

long cTimeReports::WriteItemizationStructure(ItemizationStructure& item)
{
    // An item with ReportID 0 writes nothing, answers 0 and is left as it was.
    if (item.ReportID == 0) return 0;
    // Without a vehicle number, the name column gets NULL instead of a looked-up name.
    const QVariant vehicleName = item.VehicleNumber != 0 ? QVariant(GetVehicleName(item.VehicleNumber)) : QVariant();
    // A number without a customer row keeps no name ("Error"): the report
    // then prints the number.
    QVariant customerName;
    if (item.CustomerNumber != 0) {
        const QString name = GetCustomerDisplayName(item.CustomerNumber);
        if (name != QLatin1String("Error") && !name.isEmpty()) customerName = name;
    }
    if (!m_db.Execute(QStringLiteral("INSERT INTO TimeReportsData (ReportID, EmployeeID, CustomerNumber, CustomerName, "
                                     "VehicleNumber, VehicleName, \"Date\", RecordType, \"Start\", \"End\", Total) "
                                     "VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
                      {qlonglong(item.ReportID), qlonglong(item.EmployeeID), qlonglong(item.CustomerNumber),
                       customerName, qlonglong(item.VehicleNumber), vehicleName, qlonglong(item.Date), item.RecordType,
                       qlonglong(item.Start), qlonglong(item.End), item.total}))
        return Fail(QStringLiteral("Error occurred in the WriteItemizationStructure routine in TimeRpts"));
    // The item is cleared only after a successful insert, so on failure the caller still holds its
    // values.
    ClearItemizationStructure(item);
    return 0;
}

// The argument is ignored; the row comes from Header, with TotalMileage and TotalTimeHours bound
// as integers.
long cTimeReports::WriteHeaderStructure(long)
{
    const HeaderStructure& h = Header;
    if (!m_db.Execute(QStringLiteral("INSERT INTO TimeReportsHeader (ReportID, StartDate, StopDate, "
                                     "NumberOfSummaryElements, TotalMileage, TotalNumberOfJobs, TotalNumberOfTime, "
                                     "TotalNumberOfItemizations, TotalNumberOfMileageRecords, TotalTimeHours) "
                                     "VALUES (?,?,?,?,?,?,?,?,?,?)"),
                      {qlonglong(h.ReportID), qlonglong(h.StartDate), qlonglong(h.StopDate),
                       qlonglong(h.NumberOfSummaryElements), qlonglong(h.TotalMileage), qlonglong(h.TotalNumberOfJobs),
                       qlonglong(h.TotalNumberOfTime), qlonglong(h.TotalNumberOfItemizations),
                       qlonglong(h.TotalNumberOfMileageRecords), qlonglong(h.TotalTimeHours)}))
        return Fail(QStringLiteral("Error occurred in the WriteHeaderStructure routine in TimeRpts"));
    return 0;
}

long cTimeReports::WriteSummaryStructure(long reportId, bool force, const QString& kind)
{
    const SummaryStructure& s = Summary;
    // Without force, a summary with no report, employee or date, or with no itemizations, is
    // skipped with 0. force lifts only this test, not the ID checks below.
    if (!force && (s.ReportID == 0 || s.EmployeeID == 0 || s.Date == 0 || s.TotalNumberOfItemizations == 0)) return 0;
    QString table;
    // "Employee" needs no further ID; "Customer" and "Vehicle" also need a nonzero ReportID and
    // their own ID.
    if (kind == QLatin1String("Employee")) table = QStringLiteral("TimeReportsSummary");
    else if (kind == QLatin1String("Customer") && s.ReportID != 0 && s.CustomerID != 0)
        table = QStringLiteral("CustomerReportSummary");
    else if (kind == QLatin1String("Vehicle") && s.ReportID != 0 && s.VehicleID != 0)
        table = QStringLiteral("VehicleReportSummary");
    // An unknown kind or a missing customer or vehicle ID selects no table, so nothing is written
    // and 0 is answered.
    if (table.isEmpty()) return 0;
    // ReportID is bound from the reportId argument, not from Summary.
    if (!m_db.Execute(QStringLiteral("INSERT INTO %1 (ReportID, EmployeeID, CustomerID, \"Date\", TotalJobHours, "
                                     "TotalMileage, TotalNumberOfItemizations, TotalNumberOfJobs, "
                                     "TotalNumberOfMileageRecords, TotalNumberOfTimeRecords, TotalTimeHours, VehicleID) "
                                     "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)").arg(table),
                      {qlonglong(reportId), qlonglong(s.EmployeeID), qlonglong(s.CustomerID), qlonglong(s.Date),
                       s.TotalJobHours, s.TotalMileage, qlonglong(s.TotalNumberOfItemizations),
                       qlonglong(s.TotalNumberOfJobs), qlonglong(s.TotalNumberOfMileageRecords),
                       qlonglong(s.TotalNumberOfTimeRecords), s.TotalTimeHours, qlonglong(s.VehicleID)}))
        return Fail(QStringLiteral("Error occurred in the WriteSummaryStructure routine in TimeRpts"));
    return 0;
}

void cTimeReports::ClearItemizationStructure(ItemizationStructure& item) { item = ItemizationStructure{}; }

// HeaderFlag is true after the reset, and ProcessTimeReportHeader then overwrites it with its
// flag.
void cTimeReports::ClearHeaderStructure()
{
    Header = HeaderStructure{};
    Header.HeaderFlag = true;
}

void cTimeReports::ClearSummaryStructure() { Summary = SummaryStructure{}; }

long cTimeReports::ProcessTimeReportHeader(long reportId, long startDate, long stopDate, bool flag,
                                           const std::atomic<bool>& cancel, ReportProgress& progress)
{
    const QString firstLine = QStringLiteral("Error occurred in the Process Time Report Header routine in frmReports1!");
    auto rs = m_db.OpenRecordset(QStringLiteral("SELECT * FROM TimeReportsDayHeader WHERE ReportID = ? ORDER BY \"Date\""),
                                 db::RecordsetType::Snapshot, {qlonglong(reportId)});
    if (!rs) return Fail(firstLine);
    // A report with no day headers answers 0 without writing a header row.
    if (rs->AtEOF()) return 0;
    ClearHeaderStructure();
    Header.ReportID = reportId;
    Header.StartDate = startDate;
    Header.StopDate = stopDate;
    Header.HeaderFlag = flag;
    Header.NumberOfSummaryElements = rs->RecordCount();
    // Each sum is rounded at every row (halves to even), as the totals always were.
    const auto add = [&](long& total, const char* column) {
        const QVariant v = rs->Field(QLatin1String(column));
        if (v.isNull()) return false;
        // nearbyint rounds in the current mode, halves to even by default: a total of 2 plus 0.5
        // becomes 2, while 3 plus 0.5 becomes 4.
        total = long(std::nearbyint(double(total) + v.toDouble()));
        return true;
    };
    for (; !rs->AtEOF(); rs->MoveNext()) {
        // Events are served before the cancel test, so a cancel press is seen at the next row;
        // cancel answers -99 with no header written.
        progress.ServeEvents();
        if (cancel) return -99;
        // The && chain stops at the first empty column, leaving that row part-added before the run
        // fails with -1 and writes no header.
        if (!(add(Header.TotalJobHours, "TotalJobHours") && add(Header.TotalMileage, "TotalMileage")
              && add(Header.TotalNumberOfItemizations, "TotalNumberOfItemizations")
              && add(Header.TotalNumberOfJobs, "TotalNumberOfJobs")
              && add(Header.TotalNumberOfMileageRecords, "TotalNumberOfMileageRecords")
              && add(Header.TotalTimeHours, "TotalTimeHours")
              && add(Header.TotalNumberOfTime, "TotalNumberOfTimeRecords"))) {
            LogError(firstLine + kCRLF + QStringLiteral("A day-header total is empty."));
            return -1;
        }
    }
    const long written = WriteHeaderStructure(reportId);
    if (written != 0) {
        // A result of -1 means the connection had no error number, so a fixed text names the
        // header writer instead.
        LogError(firstLine + kCRLF
                 + (written == -1 ? QStringLiteral("Specifically this error occurred in the subroutine Write Header Structure")
                                  : m_db.LastErrorText()));
        return written;
    }
    return 0;
}

bool cTimeReports::CheckForValidTimeJobData()
{
    const QVariant any = m_db.Scalar(QStringLiteral(
        "SELECT 1 FROM EmployeeInfo INNER JOIN JobTimeRecords ON EmployeeInfo.EmployeeNumber = "
        "JobTimeRecords.EmployeeNumber LIMIT 1"));
    // An invalid result without an error number means no joined row, answered false unlogged; with
    // an error it is logged and also false.
    if (!any.isValid() && m_db.LastErrorNumber() != 0) {
        LogError(QStringLiteral("Error occurred in CheckForValidTimeJobData.") + kCRLF + m_db.LastErrorText());
        return false;
    }
    return any.isValid();
}

long ClearTimeReportTables(db::cDatabase& database, long reportId)
{
    const auto fail = [&] {
        const long number = ErrorNumber(database);
        LogError(QStringLiteral("Error occurred in the ClearTimeReportTables routine.") + kCRLF + database.LastErrorText());
        return number;
    };
    // The three deletes run in one transaction that is committed only after all three succeed; an
    // early return skips the commit.
    db::cTransaction tx(database);
    if (!tx.Active()) return fail();
    for (const char* table : {"VehicleReportSummary", "VehicleSummary", "EmployeeSummary"})
        if (!database.Execute(QStringLiteral("DELETE FROM %1 WHERE ReportID = ?").arg(QLatin1String(table)),
                              {qlonglong(reportId)}))
            return fail();
    if (!tx.Commit()) return fail();
    return 0;
}
