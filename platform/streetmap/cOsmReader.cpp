/*
 * Reads an OpenStreetMap extract with libosmium into a new cMapDataSet in two passes over the same
 * file. The first pass reads only relations and hands them to the multipolygon manager. The second
 * pass resolves node locations for ways and sends nodes and ways to cHandler, while the manager
 * hands finished areas to the same handler. cHandler turns tagged nodes into places and addresses,
 * ways into line shapes, interpolation lines and routable way records, and areas into polygon
 * shapes. Once reading ends, BuildGraph joins the routable ways at shared node ids into a compact
 * adjacency graph.
 */
#include "platform/streetmap/cOsmReader.h"

#include <osmium/area/assembler.hpp>
#include <osmium/area/multipolygon_manager.hpp>
#include <osmium/handler.hpp>
#include <osmium/handler/node_locations_for_ways.hpp>
#include <osmium/index/map/flex_mem.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/relations/manager_util.hpp>
#include <osmium/tags/tags_filter.hpp>
#include <osmium/visitor.hpp>

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include <QDebug>

namespace streetmap {
namespace {

// Pairs a tag value with the shape kind it is drawn as; the tables below are searched front to
// back by FindKind.
struct KindName {
    const char* Value;
    eShapeKind Kind;
};

// Each link road takes the kind of its parent class, so "trunk_link" draws as Trunk; highway
// values missing from this table produce no road shape.
constexpr KindName kHighways[] = {
    {"motorway", eShapeKind::Motorway},      {"motorway_link", eShapeKind::Motorway},
    {"trunk", eShapeKind::Trunk},            {"trunk_link", eShapeKind::Trunk},
    {"primary", eShapeKind::Primary},        {"primary_link", eShapeKind::Primary},
    {"secondary", eShapeKind::Secondary},    {"secondary_link", eShapeKind::Secondary},
    {"tertiary", eShapeKind::Tertiary},      {"tertiary_link", eShapeKind::Tertiary},
    {"residential", eShapeKind::Residential}, {"living_street", eShapeKind::Residential},
    {"unclassified", eShapeKind::Unclassified}, {"road", eShapeKind::Unclassified},
    {"service", eShapeKind::Service},        {"track", eShapeKind::Path},
    {"path", eShapeKind::Path},              {"footway", eShapeKind::Path},
    {"cycleway", eShapeKind::Path},          {"pedestrian", eShapeKind::Path},
    {"bridleway", eShapeKind::Path},         {"steps", eShapeKind::Path},
};

constexpr KindName kWaterways[] = {
    {"river", eShapeKind::River}, {"stream", eShapeKind::Stream}, {"brook", eShapeKind::Stream},
    {"ditch", eShapeKind::Stream}, {"drain", eShapeKind::Stream}, {"canal", eShapeKind::Canal},
};

// Amenity values that make a node or area count as a landmark in IsLandmark.
constexpr const char* kNotableAmenities[] = {"hospital", "school", "university", "college", "townhall",
                                             "police", "fire_station", "library", "place_of_worship",
                                             "courthouse", "post_office"};

// Tag lookups give null for a missing key, and a null on either side compares unequal, so an
// absent tag never matches.
bool Is(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// Linear scan that returns the first match; kind is left untouched when nothing matches or value
// is null.
template <size_t N>
bool FindKind(const KindName (&table)[N], const char* value, eShapeKind& kind)
{
    if (!value) return false;
    for (const KindName& k : table)
        if (Is(k.Value, value)) {
            kind = k.Kind;
            return true;
        }
    return false;
}

// A point of interest is any object with a historic key, one of five tourism values, or an amenity
// in kNotableAmenities.
bool IsLandmark(const osmium::TagList& tags)
{
    if (tags.has_key("historic")) return true;
    const char* tourism = tags["tourism"];
    if (tourism && (Is(tourism, "attraction") || Is(tourism, "museum") || Is(tourism, "zoo") ||
                    Is(tourism, "theme_park") || Is(tourism, "viewpoint")))
        return true;
    const char* amenity = tags["amenity"];
    if (amenity)
        for (const char* a : kNotableAmenities)
            if (Is(a, amenity)) return true;
    return false;
}

// Road kinds other than Path become part of the routing graph; paths are still drawn.
bool IsRoutable(eShapeKind k) { return IsRoad(k) && k != eShapeKind::Path; }

// Nodes and Points run in parallel and hold only nodes with valid locations; Shape is the drawn
// line's index, so graph edges can point back to it.
struct RoutableWay {
    uint32_t Shape;
    bool OneWay;
    std::vector<osmium::object_id_type> Nodes;
    std::vector<MapPoint> Points;
};

// Receives osmium's node, way and area callbacks and appends to the dataset; Routable is read only
// after the whole pass.
class cHandler : public osmium::handler::Handler {
public:
    explicit cHandler(cMapDataSet& data) : mData(data) {}

    void node(const osmium::Node& node)
    {
        const osmium::TagList& tags = node.tags();
        if (tags.empty() || !node.location().valid()) return;
        const double x = node.location().lon(), y = node.location().lat();
        // Addresses.size() - 1 is the index of the address just added, stored so a later
        // interpolation way can find it by node id.
        if (tags.has_key("addr:housenumber")) {
            AddAddress(tags, x, y);
            // Interpolation lines take their end numbers from these nodes.
            mNumberedNodes.emplace(node.id(), mData.Addresses.size() - 1);
        }
        // Only named nodes can become places; an address node without a name stops after being
        // stored.
        const char* name = tags["name"];
        if (!name) return;
        const char* place = tags["place"];
        MapPlace p;
        p.X = x;
        p.Y = y;
        p.Name = mData.AddName(QString::fromUtf8(name));
        // Unlisted place values fall to return and are not stored; a population that atoi cannot
        // read counts as 0.
        if (place) {
            if (Is(place, "city")) p.Kind = ePlaceKind::City;
            else if (Is(place, "town")) p.Kind = ePlaceKind::Town;
            else if (Is(place, "village")) p.Kind = ePlaceKind::Village;
            else if (Is(place, "hamlet") || Is(place, "locality")) p.Kind = ePlaceKind::Hamlet;
            else if (Is(place, "suburb") || Is(place, "neighbourhood") || Is(place, "quarter")) p.Kind = ePlaceKind::Suburb;
            else return;
            if (const char* pop = tags["population"]) p.Population = std::atoi(pop);
            mData.Places.push_back(p);
        } else if (Is(tags["aeroway"], "aerodrome")) {
            p.Kind = ePlaceKind::Airport;
            mData.Places.push_back(p);
        } else if (IsLandmark(tags)) {
            p.Kind = ePlaceKind::Landmark;
            mData.Places.push_back(p);
        }
    }

    // A way needs at least two located nodes; otherwise it yields nothing.
    void way(const osmium::Way& way)
    {
        const osmium::TagList& tags = way.tags();
        if (tags.empty()) return;
        std::vector<MapPoint> pts;
        pts.reserve(way.nodes().size());
        for (const osmium::NodeRef& nr : way.nodes())
            if (nr.location().valid()) pts.push_back({nr.location().lon(), nr.location().lat()});
        if (pts.size() < 2) return;
        // An interpolation way becomes only an address line and is never drawn.
        if (const char* scheme = tags["addr:interpolation"]) {
            AddAddressLine(way, scheme, pts);
            return;
        }
        // A building's address sits at the mean of its corners: a closed square listed as five
        // nodes gives n = 4, so the repeated corner is not counted twice.
        if (tags.has_key("addr:housenumber")) {
            // The closing node of a building repeats the first corner.
            const size_t n = way.is_closed() && pts.size() > 3 ? pts.size() - 1 : pts.size();
            double sx = 0.0, sy = 0.0;
            for (size_t i = 0; i < n; ++i) sx += pts[i].X, sy += pts[i].Y;
            AddAddress(tags, sx / n, sy / n);
        }
        eShapeKind kind;
        // The tests run highway first, then waterway, rail and runway, so a way tagged as both
        // highway and waterway becomes a road.
        if (FindKind(kHighways, tags["highway"], kind)) {
            if (Is(tags["area"], "yes")) return;
            const char* oneway = tags["oneway"];
            // Only "yes" and "1" mark one-way, and motorways always do; any other value, such as
            // "-1", leaves the road two-way.
            const bool isOneWay = Is(oneway, "yes") || Is(oneway, "1") || kind == eShapeKind::Motorway;
            const uint32_t shape = AddLine(kind, tags, pts, isOneWay ? kOneWay : 0);
            if (IsRoutable(kind)) {
                RoutableWay r{shape, isOneWay, {}, {}};
                // Raw node ids are kept as well as points, so ways that share a node meet at one
                // graph vertex.
                for (const osmium::NodeRef& nr : way.nodes()) {
                    if (!nr.location().valid()) continue;
                    r.Nodes.push_back(nr.ref());
                    r.Points.push_back({nr.location().lon(), nr.location().lat()});
                }
                Routable.push_back(std::move(r));
            }
        } else if (FindKind(kWaterways, tags["waterway"], kind)) {
            AddLine(kind, tags, pts, 0);
        } else if (Is(tags["railway"], "rail")) {
            AddLine(eShapeKind::Rail, tags, pts, 0);
        } else if (Is(tags["aeroway"], "runway")) {
            AddLine(eShapeKind::Runway, tags, pts, 0);
        }
    }

    // The first matching test picks the kind, so an area tagged both water and building counts as
    // water; admin levels 5 and 6 fill as counties, and level 4 is kept only as outlines.
    void area(const osmium::Area& area)
    {
        const osmium::TagList& tags = area.tags();
        eShapeKind kind;
        bool outlineOnly = false;
        const char* adminLevel = tags["admin_level"];
        if (Is(tags["natural"], "water") || Is(tags["landuse"], "reservoir") || Is(tags["landuse"], "basin") ||
            Is(tags["waterway"], "riverbank"))
            kind = eShapeKind::WaterArea;
        else if (Is(tags["aeroway"], "aerodrome"))
            kind = eShapeKind::AirportArea;
        else if (Is(tags["boundary"], "administrative") && (Is(adminLevel, "6") || Is(adminLevel, "5")))
            kind = eShapeKind::CountyArea;
        else if (Is(tags["boundary"], "administrative") && Is(adminLevel, "4")) {
            kind = eShapeKind::StateLine;
            outlineOnly = true;
        } else if (Is(tags["leisure"], "park") || Is(tags["leisure"], "golf_course") ||
                   Is(tags["landuse"], "recreation_ground") || Is(tags["leisure"], "nature_reserve"))
            kind = eShapeKind::Park;
        else if (IsLandmark(tags))
            kind = eShapeKind::LandmarkArea;
        else if (tags.has_key("building") && !Is(tags["building"], "no"))
            kind = eShapeKind::Building;
        else
            return;
        // Rings are flattened into one list: each outer ring is followed by its own inner rings.
        std::vector<std::vector<MapPoint>> rings;
        for (const osmium::OuterRing& outer : area.outer_rings()) {
            rings.emplace_back();
            for (const osmium::NodeRef& nr : outer) rings.back().push_back({nr.location().lon(), nr.location().lat()});
            for (const osmium::InnerRing& inner : area.inner_rings(outer)) {
                rings.emplace_back();
                for (const osmium::NodeRef& nr : inner) rings.back().push_back({nr.location().lon(), nr.location().lat()});
            }
        }
        if (rings.empty()) return;
        const int32_t name = NameOf(tags);
        // Every ring becomes its own shape, so a state outline is never treated as holes inside
        // another ring.
        if (outlineOnly) {
            for (const auto& ring : rings) mData.AddShape(kind, 0, name, -1, {ring});
            return;
        }
        const uint32_t shape = mData.AddShape(kind, 0, name, -1, rings);
        // Airports and landmarks drawn as areas also get a label point, so
        // the find-city dialog and the labels work the same for both forms.
        if ((kind == eShapeKind::AirportArea || kind == eShapeKind::LandmarkArea) && name >= 0) {
            // The label goes at the centre of the shape's bounding box.
            const MapRect& b = mData.Shapes[shape].Box;
            MapPlace p;
            p.Kind = kind == eShapeKind::AirportArea ? ePlaceKind::Airport : ePlaceKind::Landmark;
            p.Name = name;
            p.X = (b.MinX + b.MaxX) / 2.0;
            p.Y = (b.MinY + b.MaxY) / 2.0;
            mData.Places.push_back(p);
        }
    }

    std::vector<RoutableWay> Routable;

private:
    // Gives -1 when the tag has no name, otherwise the index AddName returns.
    int32_t NameOf(const osmium::TagList& tags)
    {
        const char* name = tags["name"];
        return name ? mData.AddName(QString::fromUtf8(name)) : -1;
    }

    // Stores the ref tag, such as a route number, next to the name and adds a one-part shape whose
    // index is returned.
    uint32_t AddLine(eShapeKind kind, const osmium::TagList& tags, const std::vector<MapPoint>& pts, uint8_t flags)
    {
        const char* ref = tags["ref"];
        return mData.AddShape(kind, flags, NameOf(tags), ref ? mData.AddName(QString::fromUtf8(ref)) : -1, {pts});
    }

    // Both end nodes must already have been read as numbered address nodes, so this relies on
    // nodes coming before ways in the file. A number that toInt cannot parse, such as "12A", drops
    // the line.
    void AddAddressLine(const osmium::Way& way, const char* scheme, const std::vector<MapPoint>& pts)
    {
        const auto first = mNumberedNodes.find(way.nodes().front().ref());
        const auto last = mNumberedNodes.find(way.nodes().back().ref());
        if (first == mNumberedNodes.end() || last == mNumberedNodes.end()) return;
        const MapAddress& a = mData.Addresses[first->second];
        const MapAddress& b = mData.Addresses[last->second];
        bool okA = false, okB = false;
        const int start = mData.NameOf(a.HouseNumber).toInt(&okA);
        const int end = mData.NameOf(b.HouseNumber).toInt(&okB);
        if (!okA || !okB) return;
        MapAddressLine line;
        line.Start = start;
        line.End = end;
        // Odd and even schemes step by 2; any other scheme steps by 1.
        line.Step = Is(scheme, "odd") || Is(scheme, "even") ? 2 : 1;
        // Each field comes from the start node, falling back to the end node when the start lacks
        // it.
        line.Street = a.Street >= 0 ? a.Street : b.Street;
        line.City = a.City >= 0 ? a.City : b.City;
        line.State = a.State >= 0 ? a.State : b.State;
        line.Postcode = a.Postcode >= 0 ? a.Postcode : b.Postcode;
        // The points go into the shared LinePoints array, and FirstPoint and PointCount mark the
        // line's slice of it.
        line.FirstPoint = static_cast<uint32_t>(mData.LinePoints.size());
        line.PointCount = static_cast<uint32_t>(pts.size());
        line.Box = MapRect::Empty();
        for (const MapPoint& p : pts) {
            mData.LinePoints.push_back(p);
            line.Box.Extend(p.X, p.Y);
        }
        mData.AddressLines.push_back(line);
    }

    // Each missing addr: key is stored as -1.
    void AddAddress(const osmium::TagList& tags, double x, double y)
    {
        auto text = [&](const char* key) {
            const char* v = tags[key];
            return v ? mData.AddName(QString::fromUtf8(v)) : -1;
        };
        MapAddress a;
        a.X = x;
        a.Y = y;
        a.HouseNumber = text("addr:housenumber");
        a.Street = text("addr:street");
        a.City = text("addr:city");
        a.State = text("addr:state");
        a.Postcode = text("addr:postcode");
        mData.Addresses.push_back(a);
    }

    cMapDataSet& mData;
    // Maps an OSM node id to the index of its address in mData.Addresses.
    std::unordered_map<osmium::object_id_type, size_t> mNumberedNodes;
};

// Longitude differences are scaled by the cosine of the mean latitude. For example, 0.001° of
// latitude gives about 111.2 m, and 0.001° of longitude at 60° gives about 55.6 m.
double Metres(const MapPoint& a, const MapPoint& b)
{
    // Equirectangular is plenty for edges of a street graph.
    constexpr double kR = 6371008.8, kRad = 3.14159265358979323846 / 180.0;
    const double x = (b.X - a.X) * kRad * std::cos((a.Y + b.Y) * 0.5 * kRad);
    const double y = (b.Y - a.Y) * kRad;
    return kR * std::sqrt(x * x + y * y);
}

// Gives each distinct node id one vertex across all ways and adds an edge for each consecutive
// node pair, plus the reverse edge unless the way is one-way. It then packs the edges into
// per-vertex ranges.
void BuildGraph(cMapDataSet& data, const std::vector<RoutableWay>& ways)
{
    std::unordered_map<osmium::object_id_type, uint32_t> vertexOf;
    MapRoadGraph& g = data.Graph;
    struct RawEdge {
        uint32_t From, To;
        float Metres;
        uint32_t Shape;
    };
    std::vector<RawEdge> raw;
    for (const RoutableWay& w : ways) {
        // prev is only read from the second node on, so its starting 0 is never used.
        uint32_t prev = 0;
        for (size_t i = 0; i < w.Nodes.size(); ++i) {
            auto [it, added] = vertexOf.try_emplace(w.Nodes[i], static_cast<uint32_t>(g.Vertices.size()));
            if (added) g.Vertices.push_back(w.Points[i]);
            const uint32_t v = it->second;
            if (i > 0) {
                const float m = static_cast<float>(Metres(g.Vertices[prev], g.Vertices[v]));
                raw.push_back({prev, v, m, w.Shape});
                if (!w.OneWay) raw.push_back({v, prev, m, w.Shape});
            }
            prev = v;
        }
    }
    // Each edge is counted in the slot after its source vertex, then a prefix sum makes
    // EdgeStart[v]..EdgeStart[v+1] the edges of v. For example, edges from vertices 0, 0 and 2
    // among three vertices give counts 0,2,0,1 and prefix sums 0,2,2,3.
    g.EdgeStart.assign(g.Vertices.size() + 1, 0);
    for (const RawEdge& e : raw) ++g.EdgeStart[e.From + 1];
    for (size_t v = 0; v < g.Vertices.size(); ++v) g.EdgeStart[v + 1] += g.EdgeStart[v];
    g.Edges.resize(raw.size());
    // fill is a write cursor per vertex that starts at its range start; edges keep their raw order
    // within each vertex.
    std::vector<uint32_t> fill(g.EdgeStart.begin(), g.EdgeStart.end() - 1);
    for (const RawEdge& e : raw) g.Edges[fill[e.From]++] = {e.To, e.Metres, e.Shape};
}

} // namespace

// Checks only the name's suffix, without regard to case; the file is not opened.
bool cOsmReader::IsOsmFile(const QString& fileName)
{
    const QString lower = fileName.toLower();
    return lower.endsWith(QLatin1String(".osm")) || lower.endsWith(QLatin1String(".osm.pbf")) ||
           lower.endsWith(QLatin1String(".osm.bz2")) || lower.endsWith(QLatin1String(".osm.gz"));
}

// Returns the filled dataset, or null with errorText set when the user cancels or a std::exception
// is thrown.
std::unique_ptr<cMapDataSet> cOsmReader::Read(const QString& path, QString& errorText, const std::atomic<bool>* cancel)
{
    auto data = std::make_unique<cMapDataSet>();
    data->SourceFile = path;
    try {
        const osmium::io::File input{path.toStdString()};
        osmium::area::Assembler::config_type config;
        // Rejects by default, so only relations with one of these tags are assembled into areas.
        osmium::TagsFilter filter{false};
        filter.add_rule(true, "natural", "water");
        filter.add_rule(true, "landuse", "reservoir");
        filter.add_rule(true, "landuse", "basin");
        filter.add_rule(true, "landuse", "recreation_ground");
        filter.add_rule(true, "waterway", "riverbank");
        filter.add_rule(true, "aeroway", "aerodrome");
        filter.add_rule(true, "boundary", "administrative");
        filter.add_rule(true, "leisure", "park");
        filter.add_rule(true, "leisure", "golf_course");
        filter.add_rule(true, "leisure", "nature_reserve");
        filter.add_rule(true, osmium::TagMatcher{"historic"});
        filter.add_rule(true, "tourism", "attraction");
        filter.add_rule(true, "tourism", "museum");
        filter.add_rule(true, "tourism", "zoo");
        filter.add_rule(true, osmium::TagMatcher{"amenity"});
        filter.add_rule(true, osmium::TagMatcher{"building"});
        osmium::area::MultipolygonManager<osmium::area::Assembler> areas{config, filter};
        // The relation pass reads the whole file too: it stops when asked.
        {
            std::unordered_set<osmium::object_id_type> relationIds;
            // The first pass reads relations only, so the manager knows which way members to
            // collect during the second pass.
            osmium::io::Reader relations{input, osmium::osm_entity_bits::relation};
            while (osmium::memory::Buffer buffer = relations.read()) {
                if (cancel && cancel->load()) {
                    relations.close();
                    errorText = QStringLiteral("cancelled");
                    return nullptr;
                }
                // Two relations of one id would make the area assembly read
                // outside its member list: the first one is kept.
                for (const osmium::Relation& relation : buffer.select<osmium::Relation>()) {
                    // insert reports false for an id already seen, and that relation is skipped.
                    if (!relationIds.insert(relation.id()).second) {
                        qWarning().noquote() << QStringLiteral("Map extract %1: relation %2 appears more than once; "
                                                               "only the first is used.")
                                                    .arg(path)
                                                    .arg(relation.id());
                        continue;
                    }
                    areas.relation(relation);
                }
            }
            relations.close();
            // Lets the manager look up relation members, which the second pass depends on.
            areas.prepare_for_lookup();
        }

        using Index = osmium::index::map::FlexMem<osmium::unsigned_object_id_type, osmium::Location>;
        // Stores node locations as nodes stream past, so later ways get their coordinates. With
        // ignore_errors, a node without a location stays invalid instead of throwing, and way()
        // skips such nodes.
        Index index;
        osmium::handler::NodeLocationsForWays<Index> locations{index};
        locations.ignore_errors();
        cHandler handler{*data};
        // Metadata is not needed, so it is not read.
        osmium::io::Reader reader{input, osmium::io::read_meta::no};
        // Assembled areas come back in buffers, and the same handler's area() turns them into
        // shapes.
        auto areaHandler = areas.handler([&handler](osmium::memory::Buffer&& buffer) { osmium::apply(buffer, handler); });
        // Buffer by buffer, so a closing window need not wait for a big file.
        while (osmium::memory::Buffer buffer = reader.read()) {
            if (cancel && cancel->load()) {
                reader.close();
                errorText = QStringLiteral("cancelled");
                return nullptr;
            }
            // locations must come first in this list, so each way already has its node coordinates
            // when handler sees it.
            osmium::apply(buffer, locations, handler, areaHandler);
        }
        reader.close();
        // The graph is built only after the whole file, because ways from anywhere in it may share
        // nodes.
        BuildGraph(*data, handler.Routable);
    } catch (const std::exception& e) {
        errorText = QString::fromUtf8(e.what());
        return nullptr;
    }
    // Finish is reached only when reading succeeds.
    data->Finish();
    return data;
}

} // namespace streetmap
