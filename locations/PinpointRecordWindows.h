#pragma once
// The PinPoint records window, the target-area window and the map-data
// relocation window as the main window opens them.
#include "core/WindowOpener.h"

class PinpointRecordsHost;
class QWidget;

// Shows "Define PinPoints" modally (also the way in from a marked map point).
void ShowPinpointRecords(QWidget* owner, PinpointRecordsHost* host);
void ShowTargetArea(QWidget* owner);
void ShowRelocateMapData(QWidget* owner);

// Registers mnuCommonLocationRecords, mnuTarget and mnuRelocateMapData.
void InstallPinpointRecordWindows(const WindowOpenerSink& sink, PinpointRecordsHost* host);
