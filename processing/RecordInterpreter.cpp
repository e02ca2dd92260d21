/*
 * Interprets one scanned line of a tracker file at a time. InterpretRecord loads the fields into
 * gLineFields, classifies field 0 and hands the line to a branch. Serial, version and header lines
 * fill gFileHeader, and fill gDownload only where no earlier line set a value. Point, monitor and
 * data lines go to branches that share the helpers of the interp namespace here. Failures pass
 * through Fail or RuntimeFail, which set the result code, log it with the unit serial, file path
 * and line text, and return a nonzero code that stops the pass.
 */
#include "processing/RecordInterpreter.h"

#include "core/COM_Date.h"
#include "core/COM_Error.h"
#include "core/globals.h"
#include "processing/ProcessingDb.h"
#include "processing/RecordInterpreterDetail.h"
#include "processing/TrackWriters.h"
#include "processing/TrackerSyntax.h"
#include "processing/UnitAssignment.h"
#include "processing/UnitLookups.h"
#include "core/KorvinMapper.h"

#include <cmath>

namespace interp {

QString ProcessingMessage(const QString& text)
{
    return QStringLiteral("Error occurred in processing.\r\n") + text;
}

QString FilePath()
{
    // Folder and name are joined with nothing between them, so gsProcessFolder must already end
    // with a path separator.
    return gsProcessFolder + gsProcessFileName;
}

namespace {
QString Returns()
{
    // The log tail names the serial, the file and the raw record text, so a logged failure can be
    // traced to the line that caused it.
    return QStringLiteral("Returns -- SerialNumber: ") + gsFileUnitSerial + QStringLiteral(" File: ") + FilePath()
           + QStringLiteral(" Processing: ") + gLineFields.RecordText;
}

long Exit()
{
    // The file is kept, not deleted, so that it can get its note. A code still at 0 becomes -1, so
    // a failure exit never returns 0.
    gbKillFile = false;
    if (glResultCode == 0) {
        glResultCode = -1;
        gsResultCode = QStringLiteral("-1");
    }
    return glResultCode;
}
}  // namespace

long Fail(long code, const QString& message)
{
    // An empty message keeps the gsProcessMessage set earlier, such as a power-on marker's text,
    // and that text is what gets logged.
    if (!message.isEmpty())
        gsProcessMessage = message;
    SetProcessingResult(code, QString::number(code), false);
    gsResultCode = QString::number(code);
    if (!gsProcessMessage.isEmpty())
        LogError(gsProcessMessage + Returns());
    return Exit();
}

long RuntimeFail(const QString& errorText)
{
    // A code set before, such as -68, is kept; -1 is filled in only when no code was set.
    if (glResultCode == 0)
        SetProcessingResult(-1, QStringLiteral("-1"), false);
    LogError(QStringLiteral("Error occurred in processing.\r\n") + errorText
             + QStringLiteral("Returns-- SerialNumber: ") + gsFileUnitSerial + QStringLiteral(" File: ") + FilePath()
             + QStringLiteral(" Processing: ") + gLineFields.RecordText);
    return Exit();
}

long KillFileStop()
{
    // When the track writer marked the file for deletion without setting a code, -99 is returned,
    // so the pass still stops with a nonzero code.
    return glResultCode != 0 ? glResultCode : -99;
}

bool IsWhole(double value)
{
    // 12.0 gives true and 12.5 gives false.
    return std::floor(value) == value;
}

void WidenDownloadPeriod(const QString& date, const QString& time)
{
    // A start at 00:00:00 is a start: only -1 means "not set" for the time.
    if (gDownload.DownloadStartingDate > 0 && gDownload.DownloadStartingTime >= 0) {
        gDownload.DownloadStopDate = date.toLong();
        gDownload.DownloadStoptime = time.toLong();
    } else {
        gDownload.DownloadStartingDate = date.toLong();
        gDownload.DownloadStartingTime = time.toLong();
    }
}

long TrackForDate(const QString& date)
{
    // gsLastPointDate is the date of the track in hand: a reading moves it
    // without moving gPreviousPoint, and the next point of the earlier date
    // must not land in the reading's track.
    if (glCurrentTrackID == -1 || date != gPreviousPoint.RCVDate || date != gsLastPointDate) {
        glCurrentTrackID = GetExistingTrackId(gDownload.VehicleID, gDownload.EmployeeID, date);
        if (glFirstTrackID == -1)
            glFirstTrackID = glCurrentTrackID;
    }
    // The date is recorded even when the held track was kept.
    gsLastPointDate = date;
    return glCurrentTrackID;
}

long EnsureDownloadId()
{
    // The key is made once per file; later calls only copy it to the point in hand.
    if (gDownload.DownloadID <= -1)
        gDownload.DownloadID = GetNextDownloadID();
    gGpsPoint.DownloadID = gDownload.DownloadID;
    return gDownload.DownloadID;
}

long AfterFirstCoordinate()
{
    // gbWriteDownloadRow is set on every call, but the row is written only once. The pending flag
    // is cleared before the write, so a failed write is not retried. Nothing is written while the
    // vehicle or the employee is still unset.
    gbWriteDownloadRow = true;
    if (gbDownloadRowPending) {
        gbDownloadRowPending = false;
        if (gDownload.VehicleID > -1 && gDownload.EmployeeID > -1
            && WriteDownloadInfo(glUserID, gDownload.VehicleID, gDownload.EmployeeID) != 0)
            return RuntimeFail(QStringLiteral("The download row could not be written."));
    }
    return 0;
}

}  // namespace interp

