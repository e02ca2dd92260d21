#pragma once
// The unit link's windows as the main window opens them: one opener per
// menu command, keyed by the command's menu item name.
//   "mnuSetComPort": the port settings window frmComSettings, modal over
//   the owner.
#include "core/WindowOpener.h"

void InstallUnitLinkWindows(const WindowOpenerSink& sink);
