#pragma once
// The event rules the windows were drawn for, kept in one place so that every
// window follows them the same way:
// - a button that takes a key press as a click takes only keys that type a
//   character, Enter and Space; Tab moves the focus on, a bare modifier or
//   an Alt or Ctrl combination does nothing;
// - a list's or combo's Click runs on every change of its selection made by
//   the user, by mouse, wheel or keyboard (arrows, Home/End, a typed letter,
//   Space on the current entry), once the entry is selected and current;
// - a locked list or combo cannot be changed by the user at all;
// - Enter clicks the focused button, else the window's default button (a
//   button is default only where the window makes it so), else nothing;
// - Escape and the title bar's close run the Close/Cancel button's steps of
//   the window's state, or nothing where it has none; a window whose close
//   box does more (closes from every state, hands a choice back) gives the
//   title bar those steps instead (SetCloseBoxSteps).
// The window-wide rules (Enter, Escape, the title bar) are the platform's
// own, so that its dialogs follow them too: InstallWindowRules.
#include "platform/windowrules/WindowRules.h"

#include <functional>

class QAbstractButton;
class QAbstractItemView;
class QComboBox;
class QKeyEvent;
class QWidget;

// True for a key press that acts as a click on a focused button.
bool IsKeyPressClick(const QKeyEvent& key);

// The focused button takes such a key as a click; other keys keep their
// usual work (Tab and Shift+Tab move the focus on).
void InstallKeyAsClick(QAbstractButton* button);

// Runs click after each change of the selection by the user: a mouse press
// or drag, a key (arrows, Home/End, Page Up/Down, a typed letter), Space or
// Ctrl+Space on the current entry. It runs once the selection has changed
// and the entry is current, so the handler reads both. The current entry
// that nothing selects (a list the Tab key reached) is selected by Home, End
// or an arrow that cannot move on from it; a click on the entry already
// selected runs it too, as a mouse click always did. In a list of one
// selection the user cannot take the selection away (Ctrl+click, a click
// beside the entries). Changes made by the code do not run it; a window
// whose own selection counts as a click calls its handler itself.
void ConnectSelectionClick(QAbstractItemView* list, std::function<void()> click);
// A combo's click: the user's pick from its list, by mouse, wheel or keyboard.
void ConnectSelectionClick(QComboBox* combo, std::function<void()> click);

// A list or combo whose "Locked" state is set refuses every change by the
// user (mouse, wheel, keys, its drop-down); Tab, Escape and Enter still do
// their window-wide work. SetControlLocked installs it.
void GuardLockedSelection(QWidget* control);
