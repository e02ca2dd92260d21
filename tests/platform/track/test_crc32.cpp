// The frame checksum against known CRC-32 values (as zip computes them),
// whole and continued in pieces: both ends of the wire use this one
// function, so a wrong checksum would pass every transfer unnoticed.
#include "platform/track/Crc32.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

struct CrcCase {
    const char* name;
    QByteArray bytes;
    std::uint32_t crc;
};
// Named in test listings and failures by what tells the cases apart.
void PrintTo(const CrcCase& c, std::ostream* os) { *os << c.name; }

QByteArray EveryByteValue()
{
    QByteArray bytes;
    for (int round = 0; round < 17; ++round)
        for (int b = 0; b < 256; ++b)
            bytes.append(static_cast<char>(b));
    return bytes + "abc";  // a length that is no multiple of eight
}

class Crc32Test : public ::testing::TestWithParam<CrcCase> {};

TEST_P(Crc32Test, MatchesTheKnownValue)
{
    EXPECT_EQ(Crc32(GetParam().bytes), GetParam().crc);
}

TEST_P(Crc32Test, ContinuedInPiecesMatchesTheWhole)
{
    const QByteArray& bytes = GetParam().bytes;
    for (const qsizetype cut : {qsizetype(0), qsizetype(1), bytes.size() / 2, bytes.size()}) {
        if (cut > bytes.size())
            continue;
        EXPECT_EQ(Crc32(bytes.mid(cut), Crc32(bytes.left(cut))), GetParam().crc) << "cut at " << cut;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, Crc32Test,
    ::testing::Values(CrcCase{"Empty", QByteArray(), 0x00000000u},
                      CrcCase{"CheckString", QByteArray("123456789"), 0xCBF43926u},
                      CrcCase{"Sentence", QByteArray("The quick brown fox jumps over the lazy dog"), 0x414FA339u},
                      CrcCase{"EveryByteValue", EveryByteValue(), 0xF95263DFu}),
    [](const ::testing::TestParamInfo<CrcCase>& info) { return std::string(info.param.name); });

}  // namespace
