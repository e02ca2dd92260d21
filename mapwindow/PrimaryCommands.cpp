// The main window's commands: menu dispatch, Toolbar1 and the button strip,
// the navigation table's targets, the locks and the pinpoint preparation.
#include "mapwindow/Primary.h"

#include "core/HelpSteps.h"
#include "core/MessageBox.h"
#include "core/ProgramTitle.h"
#include "mapwindow/LocationServices.h"
#include "mapwindow/MapSettings.h"
#include "mapwindow/TrackDisplay.h"
#include "platform/streetmap/cStreetMap.h"
#include "processing/frmProcessFile.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QPushButton>

namespace {

// Menus the real-time lock disables after the zoom and find menus.
const QStringList& RealTimeLockedMenus()
{
    static const QStringList items = {
        "mnuDatabaseCompactAndRepair", "mnuOpen", "mnuDatabasePurge", "mnuDownloadKorvinTracker",
        "mnuCommonLocations", "mnuCommonLocationRecords", "mnuTools", "mnuKorvinTracker", "mnuReports",
        "mnuPrintCurrentMap", "mnuSetStartPresentation", "mnuProcessFile", "mnuMap", "mnuPinPoint",
    };
    return items;
}
}  // namespace

// Every menu choice enters here. A locked command does nothing at all, not even the exit check; an
// unlocked one runs and is then followed by EndIfAsked.
void Primary::RunMenuCommand(const QString& name)
{
    if (CommandLocked(name)) return;
    RunUnlockedMenuCommand(name);
    // An Exit given while files were processed or the export tool ran.
    EndIfAsked();
}

// Tests run in a fixed order and the first match wins. Map-layer names are checked before the
// later fixed names and before the navigation table. mnuRealTime is caught ahead of the table, so
// it goes through LockForRealTime, which navigates itself. Anything unmatched goes to RunOpener by
// name.
void Primary::RunUnlockedMenuCommand(const QString& name)
{
    if (name == QLatin1String("mnuProcessFile")) return ProcessFiles();
    if (name == QLatin1String("mnuExitSystem")) return Form_Unload();
    if (name == QLatin1String("mnuRealTime")) return LockForRealTime();
    if (FindMapLayerRow(name)) return m_settings->ToggleLayer(name);
    if (name == QLatin1String("mnuSetStartPresentation")) return m_settings->SetStartView();
    if (name == QLatin1String("mnuGotoStartingPresentation")) return GotoStartingPresentation();
    if (name == QLatin1String("mnuZoomIN")) return m_map->ZoomIn();
    if (name == QLatin1String("mnuZoomOut")) return m_map->ZoomOut();
    if (name == QLatin1String("mnuCoordinate")) return FindCoordinate();
    if (name == QLatin1String("mnuFindCity")) return FindCityOrStreet(true);
    if (name == QLatin1String("mnuFindStreet")) return FindCityOrStreet(false);
    if (name == QLatin1String("mnuCreate")) return CreateRoute();
    if (name == QLatin1String("mnuClear")) return ClearRoute();
    if (name == QLatin1String("mnuPrintCurrentMap")) return PrintCurrentMap();
    if (FindNavigationEntry(name)) return Navigate(name);
    // Commands wholly in other subsystems (mnuSingle, mnuMarkALocation, ...).
    RunOpener(name);
}

// Wraps an entry's window opener: SetFirst runs before the opener, and After (given this window)
// runs once it returns. With no entry or no registered opener nothing happens, so neither hook
// runs.
void Primary::Navigate(const QString& command)
{
    const NavigationEntry* entry = FindNavigationEntry(command);
    if (!entry || !HasWindowOpener(entry->OpenerKey)) return;
    entry->SetFirst();
    RunOpener(entry->OpenerKey);
    entry->After(*this);
}

void Primary::ProcessFiles()
{
    // A second request while the processing window is up returns here, because the lock is cleared
    // only after ShowForMainWindow returns.
    if (m_processingLock) return;
    // The window's show returns once the run has ended, also when the
    // window was closed during it.
    SetProcessingLock(true);
    frmProcessFile::ShowForMainWindow(this, this);
    SetProcessingLock(false);
}

