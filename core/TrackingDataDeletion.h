#pragma once
// Removal of tracking data of a subject or a period. Tracks
// (EmployeeTrackActivity), their points (GPSCoordinates) and the downloads
// (DownloadTrackingTable) are linked only by key values, so the routines
// keep them consistent themselves, each in one transaction: a failure
// changes nothing.
#include <QString>
#include <functional>

namespace db { class cDatabase; }

// Deletes the selected tracks, their points and every download of those
// points that has no point left. Conditions (all that are present apply):
// employee >= 0, vehicle >= 0, TrackingDate > fromDate (> 0), TrackingDate <
// toDate (> 0). 0 on success (also when nothing matched or no database is
// configured); the negated error number on a failure, also when no condition
// is given. serveEvents, when set, runs after each track.
long DeleteGPSCoordinates(long employee = -1, long vehicle = -1, long fromDate = 0, long toDate = 0,
                          const std::function<void()>& serveEvents = {});

// Turns the tracks of an employee (and of the vehicle, when >= 0) into
// vehicle-only tracks: their EmployeeNumber and the EmployeeID of the
// downloads of their points become -99. 0 on success, negative on failure.
long AdjustGPSCoordinates(long employee, long vehicle = -1);

// Removes the tracking data of a period on the given connection: every point
// received on or before cutoff (YYYYMMDD), the tracks dated on or before it
// and the downloads that started on or before it (later points of such a
// track stay; EVMData is not touched). One transaction: on a failure nothing
// is deleted, the reason goes to error and the result is the negated error
// number. The write-ahead log is written back into the file afterwards.
long PurgeTrackingData(db::cDatabase& database, long cutoff, QString* error = nullptr);
