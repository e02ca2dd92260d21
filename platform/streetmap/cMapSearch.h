#pragma once
// Look-ups over the loaded map data: the closest address of a point, places
// by name, streets by name and house number. Plain code the dialogs and
// the control call.
#include "platform/streetmap/cMapRenderer.h"

#include <QString>

#include <optional>
#include <vector>

namespace streetmap {

struct MapFound {
    QString Label;
    double X = 0.0, Y = 0.0;
};

class cMapSearch {
public:
    explicit cMapSearch(const MapDataList& data) : mData(data) {}

    // Street, city, house number, state, postal code, each ended by a tab,
    // "N/A" for what the data lacks; empty when nothing lies within the
    // radius (miles).
    QString FindClosestAddress(double x, double y, double radiusMiles) const;
    std::vector<MapFound> FindCity(const QString& name, int maxResults = 50) const;
    std::vector<MapFound> FindStreet(const QString& street, const QString& houseNumber, const QString& city,
                                     int maxResults = 50) const;
    // Nearest place name (city, town, village …) within the distance.
    QString NearestPlaceName(double x, double y, double maxMiles) const;

    // Metres between two nearby points; fast, for ranking candidates.
    static double LocalMetres(double x1, double y1, double x2, double y2);
    static double SegmentMetres(double px, double py, const MapPoint& a, const MapPoint& b);
    // The same, also giving where along a..b (0 to 1) the nearest point lies.
    static double SegmentMetres(double px, double py, const MapPoint& a, const MapPoint& b, double& along);
    // The house number at a fraction of an address line, on the line's side.
    static int InterpolatedNumber(const MapAddressLine& line, double fraction);
    // Accepts "lat, lon" or "lat lon" in decimal degrees, or degrees with
    // minutes and seconds with N/S/E/W letters.
    static std::optional<MapPoint> ParseCoordinates(const QString& latitude, const QString& longitude);

private:
    struct RoadHit {
        const cMapDataSet* Data = nullptr;
        uint32_t Shape = 0;
        double Metres = 1e300;
    };
    RoadHit NearestNamedRoad(double x, double y, double radiusMetres) const;
    struct LineHit {
        const cMapDataSet* Data = nullptr;
        const MapAddressLine* Line = nullptr;
        double Metres = 1e300;
        double Fraction = 0.0;
    };
    LineHit NearestAddressLine(double x, double y, double radiusMetres) const;
    const MapDataList& mData;
};

} // namespace streetmap
