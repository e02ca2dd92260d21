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

// The first moment of a download whose points (indices, in the order
// stored) are given: as a track of its own would have it.
Moment FirstMomentOf(const std::vector<StoredTime>& points, const std::vector<Candidates>& at,
                     const std::vector<size_t>& download)
{
    for (size_t pos = 0; pos < download.size(); ++pos) {
        const Candidates& c = at[download[pos]];
        if (c.Count == 1) return c.At[0];
        if (c.Count == 2) return StartsInSecondPass(points, at, download, pos) ? c.At[1] : c.At[0];
    }
    return kNoMoment;
}

// The points in the order recorded: each download's in the order stored,
// the downloads by their first moments (a tie, or none, by the order
// stored; a download without a moment last).
std::vector<size_t> RecordingWalk(const std::vector<StoredTime>& points, const std::vector<Candidates>& at)
{
    std::vector<size_t> stored(points.size());
    std::iota(stored.begin(), stored.end(), size_t(0));
    std::stable_sort(stored.begin(), stored.end(), [&](size_t a, size_t b) {
        return points[a].Download != points[b].Download ? points[a].Download < points[b].Download
                                                        : points[a].Key < points[b].Key;
    });
    struct Download {
        std::vector<size_t> Points;
        Moment First = kNoMoment;
        qint64 FirstKey = 0;  // the key of the point that gives First
    };
    std::vector<Download> downloads;
    for (size_t pos = 0; pos < stored.size(); ++pos) {
        if (pos == 0 || points[stored[pos]].Download != points[stored[pos - 1]].Download) downloads.emplace_back();
        downloads.back().Points.push_back(stored[pos]);
    }
    if (downloads.size() == 1) return stored;
    for (Download& d : downloads) {
        d.First = FirstMomentOf(points, at, d.Points);
        for (const size_t i : d.Points) {
            if (at[i].Count > 0) {
                d.FirstKey = points[i].Key;
                break;
            }
        }
    }
    std::stable_sort(downloads.begin(), downloads.end(), [](const Download& a, const Download& b) {
        if ((a.First == kNoMoment) != (b.First == kNoMoment)) return b.First == kNoMoment;
        return a.First != b.First ? a.First < b.First : a.FirstKey < b.FirstKey;
    });
    std::vector<size_t> walk;
    walk.reserve(points.size());
    for (const Download& d : downloads) walk.insert(walk.end(), d.Points.begin(), d.Points.end());
    return walk;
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
    std::vector<size_t> recorded(points.size());
    if (twice) {
        // Only the hour shown twice needs the order of recording.
        recorded = RecordingWalk(points, at);
    } else {
        std::iota(recorded.begin(), recorded.end(), size_t(0));
    }
    out.Moments = AssignMoments(points, at, recorded);
    out.Order = OrderOfMoments(out.Moments);
    return out;
}

std::vector<size_t> OrderOfMoments(const std::vector<Moment>& moments)
{
    // A point without a moment stays behind the point before it.
    std::vector<Moment> keys(moments.size());
    Moment carried = kNoMoment;
    for (size_t i = 0; i < moments.size(); ++i) keys[i] = carried = moments[i] != kNoMoment ? moments[i] : carried;
    if (std::is_sorted(keys.begin(), keys.end())) return {};
    std::vector<size_t> order(moments.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    return order;
}

std::vector<Moment> MomentsInOrder(const std::vector<StoredTime>& points, cLocalClock& clock)
{
    bool twice = false;
    const std::vector<Candidates> at = CandidatesOf(points, clock, twice);
    std::vector<size_t> recorded(points.size());
    std::iota(recorded.begin(), recorded.end(), size_t(0));
    return AssignMoments(points, at, recorded);
}
