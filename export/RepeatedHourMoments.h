#pragma once
// The moments of a track's points in the hour the clocks show twice, for
// the GPS export, which hands a track out as it reads it by date and time.
// The points before that hour go out as read; the hour's points wait, with
// the first point after it, until their moments are known. Those are the
// moments OrderAsRecorded gives the whole track, but they rest on a few of
// the track's other points only: the first and the last point of each
// download (the time it spans, which a download wholly in the hour must
// keep clear of), and a download's points stored just before, among and
// just after its points in the hour. These are looked up by download and
// key, so the track is not read on past the hour to order it. (A download
// with no point before the hour's end is not looked for: it lies after the
// hour, clear of either pass.)
#include "core/RecordingOrder.h"
#include "platform/db/cDatabase.h"

#include <set>
#include <vector>

namespace pontera {

// A point in hand: its stored time and its candidate moments.
struct HeldTime {
    StoredTime Stored;
    int Count = 0;  // 0: no date or time; 2: in the hour shown twice
    Moment At[2] = {kNoMoment, kNoMoment};
};

// Whether a track may hold points of another hour shown twice than the one
// of `date`: only points of a later date could be (a track is one date's),
// or of a date the clocks go back on twice.
bool MayHoldAnotherHourShownTwice(db::cDatabase& database, qint64 track, long date, cLocalClock& clock);

// The downloads the moments rest on, read only for a track that reaches
// such an hour: into each held point's Stored.Download (by its key), and
// into `before` those of the track's points with a moment that the export
// read before the first held point (by date and time). False on a failure,
// its text in `error`.
bool LookUpDownloads(db::cDatabase& database, qint64 track, std::vector<HeldTime>& held, std::set<qint64>& before,
                     QString& error);

// The moments of the points in hand (kNoMoment for a point without one):
// points of `track` (those the export reads, none at -1) in the order
// read, from its first in the hour shown twice through the first point
// after that hour, or to the track's end. `before`: the downloads of the
// points with a moment read before them. The track holds no other point in
// an hour shown twice than those in hand. A lookup that fails leaves its
// text in `error` (the moments then rest on the points found).
std::vector<Moment> RepeatedHourMoments(db::cDatabase& database, qint64 track, cLocalClock& clock,
                                        const std::set<qint64>& before, const std::vector<HeldTime>& held,
                                        QString& error);

}  // namespace pontera
