// Times the road of a tracker file through processing.
//
//   processing_bench --points N [--records R] [--stored S] [--workdir DIR]
//     makes a fresh database, registers one unit, writes a tracker file of N
//     GPS points (a drive of one day per 20,000 points with stops, ignition
//     records and power-on markers) and R records keyed in at the unit (jobs,
//     clock entries, odometer readings, inventory entries and marks in turn,
//     at the moments of evenly spaced points), with S rows of other vehicles
//     on file in each table of such records, processes it with the driver
//     the processing window uses, then times the sqlite3 tool's .import of
//     the same points into a fresh copy of the database.
//   processing_bench --ini FILE --file TRACKERFILE
//     processes an existing file against the database the settings name.
//
// Prints one line: result=R points=N process_seconds=S [import_seconds=T
// ratio=S/T] peak_rss_mb=M, and a line saying what they are; then the
// phases of processing and its CPU time, with their legend. Exit status 0
// only when the result is 0.
#include "bench/BenchMemory.h"
#include "core/COM_Error.h"
#include "core/globals.h"
#include "platform/ini/IniFile.h"
#include "processing/COM_Processing.h"
#include "processing/ProcessingPhases.h"
#include "tools/cli/CommandLine.h"
#include "tools/makedb/MakeDatabase.h"
#include "tools/unitsim/DriveGenerator.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sys/resource.h>

namespace {

struct BenchWindow : ProcessingProgress {
    void SetStatusText(const QString&) override {}
    void SetProgressValue(int) override {}
    void ServeEvents() override { QCoreApplication::processEvents(); }
};

bool RegisterUnit(QString& error)
{
    db::cDatabase& d = *goDAO->Db;
    const bool ok =
        d.Execute(QStringLiteral("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (1, 'Bench Driver')"))
        && d.Execute(QStringLiteral("INSERT INTO VehicleInfo (VehicleNumber, TrackerSerialNumber, DriverNumber) "
                                    "VALUES (1, 'BENCH1', 1)"))
        && d.Execute(QStringLiteral("INSERT INTO VehicleIssue (VehicleIssueID, VehicleNumber, EmployeeID, "
                                    "StartDateofIssue, EndDateofIssue, StartTimeofIssue, EndTimeofIssue) "
                                    "VALUES (1, 1, 1, 20000101, 20991231, 0, 235959)"));
    if (!ok)
        error = d.LastErrorText();
    return ok;
}

// A record keyed in at the unit at the moment and place of a point line
// ("$,HHMMSS,lat,N,lon,W,speed,DDMMYY"): the n-th of jobs in, clock-ins,
// odometer readings, inventory entries, marks and jobs out in turn.
QByteArray KeyedRecordAt(const QByteArray& point, long n)
{
    const QList<QByteArray> f = point.trimmed().split(',');
    if (f.size() < 8)
        return QByteArray();
    const QByteArray& time = f.at(1);
    const QByteArray& date = f.at(7);
    const QByteArray number = QByteArray::number(n);
    switch (n % 6) {
    case 0: return "!JIN:1,0," + time + "," + date + "\r\n";
    case 1: return "!TIN:1,0," + time + "," + date + "\r\n";
    case 2: return "!ODO:" + number + ",1,0," + time + "," + date + "\r\n";
    case 3: return "!INV:1,0," + number + ",5," + time + "," + date + "\r\n";
    case 4: return "!MRK:1,9," + time + "," + f.at(2) + "," + f.at(3) + "," + f.at(4) + "," + f.at(5) + ",x," + date + "\r\n";
    default: return "!JOUT:1,0," + time + "," + date + "\r\n";
    }
}

// The shared drive generator behind the benchmark's own header, with the
// keyed records after evenly spaced points.
bool WriteTrackerFile(const QString& path, long points, long records)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("*E1\r\n*V1\r\n*D20240101\r\n*T060000\r\n}3.0\r\n@BENCH1\r\n");
    DriveOptions drive;
    drive.points = points;
    if (records <= 0)
        return WriteDriveRecords(f, drive) && f.error() == QFile::NoError;
    const QByteArray all = DriveRecords(drive);
    const long every = std::max<long>(1, points / records);
    long point = 0;
    long written = 0;
    for (qsizetype at = 0; at < all.size();) {
        qsizetype end = all.indexOf('\n', at);
        end = end < 0 ? all.size() : end + 1;
        const QByteArray line = all.mid(at, end - at);
        f.write(line);
        if (line.startsWith("$,") && ++point % every == 0 && written < records)
            f.write(KeyedRecordAt(line, written++));
        at = end;
    }
    return f.error() == QFile::NoError;
}

