#pragma once
// The help panel's public steps as the other windows call them. The help
// library installs the panel behind the program-wide pointer at start; until
// then (and in tests that do not install one) the pointer is null and callers
// skip the step. Callers test gsHelpCard first, as the card protocol asks.
#include <QString>

class HelpSteps {
public:
    virtual ~HelpSteps() = default;

    // Panel routines.
    virtual void UpdateTxtHelp(const QString& step) = 0;
    virtual void ClearFrmHelp() = 0;
    virtual void ResizeBox() = 0;

    // Step routines.
    virtual void AddPinpoint() = 0;
    virtual void AddStreet() = 0;
    virtual void CmdCloseButton() = 0;
    virtual void CreateRoute() = 0;
    virtual void DefineAPinpoint() = 0;
    virtual void DefineToSetAPinpoint() = 0;
    virtual void DisplayRealTime2() = 0;
    virtual void DisplayRoute() = 0;
    virtual void FindCity() = 0;
    virtual void FindCoordinates() = 0;
    virtual void FindStreet() = 0;
    virtual void FrmTrackerMaintCmdSet() = 0;
    virtual void FrmVehicleEdit() = 0;
    virtual void FrmVehicleSave() = 0;
    virtual void HistoricalMultipleListDate() = 0;
    virtual void HistoricalMultiple() = 0;
    virtual void HistoricalSingleListDate() = 0;
    virtual void HistoricalSingle() = 0;
    virtual void Legend() = 0;
    virtual void PlotPinpoint() = 0;
    virtual void PrimaryMnuCreateRoute() = 0;
    virtual void PrimaryMnuSetCommPort() = 0;
    virtual void PrimarySetCollRate() = 0;
    virtual void PrintReport() = 0;
    virtual void RealTimeStep2() = 0;
    virtual void RealTimeStep3() = 0;
    virtual void RealTimeStep4() = 0;
    virtual void SavePinpoint() = 0;
    virtual void SetAPinpoint() = 0;
    virtual void SetCollectionRate() = 0;
    virtual void SetCommunicationPort() = 0;
    virtual void TextHaveYouAddUnit() = 0;
    virtual void cmdAddPinpoint() = 0;
    virtual void cmdAddUnit() = 0;
    virtual void cmdAssignDriver() = 0;
    virtual void cmdCommPortEdit() = 0;
    virtual void cmdCommPortSave() = 0;
    virtual void cmdDeletePinpoint() = 0;
    virtual void cmdDownloadUnit() = 0;
    virtual void cmdEditPinpoint() = 0;
    virtual void cmdSetAreaDeviation() = 0;
    virtual void cmdSetCommPort() = 0;
    virtual void frmCommPortSettDetect(int result) = 0;
    virtual void frmDownloadCmdExit() = 0;

    // The download window's two uses of the panel: pinned topmost at the
    // screen's top-left corner (not shown by this), and unloaded.
    virtual void PinTopLeft() = 0;
    virtual void Unload() = 0;
};

// Null until the help library installs its panel.
HelpSteps* GetHelpSteps();
void SetHelpSteps(HelpSteps* steps);
