/*
 * Reads and tests the lines of tracker files. ReadLine fetches a raw line of any length,
 * TrimmedLine and SplitFields or FieldList cut it into views of separated fields, and KindOf,
 * DataKindByTag and ScanRuleFor tell the record kind from the first field's leading characters.
 * The remaining functions test field text as numbers, record dates (DDMMYY), header dates
 * (YYYYMMDD), times (HHMMSS) and degrees-and-minutes coordinates, and compare or shift dates and
 * times. Most tests work on QByteArrayView; the QStringView overloads convert through Latin1 and
 * call them. The views handed back point into the caller's line, which must outlive them.
 */
#include "processing/TrackerSyntax.h"

#include "core/COM_Date.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace trackersyntax {

namespace {

bool IsBlank(char c)
{
    // The six ASCII white-space characters. TrimmedLine strips these, so a trailing "\r\n" goes
    // with them.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The common shape of tracker numbers: blanks, an optional sign, digits with
// at most one decimal point. Saves a trip through the general number reader
// for the millions of plain fields a file holds.
bool IsPlainNumber(QByteArrayView text)
{
    // Only spaces are skipped here, not tabs. "1.", ".5" and "-0" pass, while "1.2.3" and "-" do
    // not, which leaves those cases to IsNumeric in IsNumber.
    qsizetype i = 0;
    qsizetype n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    while (n > i && text[n - 1] == ' ')
        --n;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    bool digit = false;
    bool point = false;
    for (; i < n; ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

bool AllDigits(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text)
        if (!IsDigit(c))
            return false;
    return true;
}

// Value of the leading number of a text, as the parts of dates and times
// are read ("08" -> 8, "" -> 0).
double PartValue(QByteArrayView text)
{
    // Up to nine digits are summed directly, since 999999999 always fits a long. Longer or mixed
    // text goes through Val.
    if (text.size() <= 9 && AllDigits(text)) {
        long v = 0;
        for (const char c : text)
            v = v * 10 + (c - '0');
        return double(v);
    }
    return Val(QString::fromLatin1(text));
}

qsizetype IndexOfComma(QByteArrayView line, qsizetype from)
{
    // Searches from the start position, but the result is an index into the whole line; -1 when no
    // separator follows.
    const void* at = std::memchr(line.data() + from, kFieldSeparator, size_t(line.size() - from));
    return at ? static_cast<const char*>(at) - line.data() : -1;
}

bool StartsWith(QByteArrayView text, QByteArrayView prefix)
{
    return text.size() >= prefix.size() && text.first(prefix.size()) == prefix;
}

// Month 1-12 and a day within that month, for record and header dates alike.
bool IsMonthAndDay(QByteArrayView monthText, QByteArrayView dayText)
{
    // February allows 29 here in any year (see MaxDayOfMonth); ReadRecordDate is the test that
    // knows leap years.
    const double month = PartValue(monthText);
    if (month < 1 || month > 12)
        return false;
    const double day = PartValue(dayText);
    return day >= 1 && day <= MaxDayOfMonth(int(month));
}

// Date form checks on an already padded DDMMYY text.
bool IsPaddedDateForm(QByteArrayView d)
{
    // "000000" is refused. The day is the first two characters, the month the next two, and the
    // year the last two, which need only read as a number.
    if (d.size() != kRecordValueLength || !IsNumber(d) || d == QByteArrayView("000000"))
        return false;
    return IsMonthAndDay(d.sliced(2, 2), d.sliced(0, 2)) && IsNumber(d.sliced(4, 2));
}

// Each rule holds its kind's field count and its date and time positions, then a flag, a number
// and a message. The job and clock rules share the jobtime positions and differ only in number and
// message.
const ScanCountRule kGpsRule{gps::kCount, gps::kDate, gps::kTime, false, 2000,
                             "Invalid GPS Record(s)"};
const ScanCountRule kIgnitionRule{ignition::kCount, ignition::kDate, ignition::kTime, false, 2100,
                                  "Invalid Ignition Record(s)"};
const ScanCountRule kEvmRule{evm::kCount, evm::kDate, evm::kTime, true, 2200,
                             "Invalid EVM Record(s)"};
const ScanCountRule kJobRule{jobtime::kCount, jobtime::kDate, jobtime::kTime, false, 2300,
                             "Invalid Job Record(s)"};
const ScanCountRule kClockRule{jobtime::kCount, jobtime::kDate, jobtime::kTime, false, 2400,
                               "Invalid Time Record(s)"};
const ScanCountRule kInventoryRule{inventory::kCount, inventory::kDate, inventory::kTime, false, 2500,
                                   "Invalid Inventory Record(s)"};
const ScanCountRule kOdometerRule{odometer::kCount, odometer::kDate, odometer::kTime, false, 2600,
                                  "Invalid Odometer Record(s)"};

}  // namespace

// ---- Record kinds -----------------------------------------------------------

RecordKind KindOf(QByteArrayView f)
{
    if (f.isEmpty())
        return RecordKind::Unknown;
    // The first character decides. Header fields also look at the second character, and hash and
    // data fields at their prefixes.
    switch (f[0]) {
    case kHeaderChar:
        if (f.size() < 2)
            return RecordKind::HeaderOther;
        switch (f[1]) {
        case 'E': return RecordKind::HeaderEmployee;
        case 'V': return RecordKind::HeaderVehicle;
        case 'D': return RecordKind::HeaderDate;
        case 'T': return RecordKind::HeaderTime;
        case 'M':
        case 'A': return RecordKind::HeaderFlag;
        default: return RecordKind::HeaderOther;
        }
    case kSerialChar: return RecordKind::Serial;
    case kSerialOrVersionChar: return RecordKind::SerialOrVersion;
    case kVersionChar: return RecordKind::Version;
    case kVersionNumberChar: return RecordKind::VersionNumber;
    case kGpsChar: return RecordKind::GpsPoint;
    case kEvmChar: return RecordKind::Evm;
    case kPowerOnChar: return RecordKind::PowerOn;
    case kStatusChar: return RecordKind::Status;
    case kHashChar:
        if (StartsWith(f, kIgnitionOnPrefix))
            return RecordKind::IgnitionOn;
        if (StartsWith(f, kIgnitionOffPrefix))
            return RecordKind::IgnitionOff;
        return RecordKind::OtherHash;
    case kDataChar:
        // Prefixes are tried in this order, and the first one that matches wins.
        for (const RecordKind k : {RecordKind::ClockIn, RecordKind::ClockOut, RecordKind::JobIn,
                                   RecordKind::JobOut, RecordKind::Odometer, RecordKind::Mark,
                                   RecordKind::Inventory})
            if (StartsWith(f, DataPrefixOf(k)))
                return k;
        return RecordKind::OtherBang;
    default:
        return RecordKind::Unknown;
    }
}

RecordKind KindOf(QStringView field0)
{
    // Only the first six characters decide the kind; read them without
    // making a copy of the field (the interpreter asks for every line).
    char head[6];
    // At most six characters are copied. Characters from 256 up become '?', and a shorter field
    // gives a shorter view.
    const qsizetype n = std::min<qsizetype>(field0.size(), 6);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = field0[i].unicode();
        head[i] = c < 256 ? char(c) : '?';
    }
    return KindOf(QByteArrayView(head, n));
}

QByteArrayView HeaderValueOf(QByteArrayView field0)
{
    // The value follows the two-character tag; a field of two characters or fewer has an empty
    // value.
    return field0.size() > 2 ? field0.sliced(2) : QByteArrayView();
}

QStringView HeaderValueOf(QStringView field0)
{
    return field0.size() > 2 ? field0.sliced(2) : QStringView();
}

bool IsPowerOnMarker(QStringView field0)
{
    // True for a nonempty field made only of the power-on character, whatever its length.
    if (field0.isEmpty())
        return false;
    for (const QChar c : field0)
        if (c != QLatin1Char(kPowerOnChar))
            return false;
    return true;
}

GpsLayout GpsLayoutOf(QStringView v)
{
    // Exact version texts only. Any other text, including one with blanks around it, is Unknown,
    // whose field count is 0.
    if (v == u"1.0" || v == u"1.2")
        return GpsLayout::Early;
    if (v == u"2.3")
        return GpsLayout::NoSpeed;
    if (v == u"2.8" || v == u"2.9" || v == u"3.0" || v == u"3.9")
        return GpsLayout::Standard;
    if (v == u"4.0" || v == u"4.1" || v == u"4.2")
        return GpsLayout::Late;
    return GpsLayout::Unknown;
}

int GpsFieldCountOf(GpsLayout layout)
{
    // Unknown has no fields. NoSpeed has its own count, and every other layout has the full GPS
    // count.
    switch (layout) {
    case GpsLayout::Unknown: return 0;
    case GpsLayout::NoSpeed: return gps::kNoSpeedCount;
    default: return gps::kCount;
    }
}

int GpsDateFieldOf(GpsLayout layout)
{
    return layout == GpsLayout::NoSpeed ? gps::kNoSpeedDate : gps::kDate;
}

QByteArrayView DataPrefixOf(RecordKind kind)
{
    switch (kind) {
    case RecordKind::ClockIn: return kClockInPrefix;
    case RecordKind::ClockOut: return kClockOutPrefix;
    case RecordKind::JobIn: return kJobInPrefix;
    case RecordKind::JobOut: return kJobOutPrefix;
    case RecordKind::Odometer: return kOdometerPrefix;
    case RecordKind::Inventory: return kInventoryPrefix;
    case RecordKind::Mark: return kMarkPrefix;
    default: return {};
    }
}

// Header, serial and version fields hold one field each. Kinds not listed here (Unknown,
// HeaderOther, PowerOn, Status and the Other kinds) give 0.
int FieldCountOf(RecordKind kind)
{
    switch (kind) {
    case RecordKind::HeaderEmployee:
    case RecordKind::HeaderVehicle:
    case RecordKind::HeaderDate:
    case RecordKind::HeaderTime:
    case RecordKind::HeaderFlag:
    case RecordKind::Serial:
    case RecordKind::SerialOrVersion:
    case RecordKind::Version:
    case RecordKind::VersionNumber: return 1;
    case RecordKind::GpsPoint: return gps::kCount;
    case RecordKind::IgnitionOn:
    case RecordKind::IgnitionOff: return ignition::kCount;
    case RecordKind::Evm: return evm::kCount;
    case RecordKind::ClockIn:
    case RecordKind::ClockOut:
    case RecordKind::JobIn:
    case RecordKind::JobOut: return jobtime::kCount;
    case RecordKind::Odometer: return odometer::kCount;
    case RecordKind::Inventory: return inventory::kCount;
    case RecordKind::Mark: return mark::kCount;
    default: return 0;
    }
}

// Kinds without a date and time give an empty MomentPosition.
MomentPosition MomentOf(RecordKind kind)
{
    switch (kind) {
    case RecordKind::GpsPoint: return {gps::kDate, gps::kTime};
    case RecordKind::IgnitionOn:
    case RecordKind::IgnitionOff: return {ignition::kDate, ignition::kTime};
    case RecordKind::Evm: return {evm::kDate, evm::kTime};
    case RecordKind::ClockIn:
    case RecordKind::ClockOut:
    case RecordKind::JobIn:
    case RecordKind::JobOut: return {jobtime::kDate, jobtime::kTime};
    case RecordKind::Odometer: return {odometer::kDate, odometer::kTime};
    case RecordKind::Inventory: return {inventory::kDate, inventory::kTime};
    case RecordKind::Mark: return {mark::kDate, mark::kTime};
    default: return {};
    }
}

// Data fields are told apart by their second character alone. Marks, other data kinds and fields
// with any other leading character get no rule.
const ScanCountRule* ScanRuleFor(QByteArrayView field0)
{
    if (field0.isEmpty())
        return nullptr;
    switch (field0[0]) {
    case kGpsChar: return &kGpsRule;
    case kHashChar: return &kIgnitionRule;
    case kEvmChar: return &kEvmRule;
    case kDataChar:
        if (field0.size() < 2)
            return nullptr;
        switch (field0[1]) {
        case 'T': return &kClockRule;
        case 'J': return &kJobRule;
        case 'I': return &kInventoryRule;
        case 'O': return &kOdometerRule;
        default: return nullptr;
        }
    default:
        return nullptr;
    }
}

// ---- Lines and fields ---------------------------------------------------------

bool ReadLine(QIODevice& file, QByteArray& line)
{
    // QIODevice::readLine(char*, max) reads at most max - 1 bytes and writes a terminating zero,
    // hence the extra byte; each call takes up to 4096 bytes. The newline stays in line.
    constexpr qint64 kChunk = 4096;
    line.resize(0);
    bool any = false;
    for (;;) {
        const qsizetype old = line.size();
        line.resize(old + kChunk + 1);
        const qint64 n = file.readLine(line.data() + old, kChunk + 1);
        // At end of file or on a read error, the part already gathered is kept. The result is
        // false only when nothing at all was read.
        if (n <= 0) {
            line.resize(old);
            return any;
        }
        line.resize(old + n);
        any = true;
        // A chunk shorter than 4096 bytes, or one ending in '\n', ends the line. A full chunk
        // without a newline means the line goes on, and the loop appends the next chunk.
        if (n < kChunk || line.endsWith('\n'))
            return true;
    }
}

QByteArrayView TrimmedLine(QByteArrayView line)
{
    qsizetype b = 0;
    qsizetype e = line.size();
    while (b < e && IsBlank(line[b]))
        ++b;
    while (e > b && IsBlank(line[e - 1]))
        --e;
    return line.sliced(b, e - b);
}

QList<QByteArrayView> SplitFields(QByteArrayView line)
{
    // There is always at least one field. An empty line gives one empty field, two adjacent
    // separators give an empty field between them, and a trailing separator gives an empty last
    // field.
    QList<QByteArrayView> fields;
    fields.reserve(16);
    qsizetype start = 0;
    for (;;) {
        const qsizetype comma = IndexOfComma(line, start);
        if (comma < 0) {
            fields.append(line.sliced(start));
            return fields;
        }
        fields.append(line.sliced(start, comma - start));
        start = comma + 1;
    }
}

void FieldList::Split(QByteArrayView line)
{
    // m_count counts every field, but only the first kMax views are kept, so a count above kMax
    // reveals an overlong line without storing it.
    m_count = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype comma = IndexOfComma(line, start);
        const qsizetype end = comma < 0 ? line.size() : comma;
        if (m_count < kMax)
            m_fields[m_count] = line.sliced(start, end - start);
        ++m_count;
        if (comma < 0)
            return;
        start = comma + 1;
    }
}

