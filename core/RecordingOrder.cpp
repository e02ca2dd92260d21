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

// The pass in which a walk of points whose first with a moment falls in the
// hour shown twice began, as those points tell it.
enum class Pass { First, Second, Open };

// Second when the points run on past the hour without the clock going
// back, and the second pass still leads up to the next point outside it (the
// first would leave an hour that no point accounts for); first when the
// clock goes back among them, or the point after the hour does not follow
// the second pass; open when every point lies in the hour and the clock
// never goes back: either pass would do.
Pass PassOfStart(const std::vector<StoredTime>& points, const std::vector<Candidates>& at,
                 const std::vector<size_t>& walk, size_t first)
{
    size_t last = walk[first];
    for (size_t pos = first + 1; pos < walk.size(); ++pos) {
        const size_t i = walk[pos];
        if (at[i].Count == 0) continue;
        if (at[i].Count == 1) return at[last].At[1] <= at[i].At[0] ? Pass::Second : Pass::First;
        if (ClockBefore(points[i], points[last])) return Pass::First;  // the clock went back: the first pass ended
        last = i;
    }
    return Pass::Open;
}

// The moments of the points of `walk` (indices, in the order recorded) into
// `moments`: in the hour shown twice the first pass until the clock goes
// back, then the second. A walk begun in that hour begins in the pass its
// points tell, or in `open` when they cannot tell.
void AssignMoments(const std::vector<StoredTime>& points, const std::vector<Candidates>& at,
                   const std::vector<size_t>& walk, Pass open, std::vector<Moment>& moments)
{
    Moment previous = kNoMoment;
    for (size_t pos = 0; pos < walk.size(); ++pos) {
        const size_t i = walk[pos];
        const Candidates& c = at[i];
        if (c.Count == 0) continue;
        if (c.Count == 2 && previous == kNoMoment) {
            Pass start = PassOfStart(points, at, walk, pos);
            if (start == Pass::Open) start = open;
            if (start == Pass::Second) previous = c.At[1];
        }
        const bool second = c.Count == 2 && previous != kNoMoment && c.At[0] < previous;
        moments[i] = second ? c.At[1] : c.At[0];
        previous = moments[i];
    }
}

// The time from one download's first point to its last.
struct Span {
    Moment From = kNoMoment;
    Moment To = kNoMoment;
};

// Sharing an end is no overlap: a download may begin the moment the one
// before it ended.
bool Overlap(const Span& a, const Span& b)
{
    return a.From < b.To && b.From < a.To;
}

struct Download {
    std::vector<size_t> Points;  // in the order stored
    size_t First = 0, Last = 0;  // its first and last point with a moment
    bool Timed = false;          // has a point with a moment
    bool Settled = false;        // its pass is known
    std::array<Span, 2> Spans;   // by the pass it began in
    int Began = 0;               // the pass it began in, once settled
};

Span SpanOf(const Download& d, const std::vector<Moment>& moments)
{
    const Moment a = moments[d.First];
    const Moment b = moments[d.Last];
    return {std::min(a, b), std::max(a, b)};
}

Pass PassNumbered(int pass)
{
    return pass == 0 ? Pass::First : Pass::Second;
}

// The moments of a track's points across the downloads that stored them.
// Each download's own points give its moments, as a track of its own would
// have them. One that lies wholly in the hour shown twice, the clock never
// going back, cannot tell its pass from them: it takes the pass that keeps
// it apart from the unit's other downloads, since a unit's downloads never
// overlap (each is the next stretch of its memory). Where both passes do
// (or neither), the order stored decides: the first pass, unless that would
// begin before the end of such a download stored before it.
std::vector<Moment> MomentsByDownload(const std::vector<StoredTime>& points, const std::vector<Candidates>& at)
{
    std::vector<size_t> stored(points.size());
    std::iota(stored.begin(), stored.end(), size_t(0));
    std::stable_sort(stored.begin(), stored.end(), [&](size_t a, size_t b) {
        return points[a].Download != points[b].Download ? points[a].Download < points[b].Download
                                                        : points[a].Key < points[b].Key;
    });
    std::vector<Moment> moments(points.size(), kNoMoment);
    std::vector<Download> downloads;
    for (size_t pos = 0; pos < stored.size(); ++pos) {
        if (pos == 0 || points[stored[pos]].Download != points[stored[pos - 1]].Download) downloads.emplace_back();
        downloads.back().Points.push_back(stored[pos]);
    }
    if (downloads.size() == 1) {
        AssignMoments(points, at, stored, Pass::First, moments);
        return moments;
    }

    std::vector<Span> placed;     // of the downloads settled
    std::vector<Download*> open;  // the others, in the order stored
    for (Download& d : downloads) {
        size_t firstPos = 0;
        for (size_t pos = 0; pos < d.Points.size(); ++pos) {
            if (at[d.Points[pos]].Count == 0) continue;
            if (!d.Timed) firstPos = pos;
            d.Timed = true;
            d.Last = d.Points[pos];
        }
        if (!d.Timed) continue;
        d.First = d.Points[firstPos];
        if (at[d.First].Count == 2 && PassOfStart(points, at, d.Points, firstPos) == Pass::Open) {
            for (const int pass : {1, 0}) {
                AssignMoments(points, at, d.Points, PassNumbered(pass), moments);
                d.Spans[size_t(pass)] = SpanOf(d, moments);
            }
            open.push_back(&d);
        } else {
            AssignMoments(points, at, d.Points, Pass::First, moments);
            placed.push_back(SpanOf(d, moments));
            d.Settled = true;
        }
    }
    if (open.empty()) return moments;
    std::stable_sort(open.begin(), open.end(),
                     [&](const Download* a, const Download* b) { return points[a->First].Key < points[b->First].Key; });

    auto fits = [&](const Download& d, int pass) {
        return std::none_of(placed.begin(), placed.end(),
                            [&](const Span& s) { return Overlap(d.Spans[size_t(pass)], s); });
    };
    auto settle = [&](Download& d, int pass) {
        d.Began = pass;
        d.Settled = true;
        placed.push_back(d.Spans[size_t(pass)]);
        AssignMoments(points, at, d.Points, PassNumbered(pass), moments);
    };
    // One that only one pass keeps apart from those settled takes that
    // pass, which may settle others.
    for (bool changed = true; changed;) {
        changed = false;
        for (Download* d : open) {
            if (d->Settled) continue;
            const bool first = fits(*d, 0);
            if (first == fits(*d, 1)) continue;
            settle(*d, first ? 0 : 1);
            changed = true;
        }
    }
    // The rest by the order stored.
    Moment previousEnd = kNoMoment;
    for (Download* d : open) {
        if (!d->Settled) {
            const int byStoring = previousEnd != kNoMoment && d->Spans[0].From < previousEnd ? 1 : 0;
            const bool first = fits(*d, 0);
            settle(*d, first == fits(*d, 1) ? byStoring : (first ? 0 : 1));
        }
        previousEnd = d->Spans[size_t(d->Began)].To;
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
    if (twice) {
        // Only the hour shown twice needs the order of recording.
        out.Moments = MomentsByDownload(points, at);
    } else {
        out.Moments.resize(points.size());
        for (size_t i = 0; i < points.size(); ++i) out.Moments[i] = at[i].Count > 0 ? at[i].At[0] : kNoMoment;
    }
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
    std::vector<Moment> moments(points.size(), kNoMoment);
    AssignMoments(points, at, recorded, Pass::First, moments);
    return moments;
}
