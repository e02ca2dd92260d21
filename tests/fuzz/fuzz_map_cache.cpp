// Damages the cache of the test extract at places the input chooses and
// loads it: the input is a list of patches, each a 4-byte offset, a 1-byte
// length and that many bytes written over the valid cache.
#include "platform/streetmap/cMapCache.h"
#include "platform/streetmap/cOsmReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

QTemporaryDir gDir;
QString gSource;
QByteArray gValidCache;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    gSource = gDir.filePath(QStringLiteral("seed.osm"));
    if (!QFile::copy(QStringLiteral(ORV_MAP_SEED), gSource)) std::abort();
    QString error;
    const auto data = streetmap::cOsmReader::Read(gSource, error);
    if (!data || !streetmap::cMapCache::Save(*data)) std::abort();
    QFile cache(streetmap::cMapCache::CachePathFor(gSource));
    if (!cache.open(QIODevice::ReadOnly)) std::abort();
    gValidCache = cache.readAll();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = gValidCache;
    size_t at = 0;
    while (at + 5 <= size) {
        uint32_t offset = 0;
        std::memcpy(&offset, data + at, 4);
        const size_t length = std::min<size_t>(data[at + 4], size - at - 5);
        at += 5;
        // Offsets past the end cut the cache short there.
        if (offset >= static_cast<uint32_t>(bytes.size())) {
            bytes.truncate(static_cast<qsizetype>(offset % (bytes.size() + 1)));
        } else {
            for (size_t i = 0; i < length && offset + i < static_cast<size_t>(bytes.size()); ++i)
                bytes[static_cast<qsizetype>(offset + i)] = static_cast<char>(data[at + i]);
        }
        at += length;
    }
    QFile cache(streetmap::cMapCache::CachePathFor(gSource));
    if (!cache.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    cache.write(bytes);
    cache.close();
    streetmap::cMapCache::Load(gSource);
    return 0;
}
