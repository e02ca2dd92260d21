/*
 * Turns one track's points, in recorded order, into report rows: power on/off rows, stop rows
 * where a point's time deviation reaches the stop gap, and "In Transit" rows that collect the
 * miles between moving points. Each row is built in the shared state's CurrentRow. PreviousRow
 * keeps the last row, and a stop is held there (m_pending) until a later row flushes it, so a
 * following stop within a mile can extend it rather than add a second row. m_transitOpen marks a
 * transit still collecting in CurrentRow, and m_lastLon/m_lastLat give the position each mileage
 * leg starts from. After the points, the open transit and any held stop are written, then the date
 * and subject summaries the report id calls for.
 */
#include "reports/cTrackCompiler2.h"

#include "core/COM_Date.h"
#include "core/COM_Error.h"
#include "reports/ReportClock.h"
#include "reports/ReportTotals.h"
#include "reports/ReportWriters.h"
#include "reports/cPointPrefetcher.h"
#include "reports/cTrackCompiler.h"

#include <QStringList>

namespace {

const QColor kYellow(255, 255, 0);
// Progress is updated and events served at most once per 5 ms, so a cancel is only seen at those
// moments.
constexpr qint64 kServeIntervalMs = 5;

QString Num(long v) { return QString::number(v); }

// Both ends are measured on the row's single DateOfTracking.
long RowMinutesOf(const GPSReportRecord& r)
{
    const long d = r.DateOfTracking.toLong();
    return MinutesBetween(d, r.StartTime.toLong(), d, r.StopTime.toLong());
}

}  // namespace

cTrackCompiler2::cTrackCompiler2(ReportRunContext context) : m_c(std::move(context)) {}

void cTrackCompiler2::CopyCurrentRowToPreviousRow()
{
    m_c.State.PreviousRow = m_c.State.CurrentRow;
}

// Stamps report and subject identity on a row; the employee name comes from the state, not from
// the caller's argument.
void cTrackCompiler2::SetCommon(GPSReportRecord& r) const
{
    r.ReportID = m_c.State.CurrentReportID;
    r.ReportNumber = m_c.State.CurrentReportNumber;
    r.KnownLocation = false;
    r.EmployeeName = m_c.State.CurrentEmployeeName;
    r.VehicleName = m_vehicleName;
    r.EmployeeNumber = m_employee;
    r.VehicleNumber = m_vehicle;
}

// A zero-length row at the point's receive time, whose duration is the point's time deviation in
// minutes.
GPSReportRecord cTrackCompiler2::PowerRowOf(const TrackPoint& p, bool on) const
{
    GPSReportRecord r;
    r.isPowerREcord = true;
    r.PowerTime = p.RCVTime;
    r.LocationName = on ? QStringLiteral("Power ON") : QStringLiteral("Power OFF");
    r.LocationType = QStringLiteral("P");
    r.TimeDuration = SecondsToMinutes(p.TimeDeviation);
    r.DateOfTracking = Num(p.RCVDate);
    r.PowerOnOFF = on ? QStringLiteral("ON") : QStringLiteral("OFF");
    r.StartTime = r.StopTime = Num(p.RCVTime);
    SetCommon(r);
    return r;
}

// Fixed locations only: "Unknown" where none holds the point.
void cTrackCompiler2::Locate(GPSReportRecord& r, const TrackPoint& p)
{
    // The type is the part of the match before the first '-'; m_slots, passed here, is what
    // JoinedLocationNames reads the names from.
    const QString t = MatchLocationNames(m_c.Locations, p.Longitude, p.Latitude, m_slots);
    r.LocationType = t.section(QLatin1Char('-'), 0, 0);
    if (r.LocationType == QLatin1String("U")) {
        r.LocationName = QStringLiteral("Unknown");
        return;
    }
    r.LocationName = JoinedLocationNames(m_slots);
}

