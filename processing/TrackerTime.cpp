/*
 * Turns tracker date and time fields into day-number values and back into field texts, and
 * converts GMT values to local time. Values are days since the epoch named below plus a fraction
 * of a day. Build reads the fields with the interpreter's own date and time rules. Split rounds a
 * value to whole seconds and serves LocalFromGmt and both text functions. LocalFromGmt keeps one
 * GMT hour and its offset in file-level state, and ClearOffsetCache resets that state.
 */
#include "processing/TrackerTime.h"

#include "core/CivilDays.h"
#include "processing/TrackerSyntax.h"

#include <cmath>
#include <limits>

namespace trackertime {
namespace {

// Day count from 1899-12-30 of a calendar date (proleptic Gregorian).
long DayNumber(int y, int m, int d)
{
    return static_cast<long>(DaysFromCivil(y, m, d) + 25569);
}

// Undoes DayNumber by taking away the same offset before the shared civil-day conversion.
void CivilFromDays(long dayNumber, int& y, int& m, int& d)
{
    ::CivilFromDays(dayNumber - 25569, y, m, d);
}

// Whole seconds of a value, rounded as the field conversions round.
void Split(DateTimeValue v, long& days, long& seconds)
{
    // Rounds to the nearest second before the value is split, so 1.5 gives total 129600, days 1
    // and seconds 43200. Because floor is used, a negative value still leaves seconds in 0 to
    // 86399.
    const double total = std::floor(v * 86400.0 + 0.5);
    days = static_cast<long>(std::floor(total / 86400.0));
    seconds = static_cast<long>(total - static_cast<double>(days) * 86400.0);
}

}  // namespace

bool Build(DateTimeValue& result, QString& dateText, const QString& timeText,
           const QString& fallback)
{
    int day = 0, month = 0, year = 0, hours = 0, minutes = 0, seconds = 0;
    const bool ok = trackersyntax::ReadRecordDate(dateText, day, month, year)
                    && trackersyntax::ReadRecordTime(timeText, hours, minutes, seconds);
    // Either read failing refuses the stamp: dateText takes the fallback and result keeps its old
    // value.
    if (!ok) {
        dateText = fallback;
        return false;
    }
    // The day number plus the seconds as a fraction of a day, so a time of 120000 adds 0.5.
    result = static_cast<double>(DayNumber(year, month, day))
             + (hours * 3600 + minutes * 60 + seconds) / 86400.0;
    return true;
}

namespace {
long gCachedHour = std::numeric_limits<long>::min();
double gCachedOffset = 0.0;
}  // namespace

DateTimeValue LocalFromGmt(DateTimeValue gmt)
{
    long days = 0, seconds = 0;
    Split(gmt, days, seconds);
    // Counts whole GMT hours from the epoch, so days 2 with seconds 7200 is hour 50.
    const long hour = days * 24 + seconds / 3600;
    if (hour != gCachedHour) {
        const DateTimeValue start = static_cast<double>(hour) / 24.0;
        const DateTimeValue end = static_cast<double>(hour + 1) / 24.0;
        const double offStart = GetGMTOffset(start) - start;
        const double offEnd = GetGMTOffset(end) - end;
        // The offsets at the two ends of the hour differ, so the answer comes straight from
        // GetGMTOffset and the remembered hour stays as it was.
        if (std::fabs(offStart - offEnd) > 1e-9)
            return GetGMTOffset(gmt);  // the rule changes inside this hour
        gCachedHour = hour;
        gCachedOffset = offStart;
    }
    return gmt + gCachedOffset;
}

void ClearOffsetCache()
{
    // The lowest long matches no hour, so the next call works out its offset again. gCachedOffset
    // is only read after that.
    gCachedHour = std::numeric_limits<long>::min();
}

QString FieldDateText(DateTimeValue v)
{
    long days = 0, seconds = 0;
    Split(v, days, seconds);
    int y = 0, m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    // The year is not padded, so year 7, month 3, day 5 gives "70305".
    return QString::number(static_cast<long>(y) * 10000 + m * 100 + d);
}

QString FieldTimeText(DateTimeValue v)
{
    long days = 0, seconds = 0;
    Split(v, days, seconds);
    // For example 3725 seconds gives t = 10205, and the loop writes "010205". When t is 0 the loop
    // does not run, leaving "000000".
    long t = (seconds / 3600) * 10000 + ((seconds % 3600) / 60) * 100 + seconds % 60;
    // hhmmss, the leading zeros kept: written digit by digit, as this runs
    // for every point.
    QString text(6, QLatin1Char('0'));
    QChar* digit = text.data() + text.size();
    for (; t > 0 && digit != text.data(); t /= 10)
        *--digit = QLatin1Char(static_cast<char>('0' + t % 10));
    return text;
}

}  // namespace trackertime
