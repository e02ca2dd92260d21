#pragma once
// Employees as drivers of units: the driver list, the next employee number,
// a new employee made from a typed driver name, and the Name that an
// employee with a first and a last name goes by. All on goDatabase, so a
// caller's transaction covers them.
#include <QString>
#include <vector>

// The longest Name that Driver Records shows and edits whole.
constexpr int kEmployeeNameLength = 30;

// A Name as it is stored: trimmed, cut to kEmployeeNameLength without
// blanks left at its end.
QString EmployeeNameAsStored(const QString& name);
// The Name of an employee known by first and last name: "Kim Doe", each
// part trimmed, cut as EmployeeNameAsStored. Empty when both parts are blank.
QString EmployeeNameFromParts(const QString& firstName, const QString& lastName);
// The employees whose Name is the typed name as it would be stored, letter
// case aside, in number order. ok is false when the table could not be read.
std::vector<long> EmployeesNamed(const QString& typed, bool* ok = nullptr);
// What a user is told of a typed driver name that several employees share:
// which of them is meant only the list can tell.
QString SeveralEmployeesNamedText(const QString& typed);

struct DriverEntry {
    QString name;
    long number = 0;
};

// Every employee that has a Name, with its EmployeeNumber, in number order;
// one without a name (Null or blank) is left out, and those after it stay.
// ok is false when the table could not be read.
std::vector<DriverEntry> LoadDriverEntries(bool* ok = nullptr);
// Highest EmployeeNumber + 1; 1 for an empty table; 0 without a database
// location or on a failure.
long GetNextEmployeeNumber();
// Adds an employee with only its number and Name set; the new number, or -1
// on a failure (reason in error).
long AddNewDriver(const QString& name, QString* error = nullptr);
