#include "reports/ReportClock.h"

#include "core/CivilDays.h"
#include "core/COM_Date.h"

#include <QString>

namespace {

// Seconds since the epoch of a date and time number; false when they are
// not plainly a real date (years 100 to 9999) and time of day.
bool SecondsOf(long date, long time, long long& out)
{
    if (!IsCivilDate(date) || !IsClockTime(time)) return false;
    out = DaysFromCivil(date / 10000, date / 100 % 100, date % 100) * 86400LL + (time / 10000) * 3600
          + (time / 100 % 100) * 60 + time % 100;
    return true;
}

const QString kSeconds = QStringLiteral("S");
const QString kMinutes = QStringLiteral("MIN");

}  // namespace

long SecondsBetween(long fromDate, long fromTime, long toDate, long toTime)
{
    if (fromDate > toDate) return 0;
    long long a = 0, b = 0;
    if (!SecondsOf(fromDate, fromTime, a) || !SecondsOf(toDate, toTime, b))
        return MapperDateDiffByUnit(fromDate, fromTime, toDate, toTime, kSeconds);
    return b > a ? long(b - a) : 0;
}

long MinutesBetween(long fromDate, long fromTime, long toDate, long toTime)
{
    if (fromDate > toDate) return 0;
    long long a = 0, b = 0;
    if (!SecondsOf(fromDate, fromTime, a) || !SecondsOf(toDate, toTime, b))
        return MapperDateDiffByUnit(fromDate, fromTime, toDate, toTime, kMinutes);
    const long long n = FloorDivide(b, 60) - FloorDivide(a, 60);
    return n > 0 ? long(n) : 0;
}
