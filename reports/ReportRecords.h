#pragma once
// The report window's records of a GPS report run, in one state object the
// window owns and the compilers fill. Field names are those of the work
// tables they are written to.
#include "core/LocalClock.h"

#include <QString>
#include <atomic>

struct GPSReportRecord {
    long ReportID = 0;
    long ReportNumber = 0;
    QString DateOfTracking;   // digits of a date number
    bool IsStop = false;
    bool IsTransit = false;
    bool isPowerREcord = false;
    double totalMiles = 0.0;
    bool KnownLocation = false;
    QString LocationType;
    QString LocationName;
    long TimeDuration = 0;
    QString StartTime;        // digits of a time number
    QString StopTime;
    long EmployeeNumber = 0;
    long VehicleNumber = 0;
    QString EmployeeName;
    QString VehicleName;
    QString PowerOnOFF;
    long PowerTime = 0;
    // The real moments of the points StartTime and StopTime were taken
    // from (not stored): a duration is the time that passed between them.
    Moment StartMoment = kNoMoment;
    Moment StopMoment = kNoMoment;
};

struct ReportParametersRecord {
    long StartDate = 0;
    long StopDate = 0;
    long StartTime = 0;
    long StopTime = 0;
    long TimeInterval = 0;  // 450, 300, 350: 45, 30, 15 seconds; else minutes
};

struct ReportHeaderRecordType {
    long ReportID = 0, ReportNumber = 0, StartDate = 0, StartTime = 0, StopDate = 0, StopTime = 0;
    long totaltime = 0, TotalTransittime = 0, TotalStopTime = 0, TotalNumberOfStops = 0,
         TotalNumberOfTransitRoutes = 0;
    double TotalMileage = 0.0;
    long ReportStartDate = 0, ReportStartTime = 0, ReportStopDate = 0, ReportStopTime = 0,
         ReportStopTimeDuration = 0;
};

struct SummaryRecord {
    long EmployeeNumber = 0, VehicleNumber = 0, ReportID = 0, ReportNumber = 0;
    long totaltime = 0, TotalTransittime = 0, TotalStopTime = 0, TotalNumberOfStops = 0,
         TotalNumberOfTransitRoutes = 0;
    double TotalMileage = 0.0;
    QString Date;
};

// Speed statistics of the track being compiled (read by the parameter row).
struct SpeedStatistics {
    double SpeedSum = 0.0;
    long SpeedCount = 0;
    long OverLimitSeconds = 0;
    long OverLimitSpeedSum = 0;
    long OverLimitCount = 0;
};

struct ReportState {
    // Run state.
    long CurrentReportID = 0;
    long CurrentReportNumber = 0;
    long CurrentEmployeeNumber = 0;
    QString CurrentEmployeeName;
    long CurrentVehicleNumber = 0;
    QString CurrentVehicleName;
    bool NewRunFlag = false;
    bool NewTrackFlag = false;

    ReportParametersRecord ReportParameters;
    ReportHeaderRecordType ReportHeaderRecord;
    SummaryRecord DateSummaryRecord;
    SummaryRecord SubjectSummaryRecord;
    GPSReportRecord CurrentRow;
    GPSReportRecord PowerRow;
    GPSReportRecord StopRow;
    GPSReportRecord PreviousRow;
    SpeedStatistics Speeds;

    // The window's maximum-speed text (a whole number of miles per hour).
    QString MaxSpeedText;
    // Why the last compilation failed, for the message that ends the print.
    QString FailureText;
    // Set by the window's cancel buttons; the run reads it between steps.
    std::atomic<bool> CancelPrintFlag{false};
};

// Report groups of the GPS report numbers.
bool IsEmployeeReport(long reportId);  // 1, 7, 8, 9, 12, 31
bool IsVehicleReport(long reportId);   // 2, 21, 22, 27, 28, 29, 30
inline bool IsGPSReport(long reportId) { return IsEmployeeReport(reportId) || IsVehicleReport(reportId); }
// Report 2 keeps its date summary per employee and its subject summary per vehicle.
inline bool HasEmployeeDateSummary(long reportId) { return IsEmployeeReport(reportId) || reportId == 2; }
inline bool HasEmployeeSubjectSummary(long reportId) { return IsEmployeeReport(reportId); }
