#pragma once
// The map symbol ids of track icons (501..2999). Every drawing of a track
// first gives the whole block back (Reset) and takes new ids as it places
// its icons, so redrawing never runs the pool dry.
#include <QtGlobal>
#include <array>

class TrackSymbolPool {
public:
    static constexpr int kFirstId = 501;
    static constexpr int kEntries = 2500;  // entries 1..2500, entry 0 marks first use
    // The next free id, 0 when none is left (the caller reports it).
    qint16 GetFreeTrackSymbolID();
    void Reset() { mlTrackSymbolIDs.fill(0); }
    // Entries 0..2500 as the pool keeps them.
    std::array<qint32, kEntries + 1> mlTrackSymbolIDs{};
};
