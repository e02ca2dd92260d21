#pragma once
// The records and administration windows as the main window's commands.
#include "core/WindowOpener.h"

class RecordsHost;

// Hands the main window one opener per command: "mnuDatabasePurge",
// "mnuDatabaseCompactAndRepair", "mnuChangeUserName", "mnuChangePassword",
// "mnuAbout", "mnuView". host must outlive the openers.
void InstallRecordsWindows(const WindowOpenerSink& sink, RecordsHost& host);
