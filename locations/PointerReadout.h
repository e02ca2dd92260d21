#pragma once
// The pointer read-out over the map, composed from plain inputs: the
// coordinate text, and above zoom level 7 the item under the pointer (the
// beginning or end of the chosen day of tracking slot 0, one of its stops,
// the names of the fixed locations in reach).
#include "locations/MapPicking.h"

#include <QString>
#include <functional>
#include <vector>

struct ReadoutInput {
    double PointerX = 0.0;
    double PointerY = 0.0;
    int ZoomLevel = 0;
    bool InfoPinned = false;        // mbMapInfoShown
    bool LongLatVisible = false;    // lblLongLat
    bool InfoVisible = false;       // lblInfo
    bool PlottedVisible = false;    // cboPlottedItems shown
    QString PlottedText;            // its text
    int Day = -1;                   // item data of the chosen date, -1 none
    const TrackingInfoTable* Slots = nullptr;
    const std::vector<FixedLocation>* Pinpoints = nullptr;  // without the spare entry
    bool ShowPinpoints = false;     // the Display menu is ticked
    bool PinpointsLoaded = false;   // gbShowPinpoints
};

struct Readout {
    bool ShowLongLat = false;       // make lblLongLat visible
    bool WriteCoordinates = false;  // lblLongLat and panel 1
    QString CoordinateText;
    bool ItemSearched = false;      // the item search ran (wait pointer)
    bool WriteItem = false;         // panel 2
    // lblLongLat shows the item only when there is one: an empty item text
    // would blank the coordinates away from every stop.
    bool ItemInLabel = false;
    QString ItemText;               // msMapInfoText
    double ItemLongitude = 0.0;
    double ItemLatitude = 0.0;
};

// "Stop #3 : 2:05pm for 5 mins. 30 secs." for stop index 2.
QString StopReadoutText(int stopIndex, const TrackStopRecord& stop);

Readout ComposeMapReadout(const ReadoutInput& in, const MapDistanceFunction& distance,
                          const std::function<QString(double)>& coordinateText);
