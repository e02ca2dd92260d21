// mapview: the street-map control on its own, for looking at map data,
// grabbing pictures of it and trying look-ups and routes from a shell.
#include "cMapViewOptions.h"

#include "platform/streetmap/cMapDataSet.h"
#include "platform/streetmap/cStreetMap.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

using namespace streetmap;

namespace {

// Grows an empty rectangle by both corners of each data set's box, centres on the union and sets a
// width that shows all of it; with no data the view is left as it is.
void FitToData(cStreetMap& map)
{
    MapRect box = MapRect::Empty();
    for (const auto& d : map.Data()) {
        box.Extend(d->Box.MinX, d->Box.MinY);
        box.Extend(d->Box.MaxX, d->Box.MaxY);
    }
    if (box.IsEmpty()) return;
    map.CenterOn((box.MinX + box.MaxX) / 2.0, (box.MinY + box.MaxY) / 2.0);
    // Wide enough for the whole box in both directions.
    const double milesAcross = box.Width() * cMapProjection::MilesPerDegreeLongitude(map.CenterY());
    // Latitude degrees times 69 miles, scaled by width over height to give the width that fits
    // that height. For example, 0.1 degrees high in 1280 by 800 gives 0.1 * 69 * 1.6 = 11.04
    // miles; max(1, ...) keeps a zero height from dividing by zero.
    const double milesHigh = box.Height() * 69.0 * map.width() / std::max(1, map.height());
    // The 0.2 mile floor keeps a box of a single point from asking for a zero-width view.
    map.SetViewWidthMiles(std::max(0.2, std::max(milesAcross, milesHigh)));
}

} // namespace

int main(int argc, char** argv)
{
    QStringList raw;
    for (int i = 0; i < argc; ++i) raw << QString::fromLocal8Bit(argv[i]);
    const cMapViewOptions options = cMapViewOptions::Parse(raw);
    QTextStream out(stdout), err(stderr);
    // Usage errors are told before any window system is needed.
    if (options.Help) {
        out << cMapViewOptions::Usage();
        return 0;
    }
    if (!options.Error.isEmpty() || options.DataFolders.isEmpty()) {
        err << "mapview: " << (options.Error.isEmpty() ? QStringLiteral("--data is missing") : options.Error)
            << " (see --help)\n";
        return 2;
    }
    // The platform must be chosen before QApplication is built; a batch run defaults to offscreen
    // unless the caller already set one.
    if (options.IsBatch() && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    cStreetMap map;
    map.SetCacheEnabled(options.UseCache);
    map.SetStartupSwitchA(true);
    const QStringList& f = options.DataFolders;
    // QStringList::value gives an empty string past the end, so with fewer than four --data
    // entries the later folders are empty.
    map.SetDataFolder1(f.value(0));
    map.SetDataFolder2(f.value(1));
    map.SetDataFolder3(f.value(2));
    map.SetStatesFolder(f.value(3));
    if (options.Layers) map.SetLayers(*options.Layers);
    // After each draw, the overlay is painted 20 pixels in from the left and 30 above the canvas
    // bottom.
    QObject::connect(&map, &cStreetMap::MapDrawn, &map, [&map](cMapCanvas& canvas) {
        map.DrawOverlayAt(canvas, 20, canvas.View().HeightPx() - 30);
    });
    // placeView runs at most once, from DataLoaded or from the batch path after waiting. A given
    // Center replaces fitting to the data, and a given width overrides the fitted one.
    bool placed = false;
    auto placeView = [&] {
        if (placed) return;
        placed = true;
        if (!options.Center) FitToData(map);
        if (options.Center) map.CenterOn(options.Center->X, options.Center->Y);
        if (options.WidthMiles) map.SetViewWidthMiles(*options.WidthMiles);
    };
    QObject::connect(&map, &cStreetMap::DataLoaded, &map, placeView);
    map.SetStartupSwitchB(true);

    map.resize(options.Size);
    if (!options.IsBatch()) {
        map.setWindowTitle(QStringLiteral("mapview"));
        map.show();
        return app.exec();
    }
    map.WaitForData(600000);
    // Places the view here too in case DataLoaded was not delivered during the wait; the placed
    // flag makes a second call do nothing.
    placeView();
    for (const QString& e : map.LoadErrors()) err << e << "\n";
    // Every requested task still runs; rc becomes 1 if any of them fails.
    int rc = 0;
    if (options.Closest) {
        map.FindClosestAddress(options.Closest->X, options.Closest->Y, options.Radius);
        QString shown = map.FoundAddress();
        if (shown.isEmpty()) {
            err << "no address within " << options.Radius << " miles\n";
            rc = 1;
        } else {
            // Tabs in the address are printed as a backslash and t, so the result stays on one
            // visible line.
            out << shown.replace(QLatin1Char('\t'), QStringLiteral("\\t")) << "\n";
        }
    }
    if (options.RouteFrom) {
        if (map.RouteBetween(options.RouteFrom->X, options.RouteFrom->Y, options.RouteTo->X, options.RouteTo->Y)) {
            out << "Length: " << cRouter::FormatMiles(map.CurrentRoute().Miles) << "\n";
            for (const QString& t : map.CurrentRoute().Turns) out << t << "\n";
        } else {
            err << map.CurrentRoute().Error << "\n";
            rc = 1;
        }
    }
    if (!options.GrabFile.isEmpty()) {
        // Rendered at the requested size whatever the window's size is.
        const QImage image = map.RenderImage(options.Size);
        if (!image.save(options.GrabFile)) {
            err << "cannot write " << options.GrabFile << "\n";
            rc = 1;
        }
    }
    return rc;
}
