#include "unitlink/RealTimeReply.h"

#include <QList>
#include <cmath>

RealTimeReplyKind ClassifyRealTimeReply(const QByteArray& reply)
{
    if (reply.isEmpty()) return RealTimeReplyKind::Empty;
    // The status is what stands before the first comma; a northern fix holds
    // an "N" further on, which says nothing about the status.
    const QByteArray status = reply.left(reply.indexOf(',') < 0 ? reply.size() : reply.indexOf(','));
    const bool fixShape = reply.startsWith("RY") || (reply.startsWith('Y') && !status.contains('N'));
    if (fixShape) return reply.count(',') == 7 ? RealTimeReplyKind::Fix : RealTimeReplyKind::FixWrongFields;
    if (reply.startsWith('N') || reply.startsWith('R') || reply.indexOf('N') == 1) return RealTimeReplyKind::NoFix;
    return RealTimeReplyKind::Unrecognised;
}

double ConvertDegMin2Decimal(const QString& text, bool* ok)
{
    bool read = false;
    const double value = text.trimmed().toDouble(&read);
    if (ok) *ok = read && std::isfinite(value);
    if (!read || !std::isfinite(value)) return 0;
    const double magnitude = std::fabs(value);
    const double degrees = std::floor(magnitude / 100.0);
    const double minutes = magnitude - degrees * 100.0;
    const double result = degrees + minutes / 60.0;
    return value < 0 ? -result : result;
}

namespace {
// One coordinate as the unit writes it: the value, a whole-minute value
// nudged by 0.0001, negated for the south or west letter.
bool ReadCoordinate(const QByteArray& field, char letter, char negative, char positive, double limit, double* result,
                    RealTimeFix::Outcome* outcome)
{
    bool ok = false;
    double v = QString::fromLatin1(field).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
        *outcome = RealTimeFix::Outcome::NotANumber;
        return false;
    }
    if (v == std::floor(v)) v += 0.0001;  // a whole-minute value has no decimal point
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (upper != negative && upper != positive) {
        *outcome = RealTimeFix::Outcome::OffTheEarth;
        return false;
    }
    if (upper == negative) v = -v;
    const double degrees = ConvertDegMin2Decimal(QString::number(v, 'f', 10));
    if (std::fabs(degrees) > limit) {
        *outcome = RealTimeFix::Outcome::OffTheEarth;
        return false;
    }
    *result = degrees;
    return true;
}
}  // namespace

RealTimeFix ReadRealTimeFix(const QByteArray& reply)
{
    RealTimeFix fix;
    // The latitude follows the first comma at the fourth character or later.
    const int first = reply.indexOf(',', 3);
    if (first < 0) return fix;
    const int second = reply.indexOf(',', first + 1);
    if (second < 0 || second + 2 >= reply.size()) return fix;
    const char latitudeLetter = reply.at(second + 1);
    const int longitudeStart = second + 3;  // past the letter and its comma
    const int third = reply.indexOf(',', longitudeStart);
    if (third < 0 || third + 1 >= reply.size()) return fix;
    const char longitudeLetter = reply.at(third + 1);
    if (!ReadCoordinate(reply.mid(first + 1, second - first - 1), latitudeLetter, 'S', 'N', 90.0, &fix.latitude,
                        &fix.outcome))
        return fix;
    if (!ReadCoordinate(reply.mid(longitudeStart, third - longitudeStart), longitudeLetter, 'W', 'E', 180.0,
                        &fix.longitude, &fix.outcome))
        return fix;
    fix.outcome = RealTimeFix::Outcome::Ok;
    return fix;
}
