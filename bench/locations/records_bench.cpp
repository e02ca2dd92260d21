// Times the PinPoint records window on 10,000 CommonLocations rows (opening
// on the first row; a search that hits the last-numbered row, beside a plain
// SQLite read of the rows) and the map-data relocation of 200 MB in 40 files
// against std::filesystem::copy_file of the same files.
//   records_bench [--rows N] [--files N] [--megabytes N]
#include "bench/locations/BenchDatabase.h"
#include "core/MessageBox.h"
#include "core/globals.h"
#include "locations/MapDataRelocation.h"
#include "locations/frmCommonLocations.h"
#include "platform/ini/IniFile.h"
#include "tools/makedb/MakeDatabase.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

// A host whose callbacks do nothing, so the records window can run without the main window behind
// it.
class NoHost : public PinpointRecordsHost {
public:
    void SetToolbarButtonEnabled(int, bool) override {}
    void SetMenuItemEnabled(const QString&, bool) override {}
    void RemoveFixedLocationSymbols() override {}
};

// Written to stdout for --help.
void Usage(FILE* out)
{
    std::fprintf(out, "usage: records_bench [--rows N] [--files N] [--megabytes N]\n"
                      "  --rows N       CommonLocations rows (default 10000)\n"
                      "  --files N      map data files to relocate (default 40)\n"
                      "  --megabytes N  their total size (default 200)\n");
}

// On success, advances i past the value so the caller's loop skips it. On failure, i is left as it
// was and the caller exits with status 2. "--rows 0", "--rows -5" and "--rows 12x" all fail.
bool ReadCount(int argc, char** argv, int& i, long& value)
{
    if (i + 1 >= argc) {
        std::fprintf(stderr, "records_bench: %s needs a value\n", argv[i]);
        return false;
    }
    char* end = nullptr;
    value = std::strtol(argv[i + 1], &end, 10);
    if (!end || *end || value <= 0) {
        std::fprintf(stderr, "records_bench: %s needs a positive whole number, not \"%s\"\n", argv[i], argv[i + 1]);
        return false;
    }
    ++i;
    return true;
}

double Ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

}  // namespace

