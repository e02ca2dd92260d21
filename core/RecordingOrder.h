#pragma once
// The order in which a unit recorded a track's points. Read by date and
// time, the points of the night the clocks go back interleave: the hour
// before the change is shown twice, and its two passes share clock times.
// The order the unit recorded them in tells the passes apart: within one
// download the order the points were stored in (the file's order, the
// unit's own); a download that lies wholly in that hour is placed where it
// keeps clear of the unit's other downloads, which never overlap in time.
// Every point then has its real moment, and the track is put in the order
// of those moments.
#include "core/LocalClock.h"

#include <cstddef>
#include <limits>
#include <vector>

// The download of a point stored without one (its DownloadID Null).
inline constexpr qint64 kNoDownload = std::numeric_limits<qint64>::min();

// One point of a track as stored: its local date and time, its storing key
// (the row's id: larger for a point stored later) and the download that
// stored it.
struct StoredTime {
    long Date = 0;
    long Time = 0;
    qint64 Key = 0;
    qint64 Download = kNoDownload;
};

struct RecordedOrder {
    // Each point's moment, by its index in the points given (kNoMoment for
    // a point without a real date or time).
    std::vector<Moment> Moments;
    // The indices of the points in the order recorded; empty when that is
    // the order given.
    std::vector<size_t> Order;
};

// Points of one track, given by date and time: their moments and the order
// recorded (by moment; points of one moment, and those without one, keep
// their order among themselves). In the hour shown twice a download's
// points run in the order stored, the first pass until the clock goes back.
// A download begun in that hour began in its first pass when the clock goes
// back among its points, in its second when they run on past the hour
// without it. One wholly in the hour, the clock never going back, takes the
// pass that keeps it from overlapping the track's other downloads; where
// both passes do (or neither), the order stored decides: the first pass
// unless that begins before the end of such a download stored before it.
RecordedOrder OrderAsRecorded(const std::vector<StoredTime>& points, cLocalClock& clock);

// The order of points by their moments (indices into moments), a point
// without one kept behind the point before it; empty when that is the
// order given.
std::vector<size_t> OrderOfMoments(const std::vector<Moment>& moments);

// Moments of points of one track already in the order recorded.
std::vector<Moment> MomentsInOrder(const std::vector<StoredTime>& points, cLocalClock& clock);

// Puts items in `order` (indices into items); nothing when order is empty.
template <class T>
void ApplyOrder(std::vector<T>& items, const std::vector<size_t>& order)
{
    if (order.empty()) return;
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (const size_t i : order) sorted.push_back(std::move(items[i]));
    items = std::move(sorted);
}
