/*
 * Builds the options dialog for the compact and repair utility and ties it to the shared goDBUtil
 * object. The constructor replaces goDBUtil with a fresh object. It fills the General tab through
 * OptionsFromUtil and the Other tab from the object's last-error fields. User edits enable Apply.
 * Apply, or OK while Apply is enabled, hands the boxes to ApplyUtilitySettings and shows back what
 * it left in the form. The file picker can be passed in and otherwise defaults to a Qt open-file
 * dialog; Show Parameters rewrites the status text of any visible cleanup window.
 */
#include "records/frmOptions.h"

#include "core/COM_DbMain.h"
#include "core/Com_UserInterface.h"
#include "core/PlatformEvents.h"
#include "core/clsDBUtil.h"
#include "core/globals.h"
#include "platform/ini/IniFile.h"
#include "records/DataCleanup.h"
#include "records/RecordWindowParts.h"
#include "records/UtilityOptions.h"
#include "records/frmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QCheckBox* Check(QWidget* parent, const char* name, const QString& text, const QString& tip)
{
    auto* c = Named(new QCheckBox(text, parent), name);
    c->setToolTip(tip);
    return c;
}

QLineEdit* Line(QWidget* parent, const char* name, const QString& tip)
{
    auto* e = Named(new QLineEdit(parent), name);
    e->setToolTip(tip);
    return e;
}

// Used for the error fields, where an empty message or source is shown as None.
QString NoneIfEmpty(const QString& text) { return text.isEmpty() ? QStringLiteral("None") : text; }

// Returns the first visible top-level cleanup window, or nullptr when none is open; in that case
// the Show Parameters handler only enables Apply.
frmMain* OpenCleanupWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<frmMain*>(w); main && main->isVisible()) return main;
    return nullptr;
}
}  // namespace