using namespace interp;
namespace ts = trackersyntax;
using ts::RecordKind;

namespace {

const QString& FieldZero() { return gLineFields.Field(0); }

long SerialLine()
{
    // Each line identified here resets the count, so only a run of unknown lines fails the file.
    giUnknownLineCount = 0;
    gsFileUnitSerial = gLineFields.RecordText;
    // These three texts are looked up as the serial "1".
    if (gsFileUnitSerial == QLatin1String("2.9") || gsFileUnitSerial == QLatin1String("3.9")
        || gsFileUnitSerial == QLatin1String("2.3"))
        gsFileUnitSerial = QStringLiteral("1");
    // A result of 0 or more clears the result code. Only -99 and -98 stop the file, with that code
    // as its result.
    const long r = GetDownloadInfo(gsFileUnitSerial, gDownload.Date, gDownload.Time);
    if (r >= 0) {
        glResultCode = 0;
        return 0;
    }
    if (r == -99 || r == -98) {
        SetProcessingResult(r, QString::number(r), false);
        return Fail(r);
    }
    // Any other negative result lets the line pass: the result text is left at "0" and
    // glResultCode is not touched.
    gsResultCode = QStringLiteral("0");
    return 0;
}

long VersionLine()
{
    gDownload.UnitVersion = gLineFields.RecordText;
    giUnknownLineCount = 0;
    return 0;
}

long SerialOrVersionLine()
{
    // Text that does not read as a serial number is taken as the unit version.
    if (!ts::IsSerialNumberText(gLineFields.RecordText))
        return VersionLine();
    // The serial number alone: the moment of processing stands for the download's.
    // Local time by the rules of the zone in force, as for the points.
    const DateTimeValue now = GetGMTOffset(GetGMTNow());
    glHeaderDate = FieldDateOf(now);
    gFileHeader.DateText = ConvertField2StandardDate(QString::number(glHeaderDate));
    // Date and time fill gDownload only when no earlier line set them, while glHeaderDate and
    // glHeaderTime always take the latest value.
    if (gDownload.Date < 0)
        gDownload.Date = glHeaderDate;
    glHeaderTime = FieldTimeOf(now);
    gFileHeader.TimeText = FormatFieldTimeAmPm(glHeaderTime, true);
    if (gDownload.Time < 0)
        gDownload.Time = glHeaderTime;
    return SerialLine();
}

long EmployeeHeader(const QString& v)
{
    const QString notFound = ProcessingMessage(QStringLiteral("Employee cannot be found."));
    if (!ts::IsLongNumberText(v))
        return Fail(result::kEmployeeNotFound, notFound);
    // The text is read as a number after trimming. -99 marks an unassigned employee and gets no
    // lookup.
    gFileHeader.EmployeeNumber = v.trimmed().toLong();
    if (gFileHeader.EmployeeNumber == -99) {
        gFileHeader.EmployeeName = QStringLiteral("UnAssigned Employee");
    } else {
        // 0 is the driver of a unit registered without one: no row, and its
        // display name is a fixed text.
        bool ok = true;
        // When ok comes back false, the lookup itself failed, so the database text is logged with
        // -1. When the employee simply has no row, the file fails with -68.
        if (gFileHeader.EmployeeNumber != 0 && !unitlookup::EmployeeExists(gFileHeader.EmployeeNumber, &ok))
            return ok ? Fail(result::kEmployeeNotFound, notFound) : RuntimeFail(procdb::LastErrorText());
        gFileHeader.EmployeeName = GetSubjectDisplayName(gFileHeader.EmployeeNumber, unitlookup::kProgramName);
    }
    // The first line that names the employee sets the download's employee.
    if (gDownload.EmployeeID < 0)
        gDownload.EmployeeID = gFileHeader.EmployeeNumber;
    return 0;
}

long VehicleHeader(const QString& v)
{
    const QString vehicleNotFound = ProcessingMessage(QStringLiteral("Vehicle cannot be found."));
    const QString employeeNotFound = ProcessingMessage(QStringLiteral("Employee cannot be found."));
    if (ts::IsLongNumberText(v)) {
        gFileHeader.VehicleNumber = v.trimmed().toLong();
        if (gFileHeader.VehicleNumber == -99) {
            gFileHeader.VehicleName = QStringLiteral("UnAssigned Vehicle");
        } else {
            gFileHeader.VehicleName = GetVehicleDisplayName(gFileHeader.VehicleNumber, unitlookup::kProgramName);
            // A display lookup that returns "Error" is taken as vehicle not found.
            if (gFileHeader.VehicleName == QLatin1String("Error"))
                return Fail(result::kVehicleNotFound, vehicleNotFound);
        }
    } else {
        // The unit's serial number: its vehicle, and that vehicle's driver.
        const long vehicle = GetVehicleFromTracker(v);
        gFileHeader.VehicleNumber = vehicle;
        if (vehicle == -1)
            return Fail(result::kVehicleNotFound, vehicleNotFound);
        long byRef = gFileHeader.VehicleNumber;
        // The vehicle is passed by reference, and whatever the call leaves in it replaces the
        // header's vehicle number.
        const long driver = GetVehicleAndDriverBySerial(v, byRef);
        gFileHeader.VehicleNumber = byRef;
        // Unlike the employee header line, driver 0 is refused here: any value below 1 fails the
        // file.
        if (driver < 1)
            return Fail(result::kEmployeeNotFound, employeeNotFound);
        bool ok = true;
        if (!unitlookup::EmployeeExists(driver, &ok))
            return ok ? Fail(result::kEmployeeNotFound, employeeNotFound) : RuntimeFail(procdb::LastErrorText());
        gFileHeader.EmployeeNumber = driver;
        if (gDownload.EmployeeID < 0)
            gDownload.EmployeeID = driver;
        gFileHeader.EmployeeName = GetSubjectDisplayName(driver, unitlookup::kProgramName);
    }
    if (gDownload.VehicleID < 0)
        gDownload.VehicleID = gFileHeader.VehicleNumber;
    return 0;
}

long DateHeader(const QString& v)
{
    const QString notFound = ProcessingMessage(QStringLiteral("Date cannot be found."));
    if (!ts::IsLongNumberText(v))
        return Fail(result::kDateNotFound, notFound);
    glHeaderDate = v.trimmed().toLong();
    gFileHeader.DateText = ConvertField2StandardDate(QString::number(glHeaderDate));
    // A download dated in a later year than today cannot be right.
    bool ok = false;
    // The year is the first four digits of the header date, compared with today's local date
    // divided by 10000. A header of 20991231 gives 2099, which fails in any earlier year. A year
    // that cannot be read is let through.
    const int year = QString::number(glHeaderDate).left(4).toInt(&ok);
    if (ok && year > FieldDateOf(GetGMTOffset(GetGMTNow())) / 10000)
        return Fail(result::kDateNotFound, notFound);
    if (gDownload.Date < 0)
        gDownload.Date = glHeaderDate;
    return 0;
}

long TimeHeader(const QString& v)
{
    if (!ts::IsLongNumberText(v))
        return Fail(result::kTimeNotFound, ProcessingMessage(QStringLiteral("Time cannot be found.")));
    glHeaderTime = v.trimmed().toLong();
    gFileHeader.TimeText = FormatFieldTimeAmPm(glHeaderTime, true);
    if (gDownload.Time < 0)
        gDownload.Time = glHeaderTime;
    return 0;
}

long HeaderLine(RecordKind kind)
{
    giUnknownLineCount = 0;
    // Any header line ends a pending power-on.
    gbPowerOnPending = false;
    // The flags and unknown header kinds are taken without a value; the
    // others only when the line is that one field.
    if (gLineFields.FieldCount != 1)
        return 0;
    const QString v = ts::HeaderValueOf(FieldZero()).toString();
    switch (kind) {
    case RecordKind::HeaderEmployee: return EmployeeHeader(v);
    case RecordKind::HeaderDate: return DateHeader(v);
    case RecordKind::HeaderTime: return TimeHeader(v);
    case RecordKind::HeaderVehicle: return VehicleHeader(v);
    default: return 0;
    }
}

long PowerOnMarker()
{
    giUnknownLineCount = 0;
    gbPowerOnPending = true;
    // The marker text is kept so that a later failure with no message of its own logs it.
    gsProcessMessage = FieldZero();
    // Bars alone are one marker; anything run on to them is a record the
    // cleaner can split off (a "|$,..." line would lose its point here).
    if (gLineFields.FieldCount != 1 || !ts::IsPowerOnMarker(FieldZero()))
        return RuntimeFail(QStringLiteral("A power-on marker runs into another record."));
    return 0;
}

long UnrecognisedLine(int percentage)
{
    ++giUnknownLineCount;
    // Counting continues while the file is not yet read to the end. For example, the 11th unknown
    // line in a row fails the file at 40 %, but unknown lines at 100 % never fail it.
    if (giUnknownLineCount > 10 && percentage < 100) {
        LogError(ProcessingMessage(QStringLiteral("CaseElse = blank")));
        gbKillFile = false;
        SetProcessingResult(-1, QStringLiteral("-1"), false);
        // An empty message here leaves the earlier gsProcessMessage to be logged; the fixed text
        // has already gone to the log above.
        return Fail(-1);
    }
    return 0;
}

}  // namespace

