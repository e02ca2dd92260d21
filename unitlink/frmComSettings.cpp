/*
 * A modal dialog for choosing the tracking unit's serial port, its device and the low-speed flag,
 * with a locked view mode and an edit mode. On first show Activate reads the stored settings into
 * the boxes. Edit unlocks them and turns Close into Cancel, and Save stores the choice, optionally
 * after a unit detection that PortDetection runs over the dialog's own cCommPort and reports
 * through ShowPortTried, SetVerifyText and ShowConnected. The list's choice beats the text box
 * when ChosenPort decides the port, and a typed device counts only for the port it was typed for.
 * While a detection runs, each close path here only stops it and marks a pending close, which the
 * Save or Detect handler carries out after DetectUnit returns.
 */
#include "unitlink/frmComSettings.h"

#include "core/Com_UserInterface.h"
#include "core/HelpSteps.h"
#include "core/MessageBox.h"
#include "core/PlatformEvents.h"
#include "core/ProgramTitle.h"
#include "core/globals.h"
#include "platform/track/PortNames.h"
#include "platform/track/cCommPort.h"
#include "unitlink/PortSettings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {


// A round lamp with a tick (connected) or a cross (not connected).
QPixmap Lamp(bool connected)
{
    // Draws a 32-pixel square, transparent outside a circle filled with one colour for connected
    // and another for not; antialiasing keeps the circle and strokes smooth at this size.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(connected ? QColor(0x2E, 0xA0, 0x43) : QColor(0xC8, 0x2A, 0x2A));
    p.drawEllipse(2, 2, 28, 28);
    // White round-capped strokes of width 3: a tick from (9,16) down to (14,22) and up to (23,10),
    // or a cross joining opposite corners of (10,10) to (22,22).
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    if (connected) {
        p.drawLine(9, 16, 14, 22);
        p.drawLine(14, 22, 23, 10);
    } else {
        p.drawLine(10, 10, 22, 22);
        p.drawLine(22, 10, 10, 22);
    }
    return pixmap;
}

// Runs a help step only when a help card is active and the help steps window exists, so callers
// need no checks of their own.
template <class Step>
void HelpStep(Step step)
{
    if (gsHelpCard.isEmpty())
        return;
    if (HelpSteps* help = GetHelpSteps())
        step(*help);
}

}  // namespace

