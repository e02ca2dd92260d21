/*
 * Lets the user pick an age in days, shows the matching cutoff date, counts the tracking records
 * older than it, and deletes them after a yes/no question. Counting and purging each go through
 * RunOnWorker. The worker lambda gets copies of the database path, the password and the cutoff.
 * The result lambda then updates this window's widgets. SetBusy(true) disables the controls and
 * holds a busy cursor from each click until the result arrives. m_busy blocks repeated clicks,
 * closeEvent and done. On leaving, the chosen days are written to the ini file.
 */
#include "records/frmDatabasePurge.h"

#include "core/BusyCursor.h"
#include "core/COM_Date.h"
#include "core/COM_Error.h"
#include "core/Com_UserInterface.h"
#include "core/MessageBox.h"
#include "core/PlatformEvents.h"
#include "core/ProgramTitle.h"
#include "core/globals.h"
#include "platform/ini/IniFile.h"
#include "records/DatabasePurge.h"
#include "records/RecordsHost.h"
#include "records/WorkerTask.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}
}  // namespace

frmDatabasePurge::frmDatabasePurge(RecordsHost& host, QWidget* parent, std::function<QDate()> today)
    : QDialog(parent), m_host(host), m_today(std::move(today))
{
    setObjectName(QStringLiteral("frmDatabasePurge"));
    setWindowTitle(QStringLiteral("Database Purge Utility"));

    // The range is 0 to 360 days with wrapping: stepping down from 0 shows 360, and stepping up
    // from 360 shows 0. The window opens at 1 day.
    UpDown1 = new QSpinBox(this);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setRange(0, 360);
    UpDown1->setSingleStep(1);
    UpDown1->setWrapping(true);
    UpDown1->setValue(1);
    UpDown1->setMinimumWidth(70);
    // The days can only be stepped, never typed.
    txtPurgeDays = UpDown1->findChild<QLineEdit*>();
    txtPurgeDays->setObjectName(QStringLiteral("txtPurgeDays"));
    txtPurgeDays->setReadOnly(true);

    txtDateToPurge = new QLineEdit(this);
    txtDateToPurge->setObjectName(QStringLiteral("txtDateToPurge"));
    txtDateToPurge->setReadOnly(true);
    txtRecordsEffected = new QLineEdit(this);
    txtRecordsEffected->setObjectName(QStringLiteral("txtRecordsEffected"));
    // Only the window fills the count, so the purge never acts on a typed one.
    txtRecordsEffected->setReadOnly(true);

    cmdCount = new QPushButton(QStringLiteral("Count"), this);
    cmdCount->setObjectName(QStringLiteral("cmdCount"));
    cmdPurge = new QPushButton(QStringLiteral("Begin"), this);
    cmdPurge->setObjectName(QStringLiteral("cmdPurge"));
    cmdClose = new QPushButton(QStringLiteral("Cancel"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto* grid = new QGridLayout;
    grid->addWidget(MakeLabel(this, "lblCurrentPurgeDate", QStringLiteral("Purge records over")), 0, 0);
    grid->addWidget(UpDown1, 0, 1);
    grid->addWidget(MakeLabel(this, "Label2", QStringLiteral("days. ")), 0, 2);
    grid->addWidget(MakeLabel(this, "lblPurgeDate1", QStringLiteral("All records from")), 1, 0);
    grid->addWidget(txtDateToPurge, 1, 1);
    grid->addWidget(MakeLabel(this, "Label6", QStringLiteral("will be purged from the data base.")), 1, 2);
    grid->addWidget(MakeLabel(this, "Label7", QStringLiteral("This will affect ")), 2, 0);
    grid->addWidget(txtRecordsEffected, 2, 1);
    grid->addWidget(MakeLabel(this, "Label8", QStringLiteral("database records.")), 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCount);
    buttons->addWidget(cmdPurge);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(UpDown1, &QSpinBox::valueChanged, this, [this] { UpDown1_Change(); });
    connect(cmdCount, &QPushButton::clicked, this, [this] { cmdCount_Click(); });
    connect(cmdPurge, &QPushButton::clicked, this, [this] { cmdPurge_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { reject(); });
    InstallKeyAsClick(cmdPurge);
    InstallKeyAsClick(cmdClose);
    InstallWindowRules(this, {cmdClose});

    // The first cutoff comes from the injected clock, so a test that fixes today gets a fixed date
    // here.
    txtDateToPurge->setText(PurgeCutoffText(m_today(), UpDown1->value()));
    CenterForm(this);
}

frmDatabasePurge::~frmDatabasePurge() = default;

// The cutoff is taken from the displayed date text, converted to the field format and then to a
// number. The purge therefore always uses exactly the date the user sees.
long frmDatabasePurge::Cutoff() const
{
    return ConvertStandard2FieldDate(txtDateToPurge->text()).toLong();
}

// A new day count makes the old count stale. Clearing it forces the next Begin to count again.
void frmDatabasePurge::UpDown1_Change()
{
    txtDateToPurge->setText(PurgeCutoffText(m_today(), UpDown1->value()));
    txtRecordsEffected->clear();
}

// The cursor lives as long as the unique_ptr does. reset() restores the normal cursor.
void frmDatabasePurge::SetBusy(bool busy)
{
    m_busy = busy;
    cmdPurge->setEnabled(!busy);
    cmdClose->setEnabled(!busy);
    cmdCount->setEnabled(!busy);
    UpDown1->setEnabled(!busy);
    if (busy)
        m_busyCursor = std::make_unique<BusyCursor>();
    else
        m_busyCursor.reset();
}

// Everything the worker needs is copied here on the GUI thread. The worker touches neither the
// widgets nor gsDBPassword. A failed count comes back as -1 and is written into the box as "-1",
// which ConfirmAndPurge then reports as a count failure. When next is given, the window stays busy
// and next must call SetBusy(false) itself.
void frmDatabasePurge::CountThen(std::function<void()> next)
{
    const QString path = LocatePurgeDatabase();
    const QString password = gsDBPassword;
    const long cutoff = Cutoff();
    struct Counted { long count = -1; QString error; };
    RunOnWorker<Counted>(
        this,
        [path, password, cutoff] {
            Counted c;
            c.count = GetRecordsEffectedByPurge(path, password, cutoff, &c.error);
            return c;
        },
        [this, next](Counted c) {
            if (c.count < 0) LogError(c.error + QStringLiteral("\r\nOccurred in GetRecordsEffectedByPurge."));
            txtRecordsEffected->setText(QString::number(c.count));
            if (next)
                next();
            else
                SetBusy(false);
        });
}

// Clicks that arrive while a count or purge is running are dropped.
void frmDatabasePurge::cmdCount_Click()
{
    if (m_busy) return;
    SetBusy(true);
    CountThen({});
}

// An empty count box (after a change of days or after a finished purge) fails IsLongNumber. That
// case counts first and then continues into ConfirmAndPurge.
void frmDatabasePurge::cmdPurge_Click()
{
    if (m_busy) return;
    SetBusy(true);
    // A purge right after a change of the days counts first, so the question
    // always names the count for the date shown.
    if (!IsLongNumber(txtRecordsEffected->text().trimmed()))
        CountThen([this] { ConfirmAndPurge(); });
    else
        ConfirmAndPurge();
}

// The box text decides the path. "-1" means the count failed, and "0" means there is nothing to
// purge. Both release the window without a question.
void frmDatabasePurge::ConfirmAndPurge()
{
    const QString count = txtRecordsEffected->text().trimmed();
    const long n = count.toLong();
    if (n < 0) {
        MsgBox(PurgeCountFailedText(), vbExclamation, kProgramTitle);
        SetBusy(false);
        return;
    }
    if (n == 0) {
        MsgBox(QStringLiteral("There are no records to discard!"), vbExclamation, kProgramTitle);
        SetBusy(false);
        return;
    }
    // The busy cursor is dropped while the question is open and restored if the answer is Yes.
    // m_busy stays true the whole time, so the window still cannot close.
    m_busyCursor.reset();
    const int answer = MsgBox(QStringLiteral("Are you certain you wish to discard ") + count +
                                  QStringLiteral(" GPS records?"),
                              vbYesNo + vbQuestion, QStringLiteral("Delete GPS Records?"));
    if (answer != vbYes) {
        SetBusy(false);
        return;
    }
    m_busyCursor = std::make_unique<BusyCursor>();
    // The host's map is cleared before the worker starts deleting.
    m_host.ClearMap(true);
    const QString path = LocatePurgeDatabase();
    const QString password = gsDBPassword;
    const long cutoff = Cutoff();
    struct Purged { bool ok = false; QString error; };
    RunOnWorker<Purged>(
        this,
        [path, password, cutoff] {
            Purged p;
            p.ok = PurgeRecords(path, password, cutoff, &p.error);
            return p;
        },
        [this](Purged p) {
            m_busyCursor.reset();
            if (p.ok) {
                MsgBox(QStringLiteral("Clearing of records has been completed!"), vbExclamation, kProgramTitle);
                // Clearing the count means a later Begin counts afresh instead of reusing a count
                // taken before the purge.
                txtRecordsEffected->clear();
            } else {
                const QString text = PurgeFailedText(p.error);
                LogError(text + QStringLiteral("\r\nOccurred in PurgeRecords."));
                MsgBox(text, vbExclamation, kProgramTitle);
            }
            SetBusy(false);
        });
}

// Any text that is not numeric is stored as "30". A numeric value such as "45" is written as it
// is.
void frmDatabasePurge::WriteDaysSetting()
{
    const QString days = txtPurgeDays->text();
    PutOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("Field9"),
                 IsNumeric(days) ? days : QStringLiteral("30"));
}

// While the worker runs, the close box is refused by ignoring the event.
void frmDatabasePurge::closeEvent(QCloseEvent* event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// A busy window returns without calling the base done, so it stays open. This keeps the result
// lambda's `this` valid.
void frmDatabasePurge::done(int result)
{
    // Every way out (Cancel, Escape, the close box) ends here; none while the
    // worker runs.
    if (m_busy) return;
    WriteDaysSetting();
    QDialog::done(result);
}

#include "moc_frmDatabasePurge.cpp"
