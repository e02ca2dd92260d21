/*
 * Lists the registered units for a picker and deletes units together with their tracking data. The
 * Delete helpers run plain statements and rely on a transaction opened by the caller.
 * RemoveTrackers opens that transaction, runs RemoveOneTracker for each identifier and commits, so
 * a failure at any unit leaves every unit in place.
 */
#include "unitlink/UnitRemoval.h"

#include "core/COM_Error.h"
#include "core/globals.h"
#include "platform/db/cDatabase.h"

#include <vector>

UnitList LoadTrackerList(long shownTrackVehicle, const QList<qint64>& plottedVehicles)
{
    UnitList list;
    // With no database configured the list is empty with error 0, rather than "None Available".
    if (gsDBFolder.isEmpty() || gsDBName.isEmpty() || !goDatabase) return list;
    auto rs = goDatabase->OpenRecordset(QStringLiteral("SELECT VehicleNumber, VehicleIdentifier FROM VehicleInfo "
                                                       "ORDER BY VehicleNumber"));
    if (!rs) {
        // A failed query without an error number still gets a nonzero error (-1).
        list.error = goDatabase->LastErrorNumber() ? goDatabase->LastErrorNumber() : -1;
        LogError(QStringLiteral("Critical Error:  LoadlstTrackers: CommonRoutines\r\n") + QString::number(list.error));
        return list;
    }
    // "None Available" appears only for an empty table. A table whose identifiers are all blank
    // gives an empty list.
    if (rs->AtEOF()) {
        list.entries << kNoUnitsAvailable;
        return list;
    }
    for (; !rs->AtEOF(); rs->MoveNext()) {
        const QVariant identifier = rs->Field(QStringLiteral("VehicleIdentifier"));
        if (identifier.isNull() || identifier.toString().trimmed().isEmpty()) continue;
        list.entries << identifier.toString();
        const qint64 vehicle = rs->Field(QStringLiteral("VehicleNumber")).toLongLong();
        if (vehicle == shownTrackVehicle) list.currentTrackUnit = identifier.toString();
        if (plottedVehicles.contains(vehicle)) list.plottedUnits << identifier.toString();
    }
    return list;
}

bool DeleteVehicleGPSCoordinates(db::cDatabase& database, qlonglong vehicleNumber)
{
    // Points go first, because they are found through the EmployeeTrackActivity rows that
    // DeleteVehicleTracks removes.
    return database.Execute(QStringLiteral("DELETE FROM GPSCoordinates WHERE TrackID IN "
                                           "(SELECT DISTINCT TrackID FROM EmployeeTrackActivity WHERE VehicleNumber = ?)"),
                            {vehicleNumber});
}

bool DeleteVehicleTracks(db::cDatabase& database, qlonglong vehicleNumber)
{
    // Track ids are reused: the readings of a removed track must not come
    // back under another vehicle's next one, so they go with the track.
    return database.Execute(QStringLiteral("DELETE FROM EVMData WHERE TrackID IN "
                                           "(SELECT TrackID FROM EmployeeTrackActivity WHERE VehicleNumber = ?)"),
                            {vehicleNumber})
           && database.Execute(QStringLiteral("DELETE FROM EmployeeTrackActivity WHERE VehicleNumber = ?"),
                               {vehicleNumber});
}

bool DeleteVehicleDownloads(db::cDatabase& database, qlonglong vehicleNumber)
{
    return database.Execute(QStringLiteral("DELETE FROM DownloadTrackingTable WHERE VehicleID = ?"), {vehicleNumber});
}

bool DeleteTrackerData(db::cDatabase& database, const QString& identifier)
{
    // Every row with the identifier goes, so the data of each goes too.
    std::vector<qlonglong> vehicles;
    {
        // The inner scope closes this recordset before any delete runs.
        auto rs = database.OpenRecordset(QStringLiteral("SELECT DISTINCT VehicleNumber FROM VehicleInfo "
                                                        "WHERE VehicleIdentifier = ?"),
                                         db::RecordsetType::Snapshot, {identifier});
        if (!rs) return false;
        for (; !rs->AtEOF(); rs->MoveNext()) vehicles.push_back(rs->Field(0).toLongLong());
    }
    // The first failing step stops the loop; the caller's transaction decides whether the earlier
    // deletes remain.
    for (const qlonglong vehicle : vehicles)
        if (!DeleteVehicleGPSCoordinates(database, vehicle) || !DeleteVehicleTracks(database, vehicle)
            || !DeleteVehicleDownloads(database, vehicle))
            return false;
    return true;
}

namespace {
// One unit inside the caller's transaction; false on a database error.
bool RemoveOneTracker(db::cDatabase& database, const QString& identifier)
{
    return DeleteTrackerData(database, identifier)
           && database.Execute(QStringLiteral("DELETE FROM VehicleInfo WHERE VehicleIdentifier = ?"), {identifier});
}
}  // namespace

long RemoveTracker(const QString& identifier)
{
    return RemoveTrackers({identifier});
}

long RemoveTrackers(const QStringList& identifiers)
{
    // Logs the failure and maps 0 to -1, so a failure is never reported as 0.
    const auto fail = [](long number) {
        const long result = number ? number : -1;
        LogError(QStringLiteral("Error occurred in the remove tracker routine!\r\n")
                 + (number ? QString::number(number) : QStringLiteral("Unknown Error")));
        return result;
    };
    if (!goDatabase) return fail(0);
    db::cDatabase& database = *goDatabase;
    // Every return before Commit leaves this transaction uncommitted.
    db::cTransaction transaction(database);
    if (!transaction.Active()) return fail(database.LastErrorNumber());

    // An empty list commits an empty transaction and returns 0.
    for (const QString& identifier : identifiers)
        if (!RemoveOneTracker(database, identifier)) return fail(database.LastErrorNumber());
    if (!transaction.Commit()) return fail(database.LastErrorNumber());
    return 0;
}
