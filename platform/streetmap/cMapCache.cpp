/*
 * Writes and reads a binary image of a cMapDataSet. The image is a fixed header, then each array
 * as a 64-bit count followed by its raw elements, then all names as one UTF-8 byte run with an end
 * offset per name. Load accepts a file only if the header matches the layout version and the
 * source's current size and modification time, every array reads in full, and IsSound finds every
 * index and coordinate in range. It then rebuilds the grid index, which is not stored. Save writes
 * through QSaveFile, so an interrupted write leaves any earlier cache in place until commit.
 */
#include "platform/streetmap/cMapCache.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace streetmap {
namespace {

constexpr quint32 kMagic = 0x4f524d43; // "ORMC"
// Must change whenever a stored struct or the order of arrays changes: the arrays are raw memory
// images, so an older layout would be misread rather than rejected.
constexpr quint32 kVersion = 7;

template <typename T>
void WriteVector(QIODevice& out, const std::vector<T>& v)
{
    // Elements are written as their in-memory bytes, in host byte order and with any padding, so
    // only trivially copyable types are allowed.
    static_assert(std::is_trivially_copyable_v<T>);
    const quint64 n = v.size();
    out.write(reinterpret_cast<const char*>(&n), sizeof n);
    if (n) out.write(reinterpret_cast<const char*>(v.data()), static_cast<qint64>(n * sizeof(T)));
}

template <typename T>
bool ReadVector(QIODevice& in, std::vector<T>& v)
{
    quint64 n = 0;
    if (in.read(reinterpret_cast<char*>(&n), sizeof n) != sizeof n) return false;
    // Rejects a count that could not fit in the bytes left (with one element of slack; a short
    // read still fails below), so a damaged count cannot trigger a huge resize.
    if (n > static_cast<quint64>(in.bytesAvailable()) / sizeof(T) + 1) return false;
    v.resize(n);
    const qint64 bytes = static_cast<qint64>(n * sizeof(T));
    return n == 0 || in.read(reinterpret_cast<char*>(v.data()), bytes) == bytes;
}

// Also written and read as raw bytes, so its layout, padding included, is part of the format
// guarded by kVersion.
struct Header {
    quint32 Magic = kMagic;
    quint32 Version = kVersion;
    qint64 SourceSize = 0;
    qint64 SourceTime = 0;
    MapRect Box;
};

Header HeaderFor(const QString& sourcePath)
{
    const QFileInfo info(sourcePath);
    Header h;
    h.SourceSize = info.size();
    // The source's size and millisecond modification time identify its state; replacing or
    // touching the extract makes every older cache mismatch.
    h.SourceTime = info.lastModified().toMSecsSinceEpoch();
    return h;
}

bool IsCoordinate(double x, double y)
{
    return std::isfinite(x) && std::isfinite(y) && x >= -180.0 && x <= 180.0 && y >= -90.0 && y <= 90.0;
}

bool IsBox(const MapRect& b)
{
    return IsCoordinate(b.MinX, b.MinY) && IsCoordinate(b.MaxX, b.MaxY) && b.MinX <= b.MaxX && b.MinY <= b.MaxY;
}

// -1 means no name; any other value must index Names. Example: with 3 names, -1 and 0 to 2 pass,
// while -2 and 3 fail.
bool IsName(int32_t index, size_t names)
{
    return index >= -1 && (index < 0 || static_cast<size_t>(index) < names);
}

// Every value the map later computes with or indexes by is checked: a cache
// damaged on disk (or written by hand) is rebuilt, never trusted.
bool IsSound(const cMapDataSet& d)
{
    const size_t names = d.Names.size();
    // Only a set that holds shapes, places or addresses must have a valid overall box; an empty
    // set may carry any box.
    if (!(d.Shapes.empty() && d.Places.empty() && d.Addresses.empty() && d.AddressLines.empty()) && !IsBox(d.Box))
        return false;
    for (const MapShape& s : d.Shapes) {
        if (s.Kind >= eShapeKind::Count || !IsBox(s.Box) || !IsName(s.Name, names) || !IsName(s.Ref, names))
            return false;
        // Each detail level's part range must lie inside Parts; the sum is taken in size_t, so two
        // large uint32 values cannot wrap around to a small one.
        for (int lod = 0; lod < kLodCount; ++lod)
            if (static_cast<size_t>(s.LodFirstPart[lod]) + s.LodPartCount[lod] > d.Parts.size()) return false;
    }
    for (const MapPart& p : d.Parts)
        if (static_cast<size_t>(p.First) + p.Count > d.Points.size()) return false;
    for (const std::vector<MapPoint>* points : {&d.Points, &d.LinePoints, &d.Graph.Vertices})
        for (const MapPoint& p : *points)
            if (!IsCoordinate(p.X, p.Y)) return false;
    for (const MapPlace& p : d.Places)
        if (p.Kind > ePlaceKind::Landmark || !IsCoordinate(p.X, p.Y) || !IsName(p.Name, names)) return false;
    for (const MapAddress& a : d.Addresses)
        if (!IsCoordinate(a.X, a.Y) || !IsName(a.Street, names) || !IsName(a.City, names) ||
            !IsName(a.HouseNumber, names) || !IsName(a.State, names) || !IsName(a.Postcode, names))
            return false;
    for (const MapAddressLine& l : d.AddressLines)
        if (static_cast<size_t>(l.FirstPoint) + l.PointCount > d.LinePoints.size() || l.Step <= 0 || !IsBox(l.Box) ||
            !IsName(l.Street, names) || !IsName(l.City, names) || !IsName(l.State, names) ||
            !IsName(l.Postcode, names))
            return false;
    // Compressed-row rules from MapRoadGraph: one start per vertex plus a closing one, the last
    // equal to the edge count, and starts that never decrease, so every vertex's edge range is
    // valid.
    if (d.Graph.EdgeStart.size() != d.Graph.Vertices.size() + 1) return false;
    if (!d.Graph.EdgeStart.empty() && d.Graph.EdgeStart.back() != d.Graph.Edges.size()) return false;
    if (!std::is_sorted(d.Graph.EdgeStart.begin(), d.Graph.EdgeStart.end())) return false;
    for (const MapEdge& e : d.Graph.Edges)
        if (e.To >= d.Graph.Vertices.size() || e.Shape >= d.Shapes.size() || !std::isfinite(e.Metres) ||
            e.Metres < 0.0f)
            return false;
    // AddressesBetween binary-searches by longitude, so a cache whose addresses are out of order
    // is refused rather than searched wrongly.
    return std::is_sorted(d.Addresses.begin(), d.Addresses.end(),
                          [](const MapAddress& a, const MapAddress& b) { return a.X < b.X; });
}

} // namespace

