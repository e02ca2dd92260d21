/*
 * Finds, clears and searches the 31 track slots, resets a date's stop list and does the time
 * arithmetic of stops. A slot counts as free by its employee and vehicle numbers alone, so every
 * search here and the loader's slot choice key on those two fields.
 */
#include "mapwindow/TrackSlots.h"

#include "core/COM_Date.h"

#include <limits>

bool IsTrackingSlotFree(const TrackingInfoRecord& slot)
{
    // Mixed values such as 0/-1 count as occupied.
    return (slot.EmployeeNumber == 0 && slot.VehicleNumber == 0) ||
           (slot.EmployeeNumber == -1 && slot.VehicleNumber == -1);
}

qint16 FindAvailableTrackingInfoRecord(const TrackingInfoTable& table)
{
    for (int i = 0; i < kTrackingSlotCount; ++i)
        if (IsTrackingSlotFree(table[i])) return qint16(i);
    return qint16(kTrackingSlotCount);
}

void ClearTrackingInfoRecord(TrackingInfoTable& table, qint16 slot)
{
    if (slot == -1) {
        table.fill(TrackingInfoRecord{});
        return;
    }
    if (slot < 0 || slot >= kTrackingSlotCount) return;
    TrackingInfoRecord& record = table[slot];
    // Example: three dates and the spare with 2, 1, 4 and 1 stops become three zeroed dates with
    // 2, 1 and 4 zeroed stops, while the spare keeps its contents.
    std::vector<TrackDayRecord> days = std::move(record.TrackDays);
    record = TrackingInfoRecord{};
    const std::size_t dates = days.empty() ? 0 : days.size() - 1;
    for (std::size_t i = 0; i < dates; ++i) {
        const std::size_t stops = days[i].Stops.size();
        days[i] = TrackDayRecord{};
        days[i].Stops.resize(stops);
    }
    record.TrackDays = std::move(days);
}

void ResetDayStops(TrackDayRecord& day)
{
    // An existing first entry is kept; an empty list gains one zeroed entry.
    day.Stops.resize(1);
}

void ResetDayStops(TrackingInfoTable& table, qint16 slot, qint16 day)
{
    if (slot < 0 || slot >= kTrackingSlotCount) return;
    auto& days = table[slot].TrackDays;
    if (day < 0 || std::size_t(day) >= days.size()) return;
    ResetDayStops(days[day]);
}

qint32 GetElapsedTime(qint32 startDate, qint32 startTime, qint32 endDate, qint32 endTime, const QString& unit)
{
    // Only the dates are compared here; a zero or negative count from DateDiffByUnit also gives 0,
    // and a larger one is capped at the qint32 maximum.
    if (startDate > endDate) return 0;
    const long count = DateDiffByUnit(startDate, startTime, endDate, endTime, unit);
    return count > 0 ? qint32(qMin<long>(count, std::numeric_limits<qint32>::max())) : 0;
}

qint32 StopThresholdSeconds(qint32 timeInterval)
{
    // The three codes take precedence over the minute rule, so 300 means 30 s, not 300 minutes; 5
    // gives 300 s.
    switch (timeInterval) {
    case 350: return 15;
    case 300: return 30;
    case 450: return 45;
    default: return timeInterval * 60;
    }
}

int FindTrackingSlotBySubject(const TrackingInfoTable& table, qint32 employee, qint32 vehicle)
{
    for (int i = 0; i < kTrackingSlotCount; ++i)
        if (!IsTrackingSlotFree(table[i]) && table[i].EmployeeNumber == employee &&
            table[i].VehicleNumber == vehicle)
            return i;
    return -1;
}
