#pragma once
// Record lookups: numbers to names and names to numbers, and the
// vehicle-issue queries. Neutral answers instead of failures ("Missing",
// "Unknown", 0, -1); a failed query is reported through `ok` when the
// caller passes one, otherwise it is written to the log.
#include <QString>
#include <QVariantList>

// Login name of a user id; "Missing" when no row has the id (or on a failure).
QString GetUserNameByID(long userId, bool* ok = nullptr);
// Employee number of the one employee with that name (compared without regard
// to case); 0 when none (or no database), -1 when several carry the name.
long GetEmployeeNumberByName(const QString& name, bool* ok = nullptr);
// Name under which an employee is shown: "UnAssigned Vehicle" for -99 and 0,
// "" without a database, "Unknown" without a row or a name.
QString GetEmployeeDisplayName(long employee, const QString& programName, bool* ok = nullptr);
// Company and contact name of a customer: "Unknown" when they are empty,
// "Error" when no row has the number. Without a database location it is
// read from the settings file ([PRIMARY] Field1, Field2, kept in gsDBFolder
// and gsDBName); "" when that fails too.
QString GetCustomerDisplayName(long customer, bool* ok = nullptr);
// True when the key is still free in the kind's table ("EmployeeInfo":
// EmployeeNumber); False when a row has it, without a database, for an
// unknown kind and on a failure.
bool RecordExists(const QString& kind, long key);

// Vehicle-issue queries. Dates YYYYMMDD, times of day HHMMSS. The issue's
// times of day apply on every day of its period.
// Modes: "Add"/"Modify" (dates) and "Update" (dates and times) count the rows;
// "Search" (dates) and "Test" (dates and times) give the EmployeeID of the one
// row, 0 for none, -1 for several. Any other mode: 0.
long FindVehicleIssueByVehicle(const QString& mode, long vehicle, long startTime, long endTime,
                               long startDate, long endDate, bool* ok = nullptr);
// VehicleNumber of the one issue of the employee; 0 none, -1 several.
long FindVehicleIssueForEmployee(long employee, long startTime, long endTime, long startDate,
                                 long endDate, bool* ok = nullptr);
// EmployeeID of the one issue of the pair; 0 none, -1 several.
long FindVehicleIssueByEmployee(long vehicle, long employee, long startTime, long endTime,
                                long startDate, long endDate, bool* ok = nullptr);

// The WHERE conditions of the vehicle-issue statement (exposed for tests):
// eight clauses joined by OR, values as "?" in the order of `params`.
enum class IssueQueryKind { ByVehicle, ForEmployee, ByEmployee };
QString VehicleIssueConditions(IssueQueryKind kind, bool withTimes, long key1, long key2,
                               long startTime, long endTime, long startDate, long endDate,
                               QVariantList* params);
