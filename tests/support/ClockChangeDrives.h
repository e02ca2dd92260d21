#pragma once
// Synthetic drives across the nights the clocks change, stored as processing
// stores a unit's file: a point every 30 seconds stamped in GMT, turned into
// the local date and time of the zone in force by GetGMTOffset, in the order
// recorded. The van heads east at 12 mph, 0.001 degree of longitude a point
// (0.1 mile at the fakes' 1 mile per 0.01 degree), so the truth is plain:
// 12 miles and 60 minutes an hour, without a stop.
#include "core/COM_Date.h"

#include <QDateTime>
#include <QTimeZone>

#include <vector>

namespace clockdrives {

struct DrivePoint {
    long Date = 0;
    long Time = 0;
    double Longitude = 0.0;
    double Latitude = 40.0;
    double Speed = 12.0;
};

struct ClockChange {
    const char* Zone;
    const char* Note;
    QDateTime StartUtc;  // the first point
    int Minutes;         // real minutes driven
    long Date;           // the local date of every point
    long FirstTime, LastTime;  // local times of the first and last point
};

inline QDateTime Utc(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc());
}

// The clocks go back: two hours from 00:30 local, through the hour shown twice.
inline std::vector<ClockChange> ClocksBack()
{
    return {
        {"America/New_York", "New York, 1 November 2026, 02:00 EDT back to 01:00 EST", Utc(2026, 11, 1, 4, 30), 120,
         20261101, 3000, 13000},
        {"Europe/London", "London, 25 October 2026, 02:00 BST back to 01:00 GMT", Utc(2026, 10, 24, 23, 30), 120,
         20261025, 3000, 13000},
    };
}

// The clocks go forward: one hour across the hour skipped.
inline std::vector<ClockChange> ClocksForward()
{
    return {
        {"America/New_York", "New York, 8 March 2026, 02:00 EST on to 03:00 EDT", Utc(2026, 3, 8, 6, 30), 60,
         20260308, 13000, 33000},
        {"Europe/London", "London, 29 March 2026, 01:00 GMT on to 02:00 BST", Utc(2026, 3, 29, 0, 30), 60, 20260329,
         3000, 23000},
    };
}

// The clocks go back with the drive begun in the hour shown twice: from
// 01:10 in its first pass for 80 minutes, to 01:30 in its second.
inline std::vector<ClockChange> BegunInTheHourShownTwice()
{
    return {
        {"America/New_York", "New York, 1 November 2026, from 01:10 EDT to 01:30 EST", Utc(2026, 11, 1, 5, 10), 80,
         20261101, 11000, 13000},
        {"Europe/London", "London, 25 October 2026, from 01:10 BST to 01:30 GMT", Utc(2026, 10, 25, 0, 10), 80,
         20261025, 11000, 13000},
    };
}

// The drive's points in the order recorded, with the change's zone in force
// (the caller puts the zone back).
inline std::vector<DrivePoint> Drive(const ClockChange& change)
{
    SetLocalTimeZone(QTimeZone(change.Zone));
    std::vector<DrivePoint> points;
    for (int s = 0, k = 0; s <= change.Minutes * 60; s += 30, ++k) {
        const QDateTime utc = change.StartUtc.addSecs(s);
        const DateTimeValue local = GetGMTOffset(ToDateTimeValue(utc));
        DrivePoint p;
        p.Date = FieldDateOf(local);
        p.Time = FieldTimeOf(local);
        p.Longitude = -100.0 + 0.001 * k;
        points.push_back(p);
    }
    return points;
}

// A point as stored, with the download that stored it.
struct StoredPoint {
    DrivePoint Point;
    qint64 Download = 0;
};

// The drive as two downloads, the first cut off at point `cut` (a copy
// processed late, a file given again), stored after the second: in the
// order stored, the second download's points under download 1, then the
// first's under download 2.
inline std::vector<StoredPoint> StoredLaterFirst(const std::vector<DrivePoint>& drive, size_t cut)
{
    std::vector<StoredPoint> out;
    for (size_t i = cut; i < drive.size(); ++i) out.push_back({drive[i], 1});
    for (size_t i = 0; i < cut; ++i) out.push_back({drive[i], 2});
    return out;
}

}  // namespace clockdrives
