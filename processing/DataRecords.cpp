// The "!" branch of the record interpreter: job, time, odometer, inventory
// and mark entries keyed in at the unit.
#include "core/COM_Date.h"
#include "processing/DataWriters.h"
#include "processing/ProcessingDb.h"
#include "processing/RecordInterpreterDetail.h"
#include "processing/TrackWriters.h"
#include "processing/TrackerSyntax.h"
#include "processing/TrackerTime.h"
#include "processing/UnitAssignment.h"

namespace interp {
namespace {

namespace ts = trackersyntax;
using ts::RecordKind;

// The text a date or time field carries when it holds no valid value; LocalMoment and
// FillDownloadPeriod test for it, and the records store it as it stands.
const QString kNoValue = QStringLiteral("888888");

long NumberField(const QString& text)
{
    // Any field that ts::IsLongNumberText rejects, an empty one included, comes back as -1, so -1
    // marks a missing number in every record this file fills.
    return ts::IsLongNumberText(text) ? text.trimmed().toLong() : -1;
}

QString TimeField(const QString& text)
{
    // A valid time passes unchanged; anything else becomes kNoValue, which LocalMoment then
    // carries through to the record.
    return ts::IsDataRecordTime(text) ? text : kNoValue;
}

QString DateField(const QString& text)
{
    // Same rule as TimeField, checked with the date test.
    return ts::IsDataRecordDate(text) ? text : kNoValue;
}

// Units of the early layout keep no data records; unknown versions neither.
bool TakesDataRecords(const QString& v)
{
    const ts::GpsLayout layout = ts::GpsLayoutOf(v);
    return layout != ts::GpsLayout::Early && layout != ts::GpsLayout::Unknown;
}

// Local date and time texts of a record ("888888" where it has none).
void LocalMoment(QString dateText, QString timeText, QString& date, QString& time)
{
    DateTimeValue dt = 0;
    // A date and time that cannot be combined drop only the time; the date text is kept and may
    // still be formatted below.
    if (!trackertime::Build(dt, dateText, timeText, kNoValue))
        timeText = kNoValue;
    // The unit records in GMT, but only a moment with a date is shifted to local time. A time
    // without a date is formatted from dt as built, unshifted.
    if (dateText != kNoValue)
        dt = trackertime::LocalFromGmt(dt);
    date = dateText == kNoValue ? kNoValue : trackertime::FieldDateText(dt);
    time = timeText == kNoValue ? kNoValue : trackertime::FieldTimeText(dt);
}

double MarkCoordinate(const QString& text, bool negate)
{
    // -1 stands for a coordinate field that is not a number. It is still passed through
    // DecimalDegreesOf, because only an exact 0.0 skips that conversion.
    double v = -1.0;
    if (ts::IsNumber(QStringView(text))) {
        ParseNumber(text, v);
        if (IsWhole(v))
            v += kWholeNudge;
        // South and west hemispheres, as the callers read them from the direction fields, make the
        // value negative before conversion.
        if (negate)
            v = -v;
    }
    return v == 0.0 ? 0.0 : DecimalDegreesOf(v);
}

// A data record fills only the ends of the download's period still unset.
void FillDownloadPeriod(const QString& date, const QString& time)
{
    // A date must be positive to count, while a time of zero is accepted. Each end is set only
    // while still negative, so the first dated record sets both the start and stop date, and later
    // records leave them alone.
    if (date != kNoValue && !date.isEmpty() && date.toLong() > 0) {
        if (gDownload.DownloadStartingDate < 0)
            gDownload.DownloadStartingDate = date.toLong();
        if (gDownload.DownloadStopDate < 0)
            gDownload.DownloadStopDate = date.toLong();
    }
    // 000000 is midnight, a time like any other.
    if (time != kNoValue && !time.isEmpty() && time.toLong() >= 0) {
        if (gDownload.DownloadStartingTime < 0)
            gDownload.DownloadStartingTime = time.toLong();
        if (gDownload.DownloadStoptime < 0)
            gDownload.DownloadStoptime = time.toLong();
    }
}

}  // namespace

long DataRecord()
{
    // The header must have set both the vehicle and the employee before any data record is read.
    if (gDownload.VehicleID == -1 || gDownload.EmployeeID == -1)
        return Fail(result::kEmployeeVehicleUnset, ProcessingMessage(QStringLiteral("Invalid Header.")));
    const QString& version = gDownload.UnitVersion;
    // With no unit version the line is not parsed at all; only the flag is set.
    if (version.isEmpty()) {
        gbHasDataRecords = true;
        return 0;
    }
    // Version "3.0" files need the unit serial from the file before their records count.
    if (version == QLatin1String("3.0") && gsFileUnitSerial.isEmpty())
        return Fail(result::kNoUnitSerial,
                    ProcessingMessage(QStringLiteral("File did not contain the unit serial number.")));
    giUnknownLineCount = 0;
    ResetJobTimeRecord(gJobTime);
    gbHasDataRecords = true;
    // Layouts that keep no data records still mark the file as having them, but write nothing.
    if (!TakesDataRecords(version))
        return 0;

    const LineFields& f = gLineFields;
    const RecordKind kind = ts::DataKindByTag(f.Field(0));
    // An unknown tag or a field count that does not match the kind skips the line without failing.
    if (kind == RecordKind::OtherBang || f.FieldCount != ts::FieldCountOf(kind))
        return 0;
    // The number keyed with the record follows its tag in field 0; DataNumberStart gives where it
    // begins for each kind.
    const QString number = f.Field(0).mid(ts::DataNumberStart(kind));
    const ts::MomentPosition at = ts::MomentOf(kind);
    QString date, time;
    LocalMoment(DateField(f.Field(at.dateField)), TimeField(f.Field(at.timeField)), date, time);
    const bool jobOrTime = kind == RecordKind::JobIn || kind == RecordKind::JobOut || kind == RecordKind::ClockIn
                           || kind == RecordKind::ClockOut;
    if (jobOrTime) {
        // The reading is cleared for job and clock records because gJobTime is reused; only
        // Odometer sets it.
        gJobTime.OdometerReading = 0;
        gJobTime.IsJobInRecord = kind == RecordKind::JobIn;
        gJobTime.IsJobOutRecord = kind == RecordKind::JobOut;
        gJobTime.IsTimeInRecord = kind == RecordKind::ClockIn;
        gJobTime.IsTimeOutRecord = kind == RecordKind::ClockOut;
        gJobTime.EmployeeNumber = NumberField(number);
        gJobTime.CustomerNumber = NumberField(f.Field(1));
    }
    switch (kind) {
    case RecordKind::Odometer:
        gJobTime.OdometerReading = NumberField(number);
        // Odometer records carry employee and customer one field later than job and clock records,
        // because the reading takes the tag's number.
        gJobTime.EmployeeNumber = NumberField(f.Field(1));
        gJobTime.CustomerNumber = NumberField(f.Field(2));
        break;
    case RecordKind::Inventory:
        gInventory.EmployeeID = NumberField(number);
        gInventory.CustomerID = NumberField(f.Field(1));
        gInventory.InventoryNumber = QString::number(NumberField(f.Field(2)));
        gInventory.Quantity = NumberField(f.Field(3));
        gInventory.Date = date;
        gInventory.Time = time;
        break;
    case RecordKind::Mark:
        gMark = MarkRecord{};
        gMark.EmployeeNumberEntered = NumberField(number);
        gMark.Field1 = ts::IsLongNumberText(f.Field(1)) ? f.Field(1) : QStringLiteral("-1");
        gMark.Latitude = MarkCoordinate(f.Field(ts::mark::kLatitude), ts::IsSouth(f.Field(ts::mark::kNorthSouth)));
        gMark.Longitude = MarkCoordinate(f.Field(ts::mark::kLongitude), ts::IsWest(f.Field(ts::mark::kEastWest)));
        gMark.Date = date;
        gMark.Time = time;
        break;
    default:
        break;
    }
    // Inventory and mark records set their own date and time in the switch above.
    if (jobOrTime || kind == RecordKind::Odometer) {
        gJobTime.Date = date;
        gJobTime.Time = time;
    }

    // Every writer stores gDownload.DownloadID, so a download key must exist first.
    if (EnsureDownloadId() <= 0)
        return RuntimeFail(QStringLiteral("No download key could be made."));

    // The writers leave out a row on file already (gbDataRecordStoredBefore:
    // from an earlier pass of this file).
    long written = 0;
    if (jobOrTime || kind == RecordKind::Odometer) {
        written = ProcessDataRecord(gDownload.EmployeeID, gDownload.VehicleID, gJobTime);
    } else if (kind == RecordKind::Inventory) {
        written = WriteInventoryUpdate(gDownload.EmployeeID, gDownload.VehicleID, gInventory);
    } else {
        // A mark takes the employee and vehicle from the file's header; the employee keyed at the
        // unit stays in EmployeeNumberEntered.
        gMark.EmployeeNumber = gDownload.EmployeeID;
        gMark.VehicleNumber = gDownload.VehicleID;
        written = WriteFieldMarkedLocation(gMark);
    }
    if (written != 0)
        return RuntimeFail(QStringLiteral("The record could not be written.\r\n") + procdb::LastErrorText());
    // The download period is widened only after the record has been written or found on file.
    FillDownloadPeriod(date, time);
    gbHasDataRecords = true;
    return 0;
}

}  // namespace interp
