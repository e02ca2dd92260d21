#pragma once
// Run-wide totals of the GPSTrackRPT rows a run has written, kept as the rows
// are written so the summaries need not read them back: per employee and
// date, per vehicle and date, per employee, per vehicle and per date.
#include "reports/ReportDurations.h"
#include "reports/ReportRecords.h"

#include <map>
#include <utility>

struct RowTotals {
    double Mileage = 0.0;
    DurationSum Total;          // every row but the power rows
    long TransitMinutes = 0;
    DurationSum Stop;
    long Stops = 0;
    long TransitRoutes = 0;
    long Rows = 0;
    long FirstStartTime = 0;    // of the first row, in write order
    long LastStopTime = 0;      // of the last row
    void Add(const GPSReportRecord& row);
};

// The totals into a summary record's durations, counts and miles: the stop
// time in minutes, or as a clock time HHMMSS (the employee date summary).
void FillTotals(SummaryRecord& out, const RowTotals& totals, bool stopAsClock);
// out's totals := a's minus b's.
void SubtractTotals(SummaryRecord& out, const SummaryRecord& a, const SummaryRecord& b);

// A subject's speed statistics and transit seconds on a date, summed over
// its tracks of that date.
struct DateSpeeds {
    SpeedStatistics Speeds;
    long TransitSeconds = 0;
    void Add(const SpeedStatistics& track, long transitSeconds);
};

class cReportTotals {
public:
    void Clear();
    void Add(const GPSReportRecord& row);

    const RowTotals* EmployeeDate(long employee, long date) const { return Find(m_employeeDate, {employee, date}); }
    const RowTotals* VehicleDate(long vehicle, long date) const { return Find(m_vehicleDate, {vehicle, date}); }
    const RowTotals* Employee(long employee) const { return Find(m_employee, {employee, 0}); }
    const RowTotals* Vehicle(long vehicle) const { return Find(m_vehicle, {vehicle, 0}); }
    // Per date, in date order.
    const std::map<long, RowTotals>& Dates() const { return m_date; }
    // The speed statistics of a subject's tracks of a date so far (first
    // dates): each subject of a date has its own.
    DateSpeeds& SpeedsOf(long subject, long date) { return m_dateSpeeds[{subject, date}]; }

    // What the subject summary rows already hold of a subject's totals, so
    // each track adds only its growth.
    SummaryRecord& GivenToEmployee(long employee) { return m_givenEmployee[employee]; }
    SummaryRecord& GivenToVehicle(long vehicle) { return m_givenVehicle[vehicle]; }

private:
    using Key = std::pair<long, long>;
    static const RowTotals* Find(const std::map<Key, RowTotals>& m, const Key& k)
    {
        auto it = m.find(k);
        return it == m.end() ? nullptr : &it->second;
    }
    std::map<Key, RowTotals> m_employeeDate, m_vehicleDate, m_employee, m_vehicle;
    std::map<long, RowTotals> m_date;
    std::map<Key, DateSpeeds> m_dateSpeeds;
    std::map<long, SummaryRecord> m_givenEmployee, m_givenVehicle;
};
