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

#include <algorithm>
#include <numeric>
#include <string>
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

// A night's drives cut into downloads the clocks go back in, each download
// a point every 30 seconds from its first moment to its last. The van heads
// east 0.001 degree a point across the downloads too, so the truth is the
// points in the order recorded: 0.1 mile a step, the minutes from the first
// to the last, a stop at each pause between downloads.
struct DownloadsNight {
    const char* Zone;
    const char* Note;
    std::vector<std::pair<QDateTime, QDateTime>> Downloads;  // UTC, in the order recorded
    long Date;                  // the local date of every point
    long FirstTime, LastTime;   // local times of the first and last point
    int Minutes;                // from the first point to the last
    int Stops;                  // pauses of a minute or more
    int StopMinutes;            // their minutes together
    bool EveryStoringOrder;     // false: only stored as recorded tells it
};

// The downloads of the hour shown twice that the points of each alone
// cannot place, in New York.
inline std::vector<DownloadsNight> DownloadsInTheHourShownTwice()
{
    return {
        {"America/New_York", "a) two downloads each wholly in the hour: 01:20-01:50 EDT, then 01:10-01:45 EST",
         {{Utc(2026, 11, 1, 5, 20), Utc(2026, 11, 1, 5, 50)}, {Utc(2026, 11, 1, 6, 10), Utc(2026, 11, 1, 6, 45)}},
         20261101, 12000, 14500, 85, 1, 20, false},
        {"America/New_York",
         "b) 01:10 EDT through the change to 01:05:30 EST, then 01:06-01:50 EST, then on past the hour",
         {{Utc(2026, 11, 1, 5, 10), QDateTime(QDate(2026, 11, 1), QTime(6, 5, 30), QTimeZone::utc())},
          {Utc(2026, 11, 1, 6, 6), Utc(2026, 11, 1, 6, 50)},
          {QDateTime(QDate(2026, 11, 1), QTime(6, 50, 30), QTimeZone::utc()), Utc(2026, 11, 1, 7, 30)}},
         20261101, 11000, 23000, 140, 0, 0, true},
        {"America/New_York", "c) a drive from 00:01 EDT to 01:30 EST cut at 01:10 EDT and at 01:05 EST",
         {{Utc(2026, 11, 1, 4, 1), QDateTime(QDate(2026, 11, 1), QTime(5, 9, 30), QTimeZone::utc())},
          {Utc(2026, 11, 1, 5, 10), QDateTime(QDate(2026, 11, 1), QTime(6, 4, 30), QTimeZone::utc())},
          {Utc(2026, 11, 1, 6, 5), Utc(2026, 11, 1, 6, 30)}},
         20261101, 100, 13000, 149, 0, 0, true},
        {"America/New_York", "d) 2 November 2008, UTC 04:50-05:05, 05:25-06:02, 06:05-06:40",
         {{Utc(2008, 11, 2, 4, 50), Utc(2008, 11, 2, 5, 5)},
          {Utc(2008, 11, 2, 5, 25), Utc(2008, 11, 2, 6, 2)},
          {Utc(2008, 11, 2, 6, 5), Utc(2008, 11, 2, 6, 40)}},
         20081102, 5000, 14000, 110, 2, 23, true},
    };
}

// Each download's points in the order recorded, with the night's zone in
// force (the caller puts the zone back).
inline std::vector<std::vector<DrivePoint>> DownloadDrives(const DownloadsNight& night)
{
    SetLocalTimeZone(QTimeZone(night.Zone));
    std::vector<std::vector<DrivePoint>> out;
    int k = 0;
    for (const auto& [first, last] : night.Downloads) {
        out.emplace_back();
        for (QDateTime utc = first; utc <= last; utc = utc.addSecs(30), ++k) {
            const DateTimeValue local = GetGMTOffset(ToDateTimeValue(utc));
            DrivePoint p;
            p.Date = FieldDateOf(local);
            p.Time = FieldTimeOf(local);
            p.Longitude = -100.0 + 0.001 * k;
            out.back().push_back(p);
        }
    }
    return out;
}

// The orders the night's downloads are stored in: every one, or only the
// order recorded. Each gives the downloads (indices into the order recorded)
// in the order stored.
inline std::vector<std::vector<size_t>> StoringOrders(const DownloadsNight& night)
{
    std::vector<size_t> storing(night.Downloads.size());
    std::iota(storing.begin(), storing.end(), size_t(0));
    if (!night.EveryStoringOrder) return {storing};
    std::vector<std::vector<size_t>> out;
    do out.push_back(storing);
    while (std::next_permutation(storing.begin(), storing.end()));
    return out;
}

// Points as stored: the downloads in the order `storing` gives, each with
// its points in the order recorded, under DownloadIDs given as stored (1, 2,
// ...).
inline std::vector<StoredPoint> StoredInOrder(const std::vector<std::vector<DrivePoint>>& downloads,
                                              const std::vector<size_t>& storing)
{
    std::vector<StoredPoint> out;
    for (size_t n = 0; n < storing.size(); ++n)
        for (const DrivePoint& p : downloads[storing[n]]) out.push_back({p, qint64(n + 1)});
    return out;
}

// The points in the order recorded.
inline std::vector<DrivePoint> Driven(const std::vector<std::vector<DrivePoint>>& downloads)
{
    std::vector<DrivePoint> out;
    for (const auto& d : downloads) out.insert(out.end(), d.begin(), d.end());
    return out;
}

// "stored 2, 1, 3": the downloads as numbered in the order recorded.
inline std::string StoringText(const std::vector<size_t>& storing)
{
    std::string out = "stored";
    for (size_t n = 0; n < storing.size(); ++n) out += (n ? ", " : " ") + std::to_string(storing[n] + 1);
    return out;
}

}  // namespace clockdrives
