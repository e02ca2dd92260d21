/*
 * Hands out track icon ids: the first call after Reset marks entry 0 and returns 501, and later
 * calls take the lowest zero entry i as i + 500.
 */
#include "mapwindow/TrackSymbolPool.h"

qint16 TrackSymbolPool::GetFreeTrackSymbolID()
{
    if (mlTrackSymbolIDs[0] == 0) {
        mlTrackSymbolIDs[0] = -99;
        mlTrackSymbolIDs[1] = kFirstId;
        return qint16(kFirstId);
    }
    // The last entry stays unused: ids end at 2999.
    for (int i = 1; i < kEntries; ++i) {
        if (mlTrackSymbolIDs[i] == 0) {
            mlTrackSymbolIDs[i] = i + 500;
            return qint16(i + 500);
        }
    }
    return 0;
}
