/*
 * Shows the deviation scale as a list, one row per step, with the row of the value in force
 * selected. A user click stores the clicked row's text through StoreTargetDeviation. If storing
 * fails, a message appears and the selection goes back to the value that is still in force. Close
 * accepts the dialog.
 */
#include "locations/frmTarget.h"

#include "core/COM_Mapping.h"
#include "core/MessageBox.h"
#include "core/PlatformEvents.h"
#include "core/ProgramTitle.h"
#include "core/globals.h"
#include "locations/TargetAreaSetting.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmTarget::frmTarget(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmTarget"));
    setWindowTitle(QStringLiteral("Area Deviation"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Select the desired setting:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lstTarget = new QListWidget(this);
    lstTarget->setObjectName(QStringLiteral("lstTarget"));
    for (int i = 0; i < kDeviationStepCount; ++i) lstTarget->addItem(QString::fromLatin1(DeviationScaleStep(i).text));
    // The minimum height fits every row without scrolling: the height of one row times the row
    // count, plus the top and bottom frame.
    lstTarget->setMinimumHeight(lstTarget->sizeHintForRow(0) * kDeviationStepCount + 2 * lstTarget->frameWidth());
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    layout->addWidget(Label1);
    layout->addWidget(lstTarget);
    layout->addWidget(cmdClose, 0, Qt::AlignHCenter);
    SelectValueInForce();
    ConnectSelectionClick(lstTarget, [this] { lstTarget_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    InstallWindowRules(this, {cmdClose});
}

void frmTarget::SelectValueInForce()
{
    // Signals are blocked so that this programmatic selection never runs lstTarget_Click and
    // stores the value again.
    const QSignalBlocker block(lstTarget);
    const int step = TargetStepForDeviation(gdTargetAreaDeviation);
    lstTarget->setCurrentRow(step);
    // A value not on the scale gives -1, and no row is left highlighted.
    if (step < 0) lstTarget->clearSelection();
}

void frmTarget::lstTarget_Click()
{
    const QListWidgetItem* item = lstTarget->currentItem();
    // A click with no current item stores nothing.
    if (!item) return;
    const QString error = StoreTargetDeviation(item->text());
    if (!error.isEmpty()) {
        // The old value stays in force, and the list says which one it is.
        MsgBox(QStringLiteral("The setting could not be stored: ") + error, vbExclamation,
               kProgramTitle);
        SelectValueInForce();
    }
}

#include "moc_frmTarget.cpp"
