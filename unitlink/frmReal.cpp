/*
 * Runs a small floating panel for live tracking of a unit on the host's street map. Connect opens
 * the link through RealTimeTracking, Play starts its polling loop, Pause toggles the pause,
 * Disconnect ends the link and Close shuts the panel. The panel and the tracking share the global
 * flags for disconnected, stop, pause and centre, and a three-lamp light shows the state: red when
 * idle, yellow while busy or paused, green once resumed. Unload runs once, from close or from the
 * destructor, and ends the link, clears the map symbols and gives the main window's toolbar and
 * menus back.
 */
#include "unitlink/frmReal.h"

#include "core/Com_UserInterface.h"
#include "core/HelpSteps.h"
#include "core/MessageBox.h"
#include "core/PlatformEvents.h"
#include "core/WindowPlacement.h"
#include "core/globals.h"
#include "platform/streetmap/cStreetMap.h"
#include "platform/track/TrackLibrary.h"
#include "unitlink/COM_Communications.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {
// A traffic light with one lamp lit: 0 green, 1 red, 2 yellow.
QPixmap TrafficPicture(int index, int size)
{
    // Square transparent picture; the light's body is a rounded rectangle centred on it and 42% of
    // its width.
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size * 0.42;
    const QRectF body((size - w) / 2, 1, w, size - 2);
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.setBrush(QColor(45, 45, 45));
    p.drawRoundedRect(body, w / 4, w / 4);
    // Lamps from the top: red, yellow, green.
    const QColor on[3] = {QColor(230, 30, 30), QColor(250, 200, 20), QColor(30, 200, 60)};
    // index must be 0 to 2, because it is used as an index into lampOf. For example, index 1 maps
    // to row 0, the top red lamp.
    const int lampOf[3] = {2, 0, 1};  // index -> lamp row: green bottom, red top, yellow middle
    const qreal d = (body.height() - 4) / 3.0;
    for (int row = 0; row < 3; ++row) {
        const bool lit = lampOf[index] == row;
        QColor colour = on[row];
        if (!lit) colour = colour.darker(350);
        p.setBrush(colour);
        p.setPen(Qt::NoPen);
        // At a size of 32, the body is about 13.4 wide and 30 high, the lamps are about 8.7 apart
        // and the radius is about 3.1.
        const qreal r = std::min(d, w) * 0.36;
        p.drawEllipse(QPointF(body.center().x(), body.top() + 2 + d * (row + 0.5)), r, r);
    }
    return picture;
}

QPushButton* BoldButton(QWidget* parent, const char* name, const char* caption, const QRect& where)
{
    // The button is placed by absolute geometry on the fixed-size panel, not by a layout.
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    button->setFont(font);
    button->setGeometry(where);
    return button;
}
}  // namespace

