#pragma once
// The record lookups processing asks while it reads a file: units, vehicles,
// drivers, monitors, vehicle issues, user names. They run on the kept
// statements of the processing connection, inside the pass's transaction.
#include <QString>

namespace unitlookup {

// Vehicle carrying the serial number (lowest number when several); -1 none
// or empty serial; -2 failure.
long VehicleFromTracker(const QString& serial);
// Serial number the vehicle carries; "" when none (-99: without a query).
QString TrackerFromVehicle(long vehicle);
// Monitor assigned to unit and vehicle on the date: its id, -2 when none is
// open, -1 when several (after the message box) or on failure.
long VehiclesAssignedMonitorID(const QString& serial, long vehicle, long date);
// True when an EmployeeInfo row has the number; ok=false on failure.
bool EmployeeExists(long employee, bool* ok = nullptr);
bool VehicleExists(long vehicle, bool* ok = nullptr);
bool CustomerExists(long customer, bool* ok = nullptr);
// Display name of an employee: "UnAssigned Vehicle" for -99 and 0,
// "Unknown" for no row or a blank name.
QString SubjectDisplayName(long employee);
// Display text of a vehicle (its serial): "None - Subject Only" for -99,
// "Error" for no row or no serial.
QString VehicleDisplayName(long vehicle);
// Driver of the vehicle carrying the serial (vehicle set), or -1.
long VehicleAndDriverBySerial(const QString& serial, long& vehicle);
// Login name of a user id, "Missing" when no row.
QString UserNameByID(long userId);

// Vehicle-issue queries over one day: 0 none, -1 several (or failure with
// ok=false), else the vehicle (ForEmployee) or the employee (the others).
long FindVehicleIssueForEmployee(long employee, long startTime, long endTime, long date,
                                 bool* ok = nullptr);
long FindVehicleIssueByVehicleTest(long vehicle, long startTime, long endTime, long date,
                                   bool* ok = nullptr);
long FindVehicleIssueByEmployee(long vehicle, long employee, long startTime, long endTime,
                                long date, bool* ok = nullptr);

}  // namespace unitlookup
