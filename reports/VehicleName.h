#pragma once
// Display name of a vehicle for the report rows: "None - Subject Tracking
// Only" for -99, "" without a database location, "Unknown" for an empty
// identifier, "Error" (logged) when no vehicle has the number. Reads through
// its own connection, never the program-wide one.
#include <QString>

QString GetVehicleName(long vehicle);