// Rows of other vehicles in each table of keyed records, spread over six
// years: what a database in use holds.
bool FillKeyedTables(long rows, QString& error)
{
    if (rows <= 0)
        return true;
    db::cDatabase& d = *goDAO->Db;
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) ");
    const QString date = QStringLiteral("(2019 + i % 6) * 10000 + (1 + i % 12) * 100 + (1 + i % 28)");
    const QString time = QStringLiteral("(i % 24) * 10000 + (i % 60) * 100");
    const QString vehicle = QStringLiteral("(2 + i % 200)");
    const QString statements[] = {
        QStringLiteral("INSERT INTO JobTimeRecords (NewTimeRecordID, Date, Time, VehicleBlock, EmployeeBlock, "
                       "EmployeeNumber, CustomerNumber, IsJobInRecord, OdometerReading, DownloadID) "
                       "SELECT i, %1, %2, %3, 1, 1, 0, 1, 0, 0 FROM n"),
        QStringLiteral("INSERT INTO JobTimeUnIssued (TimeUnIssuedId, Date, Time, UnAssignedVehicle, UnAssignedEmployee, "
                       "EmployeeNumber, CustomerNumber, IsJobInRecord, OdometerReading, DownloadID) "
                       "SELECT i, %1, %2, %3, 1, 99, 0, 1, 0, 0 FROM n"),
        QStringLiteral("INSERT INTO InventoryUpdates (RecordID, Date, Time, VehicleBlock, EmployeeBlock, EmployeeID, "
                       "CustomerID, Quantity, InventoryNumber, DownloadID) SELECT i, %1, %2, %3, 1, 1, 0, 5, i, 0 FROM n"),
        QStringLiteral("INSERT INTO FieldMarkedLocations (MarkLocationID, Date, Time, Longitude, Latitude, Field1, Field2, "
                       "EmployeeNumberEntered, CustomerNumberEntered) "
                       "SELECT i, %1, %2, -87.6, 41.8, '9', '0', '1', %3 FROM n"),
    };
    for (const QString& sql : statements) {
        if (!d.Execute(numbers + sql.arg(date, time, vehicle), {qlonglong(rows)})) {
            error = d.LastErrorText();
            return false;
        }
    }
    return true;
}

