/*
 * Computes the CRC-32 eight bytes per step from tables built at compile time, then takes the last
 * zero to seven bytes one at a time. The running value is inverted on entry and on exit, so
 * results chain from one call to the next.
 */
#include "platform/track/Crc32.h"

#include <array>

namespace {

using Table = std::array<std::uint32_t, 256>;

// Eight tables: table k gives the checksum of a byte followed by k zero
// bytes, so eight bytes are taken per step instead of one.
constexpr std::array<Table, 8> MakeTables()
{
    std::array<Table, 8> tables{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        // Table 0 is the plain one-byte table; the other seven are derived from it.
        tables[0][i] = c;
    }
    for (std::size_t k = 1; k < 8; ++k)
        for (std::uint32_t i = 0; i < 256; ++i)
            tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFF];
    return tables;
}

constexpr auto kTables = MakeTables();

std::uint32_t Word(const unsigned char* p)
{
    // Assembles the four bytes least significant first, whatever the host's byte order.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

}  // namespace

std::uint32_t Crc32(const QByteArray& bytes, std::uint32_t previous)
{
    const auto& t = kTables;
    // Inverting here undoes the inversion a previous result got on exit, so Crc32(b, Crc32(a))
    // equals the checksum of a followed by b. A previous value of 0 gives the usual all-ones
    // start.
    std::uint32_t c = previous ^ 0xFFFFFFFFu;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    qsizetype left = bytes.size();
    for (; left >= 8; left -= 8, p += 8) {
        // Only the first four bytes meet the running value, since the state is 32 bits wide.
        const std::uint32_t one = Word(p) ^ c;
        const std::uint32_t two = Word(p + 4);
        c = t[7][one & 0xFF] ^ t[6][(one >> 8) & 0xFF] ^ t[5][(one >> 16) & 0xFF] ^ t[4][one >> 24]
            ^ t[3][two & 0xFF] ^ t[2][(two >> 8) & 0xFF] ^ t[1][(two >> 16) & 0xFF] ^ t[0][two >> 24];
    }
    // An empty input returns previous unchanged, because the two inversions cancel.
    for (; left > 0; --left, ++p)
        c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}
