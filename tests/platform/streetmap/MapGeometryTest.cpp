// Projection, zoom table, geodesic distance, coordinate texts, member ids.
#include "platform/streetmap/MapDistance.h"
#include "platform/streetmap/MapMemberIds.h"
#include "platform/streetmap/MapZoom.h"
#include "platform/streetmap/cMapProjection.h"

#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <cmath>
#include <random>
#include <set>

using namespace streetmap;

TEST(MapProjection, PixelAndCoordinateRoundTrip)
{
    // The cases run from a 0.01-mile street view to a 500-mile one. They include the far north at
    // 61.2°, and a tall window near the equator.
    struct Case {
        double CenterX, CenterY, Miles;
        int W, H;
    };
    const Case cases[] = {{-89.5, 38.5, 0.2, 1280, 800}, {-96.0, 38.5, 500.0, 1280, 800},
                          {-150.0, 61.2, 10.0, 640, 480}, {-70.0, 5.0, 0.01, 300, 900}};
    for (const Case& c : cases) {
        const cMapProjection p(c.CenterX, c.CenterY, c.Miles, c.W, c.H);
        // The centre longitude lands exactly on the middle column. The centre latitude, which goes
        // through the Mercator formula, must only match to 1e-9.
        EXPECT_DOUBLE_EQ(p.LongitudeToPixel(c.CenterX), c.W / 2.0);
        EXPECT_NEAR(p.LatitudeToPixel(c.CenterY), c.H / 2.0, 1e-9);
        // Points across the view, edges included, are turned into coordinates and back. Each must
        // return within a millionth of a pixel.
        for (double fx : {0.0, 0.13, 0.5, 0.99}) {
            for (double fy : {0.0, 0.37, 1.0}) {
                const double x = p.PixelToLongitude(fx * c.W), y = p.PixelToLatitude(fy * c.H);
                EXPECT_NEAR(p.LongitudeToPixel(x), fx * c.W, 1e-6);
                EXPECT_NEAR(p.LatitudeToPixel(y), fy * c.H, 1e-6);
            }
        }
        // The view is as wide as asked, measured along the centre latitude.
        const MapRect e = p.Extent();
        // The west and east edges are measured along the centre latitude with the geodesic
        // distance, and must come within 1% of the requested width.
        const double miles = GeodesicMetres(e.MinX, c.CenterY, e.MaxX, c.CenterY) / kMetresPerMile;
        EXPECT_NEAR(miles / c.Miles, 1.0, 0.01);
        EXPECT_LT(e.MinY, e.MaxY);
    }
}

TEST(MapProjection, NorthIsUpAndEastIsRight)
{
    // Pixel y grows downward, so a latitude further north gets a smaller y, and a longitude
    // further east a larger x.
    const cMapProjection p(-89.5, 38.5, 1.0, 400, 300);
    EXPECT_GT(p.LongitudeToPixel(-89.49), p.LongitudeToPixel(-89.5));
    EXPECT_LT(p.LatitudeToPixel(38.51), p.LatitudeToPixel(38.5));
}

TEST(MapZoom, EveryLevelMapsToItsWidthAndBack)
{
    // The scale box names these levels by the width of the view.
    const std::pair<int, double> named[] = {{1, 500.0}, {4, 100.0}, {5, 50.0}, {7, 20.0}, {8, 10.0}, {9, 5.0},
                                            {11, 2.0},  {12, 1.0},  {13, 3000.0 / 5280.0}, {14, 2000.0 / 5280.0}};
    for (const auto& [level, miles] : named) EXPECT_DOUBLE_EQ(WidthMilesForZoomLevel(level), miles) << level;
    EXPECT_LE(WidthMilesForZoomLevel(15), 1000.0 / 5280.0);
    // Each level's width maps back to that level, and widths shrink strictly from level to level.
    for (int level = 1; level <= 15; ++level) {
        EXPECT_EQ(ZoomLevelForWidthMiles(WidthMilesForZoomLevel(level)), level);
        if (level > 1) {
            EXPECT_LT(WidthMilesForZoomLevel(level), WidthMilesForZoomLevel(level - 1));
        }
    }
    // Levels outside 1 to 15 clamp to the nearer end. Widths beyond the table, zero included, map
    // to level 1 or level 15.
    EXPECT_EQ(WidthMilesForZoomLevel(0), WidthMilesForZoomLevel(1));
    EXPECT_EQ(WidthMilesForZoomLevel(99), WidthMilesForZoomLevel(15));
    EXPECT_EQ(ZoomLevelForWidthMiles(5000.0), 1);
    EXPECT_EQ(ZoomLevelForWidthMiles(0.01), 15);
    EXPECT_EQ(ZoomLevelForWidthMiles(0.0), 15);
}

