/*
 * Writes, recognises and sums report durations, where a stored duration is either plain minutes or
 * seconds carrying the "40" marker.
 */
#include "reports/ReportDurations.h"

#include "core/COM_Date.h"

#include <QString>

long MarkSeconds(long seconds)
{
    return (QStringLiteral("40") + QString::number(seconds)).toLong();
}

bool IsMarkedDuration(long stored)
{
    const QString text = QString::number(stored);
    return text.size() > 3 && text.startsWith(QLatin1String("40"));
}

long MarkedSeconds(long stored)
{
    // Example: 4059 gives "59" after the first two characters, so 59 seconds.
    return IsMarkedDuration(stored) ? QString::number(stored).mid(2).toLong() : 0;
}

void DurationSum::Add(long stored)
{
    if (IsMarkedDuration(stored))
        Seconds += MarkedSeconds(stored);
    else
        Minutes += stored;
}

long DurationSum::TotalMinutes() const
{
    return Minutes + (Seconds > 60 ? Seconds / 60 : 0);
}

long DurationSum::AsClockNumber() const
{
    // Seconds are added first, then minutes. The colons are removed and the digits read as a
    // number, so leading zeros drop: a text of 00:06:30 gives 630.
    QString t = AddTimeByUnit(QStringLiteral("00:00:00"), Seconds, QStringLiteral("S"));
    t = AddTimeByUnit(t, Minutes, QStringLiteral("M"));
    return QString(t).remove(QLatin1Char(':')).toLong();
}
