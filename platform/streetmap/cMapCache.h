#pragma once
// On-disk cache of a read extract, kept beside the source as
// "<source>.orvcache". It is tied to the source's size and modification time
// and to the cache layout version, so a changed extract is read again.
#include "platform/streetmap/cMapDataSet.h"

#include <QString>

#include <memory>

namespace streetmap {

class cMapCache {
public:
    static QString CachePathFor(const QString& sourcePath);
    // Null when there is no cache or it belongs to another source state.
    static std::unique_ptr<cMapDataSet> Load(const QString& sourcePath);
    // False when the folder is not writable; the map works without.
    static bool Save(const cMapDataSet& data);
};

} // namespace streetmap
