#pragma once
// Retiring a unit: the list of registered units and the removal of a unit
// with all its tracking data, in one transaction.
#include <QString>
#include <QStringList>

namespace db { class cDatabase; }

inline const QString kNoUnitsAvailable = QStringLiteral("None Available");

struct UnitList {
    QStringList entries;        // identifiers in vehicle-number order, or "None Available"
    QString currentTrackUnit;   // the unit of the track on the map, when listed
    QStringList plottedUnits;   // units of every plotted vehicle
    long error = 0;             // 0, or the error number that stopped the filling
};

// LoadlstTrackers: every VehicleInfo row with a non-blank identifier; the
// unit whose vehicle number is that of the shown track becomes the current
// track unit.
// Units of the plotted vehicles are listed in plottedUnits too.
UnitList LoadTrackerList(long shownTrackVehicle, const QList<qint64>& plottedVehicles = {});

// The steps of a removal, each inside the caller's transaction; false on a
// database error. DeleteTrackerData runs the three deletes for every vehicle
// with the identifier: points, then tracks (with their monitor readings),
// then downloads.
bool DeleteTrackerData(db::cDatabase& database, const QString& identifier);
bool DeleteVehicleGPSCoordinates(db::cDatabase& database, qlonglong vehicleNumber);
bool DeleteVehicleTracks(db::cDatabase& database, qlonglong vehicleNumber);
bool DeleteVehicleDownloads(db::cDatabase& database, qlonglong vehicleNumber);

// RemoveTracker: the points, monitor readings and tracks of every vehicle
// with the identifier, their downloads, then the unit rows. All or nothing:
// 0 when done, else the error number (-1 without one), logged.
long RemoveTracker(const QString& identifier);
// The same for several units in one transaction: all of them or none.
long RemoveTrackers(const QStringList& identifiers);
