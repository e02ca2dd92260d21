#pragma once
// To whom a download belongs: the vehicle carrying the unit and the employee
// it is issued to at the download's moment; and the download's new key.
#include <QString>

// 0: an issue was found; gDownload holds the new DownloadID, the issue's
// employee and the unit's vehicle. -99: the unit has no issue at all.
// -98: none covers the date and time. Other negative values: the negated
// database error number (or -1); gDownload keeps what it had.
long GetDownloadInfo(const QString& serial, long date, long time);

// Key for a new DownloadTrackingTable row (highest + 1, 1 for an empty
// table); 0 when it could not be made.
long GetNextDownloadID();
