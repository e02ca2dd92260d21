// Times the road of a download: unit, serial link, file, move, processing.
//
//   download_bench --points N [--workdir DIR]
//     makes a fresh database with one registered unit, runs the simulated
//     unit in-process on a pseudo-terminal with a memory of N points (the
//     drive the processing benchmark uses), downloads it with the download
//     run the window uses (no window), then processes a copy of the
//     downloaded file from disk into a fresh copy of the database.
//   download_bench --ini FILE
//     downloads the unit on the configured port into the database the
//     settings name (a running unitsim, say), and processes the copy into a
//     copy of that database.
//
// Prints one line: result=R points=N download_seconds=D transfer_seconds=T
// process_seconds=P ratio=D/P transfer_mb_s=X peak_rss_mb=M. Exit status 0
// only when R is 0.
#include "bench/BenchMemory.h"
#include "core/COM_Error.h"
#include "core/MessageBox.h"
#include "core/globals.h"
#include "platform/ini/IniFile.h"
#include "platform/track/TrackLibrary.h"
#include "processing/COM_Processing.h"
#include "tools/makedb/MakeDatabase.h"
#include "tools/unitsim/DriveGenerator.h"
#include "tools/unitsim/UnitSimulator.h"
#include "unitlink/UnitDownload.h"
#include "tools/cli/CommandLine.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

// Reports a set-up failure on standard error and yields 2. That exit status is kept apart from 1,
// which means the download's processing returned something other than 0.
int Fail(const QString& text)
{
    std::fprintf(stderr, "download_bench: %s\n", qPrintable(text));
    return 2;
}

// The serial library with the time spent in DownloadData counted.
class TimedTrack : public TrackLibrary {
public:
    explicit TimedTrack(TrackLibrary& inner) : m_inner(inner) {}
    long StartCommsLow(const QByteArray& p) override { return m_inner.StartCommsLow(p); }
    long StartCommsHigh(const QByteArray& p) override { return m_inner.StartCommsHigh(p); }
    long EndComms(const QByteArray& p) override { return m_inner.EndComms(p); }
    QByteArray EchoCommandA(const QByteArray& c) override { return m_inner.EchoCommandA(c); }
    QByteArray ReceiveInitialize(int speed) override { return m_inner.ReceiveInitialize(speed); }
    // The time of every call is added, so transferNs is the total over all DownloadData calls. It
    // is never reset, so each run needs a fresh TimedTrack.
    long DownloadData(const QByteArray& header, const QByteArray& file) override
    {
        QElapsedTimer timer;
        timer.start();
        const long r = m_inner.DownloadData(header, file);
        transferNs += timer.nsecsElapsed();
        return r;
    }
    long CloseTrackerFileA(const QByteArray& f) override { return m_inner.CloseTrackerFileA(f); }
    void EchoCommandAsync(const QByteArray& c) override { m_inner.EchoCommandAsync(c); }
    QByteArray LastError() const override { return m_inner.LastError(); }
    bool IsOpen() const override { return m_inner.IsOpen(); }
    void SetTimeouts(const TrackTimeouts& t) override { m_inner.SetTimeouts(t); }
    TrackTimeouts Timeouts() const override { return m_inner.Timeouts(); }
    qint64 transferNs = 0;

private:
    TrackLibrary& m_inner;
};

// A DownloadView with no window. It keeps only the last COM status text for the failure message,
// answers the driver-number question with an empty string, and runs pending Qt events where a
// window would repaint.
struct QuietView : DownloadView {
    void SetComStatus(const QString& text) override { status = text; }
    QString ComStatus() const override { return status; }
    void SetLabel1(const QString&) override {}
    void HideLabel1() override {}
    void SetScreen(const QString&) override {}
    void SetWindowEnabled(bool) override {}
    void EnableExit() override {}
    QString AskDriverNumber(const QString&, const QString&) override { return {}; }
    void Repaint() override { QCoreApplication::processEvents(); }
    void SetStatusText(const QString&) override {}
    void SetProgressValue(int) override {}
    void ServeEvents() override { QCoreApplication::processEvents(); }
    QString status;
};

