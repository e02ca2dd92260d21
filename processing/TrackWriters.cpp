/*
 * Writes the tracking chain to the processing database. GetExistingTrackId finds or adds the
 * EmployeeTrackActivity row for a vehicle, employee and date. WriteDownloadInfo inserts or updates
 * the DownloadTrackingTable row of gDownload. WriteToDatabase stores the current gGpsPoint or
 * gEvmReading under a track and download, and runs only when both keys are positive. Points and
 * readings alike on file are passed by and noted with storedrows::NoteFoundStored, and those
 * written with NoteWritten. gNewTracks is filled by GetExistingTrackId, read and advanced by
 * WritePoint, and emptied by ForgetNewTracks. The rest turns degrees-and-minutes text and numbers
 * into decimal degrees.
 */
#include "processing/TrackWriters.h"

#include "core/COM_Error.h"
#include "core/globals.h"
#include "processing/ProcessingDb.h"
#include "processing/ProcessingState.h"
#include "processing/StoredRows.h"
#include "processing/TrackerSyntax.h"
#include "processing/UnitLookups.h"
#include "core/COM_DBValues.h"
#include "core/KorvinMapper.h"
#include "core/NumberText.h"

#include <QHash>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Tracks this pass added, with the latest moment written to each: a point
// later than that cannot have a stored twin, so it needs no lookup.
struct NewTrack {
    // -1 lies below any stamp of the form YYYYMMDDHHMMSS, so the first point written to a new
    // track never needs the lookup.
    qlonglong lastStamp = -1;
};
// Keyed by TrackID. GetExistingTrackId adds an entry only when it inserts a track, never for a
// track it found on file.
QHash<long, NewTrack> gNewTracks;

// Gives an empty QVariant in place of value when present is false; the reading writer uses it for
// its optional fields, e.g. a PortNum of 0 gives an empty value.
QVariant OrNull(bool present, const QVariant& value)
{
    return present ? value : QVariant();
}

// Remembers the file name in gsLastWriteFailFile, so only the first refused value of each file is
// logged and later refusals for the same file return silently.
void LogRefusedOnce(const QString& value)
{
    if (gsLastWriteFailFile == gsProcessFileName)
        return;
    gsLastWriteFailFile = gsProcessFileName;
    LogError(QStringLiteral("Write To Database procedure failed!\r\n\r\nFileName: ") + gsProcessFileName
             + QStringLiteral(" record:") + value);
}

// A value the table must not hold: logged once per file, the row dropped.
bool Refused(double longitude, double latitude, const QString& time, const QString& date)
{
    // An exactly zero coordinate is what DecimalDegreesOf gives for no fix or unreadable text; the
    // zero coordinate itself is what gets logged.
    if (longitude == 0.0 || latitude == 0.0) {
        LogRefusedOnce(NumberText(longitude == 0.0 ? longitude : latitude));
        return true;
    }
    if (time.isEmpty() || date.isEmpty()) {
        LogRefusedOnce(QString());
        return true;
    }
    return false;
}

// Logs the database's last error text with what was being written and returns -1, which
// WriteToDatabase passes up as a failed write.
long WriteFailed(const QString& what)
{
    LogError(QStringLiteral("Write To Database procedure failed!\r\n") + what + QStringLiteral("\r\n")
             + procdb::LastErrorText());
    return -1;
}

