/*
 * Cleans a tracker file line by line into a work copy, and puts that copy in place of the source
 * only after it has been fully written and synced to disk. AnalizeFile opens both files and hands
 * each line, with its NUL characters removed, to a Walk. The Walk checks every record by its first
 * character, buffers the rows it keeps and writes them out in blocks of about a megabyte. It
 * carries the last kept date and time, the point layout of the version and any ignition bits whose
 * own moment was bad, so later records are judged against earlier ones. ReplaceOriginal then
 * renames the copy over the source and syncs the folder.
 */
#include "processing/cFileAnalizer.h"

#include "core/COM_Error.h"
#include "core/KorvinMapper.h"
#include "platform/db/FileSync.h"
#include "platform/files/FileNames.h"
#include "processing/TrackerSyntax.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <unistd.h>

namespace ts = trackersyntax;
using ts::RecordKind;

namespace {

// A line of records that were run together is resumed only at one of these three characters.
bool IsDataRecordStart(char c)
{
    return c == ts::kHashChar || c == ts::kGpsChar || c == ts::kEvmChar;
}

// Drops characters until the text begins with "#", "$" or "[".
QByteArrayView DropToDataRecord(QByteArrayView rest)
{
    qsizetype i = 0;
    // When no start character is found, i reaches the end and the slice is empty, which ends the
    // walk of the line.
    while (i < rest.size() && !IsDataRecordStart(rest[i]))
        ++i;
    return rest.sliced(i);
}

// Drops the first character, then everything up to the next data record.
QByteArrayView SkipToDataRecord(QByteArrayView rest)
{
    // The caller passes a non-empty rest. The first character is dropped before searching, so a
    // failed record that itself starts with a data character is not found again straight away.
    return DropToDataRecord(rest.sliced(1));
}

// Rows are buffered up to 1 << 20 bytes (1 MiB) before a write. The constructor reserves 4096
// bytes more, so the row that crosses the limit seldom makes the buffer grow.
constexpr qsizetype kFlushBytes = 1 << 20;

}  // namespace

// The state of one cleaning run: it carries over from line to line.
struct cFileAnalizer::Walk {
    Walk(const VehicleLookup& lookup, long today, QFile& out) : lookup(lookup), today(today), out(out)
    {
        buffer.reserve(kFlushBytes + 4096);
    }

    const VehicleLookup& lookup;
    const long today;
    QFile& out;
    QByteArray buffer;
    // Once set, this stays set. AnalizeFile stops reading and discards the copy.
    bool writeFailed = false;
    qint32 rowsWritten = 0;
    // Lets HandlePowerOnMarker write a single "|" for several power-on markers in a row.
    bool lastRowIsBar = false;

    // The moment of the last kept row, padded by AssignPadded. Time-order checks and the year test
    // compare against it.
    QByteArray lastDate;
    QByteArray lastTime;
    // One '1' or '0' for each ignition record whose date or time failed. ExpandPortBits turns them
    // into rows at the next good moment.
    QByteArray pendingPortBits;
    // The point layout of the last version line kept: a "2.3" unit writes
    // no speed. Until a known version, the format's own eight fields.
    ts::GpsLayout pointLayout = ts::GpsLayout::Unknown;

    // ---- Output rows ----

    void Store(QByteArrayView row)
    {
        // The row is stored trimmed with a CRLF ending. The bar test looks at the row as it was
        // passed in.
        buffer.append(ts::TrimmedLine(row));
        buffer.append("\r\n", 2);
        ++rowsWritten;
        lastRowIsBar = row == QByteArrayView("|");
        if (buffer.size() >= kFlushBytes)
            Flush();
    }

    void Flush()
    {
        if (buffer.isEmpty())
            return;
        // The buffer is emptied even after a short write. The failure shows only through
        // writeFailed.
        if (out.write(buffer) != buffer.size())
            writeFailed = true;
        buffer.resize(0);
    }

    // ---- Moments ----

    // Keeps the buffer of to: this runs for every kept point.
    static void AssignPadded(QByteArray& to, QByteArrayView from)
    {
        to.resize(0);
        // When ts::LostLeadingZero judges from the length that a leading zero was lost, a '0' is
        // put back, so kept moments compare at their full width.
        if (ts::LostLeadingZero(from.size()))
            to.append('0');
        to.append(from);
    }

    void SetLastMoment(QByteArrayView date, QByteArrayView time)
    {
        AssignPadded(lastDate, date);
        AssignPadded(lastTime, time);
    }

