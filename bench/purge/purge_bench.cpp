// Times the purge of old tracking data.
//
//   purge_bench [--vehicles 20] [--days 365] [--points-per-day 3600]
//               [--keep-days 30] [--workdir DIR]
//     makes a database as makedb does with one track and one download per
//     vehicle and day; copies it and times the sqlite3 tool's count and its
//     three deletes in one transaction on the copy (same journal and
//     synchronous settings); then, on the original, the purge window's
//     count, PurgeTrackingData and the compaction.
//
// Prints one line of times, ratios, sizes and peak RSS, and whether the kept
// rows equal the copy's (count and checksum). Exit status 0 when they do.
#include "bench/BenchMemory.h"
#include "core/TrackingDataDeletion.h"
#include "core/clsDBUtil.h"
#include "core/globals.h"
#include "platform/db/cDatabase.h"
#include "records/DatabasePurge.h"
#include "tools/makedb/MakeDatabase.h"
#include "tools/cli/CommandLine.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Defaults match the usage text; the table of points gets vehicles × days × pointsPerDay rows, so
// the defaults give 20 × 365 × 3600 = 26,280,000.
struct Options {
    int vehicles = 20;
    int days = 365;
    int pointsPerDay = 3600;
    int keepDays = 30;
    QString workdir;
};

// The options into o; the exit status when the run ends here (--help, a mistake).
std::optional<int> ParseOptions(const QStringList& args, Options& o)
{
    cCommandLine line(QStringLiteral("purge_bench"),
                      QStringLiteral("usage: purge_bench [--vehicles N] [--days N] [--points-per-day N] [--keep-days N]\n"
                                     "                   [--workdir DIR]\n"
                                     "  Times the purge of all but the last keep-days (30) of days (365) of data of\n"
                                     "  the vehicles (20), points-per-day (3600) each, against the sqlite3 tool.\n"),
                      {QStringLiteral("--vehicles"), QStringLiteral("--days"), QStringLiteral("--points-per-day"),
                       QStringLiteral("--keep-days"), QStringLiteral("--workdir")});
    // The program name is dropped before parsing, and any status from Parse ends the run with that
    // exit code.
    if (const auto status = line.Parse(args.mid(1))) return status;
    const auto vehicles = line.OptionCount(QStringLiteral("--vehicles"), o.vehicles);
    const auto days = line.OptionCount(QStringLiteral("--days"), o.days);
    const auto points = line.OptionCount(QStringLiteral("--points-per-day"), o.pointsPerDay);
    const auto keep = line.OptionCount(QStringLiteral("--keep-days"), o.keepDays, 0);
    if (!vehicles || !days || !points || !keep) return 2;
    // With keep-days equal to days the cutoff would fall on the day before the first, leaving
    // nothing to purge.
    if (*keep >= *days) return line.Fail(QStringLiteral("--keep-days must be fewer than --days"));
    o.vehicles = int(*vehicles);
    o.days = int(*days);
    o.pointsPerDay = int(*points);
    o.keepDays = int(*keep);
    o.workdir = line.Value(QStringLiteral("--workdir"));
    return std::nullopt;
}

// Packs a date as the integer yyyymmdd, for example 2025-03-07 as 20250307, so comparing the
// integers with <= orders dates as the calendar does.
long FieldDate(const QDate& d) { return d.year() * 10000L + d.month() * 100L + d.day(); }

