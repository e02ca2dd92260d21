/*
 * Drives one GPS report run: checks the inputs, then in one transaction empties the report's
 * tables, collects the subject query's tracks and feeds each track's prefetched points to
 * cTrackCompiler, which writes rows and gathers totals in cReportTotals. After the tracks it
 * writes a summary row per date and a header built from those rows, then commits. Names are cached
 * per run so each subject is looked up once. CancelPrintFlag is checked between tracks and phases,
 * and a cancel rolls the transaction back.
 */
#include "reports/cReportRun.h"
#include "reports/ReportServices.h"

#include "core/BusyCursor.h"
#include "core/COM_DBValues.h"
#include "core/COM_Date.h"
#include "core/COM_Error.h"
#include "core/KorvinMapper.h"
#include "core/MessageBox.h"
#include "core/ProgramTitle.h"
#include "core/globals.h"
#include "platform/db/cDatabase.h"
#include "reports/ReportTotals.h"
#include "reports/ReportWriters.h"
#include "reports/VehicleName.h"
#include "reports/cPointPrefetcher.h"
#include "reports/cTrackCompiler.h"

#include <QHash>

namespace {

const QColor kRed(255, 0, 0);

}  // namespace

cReportRun::cReportRun(ReportState& state, db::cDatabase& database, ReportProgress& progress,
                       ReportAddressLookup& address, ReportDistance distance)
    : EmployeeName([](long e) { return GetEmployeeDisplayName(e, ProgramName()); }),
      VehicleName([](long v) { return GetVehicleName(v); }),
      m_state(state), m_db(database), m_progress(progress), m_address(address),
      m_distance(std::move(distance))
{
}

// Keeps the text for the caller, logs it, and turns an error number of 0 into -1 so a failure
// never reads as success.
long cReportRun::Fail(long number, const QString& text)
{
    m_state.FailureText = text;
    LogError(QStringLiteral("Error occurred in ProcessGPSReport:frmReports1\r\n") + text, QString());
    return number != 0 ? number : -1;
}

bool cReportRun::ReadyReportTables(long reportId)
{
    BusyCursor busy;
    // These seven tables lose only this ReportID's rows; the first failing delete stops the rest
    // and returns false.
    static const char* const kTables[] = {"GPSTrackingRPTHeader", "GPSTrackRPT", "GPSDateSummary",
                                          "EmployeeGPSSummary", "VehicleGPSSummary",
                                          "VehicleDateSummary", "EmployeeDateSummary"};
    for (const char* table : kTables) {
        if (!m_db.Execute(QStringLiteral("Delete from %1 where ReportID = ?").arg(QLatin1String(table)),
                          {qlonglong(reportId)})) {
            LogError(QStringLiteral("Error occurred in ReadyReportTables:frmReports1\r\n") + m_db.LastErrorText());
            return false;
        }
    }
    // Extra1 is emptied whole, whichever report runs.
    if (!m_db.Execute(QStringLiteral("Delete from Extra1"))) {
        LogError(QStringLiteral("Error occurred in ReadyReportTables:frmReports1\r\n") + m_db.LastErrorText());
        return false;
    }
    return true;
}

long cReportRun::GetNextReportNumber()
{
    BusyCursor busy;
    // 0 doubles as the failure value, which ProcessGPSReport treats as an error.
    if (gsDBFolder.isEmpty() || gsDBName.isEmpty()) return 0;
    const QVariant top = m_db.Scalar(QStringLiteral("Select max(ReportNumber) from GPSTrackingRPTHeader"));
    // An invalid result means the query failed; a null maximum means no run yet, so numbering
    // starts at 1; a maximum of 41 gives 42.
    if (!top.isValid()) return 0;
    return top.isNull() ? 1 : long(top.toLongLong()) + 1;
}

