/*
 * Reads mapview's arguments into a cMapViewOptions value. Parse walks the arguments once and hands
 * coordinate and layer text to ParsePoint and ParseLayers. Nothing is printed. The first problem
 * is kept in Error and ends the walk, and --help anywhere sets Help and returns at once.
 */
#include "cMapViewOptions.h"

#include <cmath>

using streetmap::MapLayers;
using streetmap::MapPoint;

std::optional<MapPoint> cMapViewOptions::ParsePoint(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    // Exactly one comma is required. "-89.5, 38.5" gives (-89.5, 38.5) after trimming, while
    // "1,2,3" fails, and so does "200,10", whose longitude is past 180.
    if (parts.size() != 2) return std::nullopt;
    bool okX = false, okY = false;
    const double x = parts[0].trimmed().toDouble(&okX), y = parts[1].trimmed().toDouble(&okY);
    if (!okX || !okY || std::fabs(x) > 180.0 || std::fabs(y) > 90.0) return std::nullopt;
    return MapPoint{x, y};
}

std::optional<MapLayers> cMapViewOptions::ParseLayers(const QString& text)
{
    MapLayers l;
    // Every layer starts off and each name turns one on, so empty text means no layers. "none"
    // changes nothing, so "grid,none" still shows the grid.
    l.Airports = l.SmallCities = l.Counties = l.MajorHighways = l.LakesRivers = l.Landmarks = l.LatLongGrid = false;
    // Names are trimmed and compared without case. One unknown name rejects the whole list.
    for (const QString& raw : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = raw.trimmed().toLower();
        if (name == QLatin1String("airports")) l.Airports = true;
        else if (name == QLatin1String("cities")) l.SmallCities = true;
        else if (name == QLatin1String("counties")) l.Counties = true;
        else if (name == QLatin1String("highways")) l.MajorHighways = true;
        else if (name == QLatin1String("water")) l.LakesRivers = true;
        else if (name == QLatin1String("landmarks")) l.Landmarks = true;
        else if (name == QLatin1String("grid")) l.LatLongGrid = true;
        else if (name == QLatin1String("all")) l = MapLayers{true, true, true, true, true, true, true};
        else if (name != QLatin1String("none")) return std::nullopt;
    }
    return l;
}

QString cMapViewOptions::Usage()
{
    return QStringLiteral(
        "usage: mapview --data DIR [--data DIR …] [--center LON,LAT] [--width-miles W]\n"
        "               [--layers airports,cities,counties,highways,water,landmarks,grid|all|none]\n"
        "               [--grab out.png [--size WxH]] [--closest LON,LAT [--radius MILES]]\n"
        "               [--route LON,LAT LON,LAT] [--no-cache]\n");
}

cMapViewOptions cMapViewOptions::Parse(const QStringList& args)
{
    cMapViewOptions o;
    // A value may be a negative coordinate ("-89.5,38.5"), not another option.
    auto isOption = [](const QString& word) {
        // Uses the same test as cCommandLine::LooksLikeOption, where a dash before a digit or a
        // dot marks a value.
        return word.size() > 1 && word.startsWith(QLatin1Char('-')) && !word.at(1).isDigit() && word.at(1) != QLatin1Char('.');
    };
    // Returns the word after args[i] and moves i past it. If that word is missing or looks like an
    // option, it records the first error and returns empty text without moving i.
    auto next = [&](int& i) -> QString {
        const QString option = args[i];
        if (i + 1 >= args.size() || isOption(args[i + 1])) {
            if (o.Error.isEmpty()) o.Error = option + QStringLiteral(" needs a value");
            return {};
        }
        return args[++i];
    };
    // args[0] is the program name, so both scans start after it.
    for (const QString& a : args.mid(1)) {
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.Help = true;
            return o;
        }
    }
    for (int i = 1; i < args.size() && o.Error.isEmpty(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--data")) {
            const QString v = next(i);
            // The value is read before the cap is tested, and a fifth --data fails the run.
            if (o.DataFolders.size() >= 4) o.Error = QStringLiteral("at most four --data folders");
            else if (o.Error.isEmpty()) o.DataFolders << v;
        } else if (a == QLatin1String("--center")) {
            o.Center = ParsePoint(next(i));
            // If next has already recorded a missing value, that message is kept.
            if (!o.Center && o.Error.isEmpty()) o.Error = QStringLiteral("--center wants LON,LAT");
        } else if (a == QLatin1String("--width-miles")) {
            bool ok = false;
            const double w = next(i).toDouble(&ok);
            if (!ok || !(w > 0.0)) { if (o.Error.isEmpty()) o.Error = QStringLiteral("--width-miles wants a positive number"); }
            else o.WidthMiles = w;
        } else if (a == QLatin1String("--layers")) {
            o.Layers = ParseLayers(next(i));
            if (!o.Layers && o.Error.isEmpty()) o.Error = QStringLiteral("unknown layer in --layers");
        } else if (a == QLatin1String("--grab")) {
            o.GrabFile = next(i);
        } else if (a == QLatin1String("--size")) {
            const QStringList wh = next(i).split(QLatin1Char('x'));
            // "800x600" gives 800 and 600. Any other shape, or an unreadable part, gives 0, which
            // is below the allowed 50.
            const int w = wh.size() == 2 ? wh[0].toInt() : 0, h = wh.size() == 2 ? wh[1].toInt() : 0;
            if ((w < 50 || h < 50 || w > 10000 || h > 10000) && o.Error.isEmpty()) o.Error = QStringLiteral("--size wants WxH");
            else o.Size = QSize(w, h);
        } else if (a == QLatin1String("--closest")) {
            o.Closest = ParsePoint(next(i));
            if (!o.Closest && o.Error.isEmpty()) o.Error = QStringLiteral("--closest wants LON,LAT");
        } else if (a == QLatin1String("--radius")) {
            bool ok = false;
            o.Radius = next(i).toDouble(&ok);
            // Unlike the width, a radius of 0 is accepted.
            if ((!ok || o.Radius < 0.0) && o.Error.isEmpty()) o.Error = QStringLiteral("--radius wants miles");
        } else if (a == QLatin1String("--route")) {
            // Both words are checked before either is taken, so a short list fails at once and
            // ends the loop.
            if (i + 2 >= args.size() || isOption(args[i + 1]) || isOption(args[i + 2])) {
                o.Error = QStringLiteral("--route needs two points: --route LON,LAT LON,LAT");
                break;
            }
            o.RouteFrom = ParsePoint(args[++i]);
            o.RouteTo = ParsePoint(args[++i]);
            if (!o.RouteFrom || !o.RouteTo) o.Error = QStringLiteral("--route wants LON,LAT LON,LAT");
        } else if (a == QLatin1String("--no-cache")) {
            o.UseCache = false;
        } else {
            // "-5" does not look like an option, so it is reported as an unexpected argument.
            o.Error = (isOption(a) ? QStringLiteral("unknown option ") : QStringLiteral("unexpected argument ")) + a;
        }
    }
    return o;
}
