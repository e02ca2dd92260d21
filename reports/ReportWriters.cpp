/*
 * Writes the GPS report work tables through prepared statements built on first use and cached in
 * the writer object, one per subject kind where the table depends on it. Each writer binds its
 * record's values in the column order of its SQL and runs the statement. On failure it passes a
 * fixed first line, the error number and the error text to Fail. Date summaries and Extra1 rows
 * are updated in place or inserted when missing, so one key keeps one row. Subject rows are also
 * updated or inserted, but their update adds to the stored totals.
 */
#include "reports/ReportWriters.h"

#include "core/COM_Date.h"
#include "core/COM_Error.h"
#include "platform/db/cDatabase.h"

namespace {

// Separates the first line of a logged failure from its detail text.
const QString kNewLine = QStringLiteral("\r\n");

// Digits of a date or time number; ok false for anything else.
long NumberOfText(const QString& text, bool* ok)
{
    // Surrounding blanks are trimmed first, so " 930 " parses as 930. An empty or non-digit text
    // sets ok false, and the caller then reports a type mismatch.
    return text.trimmed().toLong(ok);
}

// The values double as indexes into the two-slot statement arrays, one slot per subject kind.
enum Kind { kVehicle = 0, kEmployee = 1 };

QString SubjectColumn(int kind) { return kind == kEmployee ? QStringLiteral("EmployeeNumber") : QStringLiteral("VehicleNumber"); }
QString DateTable(int kind) { return kind == kEmployee ? QStringLiteral("EmployeeDateSummary") : QStringLiteral("VehicleDateSummary"); }
QString SubjectTable(int kind) { return kind == kEmployee ? QStringLiteral("EmployeeGPSSummary") : QStringLiteral("VehicleGPSSummary"); }

}  // namespace

cReportWriters::cReportWriters(db::cDatabase& database) : m_db(database) {}
cReportWriters::~cReportWriters() = default;

// Keeps the text for LastErrorText and logs the first line and the text joined by CRLF. It answers
// the error number, or -1 when that number is 0, so a failure never reads as success.
long cReportWriters::Fail(const QString& firstLine, long number, const QString& text)
{
    m_lastError = text;
    LogError(firstLine + kNewLine + text, QString());
    return number != 0 ? number : -1;
}

