/*
 * Builds what a print needs to check and fetch a report's records. GetReportSelection sorts a
 * report number into a GPS point query or a time-report formula. RecordCheckQuery turns that
 * selection into a single-row "SELECT 1" statement, and CheckForReportRecords runs it. The GPS
 * point query and its record check share one condition and one FROM clause, so both look at the
 * same rows. GPSSelectionFormula gives the formula text for a GPS report's own records.
 */
#include "reports/ReportQueries.h"

#include "core/BusyCursor.h"
#include "core/COM_Date.h"
#include "platform/db/cDatabase.h"
#include "platform/report/cSelectionFormula.h"

bool IsPrintableGPSReport(long id)
{
    switch (id) {
    case 1: case 2: case 8: case 12: case 21: case 22: case 28: case 30: case 31: return true;
    default: return false;
    }
}

bool IsTimeReport(long id)
{
    // 103 is left out. For example, 103 gives false while 102 and 104 give true.
    return id == 101 || id == 102 || (id >= 104 && id <= 109);
}

SubjectQuery GPSPointQuery::Condition() const
{
    SubjectQuery q;
    q.Sql = QStringLiteral("GPSCoordinates.RCVDate >= ? AND GPSCoordinates.RCVDate <= ? "
                           "AND GPSCoordinates.RCVTime >= ? AND GPSCoordinates.RCVTime <= ?");
    // The values go in the same order as the placeholders: the four period values, then a vehicle
    // and an employee for each pair.
    q.Params = {qlonglong(StartDate), qlonglong(StopDate), qlonglong(StartTime), qlonglong(PeriodStopTimeBound(StopTime))};
    // No pair selects nothing: the print flow asks for a unit before it gets here.
    QStringList pairs;
    for (const ReportPair& p : Pairs) {
        pairs << QStringLiteral("(EmployeeTrackActivity.VehicleNumber = ? AND EmployeeTrackActivity.EmployeeNumber = ?)");
        q.Params << qlonglong(p.Vehicle) << qlonglong(p.Employee);
    }
    // With no pair the condition ends in " AND 0", so the query returns no row rather than every
    // pair's points. With two pairs the SQL ends in " AND ((...) OR (...))" and Params holds 4 +
    // 2*2 = 8 values.
    q.Sql += pairs.isEmpty() ? QStringLiteral(" AND 0") : QStringLiteral(" AND (%1)").arg(pairs.join(QStringLiteral(" OR ")));
    return q;
}

namespace {
const QString kPointFrom = QStringLiteral(
    "FROM EmployeeTrackActivity INNER JOIN GPSCoordinates ON EmployeeTrackActivity.TrackID = GPSCoordinates.TrackID ");
}

SubjectQuery GPSPointQuery::ToSql() const
{
    SubjectQuery q = Condition();
    // The text added around the condition has no "?", so the values from Condition still line up
    // with the placeholders.
    q.Sql = QStringLiteral("SELECT EmployeeTrackActivity.*, GPSCoordinates.* ") + kPointFrom + QStringLiteral("WHERE ")
            + q.Sql
            + QStringLiteral(" ORDER BY EmployeeTrackActivity.TrackID, GPSCoordinates.RCVDate, GPSCoordinates.RCVTime");
    return q;
}

