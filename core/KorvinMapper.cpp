/*
 * Database lookups on the employee, vehicle, tracker, monitor and location tables. Each makes a
 * single query through goDAO or goDatabase, with values bound as parameters. Lookups answer with
 * neutral or negative values, and SetOk and ReportFailure carry failures out through ok.
 * GetLocationNamesAt also fills the shared gsLocationNameMatches array, which it clears at each
 * call before matching.
 */
#include "core/KorvinMapper.h"

#include "core/BusyCursor.h"
#include "core/COM_DBValues.h"
#include "core/COM_Date.h"
#include "core/COM_Error.h"
#include "core/CommonLocations.h"
#include "core/COM_Mapping.h"
#include "core/LookupSupport.h"
#include "core/MessageBox.h"
#include "core/globals.h"

#include <QComboBox>

std::array<QString, kLocationNameSlots> gsLocationNameMatches;

using namespace lookup;

namespace {

const QString kMapperModule = QStringLiteral("KorvinMapper");

bool IsMainProgramName(const QString& programName)
{
    // Compared in upper case, so "qlen" counts as a main program name.
    static const QStringList names = {QStringLiteral("ORVANE"), QStringLiteral("QLEN"),
                                      QStringLiteral("QN10"), QStringLiteral("KTLITE3"),
                                      QStringLiteral("QLEN3")};
    return names.contains(programName.toUpper());
}

}  // namespace

bool IsDatabaseConfigured()
{
    // Only checks that both names are set, not that the file exists or is open. goDatabase and
    // goDAO are tested separately by the callers here.
    return !gsDBFolder.isEmpty() && !gsDBName.isEmpty();
}

bool LoadcboStates(QComboBox* combo, bool* ok)
{
    SetOk(ok);
    // The combo is emptied before any check, so it stays empty on every early return.
    if (combo) combo->clear();
    if (!IsDatabaseConfigured()) return false;
    if (!goDatabase || !combo) {
        ReportFailure(ok, kMapperModule, QStringLiteral("LoadcboStates"), QStringLiteral("The database is not open."));
        return false;
    }
    auto rs = goDatabase->OpenRecordset(
        QStringLiteral("SELECT PomvarAbbreviation FROM StatesAndProvinces ORDER BY PomvarAbbreviation"));
    if (!rs) {
        ReportFailure(ok, kMapperModule, QStringLiteral("LoadcboStates"), goDatabase->LastErrorText());
        return false;
    }
    // This is the only true return: it marks a table with no codes, and it logs a critical error.
    if (rs->AtEOF()) {
        combo->unsetCursor();
        LogError(QStringLiteral("Critical Error:  LoadcboStates: KorvinMapper"));
        return true;
    }
    for (; !rs->AtEOF(); rs->MoveNext())
        combo->addItem(rs->Text(QStringLiteral("PomvarAbbreviation")));
    return false;
}

long CheckInactiveSubject(long number, int kind, bool ask)
{
    if (!IsDatabaseConfigured()) return 0;
    if (!goDAO) return -1;
    // Any kind other than kSubjectEmployee reads VehicleInfo.
    const bool employee = kind == kSubjectEmployee;
    const QString sql = employee
        ? QStringLiteral("Select Field1 from EmployeeInfo WHERE EmployeeNumber = ?")
        : QStringLiteral("Select Field1 from VehicleInfo WHERE VehicleNumber = ?");
    auto rs = goDAO->RecSet_Dyn(sql, {static_cast<qlonglong>(number)});
    if (!rs || rs->AtEOF()) return -1;
    // A Null Field1 counts as "1". Any status other than "0", an empty one included, is active.
    const QString status = rs->IsNull(QStringLiteral("Field1")) ? QStringLiteral("1")
                                                                : rs->Text(QStringLiteral("Field1"));
    if (status != QLatin1String("0")) return 1;
    // Without ask, an inactive subject returns 2, and answering No to the prompt does the same.
    if (!ask) return 2;
    const QString prompt =
        (employee ? QStringLiteral("This employee's record was INACTIVATED, you cannot continue unless the status is changed.")
                  : QStringLiteral("This vehicle's record was INACTIVATED, you cannot continue unless the status is changed."))
        + QStringLiteral("\rDo you wish to change the status to ACTIVE now?");
    const QString title = employee ? QStringLiteral("InActive Employee") : QStringLiteral("InActive Vehicle");
    if (MsgBox(prompt, vbYesNo, title) != vbYes) return 2;
    // The status is written back through the same dynamic recordset, still on the row just read.
    if (!rs->Edit() || !rs->SetField(QStringLiteral("Field1"), QStringLiteral("1")) || !rs->Update()) {
        LogError(QStringLiteral("Error occurred in CheckInactiveSubject: KorvinMapper\n") + rs->LastErrorText());
        return -1;
    }
    return 1;
}

