#pragma once
// Shortest driving route over the road graph of the loaded data (A* with the
// straight-line distance as estimate), with its length and turn list.
#include "platform/streetmap/cMapRenderer.h"

#include <QStringList>

namespace streetmap {

struct MapRoute {
    bool Found = false;
    std::vector<MapPoint> Path;
    double Miles = 0.0;
    QStringList Turns;
    QString Error;
};

class cRouter {
public:
    explicit cRouter(const MapDataList& data) : mData(data) {}
    MapRoute Route(double fromX, double fromY, double toX, double toY) const;
    static QString FormatMiles(double miles);

private:
    const MapDataList& mData;
};

} // namespace streetmap
