/*
 * Lists the tracking subjects from the open database as checkable rows and keeps at most one row
 * checked. On OK it hands the checked row indexes, together with the loaded lines, to
 * ApplySubjectChoice, and closes only when that call returns true.
 */
#include "export/frmTrackSubjects.h"

#include "core/PlatformEvents.h"
#include "core/globals.h"
#include "export/PonteraServices.h"
#include "platform/grid/CheckClicks.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace pontera {

frmTrackSubjects::frmTrackSubjects(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmTrackSubjects");
    setWindowTitle(QStringLiteral("Import/Export"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Make a selection from the listing"), this);
    label->setObjectName("Label1");
    m_list = new QListWidget(this);
    m_list->setObjectName("lstTrackingSubject");
    MakeCheckClicksCurrent(m_list);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName("cmdOk");
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName("cmdCancel");
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addWidget(label);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    resize(360, 300);

    // With no database open the list stays empty. Rows are added in the order of m_lines, so a row
    // index is also the index of its SubjectLine, which cmdOk_Click relies on. The second argument
    // is whether the ini file is the main program's.
    if (goDatabase) m_lines = FillSubjectList(*goDatabase, gsIniFile == kMainProgramIniFile);
    for (const SubjectLine& line : m_lines) {
        auto* item = new QListWidgetItem(line.text, m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, line.trackID);
    }
    connect(m_list, &QListWidget::itemChanged, this, &frmTrackSubjects::lstTrackingSubject_ItemCheck);
    connect(ok, &QPushButton::clicked, this, &frmTrackSubjects::cmdOk_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    InstallWindowRules(this, {cancel});
}

void frmTrackSubjects::lstTrackingSubject_ItemCheck(QListWidgetItem* item)
{
    // The check boxes act as radio buttons: checking one row unchecks the rest. setCheckState
    // fires itemChanged again, and m_checking stops those nested calls. Unchecking a row is
    // ignored, so zero checked rows is possible.
    if (m_checking || item->checkState() != Qt::Checked) return;
    m_checking = true;
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i) != item) m_list->item(i)->setCheckState(Qt::Unchecked);
    }
    m_checking = false;
}

void frmTrackSubjects::cmdOk_Click()
{
    std::vector<int> checked;
    // Gives zero or one index, for example {2} when the third row is checked. An empty vector is
    // still passed on, and ApplySubjectChoice judges it.
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->checkState() == Qt::Checked) checked.push_back(i);
    }
    if (ApplySubjectChoice(m_lines, checked)) accept();
}

}  // namespace pontera

#include "moc_frmTrackSubjects.cpp"
