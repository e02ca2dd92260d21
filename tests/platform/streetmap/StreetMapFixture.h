#pragma once
// The hand-made town of data/alderbrook.osm, copied into a temporary folder
// so the cache files the control writes stay out of the source tree.
#include "platform/streetmap/cMapDataSet.h"
#include "platform/streetmap/cStreetMap.h"
#include "tests/support/TestSupport.h"

#include <QColor>
#include <QImage>

namespace streetmap_test {

// Centre of the town: Main Street at 2nd Avenue.
constexpr double kTownX = -89.500;
constexpr double kTownY = 38.500;

struct TownData {
    testsupport::TempWorkspace Workspace;
    QString Folder;
    TownData();
};

// Loads the town synchronously into a fresh data list.
streetmap::MapDataList LoadTown(const QString& folder);
int CountColour(const QImage& image, const QColor& colour, int tolerance = 6);

// Shapes of one kind in a loaded data set.
inline int CountKind(const streetmap::cMapDataSet& d, streetmap::eShapeKind kind)
{
    int n = 0;
    for (const streetmap::MapShape& s : d.Shapes) n += s.Kind == kind;
    return n;
}

} // namespace streetmap_test
