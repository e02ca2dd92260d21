#pragma once
// What the unit windows need of the main window: clearing the track shown
// on the map before its unit's data go. The main window implements it (as
// it does processing/MainWindowServices.h); tests use a fake. The map-busy
// flag itself is the program-wide gbMapBusy.
class UnitLinkHost {
public:
    virtual ~UnitLinkHost() = default;
    // Takes the shown track off the map (ClearMap); keepSubjects False.
    virtual void ClearMap(bool keepSubjects) = 0;
};
