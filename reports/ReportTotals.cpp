#include "reports/ReportTotals.h"

void RowTotals::Add(const GPSReportRecord& row)
{
    if (Rows == 0) FirstStartTime = row.StartTime.toLong();
    LastStopTime = row.StopTime.toLong();
    ++Rows;
    Mileage += row.totalMiles;
    if (row.isPowerREcord) return;
    Total.Add(row.TimeDuration);
    if (row.IsTransit) {
        ++TransitRoutes;
        TransitMinutes += row.TimeDuration;
    }
    if (row.IsStop) {
        ++Stops;
        Stop.Add(row.TimeDuration);
    }
}

void cReportTotals::Clear()
{
    *this = cReportTotals();
}

void cReportTotals::Add(const GPSReportRecord& row)
{
    const long date = row.DateOfTracking.toLong();
    m_employeeDate[{row.EmployeeNumber, date}].Add(row);
    m_vehicleDate[{row.VehicleNumber, date}].Add(row);
    m_employee[{row.EmployeeNumber, 0}].Add(row);
    m_vehicle[{row.VehicleNumber, 0}].Add(row);
    m_date[date].Add(row);
}
