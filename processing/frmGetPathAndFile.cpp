/*
 * Lets the user choose the folder for downloaded files from three controls: a drive box filled
 * from MachineDrives, a folder tree over a QFileSystemModel rooted at the drive, and a list of the
 * chosen folder's ".gps" files. m_folder holds the chosen folder in cleaned form. SetFolder brings
 * the drive box, tree root and tree selection into line with a folder, and FolderChanged records
 * it and refills the file list. OK makes the chosen folder gsProcessPath unless Set As Default
 * already stored it. Cancel flags the owner, and the close box only rejects.
 */
#include "processing/frmGetPathAndFile.h"

#include "core/MachineDrives.h"
#include "core/PlatformEvents.h"
#include "core/ProgramTitle.h"

#include "core/BusyCursor.h"
#include "core/COM_Error.h"
#include "core/Com_UserInterface.h"
#include "core/MessageBox.h"
#include "core/globals.h"
#include "platform/ini/IniFile.h"
#include "processing/ProcessFileList.h"
#include "processing/frmProcessFile.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {


// Drive roots and chosen folders pass through here so they compare as the same text; cleanPath
// drops a trailing slash, so "/data/gps/" becomes "/data/gps".
QString CleanFolder(const QString& folder)
{
    return QDir::cleanPath(NormaliseFolder(folder));
}

bool FolderReady(const QString& folder)
{
    const QDir dir(folder);
    return dir.exists() && dir.isReadable();
}

}  // namespace

frmGetPathAndFile::frmGetPathAndFile(frmProcessFile* owner, QWidget* parent)
    : QDialog(parent), m_owner(owner)
{
    setObjectName(QStringLiteral("frmGetPathAndFile"));
    setWindowTitle(QStringLiteral("Destination Folder"));
    BusyCursor busy;
    BuildControls();
    CenterForm(this);
    FillDriveList();
    // The label shows gsProcessPath as stored, not in cleaned form.
    const QString start = gsProcessPath.isEmpty() ? QDir::homePath() : CleanFolder(gsProcessPath);
    SetFolder(start);
    m_lblLocation->setText(gsProcessPath);
}

frmGetPathAndFile::~frmGetPathAndFile() = default;

void frmGetPathAndFile::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    m_lblSelect = new QLabel(QStringLiteral("Select a location for the Downloaded Files"), this);
    m_lblSelect->setObjectName(QStringLiteral("lblSelect"));
    layout->addWidget(m_lblSelect);

    auto* lists = new QGridLayout;
    m_drive1 = new QComboBox(this);
    m_drive1->setObjectName(QStringLiteral("Drive1"));
    lists->addWidget(m_drive1, 0, 0);
    m_dirModel = new QFileSystemModel(this);
    // The tree lists folders only, without "." and "..", and shows just the name column.
    m_dirModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_dir1 = new QTreeView(this);
    m_dir1->setObjectName(QStringLiteral("Dir1"));
    m_dir1->setModel(m_dirModel);
    for (int c = 1; c < m_dirModel->columnCount(); ++c) m_dir1->hideColumn(c);
    m_dir1->setHeaderHidden(true);
    lists->addWidget(m_dir1, 1, 0);
    m_file1 = new QListWidget(this);
    m_file1->setObjectName(QStringLiteral("File1"));
    // The file list spans both rows beside the drive box and the tree.
    lists->addWidget(m_file1, 0, 1, 2, 1);
    layout->addLayout(lists, 1);

    auto* location = new QHBoxLayout;
    m_label2 = new QLabel(QStringLiteral("Default Location"), this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_lblLocation = new QLabel(this);
    m_lblLocation->setObjectName(QStringLiteral("lblLocation"));
    location->addWidget(m_label2);
    location->addWidget(m_lblLocation, 1);
    layout->addLayout(location);

    auto* buttons = new QHBoxLayout;
    m_cmdDefault = new QPushButton(QStringLiteral("Set As Default"), this);
    m_cmdDefault->setObjectName(QStringLiteral("cmdDefault"));
    m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* b : {m_cmdDefault, m_cmdOK, m_cmdCancel}) buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(m_cmdDefault, &QPushButton::clicked, this, &frmGetPathAndFile::cmdDefault_Click);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmGetPathAndFile::cmdOK_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmGetPathAndFile::cmdCancel_Click);
    InstallWindowRules(this, {m_cmdCancel});
    // The close box is no Cancel: it sets nothing, and the processing window
    // goes on as after OK.
    SetCloseBoxSteps(this, [this] {
        done(QDialog::Rejected);
        return true;
    });
    // activated comes only from the user's choice, so setCurrentIndex in SetFolder does not call
    // SetDrive again.
    connect(m_drive1, &QComboBox::activated, this, &frmGetPathAndFile::SetDrive);
    connect(m_dir1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) FolderChanged(m_dirModel->filePath(current));
            });
    // The folders beside the chosen one are listed after the window opens,
    // and sorted after that: each time the chosen folder may move out of
    // sight. It is brought back until the user takes the tree in hand.
    connect(m_dirModel, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent) {
        // Walks the ancestors of the chosen folder; rows inserted anywhere else are ignored.
        for (QModelIndex above = m_dir1->currentIndex().parent(); above.isValid(); above = above.parent()) {
            if (above == parent) {
                KeepChosenFolderInView();
                return;
            }
        }
    });
    connect(m_dirModel, &QAbstractItemModel::layoutChanged, this, &frmGetPathAndFile::KeepChosenFolderInView);
    // Covers the tree, its viewport and its scroll bar, so any press, wheel or key there counts as
    // the user taking the tree in hand.
    for (QWidget* part : {static_cast<QWidget*>(m_dir1), m_dir1->viewport(),
                          static_cast<QWidget*>(m_dir1->verticalScrollBar())})
        part->installEventFilter(this);
    resize(520, 380);
}

