#pragma once
// Date and time forms of the suite and their conversions.
//  - Date-time value: double day count from 30 December 1899 (day 0), the
//    fraction is the time of day.
//  - Field date YYYYMMDD, field time HHMMSS (long, no leading zeros).
//  - Standard date MM/DD/YYYY, standard time HH:MM:SS.
//  - Tracker date DDMMYY or DMMYY, tracker time HHMMSS.
#include <QDateTime>
#include <QString>
#include <QTimeZone>

using DateTimeValue = double;

inline const QString kInvalidParameter = QStringLiteral("ERROR:Invalid Parameter");

// Day-count values <-> calendar values.
DateTimeValue DateSerial(int year, int month, int day);
DateTimeValue TimeSerial(int hour, int minute, int second);
DateTimeValue ToDateTimeValue(const QDateTime& dt);  // wall-clock fields, zone ignored
QDateTime FromDateTimeValue(DateTimeValue v);        // wall-clock fields, no zone
// Month-first text "MM/DD/YYYY[ hh:mm:ss]" to a value; false when not a valid date-time.
bool ParseDateTimeText(const QString& text, DateTimeValue& out);
// Field date/time of a value.
long FieldDateOf(DateTimeValue v);
long FieldTimeOf(DateTimeValue v);

DateTimeValue GetGMTNow();
// Tests: the moment GetGMTNow answers from now on (a UTC date-time); an
// invalid one gives the real clock back.
void SetClockForTests(const QDateTime& utcNow);

bool IsLongNumber(const QString& text);
QString AddTimeByUnit(const QString& baseTime, long count, const QString& unit);
QString ConvertField2StandardDateDownload(const QString& fieldDate);
QString ConvertField2StandardDate(const QString& fieldDate);
QString ConvertStandard2FieldDate(const QString& standardDate);
QString FormatFieldTime(long fieldTime);
QString FormatFieldTimeAmPm(long fieldTime, bool twelveHour);
long DateDiffByUnit(long fromDate, long fromTime, long toDate, long toTime, const QString& unit);
// Same as DateDiffByUnit; reports a conversion failure through ok.
long MapperDateDiffByUnit(long fromDate, long fromTime, long toDate, long toTime,
                          const QString& unit, bool* ok = nullptr);
// Local time rules: the real rules of the zone in force (system zone unless
// a zone was set with SetLocalTimeZone).
bool IsDaylightSavingDate(DateTimeValue gmt);
// The same GMT moment in local time. ok=false (error 555000, "Time zone is
// invalid") when no valid zone is in force.
DateTimeValue GetGMTOffset(DateTimeValue gmt, bool* ok = nullptr);
void SetLocalTimeZone(const QTimeZone& zone);   // tests; invalid zone = system zone
QTimeZone LocalTimeZone();
constexpr long kErrTimeZoneInvalid = 555000;

// The last time of day HHMMSS that a period's stop time takes in: a stop
// time given to the minute (its seconds 00, as the query dialog gives it)
// takes in the whole of that minute, 23:59 up to 23:59:59.
long PeriodStopTimeBound(long stopTime);

long SecondsToMinutes(long seconds);
QString FormatDuration(long seconds, bool inWords);
bool BuildTrackerDateTime(DateTimeValue& result, QString& dateText, QString& timeText,
                          const QString& fallback);

// Small helpers of the kind the suite's texts lean on.
// True when the text reads as a number (blanks around allowed; sign, decimals,
// exponent; "&H" hex forms are not accepted).
bool IsNumeric(const QString& text);
// Value of the leading number of a text ("12abc" -> 12, "abc" -> 0, " 3.5x" -> 3.5).
double Val(const QString& text);
// Rounds half to even to a whole number (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
qint64 CIntRound(double value);

// ---- Track display: time texts of the stops lists ----
// HHMMSS number to "H:MM:SS", or with amPm "H:MM AM"/"H:MM PM" (no seconds);
// "" for a value outside 0..235959 digits.
QString LongToTime(qint32 fieldTime, bool amPm);
