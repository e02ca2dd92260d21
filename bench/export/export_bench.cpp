// Times a GPS export in main-program mode (8 fields) of one subject.
//
//   export_bench --points N [--track-points K] [--workdir DIR]
//     makes a database with one subject and N points in tracks of K (20,000;
//     plus one point at -1 per track, which the export leaves out), reads
//     the first 20 rows as Scan Database does, exports them all through the
//     classes the export window uses, then times the sqlite3 shell's -csv
//     output of the equivalent join into a file.
//
// Prints: first_rows_ms=F first_rows_held=H first_rows_rss_mb=R (the wait
// before Scan Database shows its rows, the points then read and not handed
// out, the peak memory by then), then rows=N export_seconds=S
// sqlite_seconds=T ratio=S/T peak_rss_mb=M; ratio is ours over theirs (the
// export's time over sqlite3's), as in the other benchmarks: below 1 the
// export is the faster. Then export_cpu_seconds=C sqlite_cpu_seconds=D
// cpu_ratio=C/D: the processor time of each, which a machine busy with other
// work sways less than the time on the clock.
// Exit status 1 when the two row counts differ.
#include "bench/BenchMemory.h"
#include "core/globals.h"
#include "export/PonteraServices.h"
#include "export/cExportRun.h"
#include "export/cGpsSource.h"
#include "tools/cli/CommandLine.h"
#include "tools/makedb/MakeDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {

