#pragma once
// The GPS subject chooser: one subject (employee and vehicle pair) or all.
// The choice goes back in glSubjectTrackID / glSubjectTrackIDs.
#include "export/ExportChoosers.h"

#include <QDialog>

class QListWidget;
class QListWidgetItem;

namespace pontera {

class frmTrackSubjects : public QDialog {
    Q_OBJECT
public:
    explicit frmTrackSubjects(QWidget* parent = nullptr);
    QListWidget* lstTrackingSubject() const { return m_list; }

public slots:
    void cmdOk_Click();

private:
    void lstTrackingSubject_ItemCheck(QListWidgetItem* item);
    QListWidget* m_list;
    std::vector<SubjectLine> m_lines;
    bool m_checking = false;
};

}  // namespace pontera
