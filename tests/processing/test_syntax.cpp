// The record syntax shared by the scanner, the cleaner and the interpreter.
#include "processing/TrackerSyntax.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace ts = trackersyntax;
using ts::RecordKind;

namespace {

struct TextCase {
    const char* text;
    bool valid;
};

}  // namespace

// A complete GPS point line is split into fields and each field is checked with the validator for
// its position, so this test pins the index constants in ts::gps to the field order of a real
// line.
TEST(TrackerSyntax, WellFormedGpsPointFromTheFormat)
{
    // The field order is tag, time HHMMSS, latitude, N/S, longitude, E/W, speed and date DDMMYY.
    // The date field is written day first.
    const QByteArray line("$,083015,4807.0381,N,01131.0000,E,12.5,150308");
    // The list holds QByteArrayView values, which do not own bytes, so line is kept as a named
    // const that outlives f for the whole test.
    const QList<QByteArrayView> f = ts::SplitFields(line);
    // This is an ASSERT rather than an EXPECT because the indexing below would run past the list
    // if fewer fields came back.
    ASSERT_EQ(f.size(), ts::gps::kCount);
    EXPECT_EQ(ts::KindOf(f[0]), RecordKind::GpsPoint);
    EXPECT_TRUE(ts::IsValidRecordTime(f[ts::gps::kTime]));
    EXPECT_TRUE(ts::IsValidCoordinate(f[ts::gps::kLatitude], ts::Axis::Latitude));
    EXPECT_TRUE(ts::IsNorthSouth(f[ts::gps::kNorthSouth]));
    EXPECT_TRUE(ts::IsValidCoordinate(f[ts::gps::kLongitude], ts::Axis::Longitude));
    EXPECT_TRUE(ts::IsEastWest(f[ts::gps::kEastWest]));
    EXPECT_TRUE(ts::IsNumberField(f[ts::gps::kSpeed]));
    EXPECT_DOUBLE_EQ(ts::NumberValue(f[ts::gps::kSpeed]), 12.5);
    EXPECT_TRUE(ts::IsRecordDateForm(f[ts::gps::kDate]));
    // DDMMYY becomes a sortable number: day 15, month 03, year 08 gives 08*10000 + 03*100 + 15 =
    // 80315.
    EXPECT_EQ(ts::DateAsYYMMDD(f[ts::gps::kDate]), 80315);
}

// An ignition record puts the date before the time (date at index 1, time at index 2), unlike a
// GPS point. Here it carries the moment one second after the point above.
TEST(TrackerSyntax, IgnitionOneSecondAfterThePoint)
{
    const QByteArray line("#I1,150308,083016");
    const QList<QByteArrayView> f = ts::SplitFields(line);
    ASSERT_EQ(f.size(), ts::FieldCountOf(RecordKind::IgnitionOn));
    EXPECT_EQ(ts::KindOf(f[0]), RecordKind::IgnitionOn);
    // AddSeconds returns a new six-digit QByteArray, so it can be compared with both a literal and
    // a field view.
    EXPECT_EQ(ts::AddSeconds("083015", 1), QByteArray("083016"));
    EXPECT_EQ(f[ts::ignition::kTime], ts::AddSeconds("083015", 1));
    EXPECT_EQ(f[ts::ignition::kDate], QByteArrayView("150308"));
}

