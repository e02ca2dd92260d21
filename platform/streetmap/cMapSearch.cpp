/*
 * Answers location queries over the data sets in mData. FindClosestAddress turns a point into one
 * tab-separated address line. It prefers a point address, then a number interpolated on an address
 * line, then the nearest named road, and fills gaps from the nearest town. FindCity and FindStreet
 * search by name, and ParseCoordinates reads typed latitude and longitude. Every distance is
 * measured on a local flat approximation around the points, using a mean Earth radius.
 */
#include "platform/streetmap/cMapSearch.h"

#include "platform/streetmap/MapDistance.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>

namespace streetmap {
namespace {

constexpr double kEarthRadius = 6371008.8;
constexpr double kRad = 3.14159265358979323846 / 180.0;
// Written in place of any empty address field.
const QString kNone = QStringLiteral("N/A");

// How many degrees of longitude a distance spans at a latitude (a little
// more, to be safe near the poles of the box).
double DegreesOfLongitude(double metres, double latitude)
{
    // Example: 1000 m at latitude 60 is 1000 / (111195 × 0.5) ≈ 0.0180 degrees, or about 0.0182
    // with the 1% margin. The cosine is floored at 0.01 so the span stays finite near the poles.
    return metres / (kEarthRadius * kRad * std::max(0.01, std::cos(latitude * kRad))) * 1.01 + 1e-9;
}

// Settlements are every kind except airports and landmarks.
bool IsSettlement(ePlaceKind k) { return k != ePlaceKind::Airport && k != ePlaceKind::Landmark; }

} // namespace

// Scales the longitude difference by the cosine of the mean latitude; 0.01 degrees of longitude at
// the equator is about 1112 m.
double cMapSearch::LocalMetres(double x1, double y1, double x2, double y2)
{
    const double dx = (x2 - x1) * kRad * std::cos((y1 + y2) * 0.5 * kRad);
    const double dy = (y2 - y1) * kRad;
    return kEarthRadius * std::sqrt(dx * dx + dy * dy);
}

// For callers that do not need the position along the segment.
double cMapSearch::SegmentMetres(double px, double py, const MapPoint& a, const MapPoint& b)
{
    double along = 0.0;
    return SegmentMetres(px, py, a, b, along);
}

double cMapSearch::SegmentMetres(double px, double py, const MapPoint& a, const MapPoint& b, double& along)
{
    // Work in a local plane around the point, in metres.
    const double k = std::cos(py * kRad);
    // Longitudes are scaled by the cosine of the point's latitude; degrees become metres only at
    // the end.
    const double ax = (a.X - px) * k, ay = a.Y - py, bx = (b.X - px) * k, by = b.Y - py;
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    // t is the projection of the point onto the segment as a fraction of its length. A zero-length
    // segment uses t = 0, so the distance is to a.
    double t = len2 > 0.0 ? -(ax * dx + ay * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    along = t;
    const double ex = ax + t * dx, ey = ay + t * dy;
    return std::sqrt(ex * ex + ey * ey) * kRad * kEarthRadius;
}

// Example: Start 100, End 198, Step 2 at fraction 0.3 gives raw 129.4, which is 14.7 steps,
// rounded to 15, so the result is 130 and stays even. A Step of 0 or less counts as 1, and the
// result is held inside the line's range.
int cMapSearch::InterpolatedNumber(const MapAddressLine& line, double fraction)
{
    const double raw = line.Start + (line.End - line.Start) * std::clamp(fraction, 0.0, 1.0);
    const int step = std::max(1, line.Step);
    // Whole steps from the start keep the side's parity.
    const int steps = static_cast<int>(std::lround((raw - line.Start) / step));
    const int number = line.Start + steps * step;
    return std::clamp(number, std::min(line.Start, line.End), std::max(line.Start, line.End));
}

cMapSearch::LineHit cMapSearch::NearestAddressLine(double x, double y, double radiusMetres) const
{
    LineHit best;
    const double degY = radiusMetres / (kEarthRadius * kRad);
    const MapRect query{x - DegreesOfLongitude(radiusMetres, y), y - degY, x + DegreesOfLongitude(radiusMetres, y), y + degY};
    for (const auto& d : mData)
        for (const MapAddressLine& line : d->AddressLines) {
            // Lines with fewer than two points have no segment and are skipped.
            if (!line.Box.Intersects(query) || line.PointCount < 2) continue;
            const MapPoint* pts = &d->LinePoints[line.FirstPoint];
            double total = 0.0;
            std::vector<double> lengths;
            for (uint32_t i = 0; i + 1 < line.PointCount; ++i) {
                lengths.push_back(LocalMetres(pts[i].X, pts[i].Y, pts[i + 1].X, pts[i + 1].Y));
                total += lengths.back();
            }
            double before = 0.0;
            for (uint32_t i = 0; i + 1 < line.PointCount; ++i) {
                double t = 0.0;
                const double m = SegmentMetres(x, y, pts[i], pts[i + 1], t);
                // The fraction is the distance along the whole line to the closest point, divided
                // by its length. Example: with segments of 30 m and 70 m and the closest point
                // halfway along the second, (30 + 35) / 100 = 0.65.
                if (m < best.Metres) best = {d.get(), &line, m, total > 0.0 ? (before + t * lengths[i]) / total : 0.0};
                before += lengths[i];
            }
        }
    // A hit farther than the radius is reported as no hit, with a null Data.
    if (best.Metres > radiusMetres) best.Data = nullptr;
    return best;
}

// Searches every band at any zoom, and measures only segments of the finest level. Paths and roads
// with neither a name nor a ref are skipped.
cMapSearch::RoadHit cMapSearch::NearestNamedRoad(double x, double y, double radiusMetres) const
{
    RoadHit best;
    const double degY = radiusMetres / (kEarthRadius * kRad);
    const double degX = degY / std::max(0.01, std::cos(y * kRad));
    const MapRect query{x - degX, y - degY, x + degX, y + degY};
    std::vector<uint32_t> ids;
    for (const auto& d : mData) {
        ids.clear();
        for (int band = 0; band < kBandCount; ++band) d->ShapesIn(query, band, ids);
        for (uint32_t id : ids) {
            const MapShape& s = d->Shapes[id];
            if (!IsRoad(s.Kind) || s.Kind == eShapeKind::Path || (s.Name < 0 && s.Ref < 0)) continue;
            for (uint32_t k = 0; k < s.LodPartCount[0]; ++k) {
                const MapPart& part = d->Parts[s.LodFirstPart[0] + k];
                for (uint32_t i = 0; i + 1 < part.Count; ++i) {
                    const double m = SegmentMetres(x, y, d->Points[part.First + i], d->Points[part.First + i + 1]);
                    if (m < best.Metres) best = {d.get(), id, m};
                }
            }
        }
    }
    if (best.Metres > radiusMetres) best.Data = nullptr;
    return best;
}

QString cMapSearch::NearestPlaceName(double x, double y, double maxMiles) const
{
    // Suburbs are skipped as well as airports and landmarks. Because the test is <=, a later place
    // at the same distance replaces an earlier one. The result is empty when no place is within
    // maxMiles.
    double best = maxMiles * kMetresPerMile;
    QString name;
    for (const auto& d : mData)
        for (const MapPlace& p : d->Places) {
            if (!IsSettlement(p.Kind) || p.Kind == ePlaceKind::Suburb) continue;
            const double m = LocalMetres(x, y, p.X, p.Y);
            if (m <= best) {
                best = m;
                name = d->NameOf(p.Name);
            }
        }
    return name;
}

QString cMapSearch::FindClosestAddress(double x, double y, double radiusMiles) const
{
    // The negated test also rejects a NaN radius.
    if (!std::isfinite(x) || !std::isfinite(y) || !(radiusMiles >= 0.0)) return {};
    const double radius = radiusMiles * kMetresPerMile;
    const cMapDataSet* addrData = nullptr;
    const MapAddress* addr = nullptr;
    double addrMetres = radius;
    for (const auto& d : mData) {
        const double dx = DegreesOfLongitude(radius, y);
        const auto [first, last] = d->AddressesBetween(x - dx, x + dx);
        for (size_t i = first; i < last; ++i) {
            const MapAddress& a = d->Addresses[i];
            const double m = LocalMetres(x, y, a.X, a.Y);
            if (m <= addrMetres) {
                addrMetres = m;
                addr = &a;
                addrData = d.get();
            }
        }
    }
    const RoadHit road = NearestNamedRoad(x, y, radius);
    // Address lines are searched only when no point address is in range. The road is looked up in
    // every case, so it can fill a street name that is missing.
    const LineHit line = addr ? LineHit{} : NearestAddressLine(x, y, radius);
    QString street, city, house, state, postcode;
    if (addr) {
        street = addrData->NameOf(addr->Street);
        if (street.isEmpty() && road.Data) street = road.Data->NameOf(road.Data->Shapes[road.Shape].Name);
        city = addrData->NameOf(addr->City);
        if (city.isEmpty()) city = NearestPlaceName(addr->X, addr->Y, 15.0);
        house = addrData->NameOf(addr->HouseNumber);
        state = addrData->NameOf(addr->State);
        postcode = addrData->NameOf(addr->Postcode);
    } else if (line.Data) {
        const MapAddressLine& l = *line.Line;
        street = line.Data->NameOf(l.Street);
        if (street.isEmpty() && road.Data) street = road.Data->NameOf(road.Data->Shapes[road.Shape].Name);
        city = line.Data->NameOf(l.City);
        if (city.isEmpty()) city = NearestPlaceName(x, y, 15.0);
        house = QString::number(InterpolatedNumber(l, line.Fraction));
        state = line.Data->NameOf(l.State);
        postcode = line.Data->NameOf(l.Postcode);
    } else if (road.Data) {
        const MapShape& s = road.Data->Shapes[road.Shape];
        // Falls back to the road's ref when it has no name.
        street = road.Data->NameOf(s.Name >= 0 ? s.Name : s.Ref);
        city = NearestPlaceName(x, y, 15.0);
        // The state is the same as that of the addresses nearby.
        double best = 25.0 * kMetresPerMile;
        for (const auto& d : mData) {
            const double dx = DegreesOfLongitude(best, y);
            const auto [first, last] = d->AddressesBetween(x - dx, x + dx);
            for (size_t i = first; i < last; ++i) {
                const MapAddress& a = d->Addresses[i];
                if (a.State < 0) continue;
                const double m = LocalMetres(x, y, a.X, a.Y);
                if (m < best) {
                    best = m;
                    state = d->NameOf(a.State);
                }
            }
        }
    } else {
        return {};
    }
    // Every field is followed by a tab, the last one too, so the result always has five fields.
    auto field = [](const QString& s) { return (s.isEmpty() ? kNone : s) + QLatin1Char('\t'); };
    return field(street) + field(city) + field(house) + field(state) + field(postcode);
}

// Ranks matches as 0 for exact, 1 for prefix and 2 for substring, ignoring case. Airports count,
// landmarks do not. An empty or blank name returns nothing.
std::vector<MapFound> cMapSearch::FindCity(const QString& name, int maxResults) const
{
    const QString wanted = name.trimmed();
    std::vector<std::pair<int, MapFound>> hits;
    if (wanted.isEmpty()) return {};
    for (const auto& d : mData)
        for (const MapPlace& p : d->Places) {
            if (!IsSettlement(p.Kind) && p.Kind != ePlaceKind::Airport) continue;
            const QString& n = d->NameOf(p.Name);
            int rank = -1;
            if (n.compare(wanted, Qt::CaseInsensitive) == 0) rank = 0;
            else if (n.startsWith(wanted, Qt::CaseInsensitive)) rank = 1;
            else if (n.contains(wanted, Qt::CaseInsensitive)) rank = 2;
            // The sort key is rank × 10 plus the place kind's value, so an exact match comes
            // before any prefix match for kind values below 10. Ties keep data order.
            if (rank >= 0) hits.push_back({rank * 10 + static_cast<int>(p.Kind), {n, p.X, p.Y}});
        }
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<MapFound> out;
    for (const auto& h : hits) {
        if (static_cast<int>(out.size()) >= maxResults) break;
        out.push_back(h.second);
    }
    return out;
}

// Works in three stages and returns at the first stage that finds anything. The first matches
// point addresses with the exact house number, the second numbered address lines whose range holds
// the number, and the third road names alone. In the first two stages maxResults stops the search
// early.
std::vector<MapFound> cMapSearch::FindStreet(const QString& street, const QString& houseNumber, const QString& city,
                                             int maxResults) const
{
    const QString wanted = street.trimmed(), number = houseNumber.trimmed(), town = city.trimmed();
    std::vector<MapFound> out;
    if (wanted.isEmpty()) return out;
    auto cityMatches = [&](const QString& c) { return town.isEmpty() || c.compare(town, Qt::CaseInsensitive) == 0; };
    if (!number.isEmpty()) {
        for (const auto& d : mData)
            for (const MapAddress& a : d->Addresses) {
                if (d->NameOf(a.HouseNumber).compare(number, Qt::CaseInsensitive) != 0) continue;
                if (!d->NameOf(a.Street).contains(wanted, Qt::CaseInsensitive)) continue;
                QString c = d->NameOf(a.City);
                // An address with no city takes the nearest town's name, both for the city filter
                // and for the text shown.
                if (c.isEmpty()) c = NearestPlaceName(a.X, a.Y, 15.0);
                if (!cityMatches(c)) continue;
                out.push_back({number + QLatin1Char(' ') + d->NameOf(a.Street) + (c.isEmpty() ? QString() : QStringLiteral(", ") + c), a.X, a.Y});
                if (static_cast<int>(out.size()) >= maxResults) return out;
            }
        if (!out.empty()) return out;
        // Then the numbered lines that hold the number on their side.
        bool isNumber = false;
        const int n = number.toInt(&isNumber);
        for (const auto& d : mData)
            for (const MapAddressLine& l : d->AddressLines) {
                // A house number that is not an integer skips every address line, and lines whose
                // range is a single number are skipped.
                if (!isNumber || l.PointCount < 2 || l.Start == l.End) continue;
                // The number must lie in the range and be a whole number of steps from Start.
                // Example: Start 101, Step 2 accepts 151 but rejects 150.
                if (n < std::min(l.Start, l.End) || n > std::max(l.Start, l.End) || (n - l.Start) % std::max(1, l.Step) != 0) continue;
                if (!d->NameOf(l.Street).contains(wanted, Qt::CaseInsensitive)) continue;
                const MapPoint* pts = &d->LinePoints[l.FirstPoint];
                QString c = d->NameOf(l.City);
                if (c.isEmpty()) c = NearestPlaceName(pts[0].X, pts[0].Y, 15.0);
                if (!cityMatches(c)) continue;
                // Walk the line to the number's share of its length.
                double total = 0.0;
                for (uint32_t i = 0; i + 1 < l.PointCount; ++i) total += LocalMetres(pts[i].X, pts[i].Y, pts[i + 1].X, pts[i + 1].Y);
                // The number's share of the range, as a distance from the start; with 400 m in
                // all, 150 in 100..200 lies 200 m along.
                double left = total * (n - l.Start) / double(l.End - l.Start);
                // If rounding leaves the walk past the last segment, the line's end point is used.
                MapPoint at = pts[l.PointCount - 1];
                for (uint32_t i = 0; i + 1 < l.PointCount; ++i) {
                    const double len = LocalMetres(pts[i].X, pts[i].Y, pts[i + 1].X, pts[i + 1].Y);
                    if (left <= len) {
                        const double t = len > 0.0 ? left / len : 0.0;
                        at = {pts[i].X + (pts[i + 1].X - pts[i].X) * t, pts[i].Y + (pts[i + 1].Y - pts[i].Y) * t};
                        break;
                    }
                    left -= len;
                }
                out.push_back({number + QLatin1Char(' ') + d->NameOf(l.Street) + (c.isEmpty() ? QString() : QStringLiteral(", ") + c), at.X, at.Y});
                if (static_cast<int>(out.size()) >= maxResults) return out;
            }
        if (!out.empty()) return out;
    }
    // One hit per street name and town: the middle of its longest piece.
    std::map<QString, std::pair<double, MapFound>> byName;
    for (const auto& d : mData)
        for (const MapShape& s : d->Shapes) {
            if (!IsRoad(s.Kind) || s.Name < 0 || s.LodPartCount[0] == 0) continue;
            const QString& n = d->NameOf(s.Name);
            if (!n.contains(wanted, Qt::CaseInsensitive)) continue;
            const MapPart& part = d->Parts[s.LodFirstPart[0]];
            const MapPoint mid = d->Points[part.First + part.Count / 2];
            const QString c = NearestPlaceName(mid.X, mid.Y, 15.0);
            if (!cityMatches(c)) continue;
            const double size = s.Box.Width() + s.Box.Height();
            const QString key = n + QLatin1Char('\t') + c;
            auto it = byName.find(key);
            if (it == byName.end() || it->second.first < size)
                byName[key] = {size, {n + (c.isEmpty() ? QString() : QStringLiteral(", ") + c), mid.X, mid.Y}};
        }
    for (const auto& [key, hit] : byName) {
        if (static_cast<int>(out.size()) >= maxResults) break;
        out.push_back(hit.second);
    }
    return out;
}

std::optional<MapPoint> cMapSearch::ParseCoordinates(const QString& latitude, const QString& longitude)
{
    // Accepts decimal degrees or up to three numbers read as degrees, minutes and seconds, split
    // on spaces, degree signs and quote marks. An ending N, S, E or W sets the sign and must suit
    // the axis. Example: 41 30 36 S gives 41 + 0.5 + 0.01 = 41.51, then -41.51.
    auto parse = [](QString text, bool isLatitude) -> std::optional<double> {
        text = text.trimmed().toUpper();
        if (text.isEmpty()) return std::nullopt;
        double sign = 1.0;
        const QChar last = text.back();
        if (last == QLatin1Char('S') || last == QLatin1Char('W') || last == QLatin1Char('N') || last == QLatin1Char('E')) {
            if ((isLatitude && (last == QLatin1Char('E') || last == QLatin1Char('W'))) ||
                (!isLatitude && (last == QLatin1Char('N') || last == QLatin1Char('S'))))
                return std::nullopt;
            if (last == QLatin1Char('S') || last == QLatin1Char('W')) sign = -1.0;
            text.chop(1);
        }
        static const QRegularExpression split(QStringLiteral("[\\s°'\"]+"));
        const QStringList parts = text.trimmed().split(split, Qt::SkipEmptyParts);
        if (parts.isEmpty() || parts.size() > 3) return std::nullopt;
        double value = 0.0, scale = 1.0;
        bool negative = false;
        for (int i = 0; i < parts.size(); ++i) {
            bool ok = false;
            double v = parts[i].toDouble(&ok);
            if (!ok || !std::isfinite(v)) return std::nullopt;
            // The sign is read from the text so that a degree part of -0 still negates: -0 30
            // gives -0.5.
            if (i == 0 && parts[i].startsWith(QLatin1Char('-'))) negative = true;
            // Minutes and seconds must be from 0 up to, but not including, 60.
            if (i > 0 && (v < 0.0 || v >= 60.0)) return std::nullopt;
            value += std::fabs(v) * scale;
            scale /= 60.0;
        }
        value *= (negative ? -1.0 : 1.0) * sign;
        if (std::fabs(value) > (isLatitude ? 90.0 : 180.0)) return std::nullopt;
        return value;
    };
    const auto lat = parse(latitude, true);
    const auto lon = parse(longitude, false);
    if (!lat || !lon) return std::nullopt;
    // The point holds longitude in X and latitude in Y.
    return MapPoint{*lon, *lat};
}

} // namespace streetmap
