// The GPS export hands a track's points out as it reads them: points go out
// before the track is read whole, only the hour the clocks show twice waits
// for its order, and the order is the one the whole track read at once gives
// (the order recorded, also with downloads stored later first).
#include "ExportFixture.h"
#include "core/RecordingOrder.h"
#include "export/ExportFileFormat.h"
#include "export/RepeatedHourMoments.h"
#include "export/cGpsSource.h"
#include "tests/support/ClockChangeDrives.h"

#include <QDateTime>

#include <algorithm>
#include <random>
#include <set>
#include <tuple>

using namespace pontera;

namespace {

const char* kNewYork = "America/New_York";

class GpsOrderTest : public ExportDbTest {
protected:
    void TearDown() override
    {
        SetLocalTimeZone(QTimeZone());
        ExportDbTest::TearDown();
    }
    void AddTrack(qint64 track, qint64 date, qint64 employee = 12)
    {
        Exec("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) "
             "VALUES (?, ?, 3, ?)",
             {track, employee, date});
    }
    void AddPoint(qint64 track, const QVariant& download, const QVariant& date, const QVariant& time, double longitude,
                  double latitude = 33.5)
    {
        Exec("INSERT INTO GPSCoordinates (TrackID, DownloadID, Longitude, Latitude, RCVDate, RCVTime, Speed) "
             "VALUES (?, ?, ?, ?, ?, ?, 12)",
             {track, download, longitude, latitude, date, time});
    }
    static ExportSelection Over(std::vector<qint64> subjects, qint32 start, qint32 stop)
    {
        ExportSelection s;
        s.byDate = true;
        s.start = start;
        s.stop = stop;
        s.subjects = std::move(subjects);
        return s;
    }
    static QString PointText(qint64 track, double longitude)
    {
        return QString::number(track) + "|" + ExportNumberText(longitude);
    }
    // The points handed out, as track|longitude; `held` (when given)
    // receives the points held after each.
    QStringList Export(const ExportSelection& selection, std::vector<size_t>* held = nullptr)
    {
        cGpsSource source(*goDatabase);
        QStringList out;
        EXPECT_TRUE(source.Start(selection, {"TrackID", "Longitude"})) << source.ErrorText().toStdString();
        QStringList values;
        while (source.Next(values)) {
            out << values.at(0) + "|" + values.at(1);
            if (held) held->push_back(source.PointsHeld());
        }
        EXPECT_FALSE(source.Failed()) << source.ErrorText().toStdString();
        return out;
    }
    // The same points with each track read whole, by date and time, and put
    // in the order recorded at once.
    QStringList WholeTracks(const ExportSelection& selection)
    {
        QStringList out;
        cLocalClock clock;
        for (const qint64 subject : selection.subjects) {
            auto of = goDatabase->Prepare(
                "SELECT EmployeeNumber, VehicleNumber FROM EmployeeTrackActivity WHERE TrackID = ?");
            if (!of || !of->BindAll({subject}) || !of->Step()) continue;
            const QVariantList pair = {of->ColumnInt64(0), of->ColumnInt64(1)};
            of->Reset();
            auto st = goDatabase->Prepare(
                "SELECT g.TrackID, g.Longitude, g.Latitude, g.RCVDate, g.RCVTime, g.Speed, g.rowid, g.DownloadID"
                " FROM EmployeeTrackActivity t JOIN GPSCoordinates g ON g.TrackID = t.TrackID"
                " WHERE t.EmployeeNumber = ? AND t.VehicleNumber = ? AND t.TrackingDate >= ? AND t.TrackingDate <= ?"
                " AND IFNULL(g.Longitude, 0) <> -1 AND IFNULL(g.Latitude, 0) <> -1"
                " ORDER BY t.TrackingDate, t.TrackID, g.RCVDate, g.RCVTime");
            EXPECT_TRUE(st && st->BindAll({pair.at(0), pair.at(1), selection.start, selection.stop}));
            std::vector<std::pair<qint64, double>> track;
            std::vector<StoredTime> times;
            auto flush = [&] {
                ApplyOrder(track, OrderAsRecorded(times, clock).Order);
                for (const auto& [id, longitude] : track) out << PointText(id, longitude);
                track.clear();
                times.clear();
            };
            while (st->Step()) {
                if (!track.empty() && track.front().first != st->ColumnInt64(0)) flush();
                track.push_back({st->ColumnInt64(0), st->ColumnDouble(1)});
                times.push_back({long(st->ColumnInt64(3)), long(st->ColumnInt64(4)), st->ColumnInt64(6),
                                 st->ColumnIsNull(7) ? kNoDownload : st->ColumnInt64(7)});
            }
            flush();
        }
        return out;
    }
};

// The moments RepeatedHourMoments gives the points the export holds for a
// track's hour shown twice, against those of the whole track: the hour's
// points and the first after it, or the rest of the track when it may hold
// another such hour; false when the track has no such hour.
bool HourMomentsAreTheWholeTracks(qint64 track, std::string& failure)
{
    cLocalClock clock;
    auto st = goDatabase->Prepare("SELECT rowid, RCVDate, RCVTime, DownloadID FROM GPSCoordinates WHERE TrackID = ?"
                                  " AND IFNULL(Longitude, 0) <> -1 AND IFNULL(Latitude, 0) <> -1"
                                  " ORDER BY RCVDate, RCVTime");
    EXPECT_TRUE(st && st->BindAll({track}));
    std::vector<HeldTime> points;
    while (st->Step()) {
        HeldTime h;
        h.Stored = {long(st->ColumnInt64(1)), long(st->ColumnInt64(2)), st->ColumnInt64(0),
                    st->ColumnIsNull(3) ? kNoDownload : st->ColumnInt64(3)};
        h.Count = clock.MomentsOf(h.Stored.Date, h.Stored.Time, h.At);
        points.push_back(h);
    }
    std::vector<StoredTime> times;
    for (const HeldTime& h : points) times.push_back(h.Stored);
    const std::vector<Moment> whole = OrderAsRecorded(times, clock).Moments;
    size_t first = 0;
    while (first < points.size() && points[first].Count != 2) ++first;
    if (first == points.size()) return false;
    std::set<qint64> before;
    for (size_t i = 0; i < first; ++i)
        if (points[i].Count == 1) before.insert(points[i].Stored.Download);
    size_t end = first + 1;
    if (MayHoldAnotherHourShownTwice(*goDatabase, track, points[first].Stored.Date, clock)) {
        end = points.size();
    } else {
        while (end < points.size() && points[end - 1].Count != 1) ++end;
    }
    const std::vector<HeldTime> held(points.begin() + qsizetype(first), points.begin() + qsizetype(end));
    QString error;
    const std::vector<Moment> moments = RepeatedHourMoments(*goDatabase, track, clock, before, held, error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    for (size_t i = 0; i < held.size(); ++i) {
        if (held[i].Count == 2 && moments[i] != whole[first + i])
            failure += " point " + std::to_string(held[i].Stored.Key) + " at " + std::to_string(held[i].Stored.Time);
    }
    return true;
}

// The tester's night: a download begun in the hour shown twice stored
// after the one that followed it (a cut-off copy processed late, a file
// given again) still goes out first, each point once in the order driven.
TEST_F(GpsOrderTest, ADownloadStoredAfterALaterOneGoesOutFirst)
{
    for (const clockdrives::ClockChange& change : clockdrives::BegunInTheHourShownTwice()) {
        Exec("DELETE FROM GPSCoordinates");
        Exec("DELETE FROM EmployeeTrackActivity");
        AddTrack(1, change.Date);
        const auto drive = clockdrives::Drive(change);
        QStringList driven;
        for (const auto& p : drive) driven << PointText(1, p.Longitude);
        for (const auto& s : clockdrives::StoredLaterFirst(drive, 60))
            AddPoint(1, s.Download, qlonglong(s.Point.Date), qlonglong(s.Point.Time), s.Point.Longitude);
        EXPECT_EQ(Export(Over({1}, qint32(change.Date), qint32(change.Date))).join("; ").toStdString(),
                  driven.join("; ").toStdString())
            << change.Note;
    }
}

// Downloads of the hour shown twice that their own points cannot place
// (wholly in the hour, the clock never going back) go out in the order
// driven, each point once, in every order stored, or as recorded where only
// the order stored tells it.
TEST_F(GpsOrderTest, DownloadsWhollyInTheHourShownTwiceGoOutInTheOrderDriven)
{
    for (const clockdrives::DownloadsNight& night : clockdrives::DownloadsInTheHourShownTwice()) {
        const auto downloads = clockdrives::DownloadDrives(night);
        QStringList driven;
        for (const auto& p : clockdrives::Driven(downloads)) driven << PointText(1, p.Longitude);
        for (const std::vector<size_t>& storing : clockdrives::StoringOrders(night)) {
            Exec("DELETE FROM GPSCoordinates");
            Exec("DELETE FROM EmployeeTrackActivity");
            AddTrack(1, night.Date);
            for (const auto& [p, download] : clockdrives::StoredInOrder(downloads, storing))
                AddPoint(1, download, qlonglong(p.Date), qlonglong(p.Time), p.Longitude);
            EXPECT_EQ(Export(Over({1}, qint32(night.Date), qint32(night.Date))).join("; ").toStdString(),
                      driven.join("; ").toStdString())
                << night.Note << ", " << clockdrives::StoringText(storing);
        }
    }
}

// Points go out as they are read: a track without an hour shown twice
// holds nothing back, and a track through that hour holds back no more
// than the hour's points and the one after them.
TEST_F(GpsOrderTest, PointsGoOutBeforeTheTrackIsReadWhole)
{
    SetLocalTimeZone(QTimeZone(kNewYork));
    AddTrack(1, 20261102);
    for (int i = 0; i < 3000; ++i) AddPoint(1, 1, 20261102, 60000 + (i / 60) * 100 + i % 60, -84.0 - i * 1e-4);
    std::vector<size_t> held;
    EXPECT_EQ(Export(Over({1}, 20261102, 20261102), &held).size(), 3000);
    ASSERT_FALSE(held.empty());
    EXPECT_EQ(*std::max_element(held.begin(), held.end()), 0u);

    // Four hours from midnight EDT, a point a minute: 60 before the hour,
    // 120 in it (both passes), 60 after.
    Exec("DELETE FROM GPSCoordinates");
    Exec("DELETE FROM EmployeeTrackActivity");
    AddTrack(1, 20261101);
    QStringList driven;
    const QDateTime midnight(QDate(2026, 11, 1), QTime(0, 0), QTimeZone(kNewYork));
    for (int m = 0; m < 240; ++m) {
        const QDateTime local = midnight.addSecs(60 * m).toTimeZone(QTimeZone(kNewYork));
        AddPoint(1, 1, 20261101, local.time().hour() * 10000 + local.time().minute() * 100, -84.0 - m * 1e-4);
        driven << PointText(1, -84.0 - m * 1e-4);
    }
    held.clear();
    EXPECT_EQ(Export(Over({1}, 20261101, 20261101), &held), driven);
    ASSERT_EQ(held.size(), 240u);
    EXPECT_EQ(held.front(), 0u);
    EXPECT_EQ(held[59], 0u);  // the last point before the hour
    EXPECT_EQ(*std::max_element(held.begin(), held.end()), 120u);  // the hour's other points and the one after
    EXPECT_EQ(held[180], 0u);  // 02:00 EST, after the hour
}

// A track is one date's, but a table put together by hand may hold points
// of two hours shown twice in one track; the first hour's order can then
// turn on the second's (download 1 goes back in its second hour, so it did
// not begin its first in the second pass), and the track is read whole
// before its first hour goes out.
TEST_F(GpsOrderTest, ATrackWithAnotherHourShownTwiceIsReadWholeFirst)
{
    SetLocalTimeZone(QTimeZone(kNewYork));
    AddTrack(2, 20261101);
    const std::vector<std::tuple<int, qlonglong, qlonglong>> stored = {
        {1, 20261101, 11000}, {1, 20261101, 12000}, {1, 20271107, 13000}, {1, 20271107, 12000},
        {1, 20271107, 23000}, {2, 20261101, 21000}, {3, 20261101, 22000}, {3, 20261101, 11500}};
    double longitude = -80.0;
    for (const auto& [download, date, time] : stored) AddPoint(2, download, date, time, longitude -= 1e-4);
    const ExportSelection selection = Over({2}, 20261101, 20261101);
    const QStringList whole = WholeTracks(selection);
    // 01:10 and 01:20 of download 1 in the first pass, 01:15 of download 3
    // (stored after its 02:20) in the second.
    ASSERT_GE(whole.size(), 3);
    EXPECT_EQ(whole.mid(0, 3), (QStringList{PointText(2, -80.0001), PointText(2, -80.0002), PointText(2, -80.0008)}));
    EXPECT_EQ(Export(selection), whole);
}

// What the export hands out is what the whole track read at once gives,
// for tracks of several downloads stored in any order, with points without
// a time, points at -1, points of other tracks stored between, a
// download's points stored out of order and points of a later date; and
// the moments of the hour shown twice worked out from the points held and
// those looked up are the whole track's.
TEST_F(GpsOrderTest, TheOrderIsTheOneTheWholeTrackGives)
{
    SetLocalTimeZone(QTimeZone(kNewYork));
    const QTimeZone zone(kNewYork);
    std::mt19937 random(20261101);
    auto chance = [&](int percent) { return int(random() % 100) < percent; };
    auto between = [&](int low, int high) { return low + int(random() % unsigned(high - low + 1)); };
    int checked = 0;
    int hours = 0;  // rounds whose track has an hour shown twice
    for (int round = 0; round < 300; ++round) {
        Exec("BEGIN");
        Exec("DELETE FROM GPSCoordinates");
        Exec("DELETE FROM EmployeeTrackActivity");
        AddTrack(1, 20261031);
        AddTrack(2, 20261101);
        AddTrack(3, 20261102);
        AddTrack(9, 20261101, 77);  // another subject's, stored among ours
        double longitude = -80.0;
        for (const qint64 track : {1, 3})
            for (int i = 0; i < 3; ++i)
                AddPoint(track, 1, track == 1 ? 20261031 : 20261102, 120000 + i, longitude -= 1e-4);
        if (round % 3 == 2) {
            // Anything at all: points at any time from 00:30 to 02:30, now
            // and then of the next year's hour shown twice, of any download,
            // stored in any order.
            for (int n = between(3, 40); n > 0; --n) {
                const int minute = between(30, 150);
                const qlonglong time = minute / 60 * 10000 + minute % 60 * 100 + between(0, 59);
                const QVariant download = chance(15) ? QVariant() : QVariant(qlonglong(between(1, 3)));
                if (chance(10)) AddPoint(9, 5, 20261101, time, -70.0);
                AddPoint(2, download, chance(10) ? 20271107 : 20261101, time, longitude -= 1e-4);
            }
        } else {
            // The unit's drives: one to four from between 23:30 EDT and 02:30
            // EST, a point every 30 seconds to 5 minutes, with pauses between.
            std::vector<qint64> recorded;
            std::vector<size_t> driveEnds;
            qint64 at = QDateTime(QDate(2026, 11, 1), QTime(3, 30), QTimeZone::utc()).toSecsSinceEpoch()
                        + between(0, 3 * 3600);
            for (int drive = between(1, 4); drive > 0; --drive) {
                const int step = between(30, 300);
                for (int n = between(2, 40); n > 0; --n, at += step + between(0, 20)) recorded.push_back(at);
                driveEnds.push_back(recorded.size());
                at += between(60, 5400);
            }
            // Cut into downloads, often where a drive ends, stored in any order
            // under ids given as stored (now and then none, or one twice).
            std::vector<size_t> cuts = {0, recorded.size()};
            for (int d = between(0, 3); d > 0; --d)
                cuts.push_back(chance(50) ? driveEnds[size_t(between(0, int(driveEnds.size()) - 1))]
                                          : size_t(between(1, int(recorded.size()) - 1)));
            std::sort(cuts.begin(), cuts.end());
            cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
            std::vector<size_t> storing(cuts.size() - 1);
            std::iota(storing.begin(), storing.end(), size_t(0));
            std::shuffle(storing.begin(), storing.end(), random);
            // Now and then the track has points of other dates: a later one,
            // or the next year's hour shown twice.
            const bool otherDates = chance(20);
            if (otherDates) AddPoint(2, 1, 20261102, 120000, longitude -= 1e-4);
            for (size_t n = 0; n < storing.size(); ++n) {
                const qlonglong id = n > 0 && chance(10) ? qlonglong(n) : qlonglong(n + 1);
                const QVariant download = chance(10) ? QVariant() : QVariant(id);
                std::vector<qint64> points(recorded.begin() + qsizetype(cuts[storing[n]]),
                                           recorded.begin() + qsizetype(cuts[storing[n] + 1]));
                if (chance(10)) std::shuffle(points.begin(), points.end(), random);
                for (const qint64 moment : points) {
                    const QDateTime local = QDateTime::fromSecsSinceEpoch(moment, zone);
                    const QDate d = local.date();
                    const QTime t = local.time();
                    const qlonglong date = d.year() * 10000 + d.month() * 100 + d.day();
                    const qlonglong time = t.hour() * 10000 + t.minute() * 100 + t.second();
                    if (date != 20261101 && !otherDates) continue;
                    if (chance(10)) AddPoint(9, 5, 20261101, time, -70.0);
                    if (chance(5)) AddPoint(2, download, date, time, -1.0);
                    if (chance(5))  // without a date, or with a garbled time
                        AddPoint(2, download, chance(50) ? QVariant() : QVariant(date), time + 60, longitude -= 1e-4);
                    if (otherDates && chance(5))
                        AddPoint(2, download, 20271107, 10000 + between(0, 5959), longitude -= 1e-4);
                    AddPoint(2, download, date, time, longitude -= 1e-4);
                }
            }
        }
        Exec("COMMIT");
        const ExportSelection selection = Over({2}, 20261031, 20261102);
        const QStringList whole = WholeTracks(selection);
        ASSERT_EQ(Export(selection).join("; ").toStdString(), whole.join("; ").toStdString()) << "round " << round;
        checked += int(whole.size());
        std::string failure;
        hours += HourMomentsAreTheWholeTracks(2, failure);
        ASSERT_EQ(failure, "") << "round " << round;
    }
    EXPECT_GT(checked, 5000);
    EXPECT_GT(hours, 150);
}

}  // namespace