// Both globals are replaced by new objects, and both must open the same file with gsDBPassword.
// When DB_Connect fails, Open is not tried, and the unopened objects stay in the globals.
bool OpenDatabase(const QString& path, QString& error)
{
    goDAO = std::make_shared<cDAO>();
    goDatabase = std::make_shared<db::cDatabase>();
    if (goDAO->DB_Connect(path, QStringLiteral("Zelk"), QStringLiteral("ADMIN"), gsDBPassword)
        && goDatabase->Open(path, gsDBPassword))
        return true;
    error = QStringLiteral("cannot open ") + path;
    return false;
}

// The null checks let it run whatever state OpenDatabase left. Resetting drops this code's shares
// of both objects.
void CloseDatabase()
{
    if (goDAO) goDAO->DB_Close();
    if (goDatabase) goDatabase->Close();
    goDAO.reset();
    goDatabase.reset();
}

// Needs goDatabase open. The table name goes straight into the SQL, so only fixed names are passed
// here.
long Count(const QString& table)
{
    return goDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
}

// Downloads the unit into databasePath and processes the copy of the file
// into processDatabase (a copy made before the download). workdir holds the
// kept copy of the downloaded file.
int DownloadAndProcess(const QString& databasePath, const QString& processDatabase, const QString& workdir)
{
    QString error;
    if (!OpenDatabase(databasePath, error))
        return Fail(error);
    // The count taken before the download makes points the rows this run added: 1,000 before and
    // 6,000 after gives 5,000.
    const long pointsBefore = Count(QStringLiteral("GPSCoordinates"));
    QDir().mkpath(gsDownloadPath);
    QDir().mkpath(gsProcessPath);
    QDir().mkpath(gsUnprocessedPath);

    TrackLibrary& serial = GetTrackLibrary();
    TimedTrack timed(serial);
    // timed is a local, so it is uninstalled with SetTrackLibrary(nullptr) before this function
    // returns. No early return lies between the two.
    SetTrackLibrary(&timed);
    // Every message box is answered OK at once, so no prompt can stop the run. The handler is not
    // restored afterwards.
    SetMsgBoxHandler([](const QString&, int, const QString&) { return static_cast<int>(vbOK); });

    QuietView view;
    UnitDownload download(view);
    download.msDownloadFolder = gsDownloadPath;
    const QString copy = workdir + QStringLiteral("downloaded.FP");
    // QFile::copy does not overwrite, so a copy left from an earlier run would make the copy in
    // the hand-off fail.
    QFile::remove(copy);
    long result = -1;
    qint64 fileBytes = 0;
    qint64 copyNs = 0;
    // The hand-off takes the file's size and copies it before ProcessGPSFile runs, so the kept
    // copy is the file as downloaded. The copy's own time is recorded so it can be taken off the
    // download time.
    download.handOff.processGPSFile = [&](const QString& folder, ProcessingProgress* window) {
        QElapsedTimer timer;
        timer.start();
        fileBytes = QFileInfo(folder + gsProcessFileName).size();
        QFile::copy(folder + gsProcessFileName, copy);
        copyNs = timer.nsecsElapsed();
        result = ProcessGPSFile(folder, window);
        return result;
    };
    ResetPeakRss();
    QElapsedTimer timer;
    timer.start();
    download.cmdDownloadTracker_Click();
    // Processing inside the hand-off stays in the figure; only the copy is taken off. For example,
    // 12.0 s on the clock with 0.5 s of copying gives 11.5 s.
    const double downloadSeconds = (timer.nsecsElapsed() - copyNs) / 1e9;
    const long points = Count(QStringLiteral("GPSCoordinates")) - pointsBefore;
    SetTrackLibrary(nullptr);
    CloseDatabase();
    // Having neither a result nor a file means the download stopped before its hand-off; the last
    // COM status tells why.
    if (result == -1 && fileBytes == 0)
        std::fprintf(stderr, "download_bench: the download ended: %s\n", qPrintable(view.status));

    double processSeconds = 0;
    if (fileBytes > 0) {
        if (!OpenDatabase(processDatabase, error))
            return Fail(error);
        const QString folder = workdir + QStringLiteral("again/");
        QDir().mkpath(folder);
        const QString name = QStringLiteral("again.FP");
        QFile::remove(folder + name);
        // The copy is moved under a fixed name into a folder of its own. The earlier remove is
        // needed because QFile::rename does not replace an existing file.
        QFile::rename(copy, folder + name);
        QuietView again;
        // These globals name the copy and its folder, and set the processing flags for a run
        // without a window, before ProcessGPSFile is called.
        gsProcessFileName = name;
        gsProcessFolder = folder;
        gbProcessingWindow = false;
        gbProcessingRun = true;
        timer.restart();
        // This result is only reported; the exit status follows the first processing alone.
        const long r = ProcessGPSFile(folder, &again);
        processSeconds = timer.nsecsElapsed() / 1e9;
        CloseDatabase();
        if (r != 0)
            std::fprintf(stderr, "download_bench: processing the copy returned %ld\n", r);
    }
    // The peak counts from ResetPeakRss before the download. It therefore covers the download and
    // both processings, but not the database set-up.
    const double peak = PeakRssMb();
    const double transferSeconds = timed.transferNs / 1e9;
    // ratio is download time over processing time: 11.5 s over 2.3 s prints 5.00. transfer_mb_s is
    // the file's bytes over the transfer time: 4,000,000 bytes in 2 s prints 2.00. Each prints 0
    // when its divisor is 0.
    std::printf("result=%ld points=%ld download_seconds=%.3f transfer_seconds=%.3f process_seconds=%.3f ratio=%.2f "
                "transfer_mb_s=%.2f peak_rss_mb=%.1f\n",
                result, points, downloadSeconds, transferSeconds, processSeconds,
                processSeconds > 0 ? downloadSeconds / processSeconds : 0.0,
                transferSeconds > 0 ? fileBytes / transferSeconds / 1e6 : 0.0, peak);
    return result == 0 ? 0 : 1;
}

