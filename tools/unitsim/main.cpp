// unitsim: a tracker unit on a pseudo-terminal. Prints the terminal's path
// as its first line, then serves until standard input closes or a signal.
#include "platform/ini/IniFile.h"
#include "platform/streetmap/cMapLoader.h"
#include "tools/trackgen/DemoTours.h"
#include "tools/unitsim/DriveGenerator.h"
#include "tools/unitsim/UnitSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

namespace {

// Set only by OnSignal and polled by ServeUntilStdinCloses; a volatile sig_atomic_t is the type a
// handler may write and the loop may then read.
volatile std::sig_atomic_t gStop = 0;

// Installed for SIGINT and SIGTERM only after the path is printed; it just raises the flag, so the
// serving loop ends and main still reaches Stop.
void OnSignal(int)
{
    gStop = 1;
}

// Returns exit status 2 so each check in main can end the program with `return Fail(...)`.
int Fail(const QString& text)
{
    std::fprintf(stderr, "unitsim: %s\n", qPrintable(text));
    return 2;
}

// Waits for standard input to close (or a signal).
void ServeUntilStdinCloses()
{
    // The bytes read are thrown away: standard input only matters for its end.
    char buffer[256];
    while (!gStop) {
        struct pollfd pfd {STDIN_FILENO, POLLIN, 0};
        // The 200 ms limit rechecks gStop five times a second; a timeout or an error such as a
        // signal interrupting poll (result zero or below) just loops.
        if (::poll(&pfd, 1, 200) <= 0)
            continue;
        // End of file (0) or a read error stops serving; any data read is ignored.
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            return;
    }
}

}  // namespace

