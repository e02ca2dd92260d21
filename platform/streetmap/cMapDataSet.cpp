/*
 * Builds and queries the in-memory map of one extract. While the source is read, AddName interns
 * names, and AddShape appends each ring's points to Points with a Parts entry and grows both the
 * shape's box and the set's box. Finish then adds simplified copies of every shape for detail
 * levels 1 to 5, sorts addresses by longitude and calls BuildIndex. BuildIndex splits the set's
 * box into a square grid and records, per visibility band, which shape boxes touch each cell;
 * ShapesIn walks only the cells a view covers. The grid depends on Box and Shapes, so it must be
 * rebuilt after either changes.
 */
#include "platform/streetmap/cMapDataSet.h"

#include <algorithm>
#include <cmath>

namespace streetmap {
namespace {

// Simplification tolerance per level, in degrees; level 0 keeps every point. LodForDegreesPerPixel
// picks the highest level whose tolerance is at most one pixel.
constexpr double kLodTolerance[kLodCount] = {0.0, 0.000005, 0.00002, 0.0001, 0.0005, 0.002};

// Squared distance from p to segment a-b: t projects p onto the line and is clamped to the
// segment's ends, and a zero-length segment measures to a. Example: p=(1,1), a=(0,0), b=(2,0)
// gives t=0.5 and a squared distance of 1.
double SegmentDistance2(const MapPoint& p, const MapPoint& a, const MapPoint& b)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0.0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.X + t * dx - p.X, ey = a.Y + t * dy - p.Y;
    return ex * ex + ey * ey;
}

// Douglas-Peucker without recursion, so long rivers cannot blow the stack.
std::vector<MapPoint> Simplify(const MapPoint* pts, uint32_t count, double tolerance)
{
    // Rings of one or two points, and level 0 with its zero tolerance, are copied unchanged.
    if (count <= 2 || tolerance <= 0.0) return {pts, pts + count};
    std::vector<char> keep(count, 0);
    keep[0] = keep[count - 1] = 1;
    std::vector<std::pair<uint32_t, uint32_t>> stack{{0, count - 1}};
    const double tol2 = tolerance * tolerance;
    while (!stack.empty()) {
        const auto [a, b] = stack.back();
        stack.pop_back();
        double worst = -1.0;
        uint32_t worstIndex = a;
        // Finds the point between a and b that lies farthest from the chord. If it is beyond
        // tolerance, it is kept and both halves are examined; otherwise every point between a and
        // b is dropped. Comparing squared distances avoids square roots.
        for (uint32_t i = a + 1; i < b; ++i) {
            const double d = SegmentDistance2(pts[i], pts[a], pts[b]);
            if (d > worst) {
                worst = d;
                worstIndex = i;
            }
        }
        if (worst > tol2) {
            keep[worstIndex] = 1;
            stack.push_back({a, worstIndex});
            stack.push_back({worstIndex, b});
        }
    }
    std::vector<MapPoint> out;
    for (uint32_t i = 0; i < count; ++i)
        if (keep[i]) out.push_back(pts[i]);
    return out;
}

} // namespace

// An empty name maps to -1, the unnamed index; equal names share one index.
int32_t cMapDataSet::AddName(const QString& name)
{
    if (name.isEmpty()) return -1;
    const auto it = mNameLookup.constFind(name);
    if (it != mNameLookup.constEnd()) return it.value();
    const int32_t index = static_cast<int32_t>(Names.size());
    Names.push_back(name);
    mNameLookup.insert(name, index);
    return index;
}

const QString& cMapDataSet::NameOf(int32_t index) const
{
    // Any out-of-range index, -1 included, gives a shared empty string rather than failing.
    static const QString empty;
    if (index < 0 || static_cast<size_t>(index) >= Names.size()) return empty;
    return Names[static_cast<size_t>(index)];
}

uint32_t cMapDataSet::AddShape(eShapeKind kind, uint8_t flags, int32_t name, int32_t ref,
                               const std::vector<std::vector<MapPoint>>& rings)
{
    MapShape s;
    s.Kind = kind;
    s.Flags = flags;
    s.Name = name;
    s.Ref = ref;
    s.Box = MapRect::Empty();
    // Every level starts at the current end of Parts with no parts; level 0 is counted up below,
    // and Finish fills the other levels.
    s.LodFirstPart.fill(static_cast<uint32_t>(Parts.size()));
    s.LodPartCount.fill(0);
    for (const auto& ring : rings) {
        // Rings of fewer than two points are skipped, so a shape can end up with no parts and an
        // empty box.
        if (ring.size() < 2) continue;
        Parts.push_back({static_cast<uint32_t>(Points.size()), static_cast<uint32_t>(ring.size())});
        for (const MapPoint& p : ring) {
            Points.push_back(p);
            s.Box.Extend(p.X, p.Y);
            Box.Extend(p.X, p.Y);
        }
        ++s.LodPartCount[0];
    }
    Shapes.push_back(s);
    return static_cast<uint32_t>(Shapes.size() - 1);
}

