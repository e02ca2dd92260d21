#pragma once
// Plugs every subsystem's windows into the main window: the openers of their
// commands, and the main window's side of what each subsystem asks of it.
class Primary;
class StartupSequence;

// Registers the openers on the main window and gives the start-up its repair
// window. The hosts live as long as the program.
void WireOrvane(Primary& primary, StartupSequence* startup);
