#pragma once
// The real-time window as the main window opens it: modeless, owned by the
// main window, one at a time.
#include "core/WindowOpener.h"

class RealTimeHost;

// Registers "mnuRealTime"; the toolbar's "Real" button uses the same key.
void InstallRealTimeWindow(const WindowOpenerSink& sink, RealTimeHost& host);