bool cReportWriters::WriteReportHeader(const ReportHeaderRecordType& h)
{
    // Prepared once and reused; when preparing fails the pointer stays null, so the next call
    // prepares again.
    if (!m_header)
        m_header = m_db.Prepare(QStringLiteral(
            "INSERT INTO GPSTrackingRPTHeader (ReportNumber, ReportID, totaltime, TotalTransittime, "
            "TotalStopTime, TotalNumberOfStops, TotalNumberOfTransitRoutes, TotalMileage, StartDate, "
            "StartTime, StopDate, StopTime, ReportStartDate, ReportStartTime, ReportStopDate, "
            "ReportStopTime, ReportStopTimeDuration) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    const QString first = QStringLiteral("Error occurred in the Write Report Header routine in frmReports1!");
    if (!m_header) {
        Fail(first, m_db.LastErrorNumber(), m_db.LastErrorText());
        // This writer answers true for failure and false for success, the opposite sense of the
        // long-returning writers; Fail's number is dropped.
        return true;
    }
    // The values follow the INSERT's column list one for one, with TotalMileage the only double.
    const db::Params p = {qlonglong(h.ReportNumber), qlonglong(h.ReportID), qlonglong(h.totaltime),
                          qlonglong(h.TotalTransittime), qlonglong(h.TotalStopTime),
                          qlonglong(h.TotalNumberOfStops), qlonglong(h.TotalNumberOfTransitRoutes),
                          h.TotalMileage, qlonglong(h.StartDate), qlonglong(h.StartTime),
                          qlonglong(h.StopDate), qlonglong(h.StopTime), qlonglong(h.ReportStartDate),
                          qlonglong(h.ReportStartTime), qlonglong(h.ReportStopDate),
                          qlonglong(h.ReportStopTime), qlonglong(h.ReportStopTimeDuration)};
    if (!m_header->Execute(p)) {
        Fail(first, m_header->LastErrorNumber(), m_header->LastErrorText());
        return true;
    }
    return false;
}

long cReportWriters::WriteCurrentGPSRecord(const GPSReportRecord& r, long timeInterval)
{
    const QString first = QStringLiteral("Critical Error occurred in WriteCurrentGPSRecord in frmReports1!");
    bool okDate = false, okStart = false, okStop = false;
    const long date = NumberOfText(r.DateOfTracking, &okDate);
    const long start = NumberOfText(r.StartTime, &okStart);
    const long stop = NumberOfText(r.StopTime, &okStop);
    // The three texts are checked before any statement work, so a non-numeric date or time writes
    // nothing and answers 13.
    if (!okDate || !okStart || !okStop)
        return Fail(first, 13, QStringLiteral("Type mismatch"));
    // knownlocation is the literal 1, so nineteen columns take eighteen placeholders, and the bind
    // indexes below skip that column.
    if (!m_row)
        m_row = m_db.Prepare(QStringLiteral(
            "INSERT INTO GPSTrackRPT (ReportNumber, ReportID, DateOfTracking, isPowerREcord, IsTransit, "
            "IsStop, totalMiles, knownlocation, LocationType, LocationName, TimeDuration, EmployeeNumber, "
            "VehicleNumber, VehicleName, EmployeeName, StartTime, StopTime, PowerOnOFF, PowerTime) "
            "VALUES (?,?,?,?,?,?,?,1,?,?,?,?,?,?,?,?,?,?,?)"));
    if (!m_row) return Fail(first, m_db.LastErrorNumber(), m_db.LastErrorText());
    db::cStatement& s = *m_row;
    // Indexes 1 to 18 follow the placeholders in order, with the three flags stored as 0 or 1.
    s.BindInt64(1, r.ReportNumber);
    s.BindInt64(2, r.ReportID);
    s.BindInt64(3, date);
    s.BindInt64(4, r.isPowerREcord ? 1 : 0);
    s.BindInt64(5, r.IsTransit ? 1 : 0);
    s.BindInt64(6, r.IsStop ? 1 : 0);
    s.BindDouble(7, r.totalMiles);
    s.BindText(8, r.LocationType);
    s.BindText(9, r.LocationName);
    s.BindInt64(10, r.TimeDuration);
    s.BindInt64(11, r.EmployeeNumber);
    s.BindInt64(12, r.VehicleNumber);
    s.BindText(13, r.VehicleName);
    s.BindText(14, r.EmployeeName);
    s.BindInt64(15, start);
    s.BindInt64(16, stop);
    s.BindText(17, r.PowerOnOFF.isEmpty() ? QStringLiteral("NA") : r.PowerOnOFF);
    // Transit rows keep their own PowerTime; any other row stores the caller's timeInterval, e.g.
    // a stop row with timeInterval 5 stores 5.
    s.BindInt64(18, r.IsTransit ? r.PowerTime : timeInterval);
    if (!s.Run()) return Fail(first, s.LastErrorNumber(), s.LastErrorText());
    return 0;
}

long cReportWriters::WriteCurrentDateSummaryRecord(const SummaryRecord& d, const QString& kindText,
                                                   long reportStartTime, long reportStopTime)
{
    const QString first = QStringLiteral("Error occurred in the WriteCurrentDateSummaryRecord routine in frmReports1.");
    int kind;
    // The kind must match exactly; "vehicle" in lower case or any other text fails with 3001
    // before the date is parsed.
    if (kindText == QLatin1String("Vehicle")) kind = kVehicle;
    else if (kindText == QLatin1String("Employee")) kind = kEmployee;
    else return Fail(first, 3001, QStringLiteral("Invalid argument."));
    bool okDate = false;
    const long date = NumberOfText(d.Date, &okDate);
    if (!okDate) return Fail(first, 13, QStringLiteral("Type mismatch"));
    const QString col = SubjectColumn(kind);
    // Both statements of a kind are prepared together, with the kind's table and subject column
    // put into the SQL.
    if (!m_dateUpdate[kind]) {
        m_dateUpdate[kind] = m_db.Prepare(QStringLiteral(
            "UPDATE %1 SET totaltime = ?, TotalTransittime = ?, TotalStopTime = ?, TotalNumberOfStops = ?, "
            "TotalNumberOfTransitRoutes = ?, TotalMileage = ?, MaxSpeed = ?, MinSpeed = ? "
            "WHERE ReportNumber = ? AND ReportID = ? AND %2 = ? AND \"Date\" = ?").arg(DateTable(kind), col));
        m_dateInsert[kind] = m_db.Prepare(QStringLiteral(
            "INSERT INTO %1 (totaltime, TotalTransittime, TotalStopTime, TotalNumberOfStops, "
            "TotalNumberOfTransitRoutes, TotalMileage, MaxSpeed, MinSpeed, ReportNumber, ReportID, %2, \"Date\") "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)").arg(DateTable(kind), col));
    }
    if (!m_dateUpdate[kind] || !m_dateInsert[kind]) return Fail(first, m_db.LastErrorNumber(), m_db.LastErrorText());
    // One list serves both statements, because the update's SET values followed by its WHERE keys
    // have the same order as the insert's columns.
    const db::Params p = {qlonglong(d.totaltime), qlonglong(d.TotalTransittime), qlonglong(d.TotalStopTime),
                          qlonglong(d.TotalNumberOfStops), qlonglong(d.TotalNumberOfTransitRoutes),
                          d.TotalMileage, qlonglong(reportStartTime), qlonglong(reportStopTime),
                          qlonglong(d.ReportNumber), qlonglong(d.ReportID),
                          qlonglong(kind == kEmployee ? d.EmployeeNumber : d.VehicleNumber), qlonglong(date)};
    if (!m_dateUpdate[kind]->Execute(p))
        return Fail(first, m_dateUpdate[kind]->LastErrorNumber(), m_dateUpdate[kind]->LastErrorText());
    // RowsAffected is read from the connection right after the update. Zero means no row of this
    // run, subject and date existed, so the same values are inserted; a second call therefore
    // replaces the first call's totals.
    if (m_db.RowsAffected() == 0 && !m_dateInsert[kind]->Execute(p))
        return Fail(first, m_dateInsert[kind]->LastErrorNumber(), m_dateInsert[kind]->LastErrorText());
    return 0;
}

long cReportWriters::WriteCurrentGPSSummaryRecord(const SummaryRecord& s, const QString& kindText)
{
    // This writer has no failure handler of its own: its failures are the
    // per-track compiler's, which logs them.
    const QString first = QStringLiteral("Error Occured in ProcessIndividualGPSReport:frmReports1");
    // Any text but exactly "Employee", empty included, selects the vehicle tables; no kind is
    // rejected here.
    const int kind = kindText == QLatin1String("Employee") ? kEmployee : kVehicle;
    const QString col = SubjectColumn(kind);
    if (!m_subjectUpdate[kind]) {
        // The update adds each value to the stored one, so the record must hold only the growth
        // since the last call; e.g. a stored totaltime of 40 plus a passed 15 leaves 55.
        m_subjectUpdate[kind] = m_db.Prepare(QStringLiteral(
            "UPDATE %1 SET totaltime = totaltime + ?, TotalTransittime = TotalTransittime + ?, "
            "TotalStopTime = TotalStopTime + ?, TotalNumberOfStops = TotalNumberOfStops + ?, "
            "TotalNumberOfTransitRoutes = TotalNumberOfTransitRoutes + ?, TotalMileage = TotalMileage + ? "
            "WHERE ReportNumber = ? AND ReportID = ? AND %2 = ?").arg(SubjectTable(kind), col));
        m_subjectInsert[kind] = m_db.Prepare(QStringLiteral(
            "INSERT INTO %1 (totaltime, TotalTransittime, TotalStopTime, TotalNumberOfStops, "
            "TotalNumberOfTransitRoutes, TotalMileage, ReportNumber, ReportID, %2) VALUES (?,?,?,?,?,?,?,?,?)")
                                                .arg(SubjectTable(kind), col));
    }
    if (!m_subjectUpdate[kind] || !m_subjectInsert[kind]) return Fail(first, m_db.LastErrorNumber(), m_db.LastErrorText());
    // As with the date summary, these nine values fit both the update's SET-then-WHERE order and
    // the insert's column order.
    const db::Params p = {qlonglong(s.totaltime), qlonglong(s.TotalTransittime), qlonglong(s.TotalStopTime),
                          qlonglong(s.TotalNumberOfStops), qlonglong(s.TotalNumberOfTransitRoutes),
                          s.TotalMileage, qlonglong(s.ReportNumber), qlonglong(s.ReportID),
                          qlonglong(kind == kEmployee ? s.EmployeeNumber : s.VehicleNumber)};
    if (!m_subjectUpdate[kind]->Execute(p))
        return Fail(first, m_subjectUpdate[kind]->LastErrorNumber(), m_subjectUpdate[kind]->LastErrorText());
    // When no row matched, the insert stores the values as the subject's first totals of the run.
    if (m_db.RowsAffected() == 0 && !m_subjectInsert[kind]->Execute(p))
        return Fail(first, m_subjectInsert[kind]->LastErrorNumber(), m_subjectInsert[kind]->LastErrorText());
    return 0;
}

long cReportWriters::WriteGPSDateSummary(long reportId, long reportNumber, const DateRow& r, double maxSpeed,
                                         long minSpeed)
{
    const QString first = QStringLiteral("Error occurred in ProcessGPSReport:frmReports1");
    if (!m_gpsDate)
        m_gpsDate = m_db.Prepare(QStringLiteral(
            "INSERT INTO GPSDateSummary (ReportID, ReportNumber, TotalTime, TotalTransitTime, TotalStopTime, "
            "TotalNumberOfStops, TotalNumberOfTransitRoutes, TotalMileage, \"Date\", MaxSpeed, MinSpeed, "
            "StartTime, StopTime) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    if (!m_gpsDate) return Fail(first, m_db.LastErrorNumber(), m_db.LastErrorText());
    // maxSpeed is bound as a double, minSpeed as an integer.
    const db::Params p = {qlonglong(reportId), qlonglong(reportNumber), qlonglong(r.TotalTime),
                          qlonglong(r.TotalTransitTime), qlonglong(r.TotalStopTime), qlonglong(r.Stops),
                          qlonglong(r.TransitRoutes), r.Mileage, qlonglong(r.Date), maxSpeed,
                          qlonglong(minSpeed), qlonglong(r.StartTime), qlonglong(r.StopTime)};
    if (!m_gpsDate->Execute(p)) return Fail(first, m_gpsDate->LastErrorNumber(), m_gpsDate->LastErrorText());
    return 0;
}

long cReportWriters::WriteParameterRow(long trackDate, long subject, const SpeedStatistics& sp, long transitSeconds,
                                       long subjectTransitMinutes, const QString& maxSpeedText,
                                       const QString& stopInterval)
{
    const QString first = QStringLiteral("Error Occured in ProcessIndividualGPSReport:frmReports1");
    // The find, insert and update statements are prepared together on first use.
    if (!m_extraFind) {
        m_extraFind = m_db.Prepare(
            QStringLiteral("SELECT rowid FROM Extra1 WHERE UniqueID = ? AND OtherID = ? ORDER BY rowid LIMIT 1"));
        m_extraInsert = m_db.Prepare(QStringLiteral(
            "INSERT INTO Extra1 (OtherID, Extra1, Extra2, Extra3, Extra4, Extra5, Extra6, Extra7, Extra8, uniqueID) "
            "VALUES (?,?,?,?,?,?,?,?,?,?)"));
        m_extraUpdate = m_db.Prepare(QStringLiteral(
            "UPDATE Extra1 SET OtherID = ?, Extra1 = ?, Extra2 = ?, Extra3 = ?, Extra4 = ?, Extra5 = ?, "
            "Extra6 = ?, Extra7 = ?, Extra8 = ?, uniqueID = ? WHERE rowid = ?"));
    }
    if (!m_extraFind || !m_extraInsert || !m_extraUpdate)
        return Fail(first, m_db.LastErrorNumber(), m_db.LastErrorText());
    // Resetting before binding lets the cached query run again from its start.
    m_extraFind->Reset();
    m_extraFind->BindInt64(1, trackDate);
    m_extraFind->BindInt64(2, subject);
    const bool exists = m_extraFind->Step();
    // A false Step means "no row" only when the statement reports itself done; otherwise the step
    // failed and is logged.
    if (!exists && !m_extraFind->Done())
        return Fail(first, m_extraFind->LastErrorNumber(), m_extraFind->LastErrorText());
    // Only the lowest rowid among matches is taken, so with duplicate UniqueID and OtherID rows
    // that one alone is rewritten.
    const qint64 rowid = exists ? m_extraFind->ColumnInt64(0) : 0;
    // Reset again so the query holds no open result while the update or insert runs.
    m_extraFind->Reset();

    // The row is printed as the subject's mean speed of the date, whether it
    // is new or not.
    const QVariant mean = sp.SpeedCount > 0 ? sp.SpeedSum / double(sp.SpeedCount) : 0.0;
    // The over-limit seconds become minutes, both for the stored value and for the share below.
    const long overMinutes = SecondsToMinutes(sp.OverLimitSeconds);
    // The share is the over-limit minutes as a whole percentage of the transit minutes, rounded by
    // CIntRound. For example, 30 of 120 minutes gives 25, and zero or negative transit minutes
    // give 0.
    const long share = subjectTransitMinutes > 0
                           ? long(CIntRound(double(overMinutes) * 100.0 / double(subjectTransitMinutes)))
                           : 0;
    // Values follow the insert's column order with uniqueID last; maxSpeedText goes through Val,
    // and stopInterval stays text.
    db::Params p = {qlonglong(subject), mean, qlonglong(transitSeconds), qlonglong(overMinutes), qlonglong(share),
                    qlonglong(sp.OverLimitSpeedSum), qlonglong(sp.OverLimitCount), Val(maxSpeedText), stopInterval,
                    qlonglong(trackDate)};
    db::cStatement& s = exists ? *m_extraUpdate : *m_extraInsert;
    // The update takes the same ten values plus the found rowid as its eleventh, the WHERE key.
    if (exists) p << qlonglong(rowid);
    if (!s.Execute(p)) return Fail(first, s.LastErrorNumber(), s.LastErrorText());
    return 0;
}