// Each row gives a first field, the kind KindOf must return for it, and the field count
// FieldCountOf gives for that kind. A count of 0 appears for every header, marker, status and
// unknown kind in the table.
TEST(TrackerSyntax, RecordKindsByTheirStart)
{
    const struct {
        const char* field0;
        RecordKind kind;
        // This is the expected FieldCountOf for the kind, not a count of the row's own text.
        int count;
    } cases[] = {
        {"*E12", RecordKind::HeaderEmployee, 1},   {"*V7", RecordKind::HeaderVehicle, 1},
        {"*D20080315", RecordKind::HeaderDate, 1}, {"*T083015", RecordKind::HeaderTime, 1},
        {"*MY", RecordKind::HeaderFlag, 1},        {"*AN", RecordKind::HeaderFlag, 1},
        {"*X", RecordKind::HeaderOther, 0},        {"*", RecordKind::HeaderOther, 0},
        {"@1234567", RecordKind::Serial, 1},       {"?3.9", RecordKind::SerialOrVersion, 1},
        {"}3.0", RecordKind::Version, 1},          {"&4", RecordKind::VersionNumber, 1},
        {"$", RecordKind::GpsPoint, 8},            {"#I1", RecordKind::IgnitionOn, 3},
        {"#I0", RecordKind::IgnitionOff, 3},       {"#X", RecordKind::OtherHash, 0},
        {"[1", RecordKind::Evm, 13},               {"!TIN:5", RecordKind::ClockIn, 4},
        {"!TOUT:5", RecordKind::ClockOut, 4},      {"!JIN:5", RecordKind::JobIn, 4},
        {"!JOUT:5", RecordKind::JobOut, 4},        {"!ODO:5", RecordKind::Odometer, 5},
        {"!INV:5", RecordKind::Inventory, 6},      {"!MRK:5", RecordKind::Mark, 9},
        {"!ZZZ:5", RecordKind::OtherBang, 0},      {"|", RecordKind::PowerOn, 0},
        {"Status text", RecordKind::Status, 0},    {"x$", RecordKind::Unknown, 0},
        {"", RecordKind::Unknown, 0},
    };
    // The rows pin the edge cases too: "*X" and a bare "*" still count as headers, and "x$" is
    // Unknown because the tag character is not first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field0);
        EXPECT_EQ(ts::KindOf(QByteArrayView(c.field0)), c.kind);
        // The QString overload must classify exactly like the byte-view overload, so every row
        // runs through both.
        EXPECT_EQ(ts::KindOf(QString::fromLatin1(c.field0)), c.kind);
        EXPECT_EQ(ts::FieldCountOf(c.kind), c.count);
    }
}

// MomentOf gives the field indexes of the date and time for each kind that carries a moment. The
// rows agree with the layouts used above: a GPS point has time 1 and date 7, and ignition has date
// 1 and time 2.
TEST(TrackerSyntax, MomentPositionsOfTimedKinds)
{
    const struct {
        RecordKind kind;
        int date;
        int time;
    } cases[] = {
        {RecordKind::GpsPoint, 7, 1}, {RecordKind::IgnitionOn, 1, 2}, {RecordKind::IgnitionOff, 1, 2},
        {RecordKind::Evm, 12, 6},     {RecordKind::ClockIn, 3, 2},    {RecordKind::ClockOut, 3, 2},
        {RecordKind::JobIn, 3, 2},    {RecordKind::JobOut, 3, 2},     {RecordKind::Odometer, 4, 3},
        {RecordKind::Inventory, 5, 4}, {RecordKind::Mark, 8, 2},
    };
    // For Evm, the date at 12 is the last of its 13 fields. For Mark, the time at 2 comes well
    // before the date at 8.
    for (const auto& c : cases) {
        const ts::MomentPosition at = ts::MomentOf(c.kind);
        EXPECT_TRUE(at.IsValid());
        EXPECT_EQ(at.dateField, c.date);
        EXPECT_EQ(at.timeField, c.time);
    }
    // Kinds without a moment, such as headers and the power-on marker, must return a position that
    // reports itself invalid.
    EXPECT_FALSE(ts::MomentOf(RecordKind::HeaderEmployee).IsValid());
    EXPECT_FALSE(ts::MomentOf(RecordKind::PowerOn).IsValid());
}

