#pragma once
// Drawing one date of a loaded track on the map canvas: the points of the
// date's track in the slot's daily window, joined neighbour to neighbour
// with width-3 lines in the slot's pen or, with speed colouring on, in the
// colour of each segment's speed band. Segments wholly outside the widened
// view are skipped, so a track that leaves and re-enters the view is never
// joined across the gap. The icons are pictures drawn in code.
#include <QPixmap>
#include <QString>
#include <QtGlobal>
#include <vector>

namespace db { class cDatabase; }
namespace streetmap { class cMapCanvas; class cMapProjection; }

struct DrawnPoint {
    double Longitude = 0.0;
    double Latitude = 0.0;
    qint32 Date = 0;
    double Speed = 0.0;
};

struct TrackViewBox {
    double West = 0.0, East = 0.0, South = 0.0, North = 0.0;
    bool Contains(double x, double y) const { return x >= West && x <= East && y >= South && y <= North; }
};

inline constexpr double kTrackViewMargin = 0.015;  // degrees on every side
TrackViewBox WidenedView(double minX, double maxX, double minY, double maxY);

// The date's points in the order the unit recorded them, those from
// startTime to stopTime (a stop time given to the minute takes in that whole
// minute); false (and the error text) on a database error.
bool ReadTrackPoints(db::cDatabase& database, qint32 trackId, qint32 startTime, qint32 stopTime,
                     std::vector<DrawnPoint>& points, QString* error);

// Draws the segments; speedBand 0 draws everything in trackPen (a palette
// index). Points of another date than the first are skipped. Returns the
// number of segments drawn.
int DrawTrackSegments(streetmap::cMapCanvas& canvas, const std::vector<DrawnPoint>& points, const TrackViewBox& view,
                      int speedBand, int trackPen);

// Icon pictures: the start (Image7), the end (Image1) and the stops
// (Image2 1..50 numbered, 51 for every later stop).
QPixmap TrackStartPicture();
QPixmap TrackEndPicture();
QPixmap TrackStopPicture(int element);
// Image2 element of the stop at index k (from 0).
int StopPictureElement(int stopIndex);