// Writes all rows in one transaction; each vehicle-day gets one track, one download and
// pointsPerDay points, all sharing one id.
bool Fill(const QString& path, const Options& o, const QDate& first, QString* error)
{
    db::cDatabase database;
    if (!database.Open(path, kDefaultDBPassword)) {
        *error = database.LastErrorText();
        return false;
    }
    if (!database.Begin()) {
        *error = database.LastErrorText();
        return false;
    }
    auto track = database.Prepare(QStringLiteral(
        "INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) VALUES (?, -99, ?, ?)"));
    auto download = database.Prepare(QStringLiteral(
        "INSERT INTO DownloadTrackingTable (DownloadID, EmployeeID, VehicleID, DownloadStartingDate, DownloadStopDate) "
        "VALUES (?, -99, ?, ?, ?)"));
    auto point = database.Prepare(QStringLiteral(
        "INSERT INTO GPSCoordinates (TrackID, DownloadID, Longitude, Latitude, RCVDate, RCVTime, Speed) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    if (!track || !download || !point) {
        *error = database.LastErrorText();
        return false;
    }
    // The id counts vehicle-day pairs and is used as both TrackID and DownloadID; with 365 days,
    // vehicle 2's first day gets 366.
    qint64 id = 0;
    for (int v = 1; v <= o.vehicles; ++v) {
        for (int d = 0; d < o.days; ++d) {
            ++id;
            const long date = FieldDate(first.addDays(d));
            // Every track uses the employee number -99, and a download starts and stops on its own
            // day.
            if (!track->Execute({id, v, static_cast<qlonglong>(date)}) ||
                !download->Execute({id, v, static_cast<qlonglong>(date), static_cast<qlonglong>(date)})) {
                *error = database.LastErrorText();
                return false;
            }
            // One driving hour a day from 08:00, one point a second.
            for (int s = 0; s < o.pointsPerDay; ++s) {
                // Seconds since midnight, starting at 28800 (08:00); with 3600 points the last is
                // 32399, which is 08:59:59.
                const int t = 8 * 3600 + s;
                point->BindInt64(1, id);
                point->BindInt64(2, id);
                // Each vehicle is offset by 0.01 degrees of longitude, and each point moves a
                // further 1e-5.
                point->BindDouble(3, -90.2 + v * 0.01 + s * 1e-5);
                point->BindDouble(4, 38.6 + s * 1e-5);
                point->BindInt64(5, date);
                // Packs t as hhmmss, for example t = 30725 gives 8·10000 + 32·100 + 5 = 83205.
                point->BindInt64(6, (t / 3600) * 10000 + (t / 60 % 60) * 100 + t % 60);
                // Speed cycles through 30 to 49.
                point->BindDouble(7, 30.0 + s % 20);
                if (!point->Run()) {
                    *error = point->LastErrorText();
                    return false;
                }
            }
        }
    }
    // The prepared statements are released before the commit and the close, so none is left open
    // on the connection.
    track.reset();
    download.reset();
    point.reset();
    if (!database.Commit()) {
        *error = database.LastErrorText();
        return false;
    }
    database.Close();
    return true;
}

// Runs SQL through the sqlite3 tool; seconds, or -1.
double RunSqlite3(const QString& path, const QString& sql, QString* output = nullptr)
{
    QProcess p;
    QElapsedTimer timer;
    // The timer starts before the process does, so the tool's times include its launch.
    timer.start();
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), path});
    if (!p.waitForStarted()) return -1;
    p.write(sql.toUtf8());
    // Closing stdin ends the tool's input, so it exits after the SQL; without this,
    // waitForFinished(-1) would wait with no timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        fprintf(stderr, "sqlite3: %s\n", p.readAllStandardError().constData());
        return -1;
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    // Output is read only after a successful run and trimmed; for a multi-statement script it can
    // hold several lines.
    if (output) *output = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return seconds;
}

