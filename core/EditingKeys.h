#pragma once
// Entry boxes whose key rule refuses characters: the editing shortcuts are
// not typed characters, and a pasted text is checked as a whole.
#include <QString>
#include <functional>

class QKeyEvent;
class QLineEdit;

// The code of the character a key types, as the boxes' key rules read it,
// by the key and not by its key text: 13 for Enter, 0 for a key that types
// nothing. Tab and Shift+Tab move the focus, Escape is the window's, Delete
// edits, a character with Alt is a command (the window rules let it type
// nothing) and the editing shortcuts are commands: their key texts ("\t",
// "\v", "\x1b", "\x7f", a letter, a control character) are no typed
// characters.
int TypedCharacterCode(const QKeyEvent& key);

// Select all, copy, cut, paste, undo and redo. Their key texts are control
// characters, which a key rule would otherwise take for typed ones.
bool IsEditingShortcut(const QKeyEvent& key);

// Pasted-text rules of the boxes. A unit identifier or a driver name:
// letters, digits and blanks. A number: digits, and the characters of
// `besides` (a mask's separators).
bool IsAlphanumericText(const QString& text);
bool IsDigitText(const QString& text, const QString& besides = QString());

// Text that reaches the box other than by typing (the paste shortcut, the
// box's own menu, a middle click or a drop) goes in only when accepts()
// takes it whole; otherwise refused() runs (the window's message) and the
// box keeps its text.
void GuardPastedText(QLineEdit* box, std::function<bool(const QString&)> accepts, std::function<void()> refused);
