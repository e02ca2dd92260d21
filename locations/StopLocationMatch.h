#pragma once
// What lies where a subject stopped: employees' residences, common
// locations, branch offices and the company, in a square box around the
// stop. The names go to gsLocationMatches, ten at most, gathered over the
// four tables in that order.
#include <QString>
#include <memory>
#include <vector>

namespace db { class cDatabase; class cStatement; }

inline const QString kUnknownStopLocation = QStringLiteral("U-Unknown");
inline const QString kSeveralStopLocations = QStringLiteral("M-StopLocationMatch");

// The box's half-width in degrees: the settings' target area (section
// "GPS", key "GPSTargetAreaDeviation"), 0.0007 when it cannot be read.
double StopMatchDeviation();

// The box around the point has the half-width of StopMatchDeviation; its
// edges do not belong to it. One match gives its name ("E-", "L-", "B-" or
// "S-" and the name), several "M-StopLocationMatch", none or a database
// failure "U-Unknown". programName: the unit type for employee names. The
// pointer is the hourglass meanwhile.
QString MatchStopLocation(db::cDatabase& database, double longitude, double latitude, const QString& programName);

// The same match with its four box queries prepared once and the half-width
// given, for a caller that matches many stops (a month of a driver's stops).
class cStopLocationMatcher {
public:
    explicit cStopLocationMatcher(db::cDatabase& database);
    ~cStopLocationMatcher();
    QString Match(double longitude, double latitude, double deviation, const QString& programName);

private:
    std::vector<std::unique_ptr<db::cStatement>> m_statements;
};
