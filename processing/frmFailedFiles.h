#pragma once
// The failed-files window ("Failed Download Files"): lists the rows of
// FileProcessingFailures and deletes a failed file or hands it back to the
// processing folder. Controls: Label1, lstFilesNotProcessed,
// cmdResubmitFile, cmdDeleteFile, cmdClose.
#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

class frmFailedFiles : public QDialog {
    Q_OBJECT
public:
    explicit frmFailedFiles(QWidget* parent = nullptr);
    ~frmFailedFiles() override;

    enum class FileAction { Delete, Resubmit };
    // The work behind the two file buttons, without widgets. Every check
    // comes first (a name that would leave its folder, unreadable folder
    // settings, a resubmitted copy that would overwrite a waiting file);
    // only then is the file removed or moved from the unprocessed folder
    // (name with the extension ".GPS", any case) to the processing folder
    // (extension ".FP"): the copy synced with its folder before the failed
    // file goes, the failure row deleted in a transaction committed once the
    // file is gone. A copy or deletion that fails leaves file and row as
    // they were, and the user is told. False when refused.
    static bool HandleFailedFile(const QString& fileName, FileAction action);
    // First list line of a failure row.
    static QString EntryLine(const QString& fileName, const QString& serialNumber, long date, long time);

    void LoadFailedFileList();
    QStringList ListLines() const;
    // Selects a line as the user's click does.
    void SelectLine(int index);
    // File name of the entry the selected line belongs to ("" when none).
    QString SelectedFileName() const;

public slots:
    void cmdDeleteFile_Click();
    void cmdResubmitFile_Click();
    void cmdClose_Click();

private:
    void lstFilesNotProcessed_Click();
    void RunFileAction(FileAction action);

    QLabel* m_label1 = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_cmdResubmitFile = nullptr;
    QPushButton* m_cmdDeleteFile = nullptr;
    QPushButton* m_cmdClose = nullptr;
    QStringList m_lineNames;  // file name of the entry behind each line
};
