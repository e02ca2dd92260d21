/*
 * Finds a driving route between two coordinates over the road graph of one loaded data set. It
 * snaps both ends to their nearest graph vertices, runs A* over the graph's compressed edge rows,
 * and walks the predecessor edges back into a point path. It then groups consecutive edges of the
 * same street into turn instructions, choosing each verb from the change in compass bearing. Every
 * failure is reported in MapRoute::Error with Found left false.
 */
#include "platform/streetmap/cRouter.h"

#include "platform/streetmap/MapDistance.h"
#include "platform/streetmap/cMapSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace streetmap {
namespace {

// Marks "no vertex" both for the snap result and for "no predecessor edge yet".
constexpr uint32_t kNoVertex = std::numeric_limits<uint32_t>::max();
// A start or end point farther than this from any road is not routable.
constexpr double kMaxSnapMetres = 2000.0;

// Linear scan over every vertex. If the graph is empty, it returns kNoVertex with metres set to
// infinity.
uint32_t NearestVertex(const MapRoadGraph& g, double x, double y, double& metres)
{
    uint32_t best = kNoVertex;
    metres = std::numeric_limits<double>::infinity();
    for (uint32_t v = 0; v < g.Vertices.size(); ++v) {
        const double m = cMapSearch::LocalMetres(x, y, g.Vertices[v].X, g.Vertices[v].Y);
        if (m < metres) {
            metres = m;
            best = v;
        }
    }
    return best;
}

// Compass bearing in degrees: 0 is north, 90 east, -90 west. Longitude difference is shrunk by the
// cosine of the mean latitude so east-west degrees count like north-south ones.
double Bearing(const MapPoint& a, const MapPoint& b)
{
    const double dx = (b.X - a.X) * std::cos((a.Y + b.Y) * 0.5 * 3.14159265358979323846 / 180.0);
    return std::atan2(dx, b.Y - a.Y) * 180.0 / 3.14159265358979323846;
}

// First folds the change into -180..180. For example, 10 - 350 = -340 becomes +20, which is
// "Continue onto". Positive changes are clockwise, so +90 is "Turn right onto", -40 "Bear left
// onto", and 170 "Make a U-turn onto".
QString TurnWord(double change)
{
    while (change > 180.0) change -= 360.0;
    while (change < -180.0) change += 360.0;
    if (std::fabs(change) < 25.0) return QStringLiteral("Continue onto");
    if (change >= 25.0 && change < 60.0) return QStringLiteral("Bear right onto");
    if (change <= -25.0 && change > -60.0) return QStringLiteral("Bear left onto");
    if (std::fabs(change) > 150.0) return QStringLiteral("Make a U-turn onto");
    return change > 0 ? QStringLiteral("Turn right onto") : QStringLiteral("Turn left onto");
}

} // namespace

// Always two decimals, so 1.5 becomes "1.50 mi".
QString cRouter::FormatMiles(double miles) { return QString::number(miles, 'f', 2) + QStringLiteral(" mi"); }

