#include "core/RecordingOrder.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace {

struct Candidates {
    std::array<Moment, 2> At{kNoMoment, kNoMoment};
    int Count = 0;
};

bool ClockBefore(const StoredTime& a, const StoredTime& b)
{
    return a.Date < b.Date || (a.Date == b.Date && a.Time < b.Time);
}

// Whether a track whose first recorded points fall in the hour shown twice
// began in its second pass: so when those points run on without the clock
// going back, and the second pass still leads up to the next point outside
// the hour (the first pass would leave an hour that no point accounts for).
bool StartsInSecondPass(const std::vector<StoredTime>& points, const std::vector<Candidates>& at,
                        const std::vector<size_t>& recorded, size_t first)
{
    size_t last = recorded[first];
    for (size_t pos = first + 1; pos < recorded.size(); ++pos) {
        const size_t i = recorded[pos];
        if (at[i].Count == 0) continue;
        if (at[i].Count == 1) return at[last].At[1] <= at[i].At[0];
        if (ClockBefore(points[i], points[last])) return false;  // the clock went back: the first pass ended
        last = i;
    }
    return false;
}

// Each point's moment, walking them in the order recorded: in the hour
// shown twice the first pass until the clock goes back, then the second.
std::vector<Moment> AssignMoments(const std::vector<StoredTime>& points, const std::vector<Candidates>& at,
                                  const std::vector<size_t>& recorded)
{
    std::vector<Moment> moments(points.size(), kNoMoment);
    Moment previous = kNoMoment;
    for (size_t pos = 0; pos < recorded.size(); ++pos) {
        const size_t i = recorded[pos];
        const Candidates& c = at[i];
        if (c.Count == 0) continue;
        if (c.Count == 2 && previous == kNoMoment && StartsInSecondPass(points, at, recorded, pos))
            previous = c.At[1];
        const bool second = c.Count == 2 && previous != kNoMoment && c.At[0] < previous;
        moments[i] = second ? c.At[1] : c.At[0];
        previous = moments[i];
    }
    return moments;
}

std::vector<Candidates> CandidatesOf(const std::vector<StoredTime>& points, cLocalClock& clock, bool& twice)
{
    std::vector<Candidates> at(points.size());
    twice = false;
    for (size_t i = 0; i < points.size(); ++i) {
        at[i].Count = clock.MomentsOf(points[i].Date, points[i].Time, at[i].At.data());
        twice = twice || at[i].Count == 2;
    }
    return at;
}

}  // namespace

RecordedOrder OrderAsRecorded(const std::vector<StoredTime>& points, cLocalClock& clock)
{
    RecordedOrder out;
    bool twice = false;
    const std::vector<Candidates> at = CandidatesOf(points, clock, twice);
    std::vector<size_t> stored(points.size());
    std::iota(stored.begin(), stored.end(), size_t(0));
    if (twice) {
        // Only the hour shown twice needs the order of storing.
        std::stable_sort(stored.begin(), stored.end(),
                         [&](size_t a, size_t b) { return points[a].Key < points[b].Key; });
    }
    out.Moments = AssignMoments(points, at, stored);
    // A point without a moment stays behind the point before it.
    std::vector<Moment> keys(points.size());
    Moment carried = kNoMoment;
    for (size_t i = 0; i < points.size(); ++i) keys[i] = carried = out.Moments[i] != kNoMoment ? out.Moments[i] : carried;
    if (std::is_sorted(keys.begin(), keys.end())) return out;
    out.Order.resize(points.size());
    std::iota(out.Order.begin(), out.Order.end(), size_t(0));
    std::stable_sort(out.Order.begin(), out.Order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    return out;
}

std::vector<Moment> MomentsInOrder(const std::vector<StoredTime>& points, cLocalClock& clock)
{
    bool twice = false;
    const std::vector<Candidates> at = CandidatesOf(points, clock, twice);
    std::vector<size_t> recorded(points.size());
    std::iota(recorded.begin(), recorded.end(), size_t(0));
    return AssignMoments(points, at, recorded);
}
