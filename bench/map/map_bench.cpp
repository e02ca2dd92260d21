// Map benchmark: writes a synthetic extract of about 200,000 ways, then
// times the first open (read and cache), the second open (from the cache)
// and full redraws of a 1280x800 view from street zoom to the widest zoom.
//   map_bench [--towns N] [--keep DIR] [--frames N] [--width MILES]
#include "cExtractGenerator.h"

#include "platform/streetmap/MapZoom.h"
#include "platform/streetmap/cMapLoader.h"
#include "platform/streetmap/cMapSearch.h"
#include "platform/streetmap/cRouter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace streetmap;

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    int towns = 10, frames = 12;
    double onlyWidth = 0.0;
    QString keep;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--towns")) towns = std::max(1, std::atoi(argv[i + 1]));
        else if (a == QLatin1String("--frames")) frames = std::max(1, std::atoi(argv[i + 1]));
        else if (a == QLatin1String("--keep")) keep = QString::fromLocal8Bit(argv[i + 1]);
        else if (a == QLatin1String("--width")) onlyWidth = std::atof(argv[i + 1]);
    }
    QTemporaryDir temp;
    const QString folder = keep.isEmpty() ? temp.path() : keep;
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/bench.osm.pbf");
    QFile::remove(file + QStringLiteral(".orvcache"));

    QElapsedTimer t;
    t.start();
    const ExtractStats stats = cExtractGenerator::Write(file.toStdString(), towns);
    std::printf("extract: %ld nodes, %ld ways, %.1f MB, written in %.2f s\n", stats.Nodes, stats.Ways,
                QFileInfo(file).size() / 1e6, t.elapsed() / 1000.0);

    t.restart();
    const MapLoadResult first = cMapLoader::Load({folder}, true);
    const double firstSeconds = t.elapsed() / 1000.0;
    t.restart();
    const MapLoadResult second = cMapLoader::Load({folder}, true);
    const double secondSeconds = t.elapsed() / 1000.0;
    if (first.Data.empty() || second.FromCache != 1) {
        std::printf("loading failed: %s\n", qPrintable(first.Errors.join(QLatin1Char(' '))));
        return 1;
    }
    std::printf("first open (read + cache): %.2f s; second open (cache): %.2f s; %zu shapes, %zu graph vertices\n",
                firstSeconds, secondSeconds, second.Data[0]->Shapes.size(), second.Data[0]->Graph.Vertices.size());

    const MapLayers layers{true, true, true, true, true, true, true};
    QImage image(1280, 800, QImage::Format_ARGB32_Premultiplied);
    const double widths[] = {WidthMilesForZoomLevel(15), 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 100.0, 500.0};
    std::printf("%-12s %10s %10s %10s %8s\n", "width (mi)", "median ms", "max ms", "shapes", "labels");
    for (double w : widths) {
        if (onlyWidth > 0.0 && w != onlyWidth) continue;
        std::vector<double> ms;
        RenderStats rs;
        for (int f = 0; f < frames; ++f) {
            // Street zooms look at town centres; wide zooms at the whole field.
            const int town = (f * 37) % (towns * towns);
            const double cx = w < 30.0 ? -96.0 + (town % towns) * 0.4 + 0.017 + 0.001 * (f % 10) : -96.0 + towns * 0.2;
            const double cy = w < 30.0 ? 38.0 + (town / towns) * 0.4 + 0.022 : 38.0 + towns * 0.2;
            const cMapProjection view(cx, cy, w, 1280, 800);
            QElapsedTimer ft;
            ft.start();
            QPainter p(&image);
            rs = cMapRenderer::Render(p, view, second.Data, layers, QString());
            p.end();
            ms.push_back(ft.nsecsElapsed() / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        std::printf("%-12.3f %10.1f %10.1f %10d %8d\n", w, ms[ms.size() / 2], ms.back(), rs.Shapes, rs.Labels);
    }

    // Look-ups the report compiler and the route dialog make.
    const cMapSearch search(second.Data);
    t.restart();
    int found = 0;
    const int lookups = 2000;
    for (int i = 0; i < lookups; ++i) {
        const int town = (i * 13) % (towns * towns);
        found += !search.FindClosestAddress(-96.0 + (town % towns) * 0.4 + 0.0003 * (i % 30), 38.0 + (town / towns) * 0.4 + 0.001 * (i % 40), 0.03).isEmpty();
    }
    std::printf("FindClosestAddress: %.3f ms a call (%d of %d found)\n", t.nsecsElapsed() / 1e6 / lookups, found, lookups);
    const cRouter router(second.Data);
    t.restart();
    const MapRoute route = router.Route(-96.0 + 0.001, 38.0 + 0.001, -96.0 + 0.043, 38.0 + 0.043);
    std::printf("route across a town: %.1f ms, %s, %lld turns\n", t.nsecsElapsed() / 1e6,
                qPrintable(cRouter::FormatMiles(route.Miles)), static_cast<long long>(route.Turns.size()));
    return 0;
}