void frmGetPathAndFile::FillDriveList()
{
    for (const MachineDrive& drive : MachineDrives()) AddDrive(drive.label, drive.folder);
}

void frmGetPathAndFile::AddDrive(const QString& label, const QString& folder)
{
    m_drive1->addItem(label, CleanFolder(folder));
}

QStringList frmGetPathAndFile::DriveFolders() const
{
    QStringList folders;
    for (int i = 0; i < m_drive1->count(); ++i) folders << m_drive1->itemData(i).toString();
    return folders;
}

int frmGetPathAndFile::DriveIndexOf(const QString& folder) const
{
    // The longest root containing the folder wins. With roots "/" and "/media/usb",
    // "/media/usb/gps" gives "/media/usb" (length 10 over 1). The '/' check keeps "/media/usb2"
    // out of "/media/usb", and -1 means no root contains it.
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < m_drive1->count(); ++i) {
        const QString root = m_drive1->itemData(i).toString();
        const bool inside = folder == root || root == QStringLiteral("/")
                            || folder.startsWith(root + QLatin1Char('/'));
        if (inside && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    return best;
}

void frmGetPathAndFile::SetDrive(int index)
{
    if (index < 0 || index >= m_drive1->count()) return;
    BusyCursor busy;
    QString root = m_drive1->itemData(index).toString();
    // Repeats until the root can be read or the user cancels.
    while (!FolderReady(root)) {
        const int answer = MsgBox(QStringLiteral("Drive is not available."), vbRetryCancel + vbInformation, kProgramTitle);
        if (answer == vbRetry) continue;
        // Cancel falls back on the home folder, which is always there.
        index = 0;
        root = m_drive1->itemData(0).toString();
        break;
    }
    m_drive1->setCurrentIndex(index);
    SetFolder(root);
}

void frmGetPathAndFile::SetFolder(const QString& folder)
{
    const QString clean = CleanFolder(folder);
    const int drive = DriveIndexOf(clean);
    // Falls back on "/" as the tree root when no drive contains the folder.
    const QString root = drive >= 0 ? m_drive1->itemData(drive).toString() : QStringLiteral("/");
    if (drive >= 0 && m_drive1->currentIndex() != drive) m_drive1->setCurrentIndex(drive);
    m_dirModel->setRootPath(root);
    m_dir1->setRootIndex(m_dirModel->index(root));
    const QModelIndex index = m_dirModel->index(clean);
    // A new folder is kept in view again until the user next uses the tree.
    m_treeUsed = false;
    if (index.isValid() && index != m_dir1->currentIndex()) {
        m_dir1->setCurrentIndex(index);  // sets off FolderChanged
        m_dir1->scrollTo(index);
    }
    // Covers the case where the tree reported nothing, such as a folder the model has not loaded
    // or one already current; the compare keeps the file list from being refilled twice.
    if (m_folder != clean) FolderChanged(clean);
}

void frmGetPathAndFile::KeepChosenFolderInView()
{
    if (m_treeUsed || !m_dir1->currentIndex().isValid()) return;
    m_dir1->scrollTo(m_dir1->currentIndex());
}

bool frmGetPathAndFile::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        m_treeUsed = true;
        break;
    default:
        break;
    }
    // Only watches: every event still goes on to its target.
    return QDialog::eventFilter(watched, event);
}

