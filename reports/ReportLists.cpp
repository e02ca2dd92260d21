/*
 * Builds the report window's two pick lists, Vehicles and Subjects, from snapshot queries on the
 * tracking activity, vehicle and employee tables. Each list is sorted by its display text.
 * cReportLists also keeps their check state by the window's rules. The vehicle list allows a
 * single check. AllEntryChecked and the last-index fields are shared between the calls, and the
 * report globals are set as vehicles are checked. CheckedPairs then yields the checked vehicle and
 * employee numbers for the report. Query failures are always logged, and some are also shown to
 * the user.
 */
#include "reports/ReportLists.h"
#include "core/LineBreaks.h"

#include "core/COM_DBValues.h"
#include "core/COM_Error.h"
#include "core/MessageBox.h"
#include "core/ProgramTitle.h"
#include "core/globals.h"
#include "platform/db/cDatabase.h"

#include <algorithm>

namespace {

// The leading space sorts this text before entries that start with a letter or digit.
// VehicleCheckChanged compares entry texts against it to refuse checks on the placeholder.
const QString kNoRecords = QStringLiteral(" There are no tracking records available for reporting.");

void LogListError(const char* operation, const QString& text)
{
    LogError(QStringLiteral("Critical Error:  %1: frmReports1").arg(QLatin1String(operation)) + kCRLF + text + kCRLF);
}

// The list operations that the user asked for say what went wrong, beside the log.
void ReportListError(const char* operation, const QString& text)
{
    LogListError(operation, text);
    MsgBox(text + kCRLF, vbInformation, kProgramTitle);
}

// Returns nullptr when no database is open. Every caller treats a null recordset as a failed
// query.
std::unique_ptr<db::cRecordset> Snapshot(const QString& sql, const db::Params& params = {})
{
    if (!goDatabase) return nullptr;
    return goDatabase->OpenRecordset(sql, db::RecordsetType::Snapshot, params);
}

QString DbText() { return goDatabase ? goDatabase->LastErrorText() : QStringLiteral("The database is not open."); }

}  // namespace

// m_cancel refers to the caller's flag, so that flag must outlive this object. Checking a vehicle
// resets it to false.
cReportLists::cReportLists(std::atomic<bool>& cancelPrintFlag) : ProgramName(::ProgramName()), m_cancel(cancelPrintFlag)
{
}

QString cReportLists::DisplayName(long employee) const
{
    // For one program name, compared in upper case, the numbers -99 and 0 get a fixed label
    // instead of a lookup.
    if ((employee == -99 || employee == 0) && ProgramName.toUpper() == QLatin1String("ORVANE"))
        return QStringLiteral("None - Vehicle Tracking Only");
    return GetEmployeeDisplayName(employee, ProgramName);
}

// The sort is stable, so entries with equal text keep their query order. QString's operator<
// compares case-sensitively.
void cReportLists::Sort(std::vector<ReportListEntry>& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const ReportListEntry& a, const ReportListEntry& b) { return a.Text < b.Text; });
}

// Fills Vehicles. In joined mode there is one entry per distinct vehicle and employee pair from
// the activity table, optionally for one employee when employee is 0 or more. Otherwise there is
// one entry per vehicle with its driver.
void cReportLists::loadaoObject(bool joined, long employee)
{
    Vehicles.clear();
    QString sql;
    db::Params params;
    if (joined) {
        sql = QStringLiteral("SELECT VehicleInfo.VehicleNumber, VehicleInfo.VehicleIdentifier, "
                             "EmployeeTrackActivity.EmployeeNumber FROM EmployeeTrackActivity INNER JOIN VehicleInfo "
                             "ON EmployeeTrackActivity.VehicleNumber = VehicleInfo.VehicleNumber ");
        if (employee >= 0) {
            sql += QStringLiteral("WHERE EmployeeTrackActivity.EmployeeNumber = ? ");
            params << qlonglong(employee);
        }
        sql += QStringLiteral("ORDER BY VehicleInfo.VehicleNumber, EmployeeTrackActivity.EmployeeNumber");
    } else {
        sql = QStringLiteral("SELECT VehicleNumber, VehicleIdentifier, DriverNumber FROM VehicleInfo ORDER BY VehicleNumber");
    }
    auto rs = Snapshot(sql, params);
    if (!rs) return LogListError("loadaoObject", DbText());
    // An empty result leaves only the placeholder entry, with no none entry.
    if (rs->AtEOF()) {
        Vehicles.push_back({kNoRecords, kNoneEntry, 0, false});
        return;
    }
    // The vehicle list's selected entry is empty right after it was emptied.
    if (DoesNoneExist(QString(), employee))
        Vehicles.push_back({QStringLiteral(" None-Subject Tracking Only"), kNoneEntry, 0, false});
    // The query orders by vehicle and then employee, so repeats of a pair come next to each other.
    long lastVehicle = 0, lastEmployee = 0;
    for (; !rs->AtEOF(); rs->MoveNext()) {
        const long vehicle = rs->Field(QStringLiteral("VehicleNumber")).toLongLong();
        const QString identifier = rs->Text(QStringLiteral("VehicleIdentifier"));
        if (joined) {
            const long emp = rs->Field(QStringLiteral("EmployeeNumber")).toLongLong();
            // Resetting at each new vehicle means that vehicle's first employee is never mistaken
            // for a repeat. Example: rows (1,5), (1,5), (2,5) keep the first and third.
            if (vehicle != lastVehicle) lastEmployee = -44;
            if (emp == lastEmployee) continue;
            Vehicles.push_back({identifier + QStringLiteral(" - ") + DisplayName(emp) + QStringLiteral("  ID#: ")
                                    + QString::number(emp), vehicle, emp, false});
            lastVehicle = vehicle;
            lastEmployee = emp;
        } else if (vehicle != lastVehicle) {
            const long driver = rs->Field(QStringLiteral("DriverNumber")).toLongLong();
            Vehicles.push_back({identifier + QStringLiteral(" - ") + DisplayName(driver) + QStringLiteral(" ")
                                    + QString::number(driver), vehicle, driver, false});
            lastVehicle = vehicle;
        }
    }
    Sort(Vehicles);
}

