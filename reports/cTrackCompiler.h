#pragma once
// The per-track GPS report compiler: walks one track's points in the order
// recorded and writes its begin, power, stop, transit and end rows, then its
// date summary, the parameter row (reports 1 and 2) and its subject's summary.
// Plain class: the report run hands it the points and its neighbours.
#include "reports/ReportRunContext.h"
#include "reports/TrackPoint.h"

#include <QElapsedTimer>
#include <vector>


class cTrackCompiler {
public:
    explicit cTrackCompiler(ReportRunContext context);

    // Compiles one track (points in the order recorded; durations are the
    // time that passed between their moments, taken here when no point
    // carries one). 0 compiled, 3 cancelled (CancelPrintFlag), otherwise the
    // number of the error that ended it (-1 when it has none), logged.
    // employeeName is not used: the rows take the state's CurrentEmployeeName.
    long ProcessIndividualGPSReport(const std::vector<TrackPoint>& points, long employee,
                                    const QString& employeeName, long vehicle, const QString& vehicleName);
    void ResetCurrentRow();

    // Shortest gap that counts as a stop for a time-interval code.
    static long StopGapSecondsOf(long timeInterval);
    // The stop interval as the parameter row names it.
    static QString StopIntervalText(long timeInterval);

private:
    struct Location { QString Kind; QString Text; };
    Location LocationText(const TrackPoint& p);
    QString EndLocationText(const TrackPoint& p);
    double Miles(const TrackPoint& from, const TrackPoint& to);
    void SetCommon(GPSReportRecord& r) const;
    GPSReportRecord PowerRowOf(const TrackPoint& p, bool on) const;
    bool Write(const GPSReportRecord& r);
    // Writes the stop held in StopRow, its duration in minutes or marked seconds.
    bool WritePendingStop(long stopGap);
    bool ServeIfDue(long done, long count);
    long Failed(long number, const QString& text);

    ReportRunContext m_c;
    long m_employee = 0, m_vehicle = 0;
    QString m_vehicleName;
    long m_writeError = 0;
    bool m_badDistanceLogged = false;
    QElapsedTimer m_sinceServe;
    LocationNameSlots m_slots;
};

// Whole minutes / seconds between a row's start and stop time on its own date.
long RowMinutes(const GPSReportRecord& r);
long RowSeconds(const GPSReportRecord& r);
