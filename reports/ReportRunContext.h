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
    bool ParameterRowPerVehicle = false;  // its subject: the vehicle, else the employee
    bool SubjectSummary = true;
    bool EmployeeSubject = true;  // EmployeeGPSSummary, else VehicleGPSSummary
};

// The summaries of a compiled track from the run's totals: the date
// summary of its subject and first date, the parameter row, and its
// subject's summary, which grows by what this track added. 0, else the
// number of the writer's error (logged).
long WriteTrackSummaries(ReportRunContext& context, const SummaryPlan& plan, long trackDate, long employee,
                         long transitSeconds);

// Writes one GPSTrackRPT row and counts it into the run's totals. 0, else
// the writer's error number (logged by the writer).
long WriteReportRow(ReportRunContext& context, const GPSReportRecord& row);
// The fixed locations' names of a lookup, entries 0 to 9 trimmed and joined
// with ", ", up to the first empty one.
QString JoinedLocationNames(const LocationNameSlots& names);