int CountFields(QByteArrayView line)
{
    // Equals the number of fields SplitFields would give for the same line.
    return int(line.count(kFieldSeparator)) + 1;
}

// ---- Value tests ----------------------------------------------------------------

bool IsNumber(QByteArrayView text)
{
    // Fast path first; only text that fails it is widened to a QString for IsNumeric.
    if (IsPlainNumber(text))
        return true;
    return IsNumeric(QString::fromLatin1(text));
}

bool IsNumber(QStringView text)
{
    // The converted bytes live until the end of the full expression, which is long enough for the
    // call.
    return IsNumber(QByteArrayView(text.toLatin1()));
}

bool IsNumberField(QByteArrayView text)
{
    return !text.isEmpty() && IsNumber(text);
}

double NumberValue(QByteArrayView text)
{
    // All-digit text skips the number test. Text that fails the test is 0; the rest is trimmed and
    // read by Val.
    if (AllDigits(text))
        return PartValue(text);
    if (!IsNumber(text))
        return 0;
    return Val(QString::fromLatin1(text).trimmed());
}

QByteArray WithLeadingZero(QByteArrayView text)
{
    // LostLeadingZero judges by length alone whether a zero was dropped from the front; if so, one
    // '0' is put back, and otherwise the text is copied as it is.
    if (LostLeadingZero(text.size()))
        return QByteArray("0") + text.toByteArray();
    return text.toByteArray();
}