long WritePoint(long trackId)
{
    const GpsPoint& p = gGpsPoint;
    const qlonglong date = p.RCVDate.toLongLong();
    const qlonglong time = p.RCVTime.toLongLong();
    // YYYYMMDD * 1000000 + HHMMSS yields one number YYYYMMDDHHMMSS whose integer order is the
    // order in time; a time of 093015 adds 93015 to the shifted date.
    const qlonglong stamp = date * 1000000 + time;
    // The lookup runs for any track not added by this pass. For a new track it runs only when the
    // point is no later than the latest one written to it, because only then can an earlier row of
    // this pass match it.
    auto fresh = gNewTracks.find(trackId);
    // A point of the hour the clocks show twice may be alike a point of the
    // other pass: it is written as it comes.
    if ((fresh == gNewTracks.end() || stamp <= fresh->lastStamp) && !storedrows::ShownTwice(date, time)) {
        // Function-local static, built on the first call and reused for every later point.
        static procdb::Query lookup(QStringLiteral(
            "SELECT 1 FROM GPSCoordinates WHERE TrackID = ? AND RCVDate = ? AND RCVTime = ? "
            "AND Longitude = ? AND Latitude = ? LIMIT 1"));
        // Taken as 1 for a match, 0 for none, and below 0 for a failed lookup, which becomes a
        // failed write through WriteFailed.
        const int dup = procdb::Exists(lookup, {qlonglong(trackId), date, time, p.Longitude, p.Latitude});
        if (dup < 0)
            return WriteFailed(QStringLiteral("Point lookup"));
        // A stored twin is noted, not written, so that PassAddsNothing can tell a file that only
        // repeats stored points.
        if (dup == 1) {
            storedrows::NoteFoundStored();
            return 0;
        }
    }
    // Refusal is tested after the lookup. A refused point returns 0 without a note, so it counts
    // neither as written nor as found.
    if (Refused(p.Longitude, p.Latitude, p.RCVTime, p.RCVDate))
        return 0;
    // A point without a power state is dropped like a zero coordinate and logged once per file.
    if (p.PowerOnOFF.isEmpty()) {
        LogRefusedOnce(QString());
        return 0;
    }
    static procdb::Query insert(QStringLiteral(
        "INSERT INTO GPSCoordinates (TrackID, DownloadID, Longitude, Latitude, RCVTime, RCVDate, "
        "Speed, TimeDeviation, PowerOnOFF, TrackStartStop) VALUES (?,?,?,?,?,?,?,?,?,?)"));
    // One row per point: bound value by value, without a list of variants.
    db::cStatement* st = procdb::Prepared(insert);
    // The binds stop at the first failure through &&, and Run is told whether every bind
    // succeeded. A Speed of -1 or below goes in as NULL, and an empty TrackStartStop as "NA".
    const bool bound = st && st->BindInt64(1, trackId) && st->BindInt64(2, gDownload.DownloadID)
                       && st->BindDouble(3, p.Longitude) && st->BindDouble(4, p.Latitude)
                       && st->BindInt64(5, time) && st->BindInt64(6, date)
                       && (p.Speed > -1 ? st->BindDouble(7, p.Speed) : st->BindNull(7))
                       && st->BindInt64(8, p.TimeDeviation) && st->BindText(9, p.PowerOnOFF)
                       && st->BindText(10, p.TrackStartStop.isEmpty() ? QStringLiteral("NA") : p.TrackStartStop);
    const bool ok = procdb::Run(st, bound);
    if (!ok)
        return WriteFailed(QStringLiteral("GPSCoordinates"));
    storedrows::NoteWritten();
    // lastStamp moves only after a successful write and only forward, so any later point at or
    // before it still gets the lookup.
    if (fresh != gNewTracks.end() && stamp > fresh->lastStamp)
        fresh->lastStamp = stamp;
    return 0;
}