void Primary::LockForRealTime()
{
    // Without a registered real-time opener, or with the lock already held, no control is touched.
    if (!HasWindowOpener("mnuRealTime") || m_realTimeLock) return;
    // Until the real-time window gives the controls back (EndRealTimeLock).
    m_realTimeLock = true;
    RefreshAvailability();
    // Every toolbar button is disabled. The cancel button also gets Cancel as tooltip and key, so
    // a later click on it reaches the Cancel branch of Toolbar1_ButtonClick.
    for (int button = 1; button <= kToolbarButtonCount; ++button) {
        SetToolbarButtonEnabled(button, false);
        if (button == kToolbarCancelButton) {
            SetToolbarButtonToolTip(button, QStringLiteral("Cancel"));
            SetToolbarButtonKey(button, QStringLiteral("Cancel"));
        }
    }
    for (const char* item : {"mnuZoomIN", "mnuZoomOut", "mnuFind"}) SetMenuItemEnabled(item, false);
    // Showing this picture makes eventFilter hide strip button 4, which reappears when the picture
    // is hidden again.
    m_pictDisabledMarkLocation->setVisible(true);
    m_pictDisabledMarkLocation->setFocus();
    m_pictDisabledMarkLocation->setToolTip(QStringLiteral("Cancel PinPoint"));
    m_strip->update();
    for (const QString& item : RealTimeLockedMenus()) SetMenuItemEnabled(item, false);
    m_map->SetSymbolIdRange(500, 0);
    // The pinpoints go: their symbols and ids (the unit's symbol is free).
    GetLocationServices().ClearFixedSymbols(*m_map);
    // Stops stay out of reach while tracking: their clicks would change
    // menus that the real-time window gives back.
    m_tracks->cboStops()->clear();
    m_tracks->SetShown(m_tracks->cboStops(), false);
    Navigate(QStringLiteral("mnuRealTime"));
}

void Primary::PreparePinpoint(bool fromToolbar)
{
    // Pinpointing needs its opener; without it not even the scale box is touched.
    if (!HasWindowOpener("mnuMarkALocation")) return;
    if (fromToolbar) m_cboMagnitude->setEnabled(false);
    m_map->ResetMode();
    m_map->Redraw();
    auto lockZoom = [this] {
        SetToolbarButtonEnabled(3, false);
        SetToolbarButtonEnabled(4, false);
        SetMenuItemEnabled("mnuZoomIN", false);
        SetMenuItemEnabled("mnuZoomOut", false);
    };
    // A view wider than 0.07 miles asks first. Any answer but Yes restores the scale box if the
    // toolbar disabled it, and leaves the zoom controls as they were.
    if (m_map->ViewWidthMiles() > 0.07) {
        const int answer = MsgBox(QStringLiteral("You must be within at least 200 ft. to set a PinPoint.") +
                                      QLatin1Char('\r') +
                                      QStringLiteral("Do you want Korvin Tracker Lite to zoom in now?"),
                                  vbYesNo, QStringLiteral("Please Zoom In"));
        if (answer != vbYes) {
            if (fromToolbar) m_cboMagnitude->setEnabled(true);
            return;
        }
        lockZoom();
        // Stops where zooming in no longer narrows the view (the map's
        // closest width), so the loop cannot run for ever.
        while (m_map->ViewWidthMiles() > 0.03) {
            const double before = m_map->ViewWidthMiles();
            m_map->ZoomIn();
            if (m_map->ViewWidthMiles() >= before) break;
        }
    }
    // Zoom buttons 3 and 4 and both zoom menu items are disabled on every path that goes on to
    // pinpointing, also when no zooming was needed.
    lockZoom();
    // The mark coordinates start from zero each time the marking window is opened.
    gdMarkLongitude = 0.0;
    gdMarkLatitude = 0.0;
    if (!fromToolbar) m_stripButtons[4]->setFocus();
    RunOpener(QStringLiteral("mnuMarkALocation"));
}

void Primary::Draw()
{
    // One command serves both ways: in pointer mode 2 it ends drawing, otherwise it opens the
    // street-adding window.
    if (m_map->PointerMode() == 2) return EndDrawing();
    RunOpener(QStringLiteral("mnuAddStreet"));
}

void Primary::EndDrawing()
{
    // Any open help card is cleared first, then marking mode is ended through its opener.
    if (!gsHelpCard.isEmpty()) RunHelpStep([](HelpSteps& h) { h.ClearFrmHelp(); });
    RunOpener(QStringLiteral("EndMarkLocationMode"));
}

void Primary::Toolbar1_ButtonClick(const QString& key)
{
    // The key is turned into its command name so the same locks as the menus apply. A locked key
    // does not even reset the pointer.
    if (CommandLocked(CommandOfToolbarKey(key))) return;
    if (key == QLatin1String("Street")) FindCityOrStreet(false);
    else if (key == QLatin1String("City")) FindCityOrStreet(true);
    else if (key == QLatin1String("Download")) Navigate(QStringLiteral("Toolbar1:Download"));
    else if (key == QLatin1String("Pinpoint")) PreparePinpoint(true);
    else if (key == QLatin1String("ZoomIn")) m_map->ZoomIn();
    else if (key == QLatin1String("ZoomOut")) m_map->ZoomOut();
    else if (key == QLatin1String("Real")) LockForRealTime();
    else if (key == QLatin1String("Historical")) RunOpener(QStringLiteral("mnuSingle"));
    else if (key == QLatin1String("Cancel")) {
        // The scale box is re-enabled only when a cancel opener exists and has run.
        if (HasWindowOpener("cmdCancelMarkLocation")) {
            RunOpener(QStringLiteral("cmdCancelMarkLocation"));
            m_cboMagnitude->setEnabled(true);
        }
    } else if (key == QLatin1String("Draw")) Draw();
    else if (key == QLatin1String("EndDrawing")) EndDrawing();
    else if (key == QLatin1String("Return")) GotoStartingPresentation();
    // Every unlocked click, an unknown key included, ends with the normal pointer.
    SetNormalPointer();
}