ReportSelection GetReportSelection(long reportId, const ReportParametersRecord& period,
                                   const std::vector<ReportPair>& checked)
{
    BusyCursor busy;
    ReportSelection s;
    const QString id = QString::number(reportId);
    // GPS reports are tested first. Any number in no branch gets an empty selection: no Gps and an
    // empty Formula.
    if (IsPrintableGPSReport(reportId)) {
        s.Gps = GPSPointQuery{period.StartDate, period.StopDate, period.StartTime, period.StopTime, checked};
    } else if (reportId == 101 || reportId == 102) {
        s.Formula = QStringLiteral("{TimeReportsSummary.ReportID} = ") + id;
    } else if (reportId >= 104 && reportId <= 106) {
        s.Formula = QStringLiteral("{TimeReportsHeader.ReportID} = ") + id;
    } else if (reportId == 107) {
        s.Formula = QStringLiteral("{TimeReportsHeader.ReportID} = ") + id
                    + QStringLiteral(" AND {TimeReportsData.RecordType} = 'TIME' ");
    } else if (reportId == 108) {
        s.Formula = QStringLiteral("{TimeReportsHeader.ReportID} = ") + id
                    + QStringLiteral(" AND {TimeReportsData.CustomerNumber} <> 0 AND {TimeReportsData.RecordType} <> 'TIME' ");
    } else if (reportId == 109) {
        s.Formula = QStringLiteral("{TimeReportsData.ReportID} = ") + id
                    + QStringLiteral(" AND {TimeReportsData.VehicleNumber} <> 0 AND {TimeReportsData.Total} <> 0 ");
    }
    return s;
}

namespace {

// The tables a report's records come from (the FROM part of its query).
QString RecordSource(long id)
{
    // Reports 101 to 107, except 103, share one three-table join. GPS report numbers never get
    // here when the selection came from GetReportSelection, because a Gps selection is handled
    // before this is called.
    if ((id >= 101 && id <= 107) && id != 103)
        return QStringLiteral("(TimeReportsHeader INNER JOIN TimeReportsSummary ON TimeReportsHeader.ReportID = "
                              "TimeReportsSummary.ReportID) INNER JOIN TimeReportsData ON TimeReportsHeader.ReportID = "
                              "TimeReportsData.ReportID");
    if (id == 108)
        return QStringLiteral("((TimeReportsData INNER JOIN CustomerReportSummary ON TimeReportsData.ReportID = "
                              "CustomerReportSummary.ReportID) INNER JOIN TimeReportsDayHeader ON "
                              "CustomerReportSummary.ReportID = TimeReportsDayHeader.ReportID) INNER JOIN "
                              "TimeReportsHeader ON TimeReportsDayHeader.ReportID = TimeReportsHeader.ReportID");
    if (id == 109)
        return QStringLiteral(
            "((TimeReportsData INNER JOIN VehicleReportSummary ON (TimeReportsData.VehicleNumber = "
            "VehicleReportSummary.VehicleID) AND (TimeReportsData.\"Date\" = VehicleReportSummary.\"Date\") AND "
            "(TimeReportsData.ReportID = VehicleReportSummary.ReportID)) INNER JOIN TimeReportsDayHeader ON "
            "(VehicleReportSummary.\"Date\" = TimeReportsDayHeader.\"Date\") AND (VehicleReportSummary.ReportID = "
            "TimeReportsDayHeader.ReportID)) INNER JOIN VehicleSummary ON (VehicleReportSummary.VehicleID = "
            "VehicleSummary.VehicleID) AND (VehicleReportSummary.ReportID = VehicleSummary.ReportID)");
    if (id >= 110 && id <= 112)
        return QStringLiteral("(VehicleInfo INNER JOIN VehicleIssue ON VehicleInfo.VehicleNumber = "
                              "VehicleIssue.VehicleNumber) INNER JOIN EmployeeInfo ON VehicleIssue.EmployeeID = "
                              "EmployeeInfo.EmployeeNumber");
    switch (id) {
    case 200: case 201: case 206: case 207:
        return QStringLiteral("InventoryHistory INNER JOIN Inventory ON InventoryHistory.InventoryNumber = "
                              "Inventory.InventoryNumber");
    case 202: case 203: case 204: return QStringLiteral("Inventory");
    case 3: case 6: return QStringLiteral("PatientInfo");
    case 4: return QStringLiteral("CommonLocations");
    case 5: return QStringLiteral("EmployeeInfo");
    case 10: return QStringLiteral("BranchInfo");
    case 11: case 33: return QStringLiteral("CustomerInfo");
    // An empty result tells RecordCheckQuery that the report has no record query.
    default: return QString();
    }
}

}  // namespace

