#pragma once
// Finds the extracts in the map data folders and reads them, from the cache
// where it is current. Runs on any thread: it touches no widget.
#include "platform/streetmap/cMapRenderer.h"

#include <QStringList>

#include <atomic>

namespace streetmap {

struct MapLoadResult {
    MapDataList Data;
    QStringList Files;
    QStringList Errors;
    int FromCache = 0;
};

class cMapLoader {
public:
    static QStringList FindExtracts(const QStringList& folders);
    static MapLoadResult Load(const QStringList& folders, bool useCache, const std::atomic<bool>* cancel = nullptr);
};

} // namespace streetmap
