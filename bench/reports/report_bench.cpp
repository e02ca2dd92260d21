// Times a GPS report compilation.
//
//   report_bench [--points N] [--days D] [--report 1|21|31] [--workdir DIR]
//     makes a fresh database, one vehicle, employee and issue, and writes N
//     points directly: one track a day, a point every second while driving
//     around the town of the street-map tests at 0 to 70 mph, stops of 1 to
//     15 minutes between drives (about 60 a day, fewer when the points fill
//     the day: at 2.6 million points in 31 days each stop is then about a
//     minute long; some in fixed locations), power on after a stop now and
//     then.
//     Then it times (a) a plain read of the compiler's six columns of those
//     rows through one prepared statement of the sqlite3 C API and (b) the
//     report run (interval 1 minute, maximum speed 55) up to its commit,
//     with street addresses from the town map, twice: with the run's own
//     number of read-ahead workers, and with one.
//
// Prints: result points tracks rows compile_seconds read_seconds ratio
// peak_rss_mb (peak resident memory from the start of the compile), then
// compile_cpu_seconds (all threads of the process), read_cpu_seconds, the
// one-worker run's one_worker_seconds, one_worker_cpu_seconds and
// one_worker_ratio (its seconds over the read's), and cpu_ratio (its CPU
// time over the read's, which a busy machine disturbs least); the machine's
// load average closes the line.
#include "bench/BenchMemory.h"
#include "core/COM_Error.h"
#include "core/globals.h"
#include "platform/db/cDAO.h"
#include "platform/db/cDatabase.h"
#include "platform/streetmap/cMapSearch.h"
#include "platform/streetmap/cOsmReader.h"
#include "reports/cReportRun.h"
#include "tools/cli/CommandLine.h"
#include "tools/makedb/MakeDatabase.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <random>
#include <sqlite3.h>
#include <ctime>