TEST(MapZoom, ZoomInGoesBelowTheClosestLevel)
{
    // Starting from 500 miles, each zoom-in must shrink the width and reach 0.03 miles in fewer
    // than 25 steps. The cap of 40 ends a loop that never gets there.
    double w = WidthMilesForZoomLevel(1);
    int steps = 0;
    while (w > 0.03 && steps < 40) {
        const double next = ZoomInWidth(w);
        ASSERT_LT(next, w);
        w = next;
        ++steps;
    }
    EXPECT_LE(w, 0.03);
    EXPECT_LT(steps, 25);
    // Zooming in stops at the narrowest width, zooming out at the widest.
    for (int i = 0; i < 40; ++i) w = ZoomInWidth(w);
    EXPECT_DOUBLE_EQ(w, kNarrowestWidthMiles);
    for (int i = 0; i < 60; ++i) w = ZoomOutWidth(w);
    EXPECT_DOUBLE_EQ(w, kWidestWidthMiles);
    // Zooming out from level 2 lands exactly on level 1. Zooming in from 7.5 miles, between level
    // 8 (10 miles) and level 9 (5 miles), lands on level 9.
    EXPECT_DOUBLE_EQ(ZoomOutWidth(WidthMilesForZoomLevel(2)), WidthMilesForZoomLevel(1));
    EXPECT_DOUBLE_EQ(ZoomInWidth(7.5), WidthMilesForZoomLevel(9));
}

TEST(MapDistance, MatchesGeographicLibReferenceValues)
{
    // GeographicLib's own examples: JFK to LHR, and a degree of longitude
    // on the equator (a * pi / 180 on WGS84).
    EXPECT_NEAR(GeodesicMetres(-73.8, 40.6, -0.5, 51.6), 5551759.400319, 1e-3);
    EXPECT_NEAR(GeodesicMetres(0.0, 0.0, 1.0, 0.0), 111319.490793, 1e-3);
    // Milli-miles are thousandths of a mile: 5551759.4 m / 1609.344 ≈ 3449.703 miles, about
    // 3449703 milli-miles.
    EXPECT_NEAR(DistanceMilliMiles(-73.8, 40.6, -0.5, 51.6), 5551759.400319 / 1609.344 * 1000.0, 1e-3);
    EXPECT_DOUBLE_EQ(DistanceMilliMiles(-89.5, 38.5, -89.5, 38.5), 0.0);
    // Nearer is smaller, and every answer stays below the no-hit value.
    EXPECT_LT(DistanceMilliMiles(-89.5, 38.5, -89.5001, 38.5), DistanceMilliMiles(-89.5, 38.5, -89.5002, 38.5));
    // Nearly half the globe, an impossible latitude of 200, and a NaN longitude must all stay
    // below 99999999.
    EXPECT_LT(DistanceMilliMiles(0, 0, 179.9, 0.1), 99999999.0);
    EXPECT_LT(DistanceMilliMiles(-89.5, 38.5, -89.5, 200.0), 99999999.0);
    EXPECT_LT(DistanceMilliMiles(-89.5, 38.5, NAN, 38.5), 99999999.0);
}

