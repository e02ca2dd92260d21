#include "core/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace orv {

namespace {

// Writes the digits of value into out (at least 400 bytes) and returns the
// length. Works from the scientific form, whose mantissa digits and exponent
// are placed by hand, so no exponent ever reaches the text.
int FormatPlain(char* out, double value, int significantLimit)
{
    if (std::isnan(value)) {
        std::memcpy(out, "NaN", 3);
        return 3;
    }
    if (std::isinf(value)) {
        const char* text = value < 0 ? "-Infinity" : "Infinity";
        const int n = int(std::strlen(text));
        std::memcpy(out, text, n);
        return n;
    }
    if (value == 0) {
        out[0] = '0';
        return 1;
    }
    char sci[64];
    auto result = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
    // Shortest round trip first; more than the limit's digits are noise of
    // the binary value (38.500205000000005), so cut to the limit.
    const char* ePos = static_cast<const char*>(std::memchr(sci, 'e', result.ptr - sci));
    int digitsInMantissa = 0;
    for (const char* c = sci; c < ePos; ++c)
        if (*c >= '0' && *c <= '9') ++digitsInMantissa;
    if (digitsInMantissa > significantLimit) {
        result = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, significantLimit - 1);
        ePos = static_cast<const char*>(std::memchr(sci, 'e', result.ptr - sci));
    }
    const bool negative = sci[0] == '-';
    char digits[32];
    int nDigits = 0;
    for (const char* c = sci + (negative ? 1 : 0); c < ePos; ++c)
        if (*c >= '0' && *c <= '9') digits[nDigits++] = *c;
    while (nDigits > 1 && digits[nDigits - 1] == '0') --nDigits;
    int exponent = 0;
    std::from_chars(ePos + 1 + (ePos[1] == '+' ? 1 : 0), result.ptr, exponent);

    int n = 0;
    if (negative) out[n++] = '-';
    if (exponent < 0) {
        out[n++] = '0';
        out[n++] = '.';
        for (int i = 0; i < -exponent - 1; ++i) out[n++] = '0';
        for (int i = 0; i < nDigits; ++i) out[n++] = digits[i];
    } else {
        const int whole = exponent + 1;
        for (int i = 0; i < whole; ++i) out[n++] = i < nDigits ? digits[i] : '0';
        if (nDigits > whole) {
            out[n++] = '.';
            for (int i = whole; i < nDigits; ++i) out[n++] = digits[i];
        }
    }
    return n;
}

constexpr int kStoredDigits = 15;
// A double's shortest round trip never needs more.
constexpr int kRoundTripDigits = 17;

}  // namespace

void AppendPlainNumber(QString& out, double value)
{
    char buffer[400];
    const int n = FormatPlain(buffer, value, kStoredDigits);
    out.append(QLatin1StringView(buffer, n));
}

QString PlainNumberText(double value)
{
    char buffer[400];
    const int n = FormatPlain(buffer, value, kStoredDigits);
    return QString::fromLatin1(buffer, n);
}

std::string PlainNumberBytes(double value)
{
    char buffer[400];
    const int n = FormatPlain(buffer, value, kStoredDigits);
    return std::string(buffer, n);
}

QString ExactNumberText(double value)
{
    char buffer[400];
    const int n = FormatPlain(buffer, value, kRoundTripDigits);
    return QString::fromLatin1(buffer, n);
}

}  // namespace orv
