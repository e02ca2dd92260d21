/*
 * Paints one view of the map from a list of data sets onto a QPainter. Each Render call builds a
 * cPainterJob, which collects the visible shapes once and sorts them by kind. The job then paints
 * areas, line features and roads in that order, so later layers cover earlier ones. Labels go
 * last, in a fixed order: places, line names, house numbers. They share one list of taken
 * rectangles, so a label that comes earlier keeps its space and later ones that would overlap it
 * are dropped.
 */
#include "platform/streetmap/cMapRenderer.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace streetmap {
namespace {

// Metres is the nominal road width on the ground and MinPx the narrowest it may be drawn. Casing
// is the outline drawn in the first road pass. The default style leaves Casing invalid because the
// one kind that reaches it there, Path, uses only Fill.
struct RoadStyle {
    QColor Fill;
    QColor Casing;
    double Metres;
    double MinPx;
};

// With highlightMajor false, every kind that IsMajorHighway accepts is drawn in the Tertiary
// style, so it looks like an ordinary through road.
RoadStyle StyleOf(eShapeKind kind, bool highlightMajor)
{
    if (!highlightMajor && IsMajorHighway(kind)) kind = eShapeKind::Tertiary;
    switch (kind) {
    // Widths in metres are drawn wider than the real carriageway, as on
    // every street map, so streets stay readable at town zoom.
    case eShapeKind::Motorway: return {QColor(0xe8, 0x92, 0xa2), QColor(0xdc, 0x2a, 0x67), 30, 2.6};
    case eShapeKind::Trunk: return {QColor(0xf9, 0xb2, 0x9c), QColor(0xc8, 0x4e, 0x2f), 28, 2.4};
    case eShapeKind::Primary: return {QColor(0xfc, 0xd6, 0xa4), QColor(0xa0, 0x6b, 0x00), 26, 2.2};
    case eShapeKind::Secondary: return {QColor(0xf7, 0xfa, 0xbf), QColor(0x70, 0x7d, 0x05), 23, 1.8};
    case eShapeKind::Tertiary: return {QColor(0xff, 0xff, 0xff), QColor(0x8f, 0x8f, 0x8f), 21, 1.5};
    case eShapeKind::Residential:
    case eShapeKind::Unclassified: return {QColor(0xff, 0xff, 0xff), QColor(0xb0, 0xb0, 0xb0), 18, 1.1};
    case eShapeKind::Service: return {QColor(0xff, 0xff, 0xff), QColor(0xc0, 0xc0, 0xc0), 11, 0.8};
    default: return {QColor(0xb0, 0x80, 0x60), QColor(), 5, 0.8};
    }
}

// Turns ground width into pixels, floored at MinPx and capped at 36. Example: Residential is 18 m;
// at 2 m/px that gives 9 px, at 50 m/px 0.36 px rises to 1.1, and at 0.3 m/px 60 px is cut to 36.
double PixelWidth(const RoadStyle& s, const cMapProjection& view)
{
    return std::clamp(s.Metres / view.MetresPerPixel(), s.MinPx, 36.0);
}

// kWaterLine is shared by lake outlines and by river, canal and stream strokes; kCountyLine by
// county area outlines and county line strokes.
const QColor kWater(0xaa, 0xd3, 0xdf);
const QColor kWaterLine(0x6b, 0xa8, 0xc4);
const QColor kPark(0xc8, 0xfa, 0xcc);
const QColor kAirport(0xe9, 0xe7, 0xe2);
const QColor kLandmark(0xf2, 0xda, 0xd9);
const QColor kCountyLine(0x9e, 0x6a, 0xb5);
const QColor kText(0x33, 0x33, 0x33);

// Liang-Barsky: the part of a segment inside the rectangle (empty if none).
QLineF ClipToRect(const QLineF& line, const QRectF& r)
{
    // t0 and t1 bound the kept part of the segment as fractions from p1 to p2; each edge can only
    // raise t0 (entering) or lower t1 (leaving).
    double t0 = 0.0, t1 = 1.0;
    const double dx = line.dx(), dy = line.dy();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {line.x1() - r.left(), r.right() - line.x1(), line.y1() - r.top(), r.bottom() - line.y1()};
    for (int i = 0; i < 4; ++i) {
        // A zero p means the segment runs parallel to that edge, so it is either wholly outside it
        // (q < 0) or never crosses it.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return {};
            continue;
        }
        // Example: segment (-10,5)-(10,5) and a rectangle from x 0 to 20 give t = -10/-20 = 0.5 on
        // the left edge, so t0 = 0.5 and the result is (0,5)-(10,5).
        const double t = q[i] / p[i];
        if (p[i] < 0.0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        // The empty result is a zero-length QLineF, which callers reject through their
        // minimum-length tests.
        if (t0 > t1) return {};
    }
    return QLineF(line.pointAt(t0), line.pointAt(t1));
}

// Names one shape by its index in a data set. The pointer is borrowed from the MapDataList's
// shared pointers, so it is valid only while the list passed to Render lives.
struct Visible {
    const cMapDataSet* Data;
    uint32_t Shape;
};

// Holds the state of one Render call. Collect must run before any Draw method, because every one
// of them walks Items. The label methods must run after the shape passes, and they depend on each
// other through Taken and Placed.
class cPainterJob {
public:
    cPainterJob(QPainter& p, const cMapProjection& v, const MapLayers& l) : P(p), View(v), Layers(l), Base(p.font())
    {
        // One level of detail is picked for the whole view; LodFor then steps down from it shape
        // by shape.
        Lod = cMapDataSet::LodForDegreesPerPixel(View.DegreesPerPixel());
        Extent = View.Extent();
        // Widens the query by 40 pixels' worth of degrees on each side, so shapes whose boxes lie
        // just outside the view are still collected.
        const double pad = View.DegreesPerPixel() * 40.0;
        Query = {Extent.MinX - pad, Extent.MinY - pad, Extent.MaxX + pad, Extent.MaxY + pad};
    }

