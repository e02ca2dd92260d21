#pragma once
// Reads an OpenStreetMap extract (.osm, .osm.pbf, .osm.bz2) into a map data
// set: roads by class, water, boundaries, airports, landmarks, places,
// addresses and the road graph.
#include "platform/streetmap/cMapDataSet.h"

#include <QString>

#include <atomic>
#include <memory>

namespace streetmap {

class cOsmReader {
public:
    // Null with the reason in errorText when the file cannot be read or
    // the cancel flag was raised while reading.
    static std::unique_ptr<cMapDataSet> Read(const QString& path, QString& errorText,
                                             const std::atomic<bool>* cancel = nullptr);
    static bool IsOsmFile(const QString& fileName);
};

} // namespace streetmap
