// Date and time conversions, time-zone rules and the small number helpers.
#include "core/COM_Date.h"
#include "tests/core/test_log_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds a date-time value as the day number plus the fraction of the day, so At(2003, 7, 15, 12)
// is DateSerial of that day plus 0.5; hour, minute and second default to midnight.
DateTimeValue At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return DateSerial(y, mo, d) + TimeSerial(h, mi, s);
}

// Day 0 is 30 December 1899 and each later day adds 1, so 1 January 1900 is 2 and 15 March 2005 is
// 38426.
TEST(DateValues, DayCountFromDayZero)
{
    // Each case is year, month, day and the expected day count.
    const std::vector<std::tuple<int, int, int, double>> cases = {
        {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 1, 1, 2}, {2005, 3, 15, 38426},
        {2005, 13, 1, 38718},  // month 13 rolls into January 2006
        {2005, 3, 0, 38411},   // day 0 is the last day of the month before
    };
    for (const auto& [y, m, d, v] : cases) EXPECT_EQ(DateSerial(y, m, d), v) << y << "-" << m << "-" << d;
    // 1 January 2006 given plainly must land on the same count as month 13 of 2005 above.
    EXPECT_EQ(DateSerial(2006, 1, 1), 38718);
    // Times are fractions of a day: 12:00 is a half, 06:00 a quarter.
    EXPECT_DOUBLE_EQ(TimeSerial(12, 0, 0), 0.5);
    EXPECT_DOUBLE_EQ(TimeSerial(6, 0, 0), 0.25);
}