    void Collect(const MapDataList& data)
    {
        std::vector<uint32_t> ids;
        for (const auto& d : data) {
            for (int band = 0; band < kBandCount; ++band) {
                // Skips a band once the view is wider than that band is meant for.
                if (View.WidthMiles() > cMapDataSet::BandMaxWidthMiles(band)) continue;
                ids.clear();
                d->ShapesIn(Query, band, ids);
                for (uint32_t id : ids) {
                    const MapShape& s = d->Shapes[id];
                    if (!Wanted(s.Kind)) continue;
                    // Buildings are dropped once the view is wider than 1.5 miles.
                    if (s.Kind == eShapeKind::Building && View.WidthMiles() > 1.5) continue;
                    // Shapes smaller than a pixel add nothing at this zoom.
                    if (IsArea(s.Kind) && std::max(s.Box.Width(), s.Box.Height()) < View.DegreesPerPixel()) continue;
                    Items.push_back({d.get(), id});
                }
            }
        }
        // The stable sort groups Items by kind in enum order, which sets the paint order. Within a
        // kind it keeps collection order: data set, then band, then query result. DrawRoads relies
        // on this grouping to change pens only when the kind changes.
        std::stable_sort(Items.begin(), Items.end(), [](const Visible& a, const Visible& b) {
            return a.Data->Shapes[a.Shape].Kind < b.Data->Shapes[b.Shape].Kind;
        });
    }

    // Maps each layer switch to its kinds. Every kind not listed here, such as roads, buildings,
    // parks, rail and state lines, is always wanted.
    bool Wanted(eShapeKind k) const
    {
        switch (k) {
        case eShapeKind::CountyArea:
        case eShapeKind::CountyLine: return Layers.Counties;
        case eShapeKind::AirportArea:
        case eShapeKind::Runway: return Layers.Airports;
        case eShapeKind::LandmarkArea: return Layers.Landmarks;
        case eShapeKind::WaterArea:
        case eShapeKind::River:
        case eShapeKind::Stream:
        case eShapeKind::Canal: return Layers.LakesRivers;
        default: return true;
        }
    }

    // Projects one part of a shape to pixels. It drops a point when it lies within 0.4 px,
    // counting x and y distance together, of the last kept point. The first point is always kept
    // because the starting last is far away, and the final point is always kept so lines still
    // reach their ends. Example: (10,10), (10.1,10.2), (10.5,10) keeps the first and third points,
    // since 0.1 + 0.2 = 0.3 and 0.5 + 0 = 0.5.
    QPolygonF Polygon(const cMapDataSet& d, const MapShape& s, uint32_t part, int lod) const
    {
        const MapPart& mp = d.Parts[s.LodFirstPart[lod] + part];
        QPolygonF poly;
        poly.reserve(static_cast<int>(mp.Count));
        QPointF last(-1e9, -1e9);
        for (uint32_t i = 0; i < mp.Count; ++i) {
            const MapPoint& pt = d.Points[mp.First + i];
            const QPointF q = View.ToPixel(pt.X, pt.Y);
            if (std::fabs(q.x() - last.x()) + std::fabs(q.y() - last.y()) < 0.4 && i + 1 < mp.Count) continue;
            poly.append(q);
            last = q;
        }
        return poly;
    }

    // When a shape has no parts at the view's level, this steps down to the nearest lower-numbered
    // level that has some. It stops at 0 even when that level is empty, and callers then draw
    // nothing.
    int LodFor(const MapShape& s) const
    {
        int lod = Lod;
        while (lod > 0 && s.LodPartCount[lod] == 0) --lod;
        return lod;
    }

