#pragma once
// A call that waits on the program's own thread for something outside it (a
// unit's reply, a file being read) lets the program's events run meanwhile,
// so that windows repaint, but takes no user input: no click or key reaches
// a window in the middle of the call.
//
// The platform's own way (an event loop that excludes user input) holds the
// window system's input back, the title bar's close among it, and hands it
// over at the next event processing that takes input. When that is the
// modal loop of the box the caller shows next, the close is dropped, since
// the box blocks the window: the close is lost. A hold drops the user's
// clicks and keys instead, and keeps a title-bar close itself: the moment
// the outermost hold ends, the window gets its close, before the caller
// goes on.
//
// A wait the user may stop (a job with its own Cancel button) is held the
// same way but for the way to stop it: the input that `reachesStop` lets
// through still gets through, and the title bar's close of `window` reaches
// that window at once, to do what it does while the wait runs, rather than
// when the wait is over. StopButtonHold (platform/windowrules) gives the
// rule for one button.
#include <QObject>
#include <functional>

class InputHold {
public:
    // On a thread other than the program's, a hold does nothing.
    InputHold();
    InputHold(QObject* window, std::function<bool(QObject* watched, QEvent* event)> reachesStop);
    ~InputHold();
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

    // True while a hold is in force.
    static bool Active();
};

// How a program with windows gives a window the title-bar close that a hold
// kept for it. Without one, a hold keeps no close and lets it through.
void SetHeldCloseHandler(std::function<void(QObject* window)> close);