long cReportRun::ProcessGPSReport(long reportId, const SubjectQuery& subject)
{
    BusyCursor busy;
    ReportState& st = m_state;
    st.FailureText.clear();
    // Refused before anything is cleared.
    const QString maxSpeed = st.MaxSpeedText.trimmed();
    bool okMax = false;
    const double maxSpeedValue = maxSpeed.toDouble(&okMax);
    // Text such as " 65 " is accepted after trimming; empty or non-numeric text is refused before
    // the transaction opens.
    if (maxSpeed.isEmpty() || !okMax)
        return Fail(-1, QStringLiteral("The maximum speed \"%1\" is not a number.").arg(st.MaxSpeedText));
    if (!IsGPSReport(reportId))
        return Fail(-1, QStringLiteral("Report %1 is not a GPS report.").arg(reportId));
    if (gsDBFolder.isEmpty() || gsDBName.isEmpty())
        return Fail(-1, QStringLiteral("The database location is not set."));

    // Every delete and row below belongs to this transaction; it is committed only on the
    // empty-result path and at the very end.
    db::cTransaction tx(m_db);
    if (!tx.Active()) return Fail(m_db.LastErrorNumber(), m_db.LastErrorText());
    if (!ReadyReportTables(reportId)) return Fail(m_db.LastErrorNumber(), m_db.LastErrorText());

    // The subject query's tracks, each asked for by its number: the subject
    // rows themselves are not read here, every point is read once, by its
    // track's points query.
    struct Track { long Id, Employee, Vehicle; };
    std::vector<Track> tracks;
    {
        // The subject SQL is spliced in as a subquery, its values bound through Params; EXISTS
        // gives each activity row once however many subject rows share its TrackID.
        auto rs = m_db.Prepare(QStringLiteral(
            "SELECT e.TrackID, e.EmployeeNumber, e.VehicleNumber FROM EmployeeTrackActivity e "
            "WHERE EXISTS (SELECT 1 FROM (%1) s WHERE s.TrackID = e.TrackID) ORDER BY e.TrackID").arg(subject.Sql));
        if (!rs || !rs->BindAll(subject.Params))
            return Fail(rs ? rs->LastErrorNumber() : m_db.LastErrorNumber(),
                        rs ? rs->LastErrorText() : m_db.LastErrorText());
        while (rs->Step())
            tracks.push_back({long(rs->ColumnInt64(0)), long(rs->ColumnInt64(1)), long(rs->ColumnInt64(2))});
        // Done tells a finished scan from one that stopped on an error.
        if (!rs->Done()) return Fail(rs->LastErrorNumber(), rs->LastErrorText());
    }
    if (tracks.empty()) {
        // The report's tables stay emptied, as after any run of it.
        if (!tx.Commit()) return Fail(m_db.LastErrorNumber(), m_db.LastErrorText());
        MsgBox(QStringLiteral("There are no records for the selection criteria."), vbInformation, kProgramTitle);
        // 3 is also the cancel code, but here the emptied tables are committed and the message
        // shown.
        return 3;
    }

    // The run number is drawn only once there are tracks, inside the same transaction.
    st.CurrentReportNumber = GetNextReportNumber();
    if (st.CurrentReportNumber == 0) return Fail(m_db.LastErrorNumber(), m_db.LastErrorText());
    st.CurrentReportID = reportId;
    st.NewTrackFlag = st.NewRunFlag = true;
    m_progress.SetReportStatusFrame(QStringLiteral("Processing"));
    m_progress.SetRunProgress(0);

    CommonLocations locations;
    QString error;
    if (!ReadCommonLocations(m_db, locations, &error)) return Fail(m_db.LastErrorNumber(), error);
    cReportWriters writers(m_db);
    cReportTotals totals;
    cTrackCompiler compiler({st, writers, totals, m_progress, m_address, m_distance, locations});
    QHash<long, QString> employeeNames, vehicleNames;
    // The QHash lookups mean EmployeeName and VehicleName, default or replaced, run once per
    // distinct number.
    auto employeeName = [&](long e) {
        auto it = employeeNames.find(e);
        if (it == employeeNames.end()) it = employeeNames.insert(e, EmployeeName(e));
        return *it;
    };
    auto vehicleName = [&](long v) {
        auto it = vehicleNames.find(v);
        if (it == vehicleNames.end()) it = vehicleNames.insert(v, VehicleName(v));
        return *it;
    };

    // Rolls back everything written so far, restores the status frame and returns 3.
    auto cancelled = [&]() {
        tx.Rollback();
        m_progress.SetReportStatusFrame(QStringLiteral("Regular"));
        return 3L;
    };

    cPointPrefetcher::Request request;
    request.DatabasePath = m_db.Path();
    request.Password = gsDBPassword;
    for (const Track& t : tracks) request.Tracks.push_back(t.Id);
    request.StartTime = st.ReportParameters.StartTime;
    request.StopTime = PeriodStopTimeBound(st.ReportParameters.StopTime);
    // Reading starts here, so workers fill tracks while the loop below compiles them.
    cPointPrefetcher prefetcher(std::move(request), Workers, m_distance);

    std::vector<TrackPoint> points;
    for (size_t k = 0; k < tracks.size(); ++k) {
        const Track& t = tracks[k];
        QString line = QStringLiteral("Processing reporting records for :\n");
        // Employee reports name the employee with a trailing " !", the others the vehicle.
        if (IsEmployeeReport(reportId)) line += employeeName(t.Employee) + QStringLiteral(" !");
        else line += vehicleName(t.Vehicle);
        m_progress.SetStatusLine(line, kRed);
        m_progress.ServeEvents();
        // Checked after events are served, so a cancel clicked during the status update stops the
        // run before the track is taken.
        if (st.CancelPrintFlag) return cancelled();

        st.CurrentEmployeeNumber = t.Employee;
        st.CurrentEmployeeName = employeeName(t.Employee);
        st.CurrentVehicleNumber = t.Vehicle;
        st.CurrentVehicleName = vehicleName(t.Vehicle);
        QString readError;
        // Blocks until this track is read; handing back the previous points lets the prefetcher
        // reuse their storage, and a read failure ends the run with the worker's reason.
        if (!prefetcher.Take(k, points, readError)) return Fail(-1, readError);
        const long rc = compiler.ProcessIndividualGPSReport(points, st.CurrentEmployeeNumber, st.CurrentEmployeeName,
                                                            st.CurrentVehicleNumber, st.CurrentVehicleName);
        // A 3 from the compiler and a flag raised during it both take the cancel path.
        if (rc == 3 || st.CancelPrintFlag) return cancelled();
        if (rc != 0) return rc;  // logged by the compiler, FailureText set
        st.NewTrackFlag = false;
        // Track 3 of 8 gives 37.5 before rounding; the cap holds it at 100.
        const double percent = double(k + 1) / double(tracks.size()) * 100.0;
        m_progress.SetRunProgress(percent > 100.0 ? 100 : int(CIntRound(percent)));
        m_progress.ServeEvents();
    }

    m_progress.SetReportStatusFrame(QStringLiteral("CompilingReport"));
    if (st.CancelPrintFlag) return cancelled();

    // Date totals: a middle date without any time (power rows only) gets
    // no row; the last date always does. A date's row drops the seconds
    // left over from its whole minutes, so the run's times are summed from
    // the dates' minutes and seconds and divided once.
    std::vector<cReportWriters::DateRow> dateRows;
    DurationSum runTime, runStopTime;
    // The first and last rows written become the header's start and stop, so the order these dates
    // come in sets them.
    const auto& dates = totals.Dates();
    st.NewTrackFlag = true;
    for (auto it = dates.begin(); it != dates.end(); ++it) {
        const RowTotals& d = it->second;
        cReportWriters::DateRow row;
        row.TotalTime = d.Total.TotalMinutes();
        row.TotalTransitTime = d.TransitMinutes;
        row.TotalStopTime = d.Stop.TotalMinutes();
        row.Stops = d.Stops;
        row.TransitRoutes = d.TransitRoutes;
        row.Mileage = d.Mileage;
        row.Date = it->first;
        row.StartTime = d.FirstStartTime;
        row.StopTime = d.LastStopTime;
        const bool last = std::next(it) == dates.end();
        const bool anyTime = d.Total.Minutes > 0 || d.Total.Seconds > 0 || d.TransitMinutes > 0 || d.Stop.Minutes > 0
                             || d.Stop.Seconds > 0;
        // With dates A, B, C where B holds only power rows, A and C are written and B skipped; C
        // would be written even with no time.
        if (!last && !anyTime) continue;
        // The parsed double maximum goes to the writer here, while the compiler rounds its own
        // copy of the text.
        const long rc = writers.WriteGPSDateSummary(reportId, st.CurrentReportNumber, row, maxSpeedValue,
                                                    st.ReportParameters.TimeInterval);
        if (rc != 0) {
            st.FailureText = writers.LastErrorText();  // logged by the writer
            return rc;
        }
        dateRows.push_back(row);
        // Only written dates add to the run's times, keeping the header in step with its date
        // rows.
        runTime.Add(d.Total);
        runStopTime.Add(d.Stop);
    }

    // Header, from the date rows in date order.
    if (!dateRows.empty()) {
        ReportHeaderRecordType& h = st.ReportHeaderRecord;
        // Reset first so nothing from an earlier run carries into the header.
        h = ReportHeaderRecordType();
        h.ReportID = st.CurrentReportID;
        h.ReportNumber = st.CurrentReportNumber;
        h.StartDate = dateRows.front().Date;
        h.StartTime = dateRows.front().StartTime;
        h.StopDate = dateRows.back().Date;
        h.StopTime = dateRows.back().StopTime;
        // Mileage, routes, transit minutes and stops are plain sums of the date rows; total and
        // stop time come from the minute-and-second sums instead.
        for (const auto& r : dateRows) {
            h.TotalMileage += r.Mileage;
            h.TotalNumberOfTransitRoutes += r.TransitRoutes;
            h.TotalTransittime += r.TotalTransitTime;
            h.TotalNumberOfStops += r.Stops;
        }
        h.totaltime = runTime.TotalMinutes();
        h.TotalStopTime = runStopTime.TotalMinutes();
        h.ReportStartDate = st.ReportParameters.StartDate;
        h.ReportStopDate = st.ReportParameters.StopDate;
        h.ReportStartTime = st.ReportParameters.StartTime;
        // The period as asked; only the queries run to the stop minute's end.
        h.ReportStopTime = st.ReportParameters.StopTime;
        h.ReportStopTimeDuration = st.ReportParameters.TimeInterval;
        // A nonzero result is a failure; its number is not kept, so the run returns -1.
        if (writers.WriteReportHeader(h)) {
            st.FailureText = writers.LastErrorText();  // logged by the writer
            return -1;
        }
    }
    m_progress.SetTrackStatus(false, QString(), kTrackStatusYellow);
    if (st.CancelPrintFlag) return cancelled();
    // Commit follows the last cancel check, so a cancel at any checked point leaves nothing
    // behind.
    if (!tx.Commit()) return Fail(m_db.LastErrorNumber(), m_db.LastErrorText());
    return 0;
}

int cReportRun::DefaultWorkers()
{
    const unsigned n = std::thread::hardware_concurrency();
    // Leaves one hardware thread for the compiler and caps readers at 3: 8 threads give 3, 2 give
    // 1, an unknown count (0) gives 1.
    return int(std::clamp(n > 1 ? n - 1 : 1u, 1u, 3u));
}