long WriteReading(long monitorId, long vehicle, long employee, long trackId)
{
    const EvmReading& r = gEvmReading;
    // Without a monitor from the caller (0 or below), the monitor assigned to the vehicle on the
    // reading's date for this unit serial is asked for. If there is none, the reading is dropped
    // with 0 and no note.
    long monitor = monitorId;
    if (monitor <= 0)
        monitor = GetVehiclesAssignedMonitorID(gsFileUnitSerial, vehicle, r.RCVDate.toLong());
    if (monitor <= 0)
        return 0;
    const qlonglong date = r.RCVDate.toLongLong();
    // The lookup below compares PortNum with IS instead of =, so a reading without a port (an
    // empty value) matches a stored NULL port.
    const qlonglong time = r.RCVTime.toLongLong();
    // As a point: a reading of the hour the clocks show twice is written as
    // it comes.
    const int dup = storedrows::ShownTwice(date, time) ? 0 : procdb::Exists(
        QStringLiteral("SELECT 1 FROM EVMData WHERE TrackID = ? AND RCVDate = ? AND RCVTime = ? AND PortNum IS ? LIMIT 1"),
        {qlonglong(trackId), date, time, OrNull(r.PortNum > 0, r.PortNum)});
    if (dup < 0)
        return WriteFailed(QStringLiteral("EVMData lookup"));
    // A matching EVMData row counts as stored only while a track row exists for this vehicle and
    // employee on the reading's date; otherwise the reading is written again.
    if (dup == 1) {
        const int track = procdb::Exists(
            QStringLiteral("SELECT 1 FROM EmployeeTrackActivity WHERE TrackingDate = ? AND VehicleNumber = ? "
                           "AND EmployeeNumber = ? LIMIT 1"),
            {date, qlonglong(vehicle), qlonglong(employee)});
        if (track < 0)
            return WriteFailed(QStringLiteral("EmployeeTrackActivity lookup"));
        if (track == 1) {
            storedrows::NoteFoundStored();
            return 0;
        }
    }
    if (Refused(r.Longitude, r.Latitude, r.RCVTime, r.RCVDate))
        return 0;
    // GPSStatus is stored as 1 for the fix status text and 0 for anything else; the fields below
    // -1 or 0 go in as NULL through OrNull.
    const bool ok = procdb::Run(
        QStringLiteral("INSERT INTO EVMData (TrackID, DownloadID, MonitorID, Longitude, Latitude, RCVTime, RCVDate, "
                       "Velocity, PortNum, NumPort, GPSStatus, PortByte) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
        {qlonglong(trackId), qlonglong(gDownload.DownloadID), qlonglong(monitor), r.Longitude, r.Latitude, time, date,
         OrNull(r.Velocity > -1, r.Velocity), OrNull(r.PortNum > 0, r.PortNum), OrNull(r.NumPort > 0, r.NumPort),
         r.GPSStatus == QLatin1String(trackersyntax::kGpsStatusFix) ? 1 : 0, OrNull(r.PortByte > -1, r.PortByte)});
    if (!ok)
        return WriteFailed(QStringLiteral("EVMData"));
    storedrows::NoteWritten();
    return 0;
}

}  // namespace

QString NumberText(double value)
{
    return orv::PlainNumberText(value);
}

long WriteDownloadInfo(long userId, long vehicle, long employee)
{
    // Returns the database's last error number negated when it is positive, and -1 otherwise, so
    // every failure comes back below 0.
    auto fail = [](const QString& why) {
        LogError(QStringLiteral("Error occurred in WriteDownloadInfo routine on frmProcessDataFiles!\r\n") + why);
        const long no = procdb::LastErrorNumber();
        return no > 0 ? -no : -1L;
    };
    if (gDownload.DownloadID <= 0)
        return fail(QStringLiteral("The download has no valid key."));
    // Without a user (0 or below), the row is credited to -101 under the name AutoLoader.
    const long user = userId > 0 ? userId : -101;
    const QString userName = userId > 0 ? GetUserNameByID(userId) : QStringLiteral("AutoLoader");
    const int exists = procdb::Exists(QStringLiteral("SELECT 1 FROM DownloadTrackingTable WHERE DownloadID = ?"),
                                      {qlonglong(gDownload.DownloadID)});
    if (exists < 0)
        return fail(procdb::LastErrorText());
    // DownloadID comes last, so one list serves both statements: the UPDATE uses it in its WHERE
    // and the INSERT in its last column. IsActive is always 1 and IsHolding 0.
    const db::Params values = {
        qlonglong(gDownload.Date), qlonglong(gDownload.Time), qlonglong(user), userName,
        qlonglong(employee), qlonglong(vehicle),
        qlonglong(gDownload.DownloadStartingDate), qlonglong(gDownload.DownloadStartingTime),
        qlonglong(gDownload.DownloadStopDate), qlonglong(gDownload.DownloadStoptime), 1, 0,
        qlonglong(gDownload.DownloadID)};
    const bool ok = exists == 1
        ? procdb::Run(QStringLiteral("UPDATE DownloadTrackingTable SET Date = ?, Time = ?, UserID = ?, UserName = ?, "
                                     "EmployeeID = ?, VehicleID = ?, DownloadStartingDate = ?, DownloadStartingTime = ?, "
                                     "DownloadStopDate = ?, DownloadStoptime = ?, IsActive = ?, IsHolding = ? "
                                     "WHERE DownloadID = ?"), values)
        : procdb::Run(QStringLiteral("INSERT INTO DownloadTrackingTable (Date, Time, UserID, UserName, EmployeeID, "
                                     "VehicleID, DownloadStartingDate, DownloadStartingTime, DownloadStopDate, "
                                     "DownloadStoptime, IsActive, IsHolding, DownloadID) "
                                     "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"), values);
    return ok ? 0 : fail(procdb::LastErrorText());
}

