/*
 * Turns the map's find-closest answer for a point into address text, in the form the report mode
 * chooses.
 */
#include "locations/NearestAddress.h"

#include "core/globals.h"
#include "platform/streetmap/cStreetMap.h"

#include <QStringList>

QString ComposeClosestAddress(const QString& answer, const QString& reportMode)
{
    if (answer.isEmpty()) return QString();
    const QStringList parts = answer.split(QLatin1Char('\t'));
    QString f[5];
    for (int i = 0; i < 5 && i < parts.size(); ++i) f[i] = parts.at(i);
    for (int i = 1; i < 5; ++i)
        if (f[i] == QLatin1String("N/A")) f[i].clear();
    const bool reportMode_ = reportMode == QLatin1String("Report-Screen") || reportMode == QLatin1String("Report-Printer");
    // Example: the answer "A\tN/A\tC\tD\tE\t" gives "C A" outside the report modes and "C A , D E"
    // in them; F1 keeps an "N/A" as it is.
    if (!reportMode_) return f[2] + QLatin1Char(' ') + f[0];
    return f[2] + QLatin1Char(' ') + f[0] + QLatin1Char(' ') + f[1] + QStringLiteral(", ") + f[3] + QLatin1Char(' ') +
           f[4];
}

QString cMapAddressLookup::FindClosest(double longitude, double latitude)
{
    m_map.FindClosestAddress(longitude, latitude, kClosestAddressRadius);
    return ComposeClosestAddress(m_map.FoundAddress(), gsReportMode);
}
