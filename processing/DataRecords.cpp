// The "!" branch of the record interpreter: job, time, odometer, inventory
// and mark entries keyed in at the unit.
#include "core/COM_Date.h"
#include "processing/DataWriters.h"
#include "processing/ProcessingDb.h"
#include "processing/RecordInterpreterDetail.h"
#include "processing/TrackWriters.h"
#include "processing/TrackerTime.h"
#include "processing/UnitAssignment.h"

namespace interp {
namespace {

const QString kNoValue = QStringLiteral("888888");

long NumberField(const QString& text)
{
    return IsLongNumber(text) ? text.trimmed().toLong() : -1;
}

QString TimeField(const QString& text)
{
    return IsLongNumber(text) && !text.isEmpty() && text.size() == 6 ? text : kNoValue;
}

QString DateField(const QString& text)
{
    return IsLongNumber(text) && !text.isEmpty() ? text : kNoValue;
}

bool TakesDataRecords(const QString& v)
{
    static const char* versions[] = {"2.3", "3.0", "2.8", "2.9", "3.9", "4.0", "4.1", "4.2"};
    for (const char* known : versions)
        if (v == QLatin1String(known))
            return true;
    return false;
}

// Local date and time texts of a record ("888888" where it has none).
void LocalMoment(QString dateText, QString timeText, QString& date, QString& time)
{
    DateTimeValue dt = 0;
    if (!trackertime::Build(dt, dateText, timeText, kNoValue))
        timeText = kNoValue;
    if (dateText != kNoValue)
        dt = trackertime::LocalFromGmt(dt);
    date = dateText == kNoValue ? kNoValue : trackertime::FieldDateText(dt);
    time = timeText == kNoValue ? kNoValue : trackertime::FieldTimeText(dt);
}

double MarkCoordinate(const QString& text, const QString& hemisphere, QChar negative)
{
    double v = -1.0;
    if (IsNumeric(text)) {
        ReadNumber(text, v);
        if (IsWhole(v))
            v += kWholeNudge;
        if (hemisphere.trimmed().toUpper() == QString(negative))
            v = -v;
    }
    return v == 0.0 ? 0.0 : ToDecimalDegrees(v);
}

// A data record fills only the ends of the download's period still unset.
void FillDownloadPeriod(const QString& date, const QString& time)
{
    if (date != kNoValue && !date.isEmpty() && date.toLong() > 0) {
        if (gDownload.DownloadStartingDate < 0)
            gDownload.DownloadStartingDate = date.toLong();
        if (gDownload.DownloadStopDate < 0)
            gDownload.DownloadStopDate = date.toLong();
    }
    if (time != kNoValue && !time.isEmpty() && time.toLong() > 0) {
        if (gDownload.DownloadStartingTime < 0)
            gDownload.DownloadStartingTime = time.toLong();
        if (gDownload.DownloadStoptime < 0)
            gDownload.DownloadStoptime = time.toLong();
    }
}

}  // namespace

long DataRecord()
{
    if (gDownload.VehicleID == -1 || gDownload.EmployeeID == -1)
        return Fail(result::kEmployeeVehicleUnset, ProcessingMessage(QStringLiteral("Invalid Header.")));
    const QString& version = gDownload.UnitVersion;
    if (version.isEmpty()) {
        gbHasDataRecords = true;
        return 0;
    }
    if (version == QLatin1String("3.0") && gsFileUnitSerial.isEmpty())
        return Fail(result::kNoUnitSerial,
                    ProcessingMessage(QStringLiteral("File did not contain the unit serial number.")));
    giUnknownLineCount = 0;
    ResetJobTimeRecord(gJobTime);
    gbHasDataRecords = true;
    if (!TakesDataRecords(version))
        return 0;

    const LineFields& f = gLineFields;
    const QString tag = f.Field(0).mid(1, 3);
    const long count = f.FieldCount;
    enum class Kind { Job, Odometer, Inventory, Mark } kind;
    if (tag == QLatin1String("JIN") || tag == QLatin1String("JOU") || tag == QLatin1String("TIN")
        || tag == QLatin1String("TOU"))
        kind = Kind::Job;
    else if (tag == QLatin1String("ODO"))
        kind = Kind::Odometer;
    else if (tag == QLatin1String("INV"))
        kind = Kind::Inventory;
    else if (tag == QLatin1String("MRK"))
        kind = Kind::Mark;
    else
        return 0;
    const long wanted = kind == Kind::Job ? 4 : kind == Kind::Odometer ? 5 : kind == Kind::Inventory ? 6 : 9;
    if (count != wanted)
        return 0;
    const QString number = f.Field(0).mid(tag == QLatin1String("JOU") || tag == QLatin1String("TOU") ? 6 : 5);

    // Where each layout keeps its moment: (date field, time field).
    const int dateField = kind == Kind::Job ? 3 : kind == Kind::Odometer ? 4 : kind == Kind::Inventory ? 5 : 8;
    const int timeField = kind == Kind::Job ? 2 : kind == Kind::Odometer ? 3 : kind == Kind::Inventory ? 4 : 2;
    QString date, time;
    LocalMoment(DateField(f.Field(dateField)), TimeField(f.Field(timeField)), date, time);
    switch (kind) {
    case Kind::Job:
        gJobTime.OdometerReading = 0;
        gJobTime.IsJobInRecord = tag == QLatin1String("JIN");
        gJobTime.IsJobOutRecord = tag == QLatin1String("JOU");
        gJobTime.IsTimeInRecord = tag == QLatin1String("TIN");
        gJobTime.IsTimeOutRecord = tag == QLatin1String("TOU");
        gJobTime.EmployeeNumber = NumberField(number);
        gJobTime.CustomerNumber = NumberField(f.Field(1));
        break;
    case Kind::Odometer:
        gJobTime.OdometerReading = NumberField(number);
        gJobTime.EmployeeNumber = NumberField(f.Field(1));
        gJobTime.CustomerNumber = NumberField(f.Field(2));
        break;
    case Kind::Inventory:
        gInventory.EmployeeID = NumberField(number);
        gInventory.CustomerID = NumberField(f.Field(1));
        gInventory.InventoryNumber = QString::number(NumberField(f.Field(2)));
        gInventory.Quantity = NumberField(f.Field(3));
        gInventory.Date = date;
        gInventory.Time = time;
        break;
    case Kind::Mark:
        gMark = MarkRecord{};
        gMark.EmployeeNumberEntered = NumberField(number);
        gMark.Field1 = IsLongNumber(f.Field(1)) ? f.Field(1) : QStringLiteral("-1");
        gMark.Latitude = MarkCoordinate(f.Field(3), f.Field(4), QLatin1Char('S'));
        gMark.Longitude = MarkCoordinate(f.Field(5), f.Field(6), QLatin1Char('W'));
        gMark.Date = date;
        gMark.Time = time;
        break;
    }
    if (kind == Kind::Job || kind == Kind::Odometer) {
        gJobTime.Date = date;
        gJobTime.Time = time;
    }

    if (EnsureDownloadId() <= 0)
        return RuntimeFail(QStringLiteral("No download key could be made."));

    long written = 0;
    if (kind == Kind::Job || kind == Kind::Odometer) {
        written = ProcessDataRecord(gDownload.EmployeeID, gDownload.VehicleID, gJobTime);
    } else if (kind == Kind::Inventory) {
        written = WriteInventoryUpdate(gDownload.EmployeeID, gDownload.VehicleID, gInventory);
    } else {
        gMark.EmployeeNumber = gDownload.EmployeeID;
        gMark.VehicleNumber = gDownload.VehicleID;
        written = WriteFieldMarkedLocation(gMark);
    }
    if (written != 0)
        return RuntimeFail(QStringLiteral("The record could not be written.\r\n") + procdb::LastErrorText());
    FillDownloadPeriod(date, time);
    gbHasDataRecords = true;
    return 0;
}

}  // namespace interp
