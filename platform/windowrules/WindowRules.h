#pragma once
// The window-wide key rules of the platform, one call in a top-level
// window's constructor:
// - Enter on a focused push or tool button is its click; Enter that no
//   control takes clicks the window's default push button (setDefault) when
//   that is shown and enabled, and otherwise does nothing. No button turns
//   default by taking the focus: Qt's auto-default is off for every push
//   button of the window, those made later included.
// - Escape, wherever the focus is, clicks the first of closers that is shown
//   and enabled (a window whose states each have their own Cancel names them
//   all, in the order they win), so it runs the same steps as that button;
//   with none of them available Escape does nothing.
// - The title bar's close does the same once the event loop is back (so the
//   button's steps may close the window) and never closes the window itself;
//   a window that names no closers keeps its own closing. A close that a
//   wait kept back (InputHold) does so as the wait ends.
// - A character key with Alt that no mnemonic or menu takes types nothing
//   in the window's text boxes, combos, lists and grids (AltCharacterRule).
#include <functional>
#include <initializer_list>

class QAbstractButton;
class QWidget;

void InstallWindowRules(QWidget* window, std::initializer_list<QAbstractButton*> closers);

// A window whose close box does more than its state's closer (it closes from
// every state, hands a choice back, asks first): the title bar's close runs
// steps instead, once the event loop is back; where they return false the
// closer is clicked as usual. A close the program makes itself is left to
// the window.
void SetCloseBoxSteps(QWidget* window, std::function<bool()> steps);
