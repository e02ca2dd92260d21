#pragma once
// The unit maintenance window as the main window's Unit commands open it.
// The navigation table sets gsUnitMaintMode (and gsUnitMaintCaption) first;
// each command gives the window its caption.
#include "core/WindowOpener.h"

class UnitLinkHost;

// Registers mnuAddTracker, mnuCollection, mnuGetSerialNumber, mnuRemoveTracker
// (modal) and mnuEraseTracker (modeless).
void InstallUnitMaintenanceWindows(const WindowOpenerSink& sink, UnitLinkHost* host);
