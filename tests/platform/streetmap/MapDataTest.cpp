// Reading the town, the cache beside it, look-ups and routes.
#include "StreetMapFixture.h"

#include "platform/streetmap/cMapCache.h"
#include "platform/streetmap/cMapSearch.h"
#include "platform/streetmap/cOsmReader.h"
#include "platform/streetmap/cRouter.h"

#include <osmium/io/any_input.hpp>
#include <osmium/io/any_output.hpp>

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace streetmap;
using namespace streetmap_test;

namespace {

// True when at least one place of the set has both the kind and the name. Places store names as
// ids, so each one is turned back into text through NameOf and compared exactly, case included.
bool HasPlace(const cMapDataSet& d, ePlaceKind kind, const QString& name)
{
    for (const MapPlace& p : d.Places)
        if (p.Kind == kind && d.NameOf(p.Name) == name) return true;
    return false;
}

} // namespace

TEST(OsmReader, ReadsEveryKindOfTheTown)
{
    QString error;
    // On failure the reader returns an empty result and fills error, so the message is streamed
    // into the assertion to show why the town did not load.
    const auto d = cOsmReader::Read(QStringLiteral(ORV_TEST_DATA_DIR "/alderbrook.osm"), error);
    ASSERT_TRUE(d) << error.toStdString();
    // The counts are exact. Adding a way of one of these kinds to the town's extract means
    // changing its number here.
    EXPECT_EQ(CountKind(*d, eShapeKind::Motorway), 1);
    EXPECT_EQ(CountKind(*d, eShapeKind::Primary), 1);
    EXPECT_EQ(CountKind(*d, eShapeKind::Residential), 5);
    EXPECT_EQ(CountKind(*d, eShapeKind::River), 1);
    EXPECT_EQ(CountKind(*d, eShapeKind::Stream), 1);
    EXPECT_EQ(CountKind(*d, eShapeKind::WaterArea), 1);
    EXPECT_EQ(CountKind(*d, eShapeKind::AirportArea), 1);
    EXPECT_EQ(CountKind(*d, eShapeKind::Runway), 1);
    EXPECT_EQ(CountKind(*d, eShapeKind::Park), 1);
    // The county comes from a boundary relation, assembled into an area.
    EXPECT_EQ(CountKind(*d, eShapeKind::CountyArea), 1);
    EXPECT_TRUE(HasPlace(*d, ePlaceKind::Town, QStringLiteral("Alderbrook")));
    EXPECT_TRUE(HasPlace(*d, ePlaceKind::Village, QStringLiteral("Pine Hollow")));
    EXPECT_TRUE(HasPlace(*d, ePlaceKind::Hamlet, QStringLiteral("Cedar Corners")));
    EXPECT_TRUE(HasPlace(*d, ePlaceKind::Airport, QStringLiteral("Alderbrook Municipal Airport")));
    EXPECT_TRUE(HasPlace(*d, ePlaceKind::Landmark, QStringLiteral("Old Mill Museum")));
    EXPECT_TRUE(HasPlace(*d, ePlaceKind::Landmark, QStringLiteral("Alderbrook Town Hall")));
    // 11 house nodes, one without state, the town hall, the two ends of
    // the interpolation line along Elm Street.
    EXPECT_EQ(d->Addresses.size(), 15u);
    // There is a single interpolation line, on the even side of Elm Street, from 400 to 420 in
    // steps of 2. The search tests interpolate along it.
    ASSERT_EQ(d->AddressLines.size(), 1u);
    EXPECT_EQ(d->AddressLines[0].Start, 400);
    EXPECT_EQ(d->AddressLines[0].End, 420);
    EXPECT_EQ(d->AddressLines[0].Step, 2);
    // The routing graph is built while reading. Its EdgeStart table holds one more entry than
    // there are vertices, the size of an offset table in which vertex i's edges run from
    // EdgeStart[i] up to EdgeStart[i + 1].
    EXPECT_GT(d->Graph.Vertices.size(), 20u);
    EXPECT_EQ(d->Graph.EdgeStart.size(), d->Graph.Vertices.size() + 1);
}