frmReal::frmReal(RealTimeHost& host, QWidget* owner) : QDialog(owner), m_host(host)
{
    setObjectName(QStringLiteral("frmReal"));
    setModal(false);
    // Explicitly false here; closeEvent checks the attribute in case an owner turns deletion on
    // later.
    setAttribute(Qt::WA_DeleteOnClose, false);
    BuildControls();
    // Escape and the title bar: Close. The title bar ends the window from
    // every state, also while Close is out of use (a connect attempt).
    InstallWindowRules(this, {cmdStop});
    SetCloseBoxSteps(this, [this] {
        // While Close is enabled this returns false and leaves the title bar to its normal path.
        // While Close is disabled, during a connect attempt, it runs Close's steps itself.
        if (cmdStop->isEnabled()) return false;
        cmdStop_Click();
        return true;
    });
    // The map and the unit symbol picture are fetched through callbacks at each use, so the
    // tracking never holds a stale map pointer.
    m_tracking = std::make_unique<RealTimeTracking>(
        *this, [this] { return m_host.ZelkMap(); }, [this] { return m_host.UnitSymbolPicture(); });
    connect(m_tracking.get(), &RealTimeTracking::LoopEnded, this, [this] { OnLoopEnded(); });

    // Loading.
    SetTitle(QStringLiteral("RealTime Tracking"));
    // Initial state: disconnected, not stopped and not paused; only Connect, Route and Close
    // remain usable.
    gbRealTimeDisconnected = true;
    gbRealTimeStop = false;
    gbRealTimePause = false;
    for (QWidget* w : std::initializer_list<QWidget*>{chkCenter, cmdPlot, cmdClose, cmdPause}) w->setEnabled(false);
    // This warning is modal and blocks the constructor until the user dismisses it.
    MsgBox(QStringLiteral("You should not attempt to interact with this software while driving a motor vehicle!\r\n"
                          "Merrow, Inc. disclaims any and all liability for misuse of this product."),
           vbCritical, QStringLiteral("Warning!"));
    ShowLight(1);
    gbRealTimeCenter = false;
    // The followed unit sits in the map's centre, the scale bottom left and
    // the speed legend top right: the panel keeps to the free corner.
    if (cStreetMap* map = m_host.ZelkMap()) PlaceInCorner(*this, *map, Qt::BottomRightCorner);
}

frmReal::~frmReal()
{
    // A window destroyed without its close still ends what it started.
    if (!m_unloaded) {
        m_tracking->Halt();
        // The link is ended only if it is still open, and then every flag is set so that any loop
        // still reading them stops.
        if (!gbRealTimeDisconnected) GetTrackLibrary().EndComms(gsComPort.toLatin1());
        gbRealTimeDisconnected = gbRealTimePause = gbRealTimeStop = true;
    }
}