// Processor seconds (user and system) of this process, or of its finished
// children: on a shared machine they vary less than the time on the clock.
double CpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long CountLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    long lines = 0;
    char buffer[1 << 16];
    qint64 n;
    while ((n = f.read(buffer, sizeof buffer)) > 0)
        for (qint64 i = 0; i < n; ++i) lines += buffer[i] == '\n';
    return lines;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    cCommandLine line(QStringLiteral("export_bench"),
                      QStringLiteral("usage: export_bench [--points N] [--track-points K] [--workdir DIR]\n"
                                     "  Times a GPS export of N points (100000) of one subject, against the sqlite3\n"
                                     "  shell's CSV output of the same join.\n"
                                     "  --track-points  points a track (20000)\n"
                                     "  --workdir  keeps the database (bench.db) and files there\n"),
                      {QStringLiteral("--points"), QStringLiteral("--track-points"), QStringLiteral("--workdir")});
    if (const auto status = line.Parse(app.arguments().mid(1))) return *status;
    const auto pointCount = line.OptionCount(QStringLiteral("--points"), 100000);
    if (!pointCount) return 2;
    const long points = *pointCount;
    const auto trackPoints = line.OptionCount(QStringLiteral("--track-points"), 20000);
    if (!trackPoints) return 2;
    QString workdir = line.Value(QStringLiteral("--workdir"));
    QTemporaryDir temp;
    if (workdir.isEmpty()) workdir = temp.path();
    const QString dbPath = workdir + QStringLiteral("/bench.db");
    QFile::remove(dbPath);
    const QString made = MakeDatabase({dbPath, "admin", "admin", kDefaultDBPassword});
    if (!made.isEmpty()) {
        std::fprintf(stderr, "makedb: %s\n", qPrintable(made));
        return 2;
    }

    db::cDatabase database;
    if (!database.Open(dbPath, kDefaultDBPassword)) return 2;
    {
        db::cTransaction tx(database);
        database.Execute("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (1, 'Ann Lee')");
        database.Execute("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier) VALUES (1, 'Van 1')");
        auto track = database.Prepare("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) VALUES (?, 1, 1, ?)");
        auto point = database.Prepare("INSERT INTO GPSCoordinates (TrackID, DownloadID, Longitude, Latitude, RCVDate, RCVTime, Speed) VALUES (?, 1, ?, ?, ?, ?, ?)");
        long written = 0;
        for (int t = 1; written < points; ++t) {
            const int date = 20040101 + (t - 1) % 28 + ((t - 1) / 28) * 100;
            track->Execute({t, date});
            point->Execute({t, -1.0, 33.0, date, 0, 0.0});
            for (long i = 0; i < *trackPoints && written < points; ++i, ++written)
                point->Execute({t, -84.0 - double(i) * 1e-5, 33.0 + double(i) * 1e-5, date, qlonglong(60000 + i),
                                12.5 + double(i % 40)});
        }
        tx.Commit();
    }
    database.Close();

    ResetPeakRss();
    pontera::gsIniFile = QStringLiteral("orvane.ini");
    gsDBFolder = workdir + QLatin1Char('/');
    gsDBName = QStringLiteral("bench.db");
    gsDBPassword = kDefaultDBPassword;
    if (!pontera::OpenExportDatabase()) return 2;
    pontera::cGpsSource source(*goDatabase);
    pontera::ExportSelection selection;
    selection.byDate = true;
    selection.start = 20000101;
    selection.stop = 20991231;
    selection.subjects = {1};
    std::vector<pontera::ExportColumn> columns;
    for (const char* name : {"Assigned To", "Unit Identifier", "TrackID", "Longitude", "Latitude", "Time", "Date", "Speed"}) {
        const bool text = QLatin1String(name) == QLatin1String("Assigned To") || QLatin1String(name) == QLatin1String("Unit Identifier");
        columns.push_back({name, name, text ? "Text" : "Number"});
    }
    pontera::ExportRunHooks hooks;
    hooks.ask = [](const QString&) { return 6; };
    const QString out = workdir + QStringLiteral("/export.txt");
    QElapsedTimer timer;
    {
        // Scan Database's first wait: its 20 rows.
        QStringList names;
        for (const auto& c : columns) names << c.fieldName;
        timer.start();
        source.Start(selection, names);
        QStringList values;
        for (int row = 0; row < 20 && source.Next(values); ++row) {
        }
        const double firstMs = double(timer.nsecsElapsed()) / 1e6;
        std::printf("first_rows_ms=%.3f first_rows_held=%zu first_rows_rss_mb=%.1f\n", firstMs, source.PointsHeld(),
                    PeakRssMb());
        std::fflush(stdout);
    }
    if (qEnvironmentVariableIsSet("EXPORT_BENCH_READ_ONLY")) {
        timer.start();
        QStringList names;
        for (const auto& c : columns) names << c.fieldName;
        source.Start(selection, names);
        QStringList values;
        long n = 0;
        while (source.Next(values)) ++n;
        std::printf("read only: %ld rows in %.3f s\n", n, timer.elapsed() / 1000.0);
    }
    const double cpuBefore = CpuSeconds(RUSAGE_SELF);
    timer.start();
    const pontera::ExportRunResult result = pontera::RunExport(source, selection, columns, out, true, hooks);
    const double exportSeconds = timer.elapsed() / 1000.0;
    const double exportCpu = CpuSeconds(RUSAGE_SELF) - cpuBefore;
    const double rss = PeakRssMb();
    pontera::CloseExportDatabase();
    if (result.outcome != pontera::ExportRunResult::Outcome::Written) {
        std::fprintf(stderr, "export: %s\n", qPrintable(result.status));
        return 2;
    }

    const QString sql = QStringLiteral(
        "SELECT e.Name, v.VehicleIdentifier, g.TrackID, g.Longitude, g.Latitude, g.RCVTime, g.RCVDate, g.Speed"
        " FROM EmployeeTrackActivity t JOIN GPSCoordinates g ON g.TrackID = t.TrackID"
        " LEFT JOIN EmployeeInfo e ON e.EmployeeNumber = t.EmployeeNumber"
        " LEFT JOIN VehicleInfo v ON v.VehicleNumber = t.VehicleNumber"
        " WHERE t.EmployeeNumber = 1 AND t.VehicleNumber = 1 AND t.TrackingDate BETWEEN 20000101 AND 20991231"
        " AND g.Longitude <> -1 AND g.Latitude <> -1 ORDER BY t.TrackingDate, t.TrackID, g.RCVDate, g.RCVTime;");
    const QString sqliteOut = workdir + QStringLiteral("/sqlite.csv");
    QProcess shell;
    shell.setStandardOutputFile(sqliteOut);
    timer.restart();
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-csv"), dbPath, sql});
    shell.waitForFinished(-1);
    const double sqliteSeconds = timer.elapsed() / 1000.0;
    const double sqliteCpu = CpuSeconds(RUSAGE_CHILDREN);

    const long exportRows = CountLines(out) - 1;
    const long sqliteRows = CountLines(sqliteOut);
    std::printf("rows=%ld export_seconds=%.3f sqlite_seconds=%.3f ratio=%.2f peak_rss_mb=%.1f\n", exportRows,
                exportSeconds, sqliteSeconds, sqliteSeconds > 0 ? exportSeconds / sqliteSeconds : 0.0, rss);
    std::printf("export_cpu_seconds=%.3f sqlite_cpu_seconds=%.3f cpu_ratio=%.2f\n", exportCpu, sqliteCpu,
                sqliteCpu > 0 ? exportCpu / sqliteCpu : 0.0);
    if (exportRows != sqliteRows || exportRows != points) {
        std::fprintf(stderr, "row counts differ: export %ld, sqlite3 %ld, points %ld\n", exportRows, sqliteRows, points);
        return 1;
    }
    return 0;
}
