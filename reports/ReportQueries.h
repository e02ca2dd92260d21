#pragma once
// What a print needs to know about a report before it prints: its selection
// (the GPS point query, or a record-selection formula), whether it has any
// record, and the formula the report control gets for a GPS report.
// Values reach SQL bound; the formula is parsed, never spliced.
#include "reports/ReportRecords.h"
#include "reports/cReportRun.h"

#include <QString>
#include <optional>
#include <vector>

namespace db { class cDatabase; }

// A checked entry of the vehicle list: the pair its item data carries.
struct ReportPair {
    long Vehicle = 0;
    long Employee = 0;
    bool operator==(const ReportPair&) const = default;
};

// The points of a period, on each of its dates between the start and stop
// times (the time window applies per date; a stop time given to the minute
// takes in that whole minute), of the checked pairs.
struct GPSPointQuery {
    long StartDate = 0, StopDate = 0, StartTime = 0, StopTime = 0;
    std::vector<ReportPair> Pairs;
    // The subject query of the compilation, ordered by track and time.
    SubjectQuery ToSql() const;
    // The condition part alone (after WHERE), with its values.
    SubjectQuery Condition() const;
};

struct ReportSelection {
    // The GPS report set: the point query. Time reports: the formula text.
    std::optional<GPSPointQuery> Gps;
    QString Formula;
};

// The GPS report set: 1, 2, 8, 12, 21, 22, 28, 30, 31.
bool IsPrintableGPSReport(long reportId);
// Time reports: 101, 102, 104-109.
bool IsTimeReport(long reportId);

ReportSelection GetReportSelection(long reportId, const ReportParametersRecord& period,
                                   const std::vector<ReportPair>& checked);

// The statement that tells whether the report has a record: SQL with "?"
// and its values (a single "SELECT 1 ... LIMIT 1"). None when the report has
// no record query; error then says why (or where the formula is malformed).
std::optional<SubjectQuery> RecordCheckQuery(db::cDatabase& database, const ReportSelection& selection,
                                             long reportId, QString* error);

// 3 when the report's query yields no row, 0 when it does; otherwise the
// database's error number (or -1 without a query), the text in error.
long CheckForReportRecords(db::cDatabase& database, const ReportSelection& selection, long reportId,
                           QString* error = nullptr);

// "{GPSTrackRPT.ReportID} = N" and the report's suffix.
QString GPSSelectionFormula(long reportId);