// Count and checksum of the kept rows of the three tables.
QString KeptFingerprint(const QString& path)
{
    QString out;
    // The checksum sums TrackID × 7 + RCVTime + RCVDate over the points and the ids over the other
    // two tables; TOTAL returns a float, and 0.0 for an empty table.
    RunSqlite3(path,
               QStringLiteral("SELECT (SELECT COUNT(*) || ':' || TOTAL(TrackID * 7 + RCVTime + RCVDate) FROM "
                              "GPSCoordinates) || '/' || (SELECT COUNT(*) || ':' || TOTAL(TrackID) FROM "
                              "EmployeeTrackActivity) || '/' || (SELECT COUNT(*) || ':' || TOTAL(DownloadID) FROM "
                              "DownloadTrackingTable);"),
               &out);
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options o;
    if (const auto status = ParseOptions(app.arguments(), o)) return *status;
    // The directory and everything in it are removed when temp goes out of scope, including a
    // directory made under --workdir.
    QTemporaryDir temp(o.workdir.isEmpty() ? QDir::tempPath() + QStringLiteral("/purge_bench-XXXXXX")
                                           : o.workdir + QStringLiteral("/purge_bench-XXXXXX"));
    if (!temp.isValid()) return 2;
    const QString path = temp.filePath(QStringLiteral("tracking.db"));
    const QString copy = temp.filePath(QStringLiteral("copy.db"));
    NewDatabaseSpec spec;
    spec.path = path;
    spec.adminName = QStringLiteral("admin");
    spec.adminPassword = QStringLiteral("admin");
    spec.databasePassword = kDefaultDBPassword;
    const QString made = MakeDatabase(spec);
    if (!made.isEmpty()) {
        fprintf(stderr, "makedb: %s\n", qPrintable(made));
        return 2;
    }
    const QDate first(2025, 1, 1);
    QString error;
    if (!Fill(path, o, first, &error)) {
        fprintf(stderr, "fill: %s\n", qPrintable(error));
        return 2;
    }
    // The cutoff is the last purged day: with days 365 and keep 30, first.addDays(334) is
    // 2025-12-01, i.e. 20251201. Days 0 to 334 are deleted and the 30 days from December 2 are
    // kept.
    const long cutoff = FieldDate(first.addDays(o.days - o.keepDays - 1));
    const qint64 sizeBefore = QFileInfo(path).size();
    // With the defaults, total is 26,280,000 and kept is 2,160,000.
    const qint64 total = static_cast<qint64>(o.vehicles) * o.days * o.pointsPerDay;
    const qint64 kept = static_cast<qint64>(o.vehicles) * o.keepDays * o.pointsPerDay;
    // The copy is made before either side runs, so both start from identical files.
    if (!QFile::copy(path, copy)) return 2;

    const QString pragmas = QStringLiteral("PRAGMA journal_mode=WAL;\nPRAGMA synchronous=NORMAL;\n");
    QString counted;
    const double sqliteCount = RunSqlite3(
        copy, pragmas + QStringLiteral("SELECT count(*) FROM GPSCoordinates WHERE RCVDate <= %1;\n").arg(cutoff), &counted);
    const double sqliteDelete = RunSqlite3(
        copy, pragmas + QStringLiteral("BEGIN;\nDELETE FROM GPSCoordinates WHERE RCVDate <= %1;\n"
                                       "DELETE FROM EmployeeTrackActivity WHERE TrackingDate <= %1;\n"
                                       "DELETE FROM DownloadTrackingTable WHERE DownloadStartingDate <= %1;\nCOMMIT;\n")
                           .arg(cutoff));
    // Setup failures, including either tool run, exit with 2; a mismatch in the results exits with
    // 1.
    if (sqliteCount < 0 || sqliteDelete < 0) return 2;

    // The peak is reset here, so it covers the count, the purge and the compaction but not the
    // fill.
    ResetPeakRss();
    QElapsedTimer timer;
    timer.start();
    const long count = GetRecordsEffectedByPurge(path, kDefaultDBPassword, cutoff, &error);
    const double countSeconds = timer.nsecsElapsed() / 1e9;

    timer.restart();
    // A failed purge is reported but the run goes on; the compaction and fingerprints still run
    // and the result cannot be same.
    const bool purged = PurgeRecords(path, kDefaultDBPassword, cutoff, &error);
    const double purgeSeconds = timer.nsecsElapsed() / 1e9;
    if (!purged) fprintf(stderr, "purge: %s\n", qPrintable(error));
    const qint64 sizeAfterPurge = QFileInfo(path).size();
    timer.restart();
    clsDBUtil util(QStringLiteral("/db ") + path);
    // Success and ErrorMsg are read after Compact to judge the compaction.
    util.Compact();
    const double compactSeconds = timer.nsecsElapsed() / 1e9;
    if (!util.Success) fprintf(stderr, "compact: %s\n", qPrintable(util.ErrorMsg));
    const double peak = PeakRssMb();
    const qint64 sizeAfterCompact = QFileInfo(path).size();

    // Both fingerprints are taken after their deletes, so only the kept rows are compared.
    const QString ours = KeptFingerprint(path);
    const QString theirs = KeptFingerprint(copy);
    if (ours != theirs) fprintf(stderr, "kept rows differ: %s vs %s\n", qPrintable(ours), qPrintable(theirs));
    // The tool also prints the journal mode set by the pragma: the count is the last line.
    const qlonglong toolCount = counted.split(QLatin1Char('\n')).last().trimmed().toLongLong();
    // A run passes only if the purge and the compaction succeeded, the kept rows match and the
    // tool's count equals PurgeTrackingData's count.
    const bool same = purged && util.Success && ours == theirs && toolCount == count;
    // The size limit is 1.1 times the file size scaled by the kept share; for 1000 MB before and
    // 30 of 365 days kept, that is about 90 MB. It is only printed and does not affect same.
    const double sizeLimit = 1.1 * sizeBefore * static_cast<double>(kept) / static_cast<double>(total);
    printf("points=%lld kept=%lld counted=%ld count_s=%.3f sqlite3_count_s=%.3f count_ratio=%.2f "
           "purge_s=%.3f sqlite3_delete_s=%.3f purge_ratio=%.2f compact_s=%.3f size_before_mb=%.1f "
           "size_after_purge_mb=%.1f size_after_compact_mb=%.1f size_limit_mb=%.1f peak_rss_mb=%.1f same_kept_rows=%s\n",
           total, kept, count, countSeconds, sqliteCount, countSeconds / sqliteCount, purgeSeconds, sqliteDelete,
           purgeSeconds / sqliteDelete, compactSeconds, sizeBefore / 1048576.0, sizeAfterPurge / 1048576.0,
           sizeAfterCompact / 1048576.0, sizeLimit / 1048576.0, peak, same ? "yes" : "no");
    // Exit code 0 means the runs matched and 1 means they did not.
    return same ? 0 : 1;
}
