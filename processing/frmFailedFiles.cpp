/*
 * Lists each row of FileProcessingFailures as two lines, an entry line and a description line
 * marked with asterisks, and keeps m_lineNames in step with the list rows so either line leads
 * back to the row's file name. Selecting a line with a file name behind it enables the two file
 * buttons, and either button passes that name to HandleFailedFile. HandleFailedFile makes every
 * check first. For Resubmit it copies the unprocessed ".GPS" file to the processing folder as
 * ".FP". It then deletes the failure row inside a transaction and removes the failed file before
 * committing; each failure after the copy undoes it.
 */
#include "processing/frmFailedFiles.h"

#include "core/BusyCursor.h"
#include "core/COM_Date.h"
#include "core/COM_Error.h"
#include "core/MessageBox.h"
#include "core/PlatformEvents.h"
#include "core/ProgramTitle.h"
#include "core/globals.h"
#include "platform/db/FileSync.h"
#include "platform/db/cDatabase.h"
#include "platform/ini/IniFile.h"
#include "processing/CleanedOriginals.h"
#include "processing/ProcessFileList.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <cerrno>
#include <cstring>

namespace {

// The only line shown when there are no rows; its m_lineNames entry is empty, so selecting it
// enables no button.
const QString kNoneLine = QStringLiteral("None at this time");
// Prefix of the second line of each row, which holds the failure description.
const QString kDescriptionMark = QStringLiteral("*******");

// Log heading for a failed file action: Delete gets its own text, and Resubmit gets the second
// text.
QString ActionContext(frmFailedFiles::FileAction action)
{
    return action == frmFailedFiles::FileAction::Delete
               ? QStringLiteral("Error occurred in the File Delete event of the frmProcessDatafiles")
               : QStringLiteral("Error occurred in the Form load event of the frmProcessDatafiles");
}

bool ReadFolder(const QString& key, QString& folder)
{
    QString value;
    // A non-empty result from GetOneIniKey counts as a failure to read the key.
    if (!GetOneIniKey(QStringLiteral("Primary"), key, value).isEmpty()) return false;
    folder = ProcessFileList::FolderWithSlash(value.trimmed());
    // A key that reads but is empty after FolderWithSlash also fails.
    return !folder.isEmpty();
}

// Name of the file in the folder that equals the wanted name without regard
// to case; "" when there is none.
QString FindIgnoringCase(const QString& folder, const QString& wanted)
{
    // Fast path for a file whose name matches exactly; otherwise the first case-insensitive match
    // in entryList order is taken, hidden files included.
    if (QFileInfo(folder + wanted).isFile()) return wanted;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names)
        if (QString::compare(name, wanted, Qt::CaseInsensitive) == 0) return name;
    return QString();
}

// A file action that cannot be done: logged, and the user is told.
bool Refuse(const QString& context, const QString& why)
{
    // The log gets the context heading and the user only the reason; the constant false lets
    // callers return the call directly.
    LogError(context + QStringLiteral("\r\n") + why);
    MsgBox(why, vbInformation, kProgramTitle);
    return false;
}

}  // namespace