TEST(OsmReader, BadFilesReportAnError)
{
    testsupport::TempWorkspace ws;
    // An element cut off inside its attributes, with a latitude that is no number, so the file
    // cannot be parsed.
    ws.WriteFile("broken.osm", "<osm><node id='1' lat='x'");
    QString error;
    EXPECT_FALSE(cOsmReader::Read(ws.File("broken.osm"), error));
    EXPECT_FALSE(error.isEmpty());
    // A path that was never written fails too. Only the empty result is checked here, not the
    // error text.
    EXPECT_FALSE(cOsmReader::Read(ws.File("missing.osm"), error));
    // broken.osm is the only extract in the workspace, so the folder load gives no data and
    // exactly one error.
    const MapLoadResult r = cMapLoader::Load({ws.Path()}, false);
    EXPECT_TRUE(r.Data.empty());
    EXPECT_EQ(r.Errors.size(), 1);
}

TEST(MapDataSet, IndexFindsShapesOnceAndSimplifiesPerZoom)
{
    const MapDataList data = LoadTown(QStringLiteral(ORV_TEST_DATA_DIR));
    ASSERT_EQ(data.size(), 1u);
    const cMapDataSet& d = *data[0];
    std::vector<uint32_t> all, some;
    // One vector gathers the results of every band over the whole box. The total must equal the
    // shape count, and after sorting no id may repeat, so each shape comes back exactly once.
    for (int band = 0; band < kBandCount; ++band) d.ShapesIn(d.Box, band, all);
    EXPECT_EQ(all.size(), d.Shapes.size());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::unique(all.begin(), all.end()), all.end());
    // A box around the lake only: no residential street of the town.
    for (int band = 0; band < kBandCount; ++band) d.ShapesIn({-89.4800, 38.5120, -89.4790, 38.5130}, band, some);
    for (uint32_t id : some) EXPECT_NE(d.Shapes[id].Kind, eShapeKind::Residential);
    // A tiny ground size per pixel picks the finest detail level, 0. A whole degree per pixel
    // picks the coarsest, kLodCount - 1.
    EXPECT_EQ(cMapDataSet::LodForDegreesPerPixel(1e-6), 0);
    EXPECT_EQ(cMapDataSet::LodForDegreesPerPixel(1.0), kLodCount - 1);
    // Simplifying never adds parts: at every coarser level a shape has at most as many parts as at
    // level 0.
    for (const MapShape& s : d.Shapes)
        for (int lod = 1; lod < kLodCount; ++lod) EXPECT_LE(s.LodPartCount[lod], s.LodPartCount[0]);
}

TEST(MapCache, WrittenBesideTheDataAndUsedUntilTheSourceChanges)
{
    TownData town;
    const QString source = town.Folder + QStringLiteral("/alderbrook.osm");
    // The true flag turns the cache on. This first load reads the source, counts nothing as from
    // cache, and leaves a cache file at the path CachePathFor derives from the source.
    const MapLoadResult first = cMapLoader::Load({town.Folder}, true);
    ASSERT_EQ(first.Data.size(), 1u);
    EXPECT_EQ(first.FromCache, 0);
    EXPECT_TRUE(QFileInfo::exists(cMapCache::CachePathFor(source)));
    // The source has not changed, so this load comes from the cache and must match the first in
    // shape count, names and an address look-up.
    const MapLoadResult second = cMapLoader::Load({town.Folder}, true);
    ASSERT_EQ(second.Data.size(), 1u);
    EXPECT_EQ(second.FromCache, 1);
    EXPECT_EQ(second.Data[0]->Shapes.size(), first.Data[0]->Shapes.size());
    EXPECT_EQ(second.Data[0]->Names, first.Data[0]->Names);
    EXPECT_EQ(cMapSearch(second.Data).FindClosestAddress(-89.504, 38.5001, 0.03),
              cMapSearch(first.Data).FindClosestAddress(-89.504, 38.5001, 0.03));
    // A changed source is read again.
    QFile f(source);
    // Appending an XML comment changes the file but keeps it readable, so the next load must read
    // the source again and count nothing from cache.
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("<!-- edited -->\n");
    f.close();
    EXPECT_EQ(cMapLoader::Load({town.Folder}, true).FromCache, 0);
    // A damaged cache is ignored, not trusted.
    QFile c(cMapCache::CachePathFor(source));
    ASSERT_TRUE(c.open(QIODevice::ReadWrite));
    // 64 bytes of 0xff go over the cache from offset 200. The load must still return the full set
    // with the first load's shape count; where it got the data from is not checked.
    c.seek(200);
    c.write(QByteArray(64, '\xff'));
    c.close();
    const MapLoadResult third = cMapLoader::Load({town.Folder}, true);
    ASSERT_EQ(third.Data.size(), 1u);
    EXPECT_EQ(third.Data[0]->Shapes.size(), first.Data[0]->Shapes.size());
}

