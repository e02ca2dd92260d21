#pragma once
// The event rules the windows were drawn for, kept in one place so that every
// window follows them the same way:
// - a button that takes a key press as a click takes only keys that type a
//   character, Enter and Space; Tab moves the focus on, a bare modifier or
//   an Alt or Ctrl combination does nothing;
// - a list's or combo's Click runs on every change of its entry made by the
//   user, by mouse, wheel or keyboard (arrows, Home/End, a typed letter);
// - a locked list or combo cannot be changed by the user at all;
// - Escape in a dialog runs its Close/Cancel button's steps.
#include <functional>
#include <initializer_list>

class QAbstractButton;
class QAbstractItemView;
class QComboBox;
class QDialog;
class QKeyEvent;
class QWidget;

// True for a key press that acts as a click on a focused button.
bool IsKeyPressClick(const QKeyEvent& key);

// The focused button takes such a key as a click; other keys keep their
// usual work (Tab and Shift+Tab move the focus on).
void InstallKeyAsClick(QAbstractButton* button);

// Runs click after each change of the current entry by the user: a mouse
// press or drag, a key (arrows, Home/End, Page Up/Down, a typed letter).
// A click on the entry already current runs it too, as a mouse click always
// did. Changes made by the code do not run it; a window whose own selection
// counts as a click calls its handler itself.
void ConnectSelectionClick(QAbstractItemView* list, std::function<void()> click);
// A combo's click: the user's pick from its list, by mouse, wheel or keyboard.
void ConnectSelectionClick(QComboBox* combo, std::function<void()> click);

// A list or combo whose "Locked" state is set refuses every change by the
// user (mouse, wheel, keys, its drop-down); Tab, Escape and Enter still do
// their window-wide work. SetControlLocked installs it.
void GuardLockedSelection(QWidget* control);

// Escape in the dialog, wherever the focus is, clicks the first of closers
// that is shown and enabled (a window whose panels each have their own
// Cancel names them all), so it runs the same steps as that button; with
// none of them available Escape does nothing.
void InstallEscapeAsClose(QDialog* dialog, std::initializer_list<QAbstractButton*> closers);