    // A record date: its form, and a year within one of the reference year,
    // which the first date of good form fixes.
    bool IsValidRecordDate(QByteArrayView date)
    {
        if (!ts::IsRecordDateForm(date))
            return false;
        // The first date of good form becomes the reference while nothing is kept yet. After that,
        // SetLastMoment moves the reference to each kept date.
        if (lastDate.isEmpty())
            AssignPadded(lastDate, date);
        // The year is the last two characters, leading zero or not.
        const double year = ts::NumberValue(date.last(2));
        const double reference =
            ts::NumberValue(QByteArrayView(lastDate).last(std::min<qsizetype>(2, lastDate.size())));
        // If the reference ends in "24", dates ending in "23", "24" or "25" pass, and one ending
        // in "26" fails, since |26 - 24| = 2.
        return std::abs(year - reference) <= 1;
    }

    bool IsInTimeOrder(QByteArrayView date, QByteArrayView time) const
    {
        // today is the YYMMDD value that AnalizeFile builds, used for the future-date test.
        return ts::IsInTimeOrder(lastDate, date, lastTime, time, today);
    }

    // ---- Ignition bits held back ----

    void ExpandPortBits()
    {
        // Bits stay pending until a moment has been kept: a positive date and a non-empty time.
        if (pendingPortBits.isEmpty() || !(ts::NumberValue(lastDate) > 0) || lastTime.isEmpty())
            return;
        const QByteArray date = lastDate;
        QByteArray time = lastTime;
        // Each held bit becomes an ignition row one second after the previous row. For example, a
        // last moment of 12:00:00 and the bits "10" give an on row at 12:00:01 and an off row at
        // 12:00:02.
        for (const char bit : std::as_const(pendingPortBits)) {
            const QByteArray next = ts::AddSeconds(time, 1);
            // At 23:59:59 the next second would turn back to 23:00:00.
            if (ts::NumberValue(next) >= ts::NumberValue(time))
                time = next;
            const QByteArray row = (bit == '1' ? QByteArray(ts::kIgnitionOnPrefix)
                                               : QByteArray(ts::kIgnitionOffPrefix))
                                   + ',' + date + ',' + time;
            Store(row);
            // Moving the last moment here makes the next record's time-order check see the rebuilt
            // rows.
            SetLastMoment(date, time);
        }
        pendingPortBits.clear();
    }

    // ---- Record checks ----

    void NoteVersion(QByteArrayView version)
    {
        // Later points are checked in this layout, from their field count to where their date is
        // found.
        pointLayout = ts::GpsLayoutOf(QString::fromLatin1(version));
    }

    int PointFieldCount() const
    {
        return pointLayout == ts::GpsLayout::Unknown ? ts::gps::kCount : ts::GpsFieldCountOf(pointLayout);
    }

    int PointDateField() const { return ts::GpsDateFieldOf(pointLayout); }

    int CheckGpsRecord(const ts::FieldList& f)
    {
        namespace g = ts::gps;
        // Return codes: -1 wrong field count, -2 time, -3 coordinate, -4 hemisphere, -5 speed, -6
        // date, -7 out of time order. CleanLine handles each code differently.
        if (f.size() != PointFieldCount())
            return -1;
        if (!ts::IsValidRecordTime(f[g::kTime]))
            return -2;
        if (!ts::IsValidCoordinate(f[g::kLatitude], ts::Axis::Latitude))
            return -3;
        if (!ts::IsNorthSouth(f[g::kNorthSouth]))
            return -4;
        if (!ts::IsValidCoordinate(f[g::kLongitude], ts::Axis::Longitude))
            return -3;
        if (!ts::IsEastWest(f[g::kEastWest]))
            return -4;
        // A NoSpeed unit's point has no speed to check.
        if (pointLayout != ts::GpsLayout::NoSpeed && !ts::IsNumberField(f[g::kSpeed]))
            return -5;
        const QByteArrayView date = f[PointDateField()];
        // The date check can fix the year reference, so it comes only after every field check
        // before it has passed.
        if (!IsValidRecordDate(date))
            return -6;
        if (!IsInTimeOrder(date, f[g::kTime]))
            return -7;
        return 0;
    }

