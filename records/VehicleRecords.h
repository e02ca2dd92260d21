#pragma once
// The Unit View's rules apart from its window: the collection-rate texts and
// the save of a unit's driver and comments.
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>

namespace db { class cRecordset; }

// Text of a stored collection-rate code ("10 seconds" for any unknown or
// missing code).
QString CollectionRateText(const QVariant& code);

// The unit's columns as the window showed them when the edit began (the
// save refuses a row another user changed since: error 3197).
QVariantList VehicleShownValues(const db::cRecordset& rs);

struct VehicleSaveInput {
    QString driverText;       // the driver box's text
    std::optional<long> chosenDriver;  // employee of the list entry shown as chosen; none when typed
    QString identifier;       // VehicleIdentifier
    QString description;      // the comments as typed
    QVariantList shownValues; // VehicleShownValues when the edit began (empty: not checked)
    long addNumber = 0;       // above 0: a new row with this VehicleNumber
    // Columns to write (a new row takes all three).
    bool writeDriver = true, writeIdentifier = true, writeDescription = true;
};

// Leaves out of the save the columns whose control shows what it showed
// when the edit began: an untouched value is never rewritten (a Null stays
// Null, a driver number without an employee stays).
void KeepUntouchedColumns(VehicleSaveInput& input, const VehicleSaveInput& atEdit);

// Writes the unit row the recordset stands on: the driver (empty: 0; the
// chosen entry's number; the one employee of that name; else a new
// employee), the identifier and the comments, each only when its write flag
// is set (none set: nothing is written). Everything in one transaction on
// goDatabase. Returns the database error number (0 = saved);
// newDriver receives the number of an employee it created (0 when none).
long SaveVehicleRow(db::cRecordset& rs, const VehicleSaveInput& input, long* newDriver, QString* error);

// Adds a unit row numbered by nextNumber; while the number is taken (another
// user added a unit meanwhile) it takes the next number and saves again.
// Returns the database error number (0 = saved); added receives the number
// the row got.
long AddVehicleRow(db::cRecordset& rs, VehicleSaveInput input, const std::function<long()>& nextNumber, long* added,
                   long* newDriver, QString* error);

// Deletes the unit the recordset stands on with its tracks, points and the
// downloads left without points, in one transaction. 0 or the error number.
long DeleteVehicleRow(db::cRecordset& rs, QString* error);
