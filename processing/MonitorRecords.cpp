// The "[" branch of the record interpreter: a vehicle-monitor reading with
// the fix the unit had at that moment.
#include "core/COM_Error.h"
#include "processing/ProcessingDb.h"
#include "processing/RecordInterpreterDetail.h"
#include "processing/TrackWriters.h"
#include "processing/TrackerTime.h"
#include "processing/UnitAssignment.h"
#include "processing/UnitLookups.h"
#include "core/KorvinMapper.h"

#include <cmath>

namespace interp {
namespace {

bool ReadPort(const QString& text, int& value)
{
    double v = 0;
    if (!ReadNumber(text, v) || v < -32768 || v > 32767)
        return false;
    value = static_cast<int>(std::lround(v));
    return true;
}

bool NoPosition(double v)
{
    return v == 0.0 || v == kWholeNudge;
}

double ReadingCoordinate(double v, const QString& hemisphere, QChar negative)
{
    if (IsWhole(v))
        v += kWholeNudge;
    if (hemisphere.trimmed().toUpper() == QString(negative))
        v = -v;
    return v;
}

}  // namespace

long MonitorRecord()
{
    if (gDownload.VehicleID == -1 || gDownload.EmployeeID == -1)
        return Fail(result::kEmployeeVehicleUnset,
                    ProcessingMessage(QStringLiteral("Invalid Header Assignment - EmployeeID or VehicleID cannot be -1.")));
    if (gLineFields.FieldCount != 13)
        return Fail(result::kInvalidEvmData, QStringLiteral("Invalid EVM Data record."));
    if (gsFileUnitSerial.isEmpty()) {
        gsFileUnitSerial = GetTrackerFromVehicle(gDownload.VehicleID);
        if (gsFileUnitSerial.isEmpty())
            return Fail(result::kTrackerNotAssigned, QStringLiteral("Tracker must be assigned to a vehicle"));
    }
    gbHasCoordinates = true;
    ResetEvmReading(gEvmReading);
    EvmReading& r = gEvmReading;
    const LineFields& f = gLineFields;
    double lat = 0, lon = 0, velocity = 0;
    if (!ReadPort(f.Field(1), r.PortNum) || !ReadPort(f.Field(2), r.NumPort) || !ReadPort(f.Field(3), r.PortByte)
        || !ReadNumber(f.Field(7), lat) || !ReadNumber(f.Field(9), lon) || !ReadNumber(f.Field(11), velocity))
        return RuntimeFail(QStringLiteral("A field of the monitor record is not a number."));
    r.GPSStatus = f.Field(4);
    r.Latitude = ReadingCoordinate(lat, f.Field(8), QLatin1Char('S'));
    r.Longitude = ReadingCoordinate(lon, f.Field(10), QLatin1Char('W'));
    r.Velocity = velocity;
    const QString timeText = f.Field(6);
    const QString dateText = f.Field(12).left(6);
    if (timeText.isEmpty() || dateText.isEmpty())
        return RuntimeFail(QStringLiteral("The monitor record has no date or time."));

    // Six pieces of the moment; a year from 61 to 97 is refused.
    QString day, month, year, hours, minutes, seconds;
    bool refusedYear = false;
    if (dateText.size() == 6) {
        const int yy = dateText.mid(4, 2).toInt();
        refusedYear = yy >= 61 && yy <= 97;
        if (!refusedYear) {
            day = dateText.left(2);
            month = dateText.mid(2, 2);
            year = dateText.mid(4, 2);
        }
    } else if (dateText.size() == 5) {
        day = QStringLiteral("0") + dateText.left(1);
        month = dateText.mid(1, 2);
        year = dateText.mid(3, 2);
    }
    if (timeText.size() == 6) {
        hours = timeText.left(2);
        minutes = timeText.mid(2, 2);
        seconds = timeText.mid(4, 2);
    }
    DateTimeValue dt = 0;
    QString ddmmyy = day + month + year;
    const bool built = !refusedYear && !day.isEmpty() && !month.isEmpty() && !year.isEmpty() && !hours.isEmpty()
                       && trackertime::Build(dt, ddmmyy, hours + minutes + seconds, QString());
    if (!built) {
        if (gbEvmDateErrorLogged)
            return 0;
        gbEvmDateErrorLogged = true;
        gsProcessMessage = QStringLiteral("Error occurred in processing \r\n"
                                          "There is at least one GPS record that has an inaccurate - Date: ")
                           + dateText + QStringLiteral(" or Time: ") + timeText;
        LogError(gsProcessMessage);
        return Fail(result::kInvalidDateTime);
    }
    dt = trackertime::LocalFromGmt(dt);
    r.RCVDate = trackertime::FieldDateText(dt);
    r.RCVTime = trackertime::FieldTimeText(dt);

    WidenDownloadPeriod(r.RCVDate, r.RCVTime);
    const long monitor = GetVehiclesAssignedMonitorID(gsFileUnitSerial, gDownload.VehicleID, r.RCVDate.toLong());
    if (monitor <= 0) {
        LogError(QStringLiteral("Write to Database routine failed - EVM data could not obtain the vehicle/port relationship")
                 + QStringLiteral("Returns -- SerialNumber: ") + gsFileUnitSerial + QStringLiteral(" File: ") + FilePath()
                 + QStringLiteral(" Processing: ") + gLineFields.RecordType);
        if (monitor == -2)
            return Fail(result::kNoEvmAssignment, QStringLiteral("No EVM link."));
        return Fail(result::kCannotAccessEvm, QStringLiteral("Cannot access the EVM Data."));
    }
    if (TrackForDate(r.RCVDate) <= 0) {
        if (gbKillFile)
            return KillFileStop();
        return RuntimeFail(QStringLiteral("No track could be made for this reading."));
    }
    r.TrackID = glCurrentTrackID;

    if (NoPosition(r.Latitude) || NoPosition(r.Longitude)) {
        if (gbProcessErrorLogged)
            return 0;
        gbProcessErrorLogged = true;
        gsProcessMessage = QStringLiteral("Error occurred in processing \r\n"
                                          "There is at least one GPS record that is inaccurate - Latitude = ")
                           + NumberText(r.Latitude) + QStringLiteral(" Longitude = ") + NumberText(r.Longitude);
        LogError(gsProcessMessage);
        return Fail(result::kNoPosition);
    }
    r.Latitude = ToDecimalDegrees(r.Latitude);
    r.Longitude = ToDecimalDegrees(r.Longitude);
    if (r.Velocity > 0)
        r.Velocity *= kKnotsToMph;
    EnsureDownloadId();
    if (WriteToDatabase(true, monitor, gDownload.VehicleID, gDownload.EmployeeID, r.TrackID) != 0)
        return RuntimeFail(QStringLiteral("The reading could not be written.\r\n") + procdb::LastErrorText());
    return AfterFirstCoordinate();
}

}  // namespace interp