QString WithLeadingZero(QStringView text)
{
    if (LostLeadingZero(text.size()))
        return QStringLiteral("0") + text.toString();
    return text.toString();
}

bool IsValidRecordTime(QByteArrayView text)
{
    char padded[6];
    QByteArrayView t = text;
    if (LostLeadingZero(text.size())) {
        padded[0] = '0';
        std::copy(text.begin(), text.end(), padded + 1);
        t = QByteArrayView(padded, 6);
    }
    // Exactly midnight, "000000", is refused, as is any hour above 23 or any minute or second
    // above 59.
    if (t.size() != kRecordValueLength || !IsNumber(t) || t == QByteArrayView("000000"))
        return false;
    const double h = PartValue(t.sliced(0, 2));
    const double m = PartValue(t.sliced(2, 2));
    const double s = PartValue(t.sliced(4, 2));
    return h >= 0 && h <= 23 && m >= 0 && m <= 59 && s >= 0 && s <= 59;
}

bool IsValidRecordTime(QStringView text)
{
    return IsValidRecordTime(QByteArrayView(text.toLatin1()));
}

bool IsRecordDateForm(QByteArrayView text)
{
    if (LostLeadingZero(text.size())) {
        // The initializer sets only padded[0] to '0'; the text is copied in after it.
        char padded[6] = {'0'};
        std::copy(text.begin(), text.end(), padded + 1);
        return IsPaddedDateForm(QByteArrayView(padded, 6));
    }
    return IsPaddedDateForm(text);
}

