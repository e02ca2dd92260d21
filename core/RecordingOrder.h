#pragma once
// The order in which a unit recorded a track's points. Read by date and
// time, the points of the night the clocks go back interleave: the hour
// before the change is shown twice, and its two passes share clock times.
// The order the points were stored in (the file's order, the unit's own)
// tells the passes apart; every point then has its real moment, and the
// track is put in the order of those moments.
#include "core/LocalClock.h"

#include <cstddef>
#include <vector>

// One point of a track as stored: its local date and time, and its storing
// key (the row's id: larger for a point stored later).
struct StoredTime {
    long Date = 0;
    long Time = 0;
    qint64 Key = 0;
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
// their order among themselves).
RecordedOrder OrderAsRecorded(const std::vector<StoredTime>& points, cLocalClock& clock);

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
