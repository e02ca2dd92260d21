#include "core/KorvinMapper.h"

#include "core/BusyCursor.h"
#include "core/COM_Date.h"
#include "core/COM_Error.h"
#include "core/COM_Mapping.h"
#include "core/MessageBox.h"
#include "core/globals.h"

#include <QComboBox>
#include <QCoreApplication>

std::array<QString, kLocationNameSlots> gsLocationNameMatches;

namespace {

// Reports a failed query of a lookup whose callers handle failures: through
// ok when they asked, otherwise to the log so the failure is not lost.
void ReportFailure(bool* ok, const QString& routine, const QString& message)
{
    if (ok) {
        *ok = false;
        return;
    }
    LogError(QStringLiteral("Error occurred in ") + routine + QStringLiteral(": KorvinMapper\n") + message);
}

QString DaoErrorText()
{
    if (!goDAO) return QStringLiteral("The database is not open.");
    return QStringLiteral("Database error %1").arg(goDAO->LastErrorNumber);
}

void SetOk(bool* ok)
{
    if (ok) *ok = true;
}

std::unique_ptr<db::cRecordset> OpenStat(const QString& sql, const db::Params& params)
{
    if (!goDAO) return nullptr;
    return goDAO->RecSet_Stat(sql, params);
}

bool IsMainProgramName(const QString& programName)
{
    static const QStringList names = {QStringLiteral("ORVANE"), QStringLiteral("QLEN"),
                                      QStringLiteral("QN10"), QStringLiteral("KTLITE3"),
                                      QStringLiteral("QLEN3")};
    return names.contains(programName.toUpper());
}

// Whole number of a field, or false when it has no value or is not a number.
bool FieldLong(const db::cRecordset& rs, const QString& name, long& out)
{
    const QVariant v = rs.Field(name);
    if (!v.isValid() || v.isNull()) return false;
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok) return false;
    out = static_cast<long>(n);
    return true;
}

}  // namespace

bool IsDatabaseConfigured()
{
    return !gsDBFolder.isEmpty() && !gsDBName.isEmpty();
}

bool LoadcboStates(QComboBox* combo, bool* ok)
{
    SetOk(ok);
    if (combo) combo->clear();
    if (!IsDatabaseConfigured()) return false;
    if (!goDatabase || !combo) {
        ReportFailure(ok, QStringLiteral("LoadcboStates"), QStringLiteral("The database is not open."));
        return false;
    }
    auto rs = goDatabase->OpenRecordset(
        QStringLiteral("SELECT PomvarAbbreviation FROM StatesAndProvinces ORDER BY PomvarAbbreviation"));
    if (!rs) {
        ReportFailure(ok, QStringLiteral("LoadcboStates"), goDatabase->LastErrorText());
        return false;
    }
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
    const bool employee = kind == kSubjectEmployee;
    const QString sql = employee
        ? QStringLiteral("Select Field1 from EmployeeInfo WHERE EmployeeNumber = ?")
        : QStringLiteral("Select Field1 from VehicleInfo WHERE VehicleNumber = ?");
    auto rs = goDAO->RecSet_Dyn(sql, {static_cast<qlonglong>(number)});
    if (!rs || rs->AtEOF()) return -1;
    const QString status = rs->IsNull(QStringLiteral("Field1")) ? QStringLiteral("1")
                                                                : rs->Text(QStringLiteral("Field1"));
    if (status != QLatin1String("0")) return 1;
    if (!ask) return 2;
    const QString prompt =
        (employee ? QStringLiteral("This employee's record was INACTIVATED, you cannot continue unless the status is changed.")
                  : QStringLiteral("This vehicle's record was INACTIVATED, you cannot continue unless the status is changed."))
        + QStringLiteral("\rDo you wish to change the status to ACTIVE now?");
    const QString title = employee ? QStringLiteral("InActive Employee") : QStringLiteral("InActive Vehicle");
    if (MsgBox(prompt, vbYesNo, title) != vbYes) return 2;
    if (!rs->Edit() || !rs->SetField(QStringLiteral("Field1"), QStringLiteral("1")) || !rs->Update()) {
        LogError(QStringLiteral("Error occurred in CheckInactiveSubject: KorvinMapper\n") + rs->LastErrorText());
        return -1;
    }
    return 1;
}

QString GetTrackerFromVehicle(long vehicle)
{
    if (vehicle == -99) return QString();
    if (!IsDatabaseConfigured()) return QString();
    auto rs = OpenStat(QStringLiteral("Select TrackerSerialNumber from VehicleInfo WHERE VehicleNumber = ? "
                                      "ORDER BY VehicleNumber"),
                       {static_cast<qlonglong>(vehicle)});
    if (rs && !rs->AtEOF()) {
        const QString serial = rs->Text(QStringLiteral("TrackerSerialNumber"));
        if (!serial.isEmpty()) return serial;
    }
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
        result = goDAO && goDAO->LastErrorCode != 0 ? -goDAO->LastErrorCode : -1;
        message = DaoErrorText();
    } else if (rs->AtEOF()) {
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
    if (result == 0) result = -1;
    LogError(QStringLiteral("Error occurred in the GetVehiclesAssignedMonitorID!\n Error: %1\n").arg(result)
             + message);
    return result;
}

