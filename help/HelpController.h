#pragma once
// The program's one help panel and topic tree behind the HelpSteps seam.
// The panel window is made on first use; only a card chosen in the tree
// loads a card and disables Training Cards. A step that reaches a panel not
// yet made writes to a new hidden panel with no card.
#include "core/HelpSteps.h"
#include "help/HelpHost.h"
#include "help/QuickCardPanel.h"

#include <QPointer>
#include <QString>

#include "help/frmHelp.h"
#include "help/frmHelpTree.h"

class HelpController : public HelpSteps {
public:
    explicit HelpController(HelpHost& host, const HelpTexts& texts = HelpTexts::Get());
    ~HelpController() override;

    // "Training Cards": shows the tree (made anew after the user closed it).
    void ShowTree();
    // A card chosen in the tree: hides the tree and shows the panel with it.
    void OpenQuickCard(const QString& topic);

    const QString& SelectedTopic() const { return mSelectedTopic; }
    const QuickCardPanel& Model() const { return mModel; }
    frmHelp* Panel() const { return mPanel; }
    frmHelpTree* Tree() const { return mTree; }

    void UpdateTxtHelp(const QString& step) override;
    void ClearFrmHelp() override;
    void ResizeBox() override;
    void AddPinpoint() override;
    void AddStreet() override;
    void CmdCloseButton() override;
    void CreateRoute() override;
    void DefineAPinpoint() override;
    void DefineToSetAPinpoint() override;
    void DisplayRealTime2() override;
    void DisplayRoute() override;
    void FindCity() override;
    void FindCoordinates() override;
    void FindStreet() override;
    void FrmTrackerMaintCmdSet() override;
    void FrmVehicleEdit() override;
    void FrmVehicleSave() override;
    void HistoricalMultipleListDate() override;
    void HistoricalMultiple() override;
    void HistoricalSingleListDate() override;
    void HistoricalSingle() override;
    void PlotPinpoint() override;
    void PrimaryMnuCreateRoute() override;
    void PrimaryMnuSetCommPort() override;
    void PrimarySetCollRate() override;
    void PrintReport() override;
    void RealTimeStep2() override;
    void RealTimeStep3() override;
    void RealTimeStep4() override;
    void SavePinpoint() override;
    void SetAPinpoint() override;
    void SetCollectionRate() override;
    void SetCommunicationPort() override;
    void TextHaveYouAddUnit() override;
    void cmdAddPinpoint() override;
    void cmdAddUnit() override;
    void cmdAssignDriver() override;
    void cmdCommPortEdit() override;
    void cmdCommPortSave() override;
    void cmdDeletePinpoint() override;
    void cmdDownloadUnit() override;
    void cmdEditPinpoint() override;
    void cmdSetAreaDeviation() override;
    void cmdSetCommPort() override;
    void Legend() override;
    void frmCommPortSettDetect(int result) override;
    void frmDownloadCmdExit() override;
    void PinTopLeft() override;
    void Unload() override;

private:
    void Ensure();
    void Step(const QString& routine);
    void Refresh();
    void PlaceAtStart();

    HelpHost& mHost;
    QuickCardPanel mModel;
    QPointer<frmHelp> mPanel;
    QPointer<frmHelpTree> mTree;
    QString mSelectedTopic;
};
