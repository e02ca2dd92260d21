#pragma once
// Picking on the street map: the pick half-width of a zoom level or of a
// location's own deviation level, the square box around the pointer and
// the nearest fixed location or stop under it. The map control's distance
// comes in as a function, so the rules run without a window.
#include "mapwindow/LocationServices.h"
#include "mapwindow/TrackSlots.h"

#include <QtGlobal>
#include <functional>
#include <vector>

// Distance of two positions (x longitude, y latitude) in the map's unit.
using MapDistanceFunction = std::function<double(double, double, double, double)>;

struct PickHit {
    qint16 Index = -1;
    double Distance = kNoPickHit;
};

// The empty hit {-1, 99999999}.
PickHit NoPickHit();
// Pick half-width in degrees of a zoom level (the uneven table of the map).
double GetMapDeviation(int zoomLevel);
// True when (x2, y2) lies in the square of halfWidth around (x1, y1); the
// edges belong to it.
bool IsInPickBox(double x1, double y1, double x2, double y2, double halfWidth);
// Half-width of a level 0 to 11 (the target-area scale), 0 for other levels
// above -1; at or below -1 the deviation (-1 and a message when negative).
double PickHalfWidth(double deviation, double level);
// The rounded map distance of the two points when the second lies in the
// box of the level (level <= -1: of deviation), else kNoPickHit. A negative
// deviation with level -1 is reported as "Incorrect map deviation.".
double TestPickDistance(double x1, double y1, double x2, double y2, double deviation, double level,
                        const MapDistanceFunction& distance);

// Nearest of the locations around the pointer; ties go to the lower index.
// The caller passes the locations without the array's spare entry.
PickHit FindNearestPinpoint(double pointerX, double pointerY, int zoomLevel,
                            const std::vector<FixedLocation>& locations, const MapDistanceFunction& distance);
// Nearest stop of a day of a tracking slot; the empty hit for a missing
// slot, day or stop.
PickHit FindNearestTrackPoint(double pointerX, double pointerY, int zoomLevel, const TrackingInfoTable& table,
                              int slot, int day, const MapDistanceFunction& distance);
