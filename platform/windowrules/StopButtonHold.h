#pragma once
// A wait that the user may stop with one button of its window (Cancel Print
// while a report is made): no other click or key reaches any window, but
// the button's and the window's Escape do, also when the window system
// hands them to the window first, and the window takes its title bar's
// close at once, so the close does what it does while the wait runs (the
// window's closer, where that is the button) instead of waiting for the
// wait to end.
#include "platform/events/InputHold.h"

class QAbstractButton;

class StopButtonHold {
public:
    explicit StopButtonHold(QAbstractButton* stop);

private:
    InputHold m_hold;
};
