#pragma once
// Writers of the tracking chain: the download row, the track of a vehicle,
// employee and date, and the points and monitor readings of a track.
// Every writer reports a failed write to its caller, which fails the pass.
#include <QString>

// Adds or completes the DownloadTrackingTable row of gDownload. 0, or a
// negative value after an error (logged).
long WriteDownloadInfo(long userId, long vehicle, long employee);

// TrackID of the track for vehicle, employee and date (YYYYMMDD text),
// found or added; 0 when both are -99 (the file is then marked for
// deletion with -99); -1 after an error (logged).
long GetExistingTrackId(long vehicle, long employee, const QString& trackingDate);

// Forgets the tracks the writer added (their rows go with a rolled-back
// pass); called before every pass.
void ForgetNewTracks();

// Stores gGpsPoint (isReading false) or gEvmReading (true, monitorId the
// monitor found for it) in track trackId, unless the same point is stored
// already or a value is refused. 0 when stored or passed by; -1 when the
// database refused the write or the track is no valid key.
long WriteToDatabase(bool isReading, long monitorId, long vehicle, long employee, long trackId);

// Degrees-and-minutes text (DDMM.MMMM, DDDMM.MMMM) to decimal degrees;
// 0 for a text that is not a number.
double ConvStr2LatLonDownload(const QString& text);

// Decimal text of a number as the interpreter passes coordinates around
// (15 significant digits).
QString NumberText(double value);

// The number a field reads as (blanks around allowed); false when it does
// not read as one. Quick: a tracker file has millions of these.
bool ParseNumber(QStringView text, double& value);

// ConvStr2LatLonDownload of the decimal text of a value's magnitude, with
// the value's sign; without building a QString. A field of zeros (0, or
// 0.0001 after the whole-number nudge) is no position and gives 0.
double DecimalDegreesOf(double value);
