/*
 * A help panel that ignores every step except three: frmDownloadCmdExit, PinTopLeft and Unload
 * each append their own name to calls, in the order they arrive. A test can therefore check which
 * of those three the download window used, and in what sequence, while the other steps (including
 * UpdateTxtHelp, whose text is dropped) leave no trace.
 */
#pragma once
// A help panel that records the download window's uses of it.
#include "core/HelpSteps.h"

#include <QStringList>

class FakeHelpSteps : public HelpSteps {
public:
    // Holds only the three recorded names; a step never called, or called among ignored ones, adds
    // nothing. An empty list means none of the three was reached.
    QStringList calls;
    void UpdateTxtHelp(const QString&) override {}
    void ClearFrmHelp() override {}
    void ResizeBox() override {}
    void AddPinpoint() override {}
    void AddStreet() override {}
    void CmdCloseButton() override {}
    void CreateRoute() override {}
    void DefineAPinpoint() override {}
    void DefineToSetAPinpoint() override {}
    void DisplayRealTime2() override {}
    void DisplayRoute() override {}
    void FindCity() override {}
    void FindCoordinates() override {}
    void FindStreet() override {}
    void FrmTrackerMaintCmdSet() override {}
    void FrmVehicleEdit() override {}
    void FrmVehicleSave() override {}
    void HistoricalMultipleListDate() override {}
    void HistoricalMultiple() override {}
    void HistoricalSingleListDate() override {}
    void HistoricalSingle() override {}
    void Legend() override {}
    void PlotPinpoint() override {}
    void PrimaryMnuCreateRoute() override {}
    void PrimaryMnuSetCommPort() override {}
    void PrimarySetCollRate() override {}
    void PrintReport() override {}
    void RealTimeStep2() override {}
    void RealTimeStep3() override {}
    void RealTimeStep4() override {}
    void SavePinpoint() override {}
    void SetAPinpoint() override {}
    void SetCollectionRate() override {}
    void SetCommunicationPort() override {}
    void TextHaveYouAddUnit() override {}
    void cmdAddPinpoint() override {}
    void cmdAddUnit() override {}
    void cmdAssignDriver() override {}
    void cmdCommPortEdit() override {}
    void cmdCommPortSave() override {}
    void cmdDeletePinpoint() override {}
    void cmdDownloadUnit() override {}
    void cmdEditPinpoint() override {}
    void cmdSetAreaDeviation() override {}
    void cmdSetCommPort() override {}
    void frmCommPortSettDetect(int) override {}
    // Each call appends one entry, so two exits give two entries rather than one.
    void frmDownloadCmdExit() override { calls << QStringLiteral("frmDownloadCmdExit"); }
    void PinTopLeft() override { calls << QStringLiteral("PinTopLeft"); }
    void Unload() override { calls << QStringLiteral("Unload"); }
};
