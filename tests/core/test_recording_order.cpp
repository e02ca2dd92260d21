// Real moments of stored local times and the order a unit recorded a
// track's points in, across the nights the clocks change.
#include "core/COM_Date.h"
#include "core/RecordingOrder.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <tuple>

namespace {

Moment UtcMoment(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc()).toSecsSinceEpoch();
}

struct MomentCase {
    const char* zone;
    long date, time;
    std::vector<Moment> moments;
    const char* note;
};

TEST(LocalClock, MomentsOfAClockTimeByTheZonesRules)
{
    const std::vector<MomentCase> cases = {
        {"America/New_York", 20260105, 120000, {UtcMoment(2026, 1, 5, 17, 0)}, "winter"},
        {"America/New_York", 20260705, 120000, {UtcMoment(2026, 7, 5, 16, 0)}, "summer"},
        {"America/New_York", 20261101, 13000, {UtcMoment(2026, 11, 1, 5, 30), UtcMoment(2026, 11, 1, 6, 30)},
         "01:30 shown twice: EDT, then EST"},
        {"America/New_York", 20261101, 5959, {UtcMoment(2026, 11, 1, 4, 59, 59)}, "00:59:59 before the hour"},
        {"America/New_York", 20261101, 20000, {UtcMoment(2026, 11, 1, 7, 0)}, "02:00 after it, EST"},
        {"America/New_York", 20260308, 15959, {UtcMoment(2026, 3, 8, 6, 59, 59)}, "01:59:59 EST"},
        {"America/New_York", 20260308, 23000, {UtcMoment(2026, 3, 8, 7, 0)}, "02:30 skipped: the jump"},
        {"America/New_York", 20260308, 30000, {UtcMoment(2026, 3, 8, 7, 0)}, "03:00 EDT"},
        {"Europe/London", 20261025, 13000, {UtcMoment(2026, 10, 25, 0, 30), UtcMoment(2026, 10, 25, 1, 30)},
         "01:30 shown twice: BST, then GMT"},
        {"Europe/London", 20260329, 13000, {UtcMoment(2026, 3, 29, 1, 0)}, "01:30 skipped"},
        {"Europe/London", 20260329, 20000, {UtcMoment(2026, 3, 29, 1, 0)}, "02:00 BST"},
        {"UTC", 20261101, 13000, {UtcMoment(2026, 11, 1, 1, 30)}, "no changes"},
        {"America/New_York", 20261341, 13000, {}, "no such date"},
        {"America/New_York", 20261101, 126000, {}, "no such time"},
    };
    for (const MomentCase& c : cases) {
        cLocalClock clock{QTimeZone(c.zone)};
        Moment out[2] = {kNoMoment, kNoMoment};
        const int n = clock.MomentsOf(c.date, c.time, out);
        EXPECT_EQ(std::vector<Moment>(out, out + n), c.moments) << c.zone << ": " << c.note;
    }
}

TEST(LocalClock, RepeatedRunsAreTheClockTimesOfADateShownTwice)
{
    const std::vector<std::tuple<const char*, long, int>> cases = {
        {"America/New_York", 20261101, 1}, {"America/New_York", 20261031, 0}, {"America/New_York", 20261102, 0},
        {"America/New_York", 20260308, 0}, {"Europe/London", 20261025, 1},    {"UTC", 20261101, 0},
        {"America/New_York", 20261341, 0},
    };
    for (const auto& [zone, date, runs] : cases) {
        cLocalClock clock{QTimeZone(zone)};
        EXPECT_EQ(clock.RepeatedRuns(date), runs) << zone << " " << date;
    }
}

TEST(LocalClock, DifferencesAreTheTimeThatPassed)
{
    cLocalClock clock{QTimeZone("America/New_York")};
    Moment a[2], b[2];
    // 01:59:30 EST to 03:00:30 EDT: one minute.
    clock.MomentsOf(20260308, 15930, a);
    clock.MomentsOf(20260308, 30030, b);
    EXPECT_EQ(SecondsBetweenMoments(a[0], b[0]), 60);
    EXPECT_EQ(MinutesBetweenMoments(a[0], b[0]), 1);
    // Minutes are boundaries crossed; nothing runs backwards.
    EXPECT_EQ(MinutesBetweenMoments(UtcMoment(2026, 1, 5, 10, 59, 59), UtcMoment(2026, 1, 5, 11, 0)), 1);
    EXPECT_EQ(SecondsBetweenMoments(b[0], a[0]), 0);
    EXPECT_EQ(MinutesBetweenMoments(kNoMoment, b[0]), 0);
    // The first pass unless that lies before the point recorded before.
    clock.MomentsOf(20261101, 15930, a);
    EXPECT_EQ(clock.NextMoment(20261101, 10010, kNoMoment), UtcMoment(2026, 11, 1, 5, 0, 10));
    EXPECT_EQ(clock.NextMoment(20261101, 10010, a[0]), UtcMoment(2026, 11, 1, 6, 0, 10));
}