// Band 0 is the coarsest: its shapes are drawn at any width, and higher bands only in narrower
// views (see BandMaxWidthMiles). Kinds not listed fall into band 4 with buildings.
int cMapDataSet::BandOf(eShapeKind kind)
{
    switch (kind) {
    case eShapeKind::Motorway:
    case eShapeKind::Trunk:
    case eShapeKind::StateLine:
    case eShapeKind::River:
    case eShapeKind::WaterArea:
    case eShapeKind::CountyArea:
    case eShapeKind::CountyLine:
    case eShapeKind::AirportArea:
        return 0;
    case eShapeKind::Primary:
    case eShapeKind::Secondary:
    case eShapeKind::Canal:
    case eShapeKind::Rail:
    case eShapeKind::Park:
    case eShapeKind::Runway:
        return 1;
    case eShapeKind::Tertiary:
    case eShapeKind::Stream:
    case eShapeKind::Unclassified:
    case eShapeKind::LandmarkArea:
        return 2;
    case eShapeKind::Residential:
        return 3;
    case eShapeKind::Building:
        return 4;
    default:
        return 4;
    }
}

double cMapDataSet::BandMaxWidthMiles(int band)
{
    // Example: a 20-mile view draws bands 0 to 2, since band 3 stops at 8 miles. Out-of-range
    // bands are clamped.
    static constexpr double kMax[kBandCount] = {1e9, 120.0, 25.0, 8.0, 2.5};
    return kMax[std::clamp(band, 0, kBandCount - 1)];
}

double cMapDataSet::LodTolerance(int lod) { return kLodTolerance[std::clamp(lod, 0, kLodCount - 1)]; }

// Example: at 0.00003 degrees per pixel the tolerances 0.000005 and 0.00002 pass, so level 2 is
// chosen; below 0.000005, level 0 is kept.
int cMapDataSet::LodForDegreesPerPixel(double degreesPerPixel)
{
    int lod = 0;
    for (int i = 1; i < kLodCount; ++i)
        if (kLodTolerance[i] <= degreesPerPixel) lod = i;
    return lod;
}

void cMapDataSet::Finish()
{
    for (MapShape& s : Shapes) {
        const bool area = IsArea(s.Kind);
        // The level-0 range is read once and each part is copied by value, because Parts and
        // Points grow inside these loops and references into them could be invalidated.
        const uint32_t first0 = s.LodFirstPart[0], count0 = s.LodPartCount[0];
        for (int lod = 1; lod < kLodCount; ++lod) {
            s.LodFirstPart[lod] = static_cast<uint32_t>(Parts.size());
            s.LodPartCount[lod] = 0;
            for (uint32_t p = first0; p < first0 + count0; ++p) {
                const MapPart part = Parts[p];
                std::vector<MapPoint> simple = Simplify(&Points[part.First], part.Count, kLodTolerance[lod]);
                // Simplified pieces too short to draw are dropped: areas need at least four points
                // and lines two, so a level can hold fewer parts than level 0.
                if (simple.size() < (area ? 4u : 2u)) continue;
                Parts.push_back({static_cast<uint32_t>(Points.size()), static_cast<uint32_t>(simple.size())});
                Points.insert(Points.end(), simple.begin(), simple.end());
                ++s.LodPartCount[lod];
            }
        }
    }
    // Sorted here so AddressesBetween can binary-search; the cache check requires the same order.
    std::sort(Addresses.begin(), Addresses.end(), [](const MapAddress& a, const MapAddress& b) { return a.X < b.X; });
    // Shapes already grew Box in AddShape. Places, addresses and address lines are added now,
    // before BuildIndex sizes the grid from Box.
    for (const MapPlace& p : Places) Box.Extend(p.X, p.Y);
    for (const MapAddress& a : Addresses) Box.Extend(a.X, a.Y);
    for (const MapAddressLine& l : AddressLines) {
        Box.Extend(l.Box.MinX, l.Box.MinY);
        Box.Extend(l.Box.MaxX, l.Box.MaxY);
    }
    // The lookup is only needed while names are being added.
    mNameLookup.clear();
    BuildIndex();
}

// Clamped while still a double: a far-off or broken coordinate must not
// overflow the conversion to a cell number.
static int CellNumber(double offset, double cellSize, int cells)
{
    // Example: offset 0.35 with cell size 0.1 in a 4-cell row gives 3, the last cell. 7.0 is
    // clamped to 3 and -0.2 to 0, so points outside Box land in the edge cells.
    const double cell = std::floor(offset / cellSize);
    if (!(cell >= 0.0)) return 0;  // also NaN
    return cell >= cells - 1 ? cells - 1 : static_cast<int>(cell);
}

void cMapDataSet::CellOf(double x, double y, int& cx, int& cy) const
{
    cx = CellNumber(x - Box.MinX, mCellW, mCellsX);
    cy = CellNumber(y - Box.MinY, mCellH, mCellsY);
}

