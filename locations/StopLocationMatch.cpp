/*
 * Finds the known places inside a square around a stop by running one prepared query per table.
 * The tables are employees, common locations, branches and the company, taken in that order. Each
 * query asks for a box widened by kWiden, and every row is then checked again by WithinHalfWidth
 * at the exact half-width, so the SQL only narrows the rows. Names go into gsLocationMatches with
 * a table prefix, up to kMaxMatches, and the count chooses between the one name, the
 * several-matches text and the unknown text. MatchStopLocation reads the half-width from the
 * settings and builds a matcher for a single call.
 */
#include "locations/StopLocationMatch.h"

#include "core/BusyCursor.h"
#include "core/COM_DBValues.h"
#include "core/COM_Mapping.h"
#include "core/KorvinMapper.h"
#include "platform/db/cDatabase.h"
#include "platform/ini/IniFile.h"

namespace {
// sql holds only the column list and table; the constructor appends the box condition. prefix
// marks which table a name came from.
struct MatchTable {
    const char* sql;
    const char* prefix;
};

// The box is asked a hair wider than it is, then every row is held to the
// strict rule, so a place on the edge is never taken by rounding.
constexpr double kWiden = 1e-7;
// Rows past the tenth are not read, so gsLocationMatches must hold at least ten entries; count
// indexes it from 0 to 9.
constexpr int kMaxMatches = 10;
constexpr double kDefaultStopMatchDeviation = 0.0007;

// The order matters. Entry 0 is treated as employees, whose first column is a number turned into a
// display name, and earlier tables fill the ten places first.
const MatchTable kTables[] = {
    {"SELECT EmployeeNumber, Longitude, Latitude FROM EmployeeInfo", "E-"},
    {"SELECT LocationName, Longitude, Latitude FROM CommonLocations", "L-"},
    {"SELECT BranchName, Longitude, Latitude FROM BranchInfo", "B-"},
    {"SELECT Name, Longitude, Latitude FROM CompanyInfo", "S-"},
};
}  // namespace

// The four placeholders are bound as max longitude, min longitude, min latitude and max latitude,
// in the same order Match's BindAll uses.
cStopLocationMatcher::cStopLocationMatcher(db::cDatabase& database)
{
    for (const MatchTable& table : kTables)
        m_statements.push_back(database.Prepare(QString::fromLatin1(table.sql) +
                                                QStringLiteral(" WHERE Longitude < ? AND Longitude > ? AND Latitude > ? "
                                                               "AND Latitude < ?")));
}

cStopLocationMatcher::~cStopLocationMatcher() = default;

QString cStopLocationMatcher::Match(double longitude, double latitude, double deviation, const QString& programName)
{
    // Cleared first so names from an earlier stop never remain beyond this call's count.
    for (QString& entry : gsLocationMatches) entry.clear();
    // Example: a deviation of 0.0007 asks the query for a half-width of 0.0007001.
    const double d = deviation + kWiden;
    int count = 0;
    for (std::size_t t = 0; t < m_statements.size() && count < kMaxMatches; ++t) {
        db::cStatement* statement = m_statements[t].get();
        // A null statement or a failed bind abandons the matches found so far and gives the
        // unknown text.
        if (!statement || !statement->BindAll({longitude + d, longitude - d, latitude - d, latitude + d}))
            return kUnknownStopLocation;
        const QLatin1String prefix(kTables[t].prefix);
        const bool employees = t == 0;
        // The count is tested before Step, so no extra row is fetched once ten are held.
        while (count < kMaxMatches && statement->Step()) {
            // Rows without both coordinates are skipped and never counted.
            if (statement->ColumnIsNull(1) || statement->ColumnIsNull(2)) continue;
            if (!WithinHalfWidth(longitude, statement->ColumnDouble(1), deviation, false) ||
                !WithinHalfWidth(latitude, statement->ColumnDouble(2), deviation, false))
                continue;
            const QString name = employees ? GetEmployeeDisplayName(long(statement->ColumnInt64(0)), programName)
                                           : statement->ColumnText(0);
            gsLocationMatches[std::size_t(count++)] = prefix + name;
        }
        // Reset lets the same prepared statement be bound again on the next call.
        statement->Reset();
    }
    // Example: one match "L-Depot" is returned as is; two or more give the several-matches text,
    // while gsLocationMatches still lists them.
    if (count == 0) return kUnknownStopLocation;
    if (count == 1) return gsLocationMatches[0];
    return kSeveralStopLocations;
}

double StopMatchDeviation()
{
    QString value;
    // A non-empty result from GetOneIniKey is treated as a failure and gives the default. A value
    // that does not parse as a number, such as "abc", gives the default too.
    if (!GetOneIniKey(QStringLiteral("GPS"), QStringLiteral("GPSTargetAreaDeviation"), value).isEmpty())
        return kDefaultStopMatchDeviation;
    bool ok = false;
    const double deviation = value.trimmed().toDouble(&ok);
    return ok ? deviation : kDefaultStopMatchDeviation;
}

QString MatchStopLocation(db::cDatabase& database, double longitude, double latitude, const QString& programName)
{
    BusyCursor busy;
    const double deviation = StopMatchDeviation();
    // The four statements are prepared afresh for this single call, and the busy cursor lasts
    // until it returns.
    return cStopLocationMatcher(database).Match(longitude, latitude, deviation, programName);
}
