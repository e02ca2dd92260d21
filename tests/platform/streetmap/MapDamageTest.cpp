// Extracts and caches that are damaged or odd: what loads, and what is
// rebuilt instead of trusted.
#include "StreetMapFixture.h"

#include "platform/streetmap/cMapCache.h"
#include "platform/streetmap/cMapLoader.h"
#include "platform/streetmap/cOsmReader.h"

#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace streetmap;
using namespace streetmap_test;

namespace {

// The folder of damaged extracts under the test data directory fixed at build time.
const QString kDamaged = QStringLiteral(ORV_TEST_DATA_DIR "/damaged");

// Two relations of one id: the first is taken, the second skipped, and the
// rest of the extract loads.
QStringList gWarnings;

TEST(OsmReaderDamage, RelationsWithTheSameIdAreReadOnce)
{
    // Cleared first because the global list outlives each test.
    gWarnings.clear();
    // A lambda without captures converts to the plain function pointer the handler must be, so it
    // can only reach globals such as gWarnings; it keeps warnings and drops other messages.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg) gWarnings << text;
        });
    QString error;
    const auto d = cOsmReader::Read(kDamaged + QStringLiteral("/duplicate_relation.osm"), error);
    // The previous handler is restored right after the read, before any assertion, so nothing
    // logged later is captured.
    qInstallMessageHandler(previous);
    ASSERT_TRUE(d) << error.toStdString();
    // Only one shape, a water area, comes out of the file.
    EXPECT_EQ(CountKind(*d, eShapeKind::WaterArea), 1);
    EXPECT_EQ(CountKind(*d, eShapeKind::StateLine), 0);
    EXPECT_EQ(d->Shapes.size(), 1u);
    // Exactly one warning, and it names relation 31.
    ASSERT_EQ(gWarnings.size(), 1) << gWarnings.join('\n').toStdString();
    EXPECT_TRUE(gWarnings[0].contains(QLatin1String("relation 31 appears more than once"))) << gWarnings[0].toStdString();
}

// A cache whose values are out of bounds is discarded and the extract read
// again; the cache written then is sound.
TEST(MapCacheDamage, ACacheWithImpossibleValuesIsRebuilt)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(cMapDataSet&)> damage;
    };
    // Each case spoils one value of a freshly read, otherwise sound extract: a box or point out of
    // range or not a number, an inverted box, an unknown kind, or a name index past the end of the
    // names.
    const Case cases[] = {
        {"shape box far outside", [](cMapDataSet& d) { d.Shapes[0].Box.MinX = -1.1e33; }},
        {"shape box not a number", [=](cMapDataSet& d) { d.Shapes[0].Box.MaxY = kNaN; }},
        {"data box inverted", [](cMapDataSet& d) { std::swap(d.Box.MinX, d.Box.MaxX); }},
        {"point not a number", [=](cMapDataSet& d) { d.Points[0].X = kNaN; }},
        {"shape kind unknown", [](cMapDataSet& d) { d.Shapes[0].Kind = static_cast<eShapeKind>(200); }},
        {"name past the names", [](cMapDataSet& d) { d.Shapes[0].Name = static_cast<int32_t>(d.Names.size()); }},
        {"place kind unknown", [](cMapDataSet& d) { d.Places[0].Kind = static_cast<ePlaceKind>(99); }},
        {"address far outside", [](cMapDataSet& d) { d.Addresses.back().X = 1e300; }},
        {"edge length not a number", [=](cMapDataSet& d) { d.Graph.Edges[0].Metres = static_cast<float>(kNaN); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TownData town;
        const QString source = town.Folder + QStringLiteral("/alderbrook.osm");
        QString error;
        auto read = cOsmReader::Read(source, error);
        ASSERT_TRUE(read) << error.toStdString();
        // The shape count before the damage is what the rebuild must reproduce.
        const size_t shapes = read->Shapes.size();
        c.damage(*read);
        // The damaged data is saved as the cache, and loading it back must be refused.
        ASSERT_TRUE(cMapCache::Save(*read));
        EXPECT_FALSE(cMapCache::Load(source));

        // This load finds the cache unusable and reads the extract again, so none of its sets
        // comes from the cache.
        const MapLoadResult rebuilt = cMapLoader::Load({town.Folder}, true);
        EXPECT_EQ(rebuilt.FromCache, 0);
        ASSERT_EQ(rebuilt.Data.size(), 1u);
        EXPECT_EQ(rebuilt.Data[0]->Shapes.size(), shapes);
        // The second load takes the cache written by the rebuild, showing that cache loads.
        const MapLoadResult again = cMapLoader::Load({town.Folder}, true);
        EXPECT_EQ(again.FromCache, 1);
    }
}

} // namespace
