/*
 * Turns a database size in bytes into a status text and a caution flag, showing the kilobytes
 * rounded and grouped by thousands.
 */
#include "core/DatabaseSize.h"

#include <cmath>

namespace {
// "###,###": whole number, thousands grouped by ",".
QString GroupThousands(double value)
{
    const QString digits = QString::number(static_cast<qint64>(std::llround(value)));
    QString out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes before each group of three digits counted from the right: "1234568" (n = 7)
        // gets commas at i = 1 and i = 4, giving "1,234,568".
        if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}
}  // namespace

DatabaseSizeState DatabaseSizeText(qint64 bytes)
{
    const double kb = static_cast<double>(bytes) / 1024.0;
    const QString size = GroupThousands(kb);
    // Up to 500000 KB is plain and below 700000 asks for maintenance. From 700000 KB (716800000
    // bytes) on, the flag is true.
    if (kb <= 500000.0) return {QStringLiteral("Database Size - ") + size + QStringLiteral(" KB "), false};
    if (kb < 700000.0)
        return {QStringLiteral("Routine Database Maintenance Needed - ") + size + QStringLiteral(" KB"), false};
    return {QStringLiteral("CAUTION - DB Maintenance Needed - ") + size + QStringLiteral(" KB"), true};
}
