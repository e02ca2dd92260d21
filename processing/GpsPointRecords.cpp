// The "$" branch of the record interpreter: one position fix of the unit.
#include "core/COM_Error.h"
#include "core/globals.h"
#include "processing/ProcessingDb.h"
#include "processing/RecordInterpreterDetail.h"
#include "processing/TrackWriters.h"
#include "processing/TrackerSyntax.h"
#include "processing/TrackerTime.h"
#include "processing/UnitAssignment.h"

#include <cmath>

namespace interp {
namespace {

namespace ts = trackersyntax;
using Layout = ts::GpsLayout;

// Only these four version texts make GpsPointRecord require a unit serial read from the file.
bool NeedsSerial(const QString& version)
{
    return version == QLatin1String("3.0") || version == QLatin1String("4.0") || version == QLatin1String("4.1")
           || version == QLatin1String("4.2");
}

// Reads a coordinate field that holds a position as a unit writes it: the
// nudge of whole numbers, then the sign. The nudge goes on the magnitude:
// after the sign it would pull a fix on a whole degree south or west
// towards the equator, into 99.9999 minutes.
bool ReadCoordinate(Layout layout, const QString& text, ts::Axis axis, bool negate, double& value)
{
    // The text must pass the axis's position check and parse as a number before anything else
    // happens.
    if (!ts::IsPositionText(text, axis) || !ParseNumber(text, value))
        return false;
    // In the Standard and Late layouts a field written without a dot is nudged here. A value that
    // is still whole afterwards is nudged again below. The sign is applied only after both checks.
    if ((layout == Layout::Standard || layout == Layout::Late) && !text.contains(QLatin1Char('.')))
        value += kWholeNudge;
    if (IsWhole(value))
        value += kWholeNudge;
    if (negate)
        value = -value;
    return true;
}

}  // namespace

// Checks the header state, resets gGpsPoint, and reads the fields by the layout of the unit
// version. It converts the time from GMT to local, ties the point to a track, turns the
// coordinates into decimal degrees and the speed into mph, and writes the row. Returns 0 when the
// point is written or the record is skipped; otherwise it returns a Fail or RuntimeFail code.
long GpsPointRecord()
{
    // The -99/-99 pair is tested before the -1 test, so it gets its own result code.
    if (gDownload.EmployeeID == -99 && gDownload.VehicleID == -99)
        return Fail(result::kNoEmployeeNoVehicle,
                    ProcessingMessage(QStringLiteral("Cannot download to No Employee/No Vehicle")));
    if (gDownload.EmployeeID == -1 || gDownload.VehicleID == -1)
        return Fail(result::kEmployeeVehicleUnset, ProcessingMessage(QStringLiteral("Invalid Header.")));
    const QString& version = gDownload.UnitVersion;
    // Without a unit version the record is skipped and gGpsPoint is left as it was.
    if (version.isEmpty())
        return 0;
    if (NeedsSerial(version) && gsFileUnitSerial.isEmpty())
        return Fail(result::kNoUnitSerial,
                    ProcessingMessage(QStringLiteral("File did not contain the unit serial number.")));

    giUnknownLineCount = 0;
    GpsPoint& p = gGpsPoint;
    // When the download has no id (-1 or less), the point keeps the DownloadID of the previous
    // point.
    if (gDownload.DownloadID > -1)
        p.DownloadID = gDownload.DownloadID;
    p.TrackID = -1;
    p.Latitude = p.Longitude = p.Speed = -1.0;
    p.TimeDeviation = -1;
    p.RCVDate.clear();
    p.RCVTime.clear();
    // Only the first point after a power-on is marked "ON". The flag is cleared at once, so later
    // points read "NA".
    p.PowerOnOFF = gbPowerOnPending ? QStringLiteral("ON") : QStringLiteral("NA");
    gbPowerOnPending = false;
    p.TrackStartStop = QStringLiteral("NA");

    const Layout layout = ts::GpsLayoutOf(version);
    if (layout == Layout::Unknown)
        return Fail(result::kNoUnitVersion,
                    QStringLiteral("Error occurred in processing this file.\r\nUnrecognized version number."));
    const long count = gLineFields.FieldCount;
    // A wrong field count silently skips the record in the Early and Late layouts and fails the
    // pass in every other layout.
    if (count != ts::GpsFieldCountOf(layout)) {
        if (layout == Layout::Early || layout == Layout::Late)
            return 0;
        return Fail(result::kGpsInaccurate, ProcessingMessage(QStringLiteral("GPS record is inaccurate.")));
    }
    const LineFields& f = gLineFields;
    namespace g = ts::gps;
    // Only the Early layout keeps its time text untrimmed.
    QString timeText = layout == Layout::Early ? f.Field(g::kTime) : f.Field(g::kTime).trimmed();
    double lat = 0, lon = 0;
    // A damaged field fails the pass as a field that is no number does; the
    // cleaner then drops the record and the file's other points are read.
    if (!ReadCoordinate(layout, f.Field(g::kLatitude), ts::Axis::Latitude, ts::IsSouth(f.Field(g::kNorthSouth)), lat)
        || !ReadCoordinate(layout, f.Field(g::kLongitude), ts::Axis::Longitude, ts::IsWest(f.Field(g::kEastWest)),
                           lon))
        return RuntimeFail(QStringLiteral("A coordinate is not a position."));
    const QString& dateField = f.Field(ts::GpsDateFieldOf(layout));
    // The Early layout takes its date from the first six characters of the field.
    QString dateText = layout == Layout::Early ? dateField.left(6).trimmed() : dateField.trimmed();
    double speed = -1.0;
    if (layout != Layout::NoSpeed) {
        // An Early record with an empty speed field counts as speed 0.
        if (layout == Layout::Early && f.Field(g::kSpeed).isEmpty())
            speed = 0.0;
        else if (!ParseNumber(f.Field(g::kSpeed), speed))
            return RuntimeFail(QStringLiteral("The speed is not a number."));
    }
    p.Latitude = lat;
    p.Longitude = lon;
    p.Speed = speed;

    // The Early layout skips the no-fix test. The Late layout fails here without writing a message
    // to the log.
    if (layout != Layout::Early && (ts::IsNoFix(lat) || ts::IsNoFix(lon))) {
        gbProcessErrorLogged = true;
        if (layout != Layout::Late) {
            gsProcessMessage = QStringLiteral("Error occurred in processing \r\n"
                                              "There is at least one GPS record that is inaccurate - Latitude = ")
                               + NumberText(lat) + QStringLiteral(" Longitude = ") + NumberText(lon);
            LogError(gsProcessMessage);
        }
        return Fail(result::kNoPosition);
    }

    if (timeText.isEmpty() || dateText.isEmpty())
        return Fail(result::kInvalidDateTime,
                    QStringLiteral("Error occurred in processing \r\nThere is at least one GPS record with an invalid date: ")
                        + dateText + QStringLiteral(" at Time: ") + timeText);
    DateTimeValue dt = 0;
    QString dateArg = dateText;
    if (!trackertime::Build(dt, dateArg, timeText, dateText))
        return Fail(result::kInvalidDateTime);
    dt = trackertime::LocalFromGmt(dt);
    p.RCVDate = trackertime::FieldDateText(dt);
    // The comparison is on text, so an RCVDate starting "1997" is rejected after conversion to
    // local time.
    if (p.RCVDate.left(4) < QLatin1String("1998"))
        return Fail(result::kInvalidDateTime);
    p.RCVTime = trackertime::FieldTimeText(dt);

    WidenDownloadPeriod(p.RCVDate, p.RCVTime);
    // A point for which no track can be found or made ends the pass, or stops at once when the
    // file is to be killed.
    if (TrackForDate(p.RCVDate) <= 0) {
        if (gbKillFile)
            return KillFileStop();
        return RuntimeFail(QStringLiteral("No track could be made for this point."));
    }
    p.TrackID = glCurrentTrackID;

    // The conversion happens only when both values are non-zero; if either is 0, both keep their
    // raw values.
    if (p.Latitude != 0.0 && p.Longitude != 0.0) {
        p.Latitude = DecimalDegreesOf(p.Latitude);
        p.Longitude = DecimalDegreesOf(p.Longitude);
    }
    // A speed of -1 (NoSpeed layout) or 0 stays as it is; only a positive speed is converted from
    // knots.
    if (p.Speed > 0)
        p.Speed *= kKnotsToMph;
    EnsureDownloadId();

    if (WriteToDatabase(false, 0, gDownload.VehicleID, gDownload.EmployeeID, glCurrentTrackID) != 0)
        return RuntimeFail(QStringLiteral("The point could not be written.\r\n") + procdb::LastErrorText());
    if (const long r = AfterFirstCoordinate(); r != 0)
        return r;
    // The point becomes the previous point only after the write and AfterFirstCoordinate have both
    // succeeded.
    gPreviousPoint = p;
    gbPowerOnPending = false;
    gbHasCoordinates = true;
    return 0;
}

}  // namespace interp
