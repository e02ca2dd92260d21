#pragma once
// How the help subsystem plugs into the main window.
#include "core/WindowOpener.h"

class HelpController;
class HelpHost;
class QWidget;

// Makes the program's help panel and puts it behind SetHelpSteps; call once
// at start, before any window can call a step. Later calls return the same.
HelpController& InstallHelpPanel(HelpHost& host);

// Hands the main window the openers of "mnuTraining" (Training Cards) and
// "mnuTopic" (Help Topics...). Installs the panel if that was not done.
void InstallHelpWindows(const WindowOpenerSink& sink, HelpHost& host);

// Opens the help topics viewer on the suite's pages, owned by owner.
void ShowHelpTopics(QWidget* owner);
