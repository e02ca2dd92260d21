/*
 * Opens the three location windows modally from the main window's menu. Each Show function returns
 * only after its window closes, and the window is destroyed on return.
 */
#include "locations/PinpointRecordWindows.h"

#include "locations/frmCommonLocations.h"
#include "locations/frmRelocateMapData.h"
#include "locations/frmTarget.h"

void ShowPinpointRecords(QWidget* owner, PinpointRecordsHost* host)
{
    frmCommonLocations window(host, owner);
    window.exec();
}

void ShowTargetArea(QWidget* owner)
{
    frmTarget window(owner);
    window.exec();
}

void ShowRelocateMapData(QWidget* owner)
{
    frmRelocateMapData window(owner);
    window.exec();
}

void InstallPinpointRecordWindows(const WindowOpenerSink& sink, PinpointRecordsHost* host)
{
    // The host pointer is captured, so it must stay valid for as long as the sink keeps this
    // opener.
    sink(QStringLiteral("mnuCommonLocationRecords"), [host](QWidget* owner) { ShowPinpointRecords(owner, host); });
    sink(QStringLiteral("mnuTarget"), [](QWidget* owner) { ShowTargetArea(owner); });
    sink(QStringLiteral("mnuRelocateMapData"), [](QWidget* owner) { ShowRelocateMapData(owner); });
}