    // Paints only area kinds, each as one path of all its parts. The odd-even rule makes inner
    // rings cut holes. Every area counts in Stats, even one whose kind falls to the default case
    // and is not painted.
    void DrawAreas()
    {
        for (const Visible& v : Items) {
            const MapShape& s = v.Data->Shapes[v.Shape];
            if (!IsArea(s.Kind)) continue;
            const int lod = LodFor(s);
            QPainterPath path;
            path.setFillRule(Qt::OddEvenFill);
            for (uint32_t k = 0; k < s.LodPartCount[lod]; ++k) path.addPolygon(Polygon(*v.Data, s, k, lod));
            ++Stats.Shapes;
            switch (s.Kind) {
            case eShapeKind::CountyArea: {
                // Neighbouring counties get alternating tints.
                static const QColor tints[] = {QColor(0xf4, 0xee, 0xf7), QColor(0xf7, 0xf1, 0xe6), QColor(0xee, 0xf4, 0xf0)};
                // The tint is picked by the shape's index modulo 3, not by looking at which
                // counties border each other.
                P.fillPath(path, tints[v.Shape % 3]);
                QPen pen(kCountyLine, 1.6, Qt::DashDotLine);
                P.strokePath(path, pen);
                break;
            }
            case eShapeKind::Park: P.fillPath(path, kPark); break;
            case eShapeKind::AirportArea:
                P.fillPath(path, kAirport);
                P.strokePath(path, QPen(QColor(0xb0, 0xa8, 0xa0), 1.0));
                break;
            case eShapeKind::LandmarkArea:
                P.fillPath(path, kLandmark);
                P.strokePath(path, QPen(QColor(0xd0, 0xa8, 0xa8), 0.8));
                break;
            case eShapeKind::Building:
                P.fillPath(path, QColor(0xd9, 0xd0, 0xc9));
                P.strokePath(path, QPen(QColor(0xc4, 0xb6, 0xab), 0.8));
                break;
            case eShapeKind::WaterArea:
                P.fillPath(path, kWater);
                P.strokePath(path, QPen(kWaterLine, 0.8));
                break;
            default: break;
            }
        }
    }

    // Strokes every part as an open polyline. The pen stays set on the painter afterwards.
    void StrokeShape(const Visible& v, const QPen& pen)
    {
        const MapShape& s = v.Data->Shapes[v.Shape];
        const int lod = LodFor(s);
        P.setPen(pen);
        for (uint32_t k = 0; k < s.LodPartCount[lod]; ++k) P.drawPolyline(Polygon(*v.Data, s, k, lod));
    }