QString GetSubjectDisplayName(long employee, const QString& programName, bool* ok)
{
    SetOk(ok);
    const bool mainProgram = IsMainProgramName(programName);
    if (employee == -99 || employee == 0)
        return mainProgram ? QStringLiteral("UnAssigned Vehicle") : QStringLiteral("None - Vehicle Tracking Only");
    if (!IsDatabaseConfigured()) return QString();
    auto rs = OpenStat(QStringLiteral("Select * from employeeinfo WHERE EmployeeNumber = ? ORDER BY EmployeeNumber"),
                       {static_cast<qlonglong>(employee)});
    if (!rs) {
        ReportFailure(ok, QStringLiteral("GetSubjectDisplayName"), DaoErrorText());
        return QStringLiteral("Unknown");
    }
    if (rs->AtEOF()) return QStringLiteral("Unknown");
    const QString name = rs->Text(QStringLiteral("Name"));
    if (name.trimmed().isEmpty()) return QStringLiteral("Unknown");
    return name;
}

QString GetVehicleDisplayName(long vehicle, const QString& /*programName*/, bool* ok)
{
    // Every program of the suite shows a vehicle by its unit serial number.
    SetOk(ok);
    if (vehicle == -99) return QStringLiteral("None - Subject Only");
    if (!IsDatabaseConfigured()) return QString();
    auto rs = OpenStat(QStringLiteral("Select * from VehicleInfo WHERE VehicleNumber = ? ORDER BY VehicleNumber"),
                       {static_cast<qlonglong>(vehicle)});
    if (!rs) {
        ReportFailure(ok, QStringLiteral("GetVehicleDisplayName"), DaoErrorText());
        return QStringLiteral("Error");
    }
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
        ReportFailure(ok, QStringLiteral("GetVehicleAndDriverBySerial"), DaoErrorText());
        return -1;
    }
    if (rs->AtEOF()) return -1;
    long found = 0;
    long driver = 0;
    if (!FieldLong(*rs, QStringLiteral("VehicleNumber"), found)
        || !FieldLong(*rs, QStringLiteral("DriverNumber"), driver)) {
        ReportFailure(ok, QStringLiteral("GetVehicleAndDriverBySerial"),
                      QStringLiteral("VehicleNumber or DriverNumber has no value."));
        return -1;
    }
    vehicle = found;
    return driver;
}

int LastInStr(const QString& text, const QString& search)
{
    if (search.isEmpty()) return 0;
    int last = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype hit = text.indexOf(search, from, Qt::CaseInsensitive);
        if (hit < 0) break;
        last = static_cast<int>(hit) + 1;
        from = hit + 1;
    }
    return last;
}

QString GetLocationNamesAt(double longitude, double latitude, double /*deviation*/, bool* ok)
{
    SetOk(ok);
    BusyCursor busy;
    for (QString& slot : gsLocationNameMatches) slot.clear();
    const double defaultWidth = SettingsTargetAreaDeviation();
    if (!goDatabase) {
        ReportFailure(ok, QStringLiteral("GetLocationNamesAt"), QStringLiteral("The database is not open."));
        return QStringLiteral("U-Unknown");
    }
    auto rs = goDatabase->OpenRecordset(QStringLiteral("Select * from CommonLocations ORDER BY CommonLocationNumber"));
    if (!rs) {
        ReportFailure(ok, QStringLiteral("GetLocationNamesAt"), goDatabase->LastErrorText());
        return QStringLiteral("U-Unknown");
    }
    int found = 0;
    for (; !rs->AtEOF() && found < kLocationNameSlots; rs->MoveNext()) {
        // A whole level 0 to 11 picks its fixed width; anything else
        // (including fractions) takes the settings value.
        double d = defaultWidth;
        const QString level = rs->Text(QStringLiteral("Field2")).trimmed();
        if (IsNumeric(level)) {
            const double v = Val(level);
            if (v >= 0 && v <= 11 && v == static_cast<double>(static_cast<int>(v)))
                d = FixedLevelHalfWidth(static_cast<int>(v));
        }
        if (rs->IsNull(QStringLiteral("Longitude")) || rs->IsNull(QStringLiteral("Latitude"))) continue;
        const double lon = rs->Field(QStringLiteral("Longitude")).toDouble();
        const double lat = rs->Field(QStringLiteral("Latitude")).toDouble();
        if (lon > longitude - d && lon < longitude + d && lat > latitude - d && lat < latitude + d)
            gsLocationNameMatches[static_cast<size_t>(found++)] =
                QStringLiteral("L-") + rs->Text(QStringLiteral("LocationName"));
    }
    if (found == 0) return QStringLiteral("U-Unknown");
    QStringList names;
    for (int i = found - 1; i >= 0; --i) names << gsLocationNameMatches[static_cast<size_t>(i)];
    return names.join(QLatin1Char(' '));
}