// The stop runs from the point before the stop point to the stop point, and is dated and located
// at the earlier one.
void cTrackCompiler2::StopRowFrom(const TrackPoint& before, const TrackPoint& stop)
{
    GPSReportRecord& cur = m_c.State.CurrentRow;
    cur.isPowerREcord = false;
    cur.IsStop = true;
    cur.IsTransit = false;
    Locate(cur, before);
    SetCommon(cur);
    cur.totalMiles = 0;
    cur.PowerTime = 0;
    cur.PowerOnOFF.clear();
    cur.DateOfTracking = Num(before.RCVDate);
    cur.StartTime = Num(before.RCVTime);
    cur.StopTime = Num(stop.RCVTime);
    cur.TimeDuration = RowMinutesOf(cur);
}

double cTrackCompiler2::MilesFromLast(const TrackPoint& p)
{
    const double miles = MilesBetween(m_c.Distance, m_lastLon, m_lastLat, p.Longitude, p.Latitude);
    // A segment flagged as impossible counts as no distance rather than spoiling the total.
    return miles == kImpossibleSegment ? 0.0 : miles;
}

bool cTrackCompiler2::Write(const GPSReportRecord& r)
{
    // The error number is kept so failWrite can report the cause of the failure.
    m_writeError = WriteReportRow(m_c, r);
    return m_writeError == 0;
}

bool cTrackCompiler2::CloseTransit(const TrackPoint& at)
{
    GPSReportRecord& cur = m_c.State.CurrentRow;
    cur.isPowerREcord = cur.IsStop = false;
    cur.IsTransit = true;
    SetCommon(cur);
    // Positions are reset to zero per track, so a leg is only added once a last position is known.
    if (m_lastLon != 0 && m_lastLat != 0) cur.totalMiles += MilesFromLast(at);
    cur.PowerTime = 0;
    cur.LocationName = QStringLiteral("In Transit");
    cur.LocationType = QStringLiteral("T");
    cur.TimeDuration = RowMinutesOf(cur);  // with the stop time of the last update
    cur.DateOfTracking = Num(at.RCVDate);
    cur.PowerOnOFF.clear();
    cur.StopTime = Num(at.RCVTime);
    // Cleared before the write, so the transit counts as closed even if storing it fails.
    m_transitOpen = false;
    return Write(cur);
}

// A stop point within a mile of a held stop extends it into CurrentRow; one farther away yields
// None and leaves the rows as they are. At the first point there is no earlier point to start
// from, so nothing is built. Otherwise a new stop is built and held.
cTrackCompiler2::StopFound cTrackCompiler2::StopCheck(size_t i)
{
    const TrackPoint& p = (*m_points)[i];
    ReportState& st = m_c.State;
    if (st.PreviousRow.IsStop) {
        // A stop within a mile of the last position extends the held row.
        if (MilesFromLast(p) > 1.0) return StopFound::None;
        st.CurrentRow = st.PreviousRow;
        st.CurrentRow.StopTime = Num(p.RCVTime);
        st.CurrentRow.TimeDuration = RowMinutesOf(st.CurrentRow);
        return StopFound::Extended;
    }
    if (i == 0) {
        m_pending = false;
        return StopFound::None;
    }
    StopRowFrom((*m_points)[i - 1], p);
    m_pending = true;
    return StopFound::Built;
}

