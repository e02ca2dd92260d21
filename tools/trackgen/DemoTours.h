#pragma once
// The demo town's delivery rounds: the places the demo's pinpoints mark
// (tools/demo/records.sql) and each unit's tour of them, for the demo's
// tracker files and the simulated unit's memory.
#include "tools/trackgen/TrackGenerator.h"

#include <QDateTime>

namespace trackgen {

struct DemoPlace {
    const char* Name;
    streetmap::MapPoint At;
};

// Depot first, then the customers, as the pinpoints hold them.
const std::vector<DemoPlace>& DemoPlaces();

// A unit's round on the given day (0, 1, ...): from the depot to each of
// its customers, from a later one each day, and back; lunch halfway round
// with the unit switched off. Empty for a serial without rounds.
std::vector<TourStop> DemoRound(const QString& serial, int day);

// The simulated unit's memory: a round every working day (Monday to Friday),
// starting at 19:00 GMT, as many days as make at least `points` points, the
// last one ending before `now`; times as the unit records them (GMT).
std::vector<GeneratedPoint> DemoUnitDrive(const streetmap::MapDataList& map, const QString& serial, long points,
                                          int stepSeconds, const QDateTime& now);

}  // namespace trackgen
