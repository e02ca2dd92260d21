/*
 * Moves the tracking query's parameters between the "Parameters" ini section, the parameter form's
 * inputs and the TrackingParameters record. ParametersToScreen fills the form from stored keys and
 * the subject's tracking dates, falling back to today, a whole day and 1 minute.
 * ValidateTrackingParameters returns a code that ValidationMessage turns into text, and
 * ParametersToStructure fills the record for the query mode and writes it back. Interval codes
 * 450, 300 and 350 are shown as "0.45", "0.30" and "0.15" seconds and other values as whole
 * minutes; the step helpers move through that sequence.
 */
#include "mapwindow/TrackingParameterSettings.h"

#include "core/COM_Date.h"
#include "core/COM_Error.h"
#include "mapwindow/ReportWindowLink.h"
#include "platform/db/cDatabase.h"
#include "platform/ini/IniFile.h"
#include "processing/ProcessingState.h"

#include <algorithm>

namespace {
const QString kSection = QStringLiteral("Parameters");

// GetOneIniKey returns error text, and any error means no value.
std::optional<QString> ReadKey(const QString& key)
{
    QString value;
    if (!GetOneIniKey(kSection, key, value).isEmpty()) return std::nullopt;
    return value;
}

// Gives MM/dd/yyyy for the date picker, or today's date when the stored text is not a usable field
// date.
QString DateKeyText(const QString& key, const QDate& today)
{
    const std::optional<QString> value = ReadKey(key);
    const QString text = value ? value->trimmed() : QString();
    const QString todayText = today.toString(QStringLiteral("MM/dd/yyyy"));
    // A text that is no date would convert to one the picker cannot show.
    if (!text.isEmpty()
        && (text.size() != 8 || !QDate::fromString(text, QStringLiteral("yyyyMMdd")).isValid()))
        return todayText;
    // A missing or empty date fails the conversion, which logs it.
    const QString converted = ConvertField2StandardDate(text);
    // kInvalidParameter is the conversion's failure result.
    return converted == kInvalidParameter ? todayText : converted;
}

// "HH:MM" of a stored HHMMSS value; fallback when missing or not a time.
QString TimeKeyText(const QString& key, const QString& fallback)
{
    const std::optional<QString> value = ReadKey(key);
    if (!value || !IsLongNumber(value->trimmed())) return fallback;
    const long time = value->trimmed().toLong();
    // Outside 0..240000 falls back; otherwise the first two colon parts of the formatted time,
    // hours padded to two digits, form HH:MM.
    if (time < 0 || time > 240000) return fallback;
    const QStringList parts = FormatFieldTimeAmPm(time, false).split(':');
    if (parts.size() < 2) return fallback;
    return parts[0].rightJustified(2, '0') + ":" + parts[1];
}

qint32 FieldDateOfPicker(const QDate& date)
{
    return ConvertStandard2FieldDate(date.toString(QStringLiteral("MM/dd/yyyy"))).toInt();
}

// Example: "08:30" becomes "083000", that is 83000; "0830" without a colon gives the same.
qint32 TimeOfBox(const QString& text)
{
    const QStringList parts = text.split(':');
    return (parts.value(0).trimmed() + parts.value(1).trimmed() + QStringLiteral("00")).toInt();
}

bool TimeBoxInvalid(const QString& text)
{
    // Reads the first two and the last two characters, so "08:30" checks 08 and 30; both must be
    // numeric, hours 0..24 and minutes 0..60 inclusive.
    const QString hours = text.left(2);
    const QString minutes = text.right(2);
    const QString both = (hours + minutes).trimmed();
    if (both.size() < 4 || !IsNumeric(hours + minutes) || !IsNumeric(hours) || !IsNumeric(minutes)) return true;
    const double h = Val(hours);
    const double m = Val(minutes);
    return h > 24 || h < 0 || m > 60 || m < 0;
}
}  // namespace

QueryMode CurrentQueryMode()
{
    // The two report modes come from the report mode text; any other text is a map query, single
    // or range by gbSingleSubject.
    if (gsReportMode == QLatin1String("Report-Screen")) return QueryMode::ReportScreen;
    if (gsReportMode == QLatin1String("Report-Printer")) return QueryMode::ReportPrinter;
    return gbSingleSubject ? QueryMode::MapSingle : QueryMode::MapRange;
}

