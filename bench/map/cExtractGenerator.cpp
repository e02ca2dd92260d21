/*
 * Writes a synthetic OSM extract through libosmium: a square field of grid towns, each with corner
 * nodes, shape nodes along every street, address nodes and a place node, then highways, rivers and
 * lakes across the field. All nodes are written first and all ways after them. Street ways find
 * their nodes through ids computed from town, street and block indices, while the other ways keep
 * their node ids in a queue of pending ways. Node ids fall in three consecutive ranges (grid
 * corners, shape nodes, then a running counter), and way ids count separately from 1. Every object
 * goes into cSink's buffer, and Close writes the last one out.
 */
#include "cExtractGenerator.h"

#include <osmium/builder/attr.hpp>
#include <osmium/io/any_output.hpp>

#include <cmath>
#include <string>
#include <vector>

using namespace osmium::builder::attr;

namespace {

// A town is kGrid x kGrid corners, 2,025 grid nodes, spanning 44 x 0.001 = 0.044 degrees each way,
// which leaves room between towns 0.4 degrees apart for lakes.
constexpr int kGrid = 45;              // streets per direction in a town
constexpr double kBlock = 0.001;       // degrees between streets
constexpr double kTownSpacing = 0.4;   // degrees between town corners
// South-west corner of the field; town t lies at column t % townsPerSide and row t / townsPerSide
// from here.
constexpr double kWest = -96.0, kSouth = 38.0;

// Gathers objects in one auto-growing buffer and passes it to the osmium writer once more than 8
// MB is committed.
class cSink {
public:
    explicit cSink(const std::string& path)
        : mWriter(path, Header(), osmium::io::overwrite::allow) {}
    // The size is checked before the buffer is handed out, so a flush happens only between
    // objects.
    osmium::memory::Buffer& Buffer()
    {
        if (mBuffer.committed() > 8 * 1024 * 1024) Flush();
        return mBuffer;
    }
    void Flush()
    {
        // The writer takes the buffer by move, so a fresh 16 MB buffer must replace it before more
        // objects are added.
        mWriter(std::move(mBuffer));
        mBuffer = osmium::memory::Buffer(16 * 1024 * 1024, osmium::memory::Buffer::auto_grow::yes);
    }
    void Close()
    {
        Flush();
        mWriter.close();
    }

private:
    static osmium::io::Header Header()
    {
        osmium::io::Header h;
        h.set("generator", "orvane map bench");
        return h;
    }
    osmium::io::Writer mWriter;
    osmium::memory::Buffer mBuffer{16 * 1024 * 1024, osmium::memory::Buffer::auto_grow::yes};
};

} // namespace

