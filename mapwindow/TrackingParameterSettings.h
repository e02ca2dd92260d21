#pragma once
// The query dialog's inputs as plain values, and the one place that moves
// them between the settings section "Parameters", the dialog and the
// tracking-parameters record: ToScreen, ToStructure, CancelSelection.
#include "core/globals.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace db { class cDatabase; }

enum class QueryMode { ReportScreen, ReportPrinter, MapSingle, MapRange };
// From gsReportMode, and gbSingleSubject for the map.
QueryMode CurrentQueryMode();

inline const QString kUnitMinutes = QStringLiteral("minute(s)");
inline const QString kUnitSeconds = QStringLiteral("seconds");
// Map queries cover the whole day, to its last second.
inline constexpr qint32 kMapDayEnd = 235959;

struct TrackingParameterInputs {
    QStringList Dates;          // lstDates and cboDates, MM/DD/YYYY
    QDate StartDate;            // dtpStartDate
    QDate StopDate;             // dtpStopDate
    QString TimeDuration = QStringLiteral("1");  // mebTimeDuration
    QString DurationUnit = kUnitMinutes;         // Label3(0)
    bool DurationEnabled = true;
    bool UpDownEnabled = true;
    QString StartTime = QStringLiteral("00:00");  // mebStartTime
    QString StopTime = QStringLiteral("23:59");   // mebStopTime
    QString MaxSpeed = QStringLiteral("35");      // txtMaxSpeed
    QString SelectedDate;                          // msSelectedDate
};

// "ToScreen": the subject's track dates (employee, vehicle) from `database`,
// the report-2 rule (reportId), and the settings; values that are not
// numbers or dates give the defaults.
TrackingParameterInputs ParametersToScreen(db::cDatabase* database, long employee, long vehicle,
                                           std::optional<long> reportId, const QDate& today);
// "ToStructure": fills fields 1 to 5 of the record by the mode and writes
// them back to the settings, stopping at the first failed write (logged;
// false). The max speed goes to the report window link.
bool ParametersToStructure(const TrackingParameterInputs& inputs, QueryMode mode, TrackingParameters& record);
// "CancelSelection".
void CancelTrackingSelection();

// The interval box's code: "0.45" 450, "0.30" 300, "0.15" 350, else the number.
qint16 IntervalCodeOfText(const QString& text);
// UpDown1: 0.15, 0.30, 0.45 (seconds), 1..180 (minutes).
QString StepIntervalUp(const QString& text, QString& unit);
QString StepIntervalDown(const QString& text, QString& unit);

// 999 when valid, else the code 1..7 of the first failing check. Inputs the
// mode hides are not checked.
inline constexpr int kParametersValid = 999;
int ValidateTrackingParameters(const TrackingParameterInputs& inputs, QueryMode mode);
QString ValidationMessage(int code);

// The pickers keep a forward period: a start after the stop moves the stop
// to 31 days after the start; a stop before the start moves the start to 31
// days before the stop.
QDate StopDateAfterStartChange(const QDate& start, const QDate& stop);
QDate StartDateAfterStopChange(const QDate& start, const QDate& stop);
