/*
 * Translates between the scale box's rows and the map's zoom levels through one eleven-row table,
 * built once on first use. ScaleRowAt looks up by position through at(), so a position outside
 * 0..10 throws std::out_of_range. The other two lookups scan the rows in order and return the
 * first match, or a no-match result.
 */
#include "mapwindow/ScaleTable.h"

#include <array>

namespace {
const std::array<ScaleRow, kScaleRowCount>& Rows()
{
    static const std::array<ScaleRow, kScaleRowCount> rows = {{
        {QStringLiteral("500 mi"), 1},  {QStringLiteral("100 mi"), 4},   {QStringLiteral("50 mi"), 5},
        {QStringLiteral("20 mi"), 7},   {QStringLiteral("10 mi"), 8},    {QStringLiteral("5 mi"), 9},
        {QStringLiteral("2 mi"), 11},   {QStringLiteral("1 mi"), 12},    {QStringLiteral("3000 ft"), 13},
        {QStringLiteral("2000 ft"), 14}, {QStringLiteral("<=1000 ft"), 15},
    }};
    return rows;
}
}  // namespace

const ScaleRow& ScaleRowAt(int position)
{
    return Rows().at(static_cast<size_t>(position));
}

int ScalePositionOfText(const QString& text)
{
    for (int i = 0; i < kScaleRowCount; ++i)
        if (Rows()[static_cast<size_t>(i)].Text == text) return i;
    return kScaleRowCount;
}

std::optional<int> ScalePositionOfZoomLevel(int level)
{
    for (int i = 0; i < kScaleRowCount; ++i)
        if (Rows()[static_cast<size_t>(i)].ZoomLevel == level) return i;
    return std::nullopt;
}