int GeneratedRun(long points, QString workdir)
{
    // The temporary folder is made even when a work folder is given. It is removed with its
    // contents when temp goes out of scope, so an unnamed work folder lasts only this run.
    QTemporaryDir temp;
    if (workdir.isEmpty()) {
        if (!temp.isValid())
            return Fail(QStringLiteral("no temporary folder"));
        workdir = temp.path();
    }
    QDir().mkpath(workdir);
    // base ends with a slash, as the paths built from it here and in DownloadAndProcess need.
    const QString base = QDir(workdir).absolutePath() + QLatin1Char('/');
    // The settings folder is pointed into the work folder, so the port keys written below land
    // there.
    qputenv("ORVANE_CONFIG_DIR", (base + QStringLiteral("config")).toLocal8Bit());
    gsDBFolder = base;
    gsDBName = QStringLiteral("bench.db");
    gsDBPassword = kDefaultDBPassword;
    gsDownloadPath = base + QStringLiteral("download/");
    gsProcessPath = base + QStringLiteral("proc/");
    gsUnprocessedPath = base + QStringLiteral("unproc/");
    glDownloadTimeOut = 20;
    glUserID = 1;

    const QString database = base + QStringLiteral("bench.db");
    const QString fresh = base + QStringLiteral("process.db");
    QFile::remove(database);
    QFile::remove(fresh);
    QString error = MakeDatabase({database, QStringLiteral("admin"), QStringLiteral("bench"), kDefaultDBPassword});
    if (!error.isEmpty())
        return Fail(error);
    {
        // Registers employee 1 and vehicle 1 with the serial BENCH1, the same serial the simulator
        // is given, plus an issue tying them together.
        db::cDatabase d;
        if (!d.Open(database, kDefaultDBPassword)
            || !d.Execute(QStringLiteral("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (1, 'Bench Driver')"))
            || !d.Execute(QStringLiteral("INSERT INTO VehicleInfo (VehicleNumber, TrackerSerialNumber, DriverNumber) "
                                         "VALUES (1, 'BENCH1', 1)"))
            || !d.Execute(QStringLiteral("INSERT INTO VehicleIssue (VehicleIssueID, VehicleNumber, EmployeeID, "
                                         "StartDateofIssue, EndDateofIssue, StartTimeofIssue, EndTimeofIssue) "
                                         "VALUES (1, 1, 1, 20000101, 20991231, 0, 235959)")))
            return Fail(QStringLiteral("cannot register the unit: ") + d.LastErrorText());
        d.Close();
    }
    // The second database is copied after the registration and before the download, so the repeat
    // processing starts from the same state as the first.
    if (!QFile::copy(database, fresh))
        return Fail(QStringLiteral("cannot copy the fresh database"));

    UnitSimulator::Options options;
    options.identity.serial = "BENCH1";
    DriveOptions drive;
    drive.points = points;
    drive.firstDay = DriveFirstDayEndingOn(points, QDate::currentDate().addDays(-1));
    options.memory = DriveRecords(drive);
    UnitSimulator unit(std::move(options));
    if (!unit.Start(&error))
        return Fail(error);
    // PutOneIniKey returns error text, which is empty on success. Port 1 is set to the simulator's
    // pseudo-terminal.
    if (!PutOneIniKey(QStringLiteral("Communication"), QStringLiteral("GPSDLComPort"), QStringLiteral("1")).isEmpty()
        || !PutOneIniKey(QStringLiteral("Communication"), QStringLiteral("Com1Device"), unit.SlavePath()).isEmpty())
        return Fail(QStringLiteral("cannot write the port settings"));
    const int r = DownloadAndProcess(database, fresh, base);
    unit.Stop();
    return r;
}

