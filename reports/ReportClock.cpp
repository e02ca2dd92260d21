#include "reports/ReportClock.h"

#include "core/CivilDays.h"
#include "core/COM_Date.h"

#include <QString>

namespace {

bool IsLeap(long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Seconds since the epoch of a date and time number; false when they are
// not plainly a real date (years 100 to 9999) and time of day.
bool SecondsOf(long date, long time, long long& out)
{
    const long y = date / 10000, m = date / 100 % 100, d = date % 100;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (date < 1000000 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    if (d > kDays[m - 1] + (m == 2 && IsLeap(y) ? 1 : 0)) return false;
    const long hh = time / 10000, mm = time / 100 % 100, ss = time % 100;
    if (time < 0 || hh > 23 || mm > 59 || ss > 59) return false;
    out = DaysFromCivil(y, m, d) * 86400LL + hh * 3600 + mm * 60 + ss;
    return true;
}

long long FloorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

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
    const long long n = FloorDiv(b, 60) - FloorDiv(a, 60);
    return n > 0 ? long(n) : 0;
}
