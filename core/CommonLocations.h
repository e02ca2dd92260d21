#pragma once
// The fixed locations (CommonLocations) as a snapshot and the pure matcher
// behind GetLocationNamesAt. A report run reads the table once and matches
// every begin, stop and end point against the snapshot; GetLocationNamesAt
// reads and matches in one call. One rule for both.
#include <QString>
#include <array>
#include <vector>

namespace db { class cDatabase; }

struct CommonLocationBox {
    QString Name;          // LocationName as stored
    double Longitude = 0;
    double Latitude = 0;
    double HalfWidth = 0;  // degrees: the level's fixed width or the settings value
};

using CommonLocations = std::vector<CommonLocationBox>;
constexpr int kCommonLocationSlots = 11;
using LocationNameSlots = std::array<QString, kCommonLocationSlots>;

// Rows in table order (CommonLocationNumber), without those lacking a
// position. False (and an empty list) when the table cannot be read; the
// error text goes to error.
bool ReadCommonLocations(db::cDatabase& database, CommonLocations& out, QString* error = nullptr);

// Names of the locations whose box holds the point: matches are emptied,
// then filled with "L-" + name in table order (at most eleven). Answers
// "U-Unknown" when none holds it, else the names from the last found
// to the first, joined by one blank.
QString MatchLocationNames(const CommonLocations& locations, double longitude, double latitude,
                           LocationNameSlots& matches);
