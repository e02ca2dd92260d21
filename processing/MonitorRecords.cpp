// The "[" branch of the record interpreter: a vehicle-monitor reading with
// the fix the unit had at that moment.
#include "core/COM_Error.h"
#include "processing/ProcessingDb.h"
#include "processing/RecordInterpreterDetail.h"
#include "processing/TrackWriters.h"
#include "processing/TrackerSyntax.h"
#include "processing/TrackerTime.h"
#include "processing/UnitAssignment.h"
#include "processing/UnitLookups.h"
#include "core/KorvinMapper.h"

#include <cmath>

namespace interp {
namespace {

namespace ts = trackersyntax;
namespace e = ts::evm;

// Reads a reading as a whole number. The range is checked on the parsed value before rounding, so
// "32767.4" passes as 32767 while "-32768.5" fails, and lround takes halves away from zero ("2.5"
// gives 3).
bool ReadPort(const QString& text, int& value)
{
    double v = 0;
    if (!ParseNumber(text, v) || v < -32768 || v > 32767)
        return false;
    value = static_cast<int>(std::lround(v));
    return true;
}

bool NoReadingPosition(double v)
{
    // The comparisons are exact: only 0 and kWholeNudge itself count as no position, and any other
    // value counts as one.
    return v == 0.0 || v == kWholeNudge;
}

double ReadingCoordinate(double v, bool negate)
{
    // The nudge is added before the sign is set, so a whole southern or western value ends as -(v
    // + kWholeNudge).
    if (IsWhole(v))
        v += kWholeNudge;
    if (negate)
        v = -v;
    return v;
}

}  // namespace

long MonitorRecord()
{
    // The header assignment, the field count and the unit serial are checked first; a failure
    // there returns before gEvmReading is reset.
    if (gDownload.VehicleID == -1 || gDownload.EmployeeID == -1)
        return Fail(result::kEmployeeVehicleUnset,
                    ProcessingMessage(QStringLiteral("Invalid Header Assignment - EmployeeID or VehicleID cannot be -1.")));
    if (gLineFields.FieldCount != e::kCount)
        return Fail(result::kInvalidEvmData, QStringLiteral("Invalid EVM Data record."));
    // The serial is looked up from the vehicle once and kept in gsFileUnitSerial for the file's
    // later records; an empty lookup fails the record.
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
    // A port reading that is not a number or is out of range, or a position or speed that is not a
    // number, fails the whole record.
    if (!ReadPort(f.Field(e::kReading1), r.PortNum) || !ReadPort(f.Field(e::kReading2), r.NumPort)
        || !ReadPort(f.Field(e::kReading3), r.PortByte) || !ParseNumber(f.Field(e::kLatitude), lat)
        || !ParseNumber(f.Field(e::kLongitude), lon) || !ParseNumber(f.Field(e::kSpeed), velocity))
        return RuntimeFail(QStringLiteral("A field of the monitor record is not a number."));
    r.GPSStatus = f.Field(e::kGpsStatus);
    r.Latitude = ReadingCoordinate(lat, ts::IsSouth(f.Field(e::kNorthSouth)));
    r.Longitude = ReadingCoordinate(lon, ts::IsWest(f.Field(e::kEastWest)));
    r.Velocity = velocity;
    const QString timeText = f.Field(e::kTime);
    const QString dateText = f.Field(e::kDate).left(6);
    if (timeText.isEmpty() || dateText.isEmpty())
        return RuntimeFail(QStringLiteral("The monitor record has no date or time."));

    // A five-character date lost the leading zero of its day; the refused
    // two-digit years are refused for it as well.
    DateTimeValue dt = 0;
    QString ddmmyy = ts::WithLeadingZero(QStringView(dateText));
    const bool built = trackertime::Build(dt, ddmmyy, timeText, QString());
    if (!built) {
        // Only the first bad date or time is logged and returns a failure; later ones return 0 and
        // their readings are not written.
        if (gbEvmDateErrorLogged)
            return 0;
        gbEvmDateErrorLogged = true;
        gsProcessMessage = QStringLiteral("Error occurred in processing \r\n"
                                          "There is at least one GPS record that has an inaccurate - Date: ")
                           + dateText + QStringLiteral(" or Time: ") + timeText;
        LogError(gsProcessMessage);
        return Fail(result::kInvalidDateTime);
    }
    // The unit's time is taken as GMT and turned to local time before the date and time texts are
    // made from it.
    dt = trackertime::LocalFromGmt(dt);
    r.RCVDate = trackertime::FieldDateText(dt);
    r.RCVTime = trackertime::FieldTimeText(dt);

    // The period is widened and the monitor and track are sought before the position check, so a
    // reading without a position still widens the period.
    WidenDownloadPeriod(r.RCVDate, r.RCVTime);
    const long monitor = GetVehiclesAssignedMonitorID(gsFileUnitSerial, gDownload.VehicleID, r.RCVDate.toLong());
    if (monitor <= 0) {
        LogError(QStringLiteral("Write to Database routine failed - EVM data could not obtain the vehicle/port relationship")
                 + QStringLiteral("Returns -- SerialNumber: ") + gsFileUnitSerial + QStringLiteral(" File: ") + FilePath()
                 + QStringLiteral(" Processing: ") + gLineFields.RecordType);
        // -2 means no EVM link for the vehicle; any other value of 0 or below is reported as the
        // EVM data being out of reach.
        if (monitor == -2)
            return Fail(result::kNoEvmAssignment, QStringLiteral("No EVM link."));
        return Fail(result::kCannotAccessEvm, QStringLiteral("Cannot access the EVM Data."));
    }
    // When no track can be made, gbKillFile decides between stopping the file and a runtime
    // failure; on success the track is taken from glCurrentTrackID.
    if (TrackForDate(r.RCVDate) <= 0) {
        if (gbKillFile)
            return KillFileStop();
        return RuntimeFail(QStringLiteral("No track could be made for this reading."));
    }
    r.TrackID = glCurrentTrackID;

    if (NoReadingPosition(r.Latitude) || NoReadingPosition(r.Longitude)) {
        // As with dates, only the first reading without a position is logged and fails; later ones
        // return 0 and are not written.
        if (gbProcessErrorLogged)
            return 0;
        gbProcessErrorLogged = true;
        gsProcessMessage = QStringLiteral("Error occurred in processing \r\n"
                                          "There is at least one GPS record that is inaccurate - Latitude = ")
                           + NumberText(r.Latitude) + QStringLiteral(" Longitude = ") + NumberText(r.Longitude);
        LogError(gsProcessMessage);
        return Fail(result::kNoPosition);
    }
    r.Latitude = DecimalDegreesOf(r.Latitude);
    r.Longitude = DecimalDegreesOf(r.Longitude);
    // Zero or negative speeds stay as read; only a positive speed is multiplied by kKnotsToMph.
    if (r.Velocity > 0)
        r.Velocity *= kKnotsToMph;
    EnsureDownloadId();
    if (WriteToDatabase(true, monitor, gDownload.VehicleID, gDownload.EmployeeID, r.TrackID) != 0)
        return RuntimeFail(QStringLiteral("The reading could not be written.\r\n") + procdb::LastErrorText());
    return AfterFirstCoordinate();
}

}  // namespace interp
