#pragma once
// A realistic drive in tracker-file records (no header): one day per 20,000
// points, a stop every 500 points with the ignition off and on, a power-on
// marker every 5,000 points. Used by the processing benchmark and as the
// memory of the simulated unit.
#include <QByteArray>
#include <QDate>
#include <QDateTime>

class QIODevice;

struct DriveOptions {
    long points = 0;
    double startLatitude = 41.85;
    double startLongitude = -87.65;
    QDate firstDay = QDate(2024, 1, 1);
};

// Writes the records; false when the device reports a write error.
bool WriteDriveRecords(QIODevice& out, const DriveOptions& options);
QByteArray DriveRecords(const DriveOptions& options);
// The first day that makes a drive of this many points end on lastDay.
QDate DriveFirstDayEndingOn(long points, const QDate& lastDay);
// The first day that makes a drive of this many points end before `now`
// (the unit's times are GMT): on now's day when its last point is past,
// else on the day before.
QDate DriveFirstDayEndingBefore(long points, const QDateTime& now);
