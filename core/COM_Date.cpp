/*
 * Converts between the suite's date and time forms: a double day count from day 0, YYYYMMDD and
 * HHMMSS numbers, month-first texts and tracker texts. It also computes differences and time-zone
 * offsets and supplies small number helpers. Most conversions go through ParseDateTimeText or
 * through whole seconds since day 0 (SecondsOf), and FloorDiv keeps the day and time-of-day splits
 * right for values before day 0. Two function-local statics hold shared state: the zone set by
 * SetLocalTimeZone and the clock set by SetClockForTests; while either is invalid, the system zone
 * or the real UTC clock is used. The field-to-text helpers work by character position and do not
 * check the digits.
 */
#include "core/COM_Date.h"

#include "core/COM_Error.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

// Day 0 of the value scale; every day count here is a QDate::daysTo or addDays measured from this
// date.
const QDate kDayZero(1899, 12, 30);
constexpr qint64 kSecondsPerDay = 86400;

// A default-constructed zone is invalid, so LocalTimeZone falls back to the system zone until
// SetLocalTimeZone stores a valid one.
QTimeZone& ZoneInForce()
{
    static QTimeZone zone;
    return zone;
}

// Blanks only, as the date texts are trimmed.
QString TrimBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' ')) ++start;
    while (end > start && text.at(end - 1) == QLatin1Char(' ')) --end;
    return text.mid(start, end - start);
}

