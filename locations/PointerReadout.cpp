/*
 * Turns one pointer position and a snapshot of the map's state into a Readout, leaving every
 * widget to the caller. ComposeReadout always fills the coordinate text unless an item is pinned.
 * It then looks for an item only when the plotted-items box shows text and the zoom is at least 8.
 * The box text's first letter picks the search: "T" weighs the chosen day's begin and end points,
 * its nearest stop and the nearest pinpoint, while "L" looks at pinpoints alone. AppendNames adds
 * the names of all pinpoints in reach, and the map's distance and coordinate format come in as
 * functions.
 */
#include "locations/PointerReadout.h"

#include "core/COM_Date.h"

#include <cmath>

// The index is zero-based and shown one-based, so index 0 reads "Stop #1". The duration is rounded
// to a whole number before FormatDuration formats it.
QString StopReadoutText(int stopIndex, const TrackStopRecord& stop)
{
    return QStringLiteral("Stop #") + QString::number(stopIndex + 1) + QStringLiteral(" : ") +
           FormatFieldTimeAmPm(stop.StopTime, true) + QStringLiteral(" for ") +
           FormatDuration(long(CIntRound(stop.Duration)), true);
}

namespace {
// Adds a space and the name of each pinpoint whose own box, at its DeviationLevel, reaches the
// pointer, in the vector's order. ComposeReadout always points in.Pinpoints at a real vector
// before calling, so the dereference has something to read.
void AppendNames(const ReadoutInput& in, double halfWidth, const PickHit& pin, const MapDistanceFunction& distance,
                 Readout& out)
{
    const std::vector<FixedLocation>& pins = *in.Pinpoints;
    for (const FixedLocation& entry : pins) {
        if (TestPickDistance(in.PointerX, in.PointerY, entry.Longitude, entry.Latitude, halfWidth,
                             entry.DeviationLevel, distance) != kNoPickHit)
            out.ItemText += QLatin1Char(' ') + entry.Name;
    }
    // A begin, end or stop hit has already set the coordinates, and exactly 0,0 counts as unset.
    // Example: with no hit and pin.Index 3 in a 5-entry vector, pins[3] supplies the point; an
    // index of 5 or more is ignored.
    if (out.ItemLongitude == 0.0 && out.ItemLatitude == 0.0 && pin.Index >= 0 && std::size_t(pin.Index) < pins.size()) {
        out.ItemLongitude = pins[std::size_t(pin.Index)].Longitude;
        out.ItemLatitude = pins[std::size_t(pin.Index)].Latitude;
    }
}
}  // namespace

