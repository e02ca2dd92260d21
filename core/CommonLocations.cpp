/*
 * Reads the fixed locations into boxes around their positions and matches a point against them.
 * ReadCommonLocations gives each row a half-width, taken from the level in Field2 or from the
 * settings value. MatchLocationNames then tests the point against the boxes in list order, filling
 * the slots and building the answer from them.
 */
#include "core/CommonLocations.h"

#include "core/COM_Date.h"
#include "core/COM_Mapping.h"
#include "platform/db/cDatabase.h"

#include <QStringList>

bool ReadCommonLocations(db::cDatabase& database, CommonLocations& out, QString* error)
{
    // Cleared first, so a failed open leaves the caller an empty list.
    out.clear();
    auto rs = database.OpenRecordset(QStringLiteral("Select * from CommonLocations ORDER BY CommonLocationNumber"));
    if (!rs) {
        if (error) *error = database.LastErrorText();
        return false;
    }
    const double defaultWidth = SettingsTargetAreaDeviation();
    for (; !rs->AtEOF(); rs->MoveNext()) {
        // Rows without a position are skipped rather than read as zero.
        if (rs->IsNull(QStringLiteral("Longitude")) || rs->IsNull(QStringLiteral("Latitude"))) continue;
        // A whole level 0 to 11 picks its fixed width; anything else
        // (fractions included) takes the settings value.
        double d = defaultWidth;
        const QString level = rs->Text(QStringLiteral("Field2")).trimmed();
        if (IsNumeric(level)) {
            const double v = Val(level);
            // The level "3" gives FixedLevelHalfWidth(3); "3.5" or "12" keep defaultWidth.
            if (v >= 0 && v <= 11 && v == static_cast<double>(static_cast<int>(v)))
                d = FixedLevelHalfWidth(static_cast<int>(v));
        }
        out.push_back({rs->Text(QStringLiteral("LocationName")), rs->Field(QStringLiteral("Longitude")).toDouble(),
                       rs->Field(QStringLiteral("Latitude")).toDouble(), d});
    }
    return true;
}

QString MatchLocationNames(const CommonLocations& locations, double longitude, double latitude,
                           LocationNameSlots& matches)
{
    for (QString& slot : matches) slot.clear();
    int found = 0;
    for (const CommonLocationBox& box : locations) {
        // Boxes after the eleventh match are not tested, so later matches are dropped.
        if (found >= kCommonLocationSlots) break;
        // The same half-width bounds both coordinates.
        if (WithinHalfWidth(longitude, box.Longitude, box.HalfWidth, false)
            && WithinHalfWidth(latitude, box.Latitude, box.HalfWidth, false))
            matches[static_cast<size_t>(found++)] = QStringLiteral("L-") + box.Name;
    }
    if (found == 0) return QStringLiteral("U-Unknown");
    QStringList names;
    // Reverse order: matches A then B give "L-B L-A".
    for (int i = found - 1; i >= 0; --i) names << matches[static_cast<size_t>(i)];
    return names.join(QLatin1Char(' '));
}