TrackingParameterInputs ParametersToScreen(db::cDatabase* database, long employee, long vehicle,
                                           std::optional<long> reportId, const QDate& today)
{
    TrackingParameterInputs in;
    if (database && database->IsOpen()) {
        // The subject's tracking dates, oldest first, for the dates list; skipped without an open
        // database.
        auto rows = database->OpenRecordset(
            QStringLiteral("SELECT TrackingDate FROM EmployeeTrackActivity WHERE EmployeeNumber = ? AND "
                           "VehicleNumber = ? ORDER BY TrackingDate"),
            db::RecordsetType::Snapshot, {qlonglong(employee), qlonglong(vehicle)});
        for (; rows && !rows->AtEOF(); rows->MoveNext())
            in.Dates << ConvertField2StandardDate(rows->Text(QStringLiteral("TrackingDate")));
    }
    // Report 2 disables the interval controls and keeps the default 1 minute, whatever is stored.
    const bool report2 = reportId && *reportId == 2;
    if (report2) {
        in.DurationEnabled = false;
        in.UpDownEnabled = false;
    }
    in.StartDate = QDate::fromString(DateKeyText(QStringLiteral("StartDate"), today), QStringLiteral("MM/dd/yyyy"));
    in.StopDate = QDate::fromString(DateKeyText(QStringLiteral("StopDate"), today), QStringLiteral("MM/dd/yyyy"));

    const std::optional<QString> interval = ReadKey(QStringLiteral("TimeInterval"));
    const QString code = interval ? interval->trimmed() : QString();
    in.TimeDuration = QStringLiteral("1");
    in.DurationUnit = kUnitMinutes;
    // Only a numeric code above 0 replaces the default: 450, 350 and 300 become seconds texts, and
    // other values become whole minutes.
    if (!report2 && IsNumeric(code) && Val(code) > 0) {
        if (code == QLatin1String("450")) {
            in.TimeDuration = QStringLiteral("0.45");
            in.DurationUnit = kUnitSeconds;
        } else if (code == QLatin1String("350")) {
            in.TimeDuration = QStringLiteral("0.15");
            in.DurationUnit = kUnitSeconds;
        } else if (code == QLatin1String("300")) {
            in.TimeDuration = QStringLiteral("0.30");
            in.DurationUnit = kUnitSeconds;
        } else {
            const qint64 minutes = CIntRound(Val(code));
            in.TimeDuration = minutes > 0 && minutes <= 32767 ? QString::number(minutes).right(3) : QStringLiteral("1");
        }
    }
    in.StartTime = TimeKeyText(QStringLiteral("StartTime"), QStringLiteral("00:00"));
    in.StopTime = TimeKeyText(QStringLiteral("StopTime"), QStringLiteral("23:59"));
    const std::optional<QString> speed = ReadKey(QStringLiteral("MaxSpeed"));
    // Taken as stored; 35 only when the key cannot be read.
    in.MaxSpeed = speed ? *speed : QStringLiteral("35");
    return in;
}

// Reverse of the screen mapping: "0.15" gives 350, which StopThresholdSeconds turns into 15 s; any
// other text is rounded and clamped to the qint16 range.
qint16 IntervalCodeOfText(const QString& text)
{
    if (text == QLatin1String("0.45")) return 450;
    if (text == QLatin1String("0.30")) return 300;
    if (text == QLatin1String("0.15")) return 350;
    const qint64 value = CIntRound(Val(text));
    return qint16(std::clamp<qint64>(value, -32768, 32767));
}

bool ParametersToStructure(const TrackingParameterInputs& in, QueryMode mode, TrackingParameters& record)
{
    // Both times are read in every mode, but only the report modes use them; map queries take the
    // whole day 0..kMapDayEnd.
    const qint32 startTime = TimeOfBox(in.StartTime);
    const qint32 stopTime = TimeOfBox(in.StopTime);
    GetReportWindowLink().SetMaxSpeedText(in.MaxSpeed);
    switch (mode) {
    case QueryMode::ReportScreen:
        // Screen reports and single-date maps use the chosen list date for both ends; printer
        // reports and range maps use the two pickers.
        record.StartDate = record.StopDate = ConvertStandard2FieldDate(in.SelectedDate).toInt();
        record.StartTime = startTime;
        record.StopTime = stopTime;
        break;
    case QueryMode::ReportPrinter:
        record.StartDate = FieldDateOfPicker(in.StartDate);
        record.StopDate = FieldDateOfPicker(in.StopDate);
        record.StartTime = startTime;
        record.StopTime = stopTime;
        break;
    case QueryMode::MapSingle:
        record.StartDate = record.StopDate = ConvertStandard2FieldDate(in.SelectedDate).toInt();
        record.StartTime = 0;
        record.StopTime = kMapDayEnd;
        break;
    case QueryMode::MapRange:
        record.StartDate = FieldDateOfPicker(in.StartDate);
        record.StopDate = FieldDateOfPicker(in.StopDate);
        record.StartTime = 0;
        record.StopTime = kMapDayEnd;
        break;
    }
    record.TimeInterval = IntervalCodeOfText(in.TimeDuration);
    // Written in this order; the first failed write is logged and stops the rest with false, with
    // record already filled.
    const std::pair<QString, QString> writes[] = {
        {QStringLiteral("StartDate"), QString::number(record.StartDate)},
        {QStringLiteral("StopDate"), QString::number(record.StopDate)},
        {QStringLiteral("StartTime"), QString::number(record.StartTime)},
        {QStringLiteral("StopTime"), QString::number(record.StopTime)},
        {QStringLiteral("TimeInterval"), QString::number(record.TimeInterval)},
        {QStringLiteral("MaxSpeed"), in.MaxSpeed},
    };
    for (const auto& [key, value] : writes) {
        const QString error = PutOneIniKey(kSection, key, value);
        if (!error.isEmpty()) {
            LogError(QStringLiteral("Error occurred in the LoadTrackingParameters routine of frmTrackingParameters.\r\n") +
                     error);
            return false;
        }
    }
    return true;
}

