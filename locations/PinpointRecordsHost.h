#pragma once
// What the PinPoint records window needs of the main window. The main
// window implements it; tests use a fake.
#include <QString>

class PinpointRecordsHost {
public:
    virtual ~PinpointRecordsHost() = default;
    // Closing the records window gives back toolbar buttons 3 and 4 and the
    // zoom menu items (mnuZoomIN, mnuZoomOut).
    virtual void SetToolbarButtonEnabled(int button, bool enabled) = 0;
    virtual void SetMenuItemEnabled(const QString& name, bool enabled) = 0;
    // A record started from a marked map point was cancelled: the pinpoint
    // symbols (the fixed block of ids) go off the map, which is redrawn.
    // Track symbols stay.
    virtual void RemoveFixedLocationSymbols() = 0;
};