long cTrackCompiler2::ProcessIndividualGPSReport2(const std::vector<TrackPoint>& pts, long employee,
                                                  const QString& employeeName, long vehicle,
                                                  const QString& vehicleName)
{
    ReportState& st = m_c.State;
    GPSReportRecord& cur = st.CurrentRow;
    GPSReportRecord& prev = st.PreviousRow;
    m_points = &pts;
    m_employee = employee;
    m_vehicle = vehicle;
    m_vehicleName = vehicleName;
    m_transitOpen = m_pending = false;
    m_lastLon = m_lastLat = 0;
    m_writeError = 0;
    // A zero error number becomes -1, so a failure can never read as the success code 0.
    auto fail = [&](long number, const QString& text) {
        LogError(QStringLiteral("Error Occured in ProcessIndividualGPSReport:frmReports1\r\n") + text, QString());
        st.FailureText = text;
        return number != 0 ? number : -1;
    };
    auto failWrite = [&]() { return fail(m_writeError, QStringLiteral("The report row was not stored.")); };

    // A track without points adds nothing.
    if (pts.empty()) return st.CancelPrintFlag ? 3 : 0;
    // Points whose time deviation reaches this many seconds are stop points.
    const long interval = cTrackCompiler::StopGapSecondsOf(st.ReportParameters.TimeInterval);
    const long firstDate = pts.front().RCVDate;
    m_c.Progress.SetTrackStatus(true, QStringLiteral(" Processing Tracking Information for ")
                                          + ConvertField2StandardDate(Num(firstDate)), kYellow);
    m_c.Progress.SetTrackProgress(0);
    m_sinceServe.start();

    // Only at a new track or run are both rows cleared and seeded from the first point. Otherwise
    // the rows left by the previous call stay in the state.
    if (st.NewTrackFlag || st.NewRunFlag) {
        for (GPSReportRecord* r : {&prev, &cur}) {
            *r = GPSReportRecord();
            SetCommon(*r);
            r->EmployeeName = employeeName;
            r->DateOfTracking = Num(firstDate);
            r->StartTime = Num(pts.front().RCVTime);
            r->StopTime = QStringLiteral("0");
        }
    }

    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        const TrackPoint& p = pts[i];
        // A point without a time deviation is never a stop point; with a 300 s gap, a deviation of
        // exactly 300 counts.
        const bool isStopPoint = p.HasTimeDeviation && p.TimeDeviation >= interval;
        if (p.PowerOnOFF == QLatin1String("ON") || p.PowerOnOFF == QLatin1String("OFF")) {
            // A power point must carry a deviation, because its row's duration is taken from it.
            if (!p.HasTimeDeviation) return fail(13, QStringLiteral("Type mismatch"));
            const bool on = p.PowerOnOFF == QLatin1String("ON");
            // A power-off at a stop point may extend the held stop; the
            // held row then waits for that (below).
            const bool held = m_pending;
            m_pending = false;
            // A held stop is flushed before a power-on, or before a power-off that closes a
            // transit. For any other power-off, the write waits until it is known whether that
            // point extends the stop.
            if (held && (on || m_transitOpen) && !Write(prev)) return failWrite();
            if (on) {
                bool writeOn = true;
                if (m_transitOpen) {
                    if (i == 0) writeOn = false;
                    else if (!CloseTransit(pts[i - 1])) return failWrite();
                } else if (i > 0 && pts[i - 1].PowerOnOFF == QLatin1String("OFF")) {
                    // The stop while the power was off.
                    const TrackPoint& off = pts[i - 1];
                    GPSReportRecord r;
                    r.IsStop = true;
                    SetCommon(r);
                    r.PowerTime = off.RCVTime;
                    Locate(r, off);
                    r.DateOfTracking = Num(off.RCVDate);
                    r.PowerOnOFF = QStringLiteral("NA");
                    r.StartTime = Num(off.RCVTime);
                    r.StopTime = Num(p.RCVTime);
                    r.TimeDuration = SecondsToMinutes(p.TimeDeviation);
                    cur = r;
                    if (!Write(cur)) return failWrite();
                }
                if (writeOn) {
                    cur = PowerRowOf(p, true);
                    if (!Write(cur)) return failWrite();
                }
                // With a power row as previous, the next stop point builds a fresh stop instead of
                // extending one.
                prev = PowerRowOf(p, true);
            } else {
                if (!m_transitOpen) {
                    // The stop ends here: its row first, then the power row,
                    // each in its own write. A held stop that this point
                    // extends is one stop, written once with its new stop time.
                    const StopFound found = isStopPoint ? StopCheck(i) : StopFound::None;
                    if (held && found != StopFound::Extended && !Write(prev)) return failWrite();
                    if (found != StopFound::None && !Write(cur)) return failWrite();
                    // What was just written is not held for a second write.
                    m_pending = false;
                    cur = PowerRowOf(p, false);
                    if (!Write(cur)) return failWrite();
                } else {
                    const bool last = i + 1 == n;
                    // The transit ends at the previous point, or at this point when it is the last
                    // one. Copying it into PreviousRow makes StopCheck build a new stop, which is
                    // written at once.
                    if (last || i > 0) {
                        if (!CloseTransit(last ? p : pts[i - 1])) return failWrite();
                        CopyCurrentRowToPreviousRow();
                        if (isStopPoint) {
                            StopCheck(i);
                            if (!Write(cur)) return failWrite();
                            m_pending = false;
                        }
                        cur = PowerRowOf(p, false);
                        if (!Write(cur)) return failWrite();
                    }
                }
                // With a power row as previous, the next stop point builds a fresh stop instead of
                // extending one.
                prev = PowerRowOf(p, false);
            }
        } else if (isStopPoint) {
            // When a transit is open, it is closed at the previous point and the new stop is held.
            // Otherwise StopCheck builds or extends one. Either way prev then holds the stop row.
            if (m_transitOpen) {
                if (i == 0) {
                    m_pending = false;
                } else {
                    if (!CloseTransit(pts[i - 1])) return failWrite();
                    // Held, and written once when the next row flushes it.
                    StopRowFrom(pts[i - 1], p);
                    m_pending = true;
                }
            } else {
                StopCheck(i);
            }
            prev = cur;
        } else {
            if (!m_transitOpen) {
                // A moving point flushes any held stop and then opens a transit at itself, with no
                // miles yet and stop time "0".
                if (m_pending) {
                    if (!Write(prev)) return failWrite();
                    m_pending = false;
                }
                cur.isPowerREcord = cur.IsStop = false;
                cur.IsTransit = true;
                SetCommon(cur);
                cur.LocationName = QStringLiteral("In Transit");
                cur.LocationType = QStringLiteral("T");
                cur.totalMiles = 0;
                cur.PowerTime = 0;
                cur.TimeDuration = 0;
                cur.DateOfTracking = Num(p.RCVDate);
                cur.PowerOnOFF.clear();
                cur.StartTime = Num(p.RCVTime);
                cur.StopTime = QStringLiteral("0");
            } else {
                // Each further moving point moves the transit's stop time forward and adds the leg
                // from the last position.
                cur.StopTime = Num(p.RCVTime);
                cur.TimeDuration = RowMinutesOf(cur);
                cur.totalMiles += MilesFromLast(p);
            }
            m_transitOpen = true;
        }

        // Updated for every kind of point, so the next leg starts where the track actually was.
        m_lastLon = p.Longitude;
        m_lastLat = p.Latitude;
        if (m_sinceServe.elapsed() >= kServeIntervalMs) {
            m_sinceServe.restart();
            // For example, i = 49 of n = 200 gives 25%.
            const double q = double(i + 1) * 100.0 / double(n);
            m_c.Progress.SetTrackProgress(q > 100.0 ? 100 : int(CIntRound(q)));
            m_c.Progress.ServeEvents();
            if (st.CancelPrintFlag) return 3;
        }
    }
    // A transit with no elapsed minutes, such as a single moving point, adds no row.
    if (m_transitOpen && cur.TimeDuration > 0 && !Write(cur)) return failWrite();
    // A stop still held when the points end is as real as one a later row
    // would have flushed.
    if (m_pending && !Write(prev)) return failWrite();

    const long id = st.CurrentReportID;
    SummaryPlan plan;
    // Date and subject summaries are written for GPS reports other than id 2, and the employee
    // variants for employee reports.
    plan.DateSummary = plan.SubjectSummary = IsGPSReport(id) && id != 2;
    plan.EmployeeDate = plan.EmployeeSubject = IsEmployeeReport(id);
    plan.StopAsClock = false;
    const long rc = WriteTrackSummaries(m_c, plan, firstDate, employee, 0);
    // On a summary failure its code is returned as is, and the track status line stays shown.
    if (rc != 0) return rc;
    m_c.Progress.SetTrackStatus(false, QString(), kYellow);
    // A cancel set while the summaries were served still reports 3.
    return st.CancelPrintFlag ? 3 : 0;
}
