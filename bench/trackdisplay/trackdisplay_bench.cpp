// Track display benchmark over the map benchmark's generated extract:
//  - loading a 40,000-point day (1 s apart, stops, every speed band), beside
//    a plain SQLite read of the same rows;
//  - 1280x800 pictures with that day in view at 2 mi and 20 mi, colours on,
//    against the bare picture of the same view;
//  - a full picture with ten loaded slots in view;
//  - the subject list over 100,000 track rows and 500 pairings.
//   trackdisplay_bench [--towns N] [--frames N]
#include "cExtractGenerator.h"

#include "core/MessageBox.h"
#include "core/globals.h"
#include "mapwindow/Primary.h"
#include "mapwindow/TrackDisplay.h"
#include "mapwindow/TrackLoader.h"
#include "platform/db/cDatabase.h"
#include "platform/streetmap/cMapLoader.h"
#include "platform/streetmap/cRouter.h"
#include "platform/streetmap/cStreetMap.h"
#include "tools/makedb/MakeDatabase.h"
#include "tools/cli/CommandLine.h"
#include "tools/trackgen/TrackGenerator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {
// Takes its own copy to sort. For an even count it returns the upper of the two middle values, so
// 4 values give the third smallest. The vector must not be empty; Repeat always gets at least
// three frames here.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Wall-clock milliseconds for one run of work, at nanosecond resolution.
double TimeMs(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

// Each run is timed on its own so Median can discard outliers.
std::vector<double> Repeat(int n, const std::function<void()>& work)
{
    std::vector<double> ms;
    for (int i = 0; i < n; ++i) ms.push_back(TimeMs(work));
    return ms;
}

// Same join, filters and order as the loader's request, for comparison with
// LoadTrackingSubjectArray; returns the number of rows read.
int PlainRead(sqlite3* db, const TrackingParameters& p)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT GPSCoordinates.RCVDate, GPSCoordinates.RCVTime, GPSCoordinates.Longitude, "
                       "GPSCoordinates.Latitude, GPSCoordinates.TrackID FROM EmployeeTrackActivity INNER JOIN "
                       "GPSCoordinates ON EmployeeTrackActivity.TrackID = GPSCoordinates.TrackID WHERE "
                       "EmployeeTrackActivity.EmployeeNumber = ? AND EmployeeTrackActivity.VehicleNumber = ? AND "
                       "GPSCoordinates.RCVDate >= ? AND GPSCoordinates.RCVDate <= ? AND GPSCoordinates.RCVTime >= ? "
                       "AND GPSCoordinates.RCVTime <= ? ORDER BY GPSCoordinates.RCVDate, GPSCoordinates.RCVTime",
                       -1, &st, nullptr);
    // The order matches the six ? marks: employee, vehicle, first and last date, then first and
    // last time.
    const qint64 values[] = {p.EmployeeNumber, p.VehicleNumber, p.StartDate, p.StopDate, p.StartTime, p.StopTime};
    for (int i = 0; i < 6; ++i) sqlite3_bind_int64(st, i + 1, values[i]);
    int rows = 0;
    double sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        // All five columns of every row are fetched and summed so the plain read does the same
        // column work the loader does.
        sum += sqlite3_column_int64(st, 0) + sqlite3_column_int64(st, 1) + sqlite3_column_double(st, 2) +
               sqlite3_column_double(st, 3) + sqlite3_column_int64(st, 4);
        ++rows;
    }
    sqlite3_finalize(st);
    // The row count is returned whatever the sum.
    return sum == 0 ? rows : rows;
}
}  // namespace