frmFailedFiles::frmFailedFiles(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFailedFiles"));
    setWindowTitle(QStringLiteral("Failed Download Files"));
    auto* layout = new QVBoxLayout(this);
    m_label1 = new QLabel(QStringLiteral("Files not processed by the download:"), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(m_label1);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstFilesNotProcessed"));
    layout->addWidget(m_list, 1);

    auto* buttons = new QHBoxLayout;
    m_cmdResubmitFile = new QPushButton(QStringLiteral("Re-Submit File"), this);
    m_cmdResubmitFile->setObjectName(QStringLiteral("cmdResubmitFile"));
    m_cmdDeleteFile = new QPushButton(QStringLiteral("Delete File"), this);
    m_cmdDeleteFile->setObjectName(QStringLiteral("cmdDeleteFile"));
    m_cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    m_cmdResubmitFile->setToolTip(QStringLiteral("Resubmit File to Processing"));
    m_cmdDeleteFile->setToolTip(QStringLiteral("Resubmit File to Processing"));
    m_cmdClose->setToolTip(QStringLiteral("Return to Map"));
    for (QPushButton* b : {m_cmdResubmitFile, m_cmdDeleteFile, m_cmdClose}) buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(m_cmdResubmitFile, &QPushButton::clicked, this, &frmFailedFiles::cmdResubmitFile_Click);
    connect(m_cmdDeleteFile, &QPushButton::clicked, this, &frmFailedFiles::cmdDeleteFile_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, &frmFailedFiles::cmdClose_Click);
    InstallWindowRules(this, {m_cmdClose});
    // The file buttons act on the file the user selected: the focus that
    // reaches the list selects none.
    ConnectSelectionClick(m_list, [this] { lstFilesNotProcessed_Click(); });

    resize(520, 320);
    // Loading here leaves both file buttons disabled until the user selects a line.
    LoadFailedFileList();
}

frmFailedFiles::~frmFailedFiles() = default;

// Fields are joined with tabs, and each field is left out when empty or not positive; ("A.GPS",
// "12", 0, 0) gives "A.GPS\tSerial#12".
QString frmFailedFiles::EntryLine(const QString& fileName, const QString& serialNumber, long date, long time)
{
    QString line = fileName;
    if (!serialNumber.isEmpty()) line += QStringLiteral("\tSerial#") + serialNumber;
    if (date > 0) line += QStringLiteral("\tDate:") + ConvertField2StandardDate(QString::number(date));
    if (time > 0) line += QStringLiteral("\tTime:") + FormatFieldTimeAmPm(time, true);
    return line;
}

void frmFailedFiles::LoadFailedFileList()
{
    // The row is restored after the rebuild when it still exists; signals are blocked so clearing
    // and refilling sets nothing off.
    const int remembered = m_list->currentRow();
    m_list->blockSignals(true);
    m_list->clear();
    m_lineNames.clear();
    std::unique_ptr<db::cRecordset> rs;
    // With no open database the list looks the same as an empty table.
    if (goDatabase && goDatabase->IsOpen())
        rs = goDatabase->OpenRecordset(QStringLiteral("SELECT * FROM FileProcessingFailures"));
    if (!rs || rs->AtEOF()) {
        m_list->addItem(kNoneLine);
        // One empty name for the one line keeps m_lineNames indexed like the list.
        m_lineNames << QString();
    } else {
        for (; !rs->AtEOF(); rs->MoveNext()) {
            const QString name = rs->Text(QStringLiteral("FileName"));
            m_list->addItem(EntryLine(name, rs->Text(QStringLiteral("SerialNumber")),
                                      rs->Field(QStringLiteral("DDate")).toLongLong(),
                                      rs->Field(QStringLiteral("DTime")).toLongLong()));
            m_list->addItem(kDescriptionMark + rs->Text(QStringLiteral("FailureDescription")));
            // Two names per row, one for each of its two lines, so list row i always maps to
            // m_lineNames[i].
            m_lineNames << name << name;
        }
    }
    if (remembered >= 0 && remembered < m_list->count()) m_list->setCurrentRow(remembered);
    m_list->blockSignals(false);
    // Disabled even when a row was restored: the user has to select again.
    m_cmdResubmitFile->setEnabled(false);
    m_cmdDeleteFile->setEnabled(false);
}

QStringList frmFailedFiles::ListLines() const
{
    QStringList lines;
    for (int i = 0; i < m_list->count(); ++i) lines << m_list->item(i)->text();
    return lines;
}

void frmFailedFiles::SelectLine(int index)
{
    m_list->setCurrentRow(index);
    lstFilesNotProcessed_Click();
}

void frmFailedFiles::lstFilesNotProcessed_Click()
{
    // Both buttons follow whether the selected line maps to a non-empty name; no selection and the
    // none line both give "".
    const bool entry = !SelectedFileName().isEmpty();
    m_cmdResubmitFile->setEnabled(entry);
    m_cmdDeleteFile->setEnabled(entry);
}

QString frmFailedFiles::SelectedFileName() const
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    // The row is checked against m_lineNames so a list and name table out of step yield "" rather
    // than a bad index.
    const int row = selected.isEmpty() ? -1 : m_list->row(selected.front());
    return row >= 0 && row < m_lineNames.size() ? m_lineNames[row] : QString();
}

