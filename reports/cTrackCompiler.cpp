#include "reports/cTrackCompiler.h"
#include "reports/ReportServices.h"

#include "core/COM_Date.h"
#include "core/COM_Error.h"
#include "reports/ReportClock.h"
#include "reports/ReportDurations.h"
#include "reports/ReportTotals.h"
#include "reports/ReportWriters.h"
#include "reports/cPointPrefetcher.h"

#include "core/RecordingOrder.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kServeIntervalMs = 5;
// The clock is read every so many points only: reading it costs more than
// a point's own work, and this many points take far less than the interval.
constexpr long kPointsPerClockReading = 64;

QString Num(long v) { return QString::number(v); }

}  // namespace

long RowMinutes(const GPSReportRecord& r)
{
    if (r.StartMoment != kNoMoment && r.StopMoment != kNoMoment) return MinutesBetweenMoments(r.StartMoment, r.StopMoment);
    const long d = r.DateOfTracking.toLong();
    return MinutesBetween(d, r.StartTime.toLong(), d, r.StopTime.toLong());
}

long RowSeconds(const GPSReportRecord& r)
{
    if (r.StartMoment != kNoMoment && r.StopMoment != kNoMoment) return SecondsBetweenMoments(r.StartMoment, r.StopMoment);
    const long d = r.DateOfTracking.toLong();
    return SecondsBetween(d, r.StartTime.toLong(), d, r.StopTime.toLong());
}

cTrackCompiler::cTrackCompiler(ReportRunContext context) : m_c(std::move(context)) {}

long cTrackCompiler::StopGapSecondsOf(long code)
{
    switch (code) {
    case 350: return 15;
    case 300: return 30;
    case 450: return 45;
    default: return code * 60;
    }
}

QString cTrackCompiler::StopIntervalText(long code)
{
    switch (code) {
    case 450: return QStringLiteral("45 seconds");
    case 350: return QStringLiteral("15 seconds");
    case 300: return QStringLiteral("30 seconds");
    default: return Num(SecondsToMinutes(StopGapSecondsOf(code))) + QStringLiteral(" minutes");
    }
}

void cTrackCompiler::ResetCurrentRow()
{
    GPSReportRecord& r = m_c.State.CurrentRow;
    r.ReportID = r.ReportNumber = r.EmployeeNumber = r.VehicleNumber = -1;
    r.IsStop = r.IsTransit = r.isPowerREcord = r.KnownLocation = false;
    r.totalMiles = 0.0;
    r.TimeDuration = r.PowerTime = 0;
    r.DateOfTracking.clear();
    r.StartTime.clear();
    r.EmployeeName.clear();
    r.VehicleName.clear();
    r.PowerOnOFF.clear();
    r.StopTime = QStringLiteral("0");
    r.StartMoment = r.StopMoment = kNoMoment;
}

void cTrackCompiler::SetCommon(GPSReportRecord& r) const
{
    r.ReportID = m_c.State.CurrentReportID;
    r.ReportNumber = m_c.State.CurrentReportNumber;
    r.EmployeeNumber = m_employee;
    r.VehicleNumber = m_vehicle;
    r.EmployeeName = m_c.State.CurrentEmployeeName;
    r.VehicleName = m_vehicleName;
    r.KnownLocation = false;
}

GPSReportRecord cTrackCompiler::PowerRowOf(const TrackPoint& p, bool on) const
{
    GPSReportRecord r;
    r.isPowerREcord = true;
    r.LocationName = on ? QStringLiteral("Power ON") : QStringLiteral("Power OFF");
    r.LocationType = on ? QStringLiteral("P") : QStringLiteral("Z");
    r.PowerOnOFF = on ? QStringLiteral("ON") : QStringLiteral("OFF");
    r.DateOfTracking = Num(p.RCVDate);
    r.StartTime = r.StopTime = Num(p.RCVTime);
    SetCommon(r);
    return r;
}

bool cTrackCompiler::Write(const GPSReportRecord& r)
{
    m_writeError = WriteReportRow(m_c, r);
    return m_writeError == 0;
}

