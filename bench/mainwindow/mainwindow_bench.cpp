// Times the main window's operations on a large tracking database.
//
//   mainwindow_bench [--points N] [--workdir DIR] [--db FILE] [--rounds N]
//     makes the database as processing_bench does (a generated tracker file
//     of N points, default 1,000,000, processed into a fresh database), or
//     takes FILE, then times each measurement below over a few rounds and
//     prints the medians, one line a measurement, and what they mean.
//
// Measurements:
//   backup  BackupDatabase (online, the program's connection kept open) against a
//           QFile::copy of the same file, synced and renamed as a backup is;
//           the goal is a ratio of at most 1.5.
//   login   an accepted login to the main window shown (offscreen, no map
//           data), the first one (password checks not remembered yet) and
//           the median; the goal is under 0.5 s.
// A measurement is a function that fills one Figures line; add one to the
// list in main().
#include "core/COM_Error.h"
#include "core/LoginWindow.h"
#include "core/MessageBox.h"
#include "core/globals.h"
#include "mapwindow/DatabaseBackup.h"
#include "platform/db/FileSync.h"
#include "mapwindow/Primary.h"
#include "mapwindow/StartupSequence.h"
#include "platform/ini/IniFile.h"
#include "tools/cli/CommandLine.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Figures {
    QString line;    // "name=value ..." as printed
    QString legend;  // what the figures are
    bool ok = true;
};

struct Bench {
    QString workdir;  // ends in "/"
    long rounds = 3;
    db::cDatabase database;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

Figures MeasureBackup(Bench& bench)
{
    Figures f;
    const QString backups = bench.workdir + QStringLiteral("backups/");
    QDir().mkpath(backups);
    PutOneIniKey(QStringLiteral("Selected"), QStringLiteral("PlacementValue"), backups);
    const QString copy = bench.workdir + QStringLiteral("copy.db");
    const QString partial = copy + QStringLiteral(".part");
    std::vector<double> backupSeconds, copySeconds;
    for (long round = 0; round < bench.rounds; ++round) {
        QFile::remove(copy);
        QFile::remove(partial);
        QElapsedTimer timer;
        timer.start();
        // The copy made as durable as the backup is: synced, renamed, its folder synced.
        if (!QFile::copy(DatabasePath(), partial) || !filesync::SyncFile(partial) || !filesync::Rename(partial, copy)
            || !filesync::SyncFolder(filesync::FolderOf(copy)))
            f.ok = false;
        copySeconds.push_back(timer.nsecsElapsed() / 1e9);

        QDir(backups).removeRecursively();
        QDir().mkpath(backups);
        DatabaseBackup backup(bench.database);
        timer.restart();
        const long code = backup.BackupDatabase();
        backupSeconds.push_back(timer.nsecsElapsed() / 1e9);
        if (code != kBackupDone) {
            std::fprintf(stderr, "mainwindow_bench: BackupDatabase gave %ld\n", code);
            f.ok = false;
        }
    }
    QFile::remove(copy);
    const double b = Median(backupSeconds), c = Median(copySeconds);
    f.line = QStringLiteral("backup: size_mb=%1 backup_seconds=%2 copy_seconds=%3 ratio=%4")
                 .arg(QFileInfo(DatabasePath()).size() / 1e6, 0, 'f', 1)
                 .arg(b, 0, 'f', 3)
                 .arg(c, 0, 'f', 3)
                 .arg(c > 0 ? b / c : 0.0, 0, 'f', 2);
    f.legend = QStringLiteral("(backup: medians of %1 rounds; ratio = backup_seconds / copy_seconds, BackupDatabase "
                              "(online, the program's connection kept open) against QFile::copy of the same file, synced and renamed as the backup is; "
                              "goal at most 1.5)")
                   .arg(bench.rounds);
    return f;
}

class AtOncePrompt : public StartupPrompt {
public:
    QElapsedTimer* Clock = nullptr;
    void ShowLogin(const QString&) override {}
    void WaitForButton() override
    {
        gsLoginUser = QStringLiteral("admin");
        gbLoginOK = true;
        Clock->start();
    }
    LoginWindow& Boxes() override { return m_boxes; }
    void ShowIntro(QWidget*) override {}
    void Close() override {}

private:
    struct NoBoxes : LoginWindow {
        QString TypedPassword() const override { return QStringLiteral("bench"); }
        void ClearUser() override {}
        void ClearPassword() override {}
        void FocusUser() override {}
        void FocusPassword() override {}
    } m_boxes;
};

Figures MeasureLogin(Bench& bench)
{
    Figures f;
    // The settings the start-up reads; an empty map folder keeps map data out.
    QDir().mkpath(bench.workdir + QStringLiteral("map"));
    PutOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("Field1"), gsDBFolder);
    PutOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("Field2"), gsDBName);
    PutOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("FieldPSP"), bench.workdir);
    for (const char* key : {"data1", "data2", "data3", "states"})
        PutOneIniKey(QStringLiteral("GPS"), QLatin1String(key), key[4] == '1' ? bench.workdir + QStringLiteral("map") : QString());
    for (const char* key : {"ShowAirports", "ShowLakesRivers", "ShowSmallCities", "ShowCounties", "ShowLandmarks",
                            "ShowMajorHighways", "ShowLongLatGrid"})
        PutOneIniKey(QStringLiteral("GPS"), QLatin1String(key), QStringLiteral("True"));
    bench.database.Execute(QStringLiteral("UPDATE SystemInfo SET Field2 = '0'"));  // no intro
    SetMsgBoxHandler([](const QString&, int, const QString&) { return static_cast<int>(vbOK); });
    const QString folder = gsDBFolder, name = gsDBName;
    std::vector<double> times;
    // Checked passwords are remembered for the process (the bench's own
    // connection checked one): forgotten, the first login is the one a user waits for.
    db::cDatabase::ForgetVerifiedPasswords();
    for (long run = 0; run < std::max(bench.rounds, 5L); ++run) {
        ResetGlobals();
        QElapsedTimer clock;
        AtOncePrompt prompt;
        prompt.Clock = &clock;
        Primary window;
        StartupSequence startup(window, prompt);
        if (startup.Run() != StartupSequence::eOutcome::Running) {
            std::fprintf(stderr, "mainwindow_bench: start-up did not reach the main window\n");
            f.ok = false;
            break;
        }
        QApplication::processEvents();
        times.push_back(clock.nsecsElapsed() / 1e6);
        window.hide();
    }
    SetMsgBoxHandler({});
    gsDBFolder = folder;
    gsDBName = name;
    const double first = times.empty() ? 0.0 : times.front();
    std::sort(times.begin(), times.end());
    f.line = QStringLiteral("login: first_login_ms=%1 login_to_shown_ms=%2 fastest_ms=%3 slowest_ms=%4")
                 .arg(first, 0, 'f', 1)
                 .arg(Median(times), 0, 'f', 1).arg(times.empty() ? 0.0 : times.front(), 0, 'f', 1)
                 .arg(times.empty() ? 0.0 : times.back(), 0, 'f', 1);
    f.legend = QStringLiteral("(login: from the accepted Start of the login, its check included, to the main window "
                              "shown, offscreen without map data; first_login_ms is the first login of the process, "
                              "its password checks not yet remembered (what a user waits for; goal under 500 ms); "
                              "the others are of all runs, later ones checked from memory)");
    return f;
}