long GetExistingTrackId(long vehicle, long employee, const QString& trackingDate)
{
    if (gsDBFolder.isEmpty() || gsDBName.isEmpty()) {
        LogError(QStringLiteral("FatalError:  Error occurred in the GetExistingTrackId \r\n"
                                "Failed to locate database path or name!\r\n"));
        return -1;
    }
    // A file for neither employee nor vehicle gets no track. Processing result -99 is set and 0
    // returned, which WriteToDatabase then refuses as no valid track.
    if (employee == -99 && vehicle == -99) {
        LogError(QStringLiteral("Cannot download to No Employee/No Vehicle"));
        SetProcessingResult(-99, QStringLiteral("-99"), true);
        return 0;
    }
    auto fail = []() {
        LogError(QStringLiteral("FatalError:  Error occurred in the GetExistingTrackId \r\n\r\n") + procdb::LastErrorText());
        return -1L;
    };
    const qlonglong date = trackingDate.toLongLong();
    // An existing track is searched for only these pairs. Employee 0 with vehicle 0, or any
    // negative value other than -99 on either side, skips the search, so each such call adds a new
    // track.
    const bool search = ((employee > 0 || employee == -99) && (vehicle > 0 || vehicle == -99))
                        || (employee == 0 && vehicle > 0) || (employee > 0 && vehicle == 0);
    if (search) {
        db::cStatement* st = nullptr;
        // Ordered by TrackID, so the lowest key wins when several tracks share a vehicle, employee
        // and date.
        const int r = procdb::First(st,
            QStringLiteral("SELECT TrackID, Field1 FROM EmployeeTrackActivity WHERE VehicleNumber = ? "
                           "AND EmployeeNumber = ? AND TrackingDate = ? ORDER BY TrackingDate, TrackID"),
            {qlonglong(vehicle), qlonglong(employee), date});
        if (r < 0)
            return fail();
        if (r == 1) {
            // Both columns are read while the row is current, before Reset.
            const long track = static_cast<long>(st->ColumnInt64(0));
            const bool noMark = st->ColumnIsNull(1) || st->ColumnText(1).isEmpty();
            st->Reset();
            // For an EVM file, a found track whose Field1 is still empty is given '1', the same
            // mark a new track gets below.
            if (giEvmFile && noMark
                && !procdb::Run(QStringLiteral("UPDATE EmployeeTrackActivity SET Field1 = '1' WHERE TrackID = ?"),
                                {qlonglong(track)}))
                return fail();
            return track;
        }
        st->Reset();
    }
    // The next free TrackID; 0 or below means no key could be had.
    const qint64 key = procdb::NextKey(QStringLiteral("EmployeeTrackActivity"), QStringLiteral("TrackID"));
    if (key <= 0)
        return fail();
    if (!procdb::Run(QStringLiteral("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, "
                                    "TrackingDate, Field1) VALUES (?,?,?,?,?)"),
                     {key, qlonglong(employee), qlonglong(vehicle), date,
                      giEvmFile ? QVariant(QStringLiteral("1")) : QVariant()}))
        return fail();
    // Registered with lastStamp -1, so WritePoint skips the lookup for its points as long as they
    // come in time order. ForgetNewTracks drops the entry before the next pass.
    gNewTracks.insert(static_cast<long>(key), NewTrack{});
    return static_cast<long>(key);
}

void ForgetNewTracks()
{
    gNewTracks.clear();
}

