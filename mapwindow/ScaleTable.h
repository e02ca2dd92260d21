#pragma once
// The scale box's table: eleven of the map's fifteen zoom levels, named by
// the distance the view spans. Levels 2, 3, 6 and 10 have no entry.
#include <QString>
#include <optional>

inline constexpr int kScaleRowCount = 11;
// Position of the last row, "<=1000 ft".
inline constexpr int kScaleLastRow = kScaleRowCount - 1;

struct ScaleRow {
    QString Text;
    int ZoomLevel;
};

// Row at a position 0..10.
const ScaleRow& ScaleRowAt(int position);
// Position of a text (exact comparison); kScaleRowCount when none matches.
int ScalePositionOfText(const QString& text);
// Position of the row naming a zoom level; nothing for levels without one.
std::optional<int> ScalePositionOfZoomLevel(int level);
