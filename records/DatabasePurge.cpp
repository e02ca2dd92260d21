/*
 * Computes a purge cut-off from today's date and locates the tracking database from the globals or
 * the INI file. It then counts or deletes the GPS points received on or before that cut-off. The
 * count and the purge each open their own local cDatabase, and both report failure through the
 * optional error text. The two text helpers phrase these failures for the user.
 */
#include "records/DatabasePurge.h"

#include "core/TrackingDataDeletion.h"
#include "core/globals.h"
#include "platform/db/cDatabase.h"
#include "platform/ini/IniFile.h"

long PurgeCutoffDate(const QDate& today, int days)
{
    const QDate d = today.addDays(-days);
    // Month and day each take two decimal places, so the number sorts in date order and compares
    // directly with RCVDate.
    return d.year() * 10000L + d.month() * 100L + d.day();
}

QString PurgeCutoffText(const QDate& today, int days)
{
    return today.addDays(-days).toString(QStringLiteral("MM/dd/yyyy"));
}

QString LocatePurgeDatabase()
{
    if (gsDBFolder.isEmpty()) {
        QString folder;
        // The folder is taken only when the read reports no error (an empty result) and the key
        // held a value; it is then normalised and given a trailing '/'.
        if (GetOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("Field1"), folder).isEmpty() && !folder.isEmpty()) {
            folder = NormaliseFolder(folder);
            if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
            gsDBFolder = folder;
        }
    }
    if (gsDBName.isEmpty()) {
        QString name;
        // Unlike the folder, the name is stored even when the key is empty, and the check below
        // then still yields an empty path.
        if (GetOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("Field2"), name).isEmpty()) gsDBName = name;
    }
    // If either part is missing the path is empty, which the count and the purge turn into their
    // "location is not set" error.
    if (gsDBFolder.isEmpty() || gsDBName.isEmpty()) return QString();
    return gsDBFolder + gsDBName;
}

long GetRecordsEffectedByPurge(const QString& path, const QString& password, long cutoff, QString* error)
{
    db::cDatabase database;
    if (path.isEmpty()) {
        if (error) *error = QStringLiteral("The database location is not set.");
        return -1;
    }
    if (!database.Open(path, password)) {
        if (error) *error = database.LastErrorText();
        return -1;
    }
    // The bound is inclusive, so points received on the cut-off day itself are counted.
    const QVariant n = database.Scalar(QStringLiteral("Select COUNT(*) from GPSCoordinates Where RCVDate <= ?"),
                                       {static_cast<qlonglong>(cutoff)});
    // An invalid result means the query failed; returning -1 keeps this apart from a real count of
    // zero.
    if (!n.isValid()) {
        if (error) *error = database.LastErrorText();
        return -1;
    }
    return static_cast<long>(n.toLongLong());
}

bool PurgeRecords(const QString& path, const QString& password, long cutoff, QString* error)
{
    db::cDatabase database;
    if (path.isEmpty()) {
        if (error) *error = QStringLiteral("The database location is not set");
        return false;
    }
    if (!database.Open(path, password)) {
        if (error) *error = database.LastErrorText();
        return false;
    }
    // PurgeTrackingData answers 0 on success, and any other value is treated as failure.
    return PurgeTrackingData(database, cutoff, error) == 0;
}

QString PurgeCountFailedText()
{
    return QStringLiteral("The tracking database could not be opened. Nothing was counted or purged.");
}

QString PurgeFailedText(const QString& reason)
{
    QString r = reason.trimmed();
    while (r.endsWith(QLatin1Char('.'))) r.chop(1);
    return QStringLiteral("The purge could not be completed: ") + r + QStringLiteral(". No records were deleted.");
}