// ScanRuleFor looks a rule up by the first field's text and returns a pointer into a rule table,
// or nullptr. Each rule's required count and date and time positions match FieldCountOf and
// MomentOf for the same kind.
TEST(TrackerSyntax, ScannerCountRules)
{
    const struct {
        const char* field0;
        int count;
        int date;
        int time;
        // The error numbers and texts are compared as stored table values. Job and Time records
        // share count 4, date 3 and time 2 but keep different errors.
        int error;
        const char* text;
    } cases[] = {
        {"$", 8, 7, 1, 2000, "Invalid GPS Record(s)"},
        {"#I1", 3, 1, 2, 2100, "Invalid Ignition Record(s)"},
        {"[7", 13, 12, 6, 2200, "Invalid EVM Record(s)"},
        {"!JIN:3", 4, 3, 2, 2300, "Invalid Job Record(s)"},
        {"!TOUT:3", 4, 3, 2, 2400, "Invalid Time Record(s)"},
        {"!INV:3", 6, 5, 4, 2500, "Invalid Inventory Record(s)"},
        {"!ODO:3", 5, 4, 3, 2600, "Invalid Odometer Record(s)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field0);
        const ts::ScanCountRule* rule = ts::ScanRuleFor(c.field0);
        // This is an ASSERT so that a missing rule stops the row before rule is dereferenced.
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(rule->requiredCount, c.count);
        EXPECT_EQ(rule->dateField, c.date);
        EXPECT_EQ(rule->timeField, c.time);
        EXPECT_EQ(rule->errorNumber, c.error);
        EXPECT_STREQ(rule->errorText, c.text);
        // onlyWithFix is expected true only for the EVM row, the only first field starting with
        // '['.
        EXPECT_EQ(rule->onlyWithFix, c.field0[0] == '[');
    }
    // Mark records have a kind and a count of 9 but no scan rule. Headers, markers, a bare "!" and
    // an empty field have none either.
    for (const char* other : {"*E1", "@1", "?1", "}3.0", "&1", "|", "S", "!MRK:1", "!", ""})
        EXPECT_EQ(ts::ScanRuleFor(other), nullptr) << other;
}

// The cleaner's time test takes HHMMSS, or five characters with the leading hour zero lost
// ("83015"). It rejects "000000", hour 24, minute or second 60, wrong lengths and non-digits.
TEST(TrackerSyntax, RecordTimes)
{
    const TextCase cases[] = {
        {"083015", true},  {"83015", true},   {"000001", true},  {"235959", true},
        {"000000", false}, {"00000", false},  {"240000", false}, {"236000", false},
        {"235960", false}, {"8301", false},   {"0830150", false}, {"", false},
        {"08a015", false}, {"1.2345", true},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(ts::IsValidRecordTime(QByteArrayView(c.text)), c.valid) << c.text;
        EXPECT_EQ(ts::IsValidRecordTime(QString::fromLatin1(c.text)), c.valid) << c.text;
    }
}

// Record dates are DDMMYY, or five characters with the day's leading zero lost. Day 31 is refused
// for April, June, September and November. February 29 passes in both 07 and 08, so this test does
// not check leap years.
TEST(TrackerSyntax, RecordDateForms)
{
    const TextCase cases[] = {
        {"150308", true},  {"50308", true},   {"310108", true},  {"310408", false},
        {"300408", true},  {"310608", false}, {"310908", false}, {"311108", false},
        {"290207", true},  {"290208", true},  {"300208", false}, {"310208", false},
        {"000000", false}, {"001008", false}, {"150008", false}, {"151308", false},
        {"3203", false},   {"", false},       {"1503a8", false}, {"1503081", false},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(ts::IsRecordDateForm(QByteArrayView(c.text)), c.valid) << c.text;
        EXPECT_EQ(ts::IsRecordDateForm(QString::fromLatin1(c.text)), c.valid) << c.text;
    }
}

// Header dates are eight digits, YYYYMMDD. February allows day 29 in 2007 and 2008 alike but not
// 30. A letter O in place of a zero is refused.
TEST(TrackerSyntax, HeaderDates)
{
    const TextCase cases[] = {
        {"20080315", true},  {"20080229", true},  {"20070229", true}, {"20080230", false},
        {"20080431", false}, {"20080131", true},  {"20081301", false}, {"20080001", false},
        {"20080100", false}, {"2008031", false},  {"200803155", false}, {"2008O315", false},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(ts::IsValidHeaderDate(QByteArrayView(c.text)), c.valid) << c.text;
}

namespace {

// A coordinate case: whether it passes as a latitude and as a longitude.
struct AxisCase {
    const char* text;
    bool latitude;
    bool longitude;
};

// ts::IsValidCoordinate and ts::IsPositionText are overloaded, so passing the same name to both
// parameters picks the QByteArrayView version for test and the QStringView version for testText.
// Each case then runs four checks: two axes times two text types.
void ExpectOnBothAxes(bool (*test)(QByteArrayView, ts::Axis), bool (*testText)(QStringView, ts::Axis),
                      const AxisCase& c)
{
    EXPECT_EQ(test(QByteArrayView(c.text), ts::Axis::Latitude), c.latitude) << c.text << " latitude";
    EXPECT_EQ(test(QByteArrayView(c.text), ts::Axis::Longitude), c.longitude) << c.text << " longitude";
    EXPECT_EQ(testText(QString::fromLatin1(c.text), ts::Axis::Latitude), c.latitude) << c.text << " latitude";
    EXPECT_EQ(testText(QString::fromLatin1(c.text), ts::Axis::Longitude), c.longitude) << c.text << " longitude";
}

}  // namespace

// Coordinates are degrees and minutes with exactly four decimals, as DDMM.mmmm or DDDMM.mmmm.
// Minutes must stay under 60 ("4860.0000" fails). Latitude stops at 9000.0000 and longitude at
// 18000.0000.
TEST(TrackerSyntax, Coordinates)
{
    const AxisCase cases[] = {
        {"4807.0381", true, true},    {"01131.0000", true, true},   {"0000.0000", false, false},
        {"4807.038", false, false},   {"01131.000", false, false},  {"4807.03810", false, false},
        // A latitude may carry a third degree digit, a longitude lose one.
        {"04807.0381", true, true},   {"1131.0000", true, true},    {"00000.0001", false, false},
        {"0000.0001", false, false},  {"48070381", false, false},   {"48A7.0381", false, false},
        {"", false, false},           {"123456.0000", false, false},
        // Under one degree, or within ten minutes of the prime meridian.
        {"0000.5000", true, true},    {"00000.5000", true, true},   {"0030.5000", true, true},
        {"00007.1234", true, true},   {"00059.9999", true, true},   {"0000.0002", true, true},
        {"00000.0000", false, false},
        // A sign inside the field, and values no position has.
        {"-000.5000", false, false},  {"-0007.1234", false, false}, {"+4807.0381", false, false},
        {"9500.0000", false, true},   {"19000.0000", false, false}, {"4899.9999", false, false},
        {"4860.0000", false, false},  {"4859.9999", true, true},
        // The poles and the date line, and a ten-thousandth of a minute beyond.
        {"9000.0000", true, true},    {"09000.0000", true, true},   {"9000.0001", false, true},
        {"8959.9999", true, true},    {"18000.0000", false, true},  {"18000.0001", false, false},
        {"17959.9999", false, true},
    };
    // A field of zeros, or one ten-thousandth of a minute from zero, is refused while "0000.0002"
    // passes. This agrees with IsNoFix treating magnitudes up to 0.0001 as no fix.
    for (const AxisCase& c : cases)
        ExpectOnBothAxes(ts::IsValidCoordinate, ts::IsValidCoordinate, c);
}

// What a unit can write as a position, whatever leading zeros the field
// lost; a field of zeros is a form of position (no fix is tested apart).
TEST(TrackerSyntax, PositionText)
{
    // IsPositionText is looser than IsValidCoordinate: any number of decimals, an optional point,
    // and zeros all pass. The same degree and minute limits apply: "95.0" reads as 0 degrees 95
    // minutes and fails, and "9100" is 91 degrees, too far for a latitude but fine for a
    // longitude.
    const AxisCase cases[] = {
        {"4807.0381", true, true},  {"30.5", true, true},       {"0.5", true, true},
        {"00000.00005", true, true}, {"0000.0000", true, true}, {"5.0", true, true},
        {"9000.0", true, true},     {"9000.00001", false, true}, {"18000.0", false, true},
        {"18000.00001", false, false}, {"95.0", false, false},  {"60.0", false, false},
        {"59.99999", true, true},   {"100000000000000.0", false, false},
        // Whole minutes written without a point.
        {"4807", true, true},       {"9100", false, true},      {"4860", false, false},
        {"4807.", false, false},    {".5", false, false},
        {"48.07.0381", false, false}, {"-30.5", false, false},  {"+30.5", false, false},
        {" 4807.0381", false, false}, {"4807.0381 ", false, false}, {"4807,0381", false, false},
        {"1e3.5", false, false},    {"", false, false},
    };
    // The text is refused if it has signs, spaces at either end, a comma, a second point, an
    // exponent, a point with no digits on one side, or is empty.
    for (const AxisCase& c : cases)
        ExpectOnBothAxes(ts::IsPositionText, ts::IsPositionText, c);
}

// No fix is exactly a field of zeros, nudged or not, in either hemisphere;
// the least position beside it is a fix.
TEST(TrackerSyntax, NoFixIsAFieldOfZeros)
{
    const struct {
        double value;
        bool noFix;
    } cases[] = {{0.0, true},     {-0.0, true},     {0.0001, true},  {-0.0001, true},
                 {0.0002, false}, {0.00011, false}, {0.5, false},    {-1131.0001, false}};
    // IsNoFix takes the parsed value, so sign does not matter. Values with magnitude up to 0.0001
    // count as no fix, while 0.00011 and 0.0002 already count as a fix.
    for (const auto& c : cases) EXPECT_EQ(ts::IsNoFix(c.value), c.noFix) << c.value;
}

TEST(TrackerSyntax, HemispheresAndNumbers)
{
    // The cleaner's hemisphere tests accept exactly one upper-case letter of the right pair. Lower
    // case, the other pair and empty fields fail.
    EXPECT_TRUE(ts::IsNorthSouth("N"));
    EXPECT_TRUE(ts::IsNorthSouth("S"));
    EXPECT_FALSE(ts::IsNorthSouth("n"));
    EXPECT_FALSE(ts::IsNorthSouth("E"));
    EXPECT_FALSE(ts::IsNorthSouth(""));
    EXPECT_TRUE(ts::IsEastWest("E"));
    EXPECT_TRUE(ts::IsEastWest("W"));
    EXPECT_FALSE(ts::IsEastWest("N"));

    // IsNumberField accepts a sign, a decimal point and surrounding spaces. It rejects empty text,
    // a lone point, two points and trailing letters.
    const TextCase numbers[] = {{"12", true},  {"12.5", true}, {"-3", true},  {"+0.5", true},
                                {" 7 ", true}, {"", false},    {"1.2.3", false}, {"abc", false},
                                {"12x", false}, {".", false}};
    for (const TextCase& c : numbers)
        EXPECT_EQ(ts::IsNumberField(QByteArrayView(c.text)), c.valid) << c.text;
}

TEST(TrackerSyntax, LeadingZeroRule)
{
    // WithLeadingZero pads only five-character values to six. Six characters come back unchanged,
    // and so does four ("8301").
    EXPECT_EQ(ts::WithLeadingZero(QByteArrayView("83015")), QByteArray("083015"));
    EXPECT_EQ(ts::WithLeadingZero(QByteArrayView("083015")), QByteArray("083015"));
    EXPECT_EQ(ts::WithLeadingZero(QByteArrayView("8301")), QByteArray("8301"));
    EXPECT_EQ(ts::WithLeadingZero(QStringView(u"50308")), QStringLiteral("050308"));
    // "50308" is padded to "050308", read as day 05, month 03, year 08, and gives 08*10000 +
    // 03*100 + 05 = 80305. Empty text gives 0.
    EXPECT_EQ(ts::DateAsYYMMDD("50308"), 80305);
    EXPECT_EQ(ts::DateAsYYMMDD(""), 0);
}

// Seconds carry into minutes and minutes into hours. The hour is held within 00..23 while the
// lower digits wrap: "235959"+1 gives "230000", "000000"-1 gives "005959", and "230000"+7200 stays
// at "230000".
TEST(TrackerSyntax, AddSecondsCarriesAndHolds)
{
    const struct {
        const char* time;
        int seconds;
        const char* result;
    } cases[] = {
        {"100000", 1, "100001"}, {"100059", 1, "100100"}, {"105959", 1, "110000"},
        {"235959", 1, "230000"}, {"000000", -1, "005959"}, {"100000", -1, "095959"},
        {"083015", 3600, "093015"}, {"230000", 7200, "230000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ts::AddSeconds(c.time, c.seconds), QByteArray(c.result)) << c.time << "+" << c.seconds;
}

TEST(TrackerSyntax, TimeOrderAndFutureDates)
{
    // The year's last two digits, month and day are packed as YYMMDD: 08*10000 + 3*100 + 20 =
    // 80320.
    const long today = ts::TodayAsYYMMDD(2008, 3, 20);
    EXPECT_EQ(today, 80320);
    // Later date, same date later time, same date same time.
    EXPECT_TRUE(ts::IsInTimeOrder("150308", "160308", "235959", "000001", today));
    EXPECT_TRUE(ts::IsInTimeOrder("150308", "150308", "100000", "100001", today));
    // Equal date and time still count as in order.
    EXPECT_TRUE(ts::IsInTimeOrder("150308", "150308", "100000", "100000", today));
    // Earlier time on the same date; earlier date.
    EXPECT_FALSE(ts::IsInTimeOrder("150308", "150308", "100001", "100000", today));
    EXPECT_FALSE(ts::IsInTimeOrder("150308", "140308", "000000", "120000", today));
    // Nothing before: an empty last time counts as 0.
    EXPECT_TRUE(ts::IsInTimeOrder("", "150308", "", "000001", today));
    // After today.
    EXPECT_FALSE(ts::IsNotFutureDate("150308", "210308", today));
    EXPECT_TRUE(ts::IsNotFutureDate("150308", "200308", today));
    // A date after today fails the order test as well, even with no earlier record.
    EXPECT_FALSE(ts::IsInTimeOrder("150308", "210308", "", "000001", today));
    // Five-character dates read as DMMYY.
    EXPECT_TRUE(ts::IsNotFutureDate("50308", "150308", today));
}

// TrimmedLine strips spaces, tabs, CR and LF at both ends.
TEST(TrackerSyntax, LinesAndFields)
{
    EXPECT_EQ(ts::TrimmedLine("  $,1,2 \r\n"), QByteArrayView("$,1,2"));
    EXPECT_EQ(ts::TrimmedLine(" \t\r\n"), QByteArrayView(""));
    // CountFields is the comma count plus one, so an empty line has one field.
    EXPECT_EQ(ts::CountFields("a,b,,c"), 4);
    EXPECT_EQ(ts::CountFields(""), 1);
    // SplitFields keeps empty fields, including the one after a trailing comma, so indexes stay
    // aligned with field positions.
    const QList<QByteArrayView> f = ts::SplitFields("a,,b,");
    ASSERT_EQ(f.size(), 4);
    EXPECT_EQ(f[0], QByteArrayView("a"));
    EXPECT_TRUE(f[1].isEmpty());
    EXPECT_EQ(f[2], QByteArrayView("b"));
    EXPECT_TRUE(f[3].isEmpty());
}

// ReadLine hands back raw bytes with their line ending still attached, whatever their value. It
// returns true for each line, including a last line with no newline, and false once the device is
// exhausted.
TEST(TrackerSyntax, ReadLineKeepsEveryByte)
{
    QByteArray data("first\r\n\xe9\xff\x01 high\r\n");
    data += QByteArray(10000, 'x');
    data += "\nlast without end";
    QBuffer buffer(&data);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QByteArray line;
    ASSERT_TRUE(ts::ReadLine(buffer, line));
    EXPECT_EQ(line, QByteArray("first\r\n"));
    ASSERT_TRUE(ts::ReadLine(buffer, line));
    EXPECT_EQ(line, QByteArray("\xe9\xff\x01 high\r\n"));
    ASSERT_TRUE(ts::ReadLine(buffer, line));
    // 10000 'x' bytes plus the '\n' ending make 10001, so a long line is not cut.
    EXPECT_EQ(line.size(), 10001);
    ASSERT_TRUE(ts::ReadLine(buffer, line));
    EXPECT_EQ(line, QByteArray("last without end"));
    EXPECT_FALSE(ts::ReadLine(buffer, line));
}

// The GPS layout is chosen from the exact version text. 1.0 and 1.2 are Early, 2.3 is NoSpeed with
// seven fields and the date at 6, 2.8 to 3.9 are Standard, and 4.0 to 4.2 are Late.
TEST(TrackerSyntax, GpsLayoutsByVersion)
{
    const struct {
        const char* version;
        ts::GpsLayout layout;
        int count;
        int dateField;
    } cases[] = {
        {"1.0", ts::GpsLayout::Early, 8, 7},    {"1.2", ts::GpsLayout::Early, 8, 7},
        {"2.3", ts::GpsLayout::NoSpeed, 7, 6},  {"2.8", ts::GpsLayout::Standard, 8, 7},
        {"2.9", ts::GpsLayout::Standard, 8, 7}, {"3.0", ts::GpsLayout::Standard, 8, 7},
        {"3.9", ts::GpsLayout::Standard, 8, 7}, {"4.0", ts::GpsLayout::Late, 8, 7},
        {"4.1", ts::GpsLayout::Late, 8, 7},     {"4.2", ts::GpsLayout::Late, 8, 7},
        {"5.0", ts::GpsLayout::Unknown, 0, 7},  {"", ts::GpsLayout::Unknown, 0, 7},
        {"3.00", ts::GpsLayout::Unknown, 0, 7},
    };
    // Unknown layouts have a field count of 0 but still report the date at 7. "3.00" is Unknown,
    // so matching is by text, not numeric value.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        const ts::GpsLayout layout = ts::GpsLayoutOf(QString::fromLatin1(c.version));
        EXPECT_EQ(layout, c.layout);
        EXPECT_EQ(ts::GpsFieldCountOf(layout), c.count);
        EXPECT_EQ(ts::GpsDateFieldOf(layout), c.dateField);
    }
}

TEST(TrackerSyntax, IdentificationHeaderAndPowerOnForms)
{
    // A serial number must be digits only: the version-like "3.9" and empty text are refused.
    EXPECT_TRUE(ts::IsSerialNumberText(u"1234"));
    EXPECT_FALSE(ts::IsSerialNumberText(u"3.9"));
    EXPECT_FALSE(ts::IsSerialNumberText(u""));

    // HeaderValueOf drops the '*' and the tag letter. A header with no value, or a bare "*", gives
    // empty text rather than failing.
    EXPECT_EQ(ts::HeaderValueOf(QStringView(u"*E12")), QStringView(u"12"));
    EXPECT_TRUE(ts::HeaderValueOf(QStringView(u"*E")).isEmpty());
    EXPECT_TRUE(ts::HeaderValueOf(QStringView(u"*")).isEmpty());
    EXPECT_EQ(ts::HeaderValueOf(QByteArrayView("*D20080315")), QByteArrayView("20080315"));

    // The power-on marker is one or more '|' with nothing else, not even a trailing space.
    for (const char16_t* bars : {u"|", u"||", u"|||"})
        EXPECT_TRUE(ts::IsPowerOnMarker(bars));
    for (const char16_t* other : {u"", u"|$", u"x|", u"| "})
        EXPECT_FALSE(ts::IsPowerOnMarker(other));
}

// DataKindByTag reads only the tag after '!', so no ':' is needed and "!JINX12" and "!TOU" still
// resolve. DataNumberStart is the length of the full "!TAG:" prefix: 5 for "!TIN:" and 6 for
// "!TOUT:".
TEST(TrackerSyntax, InterpreterKnowsDataRecordsByTheirTag)
{
    const struct {
        const char16_t* field0;
        RecordKind kind;
        int numberStart;
    } cases[] = {
        {u"!TIN:12", RecordKind::ClockIn, 5},  {u"!TOUT:12", RecordKind::ClockOut, 6},
        {u"!JIN:12", RecordKind::JobIn, 5},    {u"!JOUT:12", RecordKind::JobOut, 6},
        {u"!ODO:12", RecordKind::Odometer, 5}, {u"!INV:12", RecordKind::Inventory, 5},
        {u"!MRK:12", RecordKind::Mark, 5},
        // No ":" needed: the tag alone decides (KindOf would not know these).
        {u"!JINX12", RecordKind::JobIn, 5},    {u"!TOU", RecordKind::ClockOut, 6},
        {u"!JI", RecordKind::OtherBang, 0},    {u"!ZZZ:1", RecordKind::OtherBang, 0},
        {u"$JIN", RecordKind::OtherBang, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.field0).toStdString());
        EXPECT_EQ(ts::DataKindByTag(c.field0), c.kind);
        EXPECT_EQ(ts::DataNumberStart(c.kind), c.numberStart);
    }
    // KindOf is stricter than DataKindByTag and leaves "!JINX12" as OtherBang.
    EXPECT_EQ(ts::KindOf(QStringView(u"!JINX12")), RecordKind::OtherBang);
}

// IsLongNumberText must fit a signed 32-bit value: 2147483647 passes and 2147483648 fails.
// IsDataRecordDate agrees with it on every row. IsDataRecordTime also demands six characters but
// checks no ranges, so "250000" passes.
TEST(TrackerSyntax, InterpreterNumbersTimesAndDates)
{
    const struct {
        const char16_t* text;
        bool number;
        bool time;
        bool date;
    } cases[] = {
        {u"083015", true, true, true},  {u"83015", true, false, true},   {u"250000", true, true, true},
        {u"000000", true, true, true},  {u"2147483647", true, false, true},
        {u"2147483648", false, false, false},
        {u"", false, false, false},     {u"12a456", false, false, false}, {u"-5", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(ts::IsLongNumberText(c.text), c.number);
        EXPECT_EQ(ts::IsDataRecordTime(c.text), c.time);
        EXPECT_EQ(ts::IsDataRecordDate(c.text), c.date);
    }
    // Where the cleaner's time test differs: the leading-zero rule and ranges.
    EXPECT_TRUE(ts::IsValidRecordTime(QByteArrayView("83015")));
    EXPECT_FALSE(ts::IsValidRecordTime(QByteArrayView("250000")));
    EXPECT_FALSE(ts::IsValidRecordTime(QByteArrayView("000000")));
}

// The table refuses two-digit years 61, 75, 79, 80 and 97, and allows 0, 8, 60, 98 and 99.
TEST(TrackerSyntax, InterpreterYearsAndHemispheres)
{
    for (const int yy : {0, 8, 60, 98, 99})
        EXPECT_FALSE(ts::IsRefusedTwoDigitYear(yy)) << yy;
    for (const int yy : {61, 75, 79, 80, 97})
        EXPECT_TRUE(ts::IsRefusedTwoDigitYear(yy)) << yy;
    // FourDigitYear maps 8 and 79 into the 2000s and 80 and 99 into the 1900s.
    EXPECT_EQ(ts::FourDigitYear(8), 2008);
    EXPECT_EQ(ts::FourDigitYear(79), 2079);
    EXPECT_EQ(ts::FourDigitYear(80), 1980);
    EXPECT_EQ(ts::FourDigitYear(99), 1999);

    // The interpreter's hemisphere tests ignore case and surrounding spaces but still want a
    // single letter, so "SS" and empty text fail.
    EXPECT_TRUE(ts::IsSouth(u"S"));
    EXPECT_TRUE(ts::IsSouth(u" s "));
    EXPECT_FALSE(ts::IsSouth(u"N"));
    EXPECT_FALSE(ts::IsSouth(u"SS"));
    EXPECT_FALSE(ts::IsSouth(u""));
    EXPECT_TRUE(ts::IsWest(u"w"));
    EXPECT_FALSE(ts::IsWest(u"E"));
    // The cleaner takes only the upper-case letters.
    EXPECT_FALSE(ts::IsNorthSouth(QByteArrayView("s")));
}

// IsGpsStatus wants exactly "Y" or "N". ScannerSeesFix also takes lower case and surrounding
// spaces, but only for Y, and never "YY".
TEST(TrackerSyntax, GpsStatusOfMonitorRecords)
{
    const struct {
        const char* text;
        bool form;
        bool scannerFix;
    } cases[] = {
        {"Y", true, true}, {"N", true, false}, {"y", false, true}, {" Y ", false, true},
        {"n", false, false}, {"", false, false}, {"YY", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ts::IsGpsStatus(c.text), c.form);
        EXPECT_EQ(ts::ScannerSeesFix(c.text), c.scannerFix);
    }
}

// ReadRecordDate fills day, month and a four-digit year, and checks leap years: 290207 fails where
// the cleaner accepted it. The six-character 010161 and 010197 are refused, while the
// five-character "10175" reads as 1 January 2075.
TEST(TrackerSyntax, InterpreterReadsRecordDatesAndTimes)
{
    const struct {
        const char16_t* text;
        bool ok;
        int day, month, year;
    } dates[] = {
        {u"150308", true, 15, 3, 2008},  {u"50308", true, 5, 3, 2008},   {u"290208", true, 29, 2, 2008},
        {u"290207", false, 0, 0, 0},     {u"310408", false, 0, 0, 0},    {u"011299", true, 1, 12, 1999},
        {u"010160", true, 1, 1, 2060},   {u"010161", false, 0, 0, 0},    {u"010197", false, 0, 0, 0},
        {u"10175", true, 1, 1, 2075},    {u"000308", false, 0, 0, 0},    {u"151308", false, 0, 0, 0},
        {u"1503 8", false, 0, 0, 0},     {u"1503080", false, 0, 0, 0},   {u"", false, 0, 0, 0},
    };
    for (const auto& c : dates) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        // The outputs start at 0 and are compared only when the call succeeds, so their values
        // after a failed read do not matter.
        int day = 0, month = 0, year = 0;
        EXPECT_EQ(ts::ReadRecordDate(c.text, day, month, year), c.ok);
        if (c.ok) {
            EXPECT_EQ(day, c.day);
            EXPECT_EQ(month, c.month);
            EXPECT_EQ(year, c.year);
        }
    }
    // ReadRecordTime wants six digits. It accepts "000000", which the cleaner refuses.
    const struct {
        const char16_t* text;
        bool ok;
        int hours, minutes, seconds;
    } times[] = {
        {u"083015", true, 8, 30, 15}, {u"000000", true, 0, 0, 0},  {u"235959", true, 23, 59, 59},
        {u"083060", true, 8, 31, 0},  {u"085960", false, 0, 0, 0}, {u"240000", false, 0, 0, 0},
        {u"086000", false, 0, 0, 0},  {u"83015", false, 0, 0, 0},  {u"08a015", false, 0, 0, 0},
    };
    // "083060" carries its 60 seconds into the minute as 08:31:00, while "085960" is refused.
    for (const auto& c : times) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        int h = 0, m = 0, s = 0;
        EXPECT_EQ(ts::ReadRecordTime(c.text, h, m, s), c.ok);
        if (c.ok) {
            EXPECT_EQ(h, c.hours);
            EXPECT_EQ(m, c.minutes);
            EXPECT_EQ(s, c.seconds);
        }
    }
}