// Fills Subjects with an All Employees entry first, then one entry per distinct employee: from the
// employee table, or in joined mode only those with activity, optionally for one vehicle.
void cReportLists::LoadlstTrackingSubject(bool joined, long vehicle)
{
    Subjects.clear();
    QString sql;
    db::Params params;
    if (!joined) {
        sql = QStringLiteral("SELECT EmployeeNumber FROM EmployeeInfo ORDER BY EmployeeNumber");
    } else {
        sql = QStringLiteral("SELECT EmployeeTrackActivity.EmployeeNumber FROM EmployeeInfo INNER JOIN "
                             "EmployeeTrackActivity ON EmployeeInfo.EmployeeNumber = EmployeeTrackActivity.EmployeeNumber");
        if (vehicle >= 0) {
            sql += QStringLiteral(" WHERE EmployeeTrackActivity.VehicleNumber = ?");
            params << qlonglong(vehicle);
        }
    }
    auto rs = Snapshot(sql, params);
    if (!rs) {
        ReportListError("LoadlstTrackingSubject", DbText());
        return;
    }
    if (rs->AtEOF()) {
        Subjects.push_back({kNoRecords, kNoneEntry, 0, false});
        return;
    }
    Subjects.push_back({QStringLiteral(" All Employees"), kAllEntry, 0, false});
    long last = 0;
    for (; !rs->AtEOF(); rs->MoveNext()) {
        const long emp = rs->Field(QStringLiteral("EmployeeNumber")).toLongLong();
        // The joined query has no ORDER BY, so this skips only adjacent repeats. The any_of check
        // catches the rest.
        if (emp == last) continue;
        const bool listed = std::any_of(Subjects.begin(), Subjects.end(),
                                        [emp](const ReportListEntry& e) { return e.ItemData == emp; });
        if (!listed) Subjects.push_back({DisplayName(emp), emp, emp, false});
        last = emp;
    }
    Sort(Subjects);
}

// With number 0 it scans the whole activity table. Otherwise "lstVehicle" asks for that vehicle's
// rows with employee -99, and any other name asks for that employee's rows with vehicle -99.
// Example: an empty name with 7 reads rows with EmployeeNumber 7 and VehicleNumber -99, checks the
// VehicleNumber column, and returns true if any row is found.
bool cReportLists::DoesNoneExist(const QString& listName, long number)
{
    QString sql = QStringLiteral("SELECT VehicleNumber, EmployeeNumber FROM EmployeeTrackActivity");
    db::Params params;
    if (number != 0) {
        sql += listName == QLatin1String("lstVehicle")
                   ? QStringLiteral(" WHERE VehicleNumber = ? AND EmployeeNumber = -99")
                   : QStringLiteral(" WHERE EmployeeNumber = ? AND VehicleNumber = -99");
        params << qlonglong(number);
    }
    auto rs = Snapshot(sql, params);
    if (!rs) {
        LogError(QStringLiteral("Critical Error:  DoesNoneExist: frmReports1") + kCRLF + DbText());
        MsgBox(DbText(), vbInformation, kProgramTitle);
        return false;
    }
    const QString column = listName == QLatin1String("lstSubject") ? QStringLiteral("EmployeeNumber")
                                                                   : QStringLiteral("VehicleNumber");
    for (; !rs->AtEOF(); rs->MoveNext())
        if (rs->Field(column).toLongLong() == -99) return true;
    return false;
}

