#pragma once
// A position in a unit's record: DDMM.MMMM (DDDMM.MMMM for a longitude), as
// the track maker and the simulated unit both write it.
#include <QByteArray>
#include <charconv>
#include <cmath>
#include <string_view>

namespace trackgen {

// Whatever the user's locale: to_chars writes the point where printf writes
// the locale's decimal comma. Minutes that round to 60 are the next whole
// degree. The hemisphere letter is the caller's.
inline QByteArray UnitCoordinate(double degrees, int degreeDigits)
{
    const double a = std::fabs(degrees);
    int whole = static_cast<int>(a);
    char minutes[32];
    char* end = std::to_chars(minutes, minutes + sizeof minutes, (a - whole) * 60.0, std::chars_format::fixed, 4).ptr;
    if (std::string_view(minutes, end - minutes) == "60.0000") {
        ++whole;
        end = std::to_chars(minutes, minutes + sizeof minutes, 0.0, std::chars_format::fixed, 4).ptr;
    }
    return QByteArray::number(whole).rightJustified(degreeDigits, '0')
           + QByteArray(minutes, end - minutes).rightJustified(7, '0');
}

}  // namespace trackgen