namespace {

// CPU time of every thread of the process, in seconds.
double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

double LoadAverage()
{
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

int Fail(const QString& text)
{
    std::fprintf(stderr, "report_bench: %s\n", qPrintable(text));
    return 2;
}

// The street address as the report asks for it, from the town's map.
class TownAddresses : public ReportAddressLookup {
public:
    explicit TownAddresses(const streetmap::MapDataList& data) : m_search(data) {}
    QString FindClosest(double lon, double lat) override
    {
        const QStringList f = m_search.FindClosestAddress(lon, lat, 0.03).split(QLatin1Char('\t'));
        if (f.size() < 5 || f[0].isEmpty()) return QString();
        auto field = [&](int i) { return f[i] == QLatin1String("N/A") ? QString() : f[i]; };
        return field(2) + QLatin1Char(' ') + f[0] + QLatin1Char(' ') + field(1) + QStringLiteral(", ") + field(3)
               + QLatin1Char(' ') + field(4);
    }
private:
    streetmap::cMapSearch m_search;
};

long Time(long seconds) { return seconds / 3600 * 10000 + seconds / 60 % 60 * 100 + seconds % 60; }

// Writes the vehicle, its driver and the points; answers the number of tracks.
long WritePoints(db::cDatabase& d, long points, long days, long firstDate, QString& error)
{
    constexpr double kMinLon = -89.546, kMaxLon = -89.454, kMinLat = 38.460, kMaxLat = 38.540;
    db::cTransaction tx(d);
    const bool ok =
        d.Execute(QStringLiteral("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (1, 'Bench Driver')"))
        && d.Execute(QStringLiteral("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier, TrackerSerialNumber, "
                                    "DriverNumber) VALUES (1, 'Bench Van', 'BENCH1', 1)"))
        && d.Execute(QStringLiteral("INSERT INTO VehicleIssue (VehicleIssueID, VehicleNumber, EmployeeID, "
                                    "StartDateofIssue, EndDateofIssue, StartTimeofIssue, EndTimeofIssue) "
                                    "VALUES (1, 1, 1, 20000101, 20991231, 0, 235959)"))
        && d.Execute(QStringLiteral("INSERT INTO DownloadTrackingTable (DownloadID) VALUES (1)"));
    if (!ok) {
        error = d.LastErrorText();
        return -1;
    }
    std::mt19937 rng(20260105);
    std::uniform_int_distribution<int> gapMinutes(1, 15);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Fixed locations: a few places the drives stop at.
    std::vector<std::pair<double, double>> places;
    for (int i = 0; i < 12; ++i) {
        const double lon = kMinLon + 0.01 + unit(rng) * (kMaxLon - kMinLon - 0.02);
        const double lat = kMinLat + 0.01 + unit(rng) * (kMaxLat - kMinLat - 0.02);
        places.push_back({lon, lat});
        d.Execute(QStringLiteral("INSERT INTO CommonLocations (LocationName, Longitude, Latitude, Field2) VALUES (?,?,?,'3')"),
                  {QStringLiteral("Customer %1").arg(i + 1), lon, lat});
    }
    auto insert = d.Prepare(QStringLiteral(
        "INSERT INTO GPSCoordinates (TrackID, DownloadID, Longitude, Latitude, RCVDate, RCVTime, Speed, PowerOnOFF) "
        "VALUES (?,1,?,?,?,?,?,?)"));
    auto track = d.Prepare(QStringLiteral(
        "INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) VALUES (?,1,1,?)"));
    if (!insert || !track) {
        error = d.LastErrorText();
        return -1;
    }
    const QDate first = QDate::fromString(QString::number(firstDate), QStringLiteral("yyyyMMdd"));
    double lon = (kMinLon + kMaxLon) / 2, lat = (kMinLat + kMaxLat) / 2, heading = 0, speed = 30;
    long written = 0;
    for (long day = 0; day < days; ++day) {
        const long perDay = points / days + (day < points % days ? 1 : 0);
        const long date = first.addDays(day).toString(QStringLiteral("yyyyMMdd")).toLong();
        track->Execute({qlonglong(day + 1), qlonglong(date)});
        // About 60 stops of 1 to 15 minutes, as many as the day leaves room for.
        const long room = 86399 - 60 - perDay;
        const long stops = std::clamp(room / 61, 0L, 60L);
        const long legLength = perDay / (stops + 1) + 1;
        long second = 60;
        for (long k = 0; k < perDay; ++k, ++second) {
            if (k > 0 && k % legLength == 0 && stops > 0) {
                long gap = gapMinutes(rng) * 60;
                gap = std::min(gap, std::max(61L, room / stops));
                second += gap;
                if (unit(rng) < 0.25) {  // some stops are at a fixed location
                    const auto& p = places[size_t(rng() % places.size())];
                    lon = p.first;
                    lat = p.second;
                }
            }
            speed = std::clamp(speed + (unit(rng) - 0.5) * 6.0, 0.0, 70.0);
            heading += (unit(rng) - 0.5) * 0.3;
            const double step = speed / 3600.0 / 55.0;  // degrees per second, roughly
            lon += step * std::cos(heading);
            lat += step * std::sin(heading);
            if (lon < kMinLon || lon > kMaxLon) { heading = M_PI - heading; lon = std::clamp(lon, kMinLon, kMaxLon); }
            if (lat < kMinLat || lat > kMaxLat) { heading = -heading; lat = std::clamp(lat, kMinLat, kMaxLat); }
            const bool powerOn = k > 0 && k % legLength == 0 && unit(rng) < 0.3;
            insert->BindInt64(1, day + 1);
            insert->BindDouble(2, lon);
            insert->BindDouble(3, lat);
            insert->BindInt64(4, date);
            insert->BindInt64(5, Time(std::min(second, 86399L)));
            insert->BindDouble(6, std::round(speed * 10) / 10);
            if (powerOn) insert->BindText(7, QStringLiteral("ON"));
            else insert->BindNull(7);
            if (!insert->Run()) {
                error = insert->LastErrorText();
                return -1;
            }
            ++written;
        }
    }
    if (!tx.Commit()) {
        error = d.LastErrorText();
        return -1;
    }
    return days;
}

// The plain read of the compiler's columns, through the sqlite3 C API.
double PlainRead(const QString& path, long firstDate, long lastDate, long& rows, double& cpuSeconds)
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    QElapsedTimer timer;
    timer.start();
    const double cpu = ProcessCpuSeconds();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h,
                       "SELECT RCVDate, RCVTime, Speed, Longitude, Latitude, PowerOnOFF FROM GPSCoordinates "
                       "WHERE RCVDate >= ? AND RCVDate <= ? ORDER BY TrackID, RCVDate, RCVTime",
                       -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, firstDate);
    sqlite3_bind_int64(st, 2, lastDate);
    rows = 0;
    double sink = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        sink += double(sqlite3_column_int64(st, 0)) + double(sqlite3_column_int64(st, 1)) + sqlite3_column_double(st, 2)
                + sqlite3_column_double(st, 3) + sqlite3_column_double(st, 4);
        if (sqlite3_column_text(st, 5)) sink += 1;
        ++rows;
    }
    sqlite3_finalize(st);
    const double seconds = timer.nsecsElapsed() / 1e9;
    cpuSeconds = ProcessCpuSeconds() - cpu;
    sqlite3_close(h);
    return sink == -1 ? 0 : seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SetProgramName(QStringLiteral("report_bench"));
    cCommandLine line(QStringLiteral("report_bench"),
                      QStringLiteral("usage: report_bench [--points N] [--days D] [--report 1|21|31] [--workdir DIR]\n"
                                     "  Compiles a report over D days (31) of N points (2600000) of one vehicle,\n"
                                     "  timed against a plain read of the same rows.\n"
                                     "  --workdir  keeps the database (bench.db) there\n"),
                      {QStringLiteral("--points"), QStringLiteral("--days"), QStringLiteral("--report"),
                       QStringLiteral("--workdir")});
    if (const auto status = line.Parse(app.arguments().mid(1))) return *status;
    const auto pointCount = line.OptionCount(QStringLiteral("--points"), 2600000);
    const auto dayCount = line.OptionCount(QStringLiteral("--days"), 31);
    const auto reportNumber = line.OptionCount(QStringLiteral("--report"), 1);
    if (!pointCount || !dayCount || !reportNumber) return 2;
    const long points = *pointCount, days = *dayCount, report = *reportNumber;
    QString workdir = line.Value(QStringLiteral("--workdir"));
    if (report != 1 && report != 21 && report != 31) return line.Fail(QStringLiteral("--report takes 1, 21 or 31"));

    QTemporaryDir temp;
    if (workdir.isEmpty()) workdir = temp.path();
    QDir().mkpath(workdir);
    const QString base = QDir(workdir).absolutePath() + QLatin1Char('/');
    QFile::remove(base + QStringLiteral("bench.db"));
    gsDBFolder = base;
    gsDBName = QStringLiteral("bench.db");
    gsDBPassword = kDefaultDBPassword;
    QString error = MakeDatabase({base + QStringLiteral("bench.db"), QStringLiteral("admin"), QStringLiteral("bench"),
                                  kDefaultDBPassword});
    if (!error.isEmpty()) return Fail(error);
    goDAO = std::make_shared<cDAO>();
    if (!goDAO->DB_Connect(DatabasePath(), QStringLiteral("Zelk"), QStringLiteral("ADMIN"), gsDBPassword))
        return Fail(QStringLiteral("cannot open the database"));
    goDatabase = goDAO->Db;

    constexpr long kFirstDate = 20260101;
    const long tracks = WritePoints(*goDatabase, points, days, kFirstDate, error);
    if (tracks < 0) return Fail(error);
    const long lastDate = QDate(2026, 1, 1).addDays(days - 1).toString(QStringLiteral("yyyyMMdd")).toLong();

    auto town = streetmap::cOsmReader::Read(QStringLiteral(ORV_TOWN_MAP), error);
    if (!town) return Fail(error);
    streetmap::MapDataList data{std::shared_ptr<const streetmap::cMapDataSet>(std::move(town))};
    TownAddresses addresses(data);

    long readRows = 0;
    double readCpu = 0;
    const double readSeconds = PlainRead(DatabasePath(), kFirstDate, lastDate, readRows, readCpu);

    db::cDatabase runDb;
    if (!runDb.Open(DatabasePath(), gsDBPassword)) return Fail(runDb.LastErrorText());
    ReportState state;
    state.MaxSpeedText = QStringLiteral("55");
    state.ReportParameters = {kFirstDate, lastDate, 0, 235959, 1};
    NullReportProgress progress;
    SubjectQuery subject;
    subject.Sql = QStringLiteral(
        "SELECT EmployeeTrackActivity.*, GPSCoordinates.* FROM EmployeeTrackActivity INNER JOIN GPSCoordinates "
        "ON EmployeeTrackActivity.TrackID = GPSCoordinates.TrackID WHERE GPSCoordinates.RCVDate >= ? "
        "AND GPSCoordinates.RCVDate <= ? AND GPSCoordinates.RCVTime >= ? AND GPSCoordinates.RCVTime <= ? "
        "AND EmployeeTrackActivity.%1 = ? "
        "ORDER BY EmployeeTrackActivity.TrackID, GPSCoordinates.RcvDate, GPSCoordinates.RcvTime")
                      .arg(report == 21 ? QStringLiteral("VehicleNumber") : QStringLiteral("EmployeeNumber"));
    subject.Params = {qlonglong(kFirstDate), qlonglong(lastDate), 0, 235959, 1};

    // One compile, from emptied work tables (the emptying is not timed).
    struct Timed {
        long Result = 0;
        double Seconds = 0, Cpu = 0, PeakMb = 0;
    };
    const auto compile = [&](int workers) {
        for (const char* t : {"GPSTrackingRPTHeader", "GPSTrackRPT", "GPSDateSummary", "VehicleDateSummary",
                              "EmployeeDateSummary", "VehicleGPSSummary", "EmployeeGPSSummary", "Extra1"})
            runDb.Execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        cReportRun run(state, runDb, progress, addresses);
        if (workers > 0) run.Workers = workers;
        Timed t;
        ResetPeakRss();
        const double cpu = ProcessCpuSeconds();
        QElapsedTimer timer;
        timer.start();
        t.Result = run.ProcessGPSReport(report, subject);
        t.Seconds = timer.nsecsElapsed() / 1e9;
        t.Cpu = ProcessCpuSeconds() - cpu;
        t.PeakMb = PeakRssMb();
        return t;
    };
    const Timed threaded = compile(0);
    const long rows = long(runDb.Scalar(QStringLiteral("SELECT COUNT(*) FROM GPSTrackRPT")).toLongLong());
    const Timed single = compile(1);
    const long result = threaded.Result != 0 ? threaded.Result : single.Result;
    const auto ratio = [&](double seconds) { return readSeconds > 0 ? seconds / readSeconds : 0.0; };
    std::printf("result=%ld points=%ld tracks=%ld rows=%ld compile_seconds=%.3f read_seconds=%.3f ratio=%.2f "
                "peak_rss_mb=%.1f compile_cpu_seconds=%.3f read_cpu_seconds=%.3f one_worker_seconds=%.3f "
                "one_worker_cpu_seconds=%.3f one_worker_ratio=%.2f cpu_ratio=%.2f load=%.2f\n",
                result, readRows, tracks, rows, threaded.Seconds, readSeconds, ratio(threaded.Seconds), threaded.PeakMb,
                threaded.Cpu, readCpu, single.Seconds, single.Cpu, ratio(single.Seconds),
                readCpu > 0 ? single.Cpu / readCpu : 0.0, LoadAverage());
    runDb.Close();
    goDatabase.reset();
    goDAO->DB_Close();
    return result == 0 ? 0 : 1;
}
