// Removes a unit whose tracks hold N points (a second unit keeps N/10) and
// compares the time with the sqlite3 tool running the same deletes in one
// transaction on a copy of the database.
//   removal_bench [--points N]
#include "core/COM_Error.h"
#include "core/globals.h"
#include "platform/db/cDatabase.h"
#include "tools/makedb/MakeDatabase.h"
#include "unitlink/UnitRemoval.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

int Usage(FILE* out, int status)
{
    std::fprintf(out, "usage: removal_bench [--points N]\n"
                      "  --points N  points of the unit removed (default 1000000); a second unit keeps N/10\n");
    return status;
}

// One track a day of 20,000 points, a download every five days, a monitor
// reading every hundred points.
bool FillUnit(db::cDatabase& d, qlonglong vehicle, long points, qlonglong& nextTrack, qlonglong& nextDownload)
{
    auto point = d.Prepare(QStringLiteral("INSERT INTO GPSCoordinates (TrackID, DownloadID, Longitude, Latitude, "
                                          "RCVDate, RCVTime, Speed) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    auto reading = d.Prepare(QStringLiteral("INSERT INTO EVMData (TrackID, DownloadID, RCVDate, RCVTime, PortNum) "
                                            "VALUES (?, ?, ?, ?, 1)"));
    if (!point || !reading) return false;
    const long perDay = 20000;
    for (long first = 0, day = 0; first < points; first += perDay, ++day) {
        const qlonglong track = nextTrack++;
        // Days 0 to 27 give 20240101 to 20240128, and day 28 starts at 20240201. A million points
        // give 50 days, the last being 20240222.
        const qlonglong date = 20240101 + day % 28 + (day / 28) * 100;
        // nextDownload rises before the insert, so with a start of 0 the first id is 1. Days 0, 5,
        // 10 and so on open a new download used by the following days.
        if (day % 5 == 0) {
            ++nextDownload;
            if (!d.Execute(QStringLiteral("INSERT INTO DownloadTrackingTable (DownloadID, VehicleID) VALUES (?, ?)"),
                           {nextDownload, vehicle}))
                return false;
        }
        if (!d.Execute(QStringLiteral("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, "
                                      "TrackingDate) VALUES (?, 1, ?, ?)"),
                       {track, vehicle, date}))
            return false;
        for (long i = first; i < std::min(points, first + perDay); ++i) {
            // i − first stays under 20,000, so the time is simply the point's second within its
            // day.
            const qlonglong time = (i - first) % 86400;
            point->BindInt64(1, track);
            point->BindInt64(2, nextDownload);
            // Positions move 1e-6° per point, counted over the whole unit rather than restarting
            // each day.
            point->BindDouble(3, -89.5 + i * 1e-6);
            point->BindDouble(4, 38.5 + i * 1e-6);
            point->BindInt64(5, date);
            point->BindInt64(6, time);
            point->BindDouble(7, 30);
            if (!point->Run()) return false;
            // i counts over the whole unit, and 20,000 is a multiple of 100, so each day's first
            // point also gets a reading.
            if (i % 100 == 0) {
                reading->BindInt64(1, track);
                reading->BindInt64(2, nextDownload);
                reading->BindInt64(3, date);
                reading->BindInt64(4, time);
                if (!reading->Run()) return false;
            }
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    long points = 1000000;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) return Usage(stdout, 0);
        if (!std::strcmp(argv[i], "--points")) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "removal_bench: --points needs a value\n");
                return 2;
            }
            char* end = nullptr;
            // The whole argument must be a number above zero; "10k" or "0" gives status 2.
            points = std::strtol(argv[++i], &end, 10);
            if (!end || *end || points <= 0) {
                std::fprintf(stderr, "removal_bench: --points needs a positive whole number, not \"%s\"\n", argv[i]);
                return 2;
            }
            continue;
        }
        std::fprintf(stderr, "removal_bench: unknown option %s\n", argv[i]);
        return 2;
    }
    // Created only after the arguments are checked, so help and errors need no application object.
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    const QString copy = dir.filePath(QStringLiteral("copy.db"));
    if (const QString error = MakeDatabase({path, QStringLiteral("admin"), QStringLiteral("bench"), kDefaultDBPassword});
        !error.isEmpty()) {
        std::fprintf(stderr, "removal_bench: %s\n", qPrintable(error));
        return 1;
    }
    {
        db::cDatabase d;
        if (!d.Open(path, kDefaultDBPassword)) return 1;
        qlonglong track = 1, download = 0;
        // Both units are written in one transaction, and the && chain stops at the first failure.
        // The target gets N points and the other unit N/10.
        const bool ok = d.Begin()
                     && d.Execute(QStringLiteral("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (1, 'Bench')"))
                     && d.Execute(QStringLiteral("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier, "
                                                 "TrackerSerialNumber) VALUES (1, 'Target', 'T1'), (2, 'Other', 'T2')"))
                     && FillUnit(d, 1, points, track, download) && FillUnit(d, 2, points / 10, track, download)
                     && d.Commit();
        if (!ok) {
            std::fprintf(stderr, "removal_bench: %s\n", qPrintable(d.LastErrorText()));
            return 1;
        }
        d.Close();
    }
    // Copied after Close, so the copy holds every row for the sqlite3 run.
    if (!QFile::copy(path, copy)) return 1;

    // The globals name bench.db, the same file opened as goDatabase.
    gsDBFolder = dir.path() + QStringLiteral("/");
    gsDBName = QStringLiteral("bench.db");
    goDatabase = std::make_shared<db::cDatabase>();
    if (!goDatabase->Open(path, kDefaultDBPassword)) return 1;
    QElapsedTimer timer;
    timer.start();
    const long result = RemoveTracker(QStringLiteral("Target"));
    const double removeSeconds = timer.nsecsElapsed() / 1e9;
    // What remains should be only the other unit's points.
    const qlonglong left = goDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM GPSCoordinates")).toLongLong();
    goDatabase->Close();

    // Deletes points and readings before the track rows whose TrackIDs the subqueries need, then
    // the downloads and the unit itself.
    const QString script = QStringLiteral(
        "BEGIN;"
        "DELETE FROM GPSCoordinates WHERE TrackID IN (SELECT TrackID FROM EmployeeTrackActivity WHERE VehicleNumber = 1);"
        "DELETE FROM EVMData WHERE TrackID IN (SELECT TrackID FROM EmployeeTrackActivity WHERE VehicleNumber = 1);"
        "DELETE FROM EmployeeTrackActivity WHERE VehicleNumber = 1;"
        "DELETE FROM DownloadTrackingTable WHERE VehicleID = 1;"
        "DELETE FROM VehicleInfo WHERE VehicleIdentifier = 'Target';"
        "COMMIT;");
    QProcess sqlite;
    timer.restart();
    sqlite.start(QStringLiteral("sqlite3"), {copy, QStringLiteral("PRAGMA journal_mode=WAL;") + script});
    if (!sqlite.waitForFinished(-1) || sqlite.exitCode() != 0) {
        std::fprintf(stderr, "removal_bench: sqlite3: %s\n", sqlite.readAllStandardError().constData());
        return 1;
    }
    const double toolSeconds = timer.nsecsElapsed() / 1e9;
    std::printf("removal_bench: remove = RemoveTracker on the unit; sqlite3 = the same deletes in one transaction "
                "by the sqlite3 tool on a copy; ratio = remove / sqlite3\n");
    std::printf("points %ld (kept %lld of the other unit): remove %.3f s, sqlite3 %.3f s, ratio %.2f, result %ld\n",
                points, left, removeSeconds, toolSeconds, toolSeconds > 0 ? removeSeconds / toolSeconds : 0.0, result);
    // Succeeds only when RemoveTracker returned 0 and exactly the other unit's N/10 points remain.
    return result == 0 && left == points / 10 ? 0 : 1;
}
