#include "locations/StopLocationMatch.h"

#include "core/COM_DBValues.h"
#include "core/COM_Mapping.h"
#include "core/KorvinMapper.h"
#include "platform/db/cDatabase.h"

namespace {
struct MatchTable {
    const char* sql;
    const char* prefix;
};

// The box is asked a hair wider than it is, then every row is held to the
// strict rule, so a place on the edge is never taken by rounding.
constexpr double kWiden = 1e-7;
constexpr int kMaxMatches = 10;

const MatchTable kTables[] = {
    {"SELECT EmployeeNumber, Longitude, Latitude FROM EmployeeInfo", "E-"},
    {"SELECT LocationName, Longitude, Latitude FROM CommonLocations", "L-"},
    {"SELECT BranchName, Longitude, Latitude FROM BranchInfo", "B-"},
    {"SELECT Name, Longitude, Latitude FROM CompanyInfo", "S-"},
};
}  // namespace

QString MatchStopLocation(db::cDatabase& database, double longitude, double latitude, double deviation,
                          const QString& programName)
{
    for (QString& entry : gsLocationMatches) entry.clear();
    const double d = deviation + kWiden;
    int count = 0;
    for (const MatchTable& table : kTables) {
        if (count >= kMaxMatches) break;
        auto statement = database.Prepare(QString::fromLatin1(table.sql) +
                                          QStringLiteral(" WHERE Longitude < ? AND Longitude > ? AND Latitude > ? "
                                                         "AND Latitude < ?"));
        if (!statement ||
            !statement->BindAll({longitude + d, longitude - d, latitude - d, latitude + d}))
            return kUnknownStopLocation;
        const bool employees = QLatin1String(table.prefix) == QLatin1String("E-");
        while (count < kMaxMatches && statement->Step()) {
            if (statement->ColumnIsNull(1) || statement->ColumnIsNull(2)) continue;
            if (!WithinHalfWidth(longitude, statement->ColumnDouble(1), deviation, false) ||
                !WithinHalfWidth(latitude, statement->ColumnDouble(2), deviation, false))
                continue;
            const QString name = employees ? GetEmployeeDisplayName(long(statement->ColumnInt64(0)), programName)
                                           : statement->ColumnText(0);
            gsLocationMatches[std::size_t(count++)] = QLatin1String(table.prefix) + name;
        }
        statement->Reset();
    }
    if (count == 0) return kUnknownStopLocation;
    if (count == 1) return gsLocationMatches[0];
    return kSeveralStopLocations;
}