bool RunTool(const QString& program, const QStringList& args, const QString& stdoutFile, QString& error)
{
    QProcess p;
    if (!stdoutFile.isEmpty())
        p.setStandardOutputFile(stdoutFile);
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error = program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

long Count(const QString& table)
{
    return goDAO->Db->Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
}

struct Timed {
    long result = 0;
    long points = 0;
    long keyed = 0;
    double seconds = 0;
    double cpuSeconds = 0;
    double peakRssMb = 0;
    ProcessingPhases phases;
};

double CpuSeconds(int who = RUSAGE_SELF)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The phases of the last run, on a line of their own; with the CPU time of
// the sqlite3 tool's import when there was one (a figure a busy machine
// disturbs less than the elapsed times).
void PrintPhases(const Timed& t, double importCpuSeconds = -1)
{
    const ProcessingPhases& p = t.phases;
    std::printf("phases: check_seconds=%.3f scan_seconds=%.3f records_seconds=%.3f finish_seconds=%.3f "
                "cpu_seconds=%.3f",
                p.checkNs / 1e9, p.scanNs / 1e9, p.recordsNs / 1e9, p.finishNs / 1e9, t.cpuSeconds);
    if (importCpuSeconds >= 0)
        std::printf(" import_cpu_seconds=%.3f cpu_ratio=%.2f", importCpuSeconds,
                    importCpuSeconds > 0 ? t.cpuSeconds / importCpuSeconds : 0.0);
    std::printf("\n(check: the content check before the run; scan: copy and count; records: read, interpret and "
                "insert; finish: record of the file, commit and sync; cpu: processing's CPU time%s)\n",
                importCpuSeconds >= 0 ? "; import_cpu: the sqlite3 tool's CPU time for its import" : "");
}

// Processes folder + name with the driver the processing window uses.
Timed ProcessTimed(const QString& folder, const QString& name)
{
    const QStringList keyedTables = {QStringLiteral("JobTimeRecords"), QStringLiteral("JobTimeUnIssued"),
                                     QStringLiteral("InventoryUpdates"), QStringLiteral("FieldMarkedLocations")};
    const auto keyedRows = [&keyedTables] {
        long n = 0;
        for (const QString& table : keyedTables)
            n += Count(table);
        return n;
    };
    const long before = Count(QStringLiteral("GPSCoordinates"));
    const long keyedBefore = keyedRows();
    BenchWindow window;
    gsProcessFileName = name;
    gsProcessFolder = folder;
    gbProcessingWindow = true;
    gbProcessingRun = true;
    ResetPeakRss();
    const double cpuBefore = CpuSeconds();
    QElapsedTimer timer;
    timer.start();
    Timed t;
    t.result = ProcessCurrentFile(name, folder, &window);
    t.seconds = timer.nsecsElapsed() / 1e9;
    t.cpuSeconds = CpuSeconds() - cpuBefore;
    t.phases = gProcessingPhases;
    t.peakRssMb = PeakRssMb();
    t.points = Count(QStringLiteral("GPSCoordinates")) - before;
    t.keyed = keyedRows() - keyedBefore;
    goDAO->DB_Close();
    return t;
}

int Fail(const QString& text)
{
    std::fprintf(stderr, "processing_bench: %s\n", qPrintable(text));
    return 2;
}

int GeneratedRun(long points, long records, long stored, QString workdir)
{
    QTemporaryDir temp;
    if (workdir.isEmpty()) {
        if (!temp.isValid())
            return Fail(QStringLiteral("no temporary folder"));
        workdir = temp.path();
    }
    QDir().mkpath(workdir);
    const QString base = QDir(workdir).absolutePath() + QLatin1Char('/');
    QDir().mkpath(base + QStringLiteral("proc"));
    QDir().mkpath(base + QStringLiteral("unproc"));
    gsDBFolder = base;
    gsDBName = QStringLiteral("bench.db");
    gsProcessPath = base + QStringLiteral("proc/");
    gsUnprocessedPath = base + QStringLiteral("unproc/");
    // A new database as the suite's creation tool makes it.
    QFile::remove(base + QStringLiteral("bench.db"));
    QString error = MakeDatabase({base + QStringLiteral("bench.db"), QStringLiteral("admin"),
                                  QStringLiteral("bench"), kDefaultDBPassword});
    if (!error.isEmpty())
        return Fail(error);
    QFile::remove(base + QStringLiteral("import.db"));
    if (!QFile::copy(base + QStringLiteral("bench.db"), base + QStringLiteral("import.db")))
        return Fail(QStringLiteral("cannot copy the fresh database"));
    goDAO = std::make_shared<cDAO>();
    if (!goDAO->DB_Connect(base + QStringLiteral("bench.db"), QStringLiteral("Zelk"), QStringLiteral("ADMIN"),
                           kDefaultDBPassword))
        return Fail(QStringLiteral("cannot open the database"));
    if (!RegisterUnit(error) || !FillKeyedTables(stored, error))
        return Fail(error);
    glUserID = 1;
    const QString name = QStringLiteral("BENCH.FP");
    if (!WriteTrackerFile(gsProcessPath + name, points, records))
        return Fail(QStringLiteral("cannot write the tracker file"));

    const Timed t = ProcessTimed(gsProcessPath, name);

    const QString csv = base + QStringLiteral("rows.csv");
    if (!RunTool(QStringLiteral("sqlite3"),
                 {QStringLiteral("-csv"), base + QStringLiteral("bench.db"),
                  QStringLiteral("SELECT TrackID, DownloadID, Longitude, Latitude, RCVDate, RCVTime, Speed, "
                                 "TimeDeviation, PowerOnOFF, TrackStartStop FROM GPSCoordinates")},
                 csv, error))
        return Fail(error);
    const double childCpuBefore = CpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer timer;
    timer.start();
    if (!RunTool(QStringLiteral("sqlite3"),
                 {base + QStringLiteral("import.db"), QStringLiteral(".mode csv"),
                  QStringLiteral(".import ") + csv + QStringLiteral(" GPSCoordinates")},
                 QString(), error))
        return Fail(error);
    const double importSeconds = timer.nsecsElapsed() / 1e9;
    const double importCpuSeconds = CpuSeconds(RUSAGE_CHILDREN) - childCpuBefore;
    std::printf("result=%ld points=%ld keyed_rows=%ld process_seconds=%.3f import_seconds=%.3f ratio=%.2f "
                "peak_rss_mb=%.1f\n"
                "(result: processing's code, 0 = stored; keyed_rows: job, clock, odometer, inventory and mark rows "
                "stored; ratio = process_seconds / import_seconds, the sqlite3 tool's .import of the same points; "
                "peak_rss_mb: peak memory while processing)\n",
                t.result, t.points, t.keyed, t.seconds, importSeconds,
                importSeconds > 0 ? t.seconds / importSeconds : 0.0, t.peakRssMb);
    PrintPhases(t, importCpuSeconds);
    return t.result == 0 ? 0 : 1;
}

int FileRun(const QString& ini, const QString& file)
{
    SetDefaultIniFile(QFileInfo(ini).absoluteFilePath());
    if (!SetGlobalsFromINIFile())
        return Fail(QStringLiteral("the settings file names no database"));
    goDAO = std::make_shared<cDAO>();
    if (!goDAO->DB_Connect(DatabasePath(), QStringLiteral("Zelk"), QStringLiteral("ADMIN"), gsDBPassword))
        return Fail(QStringLiteral("cannot open ") + DatabasePath());
    const QFileInfo info(file);
    const QString folder = info.absolutePath() + QLatin1Char('/');
    const Timed t = ProcessTimed(folder, info.fileName());
    std::printf("result=%ld points=%ld process_seconds=%.3f peak_rss_mb=%.1f\n"
                "(result: processing's code, 0 = stored; peak_rss_mb: peak memory while processing)\n",
                t.result, t.points, t.seconds, t.peakRssMb);
    PrintPhases(t);
    return t.result == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SetProgramName(QStringLiteral("orvane"));
    cCommandLine line(QStringLiteral("processing_bench"),
                      QStringLiteral("usage: processing_bench --points N [--records R] [--stored S] [--workdir DIR]\n"
                                     "       processing_bench --ini FILE --file TRACKERFILE\n"
                                     "  Times a tracker file of N generated points through processing, against the\n"
                                     "  sqlite3 tool's .import of the same rows; or processes an existing file.\n"
                                     "  --records  R job, clock, odometer, inventory and mark records in the file\n"
                                     "  --stored   S rows of other vehicles on file in each table of such records\n"
                                     "  --workdir  keeps the database (bench.db) and files there\n"),
                      {QStringLiteral("--points"), QStringLiteral("--records"), QStringLiteral("--stored"),
                       QStringLiteral("--workdir"), QStringLiteral("--ini"), QStringLiteral("--file")});
    if (const auto status = line.Parse(app.arguments().mid(1))) return *status;
    if (line.Has(QStringLiteral("--points"))) {
        const auto points = line.OptionCount(QStringLiteral("--points"), 0);
        const auto records = line.OptionCount(QStringLiteral("--records"), 0, 0);
        const auto stored = line.OptionCount(QStringLiteral("--stored"), 0, 0);
        if (!points || !records || !stored) return 2;
        return GeneratedRun(*points, *records, *stored, line.Value(QStringLiteral("--workdir")));
    }
    if (line.Has(QStringLiteral("--ini")) && line.Has(QStringLiteral("--file")))
        return FileRun(line.Value(QStringLiteral("--ini")), line.Value(QStringLiteral("--file")));
    return line.Fail(QStringLiteral("give --points N, or --ini FILE and --file TRACKERFILE (see --help)"));
}
