// Times the map locations of the main window on an import-sized database
// (10,000 located pinpoints, 2,000 located employees): the read-out of one
// pointer move, UpdatePinpoints with the display on, each display switch
// (beside a plain SQLite read of the rows), labelling a month of stops
// (31 x 40) in the stop list, and MatchStopLocation over those stops beside
// the same four box queries prepared straight on SQLite.
//   locations_bench [--moves N]
#include "bench/locations/BenchDatabase.h"
#include "core/MessageBox.h"
#include "core/globals.h"
#include "locations/StopLocationMatch.h"
#include "locations/cMapLocations.h"
#include "mapwindow/Primary.h"
#include "mapwindow/TrackDisplay.h"
#include "platform/db/cDatabase.h"
#include "platform/streetmap/cStreetMap.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <vector>

namespace {
// Every generated pinpoint, employee and stop is scattered around this point, within 0.1 degrees
// on each axis (near with a spread of 0.2), and the map is centred on it, so the timed work always
// has nearby rows to find.
const double kX = -89.5040, kY = 38.5001;

// Converts nanoseconds to fractional milliseconds, so pointer moves that take well under a
// millisecond still give distinct figures.
double Ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Takes the vector by value, so sorting leaves the caller's order untouched.
double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    // Nearest rank with rounding, clamped to the last element. For 2000 moves, p = 0.99 gives 0.99
    // * 1999 + 0.5 = 1979.51, so index 1979; p = 0.5 gives index 1000.
    const std::size_t at = std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5));
    return values[at];
}

// The four box queries of the stop match, prepared once, run straight.
long PlainBoxQueries(sqlite3* handle, const std::vector<std::pair<double, double>>& stops, double d)
{
    // All four tables yield a name or number, a longitude and a latitude, so one WHERE clause
    // serves each of them.
    const char* tables[] = {"SELECT EmployeeNumber, Longitude, Latitude FROM EmployeeInfo",
                            "SELECT LocationName, Longitude, Latitude FROM CommonLocations",
                            "SELECT BranchName, Longitude, Latitude FROM BranchInfo",
                            "SELECT Name, Longitude, Latitude FROM CompanyInfo"};
    std::vector<sqlite3_stmt*> statements;
    for (const char* head : tables) {
        const std::string sql = std::string(head) +
                                " WHERE Longitude < ? AND Longitude > ? AND Latitude > ? AND Latitude < ?";
        sqlite3_stmt* s = nullptr;
        // Prepared once before the stop loop, so each stop only rebinds and steps, which keeps
        // preparation cost out of the comparison.
        sqlite3_prepare_v2(handle, sql.c_str(), -1, &s, nullptr);
        statements.push_back(s);
    }
    long rows = 0;
    for (const auto& [x, y] : stops) {
        // The count is the total of matching rows across all four tables, not the number of stops
        // that matched.
        for (sqlite3_stmt* s : statements) {
            sqlite3_bind_double(s, 1, x + d);
            sqlite3_bind_double(s, 2, x - d);
            sqlite3_bind_double(s, 3, y - d);
            sqlite3_bind_double(s, 4, y + d);
            while (sqlite3_step(s) == SQLITE_ROW) ++rows;
            // Resetting rewinds the statement so it can run again for the next stop; the new
            // bindings then replace the old ones.
            sqlite3_reset(s);
        }
    }
    for (sqlite3_stmt* s : statements) sqlite3_finalize(s);
    return rows;
}
}  // namespace

