#pragma once
// What a per-track compiler works with during a run: the window's records,
// the writers and run totals, and the neighbours behind their interfaces.
#include "core/CommonLocations.h"
#include "reports/ReportRecords.h"
#include "reports/ReportServices.h"

class cReportWriters;
class cReportTotals;

struct ReportRunContext {
    ReportState& State;
    cReportWriters& Writers;
    cReportTotals& Totals;
    ReportProgress& Progress;
    ReportAddressLookup& Address;
    ReportDistance Distance;
    const CommonLocations& Locations;
};

// Which summaries a compiled track gets.
struct SummaryPlan {
    bool DateSummary = true;
    bool EmployeeDate = true;     // EmployeeDateSummary, else VehicleDateSummary
    bool StopAsClock = true;      // the employee date summary's stop time as HHMMSS
    bool ParameterRow = false;    // Extra1 (reports 1 and 2)
    bool SubjectSummary = true;
    bool EmployeeSubject = true;  // EmployeeGPSSummary, else VehicleGPSSummary
};

// The summaries of a compiled track from the run's totals: the date
// summary of its subject and first date, the parameter row, and its
// subject's summary, which grows by what this track added. 0, else the
// number of the writer's error (logged).
long WriteTrackSummaries(ReportRunContext& context, const SummaryPlan& plan, long trackDate, long employee,
                         long transitSeconds);