bool IsRecordDateForm(QStringView text)
{
    return IsRecordDateForm(QByteArrayView(text.toLatin1()));
}

bool IsValidHeaderDate(QByteArrayView d)
{
    // Eight characters, YYYYMMDD: the month comes from positions 4-5, the day from 6-7, and the
    // year need only read as a number.
    if (d.size() != 8 || !IsNumber(d))
        return false;
    return IsMonthAndDay(d.sliced(4, 2), d.sliced(6, 2)) && IsNumber(d.sliced(0, 4));
}

bool IsValidHeaderDate(QStringView text)
{
    return IsValidHeaderDate(QByteArrayView(text.toLatin1()));
}

bool IsNoFix(double value)
{
    // Exactly 0 or 0.0001 in magnitude, of either sign; 0.0002 already counts as a position.
    const double magnitude = std::fabs(value);
    return magnitude == 0.0 || magnitude == 0.0001;
}

namespace {
char CharOf(char c) { return c; }
// Characters above 0x7f map to '\0', which is neither a digit nor a point, so text holding one
// fails.
char CharOf(QChar c) { return c.unicode() > 0x7f ? '\0' : static_cast<char>(c.unicode()); }

template <class View>
bool IsPositionTextOf(View text, Axis axis)
{
    const auto at = [&](qsizetype i) { return CharOf(text[i]); };
    const qsizetype size = text.size();
    qsizetype point = -1;
    // Only digits and a single point are allowed: no sign, no blanks and no second point.
    for (qsizetype i = 0; i < size; ++i) {
        if (at(i) == '.' && point < 0)
            point = i;
        else if (!IsDigit(at(i)))
            return false;
    }
    if (size == 0)
        return false;
    // Whole minutes may be written without a point; a point stands between digits.
    if (point < 0)
        point = size;
    else if (point == 0 || point == size - 1)
        return false;
    // The degrees are the digits ahead of the last two before the point. They are checked against
    // the limit after each digit, so long text stops early without overflow: latitude "9130.0"
    // fails at 91, and "4530.25" gives 45 degrees 30 minutes.
    const int limit = axis == Axis::Latitude ? 90 : 180;
    const qsizetype minutesFrom = std::max<qsizetype>(0, point - 2);
    int degrees = 0;
    for (qsizetype i = 0; i < minutesFrom; ++i) {
        degrees = degrees * 10 + (at(i) - '0');
        if (degrees > limit)
            return false;
    }
    int minutes = 0;
    for (qsizetype i = minutesFrom; i < point; ++i)
        minutes = minutes * 10 + (at(i) - '0');
    // At most two digits reach here, so the minutes are below 100 before this test.
    if (minutes >= 60)
        return false;
    // Latitude "9000.0000" passes, while "9000.0001" and "9001" do not.
    if (degrees < limit)
        return true;
    // A pole or the date line itself, and not a ten-thousandth of a minute
    // beyond it.
    if (minutes != 0)
        return false;
    for (qsizetype i = point + 1; i < size; ++i)
        if (at(i) != '0')
            return false;
    return true;
}
}  // namespace

