/*
 * Supports the export choosers. FillSubjectList builds subject lines from track activity, and
 * ApplySubjectChoice turns the checked line into glSubjectTrackIDs and glSubjectTrackID.
 * LayoutMonth and the field-date builders lay out a calendar month. DaysWithData finds which days
 * of that month have records for the chosen table. A failure of the list comes back as one message
 * line with track id 0.
 */
#include "export/ExportChoosers.h"

#include "core/COM_Date.h"
#include "core/COM_Error.h"
#include "export/PonteraServices.h"

#include <QDate>
#include <QStringList>

namespace pontera {

namespace {
constexpr int kTrackLimit = 2500;
}

std::vector<SubjectLine> FillSubjectList(db::cDatabase& database, bool mainProgramNames)
{
    std::vector<SubjectLine> lines;
    const QVariant tracks = database.Scalar(QStringLiteral("SELECT count(*) FROM EmployeeTrackActivity"));
    if (!tracks.isValid()) {
        lines.push_back({QStringLiteral("Track activity not available."), 0});
        return lines;
    }
    // A count of 2500 or more shows the purge message and gives no subjects; the subject query
    // below is not run.
    if (tracks.toLongLong() >= kTrackLimit) {
        ShowExportMessage(0, QStringLiteral("There are more than 2500 tracks to display.  You must purge some data in "
                                            "order to view."));
        lines.push_back({QStringLiteral("Track activity not available."), 0});
        return lines;
    }
    const QString employeeColumn = mainProgramNames ? QStringLiteral("e.Name") : QStringLiteral("e.FirstName");
    const QString vehicleColumn = mainProgramNames ? QStringLiteral("v.VehicleIdentifier") : QStringLiteral("v.LicenseNumber");
    // The earliest track of each pair; the names of the pair's records.
    auto st = database.Prepare(
        QStringLiteral("SELECT t.EmployeeNumber, t.VehicleNumber, t.TrackID, ") + employeeColumn
        + QStringLiteral(", e.EmployeeNumber IS NOT NULL, ") + vehicleColumn
        + QStringLiteral(", v.VehicleNumber IS NOT NULL FROM EmployeeTrackActivity t"
                         " LEFT JOIN EmployeeInfo e ON e.EmployeeNumber = t.EmployeeNumber"
                         " LEFT JOIN VehicleInfo v ON v.VehicleNumber = t.VehicleNumber"
                         " ORDER BY t.EmployeeNumber, t.VehicleNumber, t.TrackingDate, t.TrackID"));
    if (!st) {
        lines.push_back({QStringLiteral("Track activity not available."), 0});
        return lines;
    }
    bool first = true;
    qint64 employee = 0;
    qint64 vehicle = 0;
    while (st->Step()) {
        if (first) lines.push_back({QStringLiteral("All Subjects"), 0});
        const qint64 e = st->ColumnInt64(0);
        const qint64 v = st->ColumnInt64(1);
        // Rows come sorted by employee, vehicle, date and track id, so each pair's first row is
        // its earliest track and later rows of the pair are skipped.
        if (!first && e == employee && v == vehicle) continue;
        first = false;
        employee = e;
        vehicle = v;
        // Columns 4 and 6 are 1 only when the join found the record, so a track whose employee or
        // vehicle row is absent shows the UnAssigned text.
        const QString employeeText = st->ColumnInt64(4) ? st->ColumnText(3) : QStringLiteral("UnAssigned Individual");
        const QString vehicleText = st->ColumnInt64(6) ? st->ColumnText(5) : QStringLiteral("UnAssigned Tracker");
        lines.push_back({employeeText + QStringLiteral(" - ") + vehicleText, qint32(st->ColumnInt64(2))});
    }
    if (lines.empty()) lines.push_back({QStringLiteral("There is no track activity to present."), 0});
    return lines;
}

bool ApplySubjectChoice(const std::vector<SubjectLine>& lines, const std::vector<int>& checkedLines)
{
    if (checkedLines.size() != 1) {
        ShowExportMessage(0, QStringLiteral("Please Make a Selection"));
        return false;
    }
    const int checked = checkedLines.front();
    if (checked == 0 && lines.size() > 1) {
        glSubjectTrackIDs.assign(1, 0);
        for (size_t i = 1; i < lines.size(); ++i) glSubjectTrackIDs.push_back(lines[i].trackID);
        glSubjectTrackID = qint32(lines.size() - 1);
        return true;
    }
    // The checked line, not merely the highlighted one.
    const qint32 id = checked >= 0 && size_t(checked) < lines.size() ? lines[size_t(checked)].trackID : 0;
    glSubjectTrackIDs.assign(1, id);
    glSubjectTrackID = id;
    return true;
}

std::array<int, 42> LayoutMonth(int year, int month)
{
    std::array<int, 42> days{};
    const QDate first(year, month, 1);
    if (!first.isValid()) return days;
    // Sunday = 1 .. Saturday = 7, whatever the locale says.
    const int w = first.dayOfWeek() % 7 + 1;
    // The last cell used is at most 6 + 30 = 36, inside the 42 cells of six weeks; unused cells
    // stay 0, as do all cells for an invalid year or month.
    for (int d = 1; d <= first.daysInMonth(); ++d) days[size_t(w - 1 + d - 1)] = d;
    return days;
}

namespace {

QString FieldDateOf(const QString& monthDayYear, bool monthStart)
{
    const QStringList parts = monthDayYear.split(QLatin1Char('/'));
    if (parts.size() != 3) return QString();
    QString month = parts[0];
    if (month.size() == 1) month.prepend(QLatin1Char('0'));
    QString day = monthStart ? QStringLiteral("01") : parts[1];
    if (day.size() == 1) day.prepend(QLatin1Char('0'));
    QString year = parts[2];
    // The year is cut to two digits and given a century: "3/7/98" and "3/7/1998" both become
    // 03/07/1998 before conversion, and "3/7/49" becomes 03/07/2049.
    if (year.size() > 2) year = year.right(2);
    const int yy = year.toInt();
    year = (yy >= 0 && yy <= 50 ? QStringLiteral("20") : QStringLiteral("19")) + year;
    return ConvertStandard2FieldDate(month + QLatin1Char('/') + day + QLatin1Char('/') + year);
}

}  // namespace

QString BuildFieldDate(const QString& monthDayYear)
{
    return FieldDateOf(monthDayYear, false);
}

QString BuildMonthStartFieldDate(const QString& monthDayYear)
{
    return FieldDateOf(monthDayYear, true);
}

std::set<int> DaysWithData(db::cDatabase& database, const QString& tableName, const QString& monthStart,
                           qint32 exportID, const std::vector<qint32>& subjectTrackIDs)
{
    std::set<int> days;
    // The first six characters, read as a number N, bound the month as N*100+1 to N*100+31; for
    // 199803 that is 19980301 to 19980331, and each value found, modulo 100, is the day.
    const qint64 from = monthStart.left(6).toLongLong() * 100 + 1;
    const qint64 to = monthStart.left(6).toLongLong() * 100 + 31;
    auto collect = [&](const QString& sql, const db::Params& params) {
        auto st = database.Prepare(sql);
        // A statement that fails to prepare or bind adds no days and reports nothing.
        if (!st || !st->BindAll(params)) return;
        while (st->Step()) days.insert(int(st->ColumnInt64(0) % 100));
    };
    if (tableName == QLatin1String("JobTimeRecords") || tableName == QLatin1String("Inventory")) {
        const QString table = tableName == QLatin1String("Inventory") ? QStringLiteral("InventoryHistory") : tableName;
        collect(QStringLiteral("SELECT DISTINCT \"Date\" FROM ") + table
                    + QStringLiteral(" WHERE ExportID = ? AND Approved = 1 AND \"Date\" >= ? AND \"Date\" <= ?"),
                {exportID, from, to});
    } else if (tableName == QLatin1String("GPSCoordinates")) {
        for (const qint32 track : subjectTrackIDs) {
            // The employee, then the vehicle of the subject's track; a track
            // without its activity row leaves the subject without days.
            auto subject = database.Prepare(
                QStringLiteral("SELECT EmployeeNumber, VehicleNumber FROM EmployeeTrackActivity WHERE TrackID = ?"));
            if (!subject || !subject->Bind(1, track) || !subject->Step()) {
                LogError(QStringLiteral("ERROR occurred in GetEmployeeInfoFromTrackID: Primary"));
                if (!IsFullMode()) ShowExportMessage(0, kNonCriticalError);
                LogError(QStringLiteral("ERROR occurred in GetVehicleInfoFromTrackID: Primary"));
                continue;
            }
            const qint64 e = subject->ColumnInt64(0);
            const qint64 v = subject->ColumnInt64(1);
            // A date counts only when one of the pair's tracks on that day has a coordinate with
            // neither latitude nor longitude at -1 that was received on the same date; the vehicle
            // is bound first to match the placeholder order.
            collect(QStringLiteral(
                        "SELECT DISTINCT t.TrackingDate FROM EmployeeTrackActivity t WHERE t.VehicleNumber = ? AND "
                        "t.EmployeeNumber = ? AND t.TrackingDate >= ? AND t.TrackingDate <= ? AND EXISTS (SELECT 1 "
                        "FROM GPSCoordinates g WHERE g.TrackID = t.TrackID AND g.Latitude <> -1 AND g.Longitude <> -1 "
                        "AND g.RCVDate = t.TrackingDate)"),
                    {v, e, from, to});
        }
    }
    // Any other table name gives an empty set.
    return days;
}

}  // namespace pontera