// Options are checked and the unit memory built before the simulator starts; the settings file is
// written only after Start, when the slave path exists, and that path is printed last, so a reader
// of the first line can open it at once.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A simulated tracker unit on a pseudo-terminal."));
    parser.addHelpOption();
    const QCommandLineOption serial(QStringLiteral("serial"), QStringLiteral("Serial number."), QStringLiteral("S"), QStringLiteral("KT100"));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Firmware version."), QStringLiteral("V"), QStringLiteral("3.9"));
    const QCommandLineOption rate(QStringLiteral("rate"), QStringLiteral("Collection interval in seconds."), QStringLiteral("SECONDS"), QStringLiteral("10"));
    const QCommandLineOption memory(QStringLiteral("memory"), QStringLiteral("Unit memory: a file of records."), QStringLiteral("FILE"));
    const QCommandLineOption points(QStringLiteral("points"), QStringLiteral("Unit memory: a drive of N points ending before now."), QStringLiteral("N"));
    const QCommandLineOption start(QStringLiteral("start"), QStringLiteral("Start of the drive (without --map)."), QStringLiteral("LAT,LON"));
    const QCommandLineOption map(QStringLiteral("map"),
                                 QStringLiteral("With --points: the drive is the unit's rounds of the demo town on this "
                                                "map's streets, a point every --rate seconds, a round each working "
                                                "day (N points or a little more)."),
                                 QStringLiteral("FOLDER"));
    const QCommandLineOption fixes(QStringLiteral("fixes"), QStringLiteral("Replies to R, one a line (else the drive replayed)."), QStringLiteral("FILE"));
    const QCommandLineOption logFile(QStringLiteral("log"), QStringLiteral("Log each command and reply."), QStringLiteral("FILE"));
    const QCommandLineOption ini(QStringLiteral("ini"), QStringLiteral("Settings file to point at this unit (with --com)."), QStringLiteral("FILE"));
    const QCommandLineOption com(QStringLiteral("com"), QStringLiteral("Port number to write into --ini."), QStringLiteral("N"));
    const QCommandLineOption pace(QStringLiteral("pace"), QStringLiteral("Send at the nominal line rate."));
    const QCommandLineOption fault(QStringLiteral("fault"), QStringLiteral("A fault, as a script line (repeatable)."), QStringLiteral("LINE"));
    const QCommandLineOption script(QStringLiteral("script"), QStringLiteral("A file of faults, one a line."), QStringLiteral("FILE"));
    parser.addOptions({serial, version, rate, memory, points, start, map, fixes, logFile, ini, com, pace, fault, script});
    parser.process(app);

    UnitSimulator::Options options;
    options.identity.serial = parser.value(serial).toLatin1();
    options.identity.version = parser.value(version).toLatin1();
    bool ok = false;
    // The rate must be a positive whole number: "abc" or "0" fails here.
    options.identity.rateSeconds = parser.value(rate).toInt(&ok);
    if (!ok || options.identity.rateSeconds <= 0)
        return Fail(QStringLiteral("--rate takes a positive number of seconds"));
    // Neither option leaves options.memory empty.
    if (parser.isSet(memory) && parser.isSet(points))
        return Fail(QStringLiteral("--memory and --points exclude each other"));
    if (parser.isSet(memory)) {
        QFile file(parser.value(memory));
        if (!file.open(QIODevice::ReadOnly))
            return Fail(file.fileName() + QStringLiteral(": ") + file.errorString());
        options.memory = file.readAll();
    } else if (parser.isSet(points)) {
        DriveOptions drive;
        // Zero points is accepted; only a negative or unparsable count fails.
        drive.points = parser.value(points).toLong(&ok);
        if (!ok || drive.points < 0)
            return Fail(QStringLiteral("--points takes a number"));
        if (parser.isSet(map)) {
            const streetmap::MapLoadResult loaded = streetmap::cMapLoader::Load({parser.value(map)}, false);
            // The demo drive depends on the serial, the point count, the rate and the current UTC
            // time, so an unknown serial can yield no rounds.
            const std::vector<trackgen::GeneratedPoint> rounds =
                trackgen::DemoUnitDrive(loaded.Data, QString::fromLatin1(options.identity.serial), drive.points,
                                        options.identity.rateSeconds, QDateTime::currentDateTimeUtc());
            if (rounds.empty())
                return Fail(QStringLiteral("no rounds of unit ") + parser.value(serial) + QStringLiteral(" on the map in ")
                            + parser.value(map));
            options.memory = trackgen::TrackerRecords(rounds);
        } else {
            // Without --start the drive's start is whatever DriveOptions holds by default.
            if (parser.isSet(start)) {
                const QStringList ll = parser.value(start).split(QLatin1Char(','));
                bool okLat = false, okLon = false;
                // Exactly two comma parts are needed: "52.1,4.3" passes, while "52.1" or "1,2,3"
                // leave okLat false and fail.
                if (ll.size() == 2) {
                    drive.startLatitude = ll[0].toDouble(&okLat);
                    drive.startLongitude = ll[1].toDouble(&okLon);
                }
                if (!okLat || !okLon)
                    return Fail(QStringLiteral("--start takes LAT,LON"));
            }
            // The first day is chosen from the point count so that the whole drive ends before
            // now.
            drive.firstDay = DriveFirstDayEndingBefore(drive.points, QDateTime::currentDateTimeUtc());
            options.memory = DriveRecords(drive);
        }
    }
    if (parser.isSet(fixes)) {
        QFile file(parser.value(fixes));
        if (!file.open(QIODevice::ReadOnly))
            return Fail(file.fileName() + QStringLiteral(": ") + file.errorString());
        // Lines are split on LF and trimmed, so CR LF files work too; blank lines are skipped.
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                options.fixes << line.trimmed();
    }
    options.logPath = parser.value(logFile);
    options.pace = parser.isSet(pace);
    QString error;
    // --fault lines are applied first, in the order given, then the script's; both add to the same
    // options.faults.
    for (const QString& line : parser.values(fault))
        if (!ParseFaultLine(line, options.faults, &error))
            return Fail(error);
    if (parser.isSet(script) && !ReadFaultScript(parser.value(script), options.faults, &error))
        return Fail(error);

    // Options are passed by value, so the simulator holds its own copy.
    UnitSimulator simulator(options);
    if (!simulator.Start(&error))
        return Fail(error);
    if (parser.isSet(ini)) {
        const int port = parser.value(com).toInt(&ok);
        // Ports 1 to 8 only; a missing or unparsable --com fails here, after the simulator has
        // started.
        if (!ok || port < 1 || port > 8)
            return Fail(QStringLiteral("--ini needs --com 1 to 8"));
        const QString file = parser.value(ini);
        // A non-empty return from PutOneIniKey is taken as failure; GPSDLComPort is the key
        // GetComPortFromIni reads, and ComNDevice points that port at the slave path.
        if (!PutOneIniKey(QStringLiteral("Communication"), QStringLiteral("GPSDLComPort"), QString::number(port), file).isEmpty()
            || !PutOneIniKey(QStringLiteral("Communication"), QStringLiteral("Com%1Device").arg(port), simulator.SlavePath(), file).isEmpty())
            return Fail(QStringLiteral("cannot write ") + file);
    }
    std::printf("%s\n", qPrintable(simulator.SlavePath()));
    // Flushed so that a reader on a pipe sees the path now rather than when a buffer fills.
    std::fflush(stdout);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    ServeUntilStdinCloses();
    simulator.Stop();
    return 0;
}