QString GetTrackerFromVehicle(long vehicle)
{
    // -99 is the no-vehicle value and returns empty without a query or a log entry.
    if (vehicle == -99) return QString();
    if (!IsDatabaseConfigured()) return QString();
    auto rs = OpenStat(QStringLiteral("Select TrackerSerialNumber from VehicleInfo WHERE VehicleNumber = ? "
                                      "ORDER BY VehicleNumber"),
                       {static_cast<qlonglong>(vehicle)});
    if (rs && !rs->AtEOF()) {
        const QString serial = rs->Text(QStringLiteral("TrackerSerialNumber"));
        if (!serial.isEmpty()) return serial;
    }
    // Reached for no row, an empty serial or a failed query. The first two log the vehicle number,
    // and a failure logs the DAO error.
    const QString message = rs ? QStringLiteral("No serial number for vehicle %1.").arg(vehicle) : DaoErrorText();
    LogError(QStringLiteral("Error: occurred in GetTrackerFromVehicle: KorvinMapper\n") + message);
    return QString();
}

long GetVehicleFromTracker(const QString& serial)
{
    if (serial.isEmpty()) return -1;
    if (!IsDatabaseConfigured()) return 0;
    auto rs = OpenStat(QStringLiteral("Select VehicleNumber from VehicleInfo WHERE TrackerSerialNumber = ? "
                                      "ORDER BY VehicleNumber"),
                       {serial});
    if (!rs) {
        LogError(QStringLiteral("Error: occurred in GetVehicleFromTracker: KorvinMapper\n") + DaoErrorText());
        return -1;
    }
    // No vehicle with the serial returns -1 without a log entry. The ORDER BY makes the first row
    // the lowest vehicle number.
    if (rs->AtEOF()) return -1;
    long vehicle = -1;
    if (!FieldLong(*rs, QStringLiteral("VehicleNumber"), vehicle)) {
        LogError(QStringLiteral("Error: occurred in GetVehicleFromTracker: KorvinMapper\n")
                 + QStringLiteral("VehicleNumber has no value."));
        return -1;
    }
    return vehicle;
}

long GetVehiclesAssignedMonitorID(const QString& serial, long vehicle, long date)
{
    long result = 0;
    QString message;
    std::unique_ptr<db::cRecordset> rs;
    if (goDAO) {
        rs = goDAO->RecSet_Dyn(
            QStringLiteral("SELECT Monitor.MonitorID From Monitor "
                           "WHERE Monitor.TrackerSerialNumber= ? "
                           "AND Monitor.VehicleNumber= ? "
                           "AND Monitor.MActiveDate<= ? "
                           "AND (Monitor.MInActiveDate >= ? OR Monitor.MInActiveDate = 0 "
                           "OR Monitor.MInActiveDate IS NULL)"),
            {serial, static_cast<qlonglong>(vehicle), static_cast<qlonglong>(date),
             static_cast<qlonglong>(date)});
    }
    if (!goDAO || goDAO->LastErrorCode != 0 || !rs) {
        // A DAO error code is negated, so a code of 5 returns -5. A missing goDAO or recordset
        // without a code gives -1.
        result = goDAO && goDAO->LastErrorCode != 0 ? -goDAO->LastErrorCode : -1;
        message = DaoErrorText();
    } else if (rs->AtEOF()) {
        // No open assignment returns kNoMonitorAssignment without a log entry.
        return kNoMonitorAssignment;
    } else if (rs->RecordCount() == 1) {
        long id = 0;
        if (FieldLong(*rs, QStringLiteral("MonitorID"), id) && id > 0) return id;
        // A row without a usable id must not pass for an assignment.
        result = -1;
        message = QStringLiteral("MonitorID has no value.");
    } else {
        MsgBox(QStringLiteral("There are multiple assignments with this vehicle, please contact Technical Support!"),
               vbExclamation, QStringLiteral("Korvin Tracker"));
        return -1;
    }
    // Keeps a failure from ever leaving as 0.
    if (result == 0) result = -1;
    LogError(QStringLiteral("Error occurred in the GetVehiclesAssignedMonitorID!\n Error: %1\n").arg(result)
             + message);
    return result;
}

