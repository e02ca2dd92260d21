#pragma once
// The purge of old tracking data, apart from its window: the cut-off date,
// the count of the points it would delete and the purge itself, each on a
// connection of its own so they can run off the GUI thread.
#include <QDate>
#include <QString>

// Cut-off of a purge of the given age: today minus days, as YYYYMMDD and as
// "MM/DD/YYYY".
long PurgeCutoffDate(const QDate& today, int days);
QString PurgeCutoffText(const QDate& today, int days);

// Path of the tracking database: gsDBFolder + gsDBName, reading [PRIMARY]
// Field1 and Field2 into them when empty. "" when it cannot be found.
QString LocatePurgeDatabase();

// Points received on or before cutoff; -1 when the database cannot be
// opened (reason in error).
long GetRecordsEffectedByPurge(const QString& path, const QString& password, long cutoff,
                               QString* error = nullptr);
// Deletes the period's points, tracks and downloads in one transaction.
// True on success; on failure nothing is deleted and error holds the reason.
bool PurgeRecords(const QString& path, const QString& password, long cutoff, QString* error = nullptr);

// Texts of the outcomes that are this system's own.
QString PurgeCountFailedText();
QString PurgeFailedText(const QString& reason);
