#pragma once
// The unit panel's action button: "Add" registers the connected unit as a
// new VehicleInfo row and sends it the collection interval, "Set" sends and
// stores the interval of a registered unit, "Get" shows the unit with its
// stored record. The link is ended on every way out; the rows of an add (a
// new driver with the unit) land together, and only once the unit has taken
// the interval.
#include "unitlink/UnitMaintenancePanel.h"

#include <QString>

class cUnitRegistration {
public:
    explicit cUnitRegistration(UnitMaintenancePanel& panel) : m_panel(panel) {}
    void Run();

private:
    bool SendInterval(int code, bool exactReply);
    void Finish();
    void Stop(bool restoreButtons = true);
    void RunSteps();
    UnitMaintenancePanel& m_panel;
};

// The entries of the interval list in display order, with their codes.
struct IntervalEntry {
    const char* text;
    int code;
};
inline constexpr IntervalEntry kCollectionIntervals[] = {
    {"3 second interval", 1},  {"7 second interval", 2},  {"10 second interval", 0}, {"15 second interval", 3},
    {"20 second interval", 4}, {"30 second interval", 5}, {"45 second interval", 6}, {"60 second interval", 7},
    {"90 second interval", 8}, {"120 second interval", 9},
};
