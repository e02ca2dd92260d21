/*
 * Removes or reassigns a unit's stored tracking data: tracks in EmployeeTrackActivity, their
 * points in GPSCoordinates and the DownloadTrackingTable rows of the downloads that stored them.
 * DeleteGPSCoordinates and AdjustGPSCoordinates work on the global database inside one
 * transaction; both build the track filter with TrackSelection, list the track ids with
 * ReadTrackIds and gather each track's downloads with one prepared statement through
 * CollectDownloads. PurgeTrackingData deletes everything up to a cutoff on the database it is
 * given. Each answers 0 on success and a negative error number on failure.
 */
#include "core/TrackingDataDeletion.h"

#include "core/COM_Error.h"
#include "core/KorvinMapper.h"
#include "core/globals.h"

#include <QStringList>
#include <set>
#include <vector>

namespace {

struct Selection {
    QString where;
    db::Params params;
};

// A negative employee or vehicle and a date of 0 or less leave that condition out; the date bounds
// are exclusive. Employee 5 and toDate 100 give " where EmployeeNumber = ? AND TrackingDate < ?"
// with 5 and 100 bound in that order.
Selection TrackSelection(long employee, long vehicle, long fromDate, long toDate)
{
    QStringList conditions;
    Selection s;
    if (employee > -1) {
        conditions << QStringLiteral("EmployeeNumber = ?");
        s.params << static_cast<qlonglong>(employee);
    }
    if (vehicle > -1) {
        conditions << QStringLiteral("VehicleNumber = ?");
        s.params << static_cast<qlonglong>(vehicle);
    }
    if (fromDate > 0) {
        conditions << QStringLiteral("TrackingDate > ?");
        s.params << static_cast<qlonglong>(fromDate);
    }
    if (toDate > 0) {
        conditions << QStringLiteral("TrackingDate < ?");
        s.params << static_cast<qlonglong>(toDate);
    }
    // With no condition the where clause stays empty, which the callers read as "everything".
    if (!conditions.isEmpty()) s.where = QStringLiteral(" where ") + conditions.join(QStringLiteral(" AND "));
    return s;
}

// Logs the failure and answers the error number negated, so 14 gives -14; a number of 0 or less
// gives -1.
long Fail(const QString& routine, long number, const QString& message)
{
    LogError(QStringLiteral("Error occurred in ") + routine + QStringLiteral(":Globals\n") + message);
    return number > 0 ? -number : -1;
}

bool ReadTrackIds(db::cDatabase& database, const Selection& s, std::vector<qint64>& ids)
{
    // The ids come back in ascending TrackID order and are appended to ids.
    auto rs = database.OpenRecordset(
        QStringLiteral("Select TrackID from EmployeeTrackActivity") + s.where + QStringLiteral(" ORDER BY TrackID"),
        db::RecordsetType::Snapshot, s.params);
    if (!rs) return false;
    for (; !rs->AtEOF(); rs->MoveNext()) ids.push_back(rs->Field(0).toLongLong());
    return true;
}

// Distinct DownloadIDs of a track's points, added to the set.
bool CollectDownloads(db::cStatement& stmt, qint64 track, std::set<qint64>& downloads)
{
    // Reset and ClearBindings let one prepared statement serve each track in turn; a Null
    // DownloadID is skipped.
    if (!stmt.Reset() || !stmt.ClearBindings() || !stmt.Bind(1, track)) return false;
    while (stmt.Step())
        if (!stmt.ColumnIsNull(0)) downloads.insert(stmt.ColumnInt64(0));
    return stmt.Done();
}

}  // namespace

