#pragma once
// The time-report tables as the print flow needs them: before any report
// prints, the report's vehicle and employee summaries are cleared.
namespace db { class cDatabase; }

// Deletes the report's rows of VehicleReportSummary, VehicleSummary and
// EmployeeSummary, together or not at all. 0, or the error number (-1 when
// it has none; logged under "TimeRpts").
long ClearTimeReportTables(db::cDatabase& database, long reportId);