// A QDateTime converts to a value and back unchanged; the field forms pack the date as yyyymmdd
// and the time as hhmmss without leading zeros, so 09:30:15 gives 93015.
TEST(DateValues, CalendarRoundTrip)
{
    const QDateTime dt(QDate(2005, 3, 15), QTime(9, 30, 15));
    const DateTimeValue v = ToDateTimeValue(dt);
    EXPECT_EQ(FromDateTimeValue(v), dt);
    EXPECT_EQ(FieldDateOf(v), 20050315);
    EXPECT_EQ(FieldTimeOf(v), 93015);
    // Before day 0 the fraction still counts forward from midnight.
    EXPECT_EQ(FromDateTimeValue(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    // The reverse conversion gives -1.25 for the same moment: the integer part -1 is the day and
    // 0.25 of the magnitude is 06:00, so the value is not read as day -2 plus 0.75.
    EXPECT_EQ(ToDateTimeValue(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    // A value a hair below midnight shows as the next day.
    EXPECT_EQ(FieldDateOf(38426.9999999999), 20050316);
    // The time reads as midnight of that next day, not 23:59:59, so date and time stay consistent.
    EXPECT_EQ(FieldTimeOf(38426.9999999999), 0);
}

// Texts are read month first and may hold a date, a time or both; a text that does not parse must
// leave the output as it was.
TEST(DateValues, ParsesMonthFirstTexts)
{
    // Each case is the text, whether it parses and the expected value, where 9.5/24 is 09:30 as a
    // day fraction; 29 February 2005, month 13, day 15 read as a month, hour 24, minute 60, a
    // negative field, empty fields and two-digit years are refused.
    const std::vector<std::tuple<QString, bool, double>> cases = {
        {"03/15/2005 09:30:00", true, 38426 + 9.5 / 24},
        {"3/5/2005 9:30:00", true, DateSerial(2005, 3, 5) + 9.5 / 24},
        {"03/15/2005", true, 38426},
        {"09:30:00", true, 9.5 / 24},
        {"12:00", true, 0.5},
        {"02/29/2004 00:00:00", true, DateSerial(2004, 2, 29)},
        {"02/29/2005 00:00:00", false, 0},
        {"13/01/2005", false, 0},
        {"15/03/2005", false, 0},
        {"03/15/2005 24:00:00", false, 0},
        {"03/15/2005 09:60:00", false, 0},
        {"00:00:-5", false, 0},
        {"::", false, 0},
        {"", false, 0},
        {"03/15/05", false, 0},
    };
    for (const auto& [text, ok, value] : cases) {
        // -7 is a sentinel that a refused text must leave alone.
        DateTimeValue out = -7;
        EXPECT_EQ(ParseDateTimeText(text, out), ok) << text.toStdString();
        // Near rather than equal, since the expected values are sums of day fractions.
        if (ok) EXPECT_NEAR(out, value, 1e-9) << text.toStdString();
        else EXPECT_EQ(out, -7) << text.toStdString();
    }
}

// The GMT clock reading must fall between two UTC readings taken just before and after it.
TEST(DateValues, GmtNowIsTheUtcClock)
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const DateTimeValue now = GetGMTNow();
    const QDateTime after = QDateTime::currentDateTimeUtc();
    // The converted date and time are read as UTC, so the check holds whatever the local zone is.
    const QDateTime seen(FromDateTimeValue(now).date(), FromDateTimeValue(now).time(), QTimeZone::utc());
    // One millisecond of slack either way allows for converting the value back to a clock time.
    EXPECT_GE(seen.toMSecsSinceEpoch(), before.toMSecsSinceEpoch() - 1);
    EXPECT_LE(seen.toMSecsSinceEpoch(), after.toMSecsSinceEpoch() + 1);
}

// A field time hhmmss is shown as h:mm:ss: 93000 gives 9:30:00, values below 10000 keep a zero
// hour 00, more than six digits give "::", and a negative value keeps its sign in the seconds, as
// -5 gives 00:00:-5.
TEST(FieldTexts, FormatFieldTime)
{
    const std::vector<std::pair<long, QString>> cases = {
        {0, "00:00:00"}, {5, "00:00:05"}, {45, "00:00:45"}, {905, "00:09:05"},
        {1230, "00:12:30"}, {93000, "9:30:00"}, {123000, "12:30:00"}, {1234567, "::"},
        {-5, "00:00:-5"},
    };
    for (const auto& [t, text] : cases) EXPECT_EQ(FormatFieldTime(t), text) << t;
}

TEST(FieldTexts, FormatFieldTimeAmPm)
{
    // In twelve-hour form the seconds are dropped and am or pm added: 134500 is 1:45pm, 120000 is
    // 12:00pm and 240000 is 12:00am; times below one hour keep the 00 hour, and seven digits give
    // ":am". Otherwise the plain form is returned, as 130000 gives 13:00:00.
    const std::vector<std::tuple<long, bool, QString>> cases = {
        {134500, true, "1:45pm"},  {93000, true, "9:30am"},    {120000, true, "12:00pm"},
        {500, true, "00:05am"},    {0, true, "00:00am"},       {240000, true, "12:00am"},
        {143000, true, "2:30pm"},  {235959, true, "11:59pm"},  {130000, false, "13:00:00"},
        {5, false, "00:00:05"},    {905, true, "00:09am"},     {1234567, true, ":am"},
    };
    for (const auto& [t, twelve, text] : cases)
        EXPECT_EQ(FormatFieldTimeAmPm(t, twelve), text) << t << " " << twelve;
}

// Converts between field dates yyyymmdd and month-first standard dates; valid input, even padded
// with spaces, logs nothing, while blank input returns kInvalidParameter and logs an error line
// naming the routine.
TEST(FieldTexts, DateConversions)
{
    LogCapture log;
    // A seven-character field date takes its last two characters as the day, overlapping the
    // month, so 2005031 gives 03/31/2005.
    const std::vector<std::pair<QString, QString>> toStandard = {
        {"20050315", "03/15/2005"}, {" 20050315 ", "03/15/2005"}, {"2005031", "03/31/2005"},
        {"19991231", "12/31/1999"},
    };
    for (const auto& [in, out] : toStandard) {
        EXPECT_EQ(ConvertField2StandardDate(in), out) << in.toStdString();
        EXPECT_EQ(ConvertField2StandardDateDownload(in), out) << in.toStdString();
    }
    const std::vector<std::pair<QString, QString>> toField = {
        {"12/31/1999", "19991231"}, {"03/15/2005", "20050315"}, {"  03/15/2005", "20050315"},
    };
    for (const auto& [in, out] : toField) EXPECT_EQ(ConvertStandard2FieldDate(in), out) << in.toStdString();
    // The log must be empty before the blank cases, so each error line below is traced to its own
    // call.
    EXPECT_EQ(log.Text(), "");

    // A text of spaces counts as blank, as the empty text does for the download variant; each logs
    // under its own module name.
    EXPECT_EQ(ConvertField2StandardDate("   "), kInvalidParameter);
    EXPECT_TRUE(log.Contains("        Date_1:ConvertField2StandardDate:ERROR:Invalid Parameter\r\n"));
    EXPECT_EQ(ConvertField2StandardDateDownload(""), kInvalidParameter);
    EXPECT_TRUE(log.Contains(
        "        frmProcessDataFiles:ConvertField2StandardDateDownload:ERROR:Invalid Parameter\r\n"));
    EXPECT_EQ(ConvertStandard2FieldDate(" "), kInvalidParameter);
    EXPECT_TRUE(log.Contains("        Date_1:ConvertStandard2FieldDate:ERROR:Invalid Parameter\r\n"));
}

// Adds seconds (s or S), minutes (m or M) or hours (H) to a time text and returns only hh:mm:ss,
// wrapping past midnight either way, so 90000 seconds gives 01:00:00 and -1 gives 23:59:59. A
// leading date in the base is dropped, and an unknown unit such as D or X gives 00:00:00 whatever
// the base.
TEST(DateArithmetic, AddTimeByUnit)
{
    const std::vector<std::tuple<QString, long, QString, QString>> cases = {
        {"00:00:00", 3725, "s", "01:02:05"}, {"00:00:00", 3725, "D", "00:00:00"},
        {"00:00:00", 90000, "S", "01:00:00"}, {"01:00:00", 90, "m", "02:30:00"},
        {"23:00:00", 2, "H", "01:00:00"},    {"00:00:00", -1, "S", "23:59:59"},
        {"03/15/2005 10:00:00", 30, "M", "10:30:00"}, {"12:00:00", 5, "X", "00:00:00"},
    };
    for (const auto& [base, count, unit, out] : cases)
        EXPECT_EQ(AddTimeByUnit(base, count, unit), out) << base.toStdString() << " " << count;
}

// Start and end as field date yyyymmdd and field time hhmmss, the unit text and the expected
// count.
struct DiffCase {
    long fromDate, fromTime, toDate, toTime;
    const char* unit;
    long expected;
};

// Counts the unit boundaries crossed rather than the full units elapsed: 10:59:59 to 11:00:00 is
// one hour, one minute and one second, and 23:59:59 to 00:00:01 the next day is one day. Units
// ignore case; a start after the end, an unknown unit, or a date or time that does not read gives
// 0.
TEST(DateArithmetic, DateDiffByUnit)
{
    const std::vector<DiffCase> cases = {
        {20050316, 0, 20050315, 235959, "MIN", 0},       // start date after end date
        {20050315, 120000, 20050315, 110000, "MIN", 0},  // never negative
        {20050315, 105959, 20050315, 110000, "h", 1},
        {20050315, 105959, 20050315, 110000, "MIN", 1},
        {20050315, 105959, 20050315, 110000, "S", 1},
        {20050315, 105959, 20050315, 110000, "X", 0},
        {20050131, 0, 20050201, 0, "MON", 1},
        {20050131, 0, 20050201, 0, "D", 1},
        {20050315, 93000, 20050315, 93105, "s", 65},
        {20050315, 93000, 20050315, 93105, "min", 1},
        {20041231, 235959, 20050101, 1, "D", 1},
        {20041231, 235959, 20050101, 1, "S", 2},
        {20040101, 0, 20050101, 0, "D", 366},
        {20050315, 0, 20050315, 235959, "H", 23},
        {20050315, 1234567, 20050316, 0, "S", 0},  // a time that does not read
        {20050230, 0, 20050301, 0, "D", 0},        // a date that does not read
    };
    for (const DiffCase& c : cases) {
        EXPECT_EQ(DateDiffByUnit(c.fromDate, c.fromTime, c.toDate, c.toTime, c.unit), c.expected)
            << c.fromDate << " " << c.fromTime << " " << c.toDate << " " << c.toTime << " " << c.unit;
        // The mapper variant must give the same count for every case; its ok flag is checked in
        // the next test.
        bool ok = false;
        EXPECT_EQ(MapperDateDiffByUnit(c.fromDate, c.fromTime, c.toDate, c.toTime, c.unit, &ok),
                  c.expected);
    }
}

// The mapper variant also reports through ok whether both date-times read: ok is cleared for an
// unreadable time and set again on the next good call, which gives 86400 seconds for one day.
TEST(DateArithmetic, MapperReportsTextsThatDoNotRead)
{
    bool ok = true;
    EXPECT_EQ(MapperDateDiffByUnit(20050315, 1234567, 20050316, 0, "S", &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(MapperDateDiffByUnit(20050315, 0, 20050316, 0, "S", &ok), 86400);
    EXPECT_TRUE(ok);
    // A later start date is an answer, not a failure.
    EXPECT_EQ(MapperDateDiffByUnit(20050316, 0, 20050315, 0, "S", &ok), 0);
    EXPECT_TRUE(ok);
}

// SecondsToMinutes truncates toward zero, so -119 gives -1. FormatDuration in words names only the
// nonzero parts, with a trailing space after hours and minutes and an empty text for 0; the plain
// form is h:m:s without padding, with hours past 24.
TEST(DateArithmetic, SecondsAndDurations)
{
    const std::vector<std::pair<long, long>> minutes = {{59, 0}, {60, 1}, {119, 1}, {-119, -1}, {0, 0}};
    for (const auto& [s, m] : minutes) EXPECT_EQ(SecondsToMinutes(s), m) << s;

    const std::vector<std::tuple<long, bool, QString>> durations = {
        {3725, true, "1 hrs. 2 mins. 5 secs."}, {3600, true, "1 hrs. "},
        {3605, true, "1 hrs. 5 secs."},         {90000, true, "25 hrs. "},
        {60, true, "1 mins. "},                 {5, true, "5 secs."},
        {0, true, ""},                          {3725, false, "1:2:5"},
        {0, false, "0:0:0"},                    {90061, false, "25:1:1"},
    };
    for (const auto& [s, words, text] : durations) EXPECT_EQ(FormatDuration(s, words), text) << s;
}

// Date ddmmyy and time hhmmss texts as the unit sends them, whether they build, and the expected
// moment.
struct TrackerCase {
    QString date;
    QString time;
    bool built;
    QDateTime expected;
};

// On success the date text is kept; on failure the result is left as it was and the date argument
// is replaced by the fallback; in every case the time argument is unchanged.
TEST(TrackerDates, BuildTrackerDateTime)
{
    const QString fallback = QStringLiteral("888888");
    // Two-digit years up to 60 read as 20xx, and 98 or 99 as 19xx. A five-character date has a
    // one-digit day and skips the year check, so 85 gives 1985. Second 60 rolls into the next
    // minute, but minute 60, hour 24 or 25, wrong lengths, 31 February and letters fail.
    const std::vector<TrackerCase> cases = {
        {"150305", "093015", true, {QDate(2005, 3, 15), QTime(9, 30, 15)}},
        {"150375", "093015", false, {}},  // years 61 to 97 are refused
        {"50305", "093015", true, {QDate(2005, 3, 5), QTime(9, 30, 15)}},
        {"150399", "093015", true, {QDate(1999, 3, 15), QTime(9, 30, 15)}},
        {"150398", "000000", true, {QDate(1998, 3, 15), QTime(0, 0)}},
        {"150360", "235959", true, {QDate(2060, 3, 15), QTime(23, 59, 59)}},
        {"150361", "093015", false, {}},
        {"50385", "093015", true, {QDate(1985, 3, 5), QTime(9, 30, 15)}},  // no range test for five characters
        {"150305", "093060", true, {QDate(2005, 3, 15), QTime(9, 31, 0)}},
        {"150305", "095960", false, {}},  // minute 60 does not read
        {"150305", "0930", false, {}},
        {"150305", "24000", false, {}},
        {"1503051", "093015", false, {}},
        {"310205", "093015", false, {}},  // 31 February
        {"ab0305", "093015", false, {}},
        {"1503ab", "093015", false, {}},
        {"150305", "250000", false, {}},
    };
    for (const TrackerCase& c : cases) {
        // -3 is a sentinel that a failed build must leave alone.
        DateTimeValue result = -3;
        QString date = c.date;
        QString time = c.time;
        EXPECT_EQ(BuildTrackerDateTime(result, date, time, fallback), c.built) << c.date.toStdString();
        if (c.built) {
            EXPECT_EQ(FromDateTimeValue(result), c.expected) << c.date.toStdString();
            EXPECT_EQ(date, c.date);
        } else {
            EXPECT_EQ(result, -3) << c.date.toStdString();
            EXPECT_EQ(date, fallback) << c.date.toStdString();
        }
        EXPECT_EQ(time, c.time);
    }
}

// Time-zone rules of the zone in force.
class ZoneTest : public ::testing::Test {
protected:
    // A default QTimeZone is invalid and so falls back to the system zone, as the last zone test
    // shows, which keeps later tests out of the zone used last.
    void TearDown() override { SetLocalTimeZone(QTimeZone()); }
    // A zone id missing from the system's zone data fails the test at once, rather than letting it
    // run in the fallback zone.
    static void Use(const char* id)
    {
        const QTimeZone zone(id);
        ASSERT_TRUE(zone.isValid()) << id;
        SetLocalTimeZone(zone);
    }
};

// A zone id, a GMT moment, whether daylight time is in force then, and a note naming the rule at
// stake.
struct DstCase {
    const char* zone;
    DateTimeValue gmt;
    bool daylight;
    const char* note;
};

// Daylight time is judged from the GMT moment by the zone's own rules, including Chicago's change
// of rules in 2007. Each pair sits a minute either side of a switch, as 07:59 and 08:00 GMT on 6
// April 2003 are 01:59 and 02:00 Chicago standard time at UTC-6.
TEST_F(ZoneTest, DaylightSavingByTheZonesRules)
{
    const std::vector<DstCase> cases = {
        {"America/Chicago", At(2003, 7, 15, 12), true, "July"},
        {"America/Chicago", At(2003, 12, 15, 12), false, "December"},
        {"America/Chicago", At(2003, 4, 6, 7, 59), false, "first Sunday of April, 01:59 standard"},
        {"America/Chicago", At(2003, 4, 6, 8, 0), true, "first Sunday of April, 02:00 standard"},
        {"America/Chicago", At(2003, 10, 26, 6, 59), true, "last Sunday of October, 00:59 standard"},
        {"America/Chicago", At(2003, 10, 26, 7, 0), false, "last Sunday of October, 01:00 standard"},
        {"America/Chicago", At(2007, 3, 11, 7, 59), false, "second Sunday of March since 2007"},
        {"America/Chicago", At(2007, 3, 11, 8, 0), true, "second Sunday of March since 2007"},
        {"America/Chicago", At(2007, 11, 4, 6, 59), true, "first Sunday of November since 2007"},
        {"America/Chicago", At(2007, 11, 4, 7, 0), false, "first Sunday of November since 2007"},
        {"Europe/Berlin", At(2003, 4, 30, 23, 30), true, "30 April late evening"},
        {"Europe/Berlin", At(2023, 7, 1, 12), true, "July"},
        {"Europe/Berlin", At(2023, 12, 1, 12), false, "December"},
        {"Europe/Berlin", At(2023, 3, 26, 0, 59), false, "last Sunday of March, before 01:00 GMT"},
        {"Europe/Berlin", At(2023, 3, 26, 1, 0), true, "last Sunday of March, 01:00 GMT"},
        {"Europe/Berlin", At(2023, 10, 29, 0, 59), true, "last Sunday of October, before 01:00 GMT"},
        {"Europe/Berlin", At(2023, 10, 29, 1, 0), false, "last Sunday of October, 01:00 GMT"},
        {"Australia/Sydney", At(2023, 7, 1, 12), false, "southern winter"},
        {"Australia/Sydney", At(2023, 12, 1, 12), true, "southern summer"},
        {"UTC", At(2023, 7, 1, 12), false, "no daylight time"},
    };
    // The zone is set before each check, so cases of different zones can be mixed in one list.
    for (const DstCase& c : cases) {
        Use(c.zone);
        EXPECT_EQ(IsDaylightSavingDate(c.gmt), c.daylight) << c.zone << ": " << c.note;
    }
}

// A zone id, a GMT moment and the local time it must convert to.
struct OffsetCase {
    const char* zone;
    DateTimeValue gmt;
    DateTimeValue local;
};

// Chicago is six hours behind GMT in winter and five in summer, so 03:00 GMT on 15 January gives
// 21:00 the day before. Across the March 2007 switch the local clock goes from 01:59 to 03:00, and
// in Berlin the October switch goes from 02:59 summer time to 02:00.
TEST_F(ZoneTest, LocalTimeOfAGmtMoment)
{
    const std::vector<OffsetCase> cases = {
        {"America/Chicago", At(2003, 7, 15, 18), At(2003, 7, 15, 13)},
        {"America/Chicago", At(2003, 1, 15, 18), At(2003, 1, 15, 12)},
        {"America/Chicago", At(2003, 1, 15, 3), At(2003, 1, 14, 21)},
        {"America/Chicago", At(2007, 3, 11, 8, 0), At(2007, 3, 11, 3, 0)},
        {"America/Chicago", At(2007, 3, 11, 7, 59), At(2007, 3, 11, 1, 59)},
        {"Europe/Berlin", At(2023, 7, 1, 18), At(2023, 7, 1, 20)},
        {"Europe/Berlin", At(2023, 1, 15, 18), At(2023, 1, 15, 19)},
        {"Europe/Berlin", At(2023, 10, 29, 0, 59), At(2023, 10, 29, 2, 59)},
        {"Europe/Berlin", At(2023, 10, 29, 1, 0), At(2023, 10, 29, 2, 0)},
    };
    for (const OffsetCase& c : cases) {
        Use(c.zone);
        const DateTimeValue gmt = c.gmt;
        bool ok = false;
        const DateTimeValue local = GetGMTOffset(gmt, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(FromDateTimeValue(local), FromDateTimeValue(c.local)) << c.zone;
        EXPECT_EQ(gmt, c.gmt);
    }
}

// An unknown zone id leaves the system zone in force, not the zone that was set before it.
TEST_F(ZoneTest, InvalidZoneFallsBackToTheSystemZone)
{
    SetLocalTimeZone(QTimeZone("Europe/Berlin"));
    EXPECT_EQ(LocalTimeZone().id(), "Europe/Berlin");
    SetLocalTimeZone(QTimeZone("No/Such_Zone"));
    EXPECT_EQ(LocalTimeZone(), QTimeZone::systemTimeZone());
}

// Accepts a decimal number with an optional sign, point and exponent, with spaces around it; a
// lone sign, point or exponent marker, inner spaces, thousands separators, &H hex and a doubled
// sign fail.
TEST(Numbers, IsNumeric)
{
    const std::vector<std::pair<QString, bool>> cases = {
        {"12", true},  {" 12 ", true}, {"-1.5", true}, {"+3", true},   {"1e5", true},
        {"1E-2", true}, {"1.", true},  {".5", true},   {"0", true},    {"", false},
        {" ", false},  {"12a", false}, {"&H10", false}, {"1,000", false}, {"+", false},
        {".", false},  {"1e", false},  {"1 2", false}, {"--5", false},
    };
    for (const auto& [text, numeric] : cases) EXPECT_EQ(IsNumeric(text), numeric) << text.toStdString();
}

// 2147483647, the largest 32-bit value, passes and 2147483648 fails; spaces around the number are
// allowed, while letters or an empty text fail.
TEST(Numbers, IsLongNumber)
{
    const std::vector<std::pair<QString, bool>> cases = {
        {"2147483647", true}, {"-5", true},  {"2147483648", false}, {"12a", false},
        {"", false},          {" 42 ", true}, {"-99999999999", true}, {"1e3", true},
    };
    for (const auto& [text, isLong] : cases) EXPECT_EQ(IsLongNumber(text), isLong) << text.toStdString();
}

// Reads the leading number and ignores the rest, skipping inner spaces, so "1 2 3" gives 123 and
// "12:30" gives 12. A text with no number at its start gives 0, as do "--5" and "&H10", and "1e"
// stops before the bare exponent.
TEST(Numbers, Val)
{
    const std::vector<std::pair<QString, double>> cases = {
        {"12abc", 12}, {"abc", 0},  {" 3.5x", 3.5}, {"1 2 3", 123}, {"-5", -5}, {"+5", 5},
        {"1e3", 1000}, {"1e", 1},   {".5", 0.5},    {"", 0},        {"--5", 0}, {"&H10", 0},
        {"12:30", 12}, {"007", 7},
    };
    for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(Val(text), value) << text.toStdString();
}

// Halves round to the even neighbour, 2.5 to 2 and 3.5 to 4, and negatives do the same; other
// fractions round to the nearest whole number, and NaN gives 0.
TEST(Numbers, CIntRoundHalfToEven)
{
    const std::vector<std::pair<double, qint64>> cases = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.4, 2},
        {2.6, 3}, {-2.6, -3}, {0, 0},   {7, 7},     {std::nan(""), 0},
    };
    for (const auto& [value, rounded] : cases) EXPECT_EQ(CIntRound(value), rounded) << value;
}

}  // namespace
