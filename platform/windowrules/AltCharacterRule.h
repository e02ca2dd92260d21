#pragma once
// A character key pressed with Alt is a command on the platform the windows
// were drawn for: a mnemonic (&-shortcut) or a menu takes it, and one that
// nothing takes types nothing. Qt's text boxes and combos would type its
// letter, and its combos would pick an entry by it.
class QKeyEvent;
class QWidget;

// True for such a key: Alt and a key text that is a printable character.
// Ctrl+Alt is AltGr on some keyboards, which types its character.
bool IsAltCharacterKey(const QKeyEvent& key);

// The window's text boxes, combos, spin boxes, lists and grids take no such
// key (mnemonics and menus have had it first); those made later included.
// InstallWindowRules installs it.
void InstallAltCharacterRule(QWidget* window);
