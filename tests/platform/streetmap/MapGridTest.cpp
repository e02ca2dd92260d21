// The grid index of a map data set with shapes and boxes far outside the
// usual. This test is built with the float-to-int overflow check, so a cell
// number computed out of range fails it instead of passing by chance.
#include "platform/streetmap/cMapDataSet.h"

#include <gtest/gtest.h>

using namespace streetmap;

namespace {

// A shape far outside the others (as a broken extract may hold), or an
// extract of one point (a grid of no width), is indexed at the edge of the
// grid instead of overflowing the cell number.
TEST(MapDataSetDamage, FarOffShapesAndFlatBoxesAreClampedIntoTheGrid)
{
    struct Case {
        const char* name;
        double step;    // between the ordinary shapes; 0 puts all on one point
        bool farOff;    // one more shape reaching far outside
        MapRect query;
    };
    const Case cases[] = {
        {"far-off shape", 0.001, true, {-1.0, -1.0, 1.0, 1.0}},
        {"one point", 0.0, false, {-180.0, -90.0, 180.0, 90.0}},
        {"far-off query", 0.001, false, {-1e300, -1e300, 1e300, 1e300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cMapDataSet d;
        for (int i = 0; i < 40; ++i) {
            const double x = i * c.step;
            d.AddShape(eShapeKind::Residential, 0, -1, -1, {{{x, 0.0}, {x + c.step / 2, c.step}}});
        }
        if (c.farOff) d.AddShape(eShapeKind::Residential, 0, -1, -1, {{{-1.1e33, 0.0}, {0.0, 0.0005}}});
        d.Finish();
        std::vector<uint32_t> found;
        d.ShapesIn(c.query, cMapDataSet::BandOf(eShapeKind::Residential), found);
        EXPECT_EQ(found.size(), d.Shapes.size());
    }
}

} // namespace