// Times HHMMSS; keys in the order stored.
std::vector<StoredTime> Stored(long date, const std::vector<std::pair<long, qint64>>& timesAndKeys)
{
    std::vector<StoredTime> out;
    for (const auto& [time, key] : timesAndKeys) out.push_back({date, time, key});
    return out;
}

struct OrderCase {
    const char* note;
    std::vector<std::pair<long, qint64>> byClock;  // as read: by date and time
    std::vector<size_t> order;                     // indices in the order recorded; empty: as read
};

TEST(RecordingOrder, TheHourShownTwiceIsToldApartByTheOrderStored)
{
    SetLocalTimeZone(QTimeZone());
    const std::vector<OrderCase> cases = {
        {"two passes, read interleaved by clock time",
         {{5930, 1}, {10000, 2}, {10000, 4}, {13000, 3}, {13000, 5}, {20000, 6}}, {0, 1, 3, 2, 4, 5}},
        {"a track begun in the second pass, running on past it", {{11000, 1}, {15000, 2}, {20500, 3}}, {}},
        {"no hour shown twice", {{5930, 3}, {20000, 1}, {30000, 2}}, {}},
    };
    cLocalClock clock{QTimeZone("America/New_York")};
    for (const OrderCase& c : cases) {
        const RecordedOrder r = OrderAsRecorded(Stored(20261101, c.byClock), clock);
        EXPECT_EQ(r.Order, c.order) << c.note;
    }
    // Their moments: the second pass an hour after the first.
    const RecordedOrder passes = OrderAsRecorded(Stored(20261101, cases[0].byClock), clock);
    EXPECT_EQ(passes.Moments[1], UtcMoment(2026, 11, 1, 5, 0));   // 01:00 EDT
    EXPECT_EQ(passes.Moments[3], UtcMoment(2026, 11, 1, 5, 30));  // 01:30 EDT
    EXPECT_EQ(passes.Moments[2], UtcMoment(2026, 11, 1, 6, 0));   // 01:00 EST
    EXPECT_EQ(passes.Moments[4], UtcMoment(2026, 11, 1, 6, 30));  // 01:30 EST
    // Begun at 01:10 EST and driven on to 02:05 EST: 55 minutes, not 115.
    const RecordedOrder late = OrderAsRecorded(Stored(20261101, cases[1].byClock), clock);
    EXPECT_EQ(late.Moments[0], UtcMoment(2026, 11, 1, 6, 10));
    EXPECT_EQ(MinutesBetweenMoments(late.Moments[0], late.Moments[2]), 55);
    // Points already in the order recorded.
    const std::vector<Moment> inOrder =
        MomentsInOrder(Stored(20261101, {{13000, 0}, {15900, 0}, {10000, 0}, {20000, 0}}), clock);
    EXPECT_EQ(inOrder, (std::vector<Moment>{UtcMoment(2026, 11, 1, 5, 30), UtcMoment(2026, 11, 1, 5, 59),
                                            UtcMoment(2026, 11, 1, 6, 0), UtcMoment(2026, 11, 1, 7, 0)}));
}

// A point as recorded: its clock time (HHMMSS) and, in the hour shown
// twice, its pass (1 or 2; 0 outside the hour).
struct RecordedPoint {
    long time;
    int pass;
};
RecordedPoint Outside(long time) { return {time, 0}; }
RecordedPoint FirstPass(long time) { return {time, 1}; }
RecordedPoint SecondPass(long time) { return {time, 2}; }

struct DownloadsCase {
    const char* note;
    std::vector<std::vector<RecordedPoint>> downloads;  // in the order recorded, each with its points so
    bool firstWithoutDownload = false;                  // the first stored without a DownloadID
    bool asRecordedOnly = false;  // only the order stored tells it: stored as recorded alone
};

