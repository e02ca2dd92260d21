#pragma once
// The alternative per-track compiler: classes each point by its power state
// and its time deviation against the stop interval, instead of by the gaps
// between points. Places come from the fixed locations only; it reads no
// speeds and writes no parameter row. No run calls it.
#include "reports/ReportRunContext.h"
#include "reports/TrackPoint.h"

#include <QElapsedTimer>
#include <vector>

class cTrackCompiler2 {
public:
    explicit cTrackCompiler2(ReportRunContext context);

    // Compiles one track (points ordered by date and time, with their time
    // deviations). 0 compiled, 3 cancelled, otherwise the number of the error
    // that ended it (logged). Report numbers of neither group (2 among them)
    // get their rows and no summaries.
    long ProcessIndividualGPSReport2(const std::vector<TrackPoint>& points, long employee,
                                     const QString& employeeName, long vehicle, const QString& vehicleName);
    void CopyCurrentRowToPreviousRow();

private:
    void SetCommon(GPSReportRecord& r) const;
    GPSReportRecord PowerRowOf(const TrackPoint& p, bool on) const;
    void Locate(GPSReportRecord& r, const TrackPoint& p);
    void StopRowFrom(const TrackPoint& before, const TrackPoint& stop);
    bool CloseTransit(const TrackPoint& at);
    // What a stop point made of CurrentRow: nothing to write, the held stop
    // extended to this point, or a new stop from the point before.
    enum class StopFound { None, Extended, Built };
    StopFound StopCheck(size_t i);
    double MilesFromLast(const TrackPoint& p);
    bool Write(const GPSReportRecord& r);

    ReportRunContext m_c;
    const std::vector<TrackPoint>* m_points = nullptr;
    long m_employee = 0, m_vehicle = 0;
    QString m_vehicleName;
    bool m_transitOpen = false;
    bool m_pending = false;
    double m_lastLon = 0, m_lastLat = 0;
    long m_writeError = 0;
    QElapsedTimer m_sinceServe;
    LocationNameSlots m_slots;
};
