#pragma once
// Plugs the report window into the main window: the Reports command
// ("mnuReports", the "Route Detail Report" item) opens it modally, owned by
// the main window, as the query dialog's report-window link while it is open.
#include "core/WindowOpener.h"

class ReportAddressLookup;

// lookup: the nearest street address for the compilation (the main window's
// FindClosest); null uses DefaultReportAddressLookup().
void InstallReportWindows(const WindowOpenerSink& sink, ReportAddressLookup* lookup = nullptr);
