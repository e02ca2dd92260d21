#pragma once
// The main window's 31 loaded-track slots. A slot holds one subject loaded
// for one query: the query's fields, the palette index of its lines and a
// summary per date (first and last point, the track id, the stops). The
// points themselves stay in the database; the drawing reads them again.
#include <QString>
#include <QtGlobal>
#include <array>
#include <vector>

struct TrackStopRecord {
    qint16 StopReserved1 = 0;
    qint32 StopTime = 0;  // HHMMSS of the last point before the gap
    qint32 StopReserved2 = 0;
    double Longitude = 0.0;
    double Latitude = 0.0;
    double Duration = 0.0;  // whole seconds
};

struct TrackDayRecord {
    QString StartText;
    QString EndText;
    qint16 DayReserved = 0;
    qint16 EndSymbolID = 0;
    double StartLongitude = 0.0;
    double StartLatitude = 0.0;
    double EndLongitude = 0.0;
    double EndLatitude = 0.0;
    qint32 TrackDate = 0;
    qint32 StopCount = 0;
    qint32 TrackID = 0;
    std::vector<TrackStopRecord> Stops;
};

struct TrackingInfoRecord {
    qint32 StartDate = 0;
    qint32 StopDate = 0;
    qint32 StartTime = 0;
    qint32 StopTime = 0;
    qint16 TimeInterval = 0;
    qint32 TrackPen = 0;  // palette index 0..15
    QString SubjectBitmap;
    qint32 EmployeeNumber = 0;
    QString EmployeeText;
    QString VehicleText;
    qint32 VehicleNumber = 0;
    // Dates in ascending order and one spare entry; empty = no list.
    std::vector<TrackDayRecord> TrackDays;
};

inline constexpr int kTrackingSlotCount = 31;
using TrackingInfoTable = std::array<TrackingInfoRecord, kTrackingSlotCount>;

// Free: 0/0 (never used or removed) or -1/-1 (released by an empty load).
bool IsTrackingSlotFree(const TrackingInfoRecord& slot);
// Lowest free slot, or 31 when every slot is occupied.
qint16 FindAvailableTrackingInfoRecord(const TrackingInfoTable& table);
// -1 empties every slot completely; 0..30 zeroes one slot's fields, its
// dates (the spare excepted) and their stops, keeping the list sizes.
void ClearTrackingInfoRecord(TrackingInfoTable& table, qint16 slot);
// The date entry's stop list becomes exactly one entry (all zero if new).
void ResetDayStops(TrackingInfoTable& table, qint16 slot, qint16 day);
void ResetDayStops(TrackDayRecord& day);
// Difference of two moments (YYYYMMDD, HHMMSS) in "S", "MIN", "H", "D" or
// "MON" (any case); 0 for a start after the end, another unit or a bad date.
qint32 GetElapsedTime(qint32 startDate, qint32 startTime, qint32 endDate, qint32 endTime, const QString& unit);
// The stop threshold in seconds of an interval code (350/300/450 are 15/30/45 s,
// others minutes).
qint32 StopThresholdSeconds(qint32 timeInterval);
// Slot of a subject, -1 when none holds it.
int FindTrackingSlotBySubject(const TrackingInfoTable& table, qint32 employee, qint32 vehicle);
