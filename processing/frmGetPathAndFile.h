#pragma once
// The folder chooser ("Destination Folder"): points the processing window at
// another folder, for as long as that window is open (OK) or as the default
// kept in the settings file ("Set As Default").
//
// On Linux there are no drives: Drive1 lists the home folder first, then the
// mounted volumes; Dir1 is a folder tree below the chosen entry; File1 lists
// the ".gps" files (any case) of the folder.
// Controls: Drive1, Dir1, File1, Label2, lblLocation, lblSelect, cmdDefault,
// cmdOK, cmdCancel.
#include <QDialog>
#include <QStringList>

class frmProcessFile;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeView;

class frmGetPathAndFile : public QDialog {
    Q_OBJECT
public:
    // owner: the processing window whose public variables receive the
    // outcome (may be null).
    explicit frmGetPathAndFile(frmProcessFile* owner, QWidget* parent = nullptr);
    ~frmGetPathAndFile() override;

    // The folder being chosen, with its closing "/".
    QString ChosenFolder() const;
    // Entries of Drive1 (their folders) and of File1.
    QStringList DriveFolders() const;
    QStringList FileListEntries() const;
    QString LocationText() const;

    // As the user would: pick a drive entry, or go to a folder.
    void SetDrive(int index);
    void SetFolder(const QString& folder);
    // Adds an entry to the drive list (a volume mounted later, or tests).
    void AddDrive(const QString& label, const QString& folder);

public slots:
    void cmdDefault_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void FillDriveList();
    void FolderChanged(const QString& folder);
    void RefreshFileList();
    int DriveIndexOf(const QString& folder) const;
    void KeepChosenFolderInView();

    frmProcessFile* m_owner;
    QString m_folder;  // without closing "/" unless it is the root
    bool m_treeUsed = false;  // clicked, scrolled or keyed since the chooser last placed a folder

    QComboBox* m_drive1 = nullptr;
    QTreeView* m_dir1 = nullptr;
    QFileSystemModel* m_dirModel = nullptr;
    QListWidget* m_file1 = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_lblLocation = nullptr;
    QLabel* m_lblSelect = nullptr;
    QPushButton* m_cmdDefault = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};