void frmReal::BuildControls()
{
    setFixedSize(4330 / 15, 1900 / 15);
    cmdConnect = BoldButton(this, "cmdConnect", "Connect", TwipsRect(115, 0, 1095, 495));
    cmdPlot = BoldButton(this, "cmdPlot", "Play", TwipsRect(1320, 0, 975, 495));
    cmdRoute = BoldButton(this, "cmdRoute", "Route", TwipsRect(2400, 0, 855, 495));
    cmdClose = BoldButton(this, "cmdClose", "Disconnect", TwipsRect(120, 480, 1095, 495));
    cmdPause = BoldButton(this, "cmdPause", "Pause", TwipsRect(1320, 480, 975, 495));
    chkCenter = new QCheckBox(QStringLiteral("Center"), this);
    chkCenter->setObjectName(QStringLiteral("chkCenter"));
    QFont small(QStringLiteral("Serif"));
    small.setPointSizeF(6.75);
    small.setBold(true);
    chkCenter->setFont(small);
    chkCenter->setGeometry(TwipsRect(2400, 600, 855, 315));
    cmdStop = BoldButton(this, "cmdStop", "Close", TwipsRect(3240, 600, 960, 375));
    // The three lights share one spot; ShowLight keeps exactly one visible.
    for (int i = 0; i < 3; ++i) {
        Traffic[static_cast<size_t>(i)] = new QLabel(this);
        Traffic[static_cast<size_t>(i)]->setObjectName(QStringLiteral("Traffic_%1").arg(i));
        Traffic[static_cast<size_t>(i)]->setGeometry(TwipsRect(3480, 0, 480, 480));
        Traffic[static_cast<size_t>(i)]->setPixmap(TrafficPicture(i, 480 / 15));
        Traffic[static_cast<size_t>(i)]->hide();
    }
    Label1 = new QLabel(QStringLiteral(" "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont status(QStringLiteral("Serif"));
    status.setPointSizeF(6.75);
    Label1->setFont(status);
    Label1->setGeometry(TwipsRect(0, 1080, 4215, 375));
    setTabOrder(cmdPlot, cmdRoute);
    setTabOrder(cmdRoute, chkCenter);
    setTabOrder(chkCenter, cmdClose);
    setTabOrder(cmdClose, cmdPause);
    setTabOrder(cmdPause, cmdConnect);
    setTabOrder(cmdConnect, cmdStop);

    connect(cmdConnect, &QPushButton::clicked, this, [this] { cmdConnect_Click(); });
    connect(cmdPlot, &QPushButton::clicked, this, [this] { cmdPlot_Click(); });
    connect(cmdPause, &QPushButton::clicked, this, [this] { cmdPause_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(cmdRoute, &QPushButton::clicked, this, [this] { cmdRoute_Click(); });
    connect(cmdStop, &QPushButton::clicked, this, [this] { cmdStop_Click(); });
    // Centring takes effect through the global flag, which the tracking reads; the panel itself
    // does nothing with it.
    connect(chkCenter, &QCheckBox::clicked, this, [this] { gbRealTimeCenter = chkCenter->isChecked(); });
}

int frmReal::LightShown() const
{
    // Returns the first visible lamp's index, or -1 if no light has been shown yet.
    for (int i = 0; i < 3; ++i)
        if (!Traffic[static_cast<size_t>(i)]->isHidden()) return i;
    return -1;
}

void frmReal::SetTitle(const QString& title)
{
    setWindowTitle(title);
}

void frmReal::ShowLight(int index)
{
    for (int i = 0; i < 3; ++i) Traffic[static_cast<size_t>(i)]->setVisible(i == index);
}

void frmReal::SetStatusLine(const QString& text)
{
    Label1->setText(text);
}

void frmReal::SetBusy(bool busy)
{
    if (busy) setCursor(Qt::WaitCursor);
    else unsetCursor();
}

void frmReal::cmdConnect_Click()
{
    // One attempt at a time: a second press while connecting is ignored.
    if (!gbRealTimeDisconnected || m_connecting) return;
    m_connecting = true;
    SetBusy(true);
    SetTitle(QStringLiteral(" Attempting to Connect..."));
    ShowLight(2);
    // Close is disabled as well, so the title bar reaches cmdStop_Click through the close-box
    // steps during the attempt.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdRoute, cmdPlot, cmdPause, cmdStop, cmdConnect})
        w->setEnabled(false);
    repaint();
    // Lets the new title and the yellow light paint before InitializeRealTime blocks.
    QApplication::processEvents();
    const int result = m_tracking->InitializeRealTime();
    m_connecting = false;
    // The window can be closed while the attempt pumps events. Unload then saw the flag still
    // disconnected and skipped EndComms, so a link opened by this attempt has to be ended here.
    if (m_unloaded) {
        // Closed during the attempt: a link that opened meanwhile is ended.
        if (result == 1) GetTrackLibrary().EndComms(gsComPort.toLatin1());
        gbRealTimeDisconnected = gbRealTimePause = gbRealTimeStop = true;
        SetTitle(QStringLiteral("Connection Closed"));
        SetBusy(false);
        // Deletion was deferred by closeEvent so that this method never runs on a deleted object.
        if (m_deleteAfterAttempt) deleteLater();
        return;
    }
    // A result of 1 means the link is open; "Z" is echoed to the unit before the tracking controls
    // are enabled.
    if (result == 1) {
        GetTrackLibrary().EchoCommandA("Z");
        gbRealTimeDisconnected = false;
        for (QWidget* w : std::initializer_list<QWidget*>{cmdClose, cmdPlot, cmdStop, cmdRoute, chkCenter})
            w->setEnabled(true);
        cmdConnect->setEnabled(false);
        SetBusy(false);
        return;
    }
    if (result == kUnitLinkInUse) {
        ShowUnitInUse();
    } else if (gsUnitVersion == QStringLiteral("3.9") || gsUnitVersion.isEmpty()) {
        MsgBox(QStringLiteral("Communication could not be established.\r\nCheck your power and data connections then try again."),
               vbCritical, QStringLiteral("No Communications"));
    } else {
        MsgBox(QStringLiteral("This unit does not allow realtime mode.\r\nRealtime mode is available with the Korvin Tracker Vorlo unit."),
               vbCritical, QStringLiteral("No Realtime Capability"));
    }
    // Every failure leaves the same state as loading, except that Close, Route and Connect are
    // usable again.
    gbRealTimeDisconnected = true;
    gbRealTimeStop = false;
    gbRealTimePause = false;
    for (QWidget* w : std::initializer_list<QWidget*>{cmdPlot, cmdClose, cmdPause, chkCenter}) w->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdStop, cmdRoute, cmdConnect}) w->setEnabled(true);
    ShowLight(1);
    SetBusy(false);
}

void frmReal::cmdPlot_Click()
{
    SetBusy(true);
    cmdConnect->setEnabled(false);
    cmdPlot->setEnabled(false);
    // The busy cursor set here is cleared only by OnLoopEnded.
    ShowLight(2);
    gbRealTimePause = false;
    SetTitle(QStringLiteral("Attempting Data Retrieval..."));
    QApplication::processEvents();
    // Pause is enabled before the loop starts, so it can be pressed while the loop runs.
    cmdPause->setEnabled(true);
    m_tracking->LoopTheRealTime();
}

void frmReal::OnLoopEnded()
{
    SetBusy(false);
    // After a pause Play starts the loop again; after a stop the window may
    // be going and is left alone.
    if (!gbRealTimeStop) cmdPlot->setEnabled(true);
}

void frmReal::cmdPause_Click()
{
    SetBusy(true);
    if (gbRealTimePause) {
        // Pressed again: the pause is taken back. A loop that has not yet
        // seen it polls on; one that has ended waits for Play.
        gbRealTimePause = false;
        SetTitle(QStringLiteral("Resumed..."));
        ShowLight(0);
        // A loop that ended during the pause leaves Pause disabled; OnLoopEnded has already
        // re-enabled Play.
        if (!m_tracking->Looping()) cmdPause->setEnabled(false);
        SetBusy(false);
        return;
    }
    SetTitle(QStringLiteral("Paused..."));
    ShowLight(2);
    chkCenter->setEnabled(true);
    cmdPlot->setEnabled(false);
    // The paused look is painted before the flag is set, so the loop sees the pause only after the
    // panel shows it.
    QApplication::processEvents();
    gbRealTimePause = true;
    SetBusy(false);
}

void frmReal::cmdClose_Click()
{
    SetBusy(true);
    ShowLight(2);
    SetTitle(QStringLiteral("Disconnecting..."));
    repaint();
    for (QWidget* w : std::initializer_list<QWidget*>{chkCenter, cmdRoute, cmdPlot, cmdClose, cmdPause})
        w->setEnabled(false);
    // The stop flag is set before Halt so the loop treats its end as a stop and does not re-enable
    // Play.
    gbRealTimeStop = true;
    m_tracking->Halt();
    GetTrackLibrary().EndComms(gsComPort.toLatin1());
    SetTitle(QStringLiteral("Connection Closed"));
    repaint();
    QApplication::processEvents();
    // The flag is set only after EndComms returns, so a Connect press during the disconnect is
    // still refused.
    gbRealTimeDisconnected = true;
    for (QWidget* w : std::initializer_list<QWidget*>{cmdConnect, cmdRoute, cmdStop}) w->setEnabled(true);
    ShowLight(1);
    SetBusy(false);
}

void frmReal::cmdRoute_Click()
{
    cStreetMap* map = m_host.ZelkMap();
    if (!map) return;
    map->SetRouteDialogTitle(QStringLiteral("Korvin Tracker Lite Routing"));
    map->SetRouteDialogCaption(QStringLiteral("Plan a route while the unit is tracked; the unit's symbol stays on the map."));
    map->ShowRouteDialog(0, 0, 0, 0);
}

void frmReal::cmdStop_Click()
{
    gbRealTimeStop = true;
    // The map symbols are removed here as well as in Unload, so that the fixed id list is cleared
    // only once the map is empty.
    if (cStreetMap* map = m_host.ZelkMap()) map->RemoveAllSymbols();
    // Every symbol is off the map: no fixed id is in use any more.
    glFixedSymbolIDs.clear();
    // close() leads to closeEvent, which calls Unload.
    close();
}

void frmReal::closeEvent(QCloseEvent* e)
{
    // Unload runs before the base class hides the window, so the link is ended even if the close
    // is a reject.
    Unload();
    // The attempt still runs in this window: it is deleted once that returns.
    if (m_connecting && testAttribute(Qt::WA_DeleteOnClose)) {
        // Deleting now would destroy the object whose cmdConnect_Click is still on the stack; that
        // method deletes the panel when it returns.
        setAttribute(Qt::WA_DeleteOnClose, false);
        m_deleteAfterAttempt = true;
    }
    QDialog::closeEvent(e);  // rejects, which hides the window
}

void frmReal::Unload()
{
    if (m_unloaded) return;
    m_unloaded = true;
    if (!gsHelpCard.isEmpty())
        if (HelpSteps* help = GetHelpSteps()) help->ClearFrmHelp();
    // An override cursor is used because the panel's own cursor would not cover the main window
    // while it is handed back.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The loop stops here: no timer is left and a late answer is dropped.
    gbRealTimeStop = true;
    m_tracking->Halt();
    if (cStreetMap* map = m_host.ZelkMap()) map->RemoveAllSymbols();
    // The link is ended only when one is open, which keeps EndComms from running twice after
    // Disconnect.
    if (!gbRealTimeDisconnected) {
        SetTitle(QStringLiteral("Disconnecting..."));
        repaint();
        GetTrackLibrary().EndComms(gsComPort.toLatin1());
    }
    gbRealTimeDisconnected = true;
    // Pause is also set to true, unlike at loading, so that any loop reading the flags stays idle.
    gbRealTimePause = true;
    gbRealTimeStop = true;
    SetTitle(QStringLiteral("Connection Closed"));
    repaint();
    GiveBackMainWindowControls();
    QApplication::restoreOverrideCursor();
    SetBusy(false);
}

void frmReal::GiveBackMainWindowControls()
{
    // Toolbar buttons 1 to 7 and 9 to 11 are enabled again, while button 8 is reset to a disabled
    // "Cancel".
    for (int button = 1; button <= 7; ++button) m_host.SetToolbarButtonEnabled(button, true);
    m_host.SetToolbarButtonToolTip(8, QStringLiteral("Cancel"));
    m_host.SetToolbarButtonEnabled(8, false);
    m_host.SetToolbarButtonKey(8, QStringLiteral("Cancel"));
    for (int button = 9; button <= 11; ++button) m_host.SetToolbarButtonEnabled(button, true);
    for (const char* menu : {"mnuZoomIN", "mnuZoomOut", "mnuFind"}) m_host.SetMenuItemEnabled(QString::fromLatin1(menu), true);
    m_host.ShowDisabledMarkLocation(QStringLiteral("Cancel PinPoint"));
    for (const char* menu : {"mnuDatabaseCompactAndRepair", "mnuOpen", "mnuDatabasePurge", "mnuDownloadKorvinTracker",
                             "mnuCommonLocations", "mnuCommonLocationRecords", "mnuTools", "mnuKorvinTracker",
                             "mnuReports", "mnuPrintCurrentMap", "mnuSetStartPresentation", "mnuProcessFile", "mnuMap",
                             "mnuPinPoint"})
        m_host.SetMenuItemEnabled(QString::fromLatin1(menu), true);
    // Called last, after every toolbar button and menu has been restored.
    m_host.RealTimeLockEnded();
}

#include "moc_frmReal.cpp"
