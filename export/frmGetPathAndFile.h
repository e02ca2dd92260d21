#pragma once
// "Get Path and File Name": drive, folder and file lists; a click on a file
// hands it to the import window and closes the chooser.
#include "export/ImportFileTarget.h"

#include <QDialog>
#include <QStringList>
#include <tuple>
#include <vector>

class QComboBox;
class QFileSystemModel;
class QListWidget;
class QTreeView;

namespace pontera {

class frmGetPathAndFile : public QDialog {
    Q_OBJECT
public:
    explicit frmGetPathAndFile(ImportFileTarget* target, QWidget* parent = nullptr);

    // Drive list entries: label, folder, ready (the machine's, or tests').
    void SetDrives(const std::vector<std::tuple<QString, QString, bool>>& drives);
    void Drive1_Change(int index);
    void Dir1_Change(const QString& folder);
    void File1_Click(const QString& fileName);
    QString CurrentFolder() const { return m_folder; }
    QStringList FileEntries() const;

private:
    ImportFileTarget* m_target;
    QComboBox* m_drive1;
    QTreeView* m_dir1;
    QFileSystemModel* m_dirModel;
    QListWidget* m_file1;
    std::vector<std::tuple<QString, QString, bool>> m_drives;
    QString m_folder;
};

}  // namespace pontera