int main(int argc, char** argv)
{
    long rows = 10000, files = 40, megabytes = 200;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            Usage(stdout);
            return 0;
        }
        // Picks the counter the option fills; any other argument yields nullptr.
        long* target = !std::strcmp(argv[i], "--rows") ? &rows
                     : !std::strcmp(argv[i], "--files") ? &files
                     : !std::strcmp(argv[i], "--megabytes") ? &megabytes : nullptr;
        if (!target) {
            std::fprintf(stderr, "records_bench: unknown option %s\n", argv[i]);
            return 2;
        }
        if (!ReadCount(argc, argv, i, *target)) return 2;
    }
    // A platform already chosen in the environment is kept; otherwise the window runs offscreen.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!MakeBenchDatabase(dir, "records_bench")) return 1;
    goDatabase->Begin();
    auto insert = goDatabase->Prepare(QStringLiteral(
        "INSERT INTO CommonLocations (CommonLocationNumber, LocationName, Address1, City, State, ZipCode, Field2, "
        "Longitude, Latitude) VALUES (?, ?, ?, 'Alderbrook', 'TX', '75001-    ', '3', ?, ?)"));
    for (long n = 1; n <= rows; ++n)
        insert->Execute({qlonglong(n), QStringLiteral("Place %1").arg(n), QStringLiteral("%1 Main St").arg(n),
                         -97.1 - double(n) / 1e5, 32.7 + double(n) / 1e5});
    goDatabase->Commit();

    NoHost host;
    QElapsedTimer timer;
    timer.start();
    // Construction and Form_Activate both fall inside openMs.
    frmCommonLocations window(&host);
    window.Form_Activate();
    const double openMs = Ms(timer);

    // The Last button is clicked and the search text is typed before the timer restarts, so only
    // the search itself is timed.
    window.findChild<QToolButton*>(QStringLiteral("cmdLocationLast"))->click();
    // Row N was inserted as "Place N", so this names the last-numbered row.
    window.findChild<QLineEdit*>(QStringLiteral("txtSearchLocationName"))->setText(QStringLiteral("Place %1").arg(rows));
    timer.restart();
    window.LoadfrmCommonLocations(QStringLiteral("Search"));
    const double searchMs = Ms(timer);
    // The search counts as found only when it leaves the window on row number rows.
    const bool found = window.CurrentNumber() == rows;

    timer.restart();
    auto all = goDatabase->OpenRecordset(QStringLiteral("SELECT * FROM CommonLocations ORDER BY CommonLocationNumber"));
    long read = 0;
    for (; all && !all->AtEOF(); all->MoveNext()) ++read;
    const double plainMs = Ms(timer);

    std::printf("records_bench: open = window shown on its first row; search = a name search landing on the "
                "last-numbered row; plain read = every row read by one SQLite query; ratio = relocation / copy_file\n");
    std::printf("rows %ld: open %.1f ms, search %.1f ms%s, plain read %.1f ms (%ld rows)\n", rows, openMs, searchMs,
                found ? "" : " (row NOT found)", plainMs, read);

    // Map data: files of equal size in the four key folders.
    const QString maps = dir.filePath(QStringLiteral("maps"));
    const char* folders[] = {"data1", "data2", "data3", "states"};
    const char* keys[] = {"data1", "data2", "data3", "states"};
    // Each file gets an equal share; with the defaults, 200 * 1,048,576 / 40 = 5,242,880 bytes.
    // Integer division drops any remainder, so the total can fall slightly short.
    const qint64 fileBytes = megabytes * 1024 * 1024 / files;
    // Files are written in 1 MiB chunks of one repeated byte.
    const QByteArray block(1 << 20, 'm');
    for (int k = 0; k < 4; ++k) {
        QDir().mkpath(maps + QLatin1Char('/') + QLatin1String(folders[k]));
        // Each GPS key points at its folder, which is where the relocation reads its sources.
        PutOneIniKey(QStringLiteral("GPS"), QLatin1String(keys[k]), maps + QLatin1Char('/') + QLatin1String(folders[k]));
    }
    for (long f = 0; f < files; ++f) {
        // Files are dealt round robin over the four folders; 40 files give 10 in each.
        QFile out(maps + QLatin1Char('/') + QLatin1String(folders[f % 4]) + QStringLiteral("/part%1.osm.pbf").arg(f));
        if (!out.open(QIODevice::WriteOnly)) return 1;
        // Writes full blocks, then a last partial one when the size is not a whole number of MiB.
        for (qint64 left = fileBytes; left > 0; left -= block.size()) out.write(block.constData(), std::min<qint64>(left, block.size()));
    }

    // Each side runs three times, alternating, into fresh folders; the best
    // run of each counts, so neither pays alone for the other's write-back.
    double copyMs = 1e300, relocateMs = 1e300;
    bool ok = true;
    for (int round = 0; round < 3; ++round) {
        // A new folder for each round; each one is removed at the end of its round.
        const QString plain = dir.filePath(QStringLiteral("plain%1").arg(round));
        timer.restart();
        for (int k = 0; k < 4; ++k) {
            const QString from = maps + QLatin1Char('/') + QLatin1String(folders[k]);
            const QString to = plain + QLatin1Char('/') + QLatin1String(folders[k]);
            QDir().mkpath(to);
            for (const QString& name : QDir(from).entryList(QDir::Files))
                std::filesystem::copy_file((from + QLatin1Char('/') + name).toStdString(),
                                           (to + QLatin1Char('/') + name).toStdString());
        }
        copyMs = std::min(copyMs, Ms(timer));

        // The callback returns 1 << 40 for any path it is asked about.
        cMapDataRelocation relocation([](const QString&) { return 1LL << 40; });
        const QString destination = cMapDataRelocation::DestinationFolder(dir.filePath(QStringLiteral("disk%1").arg(round)));
        // The keys point at the original folders again for every round.
        for (int k = 0; k < 4; ++k)
            PutOneIniKey(QStringLiteral("GPS"), QLatin1String(keys[k]), maps + QLatin1Char('/') + QLatin1String(folders[k]));
        timer.restart();
        std::vector<RelocationSource> sources;
        // The steps run in order, each only if the one before succeeded; once ok turns false,
        // later rounds skip the steps.
        ok = ok && relocation.CreateFolders(destination).ok && relocation.ReadSources(destination, &sources).ok
          && relocation.CopyFiles(sources, {}).ok && relocation.RecordNewLocation(*goDatabase, destination, sources).ok;
        relocateMs = std::min(relocateMs, Ms(timer));
        // Both copies are removed so the next round writes into fresh folders.
        QDir(plain).removeRecursively();
        QDir(destination).removeRecursively();
    }
    std::printf("relocation of %ld MB in %ld files: %.0f ms, copy_file %.0f ms, ratio %.2f%s\n", megabytes, files,
                relocateMs, copyMs, copyMs > 0 ? relocateMs / copyMs : 0.0, ok ? "" : " (FAILED)");
    goDatabase->Close();
    // Succeeds only when every relocation step succeeded and the search found the last row.
    return ok && found ? 0 : 1;
}
