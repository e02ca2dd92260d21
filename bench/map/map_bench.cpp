// Map benchmark: writes a synthetic extract of about 200,000 ways, then
// times the first open (read and cache), the second open (from the cache)
// and full redraws of a 1280x800 view from street zoom to the widest zoom.
//   map_bench [--towns N] [--frames N] [--keep DIR] [--width MILES]
#include "cExtractGenerator.h"
#include "tools/cli/CommandLine.h"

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

// Generates the extract, loads it twice, then times redraws, address look-ups and one route. Bad
// options return 2 and a failed load returns 1.
int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    cCommandLine line(QStringLiteral("map_bench"),
                      QStringLiteral("usage: map_bench [--towns N] [--frames N] [--keep DIR] [--width MILES]\n"
                                     "  Writes a synthetic extract of N x N grid towns (default 10), then times its\n"
                                     "  first open (read + cache), its second open (cache), redraws of a 1280x800\n"
                                     "  view (N frames at each width, default 12), address look-ups and a route.\n"
                                     "  --keep   writes the extract and its cache into DIR\n"
                                     "  --width  times only the redraws at that width\n"),
                      {QStringLiteral("--towns"), QStringLiteral("--frames"), QStringLiteral("--keep"), QStringLiteral("--width")});
    // Parse returns a status when main should stop at once, and main exits with it.
    if (const auto status = line.Parse(arguments)) return *status;
    const auto towns = line.OptionCount(QStringLiteral("--towns"), 10);
    if (!towns) return 2;
    const auto frames = line.OptionCount(QStringLiteral("--frames"), 12);
    if (!frames) return 2;
    const auto width = line.OptionNumber(QStringLiteral("--width"), 0.0);
    if (!width) return 2;
    // Zero means no width was asked for, so every width is timed.
    const double onlyWidth = line.Has(QStringLiteral("--width")) ? *width : 0.0;
    const QString keep = line.Value(QStringLiteral("--keep"));
    // The offscreen Qt platform is used unless the caller chose one; QApplication must exist
    // before QPainter draws.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // This folder is deleted when main returns, so only --keep leaves the files behind.
    QTemporaryDir temp;
    const QString folder = keep.isEmpty() ? temp.path() : keep;
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/bench.osm.pbf");
    // Removing a cache left by an earlier --keep run makes the first load read the extract itself.
    QFile::remove(file + QStringLiteral(".orvcache"));

    QElapsedTimer t;
    t.start();
    const ExtractStats stats = cExtractGenerator::Write(file.toStdString(), static_cast<int>(*towns));
    std::printf("extract: %ld nodes, %ld ways, %.1f MB, written in %.2f s\n", stats.Nodes, stats.Ways,
                QFileInfo(file).size() / 1e6, t.elapsed() / 1000.0);

    t.restart();
    const MapLoadResult first = cMapLoader::Load({folder}, true);
    const double firstSeconds = t.elapsed() / 1000.0;
    t.restart();
    const MapLoadResult second = cMapLoader::Load({folder}, true);
    const double secondSeconds = t.elapsed() / 1000.0;
    // The second load must come from the cache, otherwise its time would not be a cache time.
    if (first.Data.empty() || second.FromCache != 1) {
        std::printf("loading failed: %s\n", qPrintable(first.Errors.join(QLatin1Char(' '))));
        return 1;
    }
    std::printf("first open (read + cache): %.2f s; second open (cache): %.2f s; %zu shapes, %zu graph vertices\n",
                firstSeconds, secondSeconds, second.Data[0]->Shapes.size(), second.Data[0]->Graph.Vertices.size());

    const MapLayers layers{true, true, true, true, true, true, true};
    QImage image(1280, 800, QImage::Format_ARGB32_Premultiplied);
    // The first width is zoom level 15's. A --width value must equal one of these exactly to be
    // timed: 5 matches 5.0.
    const double widths[] = {WidthMilesForZoomLevel(15), 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 100.0, 500.0};
    std::printf("%-12s %10s %10s %10s %8s\n", "width (mi)", "median ms", "max ms", "shapes", "labels");
    for (double w : widths) {
        if (onlyWidth > 0.0 && w != onlyWidth) continue;
        std::vector<double> ms;
        RenderStats rs;
        for (long f = 0; f < *frames; ++f) {
            // Street zooms look at town centres; wide zooms at the whole field.
            const int town = static_cast<int>((f * 37) % (*towns * *towns));
            // These constants repeat the generator's kWest, kSouth and kTownSpacing and must
            // change with them. Narrow views sit near a town's middle and shift one block east per
            // frame; views of 30 miles or more centre on the field, (-94, 40) for 10 towns.
            const double cx = w < 30.0 ? -96.0 + (town % *towns) * 0.4 + 0.017 + 0.001 * (f % 10) : -96.0 + *towns * 0.2;
            const double cy = w < 30.0 ? 38.0 + (town / *towns) * 0.4 + 0.022 : 38.0 + *towns * 0.2;
            const cMapProjection view(cx, cy, w, 1280, 800);
            QElapsedTimer ft;
            ft.start();
            // The painter is ended inside the timed span, so each frame's painting counts.
            QPainter p(&image);
            rs = cMapRenderer::Render(p, view, second.Data, layers, QString());
            p.end();
            ms.push_back(ft.nsecsElapsed() / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        // After sorting, index size/2 is the median, the upper one for an even count (index 6 of
        // 12). Shapes and labels come from the last frame only.
        std::printf("%-12.3f %10.1f %10.1f %10d %8d\n", w, ms[ms.size() / 2], ms.back(), rs.Shapes, rs.Labels);
    }

    // Look-ups the report compiler and the route dialog make.
    const cMapSearch search(second.Data);
    t.restart();
    int found = 0;
    const int lookups = 2000;
    for (int i = 0; i < lookups; ++i) {
        const int town = static_cast<int>((i * 13) % (*towns * *towns));
        // Each query lies up to 0.0087 degrees east and 0.039 north of a town corner and is
        // searched within 0.03; found counts the non-empty answers.
        found += !search.FindClosestAddress(-96.0 + (town % *towns) * 0.4 + 0.0003 * (i % 30), 38.0 + (town / *towns) * 0.4 + 0.001 * (i % 40), 0.03).isEmpty();
    }
    std::printf("FindClosestAddress: %.3f ms a call (%d of %d found)\n", t.nsecsElapsed() / 1e6 / lookups, found, lookups);
    const cRouter router(second.Data);
    t.restart();
    // Runs from just inside town 0's south-west corner to just inside its north-east corner at
    // 0.044.
    const MapRoute route = router.Route(-96.0 + 0.001, 38.0 + 0.001, -96.0 + 0.043, 38.0 + 0.043);
    std::printf("route across a town: %.1f ms, %s, %lld turns\n", t.nsecsElapsed() / 1e6,
                qPrintable(cRouter::FormatMiles(route.Miles)), static_cast<long long>(route.Turns.size()));
    std::printf("(median ms / max ms: one full redraw of the view at that width over the frames; shapes and "
                "labels: what the last frame drew)\n");
    // The exit status does not depend on the look-up or route results.
    return 0;
}