void cMapDataSet::BuildIndex()
{
    // About four shapes per cell on average: 10 000 shapes give a 50×50 grid, with at least 1 and
    // at most 512 cells a side.
    const int side = std::clamp(static_cast<int>(std::sqrt(Shapes.size() / 4.0)), 1, 512);
    mCellsX = mCellsY = side;
    // A non-finite width or height falls back to 1-degree cells, and the 1e-9 floor keeps a
    // zero-width box from giving zero-size cells.
    mCellW = std::isfinite(Box.Width()) ? std::max(1e-9, Box.Width() / side) : 1.0;
    mCellH = std::isfinite(Box.Height()) ? std::max(1e-9, Box.Height() / side) : 1.0;
    const size_t cells = static_cast<size_t>(mCellsX) * mCellsY;
    for (int band = 0; band < kBandCount; ++band) {
        BandGrid& g = mGrids[band];
        // Counting sort into compressed rows. Counts are shifted one slot, so the running sum
        // turns them into each cell's start offset. Example: per-cell counts 2, 0, 1 become starts
        // 0, 2, 2, 3. A second pass then fills Ids.
        std::vector<uint32_t> counts(cells + 1, 0);
        auto forCells = [&](const MapShape& s, auto&& fn) {
            int x0, y0, x1, y1;
            CellOf(s.Box.MinX, s.Box.MinY, x0, y0);
            CellOf(s.Box.MaxX, s.Box.MaxY, x1, y1);
            for (int cy = y0; cy <= y1; ++cy)
                for (int cx = x0; cx <= x1; ++cx) fn(static_cast<size_t>(cy) * mCellsX + cx);
        };
        for (const MapShape& s : Shapes)
            if (BandOf(s.Kind) == band) forCells(s, [&](size_t c) { ++counts[c + 1]; });
        for (size_t c = 0; c < cells; ++c) counts[c + 1] += counts[c];
        g.CellStart = counts;
        g.Ids.assign(counts[cells], 0);
        // fill[c] starts at cell c's first slot and advances as ids are placed; shapes are visited
        // in index order, so the ids within a cell ascend.
        std::vector<uint32_t> fill(counts.begin(), counts.end() - 1);
        for (uint32_t i = 0; i < Shapes.size(); ++i)
            if (BandOf(Shapes[i].Kind) == band) forCells(Shapes[i], [&](size_t c) { g.Ids[fill[c]++] = i; });
    }
}

void cMapDataSet::ShapesIn(const MapRect& rect, int band, std::vector<uint32_t>& out) const
{
    // Returns nothing when the set has no shapes, the rectangle misses the whole set, the band is
    // invalid, or no index has been built.
    if (Shapes.empty() || !rect.Intersects(Box) || band < 0 || band >= kBandCount) return;
    const BandGrid& g = mGrids[band];
    if (g.CellStart.empty()) return;
    int x0, y0, x1, y1;
    CellOf(rect.MinX, rect.MinY, x0, y0);
    CellOf(rect.MaxX, rect.MaxY, x1, y1);
    for (int cy = y0; cy <= y1; ++cy) {
        for (int cx = x0; cx <= x1; ++cx) {
            const size_t c = static_cast<size_t>(cy) * mCellsX + cx;
            for (uint32_t k = g.CellStart[c]; k < g.CellStart[c + 1]; ++k) {
                const uint32_t id = g.Ids[k];
                const MapShape& s = Shapes[id];
                // A shape spans several cells: report it only from the first
                // cell of the query that it touches.
                int sx, sy;
                CellOf(s.Box.MinX, s.Box.MinY, sx, sy);
                // Example: a shape whose box starts in cell (2,3), for a query starting at cell
                // (4,1), is reported only from cell (4,3). A shape that starts inside the query is
                // reported from its own first cell.
                if (std::max(sx, x0) != cx || std::max(sy, y0) != cy) continue;
                // Cells are coarse, so this box test drops shapes that share a cell with the query
                // but miss the rectangle.
                if (s.Box.Intersects(rect)) out.push_back(id);
            }
        }
    }
}

std::pair<size_t, size_t> cMapDataSet::AddressesBetween(double minX, double maxX) const
{
    // Half-open index range of the addresses with minX <= X <= maxX; it depends on the longitude
    // order set by Finish.
    const auto lo = std::lower_bound(Addresses.begin(), Addresses.end(), minX,
                                     [](const MapAddress& a, double x) { return a.X < x; });
    const auto hi = std::upper_bound(lo, Addresses.end(), maxX, [](double x, const MapAddress& a) { return x < a.X; });
    return {static_cast<size_t>(lo - Addresses.begin()), static_cast<size_t>(hi - Addresses.begin())};
}

std::vector<MapPoint> cMapDataSet::ShapePart(const MapShape& s, int lod, uint32_t part) const
{
    // part counts from the level's first part and must be below LodPartCount[lod]; the points are
    // returned as a new vector.
    const MapPart& p = Parts[s.LodFirstPart[lod] + part];
    return {Points.begin() + p.First, Points.begin() + p.First + p.Count};
}

} // namespace streetmap