// picker returns the chosen path, and an empty result counts as a cancel. When no picker is given,
// a QFileDialog open-file dialog parented to this window is used.
frmOptions::frmOptions(QWidget* parent, FilePicker picker) : QDialog(parent), m_picker(std::move(picker))
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Database Compact and Repair Utility Options"));
    if (!m_picker)
        m_picker = [this](const QString& title, const QString& folder, const QString& filter) {
            return QFileDialog::getOpenFileName(this, title, folder, filter);
        };

    tbsOptions = Named(new QTabWidget(this), "tbsOptions");
    // Both tab pages share the object name picOptions and are told apart by their Index property;
    // the two "..." buttons below follow the same scheme.
    auto* general = Named(new QWidget, "picOptions");
    general->setProperty("Index", 0);
    auto* other = Named(new QWidget, "picOptions");
    other->setProperty("Index", 1);
    tbsOptions->addTab(general, QStringLiteral("General"));
    tbsOptions->setTabToolTip(0, QStringLiteral("Set General Options "));
    tbsOptions->addTab(other, QStringLiteral("Other"));
    tbsOptions->setTabToolTip(1, QStringLiteral("View Other Options"));

    auto* fraProgram = Named(new QGroupBox(QStringLiteral("Program Settings"), general), "fraProgram");
    chkShowParameters = Check(fraProgram, "chkShowParameters", QStringLiteral("Show Parameters"),
                              QStringLiteral("Show start up parametes in status window"));
    chkAutoExec = Check(fraProgram, "chkAutoExec", QStringLiteral("Auto Execution"), QStringLiteral("Auto Execution state"));
    chkUseLog = Check(fraProgram, "chkUseLog", QStringLiteral("Use Log"), QStringLiteral("Turn logging on or off"));
    auto* programLayout = new QVBoxLayout(fraProgram);
    for (QCheckBox* c : {chkShowParameters, chkAutoExec, chkUseLog}) programLayout->addWidget(c);

    auto* fraDatabase = Named(new QGroupBox(QStringLiteral("Database Settings"), general), "fraDatabase");
    txtDbName = Line(fraDatabase, "txtDbName", QStringLiteral("Name of database to repair and compact"));
    txtDbLocation = Line(fraDatabase, "txtDbLocation", QStringLiteral("Location of database to repair and compact"));
    txtIniFile = Line(fraDatabase, "txtIniFile", QStringLiteral("Name and location of Ini file"));
    auto* pickDatabase = Named(new QPushButton(QStringLiteral("..."), fraDatabase), "cmdShowFiles");
    pickDatabase->setProperty("Index", 0);
    auto* pickIni = Named(new QPushButton(QStringLiteral("..."), fraDatabase), "cmdShowFiles");
    pickIni->setProperty("Index", 1);
    for (QPushButton* b : {pickDatabase, pickIni}) b->setMaximumWidth(32);
    auto* dbForm = new QFormLayout(fraDatabase);
    // Puts the edit in a row with stretch 1 so it takes the spare width; a null button leaves the
    // edit alone, as for DB Location.
    auto withButton = [](QWidget* edit, QWidget* button) {
        auto* row = new QHBoxLayout;
        row->addWidget(edit, 1);
        if (button) row->addWidget(button);
        return row;
    };
    dbForm->addRow(QStringLiteral("DB Name"), withButton(txtDbName, pickDatabase));
    dbForm->addRow(QStringLiteral("DB Location"), withButton(txtDbLocation, nullptr));
    dbForm->addRow(QStringLiteral("INI File"), withButton(txtIniFile, pickIni));
    auto* generalLayout = new QHBoxLayout(general);
    generalLayout->addWidget(fraProgram);
    generalLayout->addWidget(fraDatabase, 1);

    auto* fraOther = Named(new QGroupBox(QStringLiteral("Error Information"), other), "fraOther");
    chkSuccess = Check(fraOther, "chkSuccess", QStringLiteral("Successful Operation"), QStringLiteral("State of last operation"));
    txtErrorNum = Line(fraOther, "txtErrorNum", QStringLiteral("Number of last error"));
    txtErrorMsg = Line(fraOther, "txtErrorMsg", QStringLiteral("Description of last error"));
    txtErrorSource = Line(fraOther, "txtErrorSource", QStringLiteral("Source of last error"));
    auto* otherForm = new QFormLayout(fraOther);
    otherForm->addRow(chkSuccess);
    otherForm->addRow(QStringLiteral("Error Number"), txtErrorNum);
    otherForm->addRow(QStringLiteral("Error Message"), txtErrorMsg);
    otherForm->addRow(QStringLiteral("Error Source"), txtErrorSource);
    (new QVBoxLayout(other))->addWidget(fraOther);

    CMDOK = Named(new QPushButton(QStringLiteral("OK"), this), "CMDOK");
    cmdCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    cmdApply = Named(new QPushButton(QStringLiteral("Apply"), this), "cmdApply");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {CMDOK, cmdCancel, cmdApply}) {
        InstallKeyAsClick(b);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tbsOptions);
    layout->addLayout(buttons);

    // Loading: a fresh utility object read from the command line and settings.
    goDBUtil = std::make_shared<clsDBUtil>();
    // OptionsFromUtil turns the fresh object into box values. Show Parameters is not loaded and
    // starts unchecked.
    const UtilityOptionsForm form = OptionsFromUtil(*goDBUtil);
    chkAutoExec->setChecked(form.autoExec);
    chkUseLog->setChecked(form.useLog);
    txtDbName->setText(form.dbName);
    txtDbLocation->setText(form.dbLocation);
    txtIniFile->setText(form.iniFile);
    chkSuccess->setChecked(goDBUtil->Success);
    // An ErrorNum of 0 is shown as None, and any other number as its decimal text.
    txtErrorNum->setText(goDBUtil->ErrorNum == 0 ? QStringLiteral("None") : QString::number(goDBUtil->ErrorNum));
    txtErrorMsg->setText(NoneIfEmpty(goDBUtil->ErrorMsg));
    txtErrorSource->setText(NoneIfEmpty(goDBUtil->ErrorSource));
    // Apply starts disabled because code just filled the boxes; setText does not emit textEdited,
    // so only user edits turn it on.
    cmdApply->setEnabled(false);

    // Display-only boxes return to the object's value.
    connect(chkAutoExec, &QCheckBox::clicked, this, [this] { chkAutoExec->setChecked(goDBUtil && goDBUtil->AutoExec); });
    // Success is also reset to the object's value on every click; with goDBUtil null, both
    // display-only boxes fall back to unchecked.
    connect(chkSuccess, &QCheckBox::clicked, this, [this] { chkSuccess->setChecked(goDBUtil && goDBUtil->Success); });
    // Use Log is editable and only marks the settings as changed; its state is read in
    // ApplySettings.
    connect(chkUseLog, &QCheckBox::clicked, this, [this] { EnableApplyButton(); });
    // Show Parameters is not among the values ApplySettings saves. It switches a visible cleanup
    // window between the settings text and the ready text, and still enables Apply.
    connect(chkShowParameters, &QCheckBox::clicked, this, [this] {
        if (frmMain* main = OpenCleanupWindow())
            main->SetStatusText(chkShowParameters->isChecked() ? DBUtilSettingsText() : CleanupSteps::ReadyText());
        EnableApplyButton();
    });
    // textEdited, not textChanged, so the picker's setText calls do not fire it;
    // cmdShowFiles_Click enables Apply itself.
    for (QLineEdit* e : {txtDbName, txtDbLocation, txtIniFile})
        connect(e, &QLineEdit::textEdited, this, [this] { EnableApplyButton(); });
    connect(pickDatabase, &QPushButton::clicked, this, [this] { cmdShowFiles_Click(0); });
    connect(pickIni, &QPushButton::clicked, this, [this] { cmdShowFiles_Click(1); });
    // Apply disables itself after saving so that OK does not save the same values a second time.
    connect(cmdApply, &QPushButton::clicked, this, [this] {
        ApplySettings();
        cmdApply->setEnabled(false);
    });
    // OK saves only when something changed since loading or since the last Apply, then closes with
    // Accepted.
    connect(CMDOK, &QPushButton::clicked, this, [this] {
        if (cmdApply->isEnabled()) ApplySettings();
        accept();
    });
    // Cancel drops unsaved box edits; settings already applied stay applied.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    InstallWindowRules(this, {cmdCancel});
    CenterForm(this);
}

