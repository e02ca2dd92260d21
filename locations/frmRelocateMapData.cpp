/*
 * Builds a modal window that copies the map data to a user-chosen place. The drive list offers the
 * home folder and each writable mounted volume. A click on Move strips the label from the chosen
 * entry and runs CopyFiles2, which checks free space, asks for confirmation and then steps through
 * four stages: creating folders, reading sources, copying and recording the new place. Folder
 * creation and source reading run on the interface thread, and their progress is painted at once.
 * The copy runs on a worker thread while a local event loop keeps the window answering. Throughout
 * the run m_running makes the window refuse Close, Escape and the close box.
 */
#include "locations/frmRelocateMapData.h"

#include "core/COM_Error.h"
#include "core/Com_UserInterface.h"
#include "core/MessageBox.h"
#include "core/PlatformEvents.h"
#include "core/ProgramTitle.h"
#include "core/globals.h"
#include "locations/PinpointFields.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStorageInfo>
#include <QThread>
#include <QVBoxLayout>

namespace {
}

// The free-space function is handed to m_relocation, which makes the space check in CopyFiles2.
frmRelocateMapData::frmRelocateMapData(QWidget* owner, cMapDataRelocation::FreeSpaceFunction freeSpace)
    : QDialog(owner), m_relocation(std::move(freeSpace))
{
    setObjectName(QStringLiteral("frmRelocateMapData"));
    setWindowTitle(QStringLiteral("Relocate Map Data"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    txtDestination = new QPlainTextEdit(this);
    txtDestination->setObjectName(QStringLiteral("txtDestination"));
    txtDestination->setReadOnly(true);
    txtDestination->setPlainText(QStringLiteral("Please select the location to copy the MapData files:\r\n"));
    txtDestination->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The prompt box is capped at three text lines with no scroll bar, so it stays a fixed short
    // banner.
    txtDestination->setMaximumHeight(txtDestination->fontMetrics().lineSpacing() * 3);
    moDrive = new QComboBox(this);
    moDrive->setObjectName(QStringLiteral("moDrive"));
    // Places: the home folder and every mounted volume, as "path [name]".
    AddPlace(QDir::homePath() + QStringLiteral(" [Home]"));
    // Volumes that are invalid, not ready or read-only are skipped, since the copy must write
    // there.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady() || volume.isReadOnly()) continue;
        // An unnamed volume is labelled with its root path, for example "/mnt/x [/mnt/x]".
        const QString name = volume.displayName().isEmpty() ? volume.rootPath() : volume.displayName();
        AddPlace(volume.rootPath() + QStringLiteral(" [") + name + QLatin1Char(']'));
    }
    lblProgressInfo = new QLabel(this);
    lblProgressInfo->setObjectName(QStringLiteral("lblProgressInfo"));
    lblProgressInfo->hide();
    prgBar1 = new QProgressBar(this);
    prgBar1->setObjectName(QStringLiteral("prgBar1"));
    // The idle range is 0..1; SetBusy(false) restores this same range.
    prgBar1->setRange(0, 1);
    prgBar1->setValue(0);
    prgBar1->hide();
    cmdCopy = new QPushButton(QStringLiteral("Move Mapdata "), this);
    cmdCopy->setObjectName(QStringLiteral("cmdCopy"));
    cmdCopy->setToolTip(QStringLiteral("Move Map Data to the selected location"));
    Command8 = new QPushButton(QStringLiteral("&Close"), this);
    Command8->setObjectName(QStringLiteral("Command8"));
    Command8->setToolTip(QStringLiteral("Return to Main Menu"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCopy);
    buttons->addWidget(Command8);
    layout->addWidget(txtDestination);
    layout->addWidget(moDrive);
    layout->addWidget(lblProgressInfo);
    layout->addWidget(prgBar1);
    layout->addLayout(buttons);
    resize(460, sizeHint().height());
    connect(cmdCopy, &QPushButton::clicked, this, [this] { cmdCopy_Click(); });
    // Close goes through QDialog::close, so closeEvent below refuses it while a run is active.
    connect(Command8, &QPushButton::clicked, this, &QDialog::close);
    InstallWindowRules(this, {Command8});
    CenterForm(this);
}

void frmRelocateMapData::AddPlace(const QString& entry)
{
    // An entry whose text is already listed is added only once.
    if (moDrive->findText(entry) < 0) moDrive->addItem(entry);
}

void frmRelocateMapData::closeEvent(QCloseEvent* e)
{
    // CopyFiles2 keeps handling events while it waits for the worker, so a close request can
    // arrive mid-run; it is ignored until m_running is cleared.
    if (m_running) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void frmRelocateMapData::reject()
{
    // Escape calls reject() in a QDialog; while running it does nothing, so the modal window stays
    // open.
    if (!m_running) QDialog::reject();
}

void frmRelocateMapData::cmdCopy_Click()
{
    // An empty drive list has no current index, so the click does nothing.
    if (moDrive->currentIndex() < 0) return;
    bool ok = true;
    const QString place = StripDriveLabel(moDrive->currentText(), &ok);
    if (!ok) {
        MsgBox(QStringLiteral("Failed to properly identify path!"), vbInformation, kProgramTitle);
        return;
    }
    // The window closes after the run whatever its outcome.
    CopyFiles2(place);
    // The window closes even when CopyFiles2 returns false, including when the user answers No.
    close();
}

void frmRelocateMapData::SetBusy(bool busy)
{
    // m_running is set first, so close and reject are refused from this point on.
    m_running = busy;
    txtDestination->setEnabled(!busy);
    cmdCopy->setEnabled(!busy);
    Command8->setEnabled(!busy);
    if (busy) {
        lblProgressInfo->setText(QStringLiteral("Creating required Directories!"));
        lblProgressInfo->show();
        // A range of 0..8 matches the maximum that the step callback passes during folder creation
        // and source reading.
        prgBar1->setRange(0, 8);
        prgBar1->setValue(0);
        prgBar1->show();
    } else {
        lblProgressInfo->hide();
        lblProgressInfo->clear();
        prgBar1->hide();
        prgBar1->setRange(0, 1);
        prgBar1->setValue(0);
    }
    // The preparatory stages run on this thread without returning to the event loop, so the window
    // is painted now.
    repaint();
}

void frmRelocateMapData::SetProgress(int value, int maximum, const QString& caption)
{
    // A null caption keeps the current text. That is why the copy stage first clears the label and
    // then passes QString().
    if (!caption.isNull()) lblProgressInfo->setText(caption);
    // A maximum of 0 becomes 1, because a 0..0 range would turn the bar into a busy indicator.
    prgBar1->setRange(0, std::max(maximum, 1));
    prgBar1->setValue(value);
}

void frmRelocateMapData::Fail(const RelocationOutcome& outcome)
{
    if (!outcome.logLine.isEmpty()) LogError(outcome.logLine);
    // A log line marks a real error and gets the exclamation icon; a plain refusal gets the
    // information icon.
    MsgBox(outcome.message, outcome.logLine.isEmpty() ? vbInformation : vbExclamation, kProgramTitle);
    SetBusy(false);
}

bool frmRelocateMapData::CopyFiles2(const QString& destinationText)
{
    const QString place = destinationText;
    // The space check runs before confirmation and before SetBusy, so a refusal here leaves the
    // window unchanged.
    if (!m_relocation.EnoughSpace(place)) {
        MsgBox(QStringLiteral("There is not enough Disk Space for these files.\r    All copied MapData files will be deleted!"),
               vbExclamation, QStringLiteral("Warning"));
        return false;
    }
    // Any answer other than Yes ends the call with nothing started.
    if (MsgBox(QStringLiteral("This process could take up to 15 minutes and cannot be cancelled!\r\n"
                              "Are you sure you wish to relocate your map data at this time?"),
               vbYesNo + vbQuestion, QStringLiteral("Are you certain you wish to do this?")) != vbYes)
        return false;

    SetBusy(true);
    const QString destination = cMapDataRelocation::DestinationFolder(place);
    const auto step = [this](int value) {
        // Every step reports out of 8; only step 5 changes the caption, and other steps pass a
        // null string that leaves it as it is.
        SetProgress(value, 8, value == 5 ? QStringLiteral("Obtaining Source Directories!") : QString());
        repaint();
    };
    RelocationOutcome outcome = m_relocation.CreateFolders(destination, step);
    if (!outcome.ok) {
        Fail(outcome);
        return false;
    }
    std::vector<RelocationSource> sources;
    outcome = m_relocation.ReadSources(destination, &sources, step);
    if (!outcome.ok) {
        Fail(outcome);
        return false;
    }

    // The copy runs on a worker thread; progress comes back as queued calls.
    lblProgressInfo->clear();
    SetProgress(0, 1, QString());
    QEventLoop wait;
    RelocationOutcome copied;
    // The lambda captures locals by reference. They stay alive because this function does not
    // return until worker->wait() has finished.
    QThread* worker = QThread::create([&] {
        copied = m_relocation.CopyFiles(sources, [this](int value, int maximum, const QString& caption) {
            // The callback runs on the worker thread. Queued invocation posts SetProgress to the
            // dialog's thread, so widgets are touched only there; values are captured by copy.
            QMetaObject::invokeMethod(this, [this, value, maximum, caption] { SetProgress(value, maximum, caption); },
                                      Qt::QueuedConnection);
        });
    });
    // The loop lives on this thread, so finished reaches quit as a queued call. A worker that ends
    // before exec() starts still stops the loop.
    connect(worker, &QThread::finished, &wait, &QEventLoop::quit);
    worker->start();
    wait.exec();
    // finished can be emitted before the thread has fully ended, so the code waits for it before
    // deleting.
    worker->wait();
    delete worker;
    // Events still waiting after the loop ended are handled before the outcome is acted on.
    QApplication::processEvents();
    if (!copied.ok) {
        Fail(copied);
        return false;
    }
    outcome = m_relocation.RecordNewLocation(*goDatabase, destination, sources);
    if (!outcome.ok) {
        Fail(outcome);
        return false;
    }
    // On success only the busy state is cleared; cmdCopy_Click then closes the window.
    SetBusy(false);
    return true;
}

#include "moc_frmRelocateMapData.cpp"