long InterpretRecord(const QStringList& fields, long& lineNumber, int percentage)
{
    Q_UNUSED(lineNumber);
    LoadLineFields(fields);
    // The kind comes from field 0 alone; each branch reads the rest of gLineFields itself.
    const RecordKind kind = ts::KindOf(FieldZero());
    switch (kind) {
    case RecordKind::Serial: return SerialLine();
    case RecordKind::SerialOrVersion: return SerialOrVersionLine();
    case RecordKind::VersionNumber:
    case RecordKind::Version: return VersionLine();
    case RecordKind::Evm: return MonitorRecord();
    case RecordKind::IgnitionOn:
    case RecordKind::IgnitionOff:
    case RecordKind::OtherHash: return 0;  // ignition records carry nothing this program keeps
    case RecordKind::HeaderEmployee:
    case RecordKind::HeaderVehicle:
    case RecordKind::HeaderDate:
    case RecordKind::HeaderTime:
    case RecordKind::HeaderFlag:
    case RecordKind::HeaderOther: return HeaderLine(kind);
    case RecordKind::PowerOn: return PowerOnMarker();
    case RecordKind::GpsPoint: return GpsPointRecord();
    case RecordKind::ClockIn:
    case RecordKind::ClockOut:
    case RecordKind::JobIn:
    case RecordKind::JobOut:
    case RecordKind::Odometer:
    case RecordKind::Inventory:
    case RecordKind::Mark:
    case RecordKind::OtherBang: return DataRecord();
    case RecordKind::Status:
    case RecordKind::Unknown: return UnrecognisedLine(percentage);
    }
    // This line is reached only by a value outside the listed kinds, which is then treated like an
    // unknown line.
    return UnrecognisedLine(percentage);
}