// The downloads stored in every order: keys and DownloadIDs given in the
// order stored, as processing gives them.
TEST(RecordingOrder, DownloadsFollowTheOrderOfTheirOwnRecordingsWhateverTheOrderStored)
{
    SetLocalTimeZone(QTimeZone());
    const std::vector<DownloadsCase> cases = {
        {"a cut-off copy in the first pass; the download after it takes the clocks back",
         {{FirstPass(11000), FirstPass(12000), FirstPass(13000)},
          {FirstPass(14000), FirstPass(15000), SecondPass(10000), SecondPass(11500), SecondPass(13000)}}},
        {"begun in the hour and through the change; the next begun in the second pass and past it",
         {{FirstPass(11000), FirstPass(15000), SecondPass(10500)},
          {SecondPass(12000), SecondPass(15000), Outside(20500)}}},
        {"begun before the hour and ended in its first pass; the next wholly in its second pass and past it",
         {{Outside(5000), FirstPass(10500), FirstPass(14500)},
          {SecondPass(11000), SecondPass(15000), Outside(21000)}}},
        {"the middle of three a file given again",
         {{Outside(3000), Outside(4500)},
          {FirstPass(10000), FirstPass(12500)},
          {FirstPass(13000), FirstPass(15900), SecondPass(10000), SecondPass(13000)}}},
        {"points stored without a download, then a download",
         {{FirstPass(11000), FirstPass(12000)}, {FirstPass(13000), SecondPass(10000), Outside(20000)}},
         true},
        {"no hour shown twice", {{Outside(3000), Outside(4000)}, {Outside(23000), Outside(30000)}}},
        // Downloads wholly in the hour, the clock never going back, that
        // only one pass keeps clear of the others.
        {"through the change; the next wholly in the second pass; the last on past the hour",
         {{FirstPass(11000), FirstPass(15900), SecondPass(10000), SecondPass(10530)},
          {SecondPass(10600), SecondPass(13000), SecondPass(15000)},
          {SecondPass(15030), Outside(20000), Outside(23000)}}},
        {"a drive from before the hour cut in its first pass and again in its second",
         {{Outside(0), Outside(3000), FirstPass(10000), FirstPass(10930)},
          {FirstPass(11000), FirstPass(15900), SecondPass(10000), SecondPass(10430)},
          {SecondPass(10500), SecondPass(12000), SecondPass(13000)}}},
        {"begun before the hour; through the change; wholly in the second pass",
         {{Outside(5000), FirstPass(10000), FirstPass(10500)},
          {FirstPass(12500), FirstPass(15900), SecondPass(10200)},
          {SecondPass(10500), SecondPass(12000), SecondPass(14000)}}},
        // Three wholly in the hour, each placed only once the one before it
        // in this chain is: the first pass of 01:10-01:28 overlaps the drive
        // from before the hour, which puts it in the second; that one then
        // overlaps the second pass of 01:25-01:45, which puts it in the
        // first; that one overlaps the first pass of 01:30-01:40, which
        // puts it in the second. Stored against that chain (01:30-01:40
        // first, 01:10-01:28 last), each is told only after one stored
        // after it.
        {"begun before the hour; then wholly in the first pass, and twice in the second",
         {{Outside(3000), FirstPass(10000), FirstPass(12000)},
          {FirstPass(12500), FirstPass(13500), FirstPass(14500)},
          {SecondPass(11000), SecondPass(12000), SecondPass(12800)},
          {SecondPass(13000), SecondPass(13500), SecondPass(14000)}}},
        {"each wholly in the hour, one in each pass: the order stored tells",
         {{FirstPass(12000), FirstPass(13500), FirstPass(15000)},
          {SecondPass(11000), SecondPass(13000), SecondPass(14500)}},
         false,
         true},
    };
    cLocalClock clock{QTimeZone("America/New_York")};
    for (const DownloadsCase& c : cases) {
        std::vector<size_t> storing(c.downloads.size());
        std::iota(storing.begin(), storing.end(), size_t(0));
        do {
            // Stored: each download's points in the order recorded, the
            // downloads in the order `storing` gives.
            std::vector<StoredTime> points;
            std::vector<RecordedPoint> truth;  // by point
            std::vector<size_t> recordedAt;  // by point: its place in the order recorded
            qint64 key = 0;
            for (size_t n = 0; n < storing.size(); ++n) {
                const size_t d = storing[n];
                size_t before = 0;
                for (size_t e = 0; e < d; ++e) before += c.downloads[e].size();
                const bool noDownload = c.firstWithoutDownload && d == 0;
                for (size_t k = 0; k < c.downloads[d].size(); ++k) {
                    const qint64 download = noDownload ? kNoDownload : qint64(n + 1);
                    points.push_back({20261101, c.downloads[d][k].time, ++key, download});
                    truth.push_back(c.downloads[d][k]);
                    recordedAt.push_back(before + k);
                }
            }
            // Read by date and time.
            std::vector<size_t> byClock(points.size());
            std::iota(byClock.begin(), byClock.end(), size_t(0));
            std::stable_sort(byClock.begin(), byClock.end(),
                             [&](size_t a, size_t b) { return points[a].Time < points[b].Time; });
            std::vector<StoredTime> read;
            for (const size_t i : byClock) read.push_back(points[i]);
            const RecordedOrder r = OrderAsRecorded(read, clock);
            std::vector<size_t> order(read.size());
            std::iota(order.begin(), order.end(), size_t(0));
            if (!r.Order.empty()) order = r.Order;
            std::vector<size_t> places;
            for (const size_t i : order) places.push_back(recordedAt[byClock[i]]);
            std::vector<size_t> expected(places.size());
            std::iota(expected.begin(), expected.end(), size_t(0));
            std::string stored;
            for (const size_t d : storing) stored += std::to_string(d + 1);
            EXPECT_EQ(places, expected) << c.note << ", stored " << stored;
            for (size_t i = 0; i < read.size(); ++i) {
                const RecordedPoint& t = truth[byClock[i]];
                Moment m[2];
                clock.MomentsOf(20261101, t.time, m);
                EXPECT_EQ(r.Moments[i], m[t.pass == 2 ? 1 : 0]) << c.note << ", stored " << stored << ", " << t.time;
            }
        } while (!c.asRecordedOnly && std::next_permutation(storing.begin(), storing.end()));
    }
}

