#pragma once
// The Import/Export command: starts the export tool pontera from the program
// folder (PRIMARY/FieldPSP) with one argument, "11,orvane.ini,TRUE,<user id>",
// as an argument list (no shell), with a fresh launch token in its
// environment that vouches for the user id (see core/LaunchToken). While it runs the main window is minimised
// and our windows disabled; a local event loop waits for the tool to end, and
// they come back enabled (the main window as it was, maximised or its frame
// where it stood) on every way out.
#include "core/WindowOpener.h"

#include <QString>

class QWidget;

enum class ExportLaunchResult {
    Finished,       // the tool ran and ended
    NoProgramPath,  // FieldPSP could not be read
    NoProgram,      // no pontera in the program folder
    StartFailed,    // the tool could not be started
};

// The tool's path in a program folder ("\" or "/", with or without a closing one).
QString ExportProgramPath(const QString& programFolder);
// The tool's one argument: the feature flags, the settings file, "TRUE", the user.
QString ExportArgument(long userId);

// Runs the command for the owner window (may be null), with glUserID.
ExportLaunchResult RunExportCommand(QWidget* owner);
// True while the command waits for the tool: the program must not end
// then, or the tool would end with it and the user's work be lost.
bool ExportToolRunning();
// Hands the main window the opener of "mnuCustom" (Tools > Import/Export).
void InstallExportCommand(const WindowOpenerSink& sink);
