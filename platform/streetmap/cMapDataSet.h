#pragma once
// The map data of one source extract: shapes (roads, water, boundaries …)
// with simplified copies per detail level, places, addresses and the road
// graph, plus a grid index per visibility band so a redraw only touches what
// the view can show.
#include "platform/streetmap/MapTypes.h"

#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace streetmap {

constexpr int kLodCount = 6;
constexpr int kBandCount = 5;

struct MapPart {
    uint32_t First = 0;
    uint32_t Count = 0;
};

struct MapShape {
    eShapeKind Kind = eShapeKind::Residential;
    uint8_t Flags = 0; // kOneWay …
    int32_t Name = -1; // index into Names, -1 = unnamed
    int32_t Ref = -1;  // road number
    MapRect Box;
    std::array<uint32_t, kLodCount> LodFirstPart{};
    std::array<uint32_t, kLodCount> LodPartCount{};
};
constexpr uint8_t kOneWay = 1;

struct MapPlace {
    ePlaceKind Kind = ePlaceKind::Village;
    int32_t Name = -1;
    double X = 0.0, Y = 0.0;
    int32_t Population = 0;
};

struct MapAddress {
    double X = 0.0, Y = 0.0;
    int32_t Street = -1, City = -1, HouseNumber = -1, State = -1, Postcode = -1;
};

// A line along which house numbers run from Start to End in steps of Step
// (2 for odd or even sides, 1 for all), as mapped where no single houses are.
struct MapAddressLine {
    uint32_t FirstPoint = 0, PointCount = 0; // into LinePoints
    int32_t Start = 0, End = 0, Step = 1;
    int32_t Street = -1, City = -1, State = -1, Postcode = -1;
    MapRect Box;
};

struct MapEdge {
    uint32_t To = 0;
    float Metres = 0.0f;
    uint32_t Shape = 0;
};

// Road graph in compressed rows: edges of vertex v are
// Edges[EdgeStart[v] .. EdgeStart[v+1]).
struct MapRoadGraph {
    std::vector<MapPoint> Vertices;
    std::vector<uint32_t> EdgeStart;
    std::vector<MapEdge> Edges;
};

class cMapDataSet {
public:
    QString SourceFile;
    MapRect Box = MapRect::Empty();
    std::vector<MapShape> Shapes;
    std::vector<MapPart> Parts;
    std::vector<MapPoint> Points;
    std::vector<MapPlace> Places;
    std::vector<MapAddress> Addresses;
    std::vector<MapAddressLine> AddressLines;
    std::vector<MapPoint> LinePoints;
    std::vector<QString> Names;
    MapRoadGraph Graph;

    int32_t AddName(const QString& name);
    // Adds a shape at full detail; Finish builds the coarser copies.
    uint32_t AddShape(eShapeKind kind, uint8_t flags, int32_t name, int32_t ref,
                      const std::vector<std::vector<MapPoint>>& rings);
    // Builds the simplified copies and the index; call once when all is in.
    void Finish();
    // Rebuilds only the index (after loading from the cache).
    void BuildIndex();

    static int BandOf(eShapeKind kind);
    // Widest view, in miles, at which shapes of a band are drawn.
    static double BandMaxWidthMiles(int band);
    // Coarsest detail level whose error stays under a pixel.
    static int LodForDegreesPerPixel(double degreesPerPixel);
    static double LodTolerance(int lod);

    // Shapes of one band whose box meets the rectangle, each once.
    void ShapesIn(const MapRect& rect, int band, std::vector<uint32_t>& out) const;
    std::vector<MapPoint> ShapePart(const MapShape& s, int lod, uint32_t part) const;
    const QString& NameOf(int32_t index) const;

    // Addresses are kept sorted by longitude: the index range of those
    // between two longitudes.
    std::pair<size_t, size_t> AddressesBetween(double minX, double maxX) const;

    bool IsEmpty() const { return Shapes.empty() && Places.empty() && Addresses.empty() && AddressLines.empty(); }

private:
    struct BandGrid {
        std::vector<uint32_t> CellStart;
        std::vector<uint32_t> Ids;
    };
    void CellOf(double x, double y, int& cx, int& cy) const;

    int mCellsX = 1, mCellsY = 1;
    double mCellW = 1.0, mCellH = 1.0;
    std::array<BandGrid, kBandCount> mGrids;
    QHash<QString, int32_t> mNameLookup; // build time only
    friend class cMapCache;
};

} // namespace streetmap