int IniRun(const QString& ini)
{
    // Uses the given settings as they are. The database, processing folders and timeout come from
    // SetGlobalsFromINIFile; the download folder comes from Primary/FieldIMP, with a trailing
    // slash added.
    SetDefaultIniFile(QFileInfo(ini).absoluteFilePath());
    if (!SetGlobalsFromINIFile())
        return Fail(QStringLiteral("the settings file names no database"));
    QString folder;
    if (!GetOneIniKey(QStringLiteral("Primary"), QStringLiteral("FieldIMP"), folder).isEmpty())
        return Fail(QStringLiteral("the settings file names no download folder (FieldIMP)"));
    gsDownloadPath = NormaliseFolder(folder.trimmed());
    if (!gsDownloadPath.endsWith(QLatin1Char('/')))
        gsDownloadPath += QLatin1Char('/');
    if (gsProcessPath.isEmpty() || gsUnprocessedPath.isEmpty())
        return Fail(QStringLiteral("the settings file names no processing folders"));
    if (glDownloadTimeOut <= 0)
        glDownloadTimeOut = 20;
    QTemporaryDir temp;
    if (!temp.isValid())
        return Fail(QStringLiteral("no temporary folder"));
    const QString work = temp.path() + QLatin1Char('/');
    // The processing copy lives in a temporary folder that is removed when this function returns.
    const QString copy = work + QStringLiteral("process.db");
    if (!QFile::copy(DatabasePath(), copy))
        return Fail(QStringLiteral("cannot copy ") + DatabasePath());
    glUserID = 1;
    return DownloadAndProcess(DatabasePath(), copy, work);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SetProgramName(QStringLiteral("orvane"));
    cCommandLine line(QStringLiteral("download_bench"),
                      QStringLiteral("usage: download_bench --points N [--workdir DIR]\n"
                                     "       download_bench --ini FILE\n"
                                     "  Times a download of N generated points from a simulated unit and its\n"
                                     "  processing; or downloads the unit the settings FILE name.\n"
                                     "  --workdir  keeps the database and files there\n"),
                      {QStringLiteral("--points"), QStringLiteral("--workdir"), QStringLiteral("--ini")});
    if (const auto status = line.Parse(app.arguments().mid(1))) return *status;
    if (line.Has(QStringLiteral("--points"))) {
        // An empty result means the value was not accepted and makes the exit status 2. --points
        // wins when --ini is also given.
        const auto points = line.OptionCount(QStringLiteral("--points"), 0);
        if (!points) return 2;
        return GeneratedRun(*points, line.Value(QStringLiteral("--workdir")));
    }
    if (line.Has(QStringLiteral("--ini")))
        return IniRun(line.Value(QStringLiteral("--ini")));
    return line.Fail(QStringLiteral("give --points N or --ini FILE (see --help)"));
}