TEST(MapSearch, ClosestAddress)
{
    const MapDataList data = LoadTown(QStringLiteral(ORV_TEST_DATA_DIR));
    const cMapSearch search(data);
    // Each case is a point and the expected tab-separated answer: street, city, house number,
    // state and a five-digit code, with a trailing tab. N/A stands where the data has no value.
    struct Case {
        const char* What;
        double X, Y;
        QString Expected;
    };
    const Case cases[] = {
        {"on a house", -89.5040, 38.5001, QStringLiteral("Main Street\tAlderbrook\t101\tIL\t62999\t")},
        {"across the street", -89.5030, 38.4998, QStringLiteral("Main Street\tAlderbrook\t102\tIL\t62999\t")},
        {"a house without state", -89.5060, 38.4962, QStringLiteral("Elm Street\tAlderbrook\t15\tN/A\tN/A\t")},
        {"the town hall building", -89.4970, 38.5006, QStringLiteral("Main Street\tAlderbrook\t200\tIL\t62999\t")},
        {"a road without numbers", -89.5125, 38.5082, QStringLiteral("Mill Road\tAlderbrook\tN/A\tIL\tN/A\t")},
        {"halfway along the numbered line", -89.5000, 38.4957, QStringLiteral("Elm Street\tAlderbrook\t410\tIL\t62999\t")},
        {"near its west end", -89.5085, 38.4955, QStringLiteral("Elm Street\tAlderbrook\t402\tIL\t62999\t")},
        {"far from anything", -89.6000, 38.4000, QString()},
    };
    // Every case uses a radius of 0.03 miles, about 158 feet (0.03 × 5280).
    for (const Case& c : cases) EXPECT_EQ(search.FindClosestAddress(c.X, c.Y, 0.03), c.Expected) << c.What;
    // The radius is in miles: nothing within a few feet of open country.
    EXPECT_EQ(search.FindClosestAddress(-89.5125, 38.5100, 0.03), QString());
    // This point is 0.0018° of latitude, about 0.12 miles, north of the Mill Road case. A 0.5-mile
    // radius therefore reaches something while 0.03 does not.
    EXPECT_FALSE(search.FindClosestAddress(-89.5125, 38.5100, 0.5).isEmpty());
    // A NaN longitude gives an empty answer, not a match.
    EXPECT_EQ(search.FindClosestAddress(NAN, 38.5, 0.03), QString());
    // A search over an empty data list answers empty.
    EXPECT_EQ(cMapSearch({}).FindClosestAddress(-89.504, 38.5001, 0.03), QString());
}

TEST(MapSearch, InterpolatedNumbersKeepTheSide)
{
    // The fraction along the line becomes a whole number of steps from Start, so the number stays
    // even. At 0.06, 0.06 × 20 = 1.2 is 0.6 of a step of 2, which rounds to one step: 402. At 0.04
    // the result is 0.4 of a step, which rounds to 400. Fractions below 0 or above 1 stop at the
    // ends.
    MapAddressLine even;
    even.Start = 400;
    even.End = 420;
    even.Step = 2;
    const std::pair<double, int> cases[] = {{0.0, 400}, {0.5, 410}, {0.04, 400}, {0.06, 402}, {1.0, 420}, {-1.0, 400}, {2.0, 420}};
    for (const auto& [f, n] : cases) EXPECT_EQ(cMapSearch::InterpolatedNumber(even, f), n) << f;
    // The expected values fit a line from 99 down to 1 in steps of 2. At 0.49, 98 × 0.49 / 2 =
    // 24.01 steps rounds to 24, giving 99 − 48 = 51. At 0.51, 24.99 steps rounds to 25, giving 49.
    MapAddressLine down{0, 0, 99, 1, 2, -1, -1, -1, -1, MapRect::Empty()};
    EXPECT_EQ(cMapSearch::InterpolatedNumber(down, 0.49), 51);
    EXPECT_EQ(cMapSearch::InterpolatedNumber(down, 0.51), 49);
    EXPECT_EQ(cMapSearch::InterpolatedNumber(down, 1.0), 1);
    // With steps of 1 from 1 to 10, halfway is 4.5 steps. The expected 6 shows the half rounded up
    // to 5 steps.
    MapAddressLine all{0, 0, 1, 10, 1, -1, -1, -1, -1, MapRect::Empty()};
    EXPECT_EQ(cMapSearch::InterpolatedNumber(all, 0.5), 6);
}

