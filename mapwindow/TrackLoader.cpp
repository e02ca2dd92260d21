/*
 * Loads one subject's GPS points for a query's date range and daily time window, puts each date's
 * points in recorded order, and folds them into per-date summaries stored in a track slot.
 * LoadTrackingSubjectArray claims the slot and copies the query into it before reading, so every
 * failure path has to release it again. PutInRecordedOrder runs between reading and summarising
 * because the stop gaps come from the moments it assigns. StartDay and EndDay fill a date's first
 * and last point as the date boundaries are met.
 */
#include "mapwindow/TrackLoader.h"

#include "core/COM_Date.h"
#include "core/RecordingOrder.h"
#include "mapwindow/SpeedBands.h"
#include "platform/db/cDatabase.h"

namespace {
// The time bounds apply to every date in the range, not to the span as a whole: a 080000 to 170000
// window over three dates keeps only that part of each date. Columns 0..5 are date, time,
// longitude, latitude, track id and rowid, and the reading loop and the order lookup depend on
// that order.
const QString kLoadSql = QStringLiteral(
    "SELECT GPSCoordinates.RCVDate, GPSCoordinates.RCVTime, GPSCoordinates.Longitude, "
    "GPSCoordinates.Latitude, GPSCoordinates.TrackID, GPSCoordinates.rowid "
    "FROM EmployeeTrackActivity INNER JOIN GPSCoordinates ON EmployeeTrackActivity.TrackID = GPSCoordinates.TrackID "
    "WHERE EmployeeTrackActivity.EmployeeNumber = ? AND EmployeeTrackActivity.VehicleNumber = ? "
    "AND GPSCoordinates.RCVDate >= ? AND GPSCoordinates.RCVDate <= ? "
    "AND GPSCoordinates.RCVTime >= ? AND GPSCoordinates.RCVTime <= ? "
    "ORDER BY GPSCoordinates.RCVDate, GPSCoordinates.RCVTime");

struct Point {
    qint32 Date, Time;
    double Longitude, Latitude;
    qint32 TrackID;
    // Read as kNoMoment; PutInRecordedOrder assigns it before any gap is measured.
    Moment At;  // the real moment it was recorded
};

// Whole seconds between two points of one date: the time that passed.
qint32 GapSeconds(const Point& a, const Point& b)
{
    // Truncated to qint32; the loader calls this only for two points of the same date.
    return qint32(SecondsBetweenMoments(a.At, b.At));
}

// Each date's points (one track) in the order the unit recorded them, with
// their moments; read by date and time, the night the clocks go back the
// repeated hour's two passes would interleave. Which download stored a
// point tells that order only on such a night: it is looked up for those
// dates alone, so the load reads the points from their index without the
// rows. False when a lookup fails (its error in number and text).
bool PutInRecordedOrder(db::cDatabase& database, std::vector<Point>& points, std::vector<StoredTime>& times,
                        long& number, QString& text)
{
    cLocalClock clock;
    std::unique_ptr<db::cStatement> lookup;
    // Points arrive sorted by date, so each date is one contiguous run [first, end), and the order
    // is fixed within a run, never across dates.
    for (size_t first = 0; first < points.size();) {
        size_t end = first;
        while (end < points.size() && points[end].Date == points[first].Date) ++end;
        // Only dates with a repeated clock hour need the download id; the lookup is prepared once
        // and reused by later such dates.
        if (clock.RepeatedRuns(points[first].Date) > 0) {
            if (!lookup)
                lookup = database.Prepare(QStringLiteral("SELECT DownloadID FROM GPSCoordinates WHERE rowid = ?"));
            if (!lookup) {
                number = database.LastErrorNumber();
                text = database.LastErrorText();
                return false;
            }
            for (size_t i = first; i < end; ++i) {
                // times[i] still matches points[i] because neither has been reordered for this run
                // yet; a missing row (Step false but Done) is not an error and leaves Download
                // unset.
                const bool found = lookup->BindAll({times[i].Key}) && lookup->Step();
                if (!found && !lookup->Done()) {
                    number = lookup->LastErrorNumber();
                    text = lookup->LastErrorText();
                    return false;
                }
                if (found && !lookup->ColumnIsNull(0)) times[i].Download = lookup->ColumnInt64(0);
                lookup->Reset();
            }
        }
        const std::vector<StoredTime> day(times.begin() + qsizetype(first), times.begin() + qsizetype(end));
        const RecordedOrder order = OrderAsRecorded(day, clock);
        std::vector<Point> part(points.begin() + qsizetype(first), points.begin() + qsizetype(end));
        // Moments are indexed like the unsorted run, so they go onto the points before ApplyOrder
        // moves them.
        for (size_t i = 0; i < part.size(); ++i) part[i].At = order.Moments[i];
        ApplyOrder(part, order.Order);
        // Only the points are written back; times keeps its read order.
        std::copy(part.begin(), part.end(), points.begin() + qsizetype(first));
        first = end;
    }
    return true;
}

// A fresh date has no counted stops and one zeroed placeholder stop, which the loader drops when
// the date's first real stop is recorded.
void StartDay(TrackDayRecord& day, const Point& p)
{
    day.TrackDate = p.Date;
    day.StartText = TrackPointText(p.Date, p.Time);
    day.StartLongitude = p.Longitude;
    day.StartLatitude = p.Latitude;
    day.StopCount = 0;
    day.TrackID = p.TrackID;
    day.Stops.clear();
    ResetDayStops(day);
}

void EndDay(TrackDayRecord& day, const Point& p)
{
    day.EndText = TrackPointText(p.Date, p.Time);
    day.EndLongitude = p.Longitude;
    day.EndLatitude = p.Latitude;
}

QString LoadErrorText(long number, const QString& description)
{
    return QStringLiteral("Error no. %1: %2; From: Orvane: Module: LoadTrackingSubjectArray in ZelkMap.frm")
        .arg(number)
        .arg(description);
}
}  // namespace