    bool CheckEvmRecord(const ts::FieldList& f)
    {
        namespace e = ts::evm;
        // An EVM row is only checked. It neither moves the last moment nor faces the time-order
        // test.
        return f.size() == e::kCount && ts::IsNumberField(f[e::kReading1])
               && ts::IsNumberField(f[e::kReading2]) && ts::IsNumberField(f[e::kReading3])
               && ts::IsGpsStatus(f[e::kGpsStatus])
               && f[e::kDollar] == QByteArrayView("$") && ts::IsValidRecordTime(f[e::kTime])
               && ts::IsValidCoordinate(f[e::kLatitude], ts::Axis::Latitude) && ts::IsNorthSouth(f[e::kNorthSouth])
               && ts::IsValidCoordinate(f[e::kLongitude], ts::Axis::Longitude) && ts::IsEastWest(f[e::kEastWest])
               && ts::IsNumberField(f[e::kSpeed]) && IsValidRecordDate(f[e::kDate]);
    }

    // "!" records: the number after the prefix, the numbers, then the time
    // and the date at the places the syntax gives them.
    bool CheckDataRecord(RecordKind kind, const ts::FieldList& f)
    {
        if (f.size() != ts::FieldCountOf(kind))
            return false;
        // DataNumberStart gives the offset past the record's prefix in field 0.
        if (!ts::IsNumber(f[0].sliced(ts::DataNumberStart(kind))))
            return false;
        const ts::MomentPosition at = ts::MomentOf(kind);
        // A mark record carries a position besides its number, time and date.
        if (kind == RecordKind::Mark) {
            return ts::IsNumberField(f[1]) && ts::IsValidRecordTime(f[at.timeField])
                   && ts::IsValidCoordinate(f[ts::mark::kLatitude], ts::Axis::Latitude)
                   && ts::IsNorthSouth(f[ts::mark::kNorthSouth])
                   && ts::IsValidCoordinate(f[ts::mark::kLongitude], ts::Axis::Longitude)
                   && ts::IsEastWest(f[ts::mark::kEastWest])
                   && IsValidRecordDate(f[at.dateField]);
        }
        // Clock, job, odometer and inventory: numbers up to the time.
        for (int i = 1; i < at.timeField; ++i)
            if (!ts::IsNumberField(f[i]))
                return false;
        return ts::IsValidRecordTime(f[at.timeField]) && IsValidRecordDate(f[at.dateField]);
    }

    static bool CheckVersionRecord(const ts::FieldList& f)
    {
        // One field, and everything after the first character must be a number.
        return f.size() == 1 && ts::IsNumber(f[0].sliced(1));
    }

    static bool CheckIdentRecord(const ts::FieldList& f)
    {
        // One field, with at least one character after the prefix.
        return f.size() == 1 && f[0].size() > 1;
    }

    bool CheckHeaderRecord(const ts::FieldList& f) const
    {
        if (f.size() != 1 || f[0].size() < 2)
            return false;
        const QByteArrayView value = ts::HeaderValueOf(f[0]);
        switch (ts::KindOf(f[0])) {
        case RecordKind::HeaderEmployee: return ts::IsNumber(value);
        case RecordKind::HeaderVehicle:
            // A vehicle header passes if it is numeric, or if the serial-number lookup finds a
            // registered vehicle for it.
            return ts::IsNumber(value) || lookup(QString::fromLatin1(value)) > 0;
        case RecordKind::HeaderTime: return ts::IsValidRecordTime(value);
        case RecordKind::HeaderDate: return ts::IsValidHeaderDate(value);
        default: return false;
        }
    }

    // ---- Walk of one line ----

    void HandleIgnition(QByteArrayView rest, const ts::FieldList& f)
    {
        namespace i = ts::ignition;
        const bool ok = IsValidRecordDate(f[i::kDate]) && ts::IsValidRecordTime(f[i::kTime])
                        && IsInTimeOrder(f[i::kDate], f[i::kTime]);
        if (ok) {
            // Held bits are expanded before this row, so the rebuilt rows come before it in time.
            ExpandPortBits();
            SetLastMoment(f[i::kDate], f[i::kTime]);
            Store(rest);
        } else {
            // Only the on or off state of a damaged ignition record is kept. Its own date and time
            // are lost.
            pendingPortBits.append(f[0] == QByteArrayView(ts::kIgnitionOnPrefix) ? '1' : '0');
        }
    }

    QByteArrayView HandlePowerOnMarker(QByteArrayView rest)
    {
        // Drops the marker itself, writes one bar unless the last row was already a bar, and then
        // skips the markers that follow it directly.
        rest = rest.sliced(1);
        if (!lastRowIsBar)
            Store("|");
        while (!rest.isEmpty() && rest[0] == ts::kPowerOnChar)
            rest = rest.sliced(1);
        return rest;
    }

