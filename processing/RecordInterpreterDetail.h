#pragma once
// Shared pieces of the record interpreter's branches (not for other callers).
#include "processing/ProcessingState.h"

#include <QString>

namespace interp {

constexpr double kKnotsToMph = 1.15077944802354;
constexpr double kWholeNudge = 0.0001;

// The common failure exit: sets message (when not empty) and code, logs,
// and returns the code (never 0).
long Fail(long code, const QString& message = QString());
// A failure of the platform or the database: logged with its text; the
// file fails with -1 unless a code was set before.
long RuntimeFail(const QString& errorText);
// Stops the pass after the track writer marked the file for deletion.
long KillFileStop();

// "Error occurred in processing." CR LF text.
QString ProcessingMessage(const QString& text);
// Path of the file in hand, for log lines.
QString FilePath();

bool IsWhole(double value);

// Moves the download's period to this point (first point opens it).
void WidenDownloadPeriod(const QString& date, const QString& time);
// Track of the point or reading in hand for its date; -1 on failure.
long TrackForDate(const QString& date);
// The download's key, made when the file's first data record needs it
// (also given to gGpsPoint); 0 when it could not be made.
long EnsureDownloadId();
// After the first point or reading: write the download row once.
long AfterFirstCoordinate();

// Branches.
long GpsPointRecord();
long DataRecord();
long MonitorRecord();

}  // namespace interp
