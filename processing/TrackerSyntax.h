#pragma once
// The syntax of a tracker file, stated once for every reader of it: the
// scanner, the cleaner and the record interpreter.
//
// A tracker file is single-byte text (read it as Latin-1 so that no byte is
// altered), one record per line, lines ending CR LF. Readers trim blanks
// around a line; an empty line carries nothing. Fields are separated by ","
// with no quoting; field 0 begins with the record's kind character.
//
// The value tests take Latin-1 bytes (QByteArrayView); the QStringView
// overloads are for readers that already hold the line as a QString made
// with QString::fromLatin1.
#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringView>

namespace trackersyntax {

// ---- Record kinds ---------------------------------------------------------

enum class RecordKind {
    Unknown,
    HeaderEmployee,   // "*E" + employee number
    HeaderVehicle,    // "*V" + vehicle number or unit serial number
    HeaderDate,       // "*D" + YYYYMMDD
    HeaderTime,       // "*T" + HHMMSS
    HeaderFlag,       // "*M" / "*A" + "Y" or "N"
    HeaderOther,      // any other "*" line
    Serial,           // "@" + serial number
    SerialOrVersion,  // "?" + serial number (more than 3 chars) or version
    Version,          // "}" + version such as "3.0"
    VersionNumber,    // "&" + number
    GpsPoint,         // "$"
    IgnitionOn,       // "#I1"
    IgnitionOff,      // "#I0"
    OtherHash,        // "#" not followed by I1 / I0
    Evm,              // "[" vehicle-monitor record
    ClockIn,          // "!TIN:"
    ClockOut,         // "!TOUT:"
    JobIn,            // "!JIN:"
    JobOut,           // "!JOUT:"
    Odometer,         // "!ODO:"
    Inventory,        // "!INV:"
    Mark,             // "!MRK:"
    OtherBang,        // "!" with no known prefix
    PowerOn,          // "|" power-on marker
    Status,           // "S" line, any text, no meaning
};

// Kind characters.
inline constexpr char kHeaderChar = '*';
inline constexpr char kSerialChar = '@';
inline constexpr char kSerialOrVersionChar = '?';
inline constexpr char kVersionChar = '}';
inline constexpr char kVersionNumberChar = '&';
inline constexpr char kGpsChar = '$';
inline constexpr char kHashChar = '#';
inline constexpr char kEvmChar = '[';
inline constexpr char kDataChar = '!';
inline constexpr char kPowerOnChar = '|';
inline constexpr char kStatusChar = 'S';
inline constexpr char kFieldSeparator = ',';

// Prefixes of field 0.
inline constexpr char kIgnitionOnPrefix[] = "#I1";
inline constexpr char kIgnitionOffPrefix[] = "#I0";
inline constexpr char kClockInPrefix[] = "!TIN:";
inline constexpr char kClockOutPrefix[] = "!TOUT:";
inline constexpr char kJobInPrefix[] = "!JIN:";
inline constexpr char kJobOutPrefix[] = "!JOUT:";
inline constexpr char kOdometerPrefix[] = "!ODO:";
inline constexpr char kInventoryPrefix[] = "!INV:";
inline constexpr char kMarkPrefix[] = "!MRK:";

// Kind of a record from its field 0 (or the whole trimmed line).
RecordKind KindOf(QByteArrayView field0);
RecordKind KindOf(QStringView field0);

// The "!" prefix of a kind ("!TIN:" ...), empty for other kinds.
QByteArrayView DataPrefixOf(RecordKind kind);

// Number of fields a record of this kind has; 1 for the one-field kinds,
// 0 for kinds without a fixed count (power-on, status, unknown).
int FieldCountOf(RecordKind kind);

// Where a record finds its moment (field numbers from 0).
struct MomentPosition {
    int dateField = -1;
    int timeField = -1;
    bool IsValid() const { return dateField >= 0; }
};
MomentPosition MomentOf(RecordKind kind);

// Field positions of the GPS point ("$") record.
namespace gps {
inline constexpr int kTime = 1, kLatitude = 2, kNorthSouth = 3, kLongitude = 4,
                     kEastWest = 5, kSpeed = 6, kDate = 7, kCount = 8;
}
// Field positions of the "!" records: clock and job entries, odometer
// readings, inventory movements and marked locations.
namespace jobtime {
inline constexpr int kTime = 2, kDate = 3, kCount = 4;
}
namespace odometer {
inline constexpr int kTime = 3, kDate = 4, kCount = 5;
}
namespace inventory {
inline constexpr int kTime = 4, kDate = 5, kCount = 6;
}
namespace mark {
inline constexpr int kTime = 2, kLatitude = 3, kNorthSouth = 4, kLongitude = 5, kEastWest = 6,
                     kDate = 8, kCount = 9;
}

// The GPS point as firmware versions lay it out. Version "2.3" units record
// no speed: seven fields, the date in field 6.
namespace gps {
inline constexpr int kNoSpeedDate = 6, kNoSpeedCount = 7;
}
enum class GpsLayout {
    Early,     // "1.0", "1.2"
    NoSpeed,   // "2.3"
    Standard,  // "2.8", "2.9", "3.0", "3.9"
    Late,      // "4.0", "4.1", "4.2"
    Unknown,   // any other version text
};
GpsLayout GpsLayoutOf(QStringView version);
// Number of fields of a "$" record in this layout; 0 for Unknown.
int GpsFieldCountOf(GpsLayout layout);
// Field of the date in this layout.
int GpsDateFieldOf(GpsLayout layout);

// Field positions of the ignition ("#I1"/"#I0") record.
namespace ignition {
inline constexpr int kDate = 1, kTime = 2, kCount = 3;
}
// Field positions of the vehicle-monitor ("[") record.
namespace evm {
inline constexpr int kReading1 = 1, kReading2 = 2, kReading3 = 3, kGpsStatus = 4,
                     kDollar = 5, kTime = 6, kLatitude = 7, kNorthSouth = 8,
                     kLongitude = 9, kEastWest = 10, kSpeed = 11, kDate = 12, kCount = 13;
}

// Largest text of a firmware version on a "?" line: a longer text is the
// unit's serial number.
inline constexpr int kMaxVersionLength = 3;
inline bool IsSerialNumberText(QStringView textAfterKind)
{
    return textAfterKind.size() > kMaxVersionLength;
}

// Value of a "*" header line: field 0 from its third character.
QByteArrayView HeaderValueOf(QByteArrayView field0);
QStringView HeaderValueOf(QStringView field0);

// "|" alone, or several bars in a row (one marker). Anything run on to the
// bars is another record.
bool IsPowerOnMarker(QStringView field0);

// GPS status of a "[" record: "Y" the unit had a fix, "N" it had none. The
// form is one of the two letters exactly (the cleaner's test, and the
// writer stores the fix only for an exact "Y"); the scanner enters a
// reading in its day table when the field, trimmed, is "Y" in either case.
inline constexpr char kGpsStatusFix[] = "Y";
inline constexpr char kGpsStatusNoFix[] = "N";
bool IsGpsStatus(QByteArrayView text);
bool ScannerSeesFix(QByteArrayView status);

// ---- Field-count rule of the scanner ---------------------------------------

// The scanner counts the fields of the timed kinds, keyed by the start of
// field 0 ("$", "#", "[", "!T", "!J", "!I", "!O").
struct ScanCountRule {
    int requiredCount = 0;
    int dateField = -1;
    int timeField = -1;
    bool onlyWithFix = false;  // "[": day entry only when field 4 is "Y"
    int errorNumber = 0;
    const char* errorText = "";
};
// The rule for a trimmed field 0; nullptr for kinds the scanner does not count.
const ScanCountRule* ScanRuleFor(QByteArrayView field0);

// ---- Lines and fields ----------------------------------------------------

// Reads the next line of a file opened for reading into line, with its line
// end ("\n", and "\r" before it) left on; lines of any length. False at the
// end of the file or on a read error (file.error() tells them apart).
bool ReadLine(QIODevice& file, QByteArray& line);

// Blanks and line-end characters around a line removed.
QByteArrayView TrimmedLine(QByteArrayView line);
// Fields of a line split on ","; the views point into line.
QList<QByteArrayView> SplitFields(QByteArrayView line);
// The fields of one line without a heap allocation: views into the line
// for the first kMax fields, and the full count.
class FieldList {
public:
    static constexpr int kMax = 16;
    FieldList() = default;
    explicit FieldList(QByteArrayView line) { Split(line); }
    void Split(QByteArrayView line);
    // Number of fields of the line, kMax and more included.
    int size() const { return m_count; }
    // Field i (0 <= i < min(size(), kMax)); empty beyond.
    QByteArrayView operator[](int i) const { return i < kMax ? m_fields[i] : QByteArrayView(); }

private:
    QByteArrayView m_fields[kMax];
    int m_count = 0;
};

// Number of fields of a line (commas + 1).
int CountFields(QByteArrayView line);

// ---- Value tests -----------------------------------------------------------

// Text that reads as a number (blanks around allowed, sign, decimals).
bool IsNumber(QByteArrayView text);
bool IsNumber(QStringView text);
// A number field: non-empty and a number.
bool IsNumberField(QByteArrayView text);
// Numeric value of a text that IsNumber accepts; 0 otherwise.
double NumberValue(QByteArrayView text);

// Record dates and times have six characters; five means the leading zero
// was dropped.
inline constexpr qsizetype kRecordValueLength = 6;
constexpr bool LostLeadingZero(qsizetype length)
{
    return length == kRecordValueLength - 1;
}
// The scanner's length check of a date or time: six characters, or five.
constexpr bool HasRecordValueLength(qsizetype length)
{
    return length == kRecordValueLength || LostLeadingZero(length);
}

// A five-character date or time lost its leading zero: gives it back.
// Any other length is returned unchanged.
QByteArray WithLeadingZero(QByteArrayView text);
QString WithLeadingZero(QStringView text);

// HHMMSS (or HMMSS): six characters after the leading-zero rule, a number,
// not "000000", hours 0-23, minutes and seconds 0-59.
bool IsValidRecordTime(QByteArrayView text);
bool IsValidRecordTime(QStringView text);

// The form checks of a DDMMYY (or DMMYY) date: six characters after the
// leading-zero rule, a number, not "000000", month 1-12, day 1-31 within the
// month's length (February 29 in every year), the year a number. The year
// window against a reference year is the cleaner's own rule.
bool IsRecordDateForm(QByteArrayView text);
bool IsRecordDateForm(QStringView text);

// YYYYMMDD: eight characters, a number, month 1-12, day within the month.
bool IsValidHeaderDate(QByteArrayView text);
bool IsValidHeaderDate(QStringView text);

// A coordinate's value where the unit had no fix: its field of zeros reads
// 0, or 0.0001 once nudged as a whole number; either sign.
bool IsNoFix(double value);

// Which coordinate a field holds: a latitude reaches 90 degrees, a
// longitude 180.
enum class Axis { Latitude, Longitude };

// A coordinate field as a unit writes a position: digits with at most one
// point, between digits (whole minutes may come without one); the last two
// whole digits and the fraction are minutes,
// under 60; the digits ahead of them degrees, up to 90 (latitude) or 180
// (longitude), the limit itself only with no minutes. Leading zeros may be
// missing ("30.5000" is 0 degrees 30.5 minutes). A sign, a blank or any
// other character is damage. A field of zeros passes: whether the unit had
// a fix is IsNoFix's question. The cleaner and the point reader both take
// a coordinate only through this test.
bool IsPositionText(QByteArrayView text, Axis axis);
bool IsPositionText(QStringView text, Axis axis);

// The cleaner's coordinate: IsPositionText, four decimals, 9 or 10
// characters (a latitude may carry a third degree digit, a longitude may
// have lost one), and no IsNoFix value (under one degree is a position).
bool IsValidCoordinate(QByteArrayView text, Axis axis);
bool IsValidCoordinate(QStringView text, Axis axis);

bool IsNorthSouth(QByteArrayView text);  // "N" or "S"
bool IsEastWest(QByteArrayView text);    // "E" or "W"

// Highest day of a month in record and header dates (29 for February).
int MaxDayOfMonth(int month);

// DDMMYY (or DMMYY) as the number YYMMDD; 0 for an empty text.
long DateAsYYMMDD(QByteArrayView ddmmyy);
// Today as YYMMDD.
long TodayAsYYMMDD(int year, int month, int day);

// newDate not after today and lastDate not after newDate (dates DDMMYY).
bool IsNotFutureDate(QByteArrayView lastDate, QByteArrayView newDate, long todayYYMMDD);
// IsNotFutureDate and (newDate after lastDate or lastTime <= newTime);
// an empty lastTime counts as 0.
bool IsInTimeOrder(QByteArrayView lastDate, QByteArrayView newDate, QByteArrayView lastTime,
                   QByteArrayView newTime, long todayYYMMDD);

// HHMMSS plus n seconds (n may be negative), hours held within 0-23.
QByteArray AddSeconds(QByteArrayView hhmmss, int seconds);

// ---- The interpreter's own tests ---------------------------------------------
//
// The interpreter gives a record its meaning and reads some values by rules
// of its own, looser or stricter than the form checks above that the
// cleaner applies. They differ on purpose; both are stated here:
//
// - "!" records: the interpreter knows them by the three characters after
//   the "!" ("JIN", "TOU" ...), without the ":" that KindOf requires (and
//   the scanner's count rule goes by the first two characters, "!T" ...).
// - Numbers: a field is a number when it reads as one and does not exceed
//   the largest 32-bit value (IsLongNumberText); the cleaner's IsNumber has
//   no bound.
// - Times of "!" records: exactly six characters that read as a number; no
//   leading-zero rule and no range test (IsValidRecordTime has both). Dates
//   of "!" records: any non-empty number.
// - Dates of "$" and "[" records: a six-character date (a "[" date after
//   the leading-zero rule; a five-character "$" date is not windowed) with
//   a two-digit year from 61 to 97 is refused;
//   years below 80 are the 2000s, the others the 1900s; February 29 only in
//   leap years. The cleaner instead windows the year against the file's
//   first well-formed date and takes February 29 in every year.
// - Times of "$" and "[" records: exactly six digits (GPS times reach the
//   interpreter already padded by the scanner), hours 0-23, minutes 0-59,
//   and a second 60 is carried into the minute; "000000" is midnight. The
//   cleaner refuses both.
// - Hemispheres: compared trimmed and without regard to case, and only "S"
//   and "W" matter (anything else is north or east); the cleaner accepts
//   only the upper-case letters.
// - Power-on markers: the interpreter takes a line of bars alone and fails a
//   pass on a record run on to them; the cleaner splits such lines.

// "!" record kind by its tag (the three characters after "!"); OtherBang
// when the tag is none of the seven.
RecordKind DataKindByTag(QStringView field0);
// Where the number after the tag starts in field 0: 6 for "!TOUT:" and
// "!JOUT:", 5 for the other "!" kinds.
inline int DataNumberStart(RecordKind kind)
{
    return int(DataPrefixOf(kind).size());
}

bool IsLongNumberText(QStringView text);
bool IsDataRecordTime(QStringView text);
bool IsDataRecordDate(QStringView text);

inline constexpr int kRefusedYearFirst = 61;
inline constexpr int kRefusedYearLast = 97;
inline constexpr int kCenturyPivot = 80;
constexpr bool IsRefusedTwoDigitYear(int yy)
{
    return yy >= kRefusedYearFirst && yy <= kRefusedYearLast;
}
constexpr int FourDigitYear(int yy)
{
    return yy + (yy < kCenturyPivot ? 2000 : 1900);
}

// The interpreter's reading of a "$" or "[" date: DDMMYY, or DMMYY whose
// day lost its leading zero; the refused years (six characters), month
// 1-12 and the real length of the month. year comes back with its century.
bool ReadRecordDate(QStringView text, int& day, int& month, int& year);
// The interpreter's reading of a "$" or "[" time: HHMMSS of six digits, a
// second 60 carried into the minute, hours 0-23, minutes and seconds 0-59.
bool ReadRecordTime(QStringView text, int& hours, int& minutes, int& seconds);

bool IsSouth(QStringView hemisphere);
bool IsWest(QStringView hemisphere);

}  // namespace trackersyntax
