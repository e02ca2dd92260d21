#pragma once
// Lookups that tracker-file processing and the record windows make on the
// subject, vehicle, unit and location tables. Each opens one query through
// goDAO (or goDatabase), reads what it needs and keeps no state.
//
// Values from units, files and users reach the statements as bound
// parameters. Lookups answer with neutral values instead of failures; those
// whose callers handle a failed query themselves report it through `ok`
// (when the caller passes no `ok`, the lookup writes the failure to the log).
#include <QString>
#include <array>

class QComboBox;

// True when both the database folder and the database file name are set.
bool IsDatabaseConfigured();

// Fills the combo box with the state and province codes. True when the table
// held no codes (logged); False otherwise (also without a database).
bool LoadcboStates(QComboBox* combo, bool* ok = nullptr);

// Subject kinds of CheckInactiveSubject.
constexpr int kSubjectEmployee = 1;
constexpr int kSubjectVehicle = 2;  // any value other than 1
// 1 active (or made active), 2 inactive, -1 no such record or a failure,
// 0 no database. With ask, an inactive subject's status may be set to active
// after the user agrees.
long CheckInactiveSubject(long number, int kind, bool ask);

// Unit serial number of a vehicle; "" for -99, no row or an empty serial.
QString GetTrackerFromVehicle(long vehicle);
// Lowest vehicle number that carries the serial; -1 for an empty serial, no
// row or a failure; 0 without a database.
long GetVehicleFromTracker(const QString& serial);

// Monitor assigned to the unit and vehicle on the date (YYYYMMDD): the
// MonitorID (> 0); -2 when no assignment is open; -1 for several open
// assignments (the user is told) or a failure. Never a positive value that
// is not a real MonitorID.
constexpr long kNoMonitorAssignment = -2;
long GetVehiclesAssignedMonitorID(const QString& serial, long vehicle, long date);

// Display texts of a subject and a vehicle for the suite's programs.
QString GetSubjectDisplayName(long employee, const QString& programName, bool* ok = nullptr);
QString GetVehicleDisplayName(long vehicle, const QString& programName, bool* ok = nullptr);

// Driver of the vehicle that carries the serial (vehicle written back);
// -1 with vehicle untouched when no vehicle carries it or on a failure.
long GetVehicleAndDriverBySerial(const QString& serial, long& vehicle, bool* ok = nullptr);

// 1-based position of the last occurrence of search in text (letter case
// ignored, occurrences may overlap); 0 when none or search is empty.
int LastInStr(const QString& text, const QString& search);

// Names of the fixed locations found around a point by the last
// GetLocationNamesAt, each "L-" + name, from index 0; the rest empty.
constexpr int kLocationNameSlots = 11;
extern std::array<QString, kLocationNameSlots> gsLocationNameMatches;
// Other callers know the same list under these names.
inline std::array<QString, kLocationNameSlots>& gsLocationMatches = gsLocationNameMatches;
inline std::array<QString, kLocationNameSlots>& gsLocationNames = gsLocationNameMatches;

// Fixed locations (CommonLocations) whose box holds the point: "U-Unknown"
// when none; else the names found, last found first, joined by one blank.
// The deviation argument is not used: the default box comes from settings.
QString GetLocationNamesAt(double longitude, double latitude, double deviation = 0.0,
                           bool* ok = nullptr);
