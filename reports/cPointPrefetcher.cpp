/*
 * Reads each requested track's GPS points on worker threads and hands them to one consumer in
 * request order. Workers claim track indices from m_next under the mutex, but only within m_window
 * of the highest index taken, so few finished tracks wait at once. Each worker reads through its
 * own connection and prepared statement, orders the points as recorded, stamps their moments and
 * segment miles, then publishes the slot and notifies. Take waits for a slot's Ready flag, puts
 * the caller's old vector into m_spare and advances m_taken, which lets workers claim further
 * tracks.
 */
#include "reports/cPointPrefetcher.h"

#include "core/COM_Date.h"
#include "core/RecordingOrder.h"
#include "platform/db/cDatabase.h"
#include "platform/streetmap/MapDistance.h"

#include <algorithm>


double MilesBetween(const ReportDistance& distance, double x1, double y1, double x2, double y2)
{
    // Such a segment gets a marker instead of a distance, so callers can count it as zero miles.
    if (!IsPossiblePosition(x1, y1) || !IsPossiblePosition(x2, y2)) return kImpossibleSegment;
    // Both paths give a whole number of thousandths of a mile; 1234 becomes 1.234 miles.
    const qint64 milliMiles =
        IsMapDistance(distance) ? streetmap::RoundedMilliMiles(x1, y1, x2, y2) : CIntRound(distance(x1, y1, x2, y2));
    return double(milliMiles) / 1000.0;
}

void ComputeSegmentMiles(std::vector<TrackPoint>& points, const ReportDistance& distance)
{
    for (size_t i = 0; i < points.size(); ++i) {
        TrackPoint& p = points[i];
        if (i == 0) {
            p.SegmentMiles = 0.0;
            continue;
        }
        const TrackPoint& q = points[i - 1];
        p.SegmentMiles = MilesBetween(distance, q.Longitude, q.Latitude, p.Longitude, p.Latitude);
    }
}

cPointPrefetcher::cPointPrefetcher(Request request, int workers, ReportDistance distance)
    : m_request(std::move(request)), m_distance(std::move(distance)),
      m_window(size_t(std::max(1, workers))), m_slots(m_request.Tracks.size())
{
    for (int i = 0; i < std::max(1, workers); ++i) m_workers.emplace_back([this] { Work(); });
}

cPointPrefetcher::~cPointPrefetcher()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // m_stop is set under the mutex so a worker cannot miss it between its predicate check and
        // its wait; a worker in the middle of a track finishes it and returns at its next wait.
        m_stop = true;
    }
    m_changed.notify_all();
    for (std::thread& t : m_workers) t.join();
}

bool cPointPrefetcher::Take(size_t index, std::vector<TrackPoint>& points, QString& error)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // index must be below the request's track count; the wait ends only once a worker has
    // published that slot.
    m_changed.wait(lock, [&] { return m_slots[index].Ready; });
    Slot& slot = m_slots[index];
    // The caller is done with the points it holds: their storage serves a
    // later track, whose pages are then already there.
    points.clear();
    if (points.capacity() > 0) m_spare.push_back(std::move(points));
    points = std::move(slot.Points);
    slot.Points = {};
    error = slot.Error;
    // Raising m_taken widens the window for waiting workers; max keeps it from moving back when an
    // earlier index is taken later.
    m_taken = std::max(m_taken, index + 1);
    lock.unlock();
    m_changed.notify_all();
    return slot.Ok;
}

void cPointPrefetcher::Work()
{
    db::cDatabase database;
    database.SetUnlocked(true);  // only this thread uses it
    const bool open = database.Open(m_request.DatabasePath, m_request.Password);
    std::unique_ptr<db::cStatement> st;
    if (open)
        st = database.Prepare(QStringLiteral(
            "SELECT RCVDate, RCVTime, Speed, Longitude, Latitude, PowerOnOFF, rowid, DownloadID "
            "FROM GPSCoordinates WHERE TrackID = ? AND RCVTime >= ? AND RCVTime <= ? ORDER BY RCVDate, RCVTime"));
    cLocalClock clock;
    std::vector<StoredTime> times;
    // Tracks of one run are of a size: the last one's size saves the
    // vector's regrowing (a copy and fresh pages each time) on the next.
    size_t expected = 0;
    for (;;) {
        size_t k;
        Slot slot;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [&] {
                // Work proceeds only with an unclaimed track inside the window; with window 2,
                // after Take(0) tracks up to index 2 may be claimed.
                return m_stop || (m_next < m_slots.size() && m_next < m_taken + m_window);
            });
            if (m_stop) return;
            k = m_next++;
            if (!m_spare.empty()) {
                slot.Points = std::move(m_spare.back());
                m_spare.pop_back();
            }
        }
        const long track = m_request.Tracks[k];
        // A failed open or prepare still publishes the slot, with Ok false and the connection's
        // error, so Take does not wait forever.
        if (!st) {
            slot.Error = database.LastErrorText();
        } else {
            st->Reset();
            st->BindInt64(1, track);
            st->BindInt64(2, m_request.StartTime);
            st->BindInt64(3, m_request.StopTime);
            slot.Ok = true;
            slot.Points.reserve(expected);
            times.clear();
            while (st->Step()) {
                // A type check a value costs less than the statement's own
                // test of the five values.
                if (st->ColumnIsNull(0) || st->ColumnIsNull(1) || st->ColumnIsNull(2) || st->ColumnIsNull(3)
                    || st->ColumnIsNull(4)) {
                    slot.Ok = false;
                    slot.Error = QStringLiteral("Track %1 has a point without date, time, speed or position (date %2, time %3).")
                                     .arg(track)
                                     .arg(st->ColumnInt64(0))
                                     .arg(st->ColumnInt64(1));
                    break;
                }
                TrackPoint p;
                p.RCVDate = long(st->ColumnInt64(0));
                p.RCVTime = long(st->ColumnInt64(1));
                p.Speed = st->ColumnDouble(2);
                p.Longitude = st->ColumnDouble(3);
                p.Latitude = st->ColumnDouble(4);
                p.PowerOnOFF = st->ColumnText(5);  // null when the column is
                times.push_back({p.RCVDate, p.RCVTime, st->ColumnInt64(6),
                                 st->ColumnIsNull(7) ? kNoDownload : st->ColumnInt64(7)});
                slot.Points.push_back(std::move(p));
            }
            // The next track reserves this size plus a sixteenth, and the figure never shrinks;
            // 1600 points make 1700.
            expected = std::max(expected, slot.Points.size() + slot.Points.size() / 16);
            // Step ending without Done means the read stopped on an error, not at the last row;
            // the null-column break keeps its own message.
            if (slot.Ok && !st->Done()) {
                slot.Ok = false;
                slot.Error = st->LastErrorText();
            }
            st->Reset();
            if (slot.Ok) {
                // The order the unit recorded the points in, which the
                // distances follow.
                const RecordedOrder order = OrderAsRecorded(times, clock);
                // Moments are set in read order before ApplyOrder moves the points, so each moment
                // travels with its own point.
                for (size_t i = 0; i < slot.Points.size(); ++i) slot.Points[i].At = order.Moments[i];
                ApplyOrder(slot.Points, order.Order);
                // Segments are taken after reordering, so each is the distance from the point
                // recorded just before.
                ComputeSegmentMiles(slot.Points, m_distance);
            }
            else slot.Points = {};
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            slot.Ready = true;
            m_slots[k] = std::move(slot);
        }
        m_changed.notify_all();
    }
}
