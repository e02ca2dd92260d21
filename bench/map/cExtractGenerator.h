#pragma once
// Writes a synthetic OpenStreetMap extract for the map benchmark: a field of
// grid towns joined by highways, with rivers, lakes, places and addresses.
#include <string>

struct ExtractStats {
    long Nodes = 0;
    long Ways = 0;
};

class cExtractGenerator {
public:
    // towns: towns per side; about 1,980 ways per town, so 10 gives ~200k.
    static ExtractStats Write(const std::string& path, int townsPerSide);
};