bool IsPositionText(QByteArrayView text, Axis axis)
{
    return IsPositionTextOf(text, axis);
}

bool IsPositionText(QStringView text, Axis axis)
{
    return IsPositionTextOf(text, axis);
}

bool IsValidCoordinate(QByteArrayView c, Axis axis)
{
    // Nine or ten characters with the point fifth from the end, i.e. DDMM.MMMM or DDDMM.MMMM with
    // four decimals.
    if ((c.size() != 9 && c.size() != 10) || c.indexOf('.') != c.size() - 5)
        return false;
    if (!IsPositionText(c, axis))
        return false;
    // Any position but no fix, also under one degree (0030.5000) or within
    // ten minutes of a whole one (00007.1234), where the first four
    // characters read as 0.
    return !IsNoFix(PartValue(c));
}

bool IsValidCoordinate(QStringView text, Axis axis)
{
    return IsValidCoordinate(QByteArrayView(text.toLatin1()), axis);
}

bool IsGpsStatus(QByteArrayView text)
{
    // Exact match with no blanks or case folding, unlike ScannerSeesFix.
    return text == QByteArrayView(kGpsStatusFix) || text == QByteArrayView(kGpsStatusNoFix);
}

bool ScannerSeesFix(QByteArrayView status)
{
    const QByteArrayView t = TrimmedLine(status);
    // Blanks around the status are allowed, and the lowercase form is computed by its offset from
    // 'A'.
    return t.size() == 1 && (t[0] == kGpsStatusFix[0] || t[0] == kGpsStatusFix[0] - 'A' + 'a');
}

