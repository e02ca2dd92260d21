/*
 * Drives the one help panel window and the topic tree from a QuickCardPanel model. Each step call
 * makes sure the panel exists, lets the model change its state, then Refresh pushes that state
 * into the window. Both windows are made on demand and held by QPointer, so a window deleted
 * elsewhere reads as null and is made again on next use. The model's OnUnload hook and the panel's
 * close callback both end in Unload, which re-enables Training Cards through the host, clears
 * gsHelpCard and defers the panel's deletion.
 */
#include "help/HelpController.h"

#include "core/Com_UserInterface.h"
#include "core/globals.h"
#include "help/frmHelp.h"
#include "help/frmHelpTree.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

HelpController::HelpController(HelpHost& host, const HelpTexts& texts) : mHost(host), mModel(texts)
{
    // The model calls back here: ClearFrmHelp ends in Unload, and Legend hides the tree when it
    // shows the panel.
    mModel.OnUnload = [this] { Unload(); };
    mModel.OnLegendShow = [this] {
        if (mTree) mTree->hide();
    };
}

HelpController::~HelpController()
{
    // The windows belong to their owner; only free them while Qt still runs.
    if (!QCoreApplication::instance()) return;
    delete mPanel.data();
    delete mTree.data();
}

void HelpController::ShowTree()
{
    if (!mTree) {
        // Callbacks and position are set only when the tree is built. Example: a work area 19000
        // twips wide puts it 19000 / 1.9 = 10000 twips from the left.
        mTree = new frmHelpTree(mHost.HelpOwner());
        mTree->OnTopicChosen = [this](const QString& topic) {
            mSelectedTopic = topic;
            OpenQuickCard(topic);
        };
        // Closing the tree without choosing a card gives Training Cards back to the user.
        mTree->OnClosedByUser = [this] { mHost.SetTrainingEnabled(true); };
        mTree->move(TwipsToPixels(static_cast<int>(mHost.WorkAreaWidthTwips() / 1.9)), TwipsToPixels(1005));
    }
    mTree->show();
    mTree->raise();
}

void HelpController::OpenQuickCard(const QString& topic)
{
    // The model is reset before the card loads, so no text, buttons or sizes of an earlier card
    // remain. Training Cards is disabled only after the card has loaded.
    mSelectedTopic = topic;
    if (mTree) mTree->hide();
    Ensure();
    mModel.Reset();
    mModel.LoadQuickCard(mSelectedTopic);
    PlaceAtStart();
    mHost.SetTrainingEnabled(false);
    mModel.SetVisible(true);
    Refresh();
    mPanel->raise();
}

void HelpController::PlaceAtStart()
{
    mModel.MoveTo(static_cast<int>(mHost.WorkAreaWidthTwips() / 1.9), 1005);
}

void HelpController::Ensure()
{
    if (mPanel) return;
    // Each callback runs the model's button logic and then repaints. Next passes the topic chosen
    // in the tree because the model's branch after the power text depends on it.
    mPanel = new frmHelp(mHost.HelpOwner());
    mPanel->OnYes = [this] { mModel.PressYes(); Refresh(); };
    mPanel->OnNo = [this] { mModel.PressNo(); Refresh(); };
    mPanel->OnNext = [this] { mModel.PressNext(mSelectedTopic); Refresh(); };
    mPanel->OnClosedByUser = [this] { Unload(); };
    mPanel->OnResizedByUser = [this](int width, int height) { mModel.Resize(width, height); Refresh(); };
    mModel.Reset();
    PlaceAtStart();
}

void HelpController::Refresh()
{
    // With no panel there is nothing to draw.
    if (mPanel) mPanel->Show(mModel.State());
}

void HelpController::Unload()
{
    mHost.SetTrainingEnabled(true);
    gsHelpCard.clear();
    // Training Cards and gsHelpCard are reset even when no panel exists.
    if (!mPanel) return;
    frmHelp* panel = mPanel;
    // mPanel is cleared before hide, so a call back into Unload while the panel hides finds no
    // panel and stops there. deleteLater defers the deletion because Unload can run from inside
    // the panel's own close callback.
    mPanel = nullptr;
    panel->mClosingQuietly = true;
    panel->hide();
    panel->deleteLater();
}

void HelpController::Step(const QString& routine)
{
    Ensure();
    mModel.RunStep(routine);
    Refresh();
}

void HelpController::UpdateTxtHelp(const QString& step)
{
    Ensure();
    mModel.UpdateTxtHelp(step);
    Refresh();
}

void HelpController::ClearFrmHelp()
{
    Ensure();
    // There is no Refresh here: the model's ClearFrmHelp calls OnUnload, which has taken the panel
    // away by the time it returns.
    mModel.ClearFrmHelp();
}

void HelpController::ResizeBox()
{
    Ensure();
    mModel.ResizeBox();
    Refresh();
}

