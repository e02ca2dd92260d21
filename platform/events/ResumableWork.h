#pragma once
// Long work on the program's own thread (a processing run's file) gives the
// program its events now and then, so that windows repaint and take their
// clicks. Served by a call of its own, a click that opens a box or a modal
// window runs that window's event loop on top of the work, and the work
// waits below it until the window has closed: a run going on out of sight
// stopped for as long as a box stayed open.
//
// RunResumable runs the work on a stack of its own instead, on the same
// thread. At each of its turns (ServeEventsFromWork) the work hands the
// thread back to the event loop running at that moment, and a timer of that
// loop resumes it once the events are served: the caller's wait, or the loop
// of any box or window opened meanwhile, so the work goes on while it is
// open. The events are served at the same points as before, and only there.
//
// The work takes its turns from its own code, never from an event handler
// it runs: a turn taken inside an event loop the work itself opened (a box
// it shows) serves the events in place, as before.
#include <functional>

// Runs work to its end and returns then (once a box opened meanwhile has
// closed, too). Off the program's thread, or inside another work, it just
// runs it.
void RunResumable(const std::function<void()>& work);

// The work's turn for the program's events. Inside RunResumable the work
// waits here until an event loop resumes it; elsewhere the pending events
// are served.
void ServeEventsFromWork();
