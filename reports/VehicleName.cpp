/*
 * Looks up a vehicle's display name by its number through a connection opened just for the call,
 * with fixed texts for the subject-only number and for a missing or blank row.
 */
#include "reports/VehicleName.h"

#include "core/BusyCursor.h"
#include "core/COM_Error.h"
#include "core/globals.h"
#include "platform/db/cDatabase.h"

QString GetVehicleName(long vehicle)
{
    BusyCursor busy;
    // -99 is answered before the database location is checked, so it works with no database at
    // all.
    if (vehicle == -99) return QStringLiteral("None - Subject Tracking Only");
    if (gsDBFolder.isEmpty() || gsDBName.isEmpty()) return QString();
    const QString first = QStringLiteral("Error: occurred in GetVehicleName:frmReports1\r\n");
    db::cDatabase database;
    if (!database.Open(DatabasePath(), gsDBPassword)) {
        LogError(first + database.LastErrorText(), QString());
        return QString();
    }
    auto rs = database.OpenRecordset(QStringLiteral("Select * from vehicleinfo WHERE VehicleNumber = ?"),
                                     db::RecordsetType::Snapshot, {qlonglong(vehicle)});
    if (!rs) {
        LogError(first + database.LastErrorText(), QString());
        return QString();
    }
    if (rs->AtEOF()) {
        LogError(first, QString());
        return QStringLiteral("Error");
    }
    const QString name = rs->Text(QStringLiteral("VehicleIdentifier"));
    // A blank identifier reads as Unknown; any other is returned as stored, untrimmed.
    return name.trimmed().isEmpty() ? QStringLiteral("Unknown") : name;
}