std::optional<SubjectQuery> RecordCheckQuery(db::cDatabase& database, const ReportSelection& selection,
                                             long reportId, QString* error)
{
    if (selection.Gps) {
        SubjectQuery q = selection.Gps->Condition();
        // The check reuses kPointFrom and Condition, so it matches exactly the rows that ToSql
        // would fetch. LIMIT 1 stops at the first one.
        q.Sql = QStringLiteral("SELECT 1 ") + kPointFrom + QStringLiteral("WHERE ") + q.Sql + QStringLiteral(" LIMIT 1");
        return q;
    }
    const QString source = RecordSource(reportId);
    if (source.isEmpty()) {
        if (error) *error = QStringLiteral("Report %1 has no record query.").arg(reportId);
        return std::nullopt;
    }
    SubjectQuery q;
    // Reports with an empty formula, such as 3 or 10, are checked against their whole source table
    // with no WHERE.
    q.Sql = QStringLiteral("SELECT 1 FROM ") + source;
    // A formula that ends in "ALL" selects every record.
    const QString formula = selection.Formula.trimmed();
    // The "ALL" test is case-sensitive and is made on the trimmed text.
    if (!formula.isEmpty() && !formula.endsWith(QLatin1String("ALL"))) {
        const auto parsed = cSelectionFormula::Parse(formula, cSelectionFormula::SchemaCheck(database));
        if (!parsed.Ok) {
            if (error)
                *error = QStringLiteral("The selection formula is malformed at position %1: %2")
                             .arg(parsed.ErrorPosition + 1).arg(parsed.ErrorText);
            return std::nullopt;
        }
        // Only the parser's condition and its bound values go into the SQL, never the formula text
        // itself.
        q.Sql += QStringLiteral(" WHERE ") + parsed.Condition;
        q.Params = parsed.Params;
    }
    q.Sql += QStringLiteral(" LIMIT 1");
    return q;
}

long CheckForReportRecords(db::cDatabase& database, const ReportSelection& selection, long reportId, QString* error)
{
    BusyCursor busy;
    const auto query = RecordCheckQuery(database, selection, reportId, error);
    // A missing query and an error number of 0 both become -1, so a failure is never read as 0,
    // which means "has records".
    if (!query) return -1;
    auto st = database.Prepare(query->Sql);
    if (!st || !st->BindAll(query->Params)) {
        if (error) *error = st ? st->LastErrorText() : database.LastErrorText();
        const long n = st ? st->LastErrorNumber() : database.LastErrorNumber();
        return n ? n : -1;
    }
    // A true Step means one row exists. The statement is reset before returning 0.
    if (st->Step()) {
        st->Reset();
        return 0;
    }
    // A false Step that is not Done is a stepping error, not an empty result.
    if (!st->Done()) {
        if (error) *error = st->LastErrorText();
        return st->LastErrorNumber() ? st->LastErrorNumber() : -1;
    }
    return 3;
}

QString GPSSelectionFormula(long reportId)
{
    // Reports without a suffix keep a trailing blank. For example, report 1 gives
    // "{GPSTrackRPT.ReportID} = 1 " and report 12 gives "{GPSTrackRPT.ReportID} = 12 AND
    // {GPSTrackRPT.IsPowerRecord}".
    QString suffix = QStringLiteral(" ");
    switch (reportId) {
    case 2: suffix = QStringLiteral(" AND ({GPSTrackRPT.IsTransit} AND {GPSTrackRPT.TimeDuration} >= 0)"); break;
    case 8: case 28:
        suffix = QStringLiteral(" AND {GPSTrackRPT.IsStop} AND Not({GPSTrackRPT.TimeDuration} <= 0)");
        break;
    case 12: case 22: suffix = QStringLiteral(" AND {GPSTrackRPT.IsPowerRecord}"); break;
    default: break;
    }
    return QStringLiteral("{GPSTrackRPT.ReportID} = ") + QString::number(reportId) + suffix;
}