TEST(MapSearch, CitiesAndStreets)
{
    const MapDataList data = LoadTown(QStringLiteral(ORV_TEST_DATA_DIR));
    const cMapSearch search(data);
    // A lower-case prefix finds the town first, an exact village name gives one hit, and an
    // unknown name or blank text gives none.
    auto cities = search.FindCity(QStringLiteral("alder"));
    ASSERT_FALSE(cities.empty());
    EXPECT_EQ(cities[0].Label, QStringLiteral("Alderbrook"));
    EXPECT_EQ(search.FindCity(QStringLiteral("Pine Hollow")).size(), 1u);
    EXPECT_TRUE(search.FindCity(QStringLiteral("Atlantis")).empty());
    EXPECT_TRUE(search.FindCity(QStringLiteral("  ")).empty());

    // With a house number the hit is that house's own point. The city argument is left empty here.
    auto house = search.FindStreet(QStringLiteral("Main Street"), QStringLiteral("103"), QString());
    ASSERT_EQ(house.size(), 1u);
    EXPECT_NEAR(house[0].X, -89.5030, 1e-9);
    EXPECT_NEAR(house[0].Y, 38.5003, 1e-9);
    // Without a number, a lower-case prefix finds the street, labelled with its city. Naming
    // another city removes the hit.
    auto oak = search.FindStreet(QStringLiteral("oak"), QString(), QStringLiteral("Alderbrook"));
    ASSERT_EQ(oak.size(), 1u);
    EXPECT_EQ(oak[0].Label, QStringLiteral("Oak Street, Alderbrook"));
    EXPECT_TRUE(search.FindStreet(QStringLiteral("Oak"), QString(), QStringLiteral("Springfield")).empty());
    // A number along the numbered line of Elm Street.
    auto elm = search.FindStreet(QStringLiteral("Elm Street"), QStringLiteral("410"), QString());
    ASSERT_EQ(elm.size(), 1u);
    // X is checked only to 1e-4 because the number is placed by interpolating along the line,
    // while Y must match to 1e-9.
    EXPECT_NEAR(elm[0].X, -89.5000, 1e-4);
    EXPECT_NEAR(elm[0].Y, 38.4956, 1e-9);
    EXPECT_EQ(elm[0].Label, QStringLiteral("410 Elm Street, Alderbrook"));
    // Odd numbers are not on the even side: the street itself is found.
    EXPECT_EQ(search.FindStreet(QStringLiteral("Elm Street"), QStringLiteral("411"), QString())[0].Label,
              QStringLiteral("Elm Street, Alderbrook"));
    // An unknown house number falls back to the street itself.
    EXPECT_EQ(search.FindStreet(QStringLiteral("Oak Street"), QStringLiteral("999"), QString()).size(), 1u);
}

