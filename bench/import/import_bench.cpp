// Times a map-location import in full mode.
//
//   import_bench --rows N [--workdir DIR]
//     makes a database (one branch, the shipped states) and an N-row file
//     with all nine fields, scans and writes it through the classes the
//     import window uses (questions answered Yes), then times the sqlite3
//     shell's .import --csv --skip 1 of the same file into a fresh table
//     with CommonLocations' nine columns (as the schema declares them) and
//     its two indexes.
//
// Prints: rows=N import_seconds=S (scan A, write B) sqlite_seconds=T ratio=S/T
// peak_rss_mb=M; the write reads the file again, the scan keeps only the
// rows the confirmation view shows.
// Exit status 1 when the rows written differ from N.
#include "bench/BenchMemory.h"
#include "core/globals.h"
#include "export/PonteraServices.h"
#include "import/ImportDefinitions.h"
#include "import/cLocationImport.h"
#include "tools/makedb/MakeDatabase.h"
#include "tools/cli/CommandLine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    cCommandLine line(QStringLiteral("import_bench"),
                      QStringLiteral("usage: import_bench [--rows N] [--workdir DIR]\n"
                                     "  Times a map-location import in full mode of an N-row file (10000), against\n"
                                     "  the sqlite3 shell's CSV import of the same file.\n"
                                     "  --workdir  keeps the database (bench.db) and the file there\n"),
                      {QStringLiteral("--rows"), QStringLiteral("--workdir")});
    if (const auto status = line.Parse(app.arguments().mid(1))) return *status;
    const auto rowCount = line.OptionCount(QStringLiteral("--rows"), 10000);
    if (!rowCount) return 2;
    const long rows = *rowCount;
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
    {
        db::cDatabase database;
        if (!database.Open(dbPath, kDefaultDBPassword)) return 2;
        database.Execute("INSERT INTO BranchInfo (BranchNumber, BranchName) VALUES (1, 'Main')");
        database.Execute("INSERT OR IGNORE INTO StatesAndProvinces (PomvarAbbreviation, StateName) VALUES ('IL', 'Illinois')");
    }
    const QString file = workdir + QStringLiteral("/locations.txt");
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly)) return 2;
        out.write("LocationName,BranchNumber,Address1,Address2,City,State,ZipCode,Longitude,Latitude\r\n");
        for (long i = 1; i <= rows; ++i) {
            out.write(QStringLiteral("Stop %1,1,%1 Main St,Suite %2,Springfield,IL,62701-1234,%3,%4\r\n")
                          .arg(i).arg(i % 100).arg(-89.0 - i * 1e-6, 0, 'f', 6).arg(39.0 + i * 1e-6, 0, 'f', 6)
                          .toLatin1());
        }
    }

    ResetPeakRss();
    pontera::gsIniFile = pontera::kFullModeIniFile;
    gsDBFolder = workdir + QLatin1Char('/');
    gsDBName = QStringLiteral("bench.db");
    gsDBPassword = kDefaultDBPassword;
    if (!pontera::OpenExportDatabase()) return 2;
    QElapsedTimer timer;
    timer.start();
    pontera::cReferenceLookups lookups(*goDatabase);
    std::vector<pontera::ImportGridRow> grid;
    for (const QString& d : pontera::FieldDefinitionsOf("Map Locations Data", true)) {
        const pontera::FieldDefinition def = *pontera::ParseFieldDefinition(d);
        grid.push_back({def.texts.value(0), true, def.mandatory});
    }
    const pontera::LocationScan scan = pontera::ScanLocationFile(file, grid, false, lookups);
    if (scan.failure.status != 0) {
        std::fprintf(stderr, "scan: %s\n", qPrintable(pontera::ImportErrorMessage(scan.failure)));
        return 2;
    }
    const double scanSeconds = timer.elapsed() / 1000.0;
    const pontera::ImportWriteResult written =
        pontera::WriteLocationRecords(*goDatabase, scan, [](const QString&) { return 6; });
    const double importSeconds = timer.elapsed() / 1000.0;
    const double rss = PeakRssMb();
    pontera::CloseExportDatabase();

    const QString fresh = workdir + QStringLiteral("/fresh.db");
    QFile::remove(fresh);
    QProcess shell;
    timer.restart();
    shell.start(QStringLiteral("sqlite3"), {fresh});
    shell.waitForStarted();
    shell.write(QStringLiteral(
        // The nine columns as the shipped schema declares them (collations
        // included: the name index compares without regard to case there too).
        "CREATE TABLE CommonLocations (LocationName VARCHAR(30) COLLATE NOCASE, BranchNumber INTEGER DEFAULT 0, "
        "Address1 VARCHAR(30) COLLATE NOCASE, Address2 VARCHAR(30), City VARCHAR(20) COLLATE NOCASE, "
        "State VARCHAR(2) COLLATE NOCASE, ZipCode VARCHAR(10), Longitude REAL DEFAULT 0, Latitude REAL DEFAULT 0);\n"
        "CREATE INDEX CommonLocations_Name ON CommonLocations (LocationName);\n"
        "CREATE INDEX CommonLocations_Position ON CommonLocations (Longitude, Latitude);\n"
        ".import --csv --skip 1 %1 CommonLocations\n").arg(file).toUtf8());
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    const double sqliteSeconds = timer.elapsed() / 1000.0;

    std::printf("rows=%ld import_seconds=%.3f (scan %.3f, write %.3f) sqlite_seconds=%.3f ratio=%.2f peak_rss_mb=%.1f\n",
                written.written, importSeconds, scanSeconds, importSeconds - scanSeconds, sqliteSeconds,
                sqliteSeconds > 0 ? importSeconds / sqliteSeconds : 0.0, rss);
    return written.written == rows && written.status == 0 ? 0 : 1;
}
