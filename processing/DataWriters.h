#pragma once
// Writers of the keypad records: job, time and odometer entries, inventory
// updates and marked locations. Each returns 0, or -1 when the database
// refused the write (logged); the pass then fails.
#include "processing/ProcessingState.h"

// Stores the entry in JobTimeRecords when the employee, vehicle, customer
// and a vehicle issue account for it, else in JobTimeUnIssued.
long ProcessDataRecord(long employee, long vehicle, const JobTimeRecord& record);
long LoadUnAssignedTable(long employee, long vehicle, const JobTimeRecord& record);
long WriteInventoryUpdate(long employee, long vehicle, const InventoryRecord& record);
long WriteFieldMarkedLocation(const MarkRecord& record);
// Highest MarkLocation.MarkLocationID + 1 (1 when empty); negative on error.
long GetNewMarkLocationID();