int main(int argc, char** argv)
{
    // Defaults to the offscreen platform so the windows and pictures need no display; an existing
    // setting is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    cCommandLine line(QStringLiteral("trackdisplay_bench"),
                      QStringLiteral("usage: trackdisplay_bench [--towns N] [--frames N]\n"
                                     "  Times loading, drawing and listing tracks over a generated map extract of\n"
                                     "  N towns (10); redraws are timed over the given frames (15, at least 3).\n"),
                      {QStringLiteral("--towns"), QStringLiteral("--frames")});
    // Parse yields a status only when the program should stop now, such as after usage text or a
    // bad option.
    if (const auto status = line.Parse(app.arguments().mid(1))) return *status;
    const auto townCount = line.OptionCount(QStringLiteral("--towns"), 10);
    const auto frameCount = line.OptionCount(QStringLiteral("--frames"), 15);
    // A --towns or --frames value that did not parse ends the run with status 2.
    if (!townCount || !frameCount) return 2;
    // At least three frames, so every Median has a middle value.
    const int towns = int(*townCount), frames = std::max(3, int(*frameCount));
    // Every message box is answered OK at once, so no dialog can stall the timing.
    SetMsgBoxHandler([](const QString&, int, const QString&) { return int(vbOK); });
    QTemporaryDir temp;
    // The temporary folder also serves as the configuration folder, and everything in it is
    // removed when temp is destroyed at the end of main.
    qputenv("ORVANE_CONFIG_DIR", temp.path().toLocal8Bit());
    const QString mapFolder = temp.path() + "/map";
    QDir().mkpath(mapFolder);
    const ExtractStats stats = cExtractGenerator::Write((mapFolder + "/bench.osm.pbf").toStdString(), towns);
    std::printf("extract: %ld nodes, %ld ways\n", stats.Nodes, stats.Ways);

    // The database: one 40,000-point day, ten subjects of 10,000 points, and
    // 100,000 track rows in 500 pairings for the list.
    const QString dbPath = temp.path() + "/tracking.db";
    // MakeDatabase returns error text, and an empty string means success.
    const QString made = MakeDatabase({dbPath, "admin", "admin", kDefaultDBPassword});
    if (!made.isEmpty()) {
        std::printf("database: %s\n", qPrintable(made));
        return 1;
    }
    auto database = std::make_shared<db::cDatabase>();
    if (!database->Open(dbPath, kDefaultDBPassword)) return 1;
    // The global handle is shared with the window code below; it is reset before main returns.
    goDatabase = database;

    const streetmap::MapLoadResult loaded = streetmap::cMapLoader::Load({mapFolder}, true);
    const streetmap::cRouter router(loaded.Data);
    // A route between two points 0.001° and 0.043° from (-96, 38), inside the first generated
    // town; every track below drives along it.
    const streetmap::MapRoute route = router.Route(-96.0 + 0.001, 38.0 + 0.001, -96.0 + 0.043, 38.0 + 0.043);
    if (!route.Found) {
        std::printf("no route in the first town\n");
        return 1;
    }
    trackgen::DriveOptions day;
    day.Date = 20240301;
    day.StartSecond = 6 * 3600;
    // 40,000 points from 06:00, with the speed changing every 45 s and a stop every 1,500 s. At
    // one point a second the day ends near 17:06:40.
    day.PointCount = 40000;
    day.SpeedChangeSeconds = 45;
    day.StopEverySeconds = 1500;
    QElapsedTimer t;
    t.start();
    // The day belongs to subject 1; its point count and stops are what the load timing reports.
    if (!trackgen::InsertTrack(*database, 1, 1, 1, trackgen::DriveAlong(route.Path, day))) return 1;
    trackgen::DriveOptions small = day;
    small.PointCount = 10000;
    for (int s = 0; s < 10; ++s) {
        // Staggered by ten minutes, so subject 109 starts at 06:00 + 5,400 s = 07:30.
        small.StartSecond = 6 * 3600 + s * 600;
        if (!trackgen::InsertTrack(*database, 100 + s, 100 + s, 100 + s, trackgen::DriveAlong(route.Path, small)))
            return 1;
    }
    // i runs 0 to 99,988, giving 99,989 rows with employees 1000 + i % 489 and 489 pairings. With
    // the 11 tracks above that makes 100,000 rows and 500 pairings. The date rises by one every
    // 489 rows.
    database->Execute("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99988) "
                      "INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) "
                      "SELECT 1000 + i, 1000 + i % 489, 1, 20200101 + i / 489 FROM n");
    std::printf("database written in %.1f s: %s rows of tracks, %s pairings\n", t.elapsed() / 1000.0,
                qPrintable(database->Scalar("SELECT COUNT(*) FROM EmployeeTrackActivity").toString()),
                qPrintable(database->Scalar("SELECT COUNT(*) FROM (SELECT DISTINCT EmployeeNumber, VehicleNumber FROM "
                                            "EmployeeTrackActivity)").toString()));

    // Loading the day.
    TrackLoadRequest request = SubjectDayRequest(1, 1, 20240301, 2);
    request.SubjectText = "bench";
    TrackingInfoTable table{};
    TrackSymbolPool pool;
    TrackLoadResult result;
    // The table and pool are emptied before every repetition, so each timed load starts from
    // nothing.
    const double load = Median(Repeat(frames, [&] {
        table = {};
        pool.Reset();
        result = LoadTrackingSubjectArray(*database, table, request, pool);
    }));
    int plainRows = 0;
    const double plain = Median(Repeat(frames, [&] { plainRows = PlainRead(database->Handle(), request.Parameters); }));
    std::printf("load 40,000-point day: median %.1f ms (%d points, %d stops); plain SQLite read %.1f ms (%d rows), "
                "ratio %.2f\n",
                load, result.PointCount, table[0].TrackDays[0].StopCount, plain, plainRows, load / plain);

    // Pictures.
    Primary window;
    // Taller than the 1280×800 pictures rendered below.
    window.resize(1280, 900);
    window.SetZelkMapDB(database);
    streetmap::cStreetMap* map = window.ZelkMap();
    map->SetDataFolder1(mapFolder);
    map->LoadNow();
    TrackDisplay* tracks = window.Tracks();
    window.RunMenuCommand("mnuFive");
    tracks->LoadTrackingSubjectList();
    // LoadTrackingSubjectArray takes no arguments, so the globals and slot set first are its
    // input. Employee and vehicle are both set to the subject number, matching how the tracks were
    // inserted.
    auto plot = [&](int employee, int slot) {
        gTrackingParameters = request.Parameters;
        gTrackingParameters.EmployeeNumber = gTrackingParameters.VehicleNumber = employee;
        CurrentTrackingSlot = qint16(slot);
        gbSingleSubject = false;
        tracks->LoadTrackingSubjectArray();
        tracks->RefreshPlottedItemDates();
    };
    plot(1, 0);
    const QSize size(1280, 800);
    for (double width : {2.0, 20.0}) {
        map->SetViewWidthMiles(width);
        map->CenterOn(-96.0 + 0.022, 38.0 + 0.022);
        // One untimed render with the track hidden warms the map before the bare timing.
        window.TrackItemPlotted = false;
        map->RenderImage(size);
        const double bare = Median(Repeat(frames, [&] { map->RenderImage(size); }));
        window.TrackItemPlotted = true;
        // The cache is dropped so the first render after it pays for reading the points, and it is
        // timed apart from the median of later frames.
        tracks->DropPointCache();
        const double first = TimeMs([&] { map->RenderImage(size); });
        const double with = Median(Repeat(frames, [&] { map->RenderImage(size); }));
        std::printf("%4.0f mi view: bare %.1f ms, with the day %.1f ms (first, points read) / %.1f ms median: "
                    "the track adds %.1f ms (%d segments, %d icons)\n",
                    width, bare, first, with, with - bare, tracks->LastSegmentsDrawn(), tracks->LastIconsPlaced());
    }
    // Loads subjects 100 to 109 into slots 0 to 9; slot 0 gives up the 40,000-point day.
    for (int s = 0; s < 10; ++s) plot(100 + s, s);
    map->SetViewWidthMiles(20.0);
    // The point cache is dropped again so the first ten-slot frame reads every slot's points.
    tracks->DropPointCache();
    const double tenFirst = TimeMs([&] { map->RenderImage(size); });
    const double ten = Median(Repeat(frames, [&] { map->RenderImage(size); }));
    std::printf("ten loaded slots, 20 mi: full redraw %.1f ms first, %.1f ms median (%d segments)\n", tenFirst, ten,
                tracks->LastSegmentsDrawn());

    // Rebuilds the subject list over every pairing each frame; the count printed is the list
    // widget's entries after the last run.
    const double list = Median(Repeat(frames, [&] { tracks->LoadTrackingSubjectList(); }));
    std::printf("subject list over 100,000 track rows: median %.1f ms, %d entries\n", list,
                int(tracks->lstTrackingSubject()->count()));
    // Drops the global's share of the database before the application object is destroyed.
    goDatabase.reset();
    return 0;
}
