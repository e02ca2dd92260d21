/*
 * Holds mapview's parsed command line. Parse fills the fields, and main stops before any window
 * when Help or Error is set. IsBatch chooses a windowless run whenever a picture, a
 * closest-address look-up or a route is asked for.
 */
#pragma once
// Command line of mapview.
#include "platform/streetmap/MapTypes.h"

#include <QSize>
#include <QStringList>

#include <optional>

struct cMapViewOptions {
    QStringList DataFolders;
    std::optional<streetmap::MapPoint> Center;
    std::optional<double> WidthMiles;
    std::optional<streetmap::MapLayers> Layers;
    QString GrabFile;
    QSize Size{1280, 800};
    std::optional<streetmap::MapPoint> Closest;
    // Search radius for Closest, printed in miles when no address is found.
    double Radius = 0.03;
    std::optional<streetmap::MapPoint> RouteFrom, RouteTo;
    bool UseCache = true;
    bool Help = false;
    QString Error;

    static cMapViewOptions Parse(const QStringList& args);
    static std::optional<streetmap::MapPoint> ParsePoint(const QString& text);
    // "airports,water,grid": the named layers on, the others off.
    static std::optional<streetmap::MapLayers> ParseLayers(const QString& text);
    static QString Usage();
    bool IsBatch() const { return !GrabFile.isEmpty() || Closest || RouteFrom; }
};
