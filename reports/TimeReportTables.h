#pragma once
// The time-report tables ("TimeRpts"): the structures a compiler of
// time-report data fills, their writers and resets, the report header
// totalled from the day headers, and the clearing that every print does.
// No part of the program fills these tables yet: the time reports print the
// rows the database holds.
#include <QString>
#include <atomic>

namespace db { class cDatabase; }
class ReportProgress;

struct ItemizationStructure {
    long ReportID = 0;  // 0: nothing to write
    long EmployeeID = 0;
    long CustomerNumber = 0;
    long VehicleNumber = 0;
    long Date = 0;
    QString RecordType;
    long Start = 0;
    long End = 0;
    QString total = QStringLiteral("0");
};

struct SummaryStructure {
    long ReportID = 0, EmployeeID = 0, CustomerID = 0, VehicleID = 0, Date = 0;
    double TotalTimeHours = 0, TotalJobHours = 0, TotalMileage = 0;
    long TotalNumberOfItemizations = 0, TotalNumberOfJobs = 0, TotalNumberOfTimeRecords = 0,
         TotalNumberOfMileageRecords = 0;
};

struct HeaderStructure {
    long NumberOfSummaryElements = 0, ReportID = 0, StartDate = 0, StopDate = 0;
    long TotalJobHours = 0, TotalMileage = 0, TotalNumberOfJobs = 0, TotalNumberOfTime = 0,
         TotalNumberOfItemizations = 0, TotalNumberOfMileageRecords = 0, TotalTimeHours = 0;
    bool HeaderFlag = false;  // true after the first reset
};

class cTimeReports {
public:
    explicit cTimeReports(db::cDatabase& database) : m_db(database) {}

    HeaderStructure Header;
    SummaryStructure Summary;

    // Statuses: 0, or the error number (-1 when it has none); failures logged.
    long WriteItemizationStructure(ItemizationStructure& item);
    long WriteHeaderStructure(long reportId);
    // kind: "Employee", "Customer" or "Vehicle" (case matters; others write nothing).
    long WriteSummaryStructure(long reportId, bool force, const QString& kind);
    static void ClearItemizationStructure(ItemizationStructure& item);
    void ClearHeaderStructure();
    void ClearSummaryStructure();

    // Totals the report's day headers into one header row. 0 (also when the
    // report has no day header), -99 when cancelled (nothing written), or
    // the error number after a failure (logged).
    long ProcessTimeReportHeader(long reportId, long startDate, long stopDate, bool flag,
                                 const std::atomic<bool>& cancel, ReportProgress& progress);
    // True when a job or time record has a known employee.
    bool CheckForValidTimeJobData();

private:
    long Fail(const QString& firstLine);
    db::cDatabase& m_db;
};

// Deletes the report's rows of VehicleReportSummary, VehicleSummary and
// EmployeeSummary, together or not at all. 0, or the error number (-1 when
// it has none; logged).
long ClearTimeReportTables(db::cDatabase& database, long reportId);