frmComSettings::frmComSettings(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmComSettings"));
    setWindowTitle(QStringLiteral("Set Communication Port"));
    setModal(true);

    // The dialog owns the port the detection talks over; closeEvent closes it when the window
    // goes.
    m_commOne = new cCommPort(this);
    m_commOne->setObjectName(QStringLiteral("CommOne"));
    m_detection = new PortDetection(*m_commOne, *this, this);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    fraGPSDLInfo = new QGroupBox(Frame1);
    fraGPSDLInfo->setObjectName(QStringLiteral("fraGPSDLInfo"));

    Label1 = new QLabel(QStringLiteral("Com Port #:"), fraGPSDLInfo);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtGPSDLComPort = new QLineEdit(fraGPSDLInfo);
    txtGPSDLComPort->setObjectName(QStringLiteral("txtGPSDLComPort"));
    txtGPSDLComPort->setMaximumWidth(70);
    ddlPort = new QComboBox(fraGPSDLInfo);
    ddlPort->setObjectName(QStringLiteral("ddlPort"));
    lblPortDevice = new QLabel(QStringLiteral("Device:"), fraGPSDLInfo);
    lblPortDevice->setObjectName(QStringLiteral("lblPortDevice"));
    txtPortDevice = new QLineEdit(fraGPSDLInfo);
    txtPortDevice->setObjectName(QStringLiteral("txtPortDevice"));
    chkComSpeed = new QCheckBox(QStringLiteral("Set Com Port at Low Speed"), fraGPSDLInfo);
    chkComSpeed->setObjectName(QStringLiteral("chkComSpeed"));
    lblVerify = new QLabel(fraGPSDLInfo);
    lblVerify->setObjectName(QStringLiteral("lblVerify"));
    imgConnected = new QLabel(fraGPSDLInfo);
    imgConnected->setObjectName(QStringLiteral("imgConnected"));
    imgConnected->setPixmap(Lamp(true));
    imgConnected->setToolTip(QStringLiteral("Conected"));
    imgNotConnected = new QLabel(fraGPSDLInfo);
    imgNotConnected->setObjectName(QStringLiteral("imgNotConnected"));
    imgNotConnected->setPixmap(Lamp(false));
    imgNotConnected->setToolTip(QStringLiteral("Not connected"));

    auto* grid = new QGridLayout(fraGPSDLInfo);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(txtGPSDLComPort, 0, 1);
    grid->addWidget(ddlPort, 0, 2);
    // The two pictures share one place; the one in front shows.
    grid->addWidget(imgConnected, 0, 3, 2, 1, Qt::AlignCenter);
    grid->addWidget(imgNotConnected, 0, 3, 2, 1, Qt::AlignCenter);
    grid->addWidget(lblPortDevice, 1, 0);
    grid->addWidget(txtPortDevice, 1, 1, 1, 2);
    grid->addWidget(chkComSpeed, 2, 0, 1, 3);
    grid->addWidget(lblVerify, 3, 0, 1, 4);
    grid->setColumnStretch(2, 1);

    cmdSaveSettings = new QPushButton(QStringLiteral("Save"), Frame1);
    cmdSaveSettings->setObjectName(QStringLiteral("cmdSaveSettings"));
    cmdChangeSettings = new QPushButton(QStringLiteral("Edit"), Frame1);
    cmdChangeSettings->setObjectName(QStringLiteral("cmdChangeSettings"));
    cmdVerify = new QPushButton(QStringLiteral("Detect"), Frame1);
    cmdVerify->setObjectName(QStringLiteral("cmdVerify"));
    cmdClose = new QPushButton(QStringLiteral("Close"), Frame1);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdSaveSettings);
    buttons->addWidget(cmdChangeSettings);
    buttons->addStretch(1);
    buttons->addWidget(cmdVerify);
    buttons->addWidget(cmdClose);
    auto* frame = new QVBoxLayout(Frame1);
    frame->addWidget(fraGPSDLInfo);
    frame->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(Frame1);

    // The window opens in view mode.
    cmdSaveSettings->hide();
    // Both pictures stay hidden until a detection starts; SetDetecting shows them and
    // ShowConnected brings one to the front.
    ShowPictures(false);
    resize(430, 210);

    connect(chkComSpeed, &QCheckBox::clicked, this, &frmComSettings::OnSpeedClicked);
    connect(cmdChangeSettings, &QPushButton::clicked, this, &frmComSettings::OnEdit);
    connect(cmdClose, &QPushButton::clicked, this, &frmComSettings::OnClose);
    connect(cmdSaveSettings, &QPushButton::clicked, this, &frmComSettings::OnSave);
    connect(cmdVerify, &QPushButton::clicked, this, &frmComSettings::OnDetect);
    // Escape and the title bar: Close, in edit mode its Cancel with the question.
    InstallWindowRules(this, {cmdClose});
    // During a detection, when Close is disabled, they stop it quietly and
    // close the window: the title bar through its close-box steps, Escape
    // through this filter, which comes after the rules' and is asked first.
    SetCloseBoxSteps(this, [this] {
        if (!m_detection->Running()) return false;
        StopDetectionToClose();
        return true;
    });
    installEventFilter(this);
    // Choosing an entry refreshes the device box through OnPortChosen; FillPortList blocks this
    // signal while it rebuilds the list.
    connect(ddlPort, &QComboBox::currentIndexChanged, this, &frmComSettings::OnPortChosen);
    // Records what was typed and for which port, so DeviceFor returns it only while that port is
    // chosen; setText does not emit textEdited, so only the user's typing is recorded.
    connect(txtPortDevice, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_typedPort = ChosenPort();
        m_typedDevice = text;
    });
    CenterForm(this);
}

frmComSettings::~frmComSettings() = default;

void frmComSettings::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // m_activated limits Activate to the first show; the zero-time timer runs it once the show
    // event has been handled.
    if (!m_activated) {
        m_activated = true;
        // After the window is up, as its activation would be.
        QTimer::singleShot(0, this, &frmComSettings::Activate);
    }
}

// Fills the window from the stored settings, or reports and closes when they cannot be read. The
// list starts with no choice, so the port comes from the text box, and the inputs stay locked
// until Edit.
void frmComSettings::Activate()
{
    int result = 0;
    ReadComSettings(result);
    if (result == -1) {
        MsgBox(QStringLiteral("Failed to load System settings correctly!"), vbCritical, kProgramTitle);
        close();
        return;
    }
    FillPortList();
    SetInputsLocked(true);
    ShowPictures(false);
    if (cmdChangeSettings->isEnabled())
        cmdChangeSettings->setFocus();
    else if (cmdClose->isEnabled())
        cmdClose->setFocus();
}

