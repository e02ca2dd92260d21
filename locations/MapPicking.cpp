/*
 * Decides which fixed location or tracked stop lies under the map pointer. A zoom level gives a
 * half-width, and each candidate is tested with PickHalfWidth and IsInPickBox. Only a candidate
 * inside the square is measured with the map's distance function, and that distance is rounded.
 * The two finders keep the smallest distance, so a miss, which carries kNoPickHit, never replaces
 * a hit.
 */
#include "locations/MapPicking.h"

#include "core/COM_Date.h"
#include "core/COM_Mapping.h"
#include "core/MessageBox.h"

#include <cmath>

PickHit NoPickHit()
{
    return PickHit{};
}

double GetMapDeviation(int zoomLevel)
{
    // Zoom levels without a case, including 14, use 0.0005.
    switch (zoomLevel) {
    case 8: return 0.0013;
    case 9: return 0.0009;
    case 10: return 0.0003;
    case 11: return 0.00008;
    case 12: return 0.0013;
    case 13: return 0.0009;
    case 15: return 0.0001;
    default: return 0.0005;
    }
}

bool IsInPickBox(double x1, double y1, double x2, double y2, double halfWidth)
{
    if (halfWidth < 0.0) return false;
    return WithinHalfWidth(x1, x2, halfWidth, true) && WithinHalfWidth(y1, y2, halfWidth, true);
}

double PickHalfWidth(double deviation, double level)
{
    // A level at or below -1 means the location has no level of its own, so the caller's deviation
    // is the half-width. A deviation at or below -1 is refused with -1, which TestPickDistance
    // treats as no hit.
    if (level <= -1.0) {
        if (deviation <= -1.0) {
            MsgBox(QStringLiteral("Incorrect map deviation."), vbCritical | vbOKOnly, QStringLiteral("Deviation"));
            return -1.0;
        }
        return deviation;
    }
    const double whole = std::floor(level);
    // Fractional levels and levels outside 0 to 11 give a box of width 0, which holds only a point
    // at the pointer's own position.
    if (whole != level || level < 0.0 || level > 11.0) return 0.0;
    return FixedLevelHalfWidth(int(whole));
}

double TestPickDistance(double x1, double y1, double x2, double y2, double deviation, double level,
                        const MapDistanceFunction& distance)
{
    const double halfWidth = PickHalfWidth(deviation, level);
    if (halfWidth > -1.0 && IsInPickBox(x1, y1, x2, y2, halfWidth))
        return double(CIntRound(distance(x1, y1, x2, y2)));
    return kNoPickHit;
}

PickHit FindNearestPinpoint(double pointerX, double pointerY, int zoomLevel,
                            const std::vector<FixedLocation>& locations, const MapDistanceFunction& distance)
{
    const double halfWidth = GetMapDeviation(zoomLevel);
    PickHit best;
    for (std::size_t i = 0; i < locations.size(); ++i) {
        const FixedLocation& pin = locations[i];
        const double d =
            TestPickDistance(pointerX, pointerY, pin.Longitude, pin.Latitude, halfWidth, pin.DeviationLevel, distance);
        // The comparison is strictly less-than, so an equal distance found later keeps the earlier
        // index.
        if (d < best.Distance) best = {qint16(i), d};
    }
    return best;
}

PickHit FindNearestTrackPoint(double pointerX, double pointerY, int zoomLevel, const TrackingInfoTable& table,
                              int slot, int day, const MapDistanceFunction& distance)
{
    const double halfWidth = GetMapDeviation(zoomLevel);
    PickHit best;
    if (slot < 0 || slot >= kTrackingSlotCount) return best;
    const auto& days = table[std::size_t(slot)].TrackDays;
    if (day < 0 || std::size_t(day) >= days.size()) return best;
    const TrackDayRecord& record = days[std::size_t(day)];
    if (record.StopCount <= 0) return best;
    for (std::size_t j = 0; j < record.Stops.size(); ++j) {
        const TrackStopRecord& stop = record.Stops[j];
        // Stops have no level of their own, so -1 makes the zoom half-width apply to each of them.
        const double d = TestPickDistance(pointerX, pointerY, stop.Longitude, stop.Latitude, halfWidth, -1.0, distance);
        if (d < best.Distance) best = {qint16(j), d};
    }
    return best;
}