int MakeDatabase(const cCommandLine& line, long points, const QString& workdir)
{
    const QString maker = QCoreApplication::applicationDirPath() + QStringLiteral("/processing_bench");
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(maker, {QStringLiteral("--points"), QString::number(points), QStringLiteral("--workdir"), workdir});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return line.Fail(QStringLiteral("processing_bench could not make the database"));
    std::printf("database made by processing_bench: %s", p.readAllStandardOutput().constData());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetProgramName(QStringLiteral("orvane"));
    cCommandLine line(QStringLiteral("mainwindow_bench"),
                      QStringLiteral("usage: mainwindow_bench [--points N] [--workdir DIR] [--db FILE] [--rounds N]\n"
                                     "  Times the main window's operations on a database of N points (default\n"
                                     "  1000000) made as processing_bench makes it, or on FILE (a copy is best:\n"
                                     "  settings and backups go to the work folder). Medians of N rounds (default 3).\n"),
                      {QStringLiteral("--points"), QStringLiteral("--workdir"), QStringLiteral("--db"), QStringLiteral("--rounds")});
    if (const auto status = line.Parse(app.arguments().mid(1))) return *status;
    const auto points = line.OptionCount(QStringLiteral("--points"), 1000000);
    if (!points) return 2;
    const auto rounds = line.OptionCount(QStringLiteral("--rounds"), 3);
    if (!rounds) return 2;

    QTemporaryDir temp;
    Bench bench;
    bench.rounds = *rounds;
    bench.workdir = QDir(line.Has(QStringLiteral("--workdir")) ? line.Value(QStringLiteral("--workdir")) : temp.path())
                        .absolutePath() + QLatin1Char('/');
    QDir().mkpath(bench.workdir);
    qputenv("ORVANE_CONFIG_DIR", (bench.workdir + QStringLiteral("config")).toLocal8Bit());
    if (line.Has(QStringLiteral("--db"))) {
        const QFileInfo file(line.Value(QStringLiteral("--db")));
        gsDBFolder = file.absolutePath() + QLatin1Char('/');
        gsDBName = file.fileName();
    } else {
        if (const int status = MakeDatabase(line, *points, bench.workdir)) return status;
        gsDBFolder = bench.workdir;
        gsDBName = QStringLiteral("bench.db");
    }
    gsSystemPath = bench.workdir;
    if (!bench.database.Open(DatabasePath(), kDefaultDBPassword))
        return line.Fail(QStringLiteral("cannot open ") + DatabasePath() + QStringLiteral(": ") + bench.database.LastErrorText());

    const std::vector<std::function<Figures(Bench&)>> measurements = {MeasureBackup, MeasureLogin};
    bool ok = true;
    for (const auto& measure : measurements) {
        const Figures f = measure(bench);
        std::printf("%s\n%s\n", qPrintable(f.line), qPrintable(f.legend));
        ok = ok && f.ok;
    }
    return ok ? 0 : 1;
}