// The rounded distance is the full distance rounded, for segments of every
// length, latitude, direction and place, the far side of the date line and
// impossible positions among them.
TEST(MapDistance, RoundedIsTheFullDistanceRounded)
{
    const auto& wgs84 = GeographicLib::Geodesic::WGS84();
    // A fixed seed gives the same 100000 segments on every run. Latitudes stay within ±80°, and
    // one segment in ten is up to 5000 m long, the others up to 150 m, in random directions.
    std::mt19937_64 rng(20261213);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int mismatches = 0;
    for (int i = 0; i < 100000; ++i) {
        const double lat = (unit(rng) * 2 - 1) * 80.0, lon = (unit(rng) * 2 - 1) * 180.0;
        const double metres = i % 10 == 0 ? unit(rng) * 5000.0 : unit(rng) * 150.0;
        double lat2 = 0, lon2 = 0;
        // Direct gives the end point at a given azimuth and distance from the start. Starts near
        // ±180° carry some segments across the date line.
        wgs84.Direct(lat, lon, unit(rng) * 360.0, metres, lat2, lon2);
        // nearbyint in the default rounding mode sends an exact half to the even neighbour, and
        // llround then only converts that whole value. The rounded call must agree with this in
        // every case.
        if (RoundedMilliMiles(lon, lat, lon2, lat2) != std::llround(std::nearbyint(DistanceMilliMiles(lon, lat, lon2, lat2))))
            ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
    struct Case { double x1, y1, x2, y2; };
    // The cases are a short hop across the date line, a zero-length segment, NaN and infinite
    // longitudes, a latitude of 200, and two points on opposite sides of the pole.
    const Case odd[] = {{179.99995, 10.0, -179.99995, 10.0}, {-89.5, 38.5, -89.5, 38.5}, {-89.5, 38.5, NAN, 38.5},
                        {-89.5, 38.5, -89.5, 200.0},           {0.0, 89.9999, 180.0, 89.9999}, {-89.5, 38.5, INFINITY, 38.5}};
    for (const Case& c : odd)
        EXPECT_EQ(RoundedMilliMiles(c.x1, c.y1, c.x2, c.y2), std::llround(std::nearbyint(DistanceMilliMiles(c.x1, c.y1, c.x2, c.y2))))
            << c.x1 << ' ' << c.y1 << ' ' << c.x2 << ' ' << c.y2;
}

// Segments a few nanometres either side of a half: where a quick answer
// could fall on the wrong side, the full one decides.
TEST(MapDistance, RoundedDecidesHalvesAsTheFullDistance)
{
    const auto& wgs84 = GeographicLib::Geodesic::WGS84();
    for (const double lat : {0.0, 38.5, -61.2, 69.9})
        for (const double azimuth : {0.0, 45.0, 90.0, 200.0})
            for (const double milli : {0.5, 3.5, 18.5, 61.5}) {
                // half is the length in metres of 0.5, 3.5, 18.5 or 61.5 thousandths of a mile;
                // 0.5 is about 0.80 m.
                const double half = milli * kMetresPerMile / 1000.0;
                // Steps of 2e-9 m from -25 to 25 put end points up to 50 nanometres either side of
                // each half, at four latitudes and four azimuths.
                for (int step = -25; step <= 25; ++step) {
                    double lat2 = 0, lon2 = 0;
                    wgs84.Direct(lat, -89.5, azimuth, half + step * 2e-9, lat2, lon2);
                    EXPECT_EQ(RoundedMilliMiles(-89.5, lat, lon2, lat2),
                              std::llround(std::nearbyint(DistanceMilliMiles(-89.5, lat, lon2, lat2))))
                        << lat << ' ' << azimuth << ' ' << milli << ' ' << step;
                }
            }
}

TEST(MapDistance, FormatsCoordinatesWithSixDecimals)
{
    // Six decimals with rounding, so 38.1234567 becomes 38.123457. NaN is written as zero.
    EXPECT_EQ(FormatCoordinateText(-89.5), QStringLiteral("-89.500000"));
    EXPECT_EQ(FormatCoordinateText(38.1234567), QStringLiteral("38.123457"));
    EXPECT_EQ(FormatCoordinateText(0.0), QStringLiteral("0.000000"));
    EXPECT_EQ(FormatCoordinateText(NAN), QStringLiteral("0.000000"));
}

TEST(MapMemberIds, TableIsUniqueAndNamesTheMembers)
{
    std::set<int> ids;
    // insert's second is false for an id already in the set, so each duplicate fails with its id
    // printed.
    for (const MapMember& m : kMapMembers) EXPECT_TRUE(ids.insert(m.Id).second) << m.Id;
    EXPECT_EQ(MapMemberName(11), "FindClosestAddress");
    EXPECT_EQ(MapMemberName(25), "FoundAddress");
    EXPECT_EQ(MapMemberName(74), "Distance");
    EXPECT_EQ(MapMemberName(102), "RemoveSymbolBlock");
    EXPECT_EQ(MapMemberName(699), "ZoomIn");
    // An id that names no member gives an empty name.
    EXPECT_EQ(MapMemberName(5), "");
    EXPECT_EQ(MapEventName(21), "PointerMoved");
    EXPECT_EQ(MapEventName(22), "PointerPressed");
}