void CancelTrackingSelection()
{
    ResetTrackingParameters();
}

QString StepIntervalUp(const QString& text, QString& unit)
{
    // At 180 the value stays at 180 minutes; the seconds steps go 0.15, 0.30, 0.45 and then 1
    // minute, and whole minutes add one, so "179" gives "180".
    const qint64 n = CIntRound(Val(text));
    if (n + 1 > 180) {
        unit = kUnitMinutes;
        return QStringLiteral("180");
    }
    if (text == QLatin1String("0.15")) { unit = kUnitSeconds; return QStringLiteral("0.30"); }
    if (text == QLatin1String("0.30")) { unit = kUnitSeconds; return QStringLiteral("0.45"); }
    unit = kUnitMinutes;
    if (text == QLatin1String("0.45")) return QStringLiteral("1");
    return QString::number(n + 1).right(3);
}

QString StepIntervalDown(const QString& text, QString& unit)
{
    const qint64 n = CIntRound(Val(text));
    // From 2 it goes to 1 with unit untouched; below that the text steps 1, 0.45, 0.30 and stays
    // at 0.15.
    if (n - 1 == 1) return QStringLiteral("1");
    if (n - 1 >= 2) {
        unit = kUnitMinutes;
        return QString::number(n - 1);
    }
    unit = kUnitSeconds;
    if (text == QLatin1String("1")) return QStringLiteral("0.45");
    if (text == QLatin1String("0.45")) return QStringLiteral("0.30");
    return QStringLiteral("0.15");
}

int ValidateTrackingParameters(const TrackingParameterInputs& in, QueryMode mode)
{
    // Checks run in a fixed order and the first failing one's code is returned; date checks apply
    // only where the pickers are used, time checks only to screen reports.
    const bool pickers = mode == QueryMode::ReportPrinter || mode == QueryMode::MapRange;
    const bool times = mode == QueryMode::ReportScreen;
    if (pickers && !in.StartDate.isValid()) return 3;
    if (pickers && !in.StopDate.isValid()) return 4;
    const qint64 interval = CIntRound(Val(in.TimeDuration));
    if (!IsNumeric(in.TimeDuration) || interval > 180 || interval < 0) return 7;
    if (pickers && in.StartDate.daysTo(in.StopDate) < 0) return 2;
    if (!times) return kParametersValid;
    // One chosen date: the time window must not run backwards.
    if (in.StartTime > in.StopTime) return 1;
    if (TimeBoxInvalid(in.StartTime)) return 5;
    if (TimeBoxInvalid(in.StopTime)) return 6;
    return kParametersValid;
}

QString ValidationMessage(int code)
{
    switch (code) {
    case 1: return QStringLiteral("You must provide a valid start time and stop time!");
    case 2: return QStringLiteral("You must provide a valid start date and stop date!");
    case 3: return QStringLiteral("You must provide a valid start date");
    case 4: return QStringLiteral("You must provide a valid stop date!");
    case 5: return QStringLiteral("You must provide a valid start time!");
    case 6: return QStringLiteral("You must provide a valid stop time!");
    case 7: return QStringLiteral("You must provide a valid stop interval!");
    // Any code outside 1..7 gives an empty text.
    default: return {};
    }
}

QDate StopDateAfterStartChange(const QDate& start, const QDate& stop)
{
    // A stop date that falls before the new start jumps to 31 days after it; invalid dates are
    // left as they are.
    if (start.isValid() && stop.isValid() && stop < start) return start.addDays(31);
    return stop;
}

QDate StartDateAfterStopChange(const QDate& start, const QDate& stop)
{
    // The start date moves to 31 days before a stop date that now lies before it.
    if (start.isValid() && stop.isValid() && stop < start) return stop.addDays(-31);
    return start;
}
