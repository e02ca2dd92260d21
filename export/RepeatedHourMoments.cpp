/*
 * Finds the moments of the points held in the hour the clocks show twice. It orders only a small
 * subset of the track instead of the whole track. LookUpDownloads fills in each held point's
 * download and the set of downloads read before it. RepeatedHourMoments then gathers, through
 * cDownloadPoints, each download's first and last points and the points bordering its held span,
 * all by rowid. cSubset collects these without duplicates, and OrderAsRecorded chooses each held
 * point's moment from them. The caller's error text is shared by every lookup: once one lookup
 * fails, the later ones return without reading.
 */
#include "export/RepeatedHourMoments.h"

#include "core/CivilDays.h"

#include <limits>
#include <map>
#include <memory>
#include <unordered_map>

namespace pontera {

namespace {

constexpr qint64 kLowestKey = std::numeric_limits<qint64>::min();
constexpr qint64 kHighestKey = std::numeric_limits<qint64>::max();

// A download's points in the track by key, through the index on DownloadID
// (the track's term kept off any index, so that no index on the track is
// chosen and the track read whole).
class cDownloadPoints {
public:
    // Keeps references to the database, clock and caller's error, so all of them must outlive the
    // object; a failure lands directly in the caller's text.
    cDownloadPoints(db::cDatabase& database, qint64 track, cLocalClock& clock, QString& error)
        : m_db(database), m_track(track), m_clock(clock), m_error(error)
    {
    }
    // Points with a moment of a download with keys between two (both left
    // out), in key order or against it: the first, or all.
    void LookUp(qint64 download, qint64 above, qint64 below, bool descending, bool all, std::vector<StoredTime>& out)
    {
        // After any failure, later lookups add nothing, so `out` holds only the points found
        // before it.
        if (!m_error.isEmpty()) return;
        // Two statements, one per direction, are each prepared on first use and reused on later
        // calls; the reference lets the prepare fill the member.
        std::unique_ptr<db::cStatement>& st = descending ? m_descending : m_ascending;
        if (!st) {
            // "IS ?" matches a NULL DownloadID when bound to null. Both rowid bounds are
            // exclusive, and points at -1 are left out just as the export leaves them out.
            st = m_db.Prepare(
                QStringLiteral("SELECT rowid, RCVDate, RCVTime FROM GPSCoordinates WHERE DownloadID IS ? AND +TrackID = ?"
                               " AND rowid > ? AND rowid < ? AND IFNULL(Longitude, 0) <> -1"
                               " AND IFNULL(Latitude, 0) <> -1 ORDER BY rowid")
                + (descending ? QStringLiteral(" DESC") : QString()));
            if (!st) {
                m_error = m_db.LastErrorText();
                return;
            }
        }
        // Resets here as well as at the end, because a bind failure below returns without the
        // closing Reset.
        st->Reset();
        // kNoDownload is bound as NULL, so points stored without a download are found.
        if (!(download == kNoDownload ? st->BindNull(1) : st->BindInt64(1, download)) || !st->BindInt64(2, m_track)
            || !st->BindInt64(3, above) || !st->BindInt64(4, below)) {
            m_error = st->LastErrorText();
            return;
        }
        bool row = false;
        while ((row = st->Step())) {
            // A NULL date or time becomes 0, the key is the rowid, and the download is the one
            // asked for.
            const StoredTime t{st->ColumnIsNull(1) ? 0 : long(st->ColumnInt64(1)),
                               st->ColumnIsNull(2) ? 0 : long(st->ColumnInt64(2)), st->ColumnInt64(0), download};
            Moment at[2];
            // Rows whose date and time yield no moment are passed over. A first or last lookup
            // therefore returns the first row that has a moment, not merely the first row.
            if (m_clock.MomentsOf(t.Date, t.Time, at) == 0) continue;
            out.push_back(t);
            if (!all) break;
        }
        // `row` is still true after the `!all` break, so only a Step that returned false without
        // reaching Done counts as a failure.
        if (!row && !st->Done()) m_error = st->LastErrorText();
        st->Reset();
    }

private:
    db::cDatabase& m_db;
    qint64 m_track;
    cLocalClock& m_clock;
    QString& m_error;
    std::unique_ptr<db::cStatement> m_ascending;
    std::unique_ptr<db::cStatement> m_descending;
};

// Points with one key once.
class cSubset {
public:
    void Add(const StoredTime& t)
    {
        // emplace inserts only an unseen key, and the index it stores is the point's position in
        // m_points. A key added again keeps its first copy.
        if (m_index.emplace(t.Key, m_points.size()).second) m_points.push_back(t);
    }
    // at() throws for an unknown key; the only keys asked for are those of held points with Count
    // 2, all of which were added.
    size_t IndexOf(qint64 key) const { return m_index.at(key); }
    const std::vector<StoredTime>& Points() const { return m_points; }

private:
    std::vector<StoredTime> m_points;
    std::unordered_map<qint64, size_t> m_index;
};

}  // namespace

bool LookUpDownloads(db::cDatabase& database, qint64 track, std::vector<HeldTime>& held, std::set<qint64>& before,
                     QString& error)
{
    // `before` is emptied even when nothing is held.
    before.clear();
    if (held.empty()) return true;
    const StoredTime& first = held.front().Stored;
    auto earlier = database.Prepare(QStringLiteral(
        "SELECT DownloadID, RCVDate, RCVTime FROM GPSCoordinates WHERE TrackID = ? AND (RCVDate, RCVTime) < (?, ?)"
        " AND IFNULL(Longitude, 0) <> -1 AND IFNULL(Latitude, 0) <> -1"));
    // The error text comes from the statement when it was prepared but could not be bound,
    // otherwise from the database.
    if (!earlier || !earlier->BindAll({track, qlonglong(first.Date), qlonglong(first.Time)})) {
        error = earlier ? earlier->LastErrorText() : database.LastErrorText();
        return false;
    }
    while (earlier->Step()) {
        // Only points with a moment count, as when they were read.
        if (!IsCivilDate(earlier->ColumnInt64(1)) || !IsClockTime(earlier->ColumnInt64(2))) continue;
        // Points without a download are recorded as kNoDownload, matching the value bound as NULL
        // later.
        before.insert(earlier->ColumnIsNull(0) ? kNoDownload : earlier->ColumnInt64(0));
    }
    if (!earlier->Done()) {
        error = earlier->LastErrorText();
        return false;
    }
    auto ofKey = database.Prepare(QStringLiteral("SELECT DownloadID FROM GPSCoordinates WHERE rowid = ?"));
    if (!ofKey) {
        error = database.LastErrorText();
        return false;
    }
    for (HeldTime& h : held) {
        // Points without a date or time have no moment to place, so their Download is left as it
        // was.
        if (h.Count == 0) continue;
        ofKey->Reset();
        const bool found = ofKey->BindInt64(1, h.Stored.Key) && ofKey->Step();
        // A missing row that still reached Done is no failure; the point then gets kNoDownload
        // below.
        if (!found && !ofKey->Done()) {
            error = ofKey->LastErrorText();
            return false;
        }
        h.Stored.Download = found && !ofKey->ColumnIsNull(0) ? ofKey->ColumnInt64(0) : kNoDownload;
    }
    ofKey->Reset();
    return true;
}

bool MayHoldAnotherHourShownTwice(db::cDatabase& database, qint64 track, long date, cLocalClock& clock)
{
    // More than one repeated run on the date answers at once. Otherwise any point of a later date
    // could hold another such hour.
    if (clock.RepeatedRuns(date) > 1) return true;
    auto st = database.Prepare(QStringLiteral("SELECT 1 FROM GPSCoordinates WHERE TrackID = ? AND RCVDate > ? LIMIT 1"));
    // A failed prepare, bind or step answers true, which is the cautious answer.
    if (!st || !st->BindAll({track, qlonglong(date)})) return true;
    const bool later = st->Step();
    return later || !st->Done();
}

std::vector<Moment> RepeatedHourMoments(db::cDatabase& database, qint64 track, cLocalClock& clock,
                                        const std::set<qint64>& before, const std::vector<HeldTime>& held,
                                        QString& error)
{
    cSubset subset;
    // The hour's points of each download: the lowest and highest key, and
    // how many.
    struct Hour {
        // Low starts at the highest key and High at the lowest, so the first point's min and max
        // set both.
        qint64 Low = kHighestKey, High = kLowestKey;
        qint64 Count = 0;
    };
    std::map<qint64, Hour> hours;
    // Downloads read before the hour also need their first and last points to be placed.
    std::set<qint64> downloads = before;
    for (const HeldTime& h : held) {
        if (h.Count == 0) continue;
        subset.Add(h.Stored);
        downloads.insert(h.Stored.Download);
        // A point with a single moment joins the subset but not its download's span in the hour.
        if (h.Count == 1) continue;
        Hour& hour = hours[h.Stored.Download];
        hour.Low = std::min(hour.Low, h.Stored.Key);
        hour.High = std::max(hour.High, h.Stored.Key);
        ++hour.Count;
    }
    cDownloadPoints points(database, track, clock, error);
    std::vector<StoredTime> found;
    // Each download's first and last point place it among the others (one
    // alone has no others).
    if (downloads.size() > 1) {
        for (const qint64 d : downloads) {
            points.LookUp(d, kLowestKey, kHighestKey, false, false, found);
            points.LookUp(d, kLowestKey, kHighestKey, true, false, found);
        }
    }
    // Around a download's points in the hour: the point stored before them,
    // those stored among them, the point stored after them.
    for (const auto& [d, hour] : hours) {
        // The descending first below Low is the point stored just before the download's held
        // points.
        points.LookUp(d, kLowestKey, hour.Low, true, false, found);
        // Example: Low 10, High 14, Count 3 spans 5 keys, more than 3, so other points may lie at
        // 11 to 13; all of them are read.
        if (hour.High - hour.Low + 1 > hour.Count) points.LookUp(d, hour.Low, hour.High, false, true, found);
        // The ascending first above High is the point stored just after.
        points.LookUp(d, hour.High, kHighestKey, false, false, found);
    }
    // These are added after the held points, so a held point that was found again keeps the entry
    // already in the subset.
    for (const StoredTime& t : found) subset.Add(t);

    // order.Moments runs parallel to subset.Points(), which is why IndexOf finds each held point's
    // moment.
    const RecordedOrder order = OrderAsRecorded(subset.Points(), clock);
    std::vector<Moment> out(held.size(), kNoMoment);
    for (size_t i = 0; i < held.size(); ++i) {
        // Count 0 stays kNoMoment and Count 1 keeps its only candidate; only Count 2 needs the
        // order.
        if (held[i].Count == 1) out[i] = held[i].At[0];
        else if (held[i].Count == 2) out[i] = order.Moments[subset.IndexOf(held[i].Stored.Key)];
    }
    return out;
}

}  // namespace pontera