void frmGetPathAndFile::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The tree has its own size only now.
    KeepChosenFolderInView();
}

void frmGetPathAndFile::FolderChanged(const QString& folder)
{
    BusyCursor busy;
    m_folder = CleanFolder(folder);
    RefreshFileList();
}

void frmGetPathAndFile::RefreshFileList()
{
    m_file1->clear();
    QStringList names;
    // Unsorted listing with the ".gps" test in any case, then a case-insensitive sort: "b.GPS",
    // "A.gps", "c.txt" give "A.gps", "b.GPS".
    const QStringList entries = QDir(m_folder).entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
    for (const QString& name : entries)
        if (name.endsWith(QStringLiteral(".gps"), Qt::CaseInsensitive)) names << name;
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    m_file1->addItems(names);
}

QString frmGetPathAndFile::ChosenFolder() const
{
    // Returned through FolderWithSlash, the form stored in the settings and gsProcessPath.
    return ProcessFileList::FolderWithSlash(m_folder);
}

QStringList frmGetPathAndFile::FileListEntries() const
{
    QStringList names;
    for (int i = 0; i < m_file1->count(); ++i) names << m_file1->item(i)->text();
    return names;
}

QString frmGetPathAndFile::LocationText() const { return m_lblLocation->text(); }

void frmGetPathAndFile::cmdDefault_Click()
{
    BusyCursor busy;
    if (MsgBox(QStringLiteral("The default path is about to change. Would you like to proceed?"), vbYesNo,
               QStringLiteral("Get Path ")) != vbYes)
        return;
    const QString folder = ChosenFolder();
    // A default that could not be stored is not taken: the user is told,
    // and the processing folder stays as it was.
    const QString failure = PutOneIniKey(QStringLiteral("Primary"), QStringLiteral("FieldFPP"), folder);
    if (!failure.isEmpty()) {
        LogError(QStringLiteral("The default processing folder could not be stored\r\n") + failure);
        MsgBox(QStringLiteral("The default location could not be stored: ") + failure, vbInformation, kProgramTitle);
        return;
    }
    gsProcessPath = folder;
    // Flags the owner so the later OK leaves gsProcessPath as stored here.
    if (m_owner) m_owner->DefaultPathChanged = true;
    m_lblLocation->setText(gsProcessPath);
}

void frmGetPathAndFile::cmdOK_Click()
{
    // When no default was set in this window, the previous path goes to the owner's
    // SavedProcessPath and the chosen folder becomes gsProcessPath; without an owner only
    // gsProcessPath is set.
    if (!m_owner || !m_owner->DefaultPathChanged) {
        if (m_owner) m_owner->SavedProcessPath = gsProcessPath;
        gsProcessPath = ChosenFolder();
    }
    accept();
}

void frmGetPathAndFile::cmdCancel_Click()
{
    // Unlike the close box, Cancel tells the owner the pick was cancelled.
    if (m_owner) m_owner->PathPickCancelled = true;
    done(QDialog::Rejected);
}

#include "moc_frmGetPathAndFile.cpp"