void frmComSettings::reject()
{
    // A close by the program: the window goes, but never from under a
    // running detection.
    if (m_detection->Running()) {
        StopDetectionToClose();
        return;
    }
    QDialog::reject();
}

void frmComSettings::closeEvent(QCloseEvent* event)
{
    if (m_detection->Running()) {
        StopDetectionToClose();
        event->ignore();
        return;
    }
    // Only a close with no running detection reaches here, so the port is closed while nothing is
    // using it.
    m_commOne->Close();
    QDialog::closeEvent(event);
}

bool frmComSettings::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the dialog itself during a detection are examined; everything else goes
    // on to QDialog.
    if (watched == this && event->type() == QEvent::KeyPress && m_detection->Running()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            // No user waits out a scan of silent ports.
            StopDetectionToClose();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmComSettings::StopDetectionToClose()
{
    // The flag is set before stopping because the handler that called DetectUnit checks it after
    // the call returns and closes the window through CloseIfPending.
    m_closePending = true;
    m_detection->StopQuietly();
}

bool frmComSettings::CloseIfPending()
{
    if (!m_closePending)
        return false;
    // Clearing the flag first lets the close that follows, now with no detection running, pass
    // through closeEvent normally; false when no close was asked.
    m_closePending = false;
    close();
    return true;
}

// --- The window's procedures ------------------------------------------------

void frmComSettings::SetInputsLocked(bool locked)
{
    // Locked: the check box and list are disabled, and both text boxes are read-only, greyed and
    // out of the tab order; unlocking reverses all of it.
    chkComSpeed->setEnabled(!locked);
    ddlPort->setEnabled(!locked);
    for (QLineEdit* box : {txtGPSDLComPort, txtPortDevice}) {
        SetControlLocked(box, locked);
        SetControlBackColor(box, locked ? kLockedBackColor : kEditableBackColor);
        SetControlTabStop(box, !locked);
    }
    if (locked)
        return;
    // The entry that the text box shows; after a detection the box holds
    // the bare number, which names the same entry.
    const QString shown = txtGPSDLComPort->text().trimmed();
    // E.g. a box showing "Com3" matches the entry text Com3, and "3" matches its data 3, so index
    // 2 is chosen; no match leaves no choice. This setCurrentIndex is not blocked, so OnPortChosen
    // refreshes the device.
    int match = -1;
    for (int i = 0; i < ddlPort->count() && match < 0; ++i)
        if (ddlPort->itemText(i) == shown || QString::number(ddlPort->itemData(i).toInt()) == shown)
            match = i;
    ddlPort->setCurrentIndex(match);
}

void frmComSettings::FillPortList()
{
    // The blocker keeps clear and addItem from calling OnPortChosen on every change; one explicit
    // call follows once the list is built.
    const QSignalBlocker block(ddlPort);
    ddlPort->clear();
    // Entries Com1 to Com8 carry the numbers 1 to 8 as data, which ChosenPort and SaveComSettings
    // read back.
    for (int port = 1; port <= 8; ++port)
        ddlPort->addItem(QStringLiteral("Com%1").arg(port), port);
    ddlPort->setCurrentIndex(-1);
    OnPortChosen();
}

void frmComSettings::SaveComSettings(int& result)
{
    // -2 means no list entry is chosen, even when the text box names a port; otherwise the result
    // is WriteComSettings', with the low-speed flag as the check box last set it.
    if (ddlPort->currentIndex() < 0) {
        result = -2;
        return;
    }
    const int port = ddlPort->currentData().toInt();
    result = WriteComSettings(port, gbLowSpeedTransfer, DeviceFor(port));
}

QString frmComSettings::DeviceFor(int port) const
{
    // A typed device belongs only to the port it was typed for; any other port gets its stored
    // device setting.
    return port == m_typedPort ? m_typedDevice : ReadPortDeviceSetting(port);
}

void frmComSettings::ReadComSettings(int& result)
{
    // Forgets any typed device, so the device box shows stored values again.
    m_typedPort = 0;
    m_typedDevice.clear();
    gbLowSpeedTransfer = ReadLowSpeedSetting();
    chkComSpeed->setChecked(gbLowSpeedTransfer);
    QString port;
    if (!ReadComPortSetting(port)) {
        result = -1;
        return;
    }
    // The stored port is shown with a "Com" prefix, e.g. "Com2"; on a failed read the result is -1
    // and the box keeps its old text.
    txtGPSDLComPort->setText(QStringLiteral("Com") + port);
    result = 0;
    OnPortChosen();
}

int frmComSettings::ChosenPort() const
{
    // The list's choice wins; with none, the text box is read with a leading "Com" dropped in any
    // case, so "com4" gives 4, and text that is not a number gives 0.
    if (ddlPort->currentIndex() >= 0)
        return ddlPort->currentData().toInt();
    QString shown = txtGPSDLComPort->text().trimmed();
    if (shown.startsWith(QLatin1String("Com"), Qt::CaseInsensitive))
        shown = shown.mid(3);
    return shown.toInt();
}

void frmComSettings::OnPortChosen()
{
    // The device behind the chosen port: the stored one, else the one the
    // system's list gives (shown greyed, not stored).
    const int port = ChosenPort();
    txtPortDevice->setText(DeviceFor(port));
    // The placeholder shows only while the device box is empty, so it offers the system's device
    // for ports 1 to 8 without storing it; other ports show "(none)".
    const QString listed = port >= 1 && port <= 8 ? ResolvePortNumber(port) : QString();
    txtPortDevice->setPlaceholderText(listed.isEmpty() ? QStringLiteral("(none)") : listed);
}

// --- DetectionView ------------------------------------------------------------

void frmComSettings::ShowPortTried(int port)
{
    // As the detection tries each port, the box shows the bare number and the list its entry: port
    // 3 gives "3" and index 2; port 0 or a port past the list's end leaves no choice.
    txtGPSDLComPort->setText(QString::number(port));
    ddlPort->setCurrentIndex(port - 1 < ddlPort->count() ? port - 1 : -1);
}

QString frmComSettings::PortText() const
{
    return txtGPSDLComPort->text();
}

void frmComSettings::SetVerifyText(const QString& text)
{
    lblVerify->setText(text);
}

void frmComSettings::ShowConnected(bool connected)
{
    (connected ? imgConnected : imgNotConnected)->raise();
    // The raised picture covers the other in their shared cell; repaint draws at once instead of
    // waiting for a later paint.
    fraGPSDLInfo->repaint();
}

// --- Handlers -----------------------------------------------------------------

void frmComSettings::ShowPictures(bool shown)
{
    imgConnected->setVisible(shown);
    imgNotConnected->setVisible(shown);
}

void frmComSettings::OnSpeedClicked()
{
    // SaveComSettings writes this global, so a click counts at the next save.
    gbLowSpeedTransfer = chkComSpeed->isChecked();
}

void frmComSettings::OnEdit()
{
    // Edit mode: Save replaces Edit, Detect is off, the last detection's pictures and text are
    // cleared, and Close becomes Cancel, which OnClose tells apart by its text.
    cmdSaveSettings->show();
    cmdSaveSettings->setEnabled(true);
    cmdChangeSettings->hide();
    cmdVerify->setEnabled(false);
    ShowPictures(false);
    lblVerify->clear();
    cmdClose->setText(QStringLiteral("Cancel"));
    cmdClose->setEnabled(true);
    cmdClose->show();
    HelpStep([](HelpSteps& h) { h.cmdCommPortEdit(); });
    SetInputsLocked(false);
}

void frmComSettings::OnClose()
{
    // The active help card picks the next help step; an unknown card clears the help window.
    if (!gsHelpCard.isEmpty()) {
        if (HelpSteps* help = GetHelpSteps()) {
            if (gsHelpCard == QLatin1String("SetCollRate"))
                help->SetCollectionRate();
            else if (gsHelpCard == QLatin1String("AddUnit"))
                help->cmdAddUnit();
            else if (gsHelpCard == QLatin1String("DownloadUnit"))
                help->TextHaveYouAddUnit();
            else
                help->ClearFrmHelp();
        }
    }
    // In view mode Close just closes; as Cancel it asks first and, on Yes, returns to view mode.
    if (cmdClose->text() != QLatin1String("Cancel")) {
        close();
        return;
    }
    if (MsgBox(QStringLiteral("Are you sure you wish to cancel your changes?"), vbYesNo,
               QStringLiteral("Cancel Changes?")) != vbYes)
        return;
    cmdClose->setText(QStringLiteral("Close"));
    cmdSaveSettings->hide();
    cmdChangeSettings->show();
    cmdChangeSettings->setEnabled(true);
    cmdVerify->setEnabled(true);
    cmdVerify->show();
    ShowPictures(false);
    lblVerify->clear();
    int result = 0;
    // Re-reading drops any typed device and restores the stored port text; the refill after
    // locking leaves the list without a choice, as on activation.
    ReadComSettings(result);
    SetInputsLocked(true);
    FillPortList();
}

void frmComSettings::SetDetecting()
{
    imgConnected->setToolTip(QStringLiteral("Detecting..."));
    // All four buttons are off during the detection, so the only ways out are the close paths that
    // stop it.
    for (QPushButton* button : {cmdVerify, cmdChangeSettings, cmdSaveSettings, cmdClose})
        button->setEnabled(false);
    ShowPictures(true);
}

void frmComSettings::EndDetecting(long result)
{
    // Clears the stop request so the next detection starts unstopped; the help step gets the
    // result narrowed to int.
    m_detection->SetStop(false);
    for (QPushButton* button : {cmdVerify, cmdChangeSettings, cmdSaveSettings, cmdClose})
        button->setEnabled(true);
    fraGPSDLInfo->repaint();
    HelpStep([result](HelpSteps& h) { h.frmCommPortSettDetect(static_cast<int>(result)); });
    imgConnected->setToolTip(QStringLiteral("Connected"));
}

void frmComSettings::OnSave()
{
    // View mode is restored first, so the inputs end up locked whichever way the save goes.
    cmdSaveSettings->hide();
    cmdChangeSettings->show();
    cmdChangeSettings->setEnabled(true);
    SetInputsLocked(true);
    cmdVerify->setEnabled(true);
    cmdClose->setText(QStringLiteral("Close"));

    if (MsgBox(QStringLiteral("Do you want the Korvin Tracker Lite to detect your tracking unit?"), vbYesNo + vbQuestion,
               kProgramTitle) == vbYes) {
        SetDetecting();
        // No port chosen: the detection scans, and shows each port it tries
        // as if chosen. Only one where a unit answered may be stored then.
        const int chosen = ddlPort->currentIndex() + 1;
        const QString shownBefore = txtGPSDLComPort->text();
        // The detection gets that port's device, the typed one when it was typed for it.
        m_detection->SetDeviceFor(chosen, DeviceFor(chosen));
        const long result = m_detection->DetectUnit(chosen);
        if (m_closePending) {
            // Stopped to close: the user's choice is saved all the same, quietly.
            if (chosen > 0) {
                // Only a chosen port is saved here; with none, SaveComSettings would only return
                // -2.
                int saved = 0;
                SaveComSettings(saved);
            }
            CloseIfPending();
            return;
        }
        if (result != 0) {
            ShowConnected(false);
            MsgBox(QStringLiteral("Unable to detect a tracking unit connected to Com Port #") + txtGPSDLComPort->text()
                       + QStringLiteral("."),
                   vbInformation, kProgramTitle);
            // A scan overwrote the box with the ports it tried, so the user's text is put back;
            // after OnEdit matches the list to the box, the list is emptied again so no tried port
            // stays chosen.
            if (chosen == 0)
                txtGPSDLComPort->setText(shownBefore);
            OnEdit();
            if (chosen == 0)
                ddlPort->setCurrentIndex(-1);
        } else {
            lblVerify->setText(QStringLiteral("Communication Port has been set!"));
            int saved = 0;
            SaveComSettings(saved);
            EndDetecting(result);
        }
    }

    // This save runs whether or not a detection was asked for: -2 asks for a port, -1 reports a
    // general error, and any other result reads the settings back into the window.
    int result = 0;
    SaveComSettings(result);
    HelpStep([](HelpSteps& h) { h.cmdCommPortSave(); });
    if (result == -2) {
        MsgBox(QStringLiteral("You must provide a GPS com port setting!"), vbCritical, kProgramTitle);
        ddlPort->setFocus();
    } else if (result == -1) {
        MsgBox(QStringLiteral("A general error has occured!  Please contact technical support."), vbCritical, kProgramTitle);
    } else {
        int read = 0;
        ReadComSettings(read);
        if (read == -1) {
            MsgBox(QStringLiteral("Failed to load System settings correctly!"), vbCritical, kProgramTitle);
            close();
        }
    }
}

void frmComSettings::OnDetect()
{
    SetDetecting();
    // Unlike Save, Detect passes -1 rather than a port number taken from the list.
    const long result = m_detection->DetectUnit(-1);
    if (CloseIfPending())
        return;
    if (result != 0) {
        ShowConnected(false);
        // With no unit found the window shows port 1 and its entry; with one found, the port the
        // detection left shown is saved.
        txtGPSDLComPort->setText(QStringLiteral("1"));
        ddlPort->setCurrentIndex(0);
    } else {
        lblVerify->setText(QStringLiteral("Communication Port has been set!"));
        int saved = 0;
        SaveComSettings(saved);
    }
    // EndDetecting runs on both outcomes here, enabling the buttons again.
    EndDetecting(result);
}

#include "moc_frmComSettings.cpp"