    void CleanLine(QByteArrayView line)
    {
        QByteArrayView rest = ts::TrimmedLine(line);
        // Each pass through the loop either returns or moves rest forward, so the loop ends.
        while (!rest.isEmpty()) {
            const ts::FieldList f(rest);
            switch (rest[0]) {
            case ts::kGpsChar:
                switch (CheckGpsRecord(f)) {
                case 0:
                    // Held bits are expanded before the point is stored, so they come before it in
                    // the output.
                    ExpandPortBits();
                    Store(rest);
                    SetLastMoment(f[PointDateField()], f[ts::gps::kTime]);
                    return;
                case -1:
                    // The wrong field count may be a run-together line, so the walk resumes at the
                    // next data record. Held bits are dropped when nothing follows.
                    rest = SkipToDataRecord(rest);
                    if (rest.isEmpty())
                        pendingPortBits.clear();
                    continue;
                case -2:
                case -6:
                    // A point with a bad time or date is dropped; no point is
                    // made up for it and the last moment stays.
                    return;
                // A bad coordinate, hemisphere, speed or time order drops the point, together with
                // any held ignition bits.
                default:
                    pendingPortBits.clear();
                    return;
                }
            case ts::kHashChar: {
                const RecordKind kind = ts::KindOf(rest);
                if (kind == RecordKind::IgnitionOn || kind == RecordKind::IgnitionOff) {
                    // An ignition record with a wrong field count or an inexact prefix ends the
                    // line unstored.
                    if (f.size() == ts::ignition::kCount
                        && (f[0] == QByteArrayView(ts::kIgnitionOnPrefix)
                            || f[0] == QByteArrayView(ts::kIgnitionOffPrefix)))
                        HandleIgnition(rest, f);
                    return;
                }
                // Any other "#" record is not kept. The walk resumes at the next data record in
                // the line.
                rest = SkipToDataRecord(rest);
                continue;
            }
            case ts::kEvmChar:
                if (CheckEvmRecord(f)) {
                    Store(rest);
                    return;
                }
                rest = SkipToDataRecord(rest);
                continue;
            case ts::kVersionChar:
            case ts::kVersionNumberChar:
                if (CheckVersionRecord(f)) {
                    Store(rest);
                    NoteVersion(f[0].sliced(1));
                }
                return;
            case ts::kSerialChar:
            case ts::kSerialOrVersionChar:
                if (CheckIdentRecord(f)) {
                    Store(rest);
                    // For the serial-or-version character, text that does not read as a serial
                    // number is taken as the unit's version.
                    if (rest[0] == ts::kSerialOrVersionChar
                        && !ts::IsSerialNumberText(QString::fromLatin1(f[0].sliced(1))))
                        NoteVersion(f[0].sliced(1));
                }
                return;
            case ts::kHeaderChar:
                if (CheckHeaderRecord(f))
                    Store(rest);
                return;
            case ts::kDataChar: {
                const RecordKind kind = ts::KindOf(f[0]);
                // Only "!" kinds that have a data prefix can be stored.
                if (!ts::DataPrefixOf(kind).isEmpty() && CheckDataRecord(kind, f))
                    Store(rest);
                return;
            }
            case ts::kStatusChar:
                // Status records are stored without any check.
                Store(rest);
                return;
            case ts::kPowerOnChar:
                ExpandPortBits();
                // ExpandPortBits keeps the bits when no moment has been kept yet. The clear drops
                // them so they cannot cross a power-on.
                pendingPortBits.clear();
                rest = HandlePowerOnMarker(rest);
                continue;
            default:
                // Noise before the first data record of the line is dropped.
                rest = DropToDataRecord(rest);
                continue;
            }
        }
    }
};

cFileAnalizer::cFileAnalizer() : cFileAnalizer(VehicleLookup()) {}

cFileAnalizer::cFileAnalizer(VehicleLookup vehicleLookup)
    : m_vehicleLookup(vehicleLookup ? std::move(vehicleLookup) : VehicleLookup(GetVehicleFromTracker))
{
}

cFileAnalizer::~cFileAnalizer() = default;

void cFileAnalizer::SetToday(const QDate& today)
{
    m_today = today;
}

// Sets only WriteResult. ReadResult keeps its value.
void cFileAnalizer::Fail(int code, const QString& text)
{
    WriteResult = code;
    ErrorText = text;
    LogError(QStringLiteral("Error in cFileAnalizer.AnalizeFile\r\n") + text);
}

