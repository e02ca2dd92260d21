#pragma once
// What the unit windows need of the main window: clearing the track shown
// on the map before its unit's data go, and its lock on the unit's commands.
// The main window implements it (as it does processing/MainWindowServices.h);
// tests use a fake. The map-busy flag itself is the program-wide gbMapBusy.
#include <QList>
#include <QtGlobal>

class UnitLinkHost {
public:
    virtual ~UnitLinkHost() = default;
    // Takes the shown track off the map (ClearMap); keepSubjects False.
    virtual void ClearMap(bool keepSubjects) = 0;
    // Vehicle numbers of every subject plotted on the map, not only the
    // one presented last.
    virtual QList<qint64> PlottedVehicles() const { return {}; }
    // The main window's answer for a command of its menus (the menu item's
    // name): true while a processing run or real-time tracking keeps it out
    // of reach.
    virtual bool CommandLocked(const QString& /*command*/) const { return false; }
};