namespace {
Readout ComposeReadout(const ReadoutInput& in, const MapDistanceFunction& distance,
                       const std::function<QString(double)>& coordinateText)
{
    Readout out;
    // The pick half-width for this zoom, used for the day's begin and end tests and for the names
    // in reach.
    const double h = GetMapDeviation(in.ZoomLevel);
    // While an item's text is pinned by a click, the coordinates are left alone. Otherwise they
    // are rewritten, and the label is asked to appear only when both it and lblInfo are hidden.
    if (!in.InfoPinned) {
        out.ShowLongLat = !in.LongLatVisible && !in.InfoVisible;
        out.WriteCoordinates = true;
        out.CoordinateText = QStringLiteral("Long: ") + coordinateText(in.PointerX) + QStringLiteral("  Lat: ") +
                             coordinateText(in.PointerY);
    }
    // Example: at zoom 7, or with the box hidden or empty, the result carries only the
    // coordinates, and ItemSearched stays false.
    if (!in.PlottedVisible || in.PlottedText.isEmpty() || in.ZoomLevel < 8) return out;
    out.ItemSearched = true;
    // Only the first non-blank character counts, so " Tracks" gives "T".
    const QString kind = in.PlottedText.trimmed().left(1);
    // Function-local statics give a null table or pinpoint pointer something empty to read, and
    // they live long enough for the references below.
    static const std::vector<FixedLocation> kNone;
    static const TrackingInfoTable kNoSlots{};
    const std::vector<FixedLocation>& pins = in.Pinpoints ? *in.Pinpoints : kNone;
    // A copy whose Pinpoints always points at a vector, so AppendNames can dereference it.
    ReadoutInput input = in;
    input.Pinpoints = &pins;
    const TrackingInfoTable& table = in.Slots ? *in.Slots : kNoSlots;
    if (kind == QLatin1String("T")) {
        out.WriteItem = true;
        // With the display off, the pinpoint is not searched here; NoPickHit has a negative index,
        // which the later Index < 0 test reads as not found.
        PickHit pin = in.ShowPinpoints ? FindNearestPinpoint(in.PointerX, in.PointerY, in.ZoomLevel, pins, distance)
                                       : NoPickHit();
        // Only slot 0 and the chosen day are searched for stops.
        const PickHit stop = FindNearestTrackPoint(in.PointerX, in.PointerY, in.ZoomLevel, table, 0, in.Day, distance);
        const auto& days = table[0].TrackDays;
        // With no day (Day -1 or past the list), begin and end stay kNoPickHit and cannot win.
        const TrackDayRecord* day =
            in.Day > -1 && std::size_t(in.Day) < days.size() ? &days[std::size_t(in.Day)] : nullptr;
        double begin = kNoPickHit, end = kNoPickHit;
        if (day) {
            begin = TestPickDistance(in.PointerX, in.PointerY, day->StartLongitude, day->StartLatitude, h, -1, distance);
            end = TestPickDistance(in.PointerX, in.PointerY, day->EndLongitude, day->EndLatitude, h, -1, distance);
        }
        // Ties favour begin, then end, then a stop, and a pinpoint's own item text is never set
        // here. Example with real hits: begin 4, end 4, stop 2, pin 6 gives the stop, because 4 >
        // 2 rules out both begin and end, and 2 <= 6.
        if (begin != kNoPickHit && begin <= pin.Distance && begin <= stop.Distance && begin <= end) {
            out.ItemText = QStringLiteral("Begin Location: ") + day->StartText;
            out.ItemLongitude = day->StartLongitude;
            out.ItemLatitude = day->StartLatitude;
        } else if (end != kNoPickHit && end <= pin.Distance && end <= stop.Distance) {
            out.ItemText = QStringLiteral("End Location: ") + day->EndText;
            out.ItemLongitude = day->EndLongitude;
            out.ItemLatitude = day->EndLatitude;
        } else if (stop.Distance <= pin.Distance && stop.Distance != kNoPickHit) {
            // stop.Index indexes the chosen day's Stops list.
            const TrackStopRecord& s = day->Stops[std::size_t(stop.Index)];
            out.ItemText = StopReadoutText(stop.Index, s);
            out.ItemLongitude = s.Longitude;
            out.ItemLatitude = s.Latitude;
        }
        // With the display off and no track item, the result goes back with empty text. WriteItem
        // is still true, so panel 2 is cleared.
        if (!in.ShowPinpoints && out.ItemText.isEmpty()) return out;
        // When the display was off, the first search was skipped; it runs now so pinpoint names
        // can follow a track item.
        if (pin.Index < 0) pin = FindNearestPinpoint(in.PointerX, in.PointerY, in.ZoomLevel, pins, distance);
        if (pin.Index >= 0) AppendNames(input, h, pin, distance, out);
        return out;
    }
    if (kind == QLatin1String("L")) {
        out.WriteItem = true;
        // "L" needs both the ticked display and loaded pinpoints; otherwise WriteItem with empty
        // text clears panel 2.
        if (!in.ShowPinpoints || !in.PinpointsLoaded) return out;
        const PickHit pin = FindNearestPinpoint(in.PointerX, in.PointerY, in.ZoomLevel, pins, distance);
        if (pin.Index >= 0) AppendNames(input, h, pin, distance, out);
    }
    return out;
}
}  // namespace

// The only entry point outside this file. It adds the label decision on top of ComposeReadout's
// result.
Readout ComposeMapReadout(const ReadoutInput& in, const MapDistanceFunction& distance,
                          const std::function<QString(double)>& coordinateText)
{
    Readout out = ComposeReadout(in, distance, coordinateText);
    out.ItemInLabel = out.WriteItem && !out.ItemText.isEmpty();
    return out;
}