long WriteToDatabase(bool isReading, long monitorId, long vehicle, long employee, long trackId)
{
    // Both keys are checked before either writer runs, since every row written carries them. A
    // failure is logged with the file name.
    if (trackId <= 0) {
        LogError(QStringLiteral("Write To Database procedure failed!\r\nFileName: ") + gsProcessFileName
                 + QStringLiteral(" has no valid track (%1).").arg(trackId));
        return -1;
    }
    if (gDownload.DownloadID <= 0) {
        LogError(QStringLiteral("Write To Database procedure failed!\r\nFileName: ") + gsProcessFileName
                 + QStringLiteral(" has no valid download (%1).").arg(gDownload.DownloadID));
        return -1;
    }
    return isReading ? WriteReading(monitorId, vehicle, employee, trackId) : WritePoint(trackId);
}

namespace {

// Degrees and minutes of a DDMM.MMMM or DDDMM.MMMM text: the last two
// digits before the dot (or before the end, with no dot) and the fraction
// are minutes, anything ahead of them degrees. The text of a number has lost
// the field's leading zeros, so "30.5" (0030.5000) is 0 degrees 30.5 minutes.
bool DegreesOfText(const char* text, size_t size, double& result)
{
    const char* end = text + size;
    const char* dot = std::find(text, end, '.');
    double degrees = 0.0, minutes = 0.0;
    // Skips one '+', since std::from_chars takes no plus sign. Succeeds only when the whole
    // nonempty span reads as a number.
    auto read = [](const char* from, const char* to, double& v) {
        if (from < to && *from == '+')
            ++from;
        const auto r = std::from_chars(from, to, v);
        return r.ec == std::errc() && r.ptr == to && from != to;
    };
    // With more than two characters before the dot, the minutes start two before it; with two or
    // fewer, the whole text is minutes. "3030.5" gives 30 + 30.5/60 = 30.508333, and "5.25" gives
    // 5.25/60.
    const char* minutesFrom = dot - text > 2 ? dot - 2 : text;
    if (minutesFrom > text && !read(text, minutesFrom, degrees))
        return false;
    if (!read(minutesFrom, end, minutes))
        return false;
    result = degrees + minutes / 60.0;
    return true;
}

}  // namespace

bool ParseNumber(QStringView text, double& value)
{
    // std::from_chars neither skips blanks nor takes a '+', so the text is trimmed here and one
    // leading '+' is dropped below.
    text = text.trimmed();
    char buf[64] = {};
    // The text is copied into a fixed 64-byte buffer. A text of 64 characters or more, or one with
    // any non-ASCII character, is no number.
    if (text.isEmpty() || text.size() >= static_cast<qsizetype>(sizeof buf))
        return false;
    size_t n = 0;
    for (QChar c : text) {
        if (c.unicode() > 127)
            return false;
        buf[n++] = static_cast<char>(c.unicode());
    }
    const char* from = buf;
    const char* to = buf + n;
    if (*from == '+')
        ++from;
    if (from == to)
        return false;
    // ptr must reach the end, so "12abc" fails instead of reading as 12.
    const auto r = std::from_chars(from, to, value);
    // "inf" and "nan" read as numbers here, but no tracker field holds one.
    return r.ec == std::errc() && r.ptr == to && std::isfinite(value);
}

double DecimalDegreesOf(double value)
{
    // No fix stays 0, for the writer to refuse.
    if (trackersyntax::IsNoFix(value))
        return 0.0;
    // The magnitude is written as plain text and read as degrees and minutes, and the sign is put
    // back afterwards: -3030.5 gives -30.508333.
    const std::string text = orv::PlainNumberBytes(std::fabs(value));
    double d = 0.0;
    if (!DegreesOfText(text.data(), text.size(), d))
        return 0.0;
    return value < 0 ? -d : d;
}

double ConvStr2LatLonDownload(const QString& text)
{
    // No trimming here: a blank before or after the text makes the read fail and gives 0.
    const QByteArray latin = text.toLatin1();
    double d = 0.0;
    return DegreesOfText(latin.constData(), static_cast<size_t>(latin.size()), d) ? d : 0.0;
}