bool IsNorthSouth(QByteArrayView text)
{
    // Uppercase only; IsSouth and IsWest below also take lowercase and blanks.
    return text == QByteArrayView("N") || text == QByteArrayView("S");
}

bool IsEastWest(QByteArrayView text)
{
    return text == QByteArrayView("E") || text == QByteArrayView("W");
}

int MaxDayOfMonth(int month)
{
    // February gives 29 in every year; leap years are judged only in ReadRecordDate.
    switch (month) {
    case 2: return 29;
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    default: return 31;
    }
}

long DateAsYYMMDD(QByteArrayView ddmmyy)
{
    if (ddmmyy.isEmpty())
        return 0;
    // The initializer sets only the first byte to '0', and a short text is copied in after it.
    char padded[6] = {'0'};
    QByteArrayView v = ddmmyy;
    if (LostLeadingZero(ddmmyy.size())) {
        std::copy(ddmmyy.begin(), ddmmyy.end(), padded + 1);
        v = QByteArrayView(padded, 6);
    }
    // Each part is up to two characters, and a part starting past the end reads as 0, so an empty
    // or short text adds nothing for the missing parts.
    const auto part = [&v](qsizetype from) {
        return from < v.size() ? long(PartValue(v.sliced(from, std::min<qsizetype>(2, v.size() - from))))
                               : 0L;
    };
    // YY * 10000 + MM * 100 + DD puts the year ahead of the month and the month ahead of the day,
    // so integer order is date order for two-digit years.
    return part(4) * 10000 + part(2) * 100 + part(0);
}

long TodayAsYYMMDD(int year, int month, int day)
{
    // Same shape as DateAsYYMMDD with the year cut to two digits, so the two compare directly.
    return long(year % 100) * 10000 + long(month) * 100 + day;
}

bool IsNotFutureDate(QByteArrayView lastDate, QByteArrayView newDate, long todayYYMMDD)
{
    const long last = DateAsYYMMDD(lastDate);
    const long next = DateAsYYMMDD(newDate);
    // True when the new date is no later than today and no earlier than the last one; equal dates
    // pass.
    return next <= todayYYMMDD && last <= next;
}

bool IsInTimeOrder(QByteArrayView lastDate, QByteArrayView newDate, QByteArrayView lastTime,
                   QByteArrayView newTime, long todayYYMMDD)
{
    if (!IsNotFutureDate(lastDate, newDate, todayYYMMDD))
        return false;
    // On a later date the times are not compared. On the same date, the whole HHMMSS texts compare
    // as numbers (093015 against 101500), and equal times pass.
    if (DateAsYYMMDD(newDate) > DateAsYYMMDD(lastDate))
        return true;
    return PartValue(lastTime) <= PartValue(newTime);
}

QByteArray AddSeconds(QByteArrayView hhmmss, int seconds)
{
    const auto part = [&hhmmss](qsizetype from) {
        return from < hhmmss.size()
                   ? long(PartValue(hhmmss.sliced(from, std::min<qsizetype>(2, hhmmss.size() - from))))
                   : 0L;
    };
    // Seconds of the day plus the offset: "093050" + 20 is 34270 seconds, which gives 9 hours, 31
    // minutes and 10 seconds, "093110".
    long total = part(0) * 3600 + part(2) * 60 + part(4) + seconds;
    // Floor division so that a negative total borrows from the hours.
    long hours = total >= 0 ? total / 3600 : -((-total + 3599) / 3600);
    long rest = total - hours * 3600;
    const long minutes = rest / 60;
    const long secs = rest % 60;
    // Hours are held to 0..23 and never carry into another day; the minutes and seconds keep what
    // the division left.
    if (hours > 23)
        hours = 23;
    if (hours < 0)
        hours = 0;
    const char text[6] = {char('0' + hours / 10), char('0' + hours % 10),
                          char('0' + minutes / 10), char('0' + minutes % 10),
                          char('0' + secs / 10), char('0' + secs % 10)};
    return QByteArray(text, 6);
}