QString GetSubjectDisplayName(long employee, const QString& programName, bool* ok)
{
    // The suite's programs show subjects as the record lookup shows employees.
    if (!IsMainProgramName(programName) && (employee == -99 || employee == 0)) {
        SetOk(ok);
        return QStringLiteral("None - Vehicle Tracking Only");
    }
    return GetEmployeeDisplayName(employee, programName, ok);
}

QString GetVehicleDisplayName(long vehicle, const QString& /*programName*/, bool* ok)
{
    // Every program of the suite shows a vehicle by its unit serial number.
    SetOk(ok);
    // -99 returns its text before the database is checked.
    if (vehicle == -99) return QStringLiteral("None - Subject Only");
    if (!IsDatabaseConfigured()) return QString();
    auto rs = OpenStat(QStringLiteral("Select * from VehicleInfo WHERE VehicleNumber = ? ORDER BY VehicleNumber"),
                       {static_cast<qlonglong>(vehicle)});
    if (!rs) {
        ReportFailure(ok, kMapperModule, QStringLiteral("GetVehicleDisplayName"), DaoErrorText());
        return QStringLiteral("Error");
    }
    // A missing row or an empty serial both show as "Error", and no failure is reported through
    // ok.
    if (rs->AtEOF()) return QStringLiteral("Error");
    const QString serial = rs->Text(QStringLiteral("TrackerSerialNumber"));
    return serial.isEmpty() ? QStringLiteral("Error") : serial;
}

long GetVehicleAndDriverBySerial(const QString& serial, long& vehicle, bool* ok)
{
    SetOk(ok);
    auto rs = OpenStat(QStringLiteral("Select * from VehicleInfo Where TrackerSerialNumber = ? "
                                      "ORDER BY TrackerSerialNumber, VehicleNumber"),
                       {serial});
    if (!rs) {
        ReportFailure(ok, kMapperModule, QStringLiteral("GetVehicleAndDriverBySerial"), DaoErrorText());
        return -1;
    }
    // No vehicle with the serial returns -1 without a report.
    if (rs->AtEOF()) return -1;
    long found = 0;
    long driver = 0;
    if (!FieldLong(*rs, QStringLiteral("VehicleNumber"), found)
        || !FieldLong(*rs, QStringLiteral("DriverNumber"), driver)) {
        ReportFailure(ok, kMapperModule, QStringLiteral("GetVehicleAndDriverBySerial"),
                      QStringLiteral("VehicleNumber or DriverNumber has no value."));
        return -1;
    }
    // vehicle is written only after both fields are read, so on any -1 it keeps the caller's
    // value.
    vehicle = found;
    return driver;
}

int LastInStr(const QString& text, const QString& search)
{
    // An empty search returns 0 rather than matching at every position.
    if (search.isEmpty()) return 0;
    int last = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype hit = text.indexOf(search, from, Qt::CaseInsensitive);
        if (hit < 0) break;
        last = static_cast<int>(hit) + 1;
        // Restarting one past each hit lets occurrences overlap: "aaa" with "aa" hits at 0 and 1
        // and returns 2, and "abAB" with "ab" returns 3.
        from = hit + 1;
    }
    return last;
}

QString GetLocationNamesAt(double longitude, double latitude, double /*deviation*/, bool* ok)
{
    SetOk(ok);
    BusyCursor busy;
    // All slots are emptied first, so a failed call leaves no names from an earlier one.
    for (QString& slot : gsLocationNameMatches) slot.clear();
    if (!goDatabase) {
        ReportFailure(ok, kMapperModule, QStringLiteral("GetLocationNamesAt"), QStringLiteral("The database is not open."));
        return QStringLiteral("U-Unknown");
    }
    CommonLocations locations;
    QString error;
    if (!ReadCommonLocations(*goDatabase, locations, &error)) {
        ReportFailure(ok, kMapperModule, QStringLiteral("GetLocationNamesAt"), error);
        return QStringLiteral("U-Unknown");
    }
    // MatchLocationNames both fills the shared slots and builds the returned text.
    return MatchLocationNames(locations, longitude, latitude, gsLocationNameMatches);
}