long DeleteGPSCoordinates(long employee, long vehicle, long fromDate, long toDate,
                          const std::function<void()>& serveEvents)
{
    const QString routine = QStringLiteral("DeleteGPSCoordinates");
    const Selection s = TrackSelection(employee, vehicle, fromDate, toDate);
    // A call with no condition is refused rather than deleting every track; an unconfigured
    // database still answers 0 first.
    if (s.where.isEmpty()) {
        if (!IsDatabaseConfigured()) return 0;
        return Fail(routine, db::kErrSyntax, QStringLiteral("No track was selected: no condition was given."));
    }
    if (!IsDatabaseConfigured()) return 0;
    if (!goDatabase || !goDatabase->IsOpen())
        return Fail(routine, db::kErrCantOpen, QStringLiteral("The database is not open."));
    db::cDatabase& database = *goDatabase;
    // Each early return below comes before Commit, so nothing half done is committed.
    auto dbFail = [&]() { return Fail(routine, database.LastErrorNumber(), database.LastErrorText()); };

    db::cTransaction tx(database);
    if (!tx.Active()) return dbFail();
    std::vector<qint64> tracks;
    if (!ReadTrackIds(database, s, tracks)) return dbFail();

    auto collect = database.Prepare(QStringLiteral("Select DISTINCT DownloadID from GPSCoordinates Where TrackID = ?"));
    auto deletePoints = database.Prepare(QStringLiteral("Delete from GPSCoordinates where TrackID = ?"));
    if (!collect || !deletePoints) return dbFail();
    std::set<qint64> downloads;
    // A track's downloads are read before its points are deleted, since afterwards the query would
    // find none.
    for (const qint64 track : tracks) {
        if (!CollectDownloads(*collect, track, downloads))
            return Fail(routine, collect->LastErrorNumber(), collect->LastErrorText());
        if (!deletePoints->Execute({track}))
            return Fail(routine, deletePoints->LastErrorNumber(), deletePoints->LastErrorText());
        // serveEvents, when given, runs once per track so a long delete can keep the caller
        // responsive.
        if (serveEvents) serveEvents();
    }
    // A download keeps its row while any of its points remains (points of
    // tracks outside the selection).
    for (const qint64 download : downloads) {
        // These deletes run only after every selected track's points are gone, so NOT EXISTS sees
        // the final state of GPSCoordinates.
        if (!database.Execute(QStringLiteral("Delete from DownloadTrackingTable Where DownloadID = ? AND NOT EXISTS "
                                             "(Select 1 from GPSCoordinates Where GPSCoordinates.DownloadID = ?)"),
                              {download, download}))
            return dbFail();
    }
    // The track rows go last, with the same conditions and bound values that chose the tracks.
    if (!database.Execute(QStringLiteral("Delete from EmployeeTrackActivity") + s.where, s.params)) return dbFail();
    if (!tx.Commit()) return dbFail();
    return 0;
}

long AdjustGPSCoordinates(long employee, long vehicle)
{
    const QString routine = QStringLiteral("AdjustGPSCoordinates");
    // An employee is required here, unlike the vehicle, which a negative value leaves open to
    // every vehicle.
    if (employee < 0) return Fail(routine, db::kErrSyntax, QStringLiteral("No employee was given."));
    if (!IsDatabaseConfigured()) return 0;
    if (!goDatabase || !goDatabase->IsOpen())
        return Fail(routine, db::kErrCantOpen, QStringLiteral("The database is not open."));
    db::cDatabase& database = *goDatabase;
    auto dbFail = [&]() { return Fail(routine, database.LastErrorNumber(), database.LastErrorText()); };
    const Selection s = TrackSelection(employee, vehicle, 0, 0);

    db::cTransaction tx(database);
    if (!tx.Active()) return dbFail();
    std::vector<qint64> tracks;
    if (!ReadTrackIds(database, s, tracks)) return dbFail();
    auto collect = database.Prepare(QStringLiteral("Select DISTINCT DownloadID from GPSCoordinates Where TrackID = ?"));
    if (!collect) return dbFail();
    for (const qint64 track : tracks) {
        // Downloads are gathered per track, and each download row and then the track row get the
        // value -99.
        std::set<qint64> downloads;
        if (!CollectDownloads(*collect, track, downloads))
            return Fail(routine, collect->LastErrorNumber(), collect->LastErrorText());
        for (const qint64 download : downloads)
            if (!database.Execute(QStringLiteral("Update DownloadTrackingTable Set EmployeeID = -99 Where DownloadID = ?"),
                                  {download}))
                return dbFail();
        if (!database.Execute(QStringLiteral("Update EmployeeTrackActivity Set EmployeeNumber = -99 Where TrackID = ?"),
                              {track}))
            return dbFail();
    }
    if (!tx.Commit()) return dbFail();
    return 0;
}

// Deletes points received, tracks taken and downloads started on or before the cutoff (inclusive,
// unlike TrackSelection's bounds). The error text, when a pointer is given, gets the database's
// own message.
long PurgeTrackingData(db::cDatabase& database, long cutoff, QString* error)
{
    // The same negation as Fail, but nothing is logged.
    auto fail = [&]() -> long {
        if (error) *error = database.LastErrorText();
        const long number = database.LastErrorNumber();
        return number > 0 ? -number : -1;
    };
    if (!database.IsOpen()) {
        if (error) *error = QStringLiteral("The database is not open.");
        // A closed database is reported without touching the error text of the database.
        return -db::kErrObjectInvalid;
    }
    static const char* const statements[] = {
        "Delete from GPSCoordinates Where RCVDate <= ?",
        "Delete from EmployeeTrackActivity Where TrackingDate <= ?",
        "Delete from DownloadTrackingTable Where DownloadStartingDate <= ?",
    };
    {
        // The block ends the transaction before the checkpoint, which SQLite runs outside a
        // transaction.
        db::cTransaction tx(database);
        if (!tx.Active()) return fail();
        for (const char* sql : statements)
            if (!database.Execute(QString::fromLatin1(sql), {static_cast<qlonglong>(cutoff)})) return fail();
        if (!tx.Commit()) return fail();
    }
    // A large purge leaves a large log beside the file; write it back now.
    database.Execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    // The checkpoint's answer is ignored and its error cleared, so a failed checkpoint never turns
    // a committed purge into a failure.
    database.ClearError();
    return 0;
}
