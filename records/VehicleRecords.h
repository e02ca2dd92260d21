#pragma once
// The Unit View's rules apart from its window: the collection-rate texts and
// the save of a unit's driver and comments.
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace db { class cRecordset; }

// Text of a stored collection-rate code ("10 seconds" for any unknown or
// missing code).
QString CollectionRateText(const QVariant& code);

// The unit's columns as the window showed them when the edit began (the
// save refuses a row another user changed since: error 3197).
QVariantList VehicleShownValues(const db::cRecordset& rs);

struct VehicleSaveInput {
    QString driverText;       // the driver box's text
    long chosenDriver = -1;   // number of the list entry shown, -1 when the text is typed
    QString identifier;       // VehicleIdentifier
    QString description;      // the comments as typed
    QVariantList shownValues; // VehicleShownValues when the edit began (empty: not checked)
};

// Writes the unit row the recordset stands on: the driver (empty: 0; the
// chosen entry's number; the one employee of that name; else a new
// employee), the identifier and the comments. Everything in one
// transaction on goDatabase. Returns the database error number (0 = saved);
// newDriver receives the number of an employee it created (0 when none).
long SaveVehicleRow(db::cRecordset& rs, const VehicleSaveInput& input, long* newDriver, QString* error);

// Deletes the unit the recordset stands on with its tracks, points and the
// downloads left without points, in one transaction. 0 or the error number.
long DeleteVehicleRow(db::cRecordset& rs, QString* error);