// The route runs within a single data set: the one whose start and end snaps together are
// shortest. Graphs of different data sets are never joined.
MapRoute cRouter::Route(double fromX, double fromY, double toX, double toY) const
{
    MapRoute route;
    const cMapDataSet* data = nullptr;
    uint32_t start = kNoVertex, goal = kNoVertex;
    double bestSnap = std::numeric_limits<double>::infinity();
    for (const auto& d : mData) {
        if (d->Graph.Vertices.empty()) continue;
        double m1 = 0.0, m2 = 0.0;
        const uint32_t a = NearestVertex(d->Graph, fromX, fromY, m1);
        const uint32_t b = NearestVertex(d->Graph, toX, toY, m2);
        if (m1 + m2 < bestSnap) {
            bestSnap = m1 + m2;
            data = d.get();
            start = a;
            goal = b;
        }
    }
    // The limit applies to the sum of both snap distances, so one end may lie farther than
    // kMaxSnapMetres if the other lies close to a road.
    if (!data || bestSnap > 2 * kMaxSnapMetres) {
        route.Error = QStringLiteral("No road near the start or the end of the route.");
        return route;
    }
    const MapRoadGraph& g = data->Graph;
    const size_t n = g.Vertices.size();
    std::vector<double> dist(n, std::numeric_limits<double>::infinity());
    std::vector<uint32_t> prevEdge(n, kNoVertex);
    using Item = std::pair<double, uint32_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    // Straight-line distance to the goal, scaled by 0.999 to stay a little under it.
    auto estimate = [&](uint32_t v) {
        return cMapSearch::LocalMetres(g.Vertices[v].X, g.Vertices[v].Y, g.Vertices[goal].X, g.Vertices[goal].Y) * 0.999;
    };
    dist[start] = 0.0;
    open.push({estimate(start), start});
    while (!open.empty()) {
        const auto [f, v] = open.top();
        open.pop();
        if (v == goal) break;
        // The queue keeps outdated entries for vertices later reached more cheaply. An entry whose
        // key exceeds the vertex's current distance plus estimate is such a leftover and is
        // skipped.
        if (f > dist[v] + estimate(v) + 1e-6) continue;
        // Edges of vertex v occupy EdgeStart[v] up to EdgeStart[v+1], so EdgeStart holds one more
        // entry than there are vertices.
        for (uint32_t e = g.EdgeStart[v]; e < g.EdgeStart[v + 1]; ++e) {
            const MapEdge& edge = g.Edges[e];
            const double nd = dist[v] + edge.Metres;
            if (nd < dist[edge.To]) {
                dist[edge.To] = nd;
                prevEdge[edge.To] = e;
                open.push({nd + estimate(edge.To), edge.To});
            }
        }
    }
    // An unreached goal keeps its infinite distance, which means the two snapped vertices lie in
    // separate pieces of the graph.
    if (!std::isfinite(dist[goal])) {
        route.Error = QStringLiteral("No route connects these places.");
        return route;
    }
    // Walk back from the goal; the start of edge e is found by its row.
    std::vector<uint32_t> edges;
    // Finds the row that holds edge e. With EdgeStart {0,2,5,5,7}, e=3 gives upper_bound at value
    // 5 (index 2), so the source is vertex 1. With e=5, the empty row of vertex 2 is stepped over
    // and the source is vertex 3.
    auto edgeSource = [&](uint32_t e) {
        const auto it = std::upper_bound(g.EdgeStart.begin(), g.EdgeStart.end(), e);
        return static_cast<uint32_t>(it - g.EdgeStart.begin() - 1);
    };
    // When start equals goal, no edges are collected, and the path is just the two given points
    // around the one vertex.
    for (uint32_t v = goal; v != start;) {
        const uint32_t e = prevEdge[v];
        edges.push_back(e);
        v = edgeSource(e);
    }
    std::reverse(edges.begin(), edges.end());
    route.Found = true;
    // The path begins and ends at the given coordinates, so the drawn line includes the snap legs.
    route.Path.push_back({fromX, fromY});
    route.Path.push_back(g.Vertices[start]);
    for (uint32_t e : edges) route.Path.push_back(g.Vertices[g.Edges[e].To]);
    route.Path.push_back({toX, toY});
    // The length counts only graph edges; the snap legs to and from the road are not included.
    route.Miles = dist[goal] / kMetresPerMile;

    // Turn list: one entry per stretch of the same street.
    auto nameOf = [&](uint32_t e) {
        const MapShape& s = data->Shapes[g.Edges[e].Shape];
        const QString& n = data->NameOf(s.Name >= 0 ? s.Name : s.Ref);
        return n.isEmpty() ? QStringLiteral("unnamed road") : n;
    };
    size_t i = 0;
    uint32_t from = start;
    double lastBearing = 0.0;
    while (i < edges.size()) {
        const QString name = nameOf(edges[i]);
        const double firstBearing = Bearing(g.Vertices[from], g.Vertices[g.Edges[edges[i]].To]);
        // The first stretch has no previous heading, so it gets "Start on". Later stretches
        // compare their first edge's heading with the last heading of the stretch before.
        const QString verb = i == 0 ? QStringLiteral("Start on") : TurnWord(firstBearing - lastBearing);
        double metres = 0.0;
        while (i < edges.size() && nameOf(edges[i]) == name) {
            metres += g.Edges[edges[i]].Metres;
            const uint32_t to = g.Edges[edges[i]].To;
            // Edges between coincident vertices have no direction, so they leave lastBearing as it
            // was.
            if (g.Vertices[from].X != g.Vertices[to].X || g.Vertices[from].Y != g.Vertices[to].Y)
                lastBearing = Bearing(g.Vertices[from], g.Vertices[to]);
            from = to;
            ++i;
        }
        route.Turns << QStringLiteral("%1 %2, go %3").arg(verb, name, FormatMiles(metres / kMetresPerMile));
    }
    // The closing line repeats the total, formatted the same way as the overall length.
    route.Turns << QStringLiteral("Arrive at the destination (total %1)").arg(FormatMiles(route.Miles));
    return route;
}

} // namespace streetmap
