#pragma once
// Plain value types shared by the street-map classes.
#include <cstdint>
#include <string>

namespace streetmap {

struct MapPoint {
    double X = 0.0; // longitude
    double Y = 0.0; // latitude
};

struct MapRect {
    double MinX = 0.0, MinY = 0.0, MaxX = 0.0, MaxY = 0.0;
    bool Intersects(const MapRect& o) const
    {
        return !(o.MinX > MaxX || o.MaxX < MinX || o.MinY > MaxY || o.MaxY < MinY);
    }
    bool Contains(double x, double y) const { return x >= MinX && x <= MaxX && y >= MinY && y <= MaxY; }
    double Width() const { return MaxX - MinX; }
    double Height() const { return MaxY - MinY; }
    void Extend(double x, double y)
    {
        if (x < MinX) MinX = x;
        if (x > MaxX) MaxX = x;
        if (y < MinY) MinY = y;
        if (y > MaxY) MaxY = y;
    }
    static MapRect Empty() { return {1e300, 1e300, -1e300, -1e300}; }
    bool IsEmpty() const { return MinX > MaxX; }
};

// What a line or area of the map is; the order is also the drawing order
// inside a group (areas first, then lines from minor to major).
enum class eShapeKind : uint8_t {
    // areas
    CountyArea, Park, AirportArea, LandmarkArea, Building, WaterArea,
    // lines
    CountyLine, StateLine, Stream, River, Canal, Runway, Rail,
    Path, Service, Residential, Unclassified, Tertiary, Secondary, Primary, Trunk, Motorway,
    Count
};

inline bool IsArea(eShapeKind k) { return k <= eShapeKind::WaterArea; }
inline bool IsRoad(eShapeKind k) { return k >= eShapeKind::Path && k <= eShapeKind::Motorway; }
inline bool IsMajorHighway(eShapeKind k) { return k == eShapeKind::Motorway || k == eShapeKind::Trunk || k == eShapeKind::Primary; }
inline bool IsWater(eShapeKind k) { return k == eShapeKind::WaterArea || k == eShapeKind::River || k == eShapeKind::Stream || k == eShapeKind::Canal; }

enum class ePlaceKind : uint8_t { City, Town, Village, Hamlet, Suburb, Airport, Landmark };

// The seven switchable layers.
struct MapLayers {
    bool Airports = true;
    bool SmallCities = true;
    bool Counties = true;
    bool MajorHighways = true;
    bool LakesRivers = true;
    bool Landmarks = true;
    bool LatLongGrid = false;
    bool operator==(const MapLayers&) const = default;
};

} // namespace streetmap
