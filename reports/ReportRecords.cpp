/*
 * Tests whether a GPS report number is in the employee group or the vehicle group.
 */
#include "reports/ReportRecords.h"

bool IsEmployeeReport(long id)
{
    return id == 1 || id == 7 || id == 8 || id == 9 || id == 12 || id == 31;
}

bool IsVehicleReport(long id)
{
    return id == 2 || id == 21 || id == 22 || (id >= 27 && id <= 30);
}