bool cReportLists::ValidateForExistingTracking(long vehicle, long employee)
{
    // A 0 on either side returns false without a query. When both are -99 or lower, any activity
    // row at all counts.
    if (vehicle == 0 || employee == 0) return false;
    QString sql = QStringLiteral("SELECT 1 FROM EmployeeTrackActivity");
    db::Params params;
    if (!(vehicle <= -99 && employee <= -99)) {
        sql += QStringLiteral(" WHERE EmployeeNumber = ? AND VehicleNumber = ?");
        params << qlonglong(employee) << qlonglong(vehicle);
    }
    auto rs = Snapshot(sql + QStringLiteral(" LIMIT 1"), params);
    if (!rs) {
        ReportListError("ValidateForExistingTracking", DbText());
        return false;
    }
    return !rs->AtEOF();
}

// Returns 0 silently when no database is open. A failed count is shown and also gives 0.
long cReportLists::GetNumberOfTracksPossible()
{
    if (!goDatabase) return 0;
    const QVariant n = goDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM EmployeeTrackActivity"));
    if (!n.isValid()) {
        ReportListError("GetNumberOfTracksPossible", DbText());
        return 0;
    }
    return long(n.toLongLong());
}

cReportLists::Buttons cReportLists::ButtonsFor(const std::vector<ReportListEntry>& list) const
{
    const bool any = std::any_of(list.begin(), list.end(), [](const ReportListEntry& e) { return e.Checked; });
    // The second flag also needs PrinterButtonFlag, so it is never true without the first.
    return {any, any && PrinterButtonFlag};
}

// Returns nullopt for an index out of range and for the placeholder, which stays unchecked.
// Otherwise it returns the button state after the change.
std::optional<cReportLists::Buttons> cReportLists::VehicleCheckChanged(int index, bool checked)
{
    if (index < 0 || index >= int(Vehicles.size())) return std::nullopt;
    ReportListEntry& entry = Vehicles[size_t(index)];
    if (entry.Text == kNoRecords) {
        entry.Checked = false;
        return std::nullopt;
    }
    entry.Checked = checked;
    m_cancel = false;
    // With suppression on, the check is stored as given with no other rules applied.
    if (!gbSuppressItemCheck) {
        // A change is taken when it is on the last changed entry or when no All entry is checked.
        // Then every other vehicle is unchecked, which keeps a single selection.
        if (LastVehicleIndex == index || !AllEntryChecked) {
            LastVehicleIndex = index;
            if (IsAllEntry(entry) && checked) {
                AllEntryChecked = true;
            } else {
                AllEntryChecked = false;
                if (!IsAllEntry(entry)) {
                    // The report globals follow the entry just changed, even when it was
                    // unchecked.
                    glReportVehicle = entry.ItemData;
                    glReportEmployee = entry.Employee;
                }
            }
            for (size_t i = 0; i < Vehicles.size(); ++i)
                if (int(i) != index) Vehicles[i].Checked = false;
        } else {
            // While an All entry checked from another index is in force, the change is undone.
            entry.Checked = false;
        }
    }
    return ButtonsFor(Vehicles);
}

// Unlike the vehicle list, checking an ordinary subject does not uncheck the others, so several
// can be checked. Only checking the All entry clears the rest. An index out of range changes
// nothing but still returns the button state.
cReportLists::Buttons cReportLists::SubjectCheckChanged(int index, bool checked)
{
    if (index >= 0 && index < int(Subjects.size())) {
        ReportListEntry& entry = Subjects[size_t(index)];
        entry.Checked = checked;
        if (!gbSuppressItemCheck) {
            // AllEntryChecked is one field for both lists. An All entry checked in one list
            // therefore refuses changes in the other unless the index equals that list's last
            // index.
            if (LastSubjectIndex == index || !AllEntryChecked) {
                if (IsAllEntry(entry) && checked) {
                    LastSubjectIndex = index;
                    AllEntryChecked = true;
                    for (size_t i = 0; i < Subjects.size(); ++i)
                        if (int(i) != index) Subjects[i].Checked = false;
                } else {
                    LastSubjectIndex = -1;
                    AllEntryChecked = false;
                }
            } else {
                entry.Checked = false;
            }
        }
    }
    return ButtonsFor(Subjects);
}

// Only the vehicle list is read. The All and None entries carry no real pair and are skipped.
std::vector<ReportPair> cReportLists::CheckedPairs() const
{
    std::vector<ReportPair> pairs;
    for (const ReportListEntry& e : Vehicles)
        if (e.Checked && e.ItemData != kAllEntry && e.ItemData != kNoneEntry) pairs.push_back({e.ItemData, e.Employee});
    return pairs;
}

// Clears only the check marks. AllEntryChecked and the last indexes keep their values.
void cReportLists::UncheckAll()
{
    for (auto* list : {&Vehicles, &Subjects})
        for (ReportListEntry& e : *list) e.Checked = false;
}