QString TrackPointText(qint32 date, qint32 time)
{
    return ConvertField2StandardDate(QString::number(date)) + " " + FormatFieldTimeAmPm(time, true);
}

// Whole day 0 to 235959 for one date; CurrentSlot stays -1, so the loader takes the lowest free
// slot.
TrackLoadRequest SubjectDayRequest(qint32 employee, qint32 vehicle, qint32 date, qint16 interval)
{
    TrackLoadRequest request;
    request.Parameters.StartDate = request.Parameters.StopDate = date;
    request.Parameters.StartTime = 0;
    request.Parameters.StopTime = 235959;
    request.Parameters.TimeInterval = interval;
    request.Parameters.EmployeeNumber = employee;
    request.Parameters.VehicleNumber = vehicle;
    return request;
}

// Example: subject text "Van 3" gives "T - Van 3 :   " and the converted date when single, just "T
// - Van 3" otherwise.
QString PlottedTrackText(const QString& subjectText, bool singleSubject, qint32 lastDate)
{
    QString text = QStringLiteral("T - ") + subjectText;
    if (singleSubject) text += QStringLiteral(" :   ") + ConvertField2StandardDate(QString::number(lastDate));
    return text;
}

// -1/-1 marks the slot free for IsTrackingSlotFree; TrackDays and TrackPen are left as they were.
void ReleaseTrackingSlot(TrackingInfoRecord& slot)
{
    slot.StartDate = slot.StopDate = slot.StartTime = slot.StopTime = -1;
    slot.EmployeeNumber = slot.VehicleNumber = -1;
    slot.TimeInterval = -1;
    slot.SubjectBitmap.clear();
    slot.EmployeeText.clear();
    slot.VehicleText.clear();
}

