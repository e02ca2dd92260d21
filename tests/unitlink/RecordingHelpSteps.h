/*
 * A help panel that records every step called on it, in order, as one string per call. Steps
 * without arguments add just their name. UpdateTxtHelp and frmCommPortSettDetect add their name, a
 * space and the argument, so the value passed can be checked too. Unlike the panel that records
 * only exit, pin and unload, this one shows the full sequence of help calls, including those the
 * caller makes between the interesting steps.
 */
#pragma once
// A help panel that records the steps called on it.
#include "core/HelpSteps.h"

#include <QStringList>

class RecordingHelpSteps : public HelpSteps {
public:
    // One entry per call, repeats included. Calling the same step twice gives two equal entries,
    // so tests can count calls as well as order them.
    QStringList steps;

    // UpdateTxtHelp("Step2") adds "UpdateTxtHelp Step2". An empty step still adds the name with a
    // trailing space, "UpdateTxtHelp ", so the entry never equals the bare name.
    void UpdateTxtHelp(const QString& step) override { steps << QStringLiteral("UpdateTxtHelp ") + step; }
    // Recorded like any other step, so a clear is visible between two text updates.
    void ClearFrmHelp() override { steps << QStringLiteral("ClearFrmHelp"); }
    void ResizeBox() override { steps << QStringLiteral("ResizeBox"); }
    void AddPinpoint() override { steps << QStringLiteral("AddPinpoint"); }
    void AddStreet() override { steps << QStringLiteral("AddStreet"); }
    void CmdCloseButton() override { steps << QStringLiteral("CmdCloseButton"); }
    void CreateRoute() override { steps << QStringLiteral("CreateRoute"); }
    void DefineAPinpoint() override { steps << QStringLiteral("DefineAPinpoint"); }
    void DefineToSetAPinpoint() override { steps << QStringLiteral("DefineToSetAPinpoint"); }
    void DisplayRealTime2() override { steps << QStringLiteral("DisplayRealTime2"); }
    void DisplayRoute() override { steps << QStringLiteral("DisplayRoute"); }
    void FindCity() override { steps << QStringLiteral("FindCity"); }
    void FindCoordinates() override { steps << QStringLiteral("FindCoordinates"); }
    void FindStreet() override { steps << QStringLiteral("FindStreet"); }
    void FrmTrackerMaintCmdSet() override { steps << QStringLiteral("FrmTrackerMaintCmdSet"); }
    void FrmVehicleEdit() override { steps << QStringLiteral("FrmVehicleEdit"); }
    void FrmVehicleSave() override { steps << QStringLiteral("FrmVehicleSave"); }
    void HistoricalMultipleListDate() override { steps << QStringLiteral("HistoricalMultipleListDate"); }
    void HistoricalMultiple() override { steps << QStringLiteral("HistoricalMultiple"); }
    void HistoricalSingleListDate() override { steps << QStringLiteral("HistoricalSingleListDate"); }
    void HistoricalSingle() override { steps << QStringLiteral("HistoricalSingle"); }
    void Legend() override { steps << QStringLiteral("Legend"); }
    void PlotPinpoint() override { steps << QStringLiteral("PlotPinpoint"); }
    void PrimaryMnuCreateRoute() override { steps << QStringLiteral("PrimaryMnuCreateRoute"); }
    void PrimaryMnuSetCommPort() override { steps << QStringLiteral("PrimaryMnuSetCommPort"); }
    void PrimarySetCollRate() override { steps << QStringLiteral("PrimarySetCollRate"); }
    void PrintReport() override { steps << QStringLiteral("PrintReport"); }
    void RealTimeStep2() override { steps << QStringLiteral("RealTimeStep2"); }
    void RealTimeStep3() override { steps << QStringLiteral("RealTimeStep3"); }
    void RealTimeStep4() override { steps << QStringLiteral("RealTimeStep4"); }
    void SavePinpoint() override { steps << QStringLiteral("SavePinpoint"); }
    void SetAPinpoint() override { steps << QStringLiteral("SetAPinpoint"); }
    void SetCollectionRate() override { steps << QStringLiteral("SetCollectionRate"); }
    void SetCommunicationPort() override { steps << QStringLiteral("SetCommunicationPort"); }
    void TextHaveYouAddUnit() override { steps << QStringLiteral("TextHaveYouAddUnit"); }
    void cmdAddPinpoint() override { steps << QStringLiteral("cmdAddPinpoint"); }
    void cmdAddUnit() override { steps << QStringLiteral("cmdAddUnit"); }
    void cmdAssignDriver() override { steps << QStringLiteral("cmdAssignDriver"); }
    void cmdCommPortEdit() override { steps << QStringLiteral("cmdCommPortEdit"); }
    void cmdCommPortSave() override { steps << QStringLiteral("cmdCommPortSave"); }
    void cmdDeletePinpoint() override { steps << QStringLiteral("cmdDeletePinpoint"); }
    void cmdDownloadUnit() override { steps << QStringLiteral("cmdDownloadUnit"); }
    void cmdEditPinpoint() override { steps << QStringLiteral("cmdEditPinpoint"); }
    void cmdSetAreaDeviation() override { steps << QStringLiteral("cmdSetAreaDeviation"); }
    void cmdSetCommPort() override { steps << QStringLiteral("cmdSetCommPort"); }
    // The value is written in decimal: frmCommPortSettDetect(3) adds "frmCommPortSettDetect 3",
    // and a negative value keeps its minus sign.
    void frmCommPortSettDetect(int value) override { steps << QStringLiteral("frmCommPortSettDetect ") + QString::number(value); }
    // The same entry the exit-recording panel uses, so expectations written for one read alike for
    // the other.
    void frmDownloadCmdExit() override { steps << QStringLiteral("frmDownloadCmdExit"); }
    void PinTopLeft() override { steps << QStringLiteral("PinTopLeft"); }
    // Often the last entry when a window closes, so checks on the end of the list look here.
    void Unload() override { steps << QStringLiteral("Unload"); }
};
