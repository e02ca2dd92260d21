#pragma once
// A timed pause that keeps the program answering: the caller's thread runs
// its event loop for the time given (off the GUI thread, it just sleeps).
void PauseServingEvents(int milliseconds);