bool cTrackCompiler::WritePendingStop(long stopGap)
{
    GPSReportRecord& stop = m_c.State.StopRow;
    // Minutes never carry the seconds marker.
    stop.TimeDuration = stopGap >= 60 ? RowMinutes(stop) : MarkSeconds(stop.TimeDuration);
    return Write(stop);
}

cTrackCompiler::Location cTrackCompiler::LocationText(const TrackPoint& p)
{
    const QString t = MatchLocationNames(m_c.Locations, p.Longitude, p.Latitude, m_slots);
    Location out;
    out.Kind = t.section(QLatin1Char('-'), 0, 0);
    if (out.Kind == QLatin1String("U")) {
        const QString address = m_c.Address.FindClosest(p.Longitude, p.Latitude);
        out.Text = (address.isEmpty() || address == QLatin1String(" ")) ? QStringLiteral("Unknown") : address;
        return out;
    }
    out.Text = JoinedLocationNames(m_slots);
    return out;
}

QString cTrackCompiler::EndLocationText(const TrackPoint& p)
{
    QString t = MatchLocationNames(m_c.Locations, p.Longitude, p.Latitude, m_slots);
    if (t == QLatin1String("U-Unknown")) {
        const QString address = m_c.Address.FindClosest(p.Longitude, p.Latitude);
        if (!address.isEmpty() && address != QLatin1String(" ")) t = address;
    }
    return t;
}

double cTrackCompiler::Miles(const TrackPoint& from, const TrackPoint& to)
{
    double miles = to.SegmentMiles;
    if (miles == kSegmentNotTaken)
        miles = MilesBetween(m_c.Distance, from.Longitude, from.Latitude, to.Longitude, to.Latitude);
    // An impossible coordinate would make the control answer "very far";
    // such a segment counts no miles.
    if (miles == kImpossibleSegment) {
        if (!m_badDistanceLogged)
            LogError(QStringLiteral("Error Occured in ProcessIndividualGPSReport:frmReports1\r\n")
                         + QStringLiteral("A point of the track of %1 on %2 has an impossible position; its segments count no miles.")
                               .arg(m_vehicleName)
                               .arg(to.RCVDate));
        m_badDistanceLogged = true;
        return 0.0;
    }
    return miles;
}

bool cTrackCompiler::ServeIfDue(long done, long count)
{
    if (done % kPointsPerClockReading != 0 || m_sinceServe.elapsed() < kServeIntervalMs) return false;
    m_sinceServe.restart();
    const double q = double(done) * 100.0 / double(count);
    m_c.Progress.SetTrackProgress(q > 100.0 ? 100 : int(CIntRound(q)));
    m_c.Progress.ServeEvents();
    return m_c.State.CancelPrintFlag.load();
}

long cTrackCompiler::Failed(long number, const QString& text)
{
    m_c.State.FailureText = text;
    LogError(QStringLiteral("Error Occured in ProcessIndividualGPSReport:frmReports1\r\n") + text, QString());
    return number != 0 ? number : -1;
}

