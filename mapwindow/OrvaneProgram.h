#pragma once
// The orvane program: the start-up window, the start-up sequence and the
// main window, then the event loop. `wire` runs once the main window exists
// and before start-up, to register the other subsystems' openers.
#include <functional>

class Primary;
class StartupSequence;

int RunOrvane(const std::function<void(Primary&, StartupSequence&)>& wire = {});