// Example: "area.osm" is cached as "area.osm.orvcache" in the same folder.
QString cMapCache::CachePathFor(const QString& sourcePath) { return sourcePath + QStringLiteral(".orvcache"); }

std::unique_ptr<cMapDataSet> cMapCache::Load(const QString& sourcePath)
{
    QFile file(CachePathFor(sourcePath));
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    const Header expected = HeaderFor(sourcePath);
    Header h;
    // The header is read as raw bytes and compared field by field; a short read or any mismatch
    // returns null, so the caller reads the source instead.
    if (file.read(reinterpret_cast<char*>(&h), sizeof h) != sizeof h) return nullptr;
    if (h.Magic != kMagic || h.Version != kVersion || h.SourceSize != expected.SourceSize ||
        h.SourceTime != expected.SourceTime)
        return nullptr;
    auto data = std::make_unique<cMapDataSet>();
    data->SourceFile = sourcePath;
    data->Box = h.Box;
    std::vector<char> names;
    std::vector<quint32> nameEnds;
    // Arrays are read in exactly the order Save writes them; a change to either order must be made
    // in both and in kVersion.
    if (!ReadVector(file, data->Shapes) || !ReadVector(file, data->Parts) || !ReadVector(file, data->Points) ||
        !ReadVector(file, data->Places) || !ReadVector(file, data->Addresses) ||
        !ReadVector(file, data->AddressLines) || !ReadVector(file, data->LinePoints) ||
        !ReadVector(file, data->Graph.Vertices) || !ReadVector(file, data->Graph.EdgeStart) ||
        !ReadVector(file, data->Graph.Edges) || !ReadVector(file, names) || !ReadVector(file, nameEnds))
        return nullptr;
    quint32 start = 0;
    data->Names.reserve(nameEnds.size());
    for (quint32 end : nameEnds) {
        // Offsets must not decrease and must stay inside the byte run. Example: the names "A" and
        // "Bc" are stored as the bytes "ABc" with ends 1 and 3.
        if (end < start || end > names.size()) return nullptr;
        data->Names.push_back(QString::fromUtf8(names.data() + start, end - start));
        start = end;
    }
    // A damaged cache is deleted so the next load does not fail on it again; the file is closed
    // first so its open handle does not block the removal.
    if (!IsSound(*data)) {
        file.close();
        QFile::remove(CachePathFor(sourcePath));
        return nullptr;
    }
    // The grid index is not part of the file, so it is built here from the loaded shapes and Box.
    data->BuildIndex();
    return data;
}

bool cMapCache::Save(const cMapDataSet& data)
{
    QSaveFile file(CachePathFor(data.SourceFile));
    if (!file.open(QIODevice::WriteOnly)) return false;
    Header h = HeaderFor(data.SourceFile);
    h.Box = data.Box;
    // Individual writes are not checked; QSaveFile remembers a write error and commit then reports
    // failure.
    file.write(reinterpret_cast<const char*>(&h), sizeof h);
    WriteVector(file, data.Shapes);
    WriteVector(file, data.Parts);
    WriteVector(file, data.Points);
    WriteVector(file, data.Places);
    WriteVector(file, data.Addresses);
    WriteVector(file, data.AddressLines);
    WriteVector(file, data.LinePoints);
    WriteVector(file, data.Graph.Vertices);
    WriteVector(file, data.Graph.EdgeStart);
    WriteVector(file, data.Graph.Edges);
    std::vector<char> names;
    std::vector<quint32> nameEnds;
    // Each name contributes its UTF-8 bytes, and its 32-bit end offset marks where the next name
    // begins.
    for (const QString& n : data.Names) {
        const QByteArray utf8 = n.toUtf8();
        names.insert(names.end(), utf8.begin(), utf8.end());
        nameEnds.push_back(static_cast<quint32>(names.size()));
    }
    WriteVector(file, names);
    WriteVector(file, nameEnds);
    return file.commit();
}

} // namespace streetmap