TrackLoadResult LoadTrackingSubjectArray(db::cDatabase& database, TrackingInfoTable& table,
                                         const TrackLoadRequest& request, TrackSymbolPool& pool)
{
    TrackLoadResult result;
    const TrackingParameters& q = request.Parameters;
    qint16 index = request.CurrentSlot;
    // A requested slot in range is used as given, even if occupied; otherwise the lowest free one.
    // 31 back means none, and nothing has been written yet.
    if (index < 0 || index >= kTrackingSlotCount) {
        index = FindAvailableTrackingInfoRecord(table);
        if (index >= kTrackingSlotCount) {
            result.Outcome = TrackLoadOutcome::NoFreeSlot;
            result.ErrorText = QStringLiteral("Failed to locate an Available TrackingInfoRecord");
            return result;
        }
    }
    result.Slot = index;
    TrackingInfoRecord& slot = table[index];
    slot.StartDate = q.StartDate;
    slot.StopDate = q.StopDate;
    slot.StartTime = q.StartTime;
    slot.StopTime = q.StopTime;
    slot.TimeInterval = q.TimeInterval;
    slot.SubjectBitmap = q.SubjectBitmap;
    slot.EmployeeNumber = q.EmployeeNumber;
    slot.EmployeeText = q.EmployeeText;
    slot.VehicleText = q.VehicleText;
    slot.VehicleNumber = q.VehicleNumber;

    // Releases the slot and returns a copy of result, so each failure ends with return fail(...).
    auto fail = [&](long number, const QString& text) {
        ReleaseTrackingSlot(slot);
        result.Outcome = TrackLoadOutcome::Failed;
        result.ErrorText = LoadErrorText(number, text);
        return result;
    };

    std::unique_ptr<db::cStatement> statement = database.Prepare(kLoadSql);
    if (!statement) return fail(database.LastErrorNumber(), database.LastErrorText());
    if (!statement->BindAll({qlonglong(q.EmployeeNumber), qlonglong(q.VehicleNumber), qlonglong(q.StartDate),
                             qlonglong(q.StopDate), qlonglong(q.StartTime), qlonglong(PeriodStopTimeBound(q.StopTime))}))
        return fail(statement->LastErrorNumber(), statement->LastErrorText());
    std::vector<Point> points;
    std::vector<StoredTime> times;
    while (statement->Step()) {
        points.push_back({qint32(statement->ColumnInt64(0)), qint32(statement->ColumnInt64(1)),
                          statement->ColumnDouble(2), statement->ColumnDouble(3), qint32(statement->ColumnInt64(4)),
                          kNoMoment});
        times.push_back({long(statement->ColumnInt64(0)), long(statement->ColumnInt64(1)), statement->ColumnInt64(5)});
    }
    // Step returning false covers both the end of rows and an error; Done tells them apart.
    if (!statement->Done()) return fail(statement->LastErrorNumber(), statement->LastErrorText());
    long number = 0;
    QString text;
    if (!PutInRecordedOrder(database, points, times, number, text)) return fail(number, text);

    // A stop interval of 0 or less would make every gap a stop: one minute.
    const qint32 threshold = StopThresholdSeconds(q.TimeInterval > 0 ? q.TimeInterval : 1);
    std::vector<TrackDayRecord> days;
    Point previous{};
    qint32 count = 0;
    // One pass over the ordered points: a new date closes the previous one at the last point seen
    // and opens the next, so a gap across a date change is never a stop.
    for (const Point& p : points) {
        if (count == 0) {
            days.emplace_back();
            StartDay(days.back(), p);
        } else if (p.Date != previous.Date) {
            EndDay(days.back(), previous);
            days.emplace_back();
            StartDay(days.back(), p);
        } else {
            TrackDayRecord& day = days.back();
            const qint32 gap = GapSeconds(previous, p);
            // Example: threshold 300 and the previous point 7 minutes before p give gap 420, a
            // stop at the previous point's time and place lasting 420 s. After 51 stops on a date,
            // later gaps are not recorded.
            if (gap >= threshold && day.StopCount < kMaxStopsPerDate) {
                if (day.StopCount == 0) day.Stops.clear();
                TrackStopRecord stop;
                stop.StopTime = previous.Time;
                stop.Longitude = previous.Longitude;
                stop.Latitude = previous.Latitude;
                stop.Duration = gap;
                day.Stops.push_back(stop);
                day.StopCount = qint32(day.Stops.size());
            }
            day.TrackID = p.TrackID;
        }
        previous = p;
        ++count;
    }
    result.PointCount = count;
    // No rows at all releases the slot, and nothing summarised is kept.
    if (count == 0) {
        ReleaseTrackingSlot(slot);
        result.Outcome = TrackLoadOutcome::NoPoints;
        result.ErrorText = QStringLiteral("ERROR:  Failed to locate coordinate Information!");
        return result;
    }
    EndDay(days.back(), previous);
    // Only the last date gets an end icon id; the pool returns 0 when none is left.
    days.back().EndSymbolID = pool.GetFreeTrackSymbolID();
    days.back().TrackID = previous.TrackID;
    // The spare entry, with one zeroed stop, that TrackDays ends with after every successful load.
    days.emplace_back();
    ResetDayStops(days.back());
    slot.TrackDays = std::move(days);
    slot.TrackPen = kTrackPenIndex;

    result.Outcome = TrackLoadOutcome::Loaded;
    // previous is the final point here, so the text shows the last loaded date.
    result.PlottedItemText = PlottedTrackText(request.SubjectText, request.SingleSubject, previous.Date);
    result.DatesBoxVisible = !request.SingleSubject;
    return result;
}
