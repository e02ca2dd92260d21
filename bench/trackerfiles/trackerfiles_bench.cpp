// Scans and cleans a generated tracker file of 1,000,000 GPS points and
// prints the lines per second of each.
//   trackerfiles_bench [POINTS]
#include "processing/cFileAnalizer.h"
#include "processing/cFileScan.h"
#include "tools/cli/CommandLine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// A unit that records one point a second, with an ignition record every
// hundred points, starting on 1 March 2008.
bool WriteTrackerFile(const QString& path, long points)
{
    // Writes a header, then one "$" record per point, with a "#I" record after every hundredth
    // point. Output is built in chunks of about 1 MiB; false on any open or write failure.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray chunk;
    chunk.reserve(1 << 20);
    chunk += "*E12\r\n*V7\r\n*D20080301\r\n*T000000\r\n}3.0\r\n";
    char line[96];
    for (long i = 0; i < points; ++i) {
        // The first point is at 00:00:01. At i = 86,399 the second is 86,400, so day becomes 2 and
        // the time 00:00:00; a million points reach day 12.
        const long second = i + 1;
        const int day = int(1 + second / 86400);
        const long t = second % 86400;
        const int hh = int(t / 3600), mm = int(t / 60 % 60), ss = int(t % 60);
        // Latitude minutes cycle with i % 60 and longitude minutes with (i / 7) % 60. Speed is i %
        // 70 plus a half, and the date is the day followed by "0308".
        const int n = std::snprintf(line, sizeof line,
                                    "$,%02d%02d%02d,48%02d.%04ld,N,011%02d.%04ld,E,%ld.5,%02d0308\r\n",
                                    hh, mm, ss, int(i % 60), i % 10000, int(i / 7 % 60), i % 9999,
                                    i % 70, day);
        chunk.append(line, n);
        // After points 100, 200 and so on; the flag alternates, 0 after i = 99 and 1 after i =
        // 199.
        if (i % 100 == 99) {
            const int m = std::snprintf(line, sizeof line, "#I%d,%02d0308,%02d%02d%02d\r\n",
                                        int(i / 100 % 2), day, hh, mm, ss);
            chunk.append(line, m);
        }
        // Flushes before the chunk passes its 1 MiB reserve; 256 bytes leave room for the at most
        // two lines added per point.
        if (chunk.size() > (1 << 20) - 256) {
            if (file.write(chunk) != chunk.size())
                return false;
            chunk.resize(0);
        }
    }
    return file.write(chunk) == chunk.size();
}

// Prints a rate of 0 when no time was measured.
void Report(const char* what, long lines, qint64 nanoseconds)
{
    const double seconds = double(nanoseconds) / 1e9;
    std::printf("%-9s %9ld lines in %7.3f s: %12.0f lines per second\n", what, lines, seconds,
                seconds > 0 ? double(lines) / seconds : 0.0);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    cCommandLine line(QStringLiteral("trackerfiles_bench"),
                      QStringLiteral("usage: trackerfiles_bench [POINTS]\n"
                                     "  Scans and cleans a generated tracker file of POINTS GPS points\n"
                                     "  (default 1000000) and prints the lines per second of each step.\n"));
    // Accepts no options and at most one positional value.
    if (const auto status = line.Parse(app.arguments().mid(1), 0, 1)) return *status;
    // Without an argument the file holds 1,000,000 points; an argument that does not parse as a
    // count gives status 2.
    const auto given = line.Positional().isEmpty() ? std::optional<long>(1000000)
                                                     : line.Count(QStringLiteral("POINTS"), line.Positional().first());
    if (!given) return 2;
    const long points = *given;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const QString path = dir.filePath(QStringLiteral("UNIT.GPS"));
    if (!WriteTrackerFile(path, points)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("file: %ld points, %.1f MB\n", points, double(QFileInfo(path).size()) / 1e6);

    QElapsedTimer timer;
    timer.start();
    cFileScan scan;
    // Opening the file counts its lines, and that time is reported as "count".
    if (!scan.InitializeTheFile(path, dir.path())) {
        std::fprintf(stderr, "scan failed: %s\n", qPrintable(scan.LastErrorText()));
        return 1;
    }
    const qint64 counted = timer.nsecsElapsed();
    long lines = 0;
    QStringList fields;
    // Reads line by line until the end-of-file marker comes back in the first field; the marker
    // itself is not counted.
    for (;;) {
        scan.SingleLine(fields);
        if (fields.value(0) == cFileScan::kEndOfFile)
            break;
        ++lines;
    }
    const qint64 scanned = timer.nsecsElapsed();
    // The scanner's own count against the lines handed over, timed apart.
    Report("count", scan.LineCount, counted);
    Report("hand-on", lines, scanned - counted);
    Report("scan", lines, scanned);

    timer.restart();
    cFileAnalizer cleaner;
    // The cleaned copy is written beside the source as path + "_temp".
    if (!cleaner.AnalizeFile(path, path + QStringLiteral("_temp"))) {
        std::fprintf(stderr, "clean failed: %d %d %s\n", int(cleaner.ReadResult), cleaner.WriteResult,
                     qPrintable(cleaner.ErrorText));
        return 1;
    }
    const qint64 cleaned = timer.nsecsElapsed();
    Report("clean", cleaner.LinesRead, cleaned);
    // How many of the lines read survive cleaning.
    std::printf("clean kept %d of %d lines\n", cleaner.LinesWritten, cleaner.LinesRead);
    std::printf("(count: counting the lines; hand-on: handing each line's fields over; scan: both; "
                "clean: the cleaner's pass over the file)\n");
    return 0;
}
