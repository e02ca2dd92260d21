/*
 * Folds each written report row into five running totals, keyed by employee and date, vehicle and
 * date, employee, vehicle, and date. It then copies a totals set into a summary record's fields,
 * or subtracts one record's fields from another's.
 */
#include "reports/ReportTotals.h"

void RowTotals::Add(const GPSReportRecord& row)
{
    // FirstStartTime comes only from the first row added, while every row overwrites LastStopTime,
    // so the two span the rows in call order, not sorted by time.
    if (Rows == 0) FirstStartTime = row.StartTime.toLong();
    LastStopTime = row.StopTime.toLong();
    ++Rows;
    Mileage += row.totalMiles;
    // Power rows still count in Rows and Mileage, but they add no duration, transit or stop.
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

void DateSpeeds::Add(const SpeedStatistics& track, long transitSeconds)
{
    Speeds.SpeedSum += track.SpeedSum;
    Speeds.SpeedCount += track.SpeedCount;
    Speeds.OverLimitSeconds += track.OverLimitSeconds;
    Speeds.OverLimitSpeedSum += track.OverLimitSpeedSum;
    Speeds.OverLimitCount += track.OverLimitCount;
    TransitSeconds += transitSeconds;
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
    // The per-subject maps reuse the pair key with 0 as the date, so one entry collects all of a
    // subject's dates.
    m_employee[{row.EmployeeNumber, 0}].Add(row);
    m_vehicle[{row.VehicleNumber, 0}].Add(row);
    m_date[date].Add(row);
}

void FillTotals(SummaryRecord& out, const RowTotals& t, bool stopAsClock)
{
    out.totaltime = t.Total.TotalMinutes();
    out.TotalTransittime = t.TransitMinutes;
    // stopAsClock picks the HHMMSS clock form of the stop sum instead of its minutes.
    out.TotalStopTime = stopAsClock ? t.Stop.AsClockNumber() : t.Stop.TotalMinutes();
    out.TotalNumberOfStops = t.Stops;
    out.TotalNumberOfTransitRoutes = t.TransitRoutes;
    out.TotalMileage = t.Mileage;
}

void SubtractTotals(SummaryRecord& out, const SummaryRecord& a, const SummaryRecord& b)
{
    out.totaltime = a.totaltime - b.totaltime;
    out.TotalTransittime = a.TotalTransittime - b.TotalTransittime;
    out.TotalStopTime = a.TotalStopTime - b.TotalStopTime;
    out.TotalNumberOfStops = a.TotalNumberOfStops - b.TotalNumberOfStops;
    out.TotalNumberOfTransitRoutes = a.TotalNumberOfTransitRoutes - b.TotalNumberOfTransitRoutes;
    out.TotalMileage = a.TotalMileage - b.TotalMileage;
}