TEST(MapSearch, ParsesTypedCoordinates)
{
    // Latitude and longitude arrive as separate texts. The result's X is the longitude and Y the
    // latitude, so "W" makes the longitude negative.
    struct Case {
        const char* Lat;
        const char* Lon;
        bool Ok;
        double X, Y;
    };
    // 38°30'36"N is 38 + 30/60 + 36/3600 = 38.51. The text is refused for a latitude of 91, a
    // longitude of 181, 61 minutes, an east letter on the latitude, words, or an empty text.
    const Case cases[] = {
        {"38.5", "-89.5", true, -89.5, 38.5},
        {" 38.5 ", "-89.5", true, -89.5, 38.5},
        {"38 30 0 N", "89 30 0 W", true, -89.5, 38.5},
        {"38°30'36\"N", "89°30'W", true, -89.5, 38.51},
        {"-0.5", "0", true, 0.0, -0.5},
        {"91", "0", false, 0, 0},
        {"0", "181", false, 0, 0},
        {"38 61", "0", false, 0, 0},
        {"38.5 E", "-89.5", false, 0, 0},
        {"abc", "1", false, 0, 0},
        {"", "1", false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto p = cMapSearch::ParseCoordinates(QString::fromUtf8(c.Lat), QString::fromUtf8(c.Lon));
        EXPECT_EQ(p.has_value(), c.Ok) << c.Lat << " " << c.Lon;
        // Values are compared only when both the parse and the case expect success; a wrong
        // success is already reported by the line above.
        if (p && c.Ok) {
            EXPECT_NEAR(p->X, c.X, 1e-9) << c.Lon;
            EXPECT_NEAR(p->Y, c.Y, 1e-9) << c.Lat;
        }
    }
}

TEST(Router, RouteBetweenTwoStreetsOfTheTown)
{
    const MapDataList data = LoadTown(QStringLiteral(ORV_TEST_DATA_DIR));
    // Route takes the start longitude and latitude, then the end longitude and latitude.
    const cRouter router(data);
    // From 1st Avenue at Main Street to Church Street at Oak Street.
    const MapRoute r = router.Route(-89.505, 38.500, -89.495, 38.504);
    ASSERT_TRUE(r.Found) << r.Error.toStdString();
    EXPECT_NEAR(r.Miles, 0.82, 0.02);
    // The turn list starts with "Start on", has "Turn" second and ends with "Arrive". The path's
    // first and last points equal the requested points to 1e-9.
    ASSERT_GE(r.Turns.size(), 3);
    EXPECT_TRUE(r.Turns.front().startsWith(QStringLiteral("Start on")));
    EXPECT_TRUE(r.Turns[1].startsWith(QStringLiteral("Turn")));
    EXPECT_TRUE(r.Turns.back().startsWith(QStringLiteral("Arrive")));
    EXPECT_NEAR(r.Path.front().X, -89.505, 1e-9);
    EXPECT_NEAR(r.Path.back().Y, 38.504, 1e-9);

    // Church Street is one way northbound: southbound takes the long way.
    const MapRoute north = router.Route(-89.495, 38.500, -89.495, 38.504);
    const MapRoute south = router.Route(-89.495, 38.504, -89.495, 38.500);
    ASSERT_TRUE(north.Found);
    ASSERT_TRUE(south.Found);
    // 0.004° of latitude is about 0.004 × 69 ≈ 0.276 miles, the straight run north. Southbound
    // must be over 0.3 miles longer.
    EXPECT_NEAR(north.Miles, 0.276, 0.01);
    EXPECT_GT(south.Miles, north.Miles + 0.3);

    // A start far outside the town finds no route, and neither does a router built on an empty
    // list.
    EXPECT_FALSE(router.Route(-80.0, 30.0, -89.495, 38.5).Found);
    EXPECT_FALSE(cRouter({}).Route(-89.505, 38.500, -89.495, 38.504).Found);
}

TEST(OsmReader, StopsWhenCancelled)
{
    // The flag is set before the call, so the reader gives up and returns nothing.
    std::atomic<bool> cancel{true};
    QString error;
    EXPECT_FALSE(cOsmReader::Read(QStringLiteral(ORV_TEST_DATA_DIR "/alderbrook.osm"), error, &cancel));
    // Load with the flag set also returns no data.
    const MapLoadResult r = cMapLoader::Load({QStringLiteral(ORV_TEST_DATA_DIR)}, false, &cancel);
    EXPECT_TRUE(r.Data.empty());
    EXPECT_TRUE(r.Errors.isEmpty()); // a cancelled load is no error
}

TEST(OsmReader, ReadsPbfLikeXml)
{
    // The same town written as .osm.pbf gives the same data.
    testsupport::TempWorkspace ws;
    const QString pbf = ws.File("alderbrook.osm.pbf");
    {
        // osmium picks the format from each file name, so the XML extract is copied buffer by
        // buffer into a PBF file. Closing the writer inside this scope completes the file before
        // it is read below.
        osmium::io::Reader reader{ORV_TEST_DATA_DIR "/alderbrook.osm"};
        osmium::io::Writer writer{pbf.toStdString(), reader.header()};
        while (osmium::memory::Buffer buffer = reader.read()) writer(std::move(buffer));
        writer.close();
        reader.close();
    }
    QString error;
    const auto fromXml = cOsmReader::Read(QStringLiteral(ORV_TEST_DATA_DIR "/alderbrook.osm"), error);
    const auto fromPbf = cOsmReader::Read(pbf, error);
    ASSERT_TRUE(fromXml);
    ASSERT_TRUE(fromPbf) << error.toStdString();
    // Both formats must give the same counts of shapes, places, addresses and graph edges.
    EXPECT_EQ(fromPbf->Shapes.size(), fromXml->Shapes.size());
    EXPECT_EQ(fromPbf->Places.size(), fromXml->Places.size());
    EXPECT_EQ(fromPbf->Addresses.size(), fromXml->Addresses.size());
    EXPECT_EQ(fromPbf->Graph.Edges.size(), fromXml->Graph.Edges.size());
    // A third read of the PBF file, wrapped in a shared pointer as a one-set data list, must give
    // the same Main Street answer as the XML.
    EXPECT_EQ(cMapSearch({std::shared_ptr<const cMapDataSet>(cOsmReader::Read(pbf, error))}).FindClosestAddress(-89.504, 38.5001, 0.03),
              QStringLiteral("Main Street\tAlderbrook\t101\tIL\t62999\t"));
}