ExtractStats cExtractGenerator::Write(const std::string& path, int townsPerSide)
{
    cSink sink(path);
    ExtractStats stats;
    const int towns = townsPerSide * townsPerSide;
    // Corner (i, j) of town t, numbered from 1; with 10 towns per side the 100 towns use ids 1 to
    // 202,500.
    auto gridId = [](int town, int i, int j) -> osmium::object_id_type { return 1 + (static_cast<long>(town) * kGrid + i) * kGrid + j; };
    auto townX = [&](int t) { return kWest + (t % townsPerSide) * kTownSpacing; };
    auto townY = [&](int t) { return kSouth + (t / townsPerSide) * kTownSpacing; };
    // Three shape nodes between each pair of corners, as real streets have.
    const osmium::object_id_type shapeBase = gridId(towns, 0, 0) + 1;
    // Shape ids begin just past the corner range (202,502 for 100 towns) and pack town, direction,
    // street, block and k, three ids per block.
    auto shapeId = [&](int town, int dir, int street, int block, int k) -> osmium::object_id_type {
        return shapeBase + ((((static_cast<long>(town) * 2 + dir) * kGrid + street) * kGrid + block) * 3 + k);
    };
    // Address, place, highway, river and lake nodes take ids from here, one at a time.
    osmium::object_id_type nextId = shapeId(towns, 0, 0, 0, 0) + 1;

    // Nodes of every town grid, with an address on every other corner of
    // the first streets, and the town's place node.
    for (int t = 0; t < towns; ++t) {
        for (int i = 0; i < kGrid; ++i)
            for (int j = 0; j < kGrid; ++j) {
                const osmium::Location loc(townX(t) + j * kBlock, townY(t) + i * kBlock);
                osmium::builder::add_node(sink.Buffer(), _id(gridId(t, i, j)), _version(1), _location(loc));
                ++stats.Nodes;
            }
        for (int dir = 0; dir < 2; ++dir)
            for (int st = 0; st < kGrid; ++st)
                for (int b = 0; b + 1 < kGrid; ++b)
                    for (int k = 0; k < 3; ++k) {
                        // Points at a quarter, half and three quarters of block b: for b = 2 and k
                        // = 0 that is 2.25 x 0.001 degrees along. The sine term moves them up to
                        // 0.00002 degrees sideways.
                        const double along = (b + (k + 1) * 0.25) * kBlock;
                        const double across = st * kBlock + 0.00002 * std::sin(b * 1.7 + k);
                        // Direction 0 runs east along row st and direction 1 north along column
                        // st, matching the corners gridId(t, st, m) and gridId(t, m, st) that the
                        // streets join later.
                        const osmium::Location loc = dir == 0 ? osmium::Location(townX(t) + along, townY(t) + across)
                                                              : osmium::Location(townX(t) + across, townY(t) + along);
                        osmium::builder::add_node(sink.Buffer(), _id(shapeId(t, dir, st, b, k)), _version(1), _location(loc));
                        ++stats.Nodes;
                    }
        // Even rows 0 to 44 each get ten houses, 23 x 10 = 230 per town, numbered 100 to 118 and
        // set 0.0003 east and 0.0002 north of a corner.
        for (int i = 0; i < kGrid; i += 2)
            for (int j = 0; j < 10; ++j) {
                const std::string number = std::to_string(100 + j * 2);
                const std::string street = "Street " + std::to_string(i + 1);
                osmium::builder::add_node(sink.Buffer(), _id(nextId++), _version(1),
                                          _location(osmium::Location(townX(t) + j * kBlock + 0.0003, townY(t) + i * kBlock + 0.0002)),
                                          _tag("addr:housenumber", number), _tag("addr:street", street),
                                          _tag("addr:city", "Town " + std::to_string(t + 1)), _tag("addr:state", "ZZ"));
                ++stats.Nodes;
            }
        // Offset 0.022 is the middle of the grid; towns 0, 7, 14 and so on are cities, the rest
        // towns.
        osmium::builder::add_node(sink.Buffer(), _id(nextId++), _version(1),
                                  _location(osmium::Location(townX(t) + 0.022, townY(t) + 0.022)), _tag("place", t % 7 ? "town" : "city"),
                                  _tag("name", "Town " + std::to_string(t + 1)));
        ++stats.Nodes;
    }
    // Highway, river and lake nodes, with their ways kept for later.
    struct PendingWay {
        std::vector<osmium::object_id_type> Nodes;
        std::vector<std::pair<std::string, std::string>> Tags;
    };
    std::vector<PendingWay> extra;
    // Makes points + 1 nodes from (x0, y0) to (x1, y1), shifted by the wiggle terms, and queues a
    // way through them; points must be positive because k is divided by it.
    auto line = [&](double x0, double y0, double x1, double y1, int points, double wiggle, auto tags) {
        PendingWay w;
        w.Tags = tags;
        for (int k = 0; k <= points; ++k) {
            const double f = static_cast<double>(k) / points;
            const double x = x0 + (x1 - x0) * f + wiggle * std::sin(f * 37.0);
            const double y = y0 + (y1 - y0) * f + wiggle * std::cos(f * 23.0);
            osmium::builder::add_node(sink.Buffer(), _id(nextId), _version(1), _location(osmium::Location(x, y)));
            w.Nodes.push_back(nextId++);
            ++stats.Nodes;
        }
        extra.push_back(std::move(w));
    };
    const double span = townsPerSide * kTownSpacing;
    for (int r = 0; r < townsPerSide; ++r) {
        const double y = kSouth + r * kTownSpacing + 0.0225;
        const double x = kWest + r * kTownSpacing + 0.0225;
        // Long highways in pieces of about 0.2 degrees.
        for (double s = -0.1; s < span; s += 0.2) {
            line(kWest + s, y, kWest + s + 0.2, y, 40, 0.0, std::vector<std::pair<std::string, std::string>>{
                                                              {"highway", r % 3 ? "primary" : "motorway"}, {"ref", "US " + std::to_string(r * 2 + 10)}});
            line(x, kSouth + s, x, kSouth + s + 0.2, 40, 0.0, std::vector<std::pair<std::string, std::string>>{
                                                              {"highway", r % 3 ? "trunk" : "motorway"}, {"ref", "I " + std::to_string(r * 2 + 35)}});
        }
        // One river per row, 0.17 to 0.21 degrees north of its highway: 601 nodes wandering up to
        // 0.01 degrees.
        line(kWest - 0.1, y + 0.17, kWest + span, y + 0.21, 600, 0.01,
             std::vector<std::pair<std::string, std::string>>{{"waterway", "river"}, {"name", "River " + std::to_string(r + 1)}});
    }
    for (int t = 0; t < towns; ++t) {
        PendingWay lake;
        lake.Tags = {{"natural", "water"}, {"name", "Lake " + std::to_string(t + 1)}};
        const double cx = townX(t) + 0.1, cy = townY(t) + 0.1;
        for (int k = 0; k < 24; ++k) {
            const double a = k / 24.0 * 2.0 * 3.14159265358979;
            osmium::builder::add_node(sink.Buffer(), _id(nextId), _version(1),
                                      _location(osmium::Location(cx + 0.02 * std::cos(a) * (1.0 + 0.2 * std::sin(3 * a)), cy + 0.015 * std::sin(a))));
            lake.Nodes.push_back(nextId++);
            ++stats.Nodes;
        }
        // Repeating the first id closes the ring, giving 25 node refs for 24 nodes.
        lake.Nodes.push_back(lake.Nodes.front());
        extra.push_back(std::move(lake));
    }

    // Ways: town streets in pieces of two blocks.
    osmium::object_id_type wayId = 1;
    for (int t = 0; t < towns; ++t) {
        for (int dir = 0; dir < 2; ++dir)
            for (int s = 0; s < kGrid; ++s) {
                // Streets 0, 22 and 44 are secondary, 11 and 33 tertiary, the rest residential.
                const char* kind = s % 22 == 0 ? "secondary" : s % 11 == 0 ? "tertiary" : "residential";
                const std::string name = (dir == 0 ? "Street " : "Avenue ") + std::to_string(s + 1);
                // k runs 0, 2, ..., 42, giving 22 pieces of nine nodes each: corner, three shapes,
                // corner, three shapes, corner. Consecutive pieces share a corner, and 2 x 45 x 22
                // gives 1,980 ways per town.
                for (int k = 0; k + 2 < kGrid + 1; k += 2) {
                    std::vector<osmium::object_id_type> ids;
                    for (int m = k; m <= std::min(k + 2, kGrid - 1); ++m) {
                        // The shape nodes of block m - 1 lie between corners m - 1 and m, so they
                        // go before corner m.
                        if (m > k)
                            for (int q = 0; q < 3; ++q) ids.push_back(shapeId(t, dir, s, m - 1, q));
                        ids.push_back(dir == 0 ? gridId(t, s, m) : gridId(t, m, s));
                    }
                    if (ids.size() < 2) continue;
                    osmium::builder::add_way(sink.Buffer(), _id(wayId++), _version(1), _nodes(ids), _tag("highway", kind), _tag("name", name));
                    ++stats.Ways;
                }
            }
    }
    // Highways, rivers and lakes follow the streets, in the order they were queued.
    for (const PendingWay& w : extra) {
        osmium::builder::add_way(sink.Buffer(), _id(wayId++), _version(1), _nodes(w.Nodes), _tags(w.Tags));
        ++stats.Ways;
    }
    // Writes the last buffer and closes the file before the counts are returned.
    sink.Close();
    return stats;
}