bool frmFailedFiles::HandleFailedFile(const QString& fileName, FileAction action)
{
    BusyCursor busy;
    const QString context = ActionContext(action);
    // Checked before any path is formed from the name.
    if (!ProcessFileList::IsPlainFileName(fileName)) {
        LogError(context + QStringLiteral("\r\nRefused a file name outside its folder: ") + fileName);
        MsgBox(QStringLiteral("The file name is not valid: ") + fileName, vbInformation, kProgramTitle);
        return false;
    }
    QString processFolder;
    QString unprocessedFolder;
    // Both the processing (FieldFPP) and unprocessed (FieldUPP) folders must read; this failure is
    // only logged, without a message box.
    if (!ReadFolder(QStringLiteral("FieldFPP"), processFolder)
        || !ReadFolder(QStringLiteral("FieldUPP"), unprocessedFolder)) {
        LogError(context + QStringLiteral("\r\nFailed to obtain the File processing path"));
        return false;
    }
    // completeBaseName drops only the last extension. For "unit1.gps" the stem is "unit1";
    // "unit1.GPS" is then looked for in any case, so "unit1.gps" may be found, and the copy would
    // be "unit1.FP".
    const QString stem = QFileInfo(fileName).completeBaseName();
    const QString failedName = FindIgnoringCase(unprocessedFolder, stem + QStringLiteral(".GPS"));
    const QString failedPath = failedName.isEmpty() ? QString() : unprocessedFolder + failedName;
    const QString resubmitPath = processFolder + stem + QStringLiteral(".FP");
    // Checked only when there is a file to copy, so a waiting ".FP" file is never overwritten.
    if (action == FileAction::Resubmit && !failedPath.isEmpty() && QFileInfo::exists(resubmitPath))
        return Refuse(context, QStringLiteral("A file of this name is already waiting to be processed: ") + resubmitPath);

    // Checked after the folder settings and before any file is touched.
    if (!goDatabase || !goDatabase->IsOpen()) {
        LogError(context + QStringLiteral("\r\nNo database"));
        return false;
    }
    // Taken while the failed file still exists; with no failed file the owner is left empty.
    const OriginalsOwner owner = failedPath.isEmpty() ? OriginalsOwner{} : OwnerOfOriginals(failedPath);
    if (action == FileAction::Resubmit && !failedPath.isEmpty()) {
        // The copy is on disk, synced with its folder, before anything goes.
        QString why;
        // A non-zero result is a failure with the reason in why; nothing has changed yet, so
        // refusing is enough.
        if (filesync::CopyWhole(failedPath, resubmitPath, &why) != 0)
            return Refuse(context, QStringLiteral("Cannot copy ") + failedPath + QStringLiteral(" to ") + resubmitPath
                                       + QStringLiteral(": ") + why);
        // Its text before cleaning is kept for the copy too; the failed
        // file's own goes with that file below.
        CarryOriginals(owner, resubmitPath);
    }
    // The row goes with the file: both, or neither.
    const auto takeBack = [&] {
        if (action == FileAction::Resubmit && !failedPath.isEmpty()) RemoveWithOriginal(resubmitPath);
    };
    db::cTransaction tx(*goDatabase);
    // A transaction that did not start, or a DELETE that failed, undoes the copy.
    if (!tx.Active()
        || !goDatabase->Execute(QStringLiteral("DELETE FROM FileProcessingFailures WHERE FileName = ?"), {fileName})) {
        takeBack();
        LogError(context + QStringLiteral("\r\n") + goDatabase->LastErrorText());
        return false;
    }
    // With no failed file on disk only the row is deleted, for either action.
    if (!failedPath.isEmpty()) {
        // Its texts are marked before the file goes: a run cut off after
        // that leaves them to the next run, which deletes them.
        if (!RemoveWithOriginal(failedPath)) {
            // errno is read straight after the failed removal, before later calls can change it;
            // the cause is shown only for Resubmit.
            const QString cause = QString::fromLocal8Bit(std::strerror(errno));
            // The rollback brings the row back, so the row and the failed file stay as they were.
            tx.Rollback();
            takeBack();  // one file, in one place
            return Refuse(context, QStringLiteral("Cannot delete ") + failedPath
                                       + (action == FileAction::Resubmit ? QStringLiteral(": ") + cause : QString()));
        }
    }
    if (tx.Commit()) return true;
    // A failed commit is only logged and gives false.
    LogError(context + QStringLiteral("\r\nThe failure row could not be deleted: ") + goDatabase->LastErrorText());
    return false;
}

void frmFailedFiles::RunFileAction(FileAction action)
{
    const QString name = SelectedFileName();
    // Nothing happens without a selected entry; the result of the action is not used here.
    if (name.isEmpty()) return;
    HandleFailedFile(name, action);
    m_cmdDeleteFile->setEnabled(false);
}

void frmFailedFiles::cmdDeleteFile_Click() { RunFileAction(FileAction::Delete); }

void frmFailedFiles::cmdResubmitFile_Click() { RunFileAction(FileAction::Resubmit); }

void frmFailedFiles::cmdClose_Click() { close(); }

#include "moc_frmFailedFiles.cpp"