QString cFileAnalizer::WorkCopyOf(const QString& source)
{
    const QString name = FileNameOf(source);
    // Folder part of the path, the name removed from its end.
    const QString folder = source.left(source.size() - name.size());
    const QString suffix = QStringLiteral("_temp");
    if (FileNameFits(folder, name + suffix))
        return source + suffix;
    constexpr qsizetype kKeptChars = 24;
    qsizetype chars = std::min(kKeptChars, name.size());
    // The cut is moved back one character so it never splits a surrogate pair.
    if (chars > 0 && name.at(chars - 1).isHighSurrogate())
        --chars;
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    // If the name is too long, it becomes its first 24 characters, '~', the first 16 hex
    // characters of the name's SHA-256, and "_temp".
    return folder + name.left(chars) + QLatin1Char('~') + QString::fromLatin1(hash) + suffix;
}

bool cFileAnalizer::AnalizeFile(const QString& source, const QString& dest)
{
    ReadResult = kRead;
    WriteResult = kWritten;
    LinesRead = 0;
    LinesWritten = 0;
    ErrorText.clear();

    const QFileInfo sourceInfo(source);
    // A missing source or a directory gives kFileMissing with no ErrorText.
    if (!sourceInfo.exists() || sourceInfo.isDir()) {
        ReadResult = kFileMissing;
        return false;
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        ReadResult = kReadError;
        ErrorText = QStringLiteral("Cannot read ") + source + QStringLiteral(": ") + in.errorString();
        return false;
    }
    // An empty source gives kFileEmpty before any work copy is made.
    if (in.atEnd()) {
        ReadResult = kFileEmpty;
        return false;
    }

    if (QFileInfo::exists(dest))
        QFile::remove(dest);
    QFile out(dest);
    // If an old dest still exists after removal, the run stops rather than write over it.
    if (QFileInfo::exists(dest) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Fail(kWorkCopyFailed, QStringLiteral("Cannot create ") + dest + QStringLiteral(": ")
                                  + out.errorString());
        return false;
    }
    // Closes and deletes a partial copy. The source has not been touched at this point.
    const auto abandon = [&out, &dest]() {
        out.close();
        QFile::remove(dest);
    };

    const QDate today = m_today.isValid() ? m_today : QDate::currentDate();
    Walk walk(m_vehicleLookup, ts::TodayAsYYMMDD(today.year(), today.month(), today.day()), out);
    QByteArray raw;
    while (ts::ReadLine(in, raw)) {
        ++LinesRead;
        if (std::memchr(raw.constData(), '\0', size_t(raw.size())))
            raw.removeIf([](char c) { return c == '\0'; });
        walk.CleanLine(raw);
        if (walk.writeFailed)
            break;
    }
    // A read error discards the copy, even though part of it was already written.
    if (in.error() != QFileDevice::NoError) {
        ReadResult = kReadError;
        ErrorText = QStringLiteral("Cannot read ") + source + QStringLiteral(": ") + in.errorString();
        abandon();
        return false;
    }
    in.close();
    // Bits held at the end of the file are rebuilt after the last kept moment, before the final
    // flush.
    walk.ExpandPortBits();
    walk.Flush();
    LinesWritten = walk.rowsWritten;

    // The cleaned text must be on disk before it takes the original's name.
    const bool written = !walk.writeFailed && out.flush() && ::fsync(out.handle()) == 0;
    if (!written) {
        const QString why = out.errorString();
        abandon();
        LinesWritten = 0;
        Fail(kWorkCopyFailed, QStringLiteral("Cannot write ") + dest + QStringLiteral(": ") + why);
        return false;
    }
    out.close();
    // A refusal removes the copy itself and leaves ReadResult as kRead.
    if (BeforeReplace && !BeforeReplace(dest)) {
        QFile::remove(dest);
        LinesWritten = 0;
        WriteResult = kNotReplaced;
        ErrorText = QStringLiteral("The cleaned copy of ") + source + QStringLiteral(" was not put in place.");
        return false;
    }
    // ReplaceOriginal has already removed dest and set the error.
    if (!ReplaceOriginal(source, dest)) {
        LinesWritten = 0;
        return false;
    }
    return true;
}

bool cFileAnalizer::ReplaceOriginal(const QString& source, const QString& dest)
{
    // The renamed copy takes the source's permissions.
    QFile::setPermissions(dest, QFile::permissions(source));
    if (!filesync::Rename(dest, source)) {
        // errno is read before QFile::remove can change it.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(dest);
        Fail(kReplaceFailed, QStringLiteral("Cannot replace ") + source + QStringLiteral(": ") + why);
        return false;
    }
    filesync::SyncFolder(QFileInfo(source).absolutePath());
    return true;
}
