/*
 * Builds a modal window with a label, a 0–100 bar and a Cancel button that the backup drives
 * through Report. Each Report call turns pages into a percentage and handles waiting events.
 * Cancel does not close the window. It sets a flag and disables the button, and the next Report
 * returns false so the backup stops.
 */
#include "mapwindow/BackupProgressWindow.h"

#include "core/PlatformEvents.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

BackupProgressWindow::BackupProgressWindow(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmBackupProgress"));
    setWindowTitle(QStringLiteral("Data Backup"));
    setModal(true);
    m_text = new QLabel(QStringLiteral("Copying the database..."), this);
    m_text->setObjectName(QStringLiteral("lblBackup"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("prgBackup"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(m_cancel, &QPushButton::clicked, this, &BackupProgressWindow::reject);
    InstallWindowRules(this, {m_cancel});

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    setMinimumWidth(360);
}

bool BackupProgressWindow::Report(qint64 pagesDone, qint64 pagesTotal)
{
    // The value is a whole percentage; for example, 512 of 2048 pages gives 25. A total of zero or
    // less shows 100.
    const int percent = pagesTotal > 0 ? static_cast<int>(pagesDone * 100 / pagesTotal) : 100;
    m_bar->setValue(percent);
    // The backup does not return to the event loop between steps, so this is where a Cancel click
    // is handled.
    QCoreApplication::processEvents();
    return !m_cancelled;
}

void BackupProgressWindow::reject()
{
    // The dialog stays open: the flag is read by the next Report. Disabling the button makes a
    // second press impossible.
    m_cancelled = true;
    m_cancel->setEnabled(false);
}

#include "moc_BackupProgressWindow.cpp"
