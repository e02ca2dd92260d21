#pragma once
// Erase and memory read-out of the connected unit, for the unit maintenance
// window. Each opens the link, runs one short exchange and ends the link on
// every way out. A link another window holds is left alone and the user is
// told the unit is in use; the erase, whose window leaves the main window
// usable, says the same while the main window's lock is on.
#include "unitlink/UnitMaintenancePanel.h"

// cmdEraseTracker: erases the unit's recordings once it has confirmed
// ("EE"); recordings not yet downloaded are only erased after a question.
void EraseUnit(UnitMaintenancePanel& panel);
// cmdMemory: the unit's identity, its stored record and the memory in use.
void ReadUnitMemory(UnitMaintenancePanel& panel);
