/*
 * Helpers shared by the street-map tests. TownData copies the town's extract into a new temporary
 * folder, so that cache files land there and not beside the test data. LoadTown reads a folder
 * synchronously with the cache off. CountColour counts pixels that lie near a given colour.
 */
#include "StreetMapFixture.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

namespace streetmap_test {

TownData::TownData()
{
    Folder = Workspace.File(QStringLiteral("map"));
    QDir().mkpath(Folder);
    // The copy goes into a "map" subfolder of the workspace, which mkpath creates first; each
    // TownData gets its own fresh copy.
    QFile::copy(QStringLiteral(ORV_TEST_DATA_DIR "/alderbrook.osm"), Folder + QStringLiteral("/alderbrook.osm"));
}

streetmap::MapDataList LoadTown(const QString& folder)
{
    // The false flag keeps the loader off the cache, so a load straight from the test data folder
    // writes nothing there; the cache test passes true to get the cache file.
    return streetmap::cMapLoader::Load({folder}, false).Data;
}

int CountColour(const QImage& image, const QColor& colour, int tolerance)
{
    int n = 0;
    // Converting to RGB32 gives every image the same pixel format. A pixel counts only when its
    // red, green and blue each lie within the tolerance of the target, limits included.
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance)
                ++n;
        }
    return n;
}

} // namespace streetmap_test