long cTrackCompiler::ProcessIndividualGPSReport(const std::vector<TrackPoint>& pts, long employee,
                                                const QString& /*employeeName*/, long vehicle,
                                                const QString& vehicleName)
{
    ReportState& st = m_c.State;
    GPSReportRecord& cur = st.CurrentRow;
    GPSReportRecord& stop = st.StopRow;
    m_employee = employee;
    m_vehicle = vehicle;
    m_vehicleName = vehicleName;
    m_writeError = 0;
    m_badDistanceLogged = false;
    st.Speeds = SpeedStatistics();
    long transitSeconds = 0;
    bool transitOpen = false;
    st.NewTrackFlag = true;

    // A track without points adds nothing: there is no date or subject to
    // summarise it under.
    if (pts.empty()) return st.CancelPrintFlag ? 3 : 0;
    bool okMax = false;
    const long maxSpeed = long(CIntRound(st.MaxSpeedText.trimmed().toDouble(&okMax)));
    if (!okMax) return Failed(13, QStringLiteral("Type mismatch"));

    const long stopGap = StopGapSecondsOf(st.ReportParameters.TimeInterval);
    const long count = long(pts.size());
    const long trackDate = pts.front().RCVDate;
    m_c.Progress.SetTrackStatus(true, QStringLiteral(" Processing Tracking Information for ")
                                          + ConvertField2StandardDate(Num(trackDate)), kTrackStatusYellow);
    m_c.Progress.SetTrackProgress(0);
    m_sinceServe.start();

    // The real moment of each point: durations are the time that passed,
    // also across a change of the clocks.
    std::vector<Moment> taken;
    const bool given = std::any_of(pts.begin(), pts.end(), [](const TrackPoint& p) { return p.At != kNoMoment; });
    if (!given) {
        std::vector<StoredTime> times;
        times.reserve(pts.size());
        for (const TrackPoint& p : pts) times.push_back({p.RCVDate, p.RCVTime, 0});
        cLocalClock clock;
        taken = MomentsInOrder(times, clock);
    }
    auto at = [&](long k) { return given ? pts[size_t(k)].At : taken[size_t(k)]; };
    // A row's start or stop time is a point's, with its moment.
    auto startAt = [&](GPSReportRecord& r, long k) {
        r.StartTime = Num(pts[size_t(k)].RCVTime);
        r.StartMoment = at(k);
    };
    auto stopAt = [&](GPSReportRecord& r, long k) {
        r.StopTime = Num(pts[size_t(k)].RCVTime);
        r.StopMoment = at(k);
    };

    bool stopPending = false;
    ResetCurrentRow();
    stop = GPSReportRecord();
    stop.IsTransit = true;
    SetCommon(stop);
    stop.DateOfTracking = Num(trackDate);
    startAt(stop, 0);
    stopAt(stop, 0);

    double pointSpeed = 0;
    // A leg's top speed is the highest of all the points its row spans,
    // taken when the row is written; speeds as the walk takes them (the
    // first point's cut, later ones rounded).
    auto wholeSpeed = [&](long k) {
        return long(k == 0 ? std::trunc(pts.front().Speed) : double(CIntRound(pts[size_t(k)].Speed)));
    };
    auto topOf = [&](long first, long last) {
        long top = wholeSpeed(first);
        for (long k = first + 1; k <= last; ++k) top = std::max(top, wholeSpeed(k));
        return top;
    };
    long legFirst = 0;  // the open leg's first point
    long stopEnd = 0;   // the point that ended the last recorded stop
    long legStop = -1;  // the open leg's last moving point; -1: none yet
    // Over the limit since overLimitMoment: a flag of its own, since a point
    // at midnight has the time 0.
    bool overLimitOpen = false;
    Moment overLimitMoment = kNoMoment;
    auto fail = [&]() { return Failed(m_writeError, QStringLiteral("The report row was not stored.")); };

    for (long i = 0; i < count; ++i) {
        const TrackPoint& p = pts[size_t(i)];
        double gapSeconds = 0;
        if (i == 0) {
            if (p.PowerOnOFF.compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0) {
                cur = PowerRowOf(p, true);
                if (!Write(cur)) return fail();
            }
            const Location loc = LocationText(p);
            cur.IsStop = cur.IsTransit = cur.isPowerREcord = false;
            cur.LocationType = QStringLiteral("S");
            cur.LocationName = QStringLiteral("Begin: ") + loc.Text;
            cur.totalMiles = 0;
            cur.PowerTime = 0;
            cur.TimeDuration = 0;
            cur.DateOfTracking = Num(p.RCVDate);
            startAt(cur, i);
            stopAt(cur, i);
            cur.PowerOnOFF.clear();
            SetCommon(cur);
            pointSpeed = std::trunc(p.Speed);
            if (!Write(cur)) return fail();
            st.Speeds.SpeedSum += pointSpeed;
            st.Speeds.SpeedCount += 1;
            overLimitOpen = pointSpeed >= maxSpeed;
            overLimitMoment = at(i);
        } else {
            const TrackPoint& prev = pts[size_t(i - 1)];
            pointSpeed = double(CIntRound(p.Speed));
            if (pointSpeed >= maxSpeed) {
                if (!overLimitOpen) {
                    overLimitOpen = true;
                } else {
                    const long g = SecondsBetweenMoments(overLimitMoment, at(i));
                    if (g < stopGap) st.Speeds.OverLimitSeconds += g;
                    else overLimitOpen = false;
                }
                overLimitMoment = at(i);
                st.Speeds.OverLimitSpeedSum += long(pointSpeed);
                st.Speeds.OverLimitCount += 1;
            } else if (overLimitOpen) {
                const long g = SecondsBetweenMoments(overLimitMoment, at(i));
                overLimitOpen = false;
                if (g < stopGap) st.Speeds.OverLimitSeconds += g;
            }
            st.Speeds.SpeedSum += pointSpeed;
            st.Speeds.SpeedCount += 1;
            gapSeconds = SecondsBetweenMoments(at(i - 1), at(i));
            cur.totalMiles += Miles(prev, p);
            // Power rows: not at the last point (the end of the walk deals
            // with it); the power-on row goes before the power-off row of
            // the point before it.
            if (p.PowerOnOFF.compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0 && i + 1 < count) {
                st.PowerRow = PowerRowOf(p, true);
                if (!Write(st.PowerRow)) return fail();
                st.PowerRow = PowerRowOf(prev, false);
                if (!Write(st.PowerRow)) return fail();
            }
        }

        if (gapSeconds >= stopGap && i > 0) {
            // Stop: the gap from the previous point to this one.
            const TrackPoint& prev = pts[size_t(i - 1)];
            if (transitOpen) {
                stopAt(cur, i - 1);
                // A leg starts where the last stop ended, unless it began
                // earlier: by the moments, where both are known (the clock
                // times of the hour shown twice do not say which came first),
                // else the times as numbers.
                auto before = [](const QString& time, Moment moment, const QString& other, Moment otherMoment) {
                    if (moment != kNoMoment && otherMoment != kNoMoment) return moment < otherMoment;
                    return time.toLong() < other.toLong();
                };
                const bool fromStopEnd = !(before(cur.StartTime, cur.StartMoment, stop.StartTime, stop.StartMoment)
                                           || before(cur.StartTime, cur.StartMoment, stop.StopTime, stop.StopMoment)
                                           || stop.StopTime.isEmpty());
                if (fromStopEnd) {
                    cur.StartTime = stop.StopTime;
                    cur.StartMoment = stop.StopMoment;
                }
                cur.TimeDuration = RowMinutes(cur);
                transitSeconds += RowSeconds(cur);
                cur.PowerTime = topOf(fromStopEnd ? stopEnd : legFirst, i - 1);
                if (!Write(cur)) return fail();
                cur.totalMiles = 0;
                transitOpen = false;
            } else if (stopPending) {
                if (stopGap < 60) stop.TimeDuration = MarkSeconds(stop.TimeDuration);
                if (!Write(stop)) return fail();
                // The transit between the two stops.
                cur.IsTransit = true;
                cur.IsStop = cur.isPowerREcord = false;
                cur.LocationName = QStringLiteral("In Transit");
                cur.LocationType = QStringLiteral("T");
                // Its one point: the one between the two gaps.
                cur.PowerTime = wholeSpeed(i - 1);
                cur.DateOfTracking = Num(p.RCVDate);
                cur.StartTime = cur.StopTime = stop.StopTime;
                cur.StartMoment = cur.StopMoment = stop.StopMoment;
                cur.TimeDuration = 0;
                cur.PowerOnOFF.clear();
                SetCommon(cur);
                if (!Write(cur)) return fail();
                cur.totalMiles = 0;
                transitOpen = false;
            }
            const Location loc = LocationText(prev);
            stop.IsStop = true;
            stop.IsTransit = stop.isPowerREcord = false;
            stop.LocationType = loc.Kind;
            stop.LocationName = loc.Text;
            stop.PowerTime = 0;
            stop.PowerOnOFF.clear();
            stop.DateOfTracking = Num(prev.RCVDate);
            startAt(stop, i - 1);
            SetCommon(stop);
            stopAt(stop, i);
            stop.TimeDuration = stopGap >= 60 ? RowMinutes(stop) : RowSeconds(stop);
            stopEnd = i;
            transitOpen = false;
            stopPending = true;
        } else {
            // Moving.
            if (transitOpen) {
                // The leg's stop time becomes text, and its duration is
                // taken, only when the leg is written.
                legStop = i;
            } else {
                if (stopPending) {
                    if (!WritePendingStop(stopGap)) return fail();
                    stopPending = false;
                }
                cur.IsTransit = true;
                cur.IsStop = cur.isPowerREcord = false;
                cur.LocationName = QStringLiteral("In Transit");
                cur.LocationType = QStringLiteral("T");
                cur.TimeDuration = 0;
                cur.DateOfTracking = Num(p.RCVDate);
                startAt(cur, i);
                cur.StopTime = QStringLiteral("0");
                cur.StopMoment = kNoMoment;
                legStop = -1;
                legFirst = i;
                cur.PowerOnOFF.clear();
                SetCommon(cur);
                transitOpen = true;
            }
        }

        if (ServeIfDue(i + 1, count)) return 3;
    }

    // The end of the walk.
    const TrackPoint& last = pts.back();
    if (count == 1) {
        pointSpeed = std::trunc(last.Speed);
        st.Speeds.SpeedSum += pointSpeed;
        st.Speeds.SpeedCount += 1;
    }
    if (transitOpen) {
        if (legStop >= 0) stopAt(cur, legStop);
        cur.IsTransit = true;
        cur.IsStop = cur.isPowerREcord = false;
        cur.LocationName = QStringLiteral("In Transit");
        cur.LocationType = QStringLiteral("T");
        // A power-on at the last point ends the leg at the point before it.
        const long legLast = last.PowerOnOFF == QLatin1String("ON") ? std::max(legFirst, count - 2) : count - 1;
        cur.PowerTime = topOf(legFirst, legLast);
        if (count == 1) {
            TrackPoint self = last;  // the distance from the point to itself
            self.SegmentMiles = kSegmentNotTaken;
            cur.totalMiles += Miles(last, self);
        }
        cur.TimeDuration = RowMinutes(cur);
        transitSeconds += RowSeconds(cur);
        cur.DateOfTracking = Num(last.RCVDate);
        cur.PowerOnOFF.clear();
        SetCommon(cur);
        // A leg without a start of its own starts at the last point; one
        // that opened at midnight has the start "0" and keeps it.
        if (cur.StartTime.isEmpty()) startAt(cur, count - 1);
        if (last.PowerOnOFF == QLatin1String("ON"))
            stopAt(cur, count > 1 ? count - 2 : 0);
        else
            stopAt(cur, count - 1);
        if (!Write(cur)) return fail();
        cur.totalMiles = 0;
    }
    // A track that ends parked: the stop is as real as one followed by a
    // move, and its minutes belong in the date and subject totals.
    if (stopPending && !WritePendingStop(stopGap)) return fail();

    const QString endText = EndLocationText(last);
    cur.IsStop = cur.IsTransit = cur.isPowerREcord = false;
    cur.LocationName = QStringLiteral("End: ") + endText;
    cur.LocationType = QStringLiteral("X");
    cur.totalMiles = 0;
    cur.PowerTime = 0;
    cur.DateOfTracking = Num(last.RCVDate);
    cur.PowerOnOFF.clear();
    startAt(cur, count - 1);
    stopAt(cur, count - 1);
    cur.TimeDuration = 0;
    SetCommon(cur);
    if (!Write(cur)) return fail();
    if (last.PowerOnOFF == QLatin1String("ON")) {
        st.PowerRow = PowerRowOf(last, false);
        if (!Write(st.PowerRow)) return fail();
    }

    SummaryPlan plan;
    plan.EmployeeDate = plan.StopAsClock = HasEmployeeDateSummary(st.CurrentReportID);
    plan.ParameterRow = st.CurrentReportID == 1 || st.CurrentReportID == 2;
    plan.ParameterRowPerVehicle = IsVehicleReport(st.CurrentReportID);
    plan.EmployeeSubject = HasEmployeeSubjectSummary(st.CurrentReportID);
    const long rc = WriteTrackSummaries(m_c, plan, trackDate, employee, transitSeconds);
    if (rc != 0) return rc;
    m_c.Progress.SetTrackStatus(false, QString(), kTrackStatusYellow);
    m_c.Progress.SetTrackProgress(0);
    return st.CancelPrintFlag ? 3 : 0;
}