void HelpController::Legend()
{
    Ensure();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, a 1024 by 768 area is assumed; both sizes are converted to twips
    // before the model places the panel.
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    mModel.Legend(PixelsToTwips(area.width()), PixelsToTwips(area.height()));
    Refresh();
}

void HelpController::frmCommPortSettDetect(int result)
{
    Ensure();
    mModel.frmCommPortSettDetect(result);
    Refresh();
}

void HelpController::frmDownloadCmdExit()
{
    Ensure();
    mModel.frmDownloadCmdExit();
    Refresh();
}

void HelpController::PinTopLeft()
{
    Ensure();
    mModel.MoveTo(0, 0);
    Refresh();
}

// Each named step forwards its own name to the model. A name with no entry in the help texts
// changes nothing, though the panel is still created.
void HelpController::AddPinpoint() { Step(QStringLiteral("AddPinpoint")); }
void HelpController::AddStreet() { Step(QStringLiteral("AddStreet")); }
void HelpController::CmdCloseButton() { Step(QStringLiteral("CmdCloseButton")); }
void HelpController::CreateRoute() { Step(QStringLiteral("CreateRoute")); }
void HelpController::DefineAPinpoint() { Step(QStringLiteral("DefineAPinpoint")); }
void HelpController::DefineToSetAPinpoint() { Step(QStringLiteral("DefineToSetAPinpoint")); }
void HelpController::DisplayRealTime2() { Step(QStringLiteral("DisplayRealTime2")); }
void HelpController::DisplayRoute() { Step(QStringLiteral("DisplayRoute")); }
void HelpController::FindCity() { Step(QStringLiteral("FindCity")); }
void HelpController::FindCoordinates() { Step(QStringLiteral("FindCoordinates")); }
void HelpController::FindStreet() { Step(QStringLiteral("FindStreet")); }
void HelpController::FrmTrackerMaintCmdSet() { Step(QStringLiteral("FrmTrackerMaintCmdSet")); }
void HelpController::FrmVehicleEdit() { Step(QStringLiteral("FrmVehicleEdit")); }
void HelpController::FrmVehicleSave() { Step(QStringLiteral("FrmVehicleSave")); }
void HelpController::HistoricalMultipleListDate() { Step(QStringLiteral("HistoricalMultipleListDate")); }
void HelpController::HistoricalMultiple() { Step(QStringLiteral("HistoricalMultiple")); }
void HelpController::HistoricalSingleListDate() { Step(QStringLiteral("HistoricalSingleListDate")); }
void HelpController::HistoricalSingle() { Step(QStringLiteral("HistoricalSingle")); }
void HelpController::PlotPinpoint() { Step(QStringLiteral("PlotPinpoint")); }
void HelpController::PrimaryMnuCreateRoute() { Step(QStringLiteral("PrimaryMnuCreateRoute")); }
void HelpController::PrimaryMnuSetCommPort() { Step(QStringLiteral("PrimaryMnuSetCommPort")); }
void HelpController::PrimarySetCollRate() { Step(QStringLiteral("PrimarySetCollRate")); }
void HelpController::PrintReport() { Step(QStringLiteral("PrintReport")); }
void HelpController::RealTimeStep2() { Step(QStringLiteral("RealTimeStep2")); }
void HelpController::RealTimeStep3() { Step(QStringLiteral("RealTimeStep3")); }
void HelpController::RealTimeStep4() { Step(QStringLiteral("RealTimeStep4")); }
void HelpController::SavePinpoint() { Step(QStringLiteral("SavePinpoint")); }
void HelpController::SetAPinpoint() { Step(QStringLiteral("SetAPinpoint")); }
void HelpController::SetCollectionRate() { Step(QStringLiteral("SetCollectionRate")); }
void HelpController::SetCommunicationPort() { Step(QStringLiteral("SetCommunicationPort")); }
void HelpController::TextHaveYouAddUnit() { Step(QStringLiteral("TextHaveYouAddUnit")); }
void HelpController::cmdAddPinpoint() { Step(QStringLiteral("cmdAddPinpoint")); }
void HelpController::cmdAddUnit() { Step(QStringLiteral("cmdAddUnit")); }
void HelpController::cmdAssignDriver() { Step(QStringLiteral("cmdAssignDriver")); }
void HelpController::cmdCommPortEdit() { Step(QStringLiteral("cmdCommPortEdit")); }
void HelpController::cmdCommPortSave() { Step(QStringLiteral("cmdCommPortSave")); }
void HelpController::cmdDeletePinpoint() { Step(QStringLiteral("cmdDeletePinpoint")); }
void HelpController::cmdDownloadUnit() { Step(QStringLiteral("cmdDownloadUnit")); }
void HelpController::cmdEditPinpoint() { Step(QStringLiteral("cmdEditPinpoint")); }
void HelpController::cmdSetAreaDeviation() { Step(QStringLiteral("cmdSetAreaDeviation")); }
void HelpController::cmdSetCommPort() { Step(QStringLiteral("cmdSetCommPort")); }