    void DrawLines()
    {
        // Later passes that need a brush set their own.
        P.setBrush(Qt::NoBrush);
        for (const Visible& v : Items) {
            const MapShape& s = v.Data->Shapes[v.Shape];
            // Areas were painted in DrawAreas and roads are left to DrawRoads, so this pass
            // handles only line features.
            if (IsArea(s.Kind) || IsRoad(s.Kind)) continue;
            ++Stats.Shapes;
            switch (s.Kind) {
            case eShapeKind::River:
                // Width scales with zoom: 30 m at 5 m/px gives 6 px, held between 1.5 and 14 px.
                StrokeShape(v, QPen(kWaterLine, std::clamp(30.0 / View.MetresPerPixel(), 1.5, 14.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                break;
            case eShapeKind::Canal:
            case eShapeKind::Stream:
                StrokeShape(v, QPen(kWaterLine, std::clamp(6.0 / View.MetresPerPixel(), 0.8, 5.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                break;
            case eShapeKind::Runway:
                StrokeShape(v, QPen(QColor(0xbb, 0xbb, 0xcc), std::clamp(45.0 / View.MetresPerPixel(), 2.0, 30.0), Qt::SolidLine, Qt::FlatCap));
                break;
            // Rail is stroked twice: a 3 px solid line, then 1.5 px white dashes on top. The dash
            // pattern of 4 on and 4 off is in units of the pen width.
            case eShapeKind::Rail: {
                const double w = 2.0;
                StrokeShape(v, QPen(QColor(0x70, 0x70, 0x70), w + 1.0));
                QPen dash(Qt::white, w - 0.5, Qt::CustomDashLine, Qt::FlatCap);
                dash.setDashPattern({4, 4});
                StrokeShape(v, dash);
                break;
            }
            case eShapeKind::CountyLine: StrokeShape(v, QPen(kCountyLine, 1.6, Qt::DashDotLine)); break;
            case eShapeKind::StateLine: StrokeShape(v, QPen(QColor(0x8c, 0x4f, 0xa8), 2.5, Qt::DashDotDotLine)); break;
            default: break;
            }
        }
    }

    // Items is sorted by kind, so the pen changes only at the first road of each kind. Stats
    // counts each road once, in pass 1, even when that pass draws nothing for its kind.
    void DrawRoads()
    {
        // Casings of every road first, then the fills, so crossings join.
        // One pen per class; a stroke per road (one path for a whole class
        // was tried: its stroke is several times slower).
        for (int pass = 0; pass < 2; ++pass) {
            eShapeKind current = eShapeKind::Count;
            bool draw = false;
            for (const Visible& v : Items) {
                const MapShape& s = v.Data->Shapes[v.Shape];
                if (!IsRoad(s.Kind)) continue;
                if (s.Kind != current) {
                    current = s.Kind;
                    draw = SetRoadPen(current, pass);
                }
                if (pass == 1) ++Stats.Shapes;
                if (!draw) continue;
                const int lod = LodFor(s);
                for (uint32_t k = 0; k < s.LodPartCount[lod]; ++k) P.drawPolyline(Polygon(*v.Data, s, k, lod));
            }
        }
    }

    // False when the pass draws nothing for the class.
    bool SetRoadPen(eShapeKind kind, int pass)
    {
        // Casings are widened by 1.6 px when the fill is at least 1.5 px wide, else by 0.6 px.
        // Example: a 9 px fill gets a 10.6 px casing, which shows 0.8 px on each side. Below 1.5
        // px the fill is skipped and the road shows as casing only; Residential at 50 m/px is a
        // 1.7 px casing.
        const RoadStyle style = StyleOf(kind, Layers.MajorHighways);
        const double w = PixelWidth(style, View);
        if (kind == eShapeKind::Path) {
            P.setPen(QPen(style.Fill, w, Qt::DashLine, Qt::FlatCap));
            return pass == 1;
        }
        // Square caps and bevel joins: round ones are curves the stroker
        // flattens at every end and node, the largest cost of a street view.
        if (pass == 0) P.setPen(QPen(style.Casing, w + (w >= 1.5 ? 1.6 : 0.6), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        else P.setPen(QPen(style.Fill, w, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        return pass == 0 || w >= 1.5;
    }

    // First come, first served: a label box is kept only if, grown by 2 px on each side, it meets
    // none of the boxes already taken. It is checked by a linear scan over them all.
    bool Reserve(const QRectF& r)
    {
        const QRectF grown = r.adjusted(-2, -2, 2, 2);
        for (const QRectF& o : Taken)
            if (o.intersects(grown)) return false;
        Taken.push_back(grown);
        return true;
    }

    // True when the same text was already placed within px pixels of at.
    bool NearSameText(const QString& text, QPointF at, double px) const
    {
        for (const auto& [t, p] : Placed)
            if (t == text && std::hypot(p.x() - at.x(), p.y() - at.y()) < px) return true;
        return false;
    }

    // Road numbers of the major roads in small boxes, between town zoom
    // and the widest views.
    void DrawRoadNumbers()
    {
        // Road numbers appear only for views wider than 3.2 miles and up to 150 miles. Secondary
        // roads are numbered only up to 25 miles.
        const double w = View.WidthMiles();
        if (w <= 3.2 || w > 150.0) return;
        QFont f = Base;
        f.setPointSizeF(7);
        f.setBold(true);
        const QFontMetricsF fm(f);
        // Keeps boxes 20 px away from the view's edges.
        const QRectF viewRect(20, 20, View.WidthPx() - 40, View.HeightPx() - 40);
        // Walks Items backwards, so kinds late in the enum claim label space first.
        for (auto it = Items.rbegin(); it != Items.rend(); ++it) {
            const MapShape& s = it->Data->Shapes[it->Shape];
            if (s.Ref < 0 || !(IsMajorHighway(s.Kind) || s.Kind == eShapeKind::Secondary)) continue;
            if (s.Kind == eShapeKind::Secondary && w > 25.0) continue;
            const QString& ref = it->Data->NameOf(s.Ref);
            // Only the shape's first part is searched for a spot.
            const QPolygonF poly = Polygon(*it->Data, s, 0, LodFor(s));
            // The label goes at the middle of the first segment whose clipped length is at least
            // 30 px, that has no same number within 300 px, and whose box is free. After that the
            // loop breaks, so each shape gets at most one box.
            for (int i = 0; i + 1 < poly.size(); ++i) {
                const QLineF piece = ClipToRect(QLineF(poly[i], poly[i + 1]), viewRect);
                if (piece.length() < 30.0) continue;
                const QPointF mid = piece.center();
                if (NearSameText(ref, mid, 300.0)) continue;
                const QRectF box(mid.x() - fm.horizontalAdvance(ref) / 2.0 - 3, mid.y() - fm.height() / 2.0 - 1,
                                 fm.horizontalAdvance(ref) + 6, fm.height() + 2);
                if (!Reserve(box)) continue;
                const bool interstate = s.Kind == eShapeKind::Motorway;
                P.setPen(QPen(interstate ? QColor(0xff, 0xff, 0xff) : QColor(0x40, 0x40, 0x40), 1));
                P.setBrush(interstate ? QColor(0x1f, 0x4e, 0x9a) : QColor(0xfa, 0xfa, 0xfa));
                P.drawRoundedRect(box, 3, 3);
                P.setFont(f);
                P.drawText(box, Qt::AlignCenter, ref);
                Placed.push_back({ref, mid});
                ++Stats.Labels;
                break;
            }
        }
    }

    void DrawLineLabels()
    {
        DrawRoadNumbers();
        // Road numbers are tried first at every zoom. Street and water names follow only for views
        // of 3.2 miles or less.
        if (View.WidthMiles() > 3.2) return;
        QFont font = Base;
        font.setPointSizeF(View.WidthMiles() <= 0.6 ? 9.0 : 7.5);
        QFont water = font;
        water.setItalic(true);
        for (auto it = Items.rbegin(); it != Items.rend(); ++it) {
            const MapShape& s = it->Data->Shapes[it->Shape];
            const bool road = IsRoad(s.Kind) && s.Kind != eShapeKind::Path;
            const bool river = s.Kind == eShapeKind::River || s.Kind == eShapeKind::Canal || s.Kind == eShapeKind::Stream;
            // Skips shapes with no name or with nothing at the finest level. The name is laid on
            // the first part at the level LodFor picks.
            if ((!road && !river) || s.Name < 0 || s.LodPartCount[0] == 0) continue;
            const QString& name = it->Data->NameOf(s.Name);
            const QFont& f = road ? font : water;
            const QFontMetricsF fm(f);
            const double textW = fm.horizontalAdvance(name);
            const QPolygonF poly = Polygon(*it->Data, s, 0, LodFor(s));
            // The longest nearly straight run inside the view carries the
            // name; shape nodes that bend it by a few degrees do not break it.
            const QRectF viewRect(0, 0, View.WidthPx(), View.HeightPx());
            double bestLen = 0.0;
            QLineF bestLine;
            // Splits the line into runs. A run grows while each following segment turns less than
            // 6 degrees, either way, from the run's first segment; angleTo gives 0 to 360, so a
            // slight clockwise turn shows as above 354. Each run is clipped to the view as one
            // straight chord, and the longest chord wins.
            for (int i = 0; i + 1 < poly.size();) {
                const QLineF first(poly[i], poly[i + 1]);
                int j = i + 1;
                auto straight = [&](int k) {
                    const double turn = first.angleTo(QLineF(poly[k], poly[k + 1]));
                    return turn < 6.0 || turn > 354.0;
                };
                while (j + 1 < poly.size() && straight(j)) ++j;
                const QLineF clipped = ClipToRect(QLineF(poly[i], poly[j]), viewRect);
                if (clipped.length() > bestLen) {
                    bestLen = clipped.length();
                    bestLine = clipped;
                }
                i = j;
            }
            // The run must be at least 10 px longer than the text.
            if (bestLen < textW + 10.0) continue;
            const QPointF a = bestLine.p1(), b = bestLine.p2();
            double angle = std::atan2(b.y() - a.y(), b.x() - a.x()) * 180.0 / 3.14159265358979323846;
            // Folds the angle into -90..90 so text never reads upside down; 135 degrees becomes
            // -45.
            if (angle > 90.0) angle -= 180.0;
            if (angle < -90.0) angle += 180.0;
            const QPointF mid = (a + b) / 2.0;
            // A street cut into many ways keeps one name per stretch.
            if (NearSameText(name, mid, 250.0)) continue;
            // Reserves an axis-aligned box around the rotated text's half length r plus 5 px.
            // Example: 60 px of text at 0 degrees gives r = 32, so the box is 74 by 10 px.
            const double r = textW / 2.0 + 2.0;
            const double rad = angle * 3.14159265358979323846 / 180.0;
            const double ex = std::fabs(std::cos(rad)) * r + 5, ey = std::fabs(std::sin(rad)) * r + 5;
            if (!Reserve(QRectF(mid.x() - ex, mid.y() - ey, 2 * ex, 2 * ey))) continue;
            P.save();
            P.translate(mid);
            P.rotate(angle);
            // The baseline sits half an ascent below the centre, which centres the text on the
            // line after rotation.
            DrawHalo(name, QPointF(-textW / 2.0, fm.ascent() / 2.0 - 1.0), f, road ? kText : QColor(0x1a, 0x5a, 0x8a));
            P.restore();
            Placed.push_back({name, mid});
            ++Stats.Labels;
        }
    }

    // Text with a white halo. Drawn as offset copies of the glyphs rather
    // than as stroked outlines: glyphs come from the font cache, outlines
    // cost a path each and made labelled views several times slower.
    void DrawHalo(const QString& text, QPointF at, const QFont& font, const QColor& colour)
    {
        P.setFont(font);
        P.setPen(QColor(255, 255, 255, 235));
        // Four copies offset by one pixel up, left, right and down form the halo.
        static constexpr double kOff[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
        for (const auto& o : kOff) P.drawText(at + QPointF(o[0], o[1]), text);
        P.setPen(colour);
        P.drawText(at, text);
    }

    // Cities always show. Other kinds depend on their layer switch and on the view width in miles.
    bool PlaceWanted(const MapPlace& p) const
    {
        const double w = View.WidthMiles();
        switch (p.Kind) {
        case ePlaceKind::City: return true;
        case ePlaceKind::Town: return Layers.SmallCities && w <= 120.0;
        case ePlaceKind::Village: return Layers.SmallCities && w <= 25.0;
        case ePlaceKind::Hamlet:
        case ePlaceKind::Suburb: return Layers.SmallCities && w <= 6.0;
        case ePlaceKind::Airport: return Layers.Airports && w <= 60.0;
        case ePlaceKind::Landmark: return Layers.Landmarks && w <= 4.0;
        }
        // Reached only by a kind the switch does not list.
        return false;
    }

    void DrawHouseNumbers(const MapDataList& data)
    {
        // House numbers show only in views 0.6 miles wide or less, using the unpadded extent. Each
        // one is dropped if its box is taken.
        if (View.WidthMiles() > 0.6) return;
        QFont f = Base;
        f.setPointSizeF(7);
        const QFontMetricsF fm(f);
        for (const auto& d : data)
            for (const MapAddress& a : d->Addresses) {
                if (!Extent.Contains(a.X, a.Y) || a.HouseNumber < 0) continue;
                const QString& n = d->NameOf(a.HouseNumber);
                const QPointF c = View.ToPixel(a.X, a.Y);
                const QRectF r(c.x() - fm.horizontalAdvance(n) / 2.0, c.y() - fm.height() / 2.0, fm.horizontalAdvance(n), fm.height());
                if (!Reserve(r)) continue;
                DrawHalo(n, QPointF(r.left(), r.top() + fm.ascent()), f, QColor(0x66, 0x66, 0x66));
                ++Stats.Labels;
            }
    }

    void DrawPlaces(const MapDataList& data)
    {
        std::vector<std::pair<const cMapDataSet*, const MapPlace*>> places;
        for (const auto& d : data)
            for (const MapPlace& p : d->Places)
                if (Extent.Contains(p.X, p.Y) && PlaceWanted(p)) places.push_back({d.get(), &p});
        // Within a kind, larger populations come first, so they reserve space first. The kind
        // order follows the enum.
        std::stable_sort(places.begin(), places.end(), [](const auto& a, const auto& b) {
            if (a.second->Kind != b.second->Kind) return a.second->Kind < b.second->Kind;
            return a.second->Population > b.second->Population;
        });
        // Water names first: they sit in the middle of their lake.
        if (Layers.LakesRivers) {
            QFont f = Base;
            f.setPointSizeF(8.5);
            f.setItalic(true);
            const QFontMetricsF fm(f);
            for (const Visible& v : Items) {
                const MapShape& s = v.Data->Shapes[v.Shape];
                if (s.Kind != eShapeKind::WaterArea || s.Name < 0) continue;
                const QString& name = v.Data->NameOf(s.Name);
                // A lake is named only if its box is at least 0.8 times the text width in pixels;
                // 100 px of text needs an 80 px wide lake.
                const double pxW = s.Box.Width() / View.DegreesPerPixel();
                if (pxW < fm.horizontalAdvance(name) * 0.8) continue;
                // The name is centred on the lake's bounding box, which may lie outside an
                // irregular lake.
                const QPointF c = View.ToPixel((s.Box.MinX + s.Box.MaxX) / 2.0, (s.Box.MinY + s.Box.MaxY) / 2.0);
                const QRectF r(c.x() - fm.horizontalAdvance(name) / 2.0, c.y() - fm.height() / 2.0, fm.horizontalAdvance(name), fm.height());
                if (!Reserve(r)) continue;
                DrawHalo(name, QPointF(r.left(), r.top() + fm.ascent()), f, QColor(0x1a, 0x5a, 0x8a));
                ++Stats.Labels;
            }
        }
        // County names, faint, in the middle of a county that fills a good
        // part of the view.
        if (Layers.Counties) {
            QFont f = Base;
            f.setPointSizeF(10);
            f.setItalic(true);
            f.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
            const QFontMetricsF fm(f);
            for (const Visible& v : Items) {
                const MapShape& s = v.Data->Shapes[v.Shape];
                if (s.Kind != eShapeKind::CountyArea || s.Name < 0) continue;
                const double pxW = s.Box.Width() / View.DegreesPerPixel();
                // Counties narrower than 150 px or wider than 4000 px on screen go unnamed.
                if (pxW < 150.0 || pxW > 4000.0) continue;
                const QString name = v.Data->NameOf(s.Name).toUpper();
                // Clips the county box to the view so the name stays in the visible part.
                MapRect shown = s.Box;
                shown.MinX = std::max(shown.MinX, Extent.MinX);
                shown.MaxX = std::min(shown.MaxX, Extent.MaxX);
                shown.MinY = std::max(shown.MinY, Extent.MinY);
                shown.MaxY = std::min(shown.MaxY, Extent.MaxY);
                // Low in the visible part, away from the town names.
                const QPointF c = View.ToPixel((shown.MinX + shown.MaxX) / 2.0, shown.MinY + shown.Height() * 0.15);
                const QRectF r(c.x() - fm.horizontalAdvance(name) / 2.0, c.y() - fm.height() / 2.0, fm.horizontalAdvance(name), fm.height());
                if (!Reserve(r)) continue;
                DrawHalo(name, QPointF(r.left(), r.top() + fm.ascent()), f, QColor(0x9e, 0x6a, 0xb5));
                ++Stats.Labels;
            }
        }
        for (const auto& [d, p] : places) {
            QFont f = Base;
            QColor colour = QColor(0x20, 0x20, 0x20);
            QString marker;
            switch (p->Kind) {
            case ePlaceKind::City: f.setPointSizeF(13); f.setBold(true); break;
            case ePlaceKind::Town: f.setPointSizeF(11); f.setBold(true); break;
            case ePlaceKind::Village: f.setPointSizeF(9.5); break;
            case ePlaceKind::Hamlet:
            case ePlaceKind::Suburb: f.setPointSizeF(8.5); colour = QColor(0x50, 0x50, 0x50); break;
            case ePlaceKind::Airport: f.setPointSizeF(8.5); colour = QColor(0x4a, 0x4a, 0x8a); marker = QString(QChar(0x2708)); break;
            case ePlaceKind::Landmark: f.setPointSizeF(8); colour = QColor(0x73, 0x4a, 0x08); marker = QString(QChar(0x2605)); break;
            }
            const QString& name = d->NameOf(p->Name);
            const QFontMetricsF fm(f);
            const QPointF c = View.ToPixel(p->X, p->Y);
            const double w = fm.horizontalAdvance(name);
            QRectF r(c.x() - w / 2.0, c.y() - fm.height() / 2.0, w, fm.height());
            // With a marker, the marker sits on the point and the name moves down by 0.8 of a line
            // height. Only the name's box is reserved.
            if (!marker.isEmpty()) r.translate(0, fm.height() * 0.8);
            if (!Reserve(r)) continue;
            if (!marker.isEmpty()) {
                QFont mf = f;
                // The marker is drawn 3 points larger than the name.
                mf.setPointSizeF(f.pointSizeF() + 3);
                const QFontMetricsF mfm(mf);
                DrawHalo(marker, QPointF(c.x() - mfm.horizontalAdvance(marker) / 2.0, c.y() + mfm.ascent() / 2.0 - 1), mf, colour);
            }
            DrawHalo(name, QPointF(r.left(), r.top() + fm.ascent()), f, colour);
            ++Stats.Labels;
        }
    }

    QPainter& P;
    const cMapProjection& View;
    const MapLayers& Layers;
    // Each label starts from this font, whatever font the previous label set.
    const QFont Base; // labels start from it, whatever the last label set
    int Lod = 0;
    // Extent is the exact view, used for places, house numbers and county clipping. Query is the
    // padded box used to collect shapes.
    MapRect Extent, Query;
    std::vector<Visible> Items;
    // Taken and Placed are shared by every label pass.
    std::vector<QRectF> Taken;
    std::vector<std::pair<QString, QPointF>> Placed;
    RenderStats Stats;
};

} // namespace

QColor cMapRenderer::BackgroundColor() { return QColor(0xf2, 0xef, 0xe9); }

// The outer save and restore return the painter to the caller's state. The callback gets its own
// save and restore, so its pen, brush or transform cannot change the labels drawn after it.
RenderStats cMapRenderer::Render(QPainter& painter, const cMapProjection& view, const MapDataList& data,
                                 const MapLayers& layers, const QString& note,
                                 const std::function<void(QPainter&)>& beneathLabels)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(QRectF(0, 0, view.WidthPx(), view.HeightPx()), BackgroundColor());
    cPainterJob job(painter, view, layers);
    job.Collect(data);
    job.DrawAreas();
    job.DrawLines();
    job.DrawRoads();
    if (beneathLabels) {
        painter.save();
        beneathLabels(painter);
        painter.restore();
    }
    // Place names first: they matter most and the others make room.
    job.DrawPlaces(data);
    job.DrawLineLabels();
    job.DrawHouseNumbers(data);
    // Without data the grid is all there is to see, so it shows whatever
    // the switch says.
    if (layers.LatLongGrid || data.empty()) DrawGrid(painter, view);
    if (!note.isEmpty()) DrawNote(painter, view, note);
    painter.restore();
    // Returns the counts gathered during all the passes.
    return job.Stats;
}

// Returns the largest step that still gives at least four lines across. Example: 3 degrees fails
// down to 1 (3 lines) and takes 0.5 (6 lines). Spans too small for any step get the smallest one.
double cMapRenderer::GridStep(double degreesAcross)
{
    static constexpr double kSteps[] = {20.0, 10.0, 5.0, 2.0, 1.0, 0.5, 0.25, 0.1, 0.05, 0.02, 0.01, 0.005, 0.002, 0.001, 0.0005, 0.0002, 0.0001};
    for (double s : kSteps)
        if (degreesAcross / s >= 4.0) return s;
    return kSteps[std::size(kSteps) - 1];
}

void cMapRenderer::DrawGrid(QPainter& painter, const cMapProjection& view)
{
    const MapRect e = view.Extent();
    const double step = GridStep(std::max(e.Width(), e.Height()));
    // The decimals follow the step size; a step of 0.5 prints one decimal.
    const int decimals = step >= 1.0 ? 0 : step >= 0.1 ? 1 : step >= 0.01 ? 2 : step >= 0.001 ? 3 : 4;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(0x50, 0x70, 0xa0, 120), 1.0, Qt::DotLine));
    QFont f = painter.font();
    f.setPointSizeF(7.5);
    painter.setFont(f);
    // Lines start at the first multiple of the step at or past the view's edge. Longitude labels
    // run along the bottom edge and latitude labels along the left.
    for (double x = std::ceil(e.MinX / step) * step; x <= e.MaxX; x += step) {
        const double px = view.LongitudeToPixel(x);
        painter.drawLine(QPointF(px, 0), QPointF(px, view.HeightPx()));
        painter.drawText(QPointF(px + 3, view.HeightPx() - 4), QString::number(x, 'f', decimals));
    }
    for (double y = std::ceil(e.MinY / step) * step; y <= e.MaxY; y += step) {
        const double py = view.LatitudeToPixel(y);
        painter.drawLine(QPointF(0, py), QPointF(view.WidthPx(), py));
        painter.drawText(QPointF(3, py - 3), QString::number(y, 'f', decimals));
    }
    painter.restore();
}

void cMapRenderer::DrawScaleBar(QPainter& painter, const cMapProjection& view, QPointF topLeft)
{
    // The longest round distance that fits in 120 pixels.
    const double milesPerPx = view.MilesPerPixel();
    // Each loop keeps the last, and so the largest, entry that fits in 120 px, and any mile entry
    // that fits replaces the feet. Example: at 0.01 mi/px, 2000 ft fits as 38 px, then 1 mi fits
    // as 100 px and 2 mi does not, so the bar reads 1 mi. If not even 1 ft fits, nothing is drawn.
    static constexpr double kFeet[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000};
    static constexpr double kMiles[] = {0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500};
    double miles = 0.0;
    QString text;
    for (double ft : kFeet)
        if (ft / 5280.0 / milesPerPx <= 120.0) {
            miles = ft / 5280.0;
            text = QStringLiteral("%1 ft").arg(ft);
        }
    for (double mi : kMiles)
        if (mi / milesPerPx <= 120.0) {
            miles = mi;
            text = QStringLiteral("%1 mi").arg(mi);
        }
    if (miles <= 0.0) return;
    const double len = miles / milesPerPx;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The backing box runs from 14 px above topLeft to 10 px below it, covering both the text and
    // the bar.
    painter.fillRect(QRectF(topLeft.x() - 4, topLeft.y() - 14, len + 8, 24), QColor(255, 255, 255, 190));
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(QPointF(topLeft.x(), topLeft.y() + 6), QPointF(topLeft.x() + len, topLeft.y() + 6));
    painter.drawLine(QPointF(topLeft.x(), topLeft.y()), QPointF(topLeft.x(), topLeft.y() + 6));
    painter.drawLine(QPointF(topLeft.x() + len, topLeft.y()), QPointF(topLeft.x() + len, topLeft.y() + 6));
    QFont f = painter.font();
    f.setPointSizeF(7.5);
    painter.setFont(f);
    painter.drawText(QPointF(topLeft.x() + 2, topLeft.y() - 2), text);
    painter.restore();
}

void cMapRenderer::DrawNote(QPainter& painter, const cMapProjection& view, const QString& note)
{
    painter.save();
    QFont f = painter.font();
    f.setPointSizeF(10);
    painter.setFont(f);
    // The note wraps within the middle 80% of the view. Its measured box is padded by 12 and 8 px.
    // The text is then drawn into the same area with the same flags, so it lands inside that box.
    const QRectF area(view.WidthPx() * 0.1, 0, view.WidthPx() * 0.8, view.HeightPx());
    QRectF box = painter.boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, note);
    box.adjust(-12, -8, 12, 8);
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    painter.setBrush(QColor(255, 255, 240, 235));
    painter.drawRoundedRect(box, 6, 6);
    painter.setPen(QColor(0x30, 0x30, 0x30));
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, note);
    painter.restore();
}

} // namespace streetmap
