/*
 * Lets the user pick a file by drive, folder and file name, and hands the choice to an
 * ImportFileTarget. Choosing a drive roots the folder tree there and lists that folder's files.
 * Choosing a folder refills the file list from disk. Clicking a file passes the folder, with one
 * trailing slash, and the name to the target, then closes the dialog.
 */
#include "export/frmGetPathAndFile.h"

#include "core/MachineDrives.h"
#include "core/MessageBox.h"
#include "core/PlatformEvents.h"
#include "export/PonteraServices.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>

namespace pontera {

frmGetPathAndFile::frmGetPathAndFile(ImportFileTarget* target, QWidget* parent) : QDialog(parent), m_target(target)
{
    setObjectName("frmGetPathAndFile");
    setWindowTitle(QStringLiteral("Get Path and File Name"));
    auto* layout = new QGridLayout(this);
    auto* label1 = new QLabel(QStringLiteral("Select Drive:"), this);
    label1->setObjectName("Label1");
    m_drive1 = new QComboBox(this);
    m_drive1->setObjectName("Drive1");
    auto* label3 = new QLabel(QStringLiteral("Select Folder:"), this);
    label3->setObjectName("Label3");
    m_dirModel = new QFileSystemModel(this);
    // The tree lists folders only, without the . and .. entries; the file list is filled
    // separately by Dir1_Change.
    m_dirModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_dir1 = new QTreeView(this);
    m_dir1->setObjectName("Dir1");
    m_dir1->setModel(m_dirModel);
    // Only the name column is kept; size, type and date are hidden.
    for (int c = 1; c < m_dirModel->columnCount(); ++c) m_dir1->hideColumn(c);
    m_dir1->setHeaderHidden(true);
    auto* label2 = new QLabel(QStringLiteral("Select File:"), this);
    label2->setObjectName("Label2");
    m_file1 = new QListWidget(this);
    m_file1->setObjectName("File1");
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName("cmdCancel");
    layout->addWidget(label1, 0, 0);
    layout->addWidget(m_drive1, 1, 0);
    layout->addWidget(label3, 2, 0);
    layout->addWidget(m_dir1, 3, 0);
    layout->addWidget(label2, 0, 1);
    layout->addWidget(m_file1, 1, 1, 3, 1);
    layout->addWidget(cancel, 4, 1, Qt::AlignRight);
    resize(520, 360);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    InstallWindowRules(this, {cancel});
    connect(m_drive1, &QComboBox::activated, this, &frmGetPathAndFile::Drive1_Change);
    // The folder the user chooses; Tab onto the folder list chooses none.
    ConnectSelectionClick(m_dir1, [this] {
        if (const QModelIndex current = m_dir1->currentIndex(); current.isValid())
            Dir1_Change(m_dirModel->filePath(current));
    });
    ConnectSelectionClick(m_file1, [this] {
        if (QListWidgetItem* item = m_file1->currentItem()) File1_Click(item->text());
    });

    std::vector<std::tuple<QString, QString, bool>> drives;
    for (const MachineDrive& d : MachineDrives()) drives.emplace_back(d.label, d.folder, d.ready);
    SetDrives(drives);
}

void frmGetPathAndFile::SetDrives(const std::vector<std::tuple<QString, QString, bool>>& drives)
{
    // Each tuple holds the label shown in the combo box, the folder it stands for and whether it
    // was ready.
    m_drives = drives;
    m_drive1->clear();
    for (const auto& [label, folder, ready] : drives) m_drive1->addItem(label);
    // The first drive is chosen at once, which can already show the not-available question.
    if (!m_drives.empty()) Drive1_Change(0);
}

void frmGetPathAndFile::Drive1_Change(int index)
{
    // An index outside the list does nothing. A failed drive asks the user; Retry rechecks the
    // same drive, and anything else falls back once to drive 1. Example: drive 3 fails and is not
    // retried, so drive 1 is tried; if that fails too, the view is left unchanged.
    while (index >= 0 && size_t(index) < m_drives.size()) {
        const auto& [label, folder, ready] = m_drives[size_t(index)];
        if (ready && QDir(folder).exists()) {
            m_drive1->setCurrentIndex(index);
            const QModelIndex root = m_dirModel->setRootPath(folder);
            m_dir1->setRootIndex(root);
            Dir1_Change(folder);
            return;
        }
        if (AskExportQuestion(1, QStringLiteral("Selected Drive is not Available.")) == vbRetry) {
            // The ready flag is replaced by whether the folder exists now, so a drive that came
            // back passes on the next pass.
            std::get<2>(m_drives[size_t(index)]) = QDir(folder).exists();
            continue;
        }
        if (index == 1 || m_drives.size() < 2) return;
        index = 1;
    }
}

void frmGetPathAndFile::Dir1_Change(const QString& folder)
{
    m_folder = folder;
    m_file1->clear();
    // Hidden files are listed too, sorted by name without regard to case.
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    m_file1->addItems(files);
}

QStringList frmGetPathAndFile::FileEntries() const
{
    QStringList entries;
    for (int i = 0; i < m_file1->count(); ++i) entries << m_file1->item(i)->text();
    return entries;
}

void frmGetPathAndFile::File1_Click(const QString& fileName)
{
    // cleanPath drops a trailing slash and one is then added, so the folder always ends in exactly
    // one: C:/data/ and C:/data both become C:/data/.
    QString folder = QDir::cleanPath(m_folder);
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    // With no target, the pick is dropped.
    if (m_target) m_target->ShowChosenFile(folder, fileName);
    // The dialog ends as rejected even after a pick, because the result goes to the target, not to
    // the value exec returns.
    reject();
}

}  // namespace pontera

#include "moc_frmGetPathAndFile.cpp"