void Primary::ToolbarSimulate_Click(int index)
{
    // Strip positions 0 to 7 mirror the toolbar, with 0 exiting. Other positions only reset the
    // pointer, and a locked position returns before that.
    if (CommandLocked(CommandOfStripButton(index))) return;
    switch (index) {
    case 0: Form_Unload(); break;
    case 1: FindCityOrStreet(false); break;
    case 2: FindCityOrStreet(true); break;
    case 3: Navigate(QStringLiteral("Toolbar1:Download")); break;
    case 4:
        m_stripButtons[4]->setFocus();
        PreparePinpoint(false);
        break;
    // Both zoom buttons give the focus back to their own strip button after zooming.
    case 5:
        m_map->ZoomIn();
        m_stripButtons[5]->setFocus();
        break;
    case 6:
        // The strip's OUT also zooms out, as its caption promises.
        m_map->ZoomOut();
        m_stripButtons[6]->setFocus();
        break;
    case 7: RunOpener(QStringLiteral("mnuSingle")); break;
    default: break;
    }
    SetNormalPointer();
}

// ---- Find, route, print, start view -------------------------------------------

bool Primary::IsInsideCoverage(double minX, double maxX, double minY, double maxY)
{
    // Bounds are inclusive: X must lie in -175..-48 and Y in 1..78.6. An extent with minX -176
    // fails, while one touching -175 exactly passes.
    return !(minX < -175.0 || maxX > -48.0 || minY < 1.0 || maxY > 78.6);
}

void Primary::FindCoordinate()
{
    if (gsHelpCard == QLatin1String("FindCoordinates")) RunHelpStep([](HelpSteps& h) { h.FindCoordinates(); });
    IgnorePressAfterCoordinates = true;
    m_map->ShowCoordinateDialog();
    m_map->EndInteraction();
    // The extent is checked after the dialog has moved the map. Outside the coverage, the view
    // goes back to the start and the message shows; the help card then stays up.
    if (!IsInsideCoverage(m_map->ExtentMinX(), m_map->ExtentMaxX(), m_map->ExtentMinY(), m_map->ExtentMaxY())) {
        GotoStartingPresentation();
        MsgBox(QStringLiteral("The coordinates cannot be validated. Please try again following the format specified."),
               vbInformation, kProgramTitle);
        return;
    }
    if (gsHelpCard == QLatin1String("FindCoordinates")) RunHelpStep([](HelpSteps& h) { h.ClearFrmHelp(); });
}

void Primary::FindCityOrStreet(bool city)
{
    // City and street share one flow. The help step runs before the dialog and the card is cleared
    // after it, each only when the current card is this command's.
    const QString card = city ? QStringLiteral("FindCity") : QStringLiteral("FindStreet");
    if (gsHelpCard == card) RunHelpStep([city](HelpSteps& h) { city ? h.FindCity() : h.FindStreet(); });
    if (city) m_map->ShowFindCityDialog();
    else m_map->ShowFindStreetDialog();
    m_map->EndInteraction();
    if (gsHelpCard == card) RunHelpStep([](HelpSteps& h) { h.ClearFrmHelp(); });
}

void Primary::CreateRoute()
{
    const QString card = QStringLiteral("CreateRoute");
    if (gsHelpCard == card) RunHelpStep([](HelpSteps& h) { h.PrimaryMnuCreateRoute(); });
    IgnorePressAfterRoute = true;
    m_map->SetRouteDialogTitle(QStringLiteral("Korvin Tracker Lite Routing"));
    m_map->SetRouteDialogCaption(QStringLiteral("Korvin Tracker Lite routing. Map data \u00a9 OpenStreetMap contributors."));
    m_map->ShowRouteDialog(0, 0, 0, 0);
    if (gsHelpCard == card) RunHelpStep([](HelpSteps& h) { h.ClearFrmHelp(); });
}

void Primary::ClearRoute()
{
    // Any help card is cleared, not only a route one, before the route is removed and the map
    // redrawn.
    if (!gsHelpCard.isEmpty()) RunHelpStep([](HelpSteps& h) { h.ClearFrmHelp(); });
    m_map->ClearRoute(0, 0, 0, 0, 0);
    m_map->Redraw();
}

void Primary::PrintCurrentMap()
{
    m_map->PrintMap();
    SetNormalPointer();
    m_map->Redraw();
}

void Primary::GotoStartingPresentation()
{
    m_settings->GotoStartView();
}