// A download wholly in the hour shown twice, the clock never going back in
// it, takes the pass that keeps it apart from the others: beginning the
// moment the one before it ended is no overlap, a second earlier is. Where
// both passes keep it apart (or neither), the download stored later is the
// later.
TEST(RecordingOrder, ADownloadWhollyInTheHourTakesThePassThatKeepsItApart)
{
    SetLocalTimeZone(QTimeZone());
    cLocalClock clock{QTimeZone("America/New_York")};
    auto edt = [](int mi, int s = 0) { return UtcMoment(2026, 11, 1, 5, mi, s); };
    auto est = [](int mi, int s = 0) { return UtcMoment(2026, 11, 1, 6, mi, s); };
    struct Case {
        const char* note;
        std::vector<StoredTime> points;  // date, time, key, download; by time
        std::vector<Moment> moments;
    };
    const long d = 20261101;
    const std::vector<Case> cases = {
        {"download 2 begins the moment download 1 ended (01:05 EST): the second pass",
         {{d, 10500, 3, 1}, {d, 10500, 4, 2}, {d, 11000, 1, 1}, {d, 12000, 5, 2}, {d, 15000, 2, 1}},
         {est(5), est(5), edt(10), est(20), edt(50)}},
        {"a second before it ended: neither pass keeps it apart, and as the only such download it takes the first",
         {{d, 10459, 4, 2}, {d, 10500, 3, 1}, {d, 11000, 1, 1}, {d, 12000, 5, 2}, {d, 15000, 2, 1}},
         {edt(4, 59), est(5), edt(10), edt(20), edt(50)}},
        {"01:20-01:50 EDT stored before 01:10-01:45 EST: as recorded",
         {{d, 11000, 4, 2}, {d, 12000, 1, 1}, {d, 13500, 2, 1}, {d, 14500, 5, 2}, {d, 15000, 3, 1}},
         {est(10), edt(20), edt(35), est(45), edt(50)}},
        {"the same stored the other way round: the one stored later is the later",
         {{d, 11000, 1, 1}, {d, 12000, 4, 2}, {d, 13500, 5, 2}, {d, 14500, 2, 1}, {d, 15000, 6, 2}},
         {edt(10), est(20), est(35), edt(45), est(50)}},
    };
    for (const Case& c : cases) EXPECT_EQ(OrderAsRecorded(c.points, clock).Moments, c.moments) << c.note;
}

TEST(RecordingOrder, ApplyOrderPutsItemsInTheOrderGiven)
{
    std::vector<QString> items = {"a", "b", "c"};
    ApplyOrder(items, {});
    EXPECT_EQ(items, (std::vector<QString>{"a", "b", "c"}));
    ApplyOrder(items, {2, 0, 1});
    EXPECT_EQ(items, (std::vector<QString>{"c", "a", "b"}));
}

TEST(PeriodBounds, AStopTimeGivenToTheMinuteTakesInThatMinute)
{
    const std::vector<std::pair<long, long>> cases = {
        {235900, 235959}, {0, 59}, {100000, 100059}, {235959, 235959}, {101530, 101530}, {-1, -1}};
    for (const auto& [stop, bound] : cases) EXPECT_EQ(PeriodStopTimeBound(stop), bound) << stop;
}

}  // namespace
