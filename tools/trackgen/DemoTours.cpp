#include "tools/trackgen/DemoTours.h"

#include <algorithm>
#include <iterator>

namespace trackgen {

namespace {
enum Place { Depot, TownHall, Bakery, Garage, CountyOffice, NorthDepot, Diner, Cafe };

struct Round {
    const char* Serial;
    std::vector<Place> Customers;  // each day from a later one
};

const Round kRounds[] = {
    {"KT100", {TownHall, Cafe, NorthDepot, Garage, Bakery}},
    {"KT300", {Bakery, CountyOffice, Diner, NorthDepot, Cafe}},
    {"KT500", {NorthDepot, CountyOffice, TownHall, Diner}},
};

// Minutes parked at a customer, in turn; lunch, halfway round, is longer,
// with the unit switched off.
constexpr int kParkedMinutes[] = {7, 15, 10, 5, 12, 8};
constexpr int kLunchMinutes = 35;

// The simulated unit's rounds start five hours after the demo files' (which
// start at 14:00-15:00 GMT), so where both fall on one day they follow each
// other in every time zone.
constexpr int kAfternoonRoundHour = 19;
}  // namespace

const std::vector<DemoPlace>& DemoPlaces()
{
    // Each lies beside its street, within the target area of its kerb.
    static const std::vector<DemoPlace> places = {
        {"Depot", {-89.5020, 38.5005}},
        {"Alderbrook Town Hall", {-89.4975, 38.5004}},
        {"Main Street Bakery", {-89.5040, 38.5003}},
        {"Oak Street Garage", {-89.5010, 38.5036}},
        {"Wexmoor County Hall", {-89.5060, 38.4960}},
        {"North Route Depot", {-89.4750, 38.5212}},
        {"Joe's Diner", {-89.4975, 38.4964}},
        {"Cafe Rio", {-89.4965, 38.5044}},
    };
    return places;
}

std::vector<TourStop> DemoRound(const QString& serial, int day)
{
    std::vector<TourStop> stops;
    for (const Round& round : kRounds) {
        if (serial != QLatin1String(round.Serial)) continue;
        const std::vector<DemoPlace>& places = DemoPlaces();
        stops.push_back({places[Depot].At, 0, false});
        const std::size_t n = round.Customers.size();
        for (std::size_t k = 0; k < n; ++k) {
            const Place place = round.Customers[(std::size_t(day) + k) % n];
            const bool lunch = k == n / 2;
            const int minutes = lunch ? kLunchMinutes : kParkedMinutes[(std::size_t(day) + k) % std::size(kParkedMinutes)];
            stops.push_back({places[place].At, minutes * 60, lunch});
        }
    }
    return stops;
}

std::vector<GeneratedPoint> DemoUnitDrive(const streetmap::MapDataList& map, const QString& serial, long points,
                                          int stepSeconds, const QDateTime& now)
{
    // Working days back from today; a day counts once its round is over.
    std::vector<std::vector<GeneratedPoint>> days;
    long total = 0;
    int round = 0;
    for (QDate day = now.toUTC().date(); total < std::max(1L, points) && days.size() < 3660; day = day.addDays(-1)) {
        if (day.dayOfWeek() > 5) continue;
        const QDateTime start(day, QTime(kAfternoonRoundHour, 0), Qt::UTC);
        TourOptions o;
        o.Date = start.date().year() * 10000 + start.date().month() * 100 + start.date().day();
        o.StartSecond = start.time().msecsSinceStartOfDay() / 1000;
        o.StepSeconds = stepSeconds;
        std::vector<GeneratedPoint> drive = DriveTour(map, DemoRound(serial, round), o);
        if (drive.empty()) return {};
        const GeneratedPoint& last = drive.back();
        const QDateTime end(QDate(last.Date / 10000, last.Date / 100 % 100, last.Date % 100),
                            QTime(last.Time / 10000, last.Time / 100 % 100, last.Time % 100), Qt::UTC);
        if (end.addSecs(60) >= now) continue;
        drive.front().AfterStop = true;  // parked overnight (the first day's mark is cleared below)
        total += long(drive.size());
        days.push_back(std::move(drive));
        ++round;
    }
    std::vector<GeneratedPoint> all;
    all.reserve(std::size_t(total));
    for (auto it = days.rbegin(); it != days.rend(); ++it) all.insert(all.end(), it->begin(), it->end());
    if (!all.empty()) all.front().AfterStop = false;
    return all;
}

}  // namespace trackgen