// ---- The interpreter's own tests ------------------------------------------------

RecordKind DataKindByTag(QStringView f)
{
    // A field shorter than four characters, or one not starting with the data character, is
    // OtherBang. The three characters after that character are compared case-sensitively.
    if (f.size() < 4 || f[0] != QLatin1Char(kDataChar))
        return RecordKind::OtherBang;
    const QStringView tag = f.sliced(1, 3);
    if (tag == u"JIN")
        return RecordKind::JobIn;
    if (tag == u"JOU")
        return RecordKind::JobOut;
    if (tag == u"TIN")
        return RecordKind::ClockIn;
    if (tag == u"TOU")
        return RecordKind::ClockOut;
    if (tag == u"ODO")
        return RecordKind::Odometer;
    if (tag == u"INV")
        return RecordKind::Inventory;
    if (tag == u"MRK")
        return RecordKind::Mark;
    return RecordKind::OtherBang;
}

bool IsLongNumberText(QStringView text)
{
    return IsLongNumber(text.toString());
}

bool IsDataRecordTime(QStringView text)
{
    // Needs exactly kRecordValueLength characters, while IsDataRecordDate below asks only for a
    // nonempty long number of any length.
    return text.size() == kRecordValueLength && IsLongNumberText(text);
}

bool IsDataRecordDate(QStringView text)
{
    return !text.isEmpty() && IsLongNumberText(text);
}

namespace {

// Reads count digits starting at from; the caller has already checked the length. On a non-digit
// it returns false, with value holding the digits read so far.
bool Digits(QStringView text, int from, int count, int& value)
{
    value = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
    }
    return true;
}

bool IsLeapYear(int y)
{
    // Gregorian rule: every fourth year, except century years not divisible by 400.
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

}  // namespace

bool ReadRecordDate(QStringView text, int& day, int& month, int& year)
{
    int yy = 0;
    bool ok = false;
    // Six characters read as DDMMYY, and the two-digit year must also pass IsRefusedTwoDigitYear.
    // A length flagged by LostLeadingZero reads as a one-digit day followed by MM and YY.
    if (text.size() == kRecordValueLength) {
        ok = Digits(text, 0, 2, day) && Digits(text, 2, 2, month) && Digits(text, 4, 2, yy)
             && !IsRefusedTwoDigitYear(yy);
    } else if (LostLeadingZero(text.size())) {
        ok = Digits(text, 0, 1, day) && Digits(text, 1, 2, month) && Digits(text, 3, 2, yy);
    }
    if (!ok || month < 1 || month > 12)
        return false;
    // The year is widened by FourDigitYear before the leap test, so a 29th of February passes only
    // in a leap year.
    year = FourDigitYear(yy);
    const int length = month == 2 && !IsLeapYear(year) ? 28 : MaxDayOfMonth(month);
    return day >= 1 && day <= length;
}

bool ReadRecordTime(QStringView text, int& hours, int& minutes, int& seconds)
{
    if (text.size() != kRecordValueLength || !Digits(text, 0, 2, hours) || !Digits(text, 2, 2, minutes)
        || !Digits(text, 4, 2, seconds))
        return false;
    // A 60th second is carried into the next minute: 123060 reads as 12:31:00, while 125960 fails
    // because the minute becomes 60.
    if (seconds == 60) {
        minutes += 1;
        seconds = 0;
    }
    return hours <= 23 && minutes <= 59 && seconds <= 59;
}

namespace {
bool IsLetter(QStringView hemisphere, char16_t letter)
{
    // Trimmed, one character and case-insensitive, so " s " counts as south.
    const QStringView t = hemisphere.trimmed();
    return t.size() == 1 && t[0].toUpper().unicode() == letter;
}
}  // namespace

bool IsSouth(QStringView hemisphere)
{
    return IsLetter(hemisphere, u'S');
}

bool IsWest(QStringView hemisphere)
{
    return IsLetter(hemisphere, u'W');
}

}  // namespace trackersyntax