// Integer division rounded toward minus infinity, unlike C++ truncation: FloorDiv(-1, 60) is -1,
// not 0, so one second before day 0 lands in day -1 at time of day 86399.
qint64 FloorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Whole part = day, fraction = time of that day (also for days before day 0,
// where the fraction still counts forward from midnight).
void SplitValue(DateTimeValue v, qint64& days, double& fraction)
{
    // Example -1.25: whole -1, so days -1 and fraction 0.25, which is 06:00 on day -1; JoinValue
    // rebuilds -1.25 by subtracting the fraction for negative days.
    const double whole = std::trunc(v);
    days = qint64(whole);
    fraction = std::fabs(v - whole);
}

DateTimeValue JoinValue(qint64 days, double fraction)
{
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

// Seconds since day 0, rounded to the second.
qint64 SecondsOf(DateTimeValue v)
{
    qint64 days;
    double fraction;
    SplitValue(v, days, fraction);
    // Rounded to whole seconds: 1.5 gives 86400 + 43200 = 129600, and -1.25 gives -86400 + 21600 =
    // -64800.
    return days * kSecondsPerDay + std::llround(fraction * kSecondsPerDay);
}

QDateTime AsUtc(DateTimeValue gmt)
{
    const QDateTime wall = FromDateTimeValue(gmt);
    // Keeps the value's wall-clock fields and labels them UTC, so zone lookups treat the value as
    // a GMT moment.
    return QDateTime(wall.date(), wall.time(), QTimeZone::utc());
}

// YYYYMMDD -> MM/DD/YYYY by position only; an empty text is logged under
// the caller's name.
QString FieldToStandardDate(const QString& fieldDate, const QString& logPrefix)
{
    const QString t = TrimBlanks(fieldDate);
    if (t.isEmpty()) {
        LogError(logPrefix + kInvalidParameter);
        return kInvalidParameter;
    }
    // Characters 5-6 become the month, the last two the day and the first four the year; a text
    // shorter than eight characters gives mixed pieces.
    return t.mid(4, 2) + QLatin1Char('/') + t.right(2) + QLatin1Char('/') + t.left(4);
}

// The pieces of a field time, split by the length of its decimal text.
struct TimePieces {
    QString hours, minutes, seconds;
};

TimePieces SplitFieldTime(long fieldTime)
{
    const QString t = QString::number(fieldTime);
    // The digit count picks the split: 930 has three digits and gives 00, 09, 30; 45 gives 00, 00,
    // 45; more than six digits gives three empty pieces.
    switch (t.size()) {
    case 1: return {QStringLiteral("00"), QStringLiteral("00"), QLatin1Char('0') + t};
    case 2: return {QStringLiteral("00"), QStringLiteral("00"), t};
    case 3: return {QStringLiteral("00"), QLatin1Char('0') + t.left(1), t.right(2)};
    case 4: return {QStringLiteral("00"), t.left(2), t.right(2)};
    case 5: return {t.left(1), t.mid(1, 2), t.right(2)};
    case 6: return {t.left(2), t.mid(2, 2), t.right(2)};
    default: return {};
    }
}

// Start and end of a date difference in seconds; false when either does not
// read as a date-time.
bool DiffBounds(long fromDate, long fromTime, long toDate, long toTime, qint64& start,
                qint64& end)
{
    DateTimeValue a = 0;
    DateTimeValue b = 0;
    // Both ends are built as "MM/DD/YYYY HH:MM:SS" so they go through the same parser; a date that
    // is no real calendar day makes the parse fail.
    const QString startText = ConvertField2StandardDateDownload(QString::number(fromDate))
        + QLatin1Char(' ') + FormatFieldTime(fromTime);
    const QString endText = ConvertField2StandardDateDownload(QString::number(toDate))
        + QLatin1Char(' ') + FormatFieldTime(toTime);
    if (!ParseDateTimeText(startText, a) || !ParseDateTimeText(endText, b)) return false;
    start = SecondsOf(a);
    end = SecondsOf(b);
    return true;
}

// Unit boundaries crossed from start to end (may be negative).
long BoundariesCrossed(qint64 start, qint64 end, const QString& unit)
{
    // Counts boundaries crossed, not whole units elapsed: from 23:59:50 to 00:00:10 on the next
    // day, "D", "H" and "MIN" each give 1 though only 20 seconds pass. An unknown unit gives 0.
    const QString u = unit.toUpper();
    qint64 count = 0;
    if (u == QLatin1String("S")) {
        count = end - start;
    } else if (u == QLatin1String("MIN")) {
        count = FloorDiv(end, 60) - FloorDiv(start, 60);
    } else if (u == QLatin1String("H")) {
        count = FloorDiv(end, 3600) - FloorDiv(start, 3600);
    } else if (u == QLatin1String("D")) {
        count = FloorDiv(end, kSecondsPerDay) - FloorDiv(start, kSecondsPerDay);
    } else if (u == QLatin1String("MON")) {
        const QDate a = kDayZero.addDays(FloorDiv(start, kSecondsPerDay));
        const QDate b = kDayZero.addDays(FloorDiv(end, kSecondsPerDay));
        // Uses calendar year and month only, so going from the last day of one month to the first
        // day of the next counts 1.
        count = qint64(b.year() * 12 + b.month()) - (a.year() * 12 + a.month());
    }
    // Only the upper side is clamped; where long is 32-bit, a span of seconds longer than about 68
    // years exceeds it.
    if (count > std::numeric_limits<long>::max()) return std::numeric_limits<long>::max();
    return long(count);
}

}  // namespace

DateTimeValue DateSerial(int year, int month, int day)
{
    // Months and days out of range roll over, as in 13/1 -> January next year.
    const QDate first(year, 1, 1);
    // Month 13, day 1 gives January 1 of the next year; day 0 gives the last day of the previous
    // month.
    const QDate date = first.addMonths(month - 1).addDays(day - 1);
    return double(kDayZero.daysTo(date));
}

DateTimeValue TimeSerial(int hour, int minute, int second)
{
    // (12, 0, 0) gives 43200 / 86400 = 0.5; there is no range check, so 25 hours gives more than
    // one day.
    return double(qint64(hour) * 3600 + qint64(minute) * 60 + second) / kSecondsPerDay;
}

DateTimeValue ToDateTimeValue(const QDateTime& dt)
{
    // An invalid QDateTime maps to 0, the same value as midnight of day 0.
    if (!dt.isValid()) return 0;
    return JoinValue(kDayZero.daysTo(dt.date()),
                     double(dt.time().msecsSinceStartOfDay()) / (kSecondsPerDay * 1000.0));
}

QDateTime FromDateTimeValue(DateTimeValue v)
{
    qint64 days;
    double fraction;
    SplitValue(v, days, fraction);
    qint64 msecs = std::llround(fraction * kSecondsPerDay * 1000.0);
    // Rounding to milliseconds can reach a full day when the fraction is just under 1; that case
    // carries into the next day instead of building an invalid QTime.
    if (msecs >= kSecondsPerDay * 1000) {
        msecs -= kSecondsPerDay * 1000;
        ++days;
    }
    return QDateTime(kDayZero.addDays(days), QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

bool ParseDateTimeText(const QString& text, DateTimeValue& out)
{
    // The date part and the time part are each optional, and the check below requires one of them;
    // the year must have four digits, month and day one or two, and seconds may be left out.
    static const QRegularExpression rx(QStringLiteral(
        R"(^\s*(?:(\d{1,2})/(\d{1,2})/(\d{4}))?\s*(?:(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    const QRegularExpressionMatch m = rx.match(text);
    if (!m.hasMatch()) return false;
    const bool hasDate = m.capturedLength(1) > 0;
    const bool hasTime = m.capturedLength(4) > 0;
    if (!hasDate && !hasTime) return false;
    qint64 days = 0;
    if (hasDate) {
        // QDate rejects days such as 2/30, so they return false instead of rolling over as they do
        // in DateSerial.
        const QDate date(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
        if (!date.isValid()) return false;
        days = kDayZero.daysTo(date);
    }
    qint64 seconds = 0;
    if (hasTime) {
        const int h = m.captured(4).toInt();
        const int mi = m.captured(5).toInt();
        const int s = m.capturedLength(6) > 0 ? m.captured(6).toInt() : 0;
        if (h > 23 || mi > 59 || s > 59) return false;
        seconds = h * 3600 + mi * 60 + s;
    }
    // A time alone gives a value within day 0: "12:00" gives 0.5.
    out = JoinValue(days, double(seconds) / kSecondsPerDay);
    return true;
}

long FieldDateOf(DateTimeValue v)
{
    // Works from whole seconds, so a value that rounds up to midnight reports the next day.
    const QDate d = kDayZero.addDays(FloorDiv(SecondsOf(v), kSecondsPerDay));
    return long(d.year()) * 10000 + d.month() * 100 + d.day();
}

long FieldTimeOf(DateTimeValue v)
{
    const qint64 secs = SecondsOf(v);
    const qint64 tod = secs - FloorDiv(secs, kSecondsPerDay) * kSecondsPerDay;
    // 0.5 gives 43200 seconds, so 12*10000 + 0 + 0 = 120000; leading zeros vanish, and 00:05:30
    // gives 530.
    return long(tod / 3600 * 10000 + (tod / 60 % 60) * 100 + tod % 60);
}

namespace {
QDateTime& ClockForTests()
{
    static QDateTime fixed;
    return fixed;
}
}  // namespace

// Stored in UTC so that GetGMTNow reads UTC fields, whatever zone the argument carries.
void SetClockForTests(const QDateTime& utcNow) { ClockForTests() = utcNow.toUTC(); }

DateTimeValue GetGMTNow()
{
    const QDateTime now = ClockForTests().isValid() ? ClockForTests() : QDateTime::currentDateTimeUtc();
    const QDate d = now.date();
    const QTime t = now.time();
    // Day count plus hour, minute, second and millisecond as fractions of a day; the milliseconds
    // are kept, unlike SecondsOf, which rounds to the second.
    return DateSerial(d.year(), d.month(), d.day()) + t.hour() / 24.0 + t.minute() / 1440.0
        + t.second() / 86400.0 + t.msec() / 86400000.0;
}

bool IsLongNumber(const QString& text)
{
    if (!IsNumeric(text)) return false;
    return Val(text) <= 2147483647.0;
}

QString AddTimeByUnit(const QString& baseTime, long count, const QString& unit)
{
    DateTimeValue base = 0;
    // A base text that does not parse counts as midnight.
    if (!ParseDateTimeText(baseTime, base)) base = 0;
    const qint64 baseSeconds = SecondsOf(base);
    // The date part is dropped; only the time of day is shifted.
    const qint64 timeOfDay = baseSeconds - FloorDiv(baseSeconds, kSecondsPerDay) * kSecondsPerDay;
    const QString u = unit.toUpper();
    qint64 result = 0;
    if (u == QLatin1String("S")) result = timeOfDay + qint64(count);
    else if (u == QLatin1String("M")) result = timeOfDay + qint64(count) * 60;
    else if (u == QLatin1String("H")) result = timeOfDay + qint64(count) * 3600;
    // Wraps into one day: "23:30:00" plus 45 "M" is 84600 + 2700 = 87300, shown as 00:15:00;
    // "00:10:00" minus 20 gives -600, which FloorDiv lifts to 85800, shown as 23:50:00. An unknown
    // unit gives 00:00:00. Here "M" means minutes, while the date differences use "MIN".
    const qint64 tod = result - FloorDiv(result, kSecondsPerDay) * kSecondsPerDay;
    return QStringLiteral("%1:%2:%3")
        .arg(tod / 3600, 2, 10, QLatin1Char('0'))
        .arg(tod / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(tod % 60, 2, 10, QLatin1Char('0'));
}

QString ConvertField2StandardDateDownload(const QString& fieldDate)
{
    // The two field-to-standard converters share FieldToStandardDate and differ only in the prefix
    // written to the log.
    return FieldToStandardDate(fieldDate, QStringLiteral("frmProcessDataFiles:ConvertField2StandardDateDownload:"));
}

QString ConvertField2StandardDate(const QString& fieldDate)
{
    return FieldToStandardDate(fieldDate, QStringLiteral("Date_1:ConvertField2StandardDate:"));
}

QString ConvertStandard2FieldDate(const QString& standardDate)
{
    const QString t = TrimBlanks(standardDate);
    if (t.isEmpty()) {
        LogError(QStringLiteral("Date_1:ConvertStandard2FieldDate:") + kInvalidParameter);
        return kInvalidParameter;
    }
    // Picks characters by position from MM/DD/YYYY, so month and day need two digits: the year
    // comes from the last four characters, the month from the first two and the day from the
    // fourth and fifth.
    return t.right(4) + t.left(2) + t.mid(3, 2);
}

QString FormatFieldTime(long fieldTime)
{
    const TimePieces p = SplitFieldTime(fieldTime);
    return p.hours + QLatin1Char(':') + p.minutes + QLatin1Char(':') + p.seconds;
}

QString FormatFieldTimeAmPm(long fieldTime, bool twelveHour)
{
    TimePieces p = SplitFieldTime(fieldTime);
    if (!twelveHour) return p.hours + QLatin1Char(':') + p.minutes + QLatin1Char(':') + p.seconds;
    // Hours are "00" for values under 10000, so early-morning times keep "00" and get "am".
    const long h = long(Val(p.hours));
    QString suffix = QStringLiteral("am");
    if (h == 12) {
        suffix = QStringLiteral("pm");
    } else if (h > 12) {
        p.hours = QString::number(h - 12);
        // Hour 24 becomes 12 with "am"; seconds are dropped and the suffix follows the minutes
        // without a blank, so 133000 gives "1:30pm" and 93000 gives "9:30am".
        suffix = (h - 12 == 12) ? QStringLiteral("am") : QStringLiteral("pm");
    }
    return p.hours + QLatin1Char(':') + p.minutes + suffix;
}

long DateDiffByUnit(long fromDate, long fromTime, long toDate, long toTime, const QString& unit)
{
    return MapperDateDiffByUnit(fromDate, fromTime, toDate, toTime, unit, nullptr);
}

long MapperDateDiffByUnit(long fromDate, long fromTime, long toDate, long toTime,
                          const QString& unit, bool* ok)
{
    if (ok) *ok = true;
    // Only the dates are compared here; a later from-date gives 0 with ok still true. On the same
    // date, a later from-time yields a negative count, which becomes 0 at the end.
    if (fromDate > toDate) return 0;
    qint64 start = 0;
    qint64 end = 0;
    if (!DiffBounds(fromDate, fromTime, toDate, toTime, start, end)) {
        if (ok) *ok = false;
        return 0;
    }
    const long count = BoundariesCrossed(start, end, unit);
    return count > 0 ? count : 0;
}

bool IsDaylightSavingDate(DateTimeValue gmt)
{
    const QTimeZone zone = LocalTimeZone();
    if (!zone.isValid()) return false;
    // The GMT value is read as a UTC moment and looked up in the zone in force.
    return zone.isDaylightTime(AsUtc(gmt));
}

DateTimeValue GetGMTOffset(DateTimeValue gmt, bool* ok)
{
    const QTimeZone zone = LocalTimeZone();
    if (!zone.isValid()) {
        if (ok) *ok = false;
        // Without a valid zone, the value comes back unchanged.
        return gmt;
    }
    if (ok) *ok = true;
    // offsetFromUtc is in seconds and is turned into days: a zone at UTC-5 adds -18000 / 86400,
    // about -0.2083.
    return gmt + zone.offsetFromUtc(AsUtc(gmt)) / double(kSecondsPerDay);
}

void SetLocalTimeZone(const QTimeZone& zone) { ZoneInForce() = zone; }

QTimeZone LocalTimeZone()
{
    const QTimeZone& zone = ZoneInForce();
    return zone.isValid() ? zone : QTimeZone::systemTimeZone();
}

long PeriodStopTimeBound(long stopTime)
{
    // 235900 gives 235959 and 0 gives 59, while 120030 and negative values stay as they are.
    return stopTime >= 0 && stopTime % 100 == 0 ? stopTime + 59 : stopTime;
}

// Integer division truncates toward zero: 119 gives 1 and -90 gives -1.
long SecondsToMinutes(long seconds) { return seconds / 60; }

QString FormatDuration(long seconds, bool inWords)
{
    // The floor splits keep minutes and seconds in 0..59 for negative input, so -30 gives
    // "-1:59:30"; fields are not zero-padded, so 3725 gives "1:2:5".
    const qint64 totalMinutes = FloorDiv(seconds, 60);
    const qint64 s = seconds - 60 * totalMinutes;
    const qint64 h = FloorDiv(totalMinutes, 60);
    const qint64 minutes = totalMinutes - 60 * h;
    if (!inWords)
        return QStringLiteral("%1:%2:%3").arg(h).arg(minutes).arg(s);
    QString text;
    // In words, 3725 gives "1 hrs. 2 mins. 5 secs."; zero gives "".
    if (h > 0) text += QString::number(h) + QStringLiteral(" hrs. ");
    if (minutes != 0) text += QString::number(minutes) + QStringLiteral(" mins. ");
    if (s != 0) text += QString::number(s) + QStringLiteral(" secs.");
    return text;
}

bool BuildTrackerDateTime(DateTimeValue& result, QString& dateText, QString& timeText,
                          const QString& fallback)
{
    // Each refusal overwrites dateText with the fallback and leaves result untouched.
    const auto refuse = [&]() {
        dateText = fallback;
        return false;
    };
    QString day, month, year;
    if (dateText.size() == 6) {
        day = dateText.mid(0, 2);
        month = dateText.mid(2, 2);
        year = dateText.mid(4, 2);
        if (!IsNumeric(year)) return refuse();
        const double y = Val(year);
        // For six-character dates, years 61 to 97 are refused; five-character dates skip this
        // test.
        if (y > 60 && y < 98) return refuse();
    } else if (dateText.size() == 5) {
        day = QLatin1Char('0') + dateText.mid(0, 1);
        month = dateText.mid(1, 2);
        year = dateText.mid(3, 2);
        if (!IsNumeric(year)) return refuse();
    } else {
        return refuse();
    }
    // Two-digit years under 80 go to 20xx and the rest to 19xx, so 05 gives 2005 and 98 gives
    // 1998.
    year = (Val(year) < 80 ? QStringLiteral("20") : QStringLiteral("19")) + year;

    // The time must have exactly six characters; its digits are checked only by ParseDateTimeText.
    if (timeText.size() != 6) return refuse();
    QString hours = timeText.mid(0, 2);
    QString minutes = timeText.mid(2, 2);
    QString seconds = timeText.mid(4, 2);
    // A leap second is taken as the next minute.
    if (seconds == QLatin1String("60") && IsNumeric(minutes)) {
        minutes = QStringLiteral("%1").arg(long(Val(minutes)) + 1, 2, 10, QLatin1Char('0'));
        seconds = QStringLiteral("00");
    }
    // Rebuilt as month-first text so the parser checks the day, month, hour and minute ranges.
    const QString text = month + QLatin1Char('/') + day + QLatin1Char('/') + year + QLatin1Char(' ')
        + hours + QLatin1Char(':') + minutes + QLatin1Char(':') + seconds;
    DateTimeValue value = 0;
    if (!ParseDateTimeText(text, value)) return refuse();
    result = value;
    return true;
}

bool IsNumeric(const QString& text)
{
    // Blanks and tabs are allowed only at the ends; embedded blanks fail here, although Val skips
    // them.
    static const QRegularExpression rx(
        QStringLiteral(R"(^[ \t]*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?[ \t]*$)"));
    return rx.match(text).hasMatch();
}

double Val(const QString& text)
{
    // Blanks, tabs and line feeds are skipped wherever they stand ("1 2" -> 12).
    QString compact;
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n')
            && c != QLatin1Char('\r'))
            compact += c;
    }
    // After the blanks are removed, only a leading number is taken: "1e5x" gives 100000 and "e5"
    // gives 0.
    static const QRegularExpression rx(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)"));
    const QRegularExpressionMatch m = rx.match(compact);
    if (!m.hasMatch()) return 0;
    bool ok = false;
    const double v = m.captured(0).toDouble(&ok);
    return ok ? v : 0;
}

qint64 CIntRound(double value)
{
    if (std::isnan(value)) return 0;
    // nearbyint follows the default rounding mode: to nearest, ties to even.
    const double r = std::nearbyint(value);
    // Clamped just below the qint64 limit of about 9.22e18, because converting a larger double,
    // infinity included, is undefined.
    if (r >= 9.2e18) return std::numeric_limits<qint64>::max();
    if (r <= -9.2e18) return std::numeric_limits<qint64>::min();
    return qint64(r);
}

// ---- Track display: time texts of the stops lists ----
QString LongToTime(qint32 fieldTime, bool amPm)
{
    if (fieldTime < 0) return {};
    const QString t = QString::number(fieldTime);
    QString h, m, s;
    // The same split as SplitFieldTime, but short values get hour "0" rather than "00": 930 gives
    // "0:09:30". Only the digit count decides; the values are not range-checked.
    switch (t.size()) {
    case 1: h = "0"; m = "00"; s = "0" + t; break;
    case 2: h = "0"; m = "00"; s = t; break;
    case 3: h = "0"; m = "0" + t.left(1); s = t.right(2); break;
    case 4: h = "0"; m = t.left(2); s = t.right(2); break;
    case 5: h = t.left(1); m = t.mid(1, 2); s = t.right(2); break;
    case 6: h = t.left(2); m = t.mid(2, 2); s = t.right(2); break;
    default: return {};
    }
    if (!amPm) return h + ":" + m + ":" + s;
    const int hours = h.toInt();
    QString suffix = QStringLiteral("AM");
    if (hours == 12) {
        suffix = QStringLiteral("PM");
    } else if (hours > 12) {
        h = QString::number(hours - 12);
        // The uppercase suffix follows a blank: 133000 gives "1:30 PM" and 240000 gives "12:00
        // AM".
        suffix = hours - 12 == 12 ? QStringLiteral("AM") : QStringLiteral("PM");
    }
    return h + ":" + m + " " + suffix;
}
