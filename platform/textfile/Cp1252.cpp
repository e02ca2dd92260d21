/*
 * Converts between UTF-16 text and single-byte Windows-1252, using the local table for bytes 0x80
 * to 0x9F and the same-valued code point for every other byte. Encoding fails as a whole when any
 * character has no byte; decoding never fails.
 */
#include "platform/textfile/Cp1252.h"

#include <array>

namespace {

// Bytes 0x80..0x9F; the others are Latin-1.
constexpr std::array<char16_t, 32> kHighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool IsUnassigned(char16_t c)
{
    return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// Byte of one UTF-16 unit, or -1.
int ByteOf(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    // Here c is 0x80 to 0x9F; only the code points IsUnassigned lists map back to their own byte.
    if (c <= 0x9F) return IsUnassigned(c) ? c : -1;  // C1 controls only round-trip the gaps
    // Above 0xFF only a table entry can match, and its byte is 0x80 plus its index.
    for (int i = 0; i < 32; ++i) {
        if (kHighTable[i] == c && !IsUnassigned(c)) return 0x80 + i;
    }
    return -1;
}

}  // namespace

namespace cp1252 {

bool AppendEncoded(QStringView text, QByteArray& out)
{
    const qsizetype start = out.size();
    // Sized for one byte per UTF-16 unit up front; on failure truncate restores the original size.
    out.resize(start + text.size());
    char* p = out.data() + start;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        const int b = c < 0x80 ? int(c) : ByteOf(c);
        if (b < 0) {
            out.truncate(start);
            return false;
        }
        *p++ = char(b);
    }
    return true;
}

std::optional<QByteArray> Encode(QStringView text)
{
    QByteArray out;
    if (!AppendEncoded(text, out)) return std::nullopt;
    return out;
}

bool CanEncode(QStringView text)
{
    for (const QChar ch : text) {
        if (ByteOf(ch.unicode()) < 0) return false;
    }
    return true;
}

QString Decode(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.append(b >= 0x80 && b <= 0x9F ? QChar(kHighTable[b - 0x80]) : QChar(b));
    }
    return out;
}

}  // namespace cp1252
