/*
 * Answers whether an employee, vehicle or customer number has a row, each through one shared
 * helper that runs a one-row presence query with the number bound as its only parameter.
 */
#include "processing/UnitLookups.h"

#include "processing/ProcessingDb.h"

namespace unitlookup {
namespace {

bool Exists(const QString& sql, long key, bool* ok)
{
    // A negative result from procdb::Exists marks the query failed through ok. Only exactly 1
    // counts as present, so a failed query also returns false.
    const int r = procdb::Exists(sql, {qlonglong(key)});
    if (ok)
        *ok = r >= 0;
    return r == 1;
}

}  // namespace

bool EmployeeExists(long employee, bool* ok)
{
    return Exists(QStringLiteral("SELECT 1 FROM EmployeeInfo WHERE EmployeeNumber = ?"), employee, ok);
}

bool VehicleExists(long vehicle, bool* ok)
{
    return Exists(QStringLiteral("SELECT 1 FROM VehicleInfo WHERE VehicleNumber = ?"), vehicle, ok);
}

bool CustomerExists(long customer, bool* ok)
{
    return Exists(QStringLiteral("SELECT 1 FROM CustomerInfo WHERE CustomerNumber = ?"), customer, ok);
}

}  // namespace unitlookup