int main(int argc, char** argv)
{
    long moves = 2000;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::printf("usage: locations_bench [--moves N]\n  --moves N  pointer moves timed (default 2000)\n");
            return 0;
        }
        // A "--moves" with no value after it is not taken here and falls through to the
        // unknown-option error.
        if (!std::strcmp(argv[i], "--moves") && i + 1 < argc) {
            char* end = nullptr;
            moves = std::strtol(argv[++i], &end, 10);
            // The whole argument must parse as a positive number: "12x" leaves end on 'x' and is
            // rejected, as are 0 and negative values.
            if (!end || *end || moves <= 0) {
                std::fprintf(stderr, "locations_bench: --moves needs a positive whole number\n");
                return 2;
            }
            continue;
        }
        std::fprintf(stderr, "locations_bench: unknown option %s\n", argv[i]);
        return 2;
    }
    // A platform already chosen in the environment is kept; otherwise the window runs offscreen.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!MakeBenchDatabase(dir, "locations_bench")) return 1;
    // A fixed seed, so every run builds the same rows, pointer positions and stops.
    QRandomGenerator random(18);
    auto near = [&random](double centre, double spread) { return centre + (random.generateDouble() - 0.5) * spread; };
    // All 12,000 inserts run in one transaction. Both statements are released before Commit, so
    // neither is still held when the transaction ends.
    goDatabase->Begin();
    auto pin = goDatabase->Prepare(QStringLiteral(
        "INSERT INTO CommonLocations (CommonLocationNumber, LocationName, Longitude, Latitude, Field2) "
        "VALUES (?, ?, ?, ?, ?)"));
    for (int n = 1; n <= 10000; ++n)
        pin->Execute({n, QStringLiteral("Place %1").arg(n), near(kX, 0.2), near(kY, 0.2), QString::number(n % 12)});
    auto employee = goDatabase->Prepare(QStringLiteral(
        "INSERT INTO EmployeeInfo (EmployeeNumber, Name, Longitude, Latitude) VALUES (?, ?, ?, ?)"));
    for (int n = 1; n <= 2000; ++n)
        employee->Execute({n, QStringLiteral("Driver %1").arg(n), near(kX, 0.2), near(kY, 0.2)});
    pin.reset();
    employee.reset();
    goDatabase->Commit();

    Primary window;
    window.SetZelkMapDB(goDatabase);
    window.resize(900, 600);
    streetmap::cStreetMap* map = window.ZelkMap();
    map->SetCacheEnabled(false);
    map->SetDataFolder1(QStringLiteral(ORV_SOURCE_DIR "/tests/platform/streetmap/data"));
    map->FinishLoading();
    map->CenterOn(kX, kY);
    map->SetZoomLevel(12);
    cMapLocations* locations = InstallMapLocations(window);
    window.show();
    app.processEvents();

    QElapsedTimer timer;
    timer.start();
    // The same menu command is run again near the end, with its time kept as switchOffMs, so this
    // first run is the switch on.
    window.RunMenuCommand(QStringLiteral("mnuCommonLocations"));
    const double switchOnMs = Ms(timer);
    // Done outside any timed span, so updateMs covers UpdatePinpoints alone.
    locations->cmdMapFixedLocationOK_Click();
    timer.restart();
    locations->UpdatePinpoints();
    const double updateMs = Ms(timer);
    timer.restart();
    // Reads every CommonLocations row once, as a floor to compare the display switch and
    // UpdatePinpoints against.
    auto all = goDatabase->OpenRecordset(QStringLiteral("SELECT * FROM CommonLocations ORDER BY LocationName"));
    long read = 0;
    for (; all && !all->AtEOF(); all->MoveNext()) ++read;
    all.reset();
    const double plainMs = Ms(timer);

    // Read-out: a pinpoint in reach at every move, as over a busy town.
    TrackDisplay* tracks = window.Tracks();
    tracks->SetShown(tracks->cboPlottedItems(), true);
    std::vector<double> moveMs;
    moveMs.reserve(std::size_t(moves));
    for (long i = 0; i < moves; ++i) {
        // A random point inside the map widget. sendEvent delivers synchronously, so the timer
        // spans the whole handling of the move.
        const QPointF at(random.bounded(map->width()), random.bounded(map->height()));
        QMouseEvent move(QEvent::MouseMove, at, map->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        timer.restart();
        QApplication::sendEvent(map, &move);
        moveMs.push_back(Ms(timer));
    }

    // A month of stops (31 days x 40) in day 0 of slot 0, labelled.
    TrackingInfoRecord& slot = tracks->TrackingInfo[0];
    // Only day 0 is filled; its list is cleared first so it holds just the generated stops.
    slot.TrackDays.resize(2);
    slot.TrackDays[0].Stops.clear();
    std::vector<std::pair<double, double>> stops;
    for (int k = 0; k < 31 * 40; ++k) {
        stops.emplace_back(near(kX, 0.2), near(kY, 0.2));
        // The second field cycles through ten values, 80000 to 80900 in steps of 100, with k % 10.
        slot.TrackDays[0].Stops.push_back({0, 80000 + k % 10 * 100, 0, stops.back().first, stops.back().second, 300});
    }
    // Kept equal to the number of stops just pushed.
    slot.TrackDays[0].StopCount = qint32(stops.size());
    timer.restart();
    tracks->BuildStopsList();
    const double labelMs = Ms(timer);
    int labelled = 0;
    // Entry 0 is skipped; a stop counts as labelled when BuildStopsList gave it a non-empty
    // location name.
    for (std::size_t k = 1; k < tracks->StopEntries.size(); ++k) labelled += !tracks->StopEntries[k].LocationName.isEmpty();

    // The same half-width is given to the matcher and to the plain queries, so both search the
    // same boxes.
    const double d = 0.0007;
    timer.restart();
    int matched = 0;
    cStopLocationMatcher matcher(*goDatabase);
    for (const auto& [x, y] : stops)
        matched += matcher.Match(x, y, d, QStringLiteral("orvane")) != kUnknownStopLocation;
    const double matchMs = Ms(timer);
    timer.restart();
    // Runs on the raw SQLite handle of the same connection, with the same stops and the same
    // half-width.
    const long plainRows = PlainBoxQueries(goDatabase->Handle(), stops, d);
    const double plainMatchMs = Ms(timer);

    timer.restart();
    window.RunMenuCommand(QStringLiteral("mnuCommonLocations"));
    const double switchOffMs = Ms(timer);

    std::printf("locations_bench: 10000 located pinpoints, 2000 located employees, %zu stops\n", stops.size());
    std::printf("read-out per pointer move (%ld moves): median %.3f ms, 99th percentile %.3f ms\n", moves,
                Percentile(moveMs, 0.5), Percentile(moveMs, 0.99));
    std::printf("UpdatePinpoints, display on: %.1f ms; display on %.1f ms, off %.1f ms; plain read of the rows "
                "%.1f ms (%ld rows)\n",
                updateMs, switchOnMs, switchOffMs, plainMs, read);
    std::printf("labelling the month's stops: %.1f ms (%d named)\n", labelMs, labelled);
    // The ratio is reported as 0 when the plain queries took no measurable time, which avoids
    // dividing by zero.
    std::printf("MatchStopLocation over the month: %.1f ms (%d matched); the four box queries straight on SQLite "
                "%.1f ms (%ld rows); ratio %.2f\n",
                matchMs, matched, plainMatchMs, plainRows, plainMatchMs > 0 ? matchMs / plainMatchMs : 0.0);
    goDatabase->Close();
    return 0;
}
