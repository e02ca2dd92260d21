#pragma once
// The GPS report compilation run: empties the report's work tables, draws a
// run number, compiles every track of the subject query, totals the run per
// date and writes its header row, all in one transaction on the run's own
// connection: committed when the run succeeds, rolled back when it is
// cancelled or fails, so a run never leaves half a report.
#include "core/CommonLocations.h"
#include "reports/ReportRecords.h"
#include "reports/ReportServices.h"
#include "reports/TrackPoint.h"

#include <QVariantList>
#include <functional>

namespace db { class cDatabase; }

// The report's subject query: the points of the period for the chosen
// subjects, joined with their tracks, values bound, never spliced. Its rows
// carry the column TrackID (of EmployeeTrackActivity); the run compiles each
// of its tracks once, in TrackID order.
struct SubjectQuery {
    QString Sql;
    QVariantList Params;
};

class cReportRun {
public:
    // state: the report window's records (ReportParameters, MaxSpeedText and
    // CancelPrintFlag are read; the rest is set). database: the run's own
    // open connection to the tracking database.
    cReportRun(ReportState& state, db::cDatabase& database, ReportProgress& progress,
               ReportAddressLookup& address = DefaultReportAddressLookup(),
               ReportDistance distance = DefaultReportDistance());

    // 0 compiled and committed; 3 cancelled (nothing changed) or no subject
    // rows (the report's tables emptied, the message shown); -1 refused
    // before anything changed (maximum speed not a number, not a GPS report,
    // no database location); otherwise the number of the error that ended
    // the run (logged; nothing changed).
    long ProcessGPSReport(long reportId, const SubjectQuery& subject);
    // Empties the report's work tables and Extra1. False after a failure (logged).
    bool ReadyReportTables(long reportId);
    // One more than the highest run number of any report; 0 without a
    // database location.
    long GetNextReportNumber();

    // Display names of the subjects; GetEmployeeDisplayName and
    // GetVehicleName unless replaced (tests). Asked once per subject and run.
    std::function<QString(long)> EmployeeName;
    std::function<QString(long)> VehicleName;
    // Worker threads that read the tracks' points ahead of the compiler.
    int Workers = DefaultWorkers();
    static int DefaultWorkers();

private:
    long Fail(long number, const QString& text);

    ReportState& m_state;
    db::cDatabase& m_db;
    ReportProgress& m_progress;
    ReportAddressLookup& m_address;
    ReportDistance m_distance;
};