void frmOptions::EnableApplyButton() { cmdApply->setEnabled(true); }

bool frmOptions::event(QEvent* e)
{
    // Ctrl+Tab steps through the tabs, from the last back to the first.
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Handled here, before QDialog::event, because the base event handling uses Tab to move
        // focus. Only plain Ctrl counts, and other modifier combinations pass through.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier) {
            NextTab();
            return true;
        }
    }
    return QDialog::event(e);
}

// Wraps around with the modulo: with two tabs, index 1 gives (1 + 1) % 2 = 0, back to General.
void frmOptions::NextTab() { tbsOptions->setCurrentIndex((tbsOptions->currentIndex() + 1) % tbsOptions->count()); }

// index is the Index property of the "..." button: 0 picks a database, any other value picks an
// INI file.
void frmOptions::cmdShowFiles_Click(int index)
{
    if (index == 0) {
        const QString file = m_picker(QStringLiteral("Locate Database"), gsDBFolder,
                                      QStringLiteral("Databases (*.db);;All Files (*)"));
        // A cancelled pick (empty path) leaves the boxes and the Apply button unchanged.
        if (file.isEmpty()) return;
        const QFileInfo info(file);
        txtDbName->setText(info.fileName());
        // The location keeps a trailing slash: choosing /data/track.db gives the name track.db and
        // the location /data/.
        txtDbLocation->setText(info.absolutePath() + QLatin1Char('/'));
        txtIniFile->setText(QStringLiteral("None"));
    } else {
        const QString file =
            m_picker(QStringLiteral("Locate Ini File"), SettingsFolder(), QStringLiteral("Ini Files (*.ini);;All Files (*)"));
        if (file.isEmpty()) return;
        txtIniFile->setText(file);
    }
    EnableApplyButton();
}

void frmOptions::ApplySettings()
{
    // goDBUtil can be null here, because the cleanup window's done resets it; a fresh object is
    // made instead.
    if (!goDBUtil) goDBUtil = std::make_shared<clsDBUtil>();
    UtilityOptionsForm form;
    form.dbName = txtDbName->text();
    form.dbLocation = txtDbLocation->text();
    form.iniFile = txtIniFile->text();
    form.autoExec = chkAutoExec->isChecked();
    form.useLog = chkUseLog->isChecked();
    // The boxes are refilled from the form afterwards, so they show the values as
    // ApplyUtilitySettings left them.
    ApplyUtilitySettings(*goDBUtil, form);
    txtDbName->setText(form.dbName);
    txtDbLocation->setText(form.dbLocation);
    txtIniFile->setText(form.iniFile);
}

#include "moc_frmOptions.cpp"
