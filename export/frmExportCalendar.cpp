/*
 * Shows one month as 42 day buttons under weekday headings and hands the picked day back through
 * gsCalendarDate. The month control's change signals rebuild the buttons only while m_daysLoaded
 * is true, so loads that move the control themselves lower it first. For JobTimeRecords, Inventory
 * and GPSCoordinates, only days that DaysWithData reports for the table, the export ID and the
 * current subjects stay enabled. OK, Cancel and the close box all end in HandBack, which writes
 * the result according to gsCalendarMode.
 */
#include "export/frmExportCalendar.h"

#include "core/PlatformEvents.h"
#include "core/globals.h"
#include "export/ExportChoosers.h"
#include "export/PonteraServices.h"
#include "platform/calendar/cMonthCalendar.h"

#include <QCloseEvent>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace pontera {

frmExportCalendar::frmExportCalendar(const QString& tableName, qint32 exportID, QWidget* parent, const QDate& today)
    : QDialog(parent), m_table(tableName), m_exportID(exportID)
{
    setObjectName("frmExportCalendar");
    setWindowTitle(QStringLiteral("Calendar"));
    auto* layout = new QVBoxLayout(this);
    m_info = new QLabel(this);
    m_info->setObjectName("lblCalendarInfo");
    m_calendar = new cMonthCalendar(this);
    m_calendar->setObjectName("Calendar1");
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    const QStringList weekdays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int c = 0; c < 7; ++c) {
        auto* head = new QLabel(weekdays[c], this);
        head->setAlignment(Qt::AlignCenter);
        grid->addWidget(head, 0, c);
    }
    // Six rows of seven buttons fill the grid below the heading row; button k sits at row 1 +
    // (k-1)/7 and column (k-1)%7, so k = 8 starts the second week in column 0.
    for (int k = 1; k <= 42; ++k) {
        auto* b = new QPushButton(this);
        b->setObjectName(QStringLiteral("cmdD_%1").arg(k));
        b->setFixedSize(44, 30);
        grid->addWidget(b, 1 + (k - 1) / 7, (k - 1) % 7);
        connect(b, &QPushButton::clicked, this, [this, k] { cmdD_Click(k); });
        m_days[size_t(k - 1)] = b;
    }
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName("cmdReturnDate");
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName("cmdCancel");
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addWidget(m_info);
    layout->addWidget(m_calendar);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &frmExportCalendar::cmdReturnDate_Click);
    connect(cancel, &QPushButton::clicked, this, &frmExportCalendar::cmdCancel_Click);
    InstallWindowRules(this, {cancel});
    // The close box is no Cancel: a picked day is handed back.
    SetCloseBoxSteps(this, [this] {
        close();
        return true;
    });
    connect(m_calendar, &cMonthCalendar::Clicked, this, [this] { m_daysLoaded = true; });
    connect(m_calendar, &cMonthCalendar::MonthChanged, this, [this] {
        if (m_daysLoaded) ShowMonthDays();
    });
    connect(m_calendar, &cMonthCalendar::YearChanged, this, [this] {
        if (m_daysLoaded) ShowMonthDays();
    });

    // Form_Load.
    m_daysLoaded = false;
    // This stays the answer in Export-Start mode when the window closes with no day picked.
    gsCalendarDate = QStringLiteral("00/00/0000");
    // An invalid today, the default, means the system date; a given date fixes the opening month.
    const QDate now = today.isValid() ? today : QDate::currentDate();
    m_calendar->SetMonth(now.month());
    m_calendar->SetDay(now.day());
    m_calendar->SetYear(now.year());
    m_daysLoaded = true;
    LoadDays();
    // For these tables every button is turned off first, so the month opens with only days that
    // hold data enabled.
    if (m_table == QLatin1String("JobTimeRecords") || m_table == QLatin1String("Inventory")
        || m_table == QLatin1String("GPSCoordinates")) {
        DisableDays();
        MarkDays(BuildMonthStartFieldDate(QStringLiteral("%1/1/%2").arg(now.month()).arg(now.year())));
    }
    SetInfoLabel();
}

QString frmExportCalendar::LoadDays()
{
    // Lowered while the day is reset so the month control's change signals do not start
    // ShowMonthDays from inside a load.
    m_daysLoaded = false;
    m_calendar->SetDay(1);
    const std::array<int, 42> days = LayoutMonth(m_calendar->Year(), m_calendar->Month());
    for (size_t i = 0; i < 42; ++i) {
        // LayoutMonth gives one slot per button; slots of 0 or less are left untouched, so
        // ShowMonthDays blanks them with ClearDays first.
        if (days[i] > 0) m_days[i]->setText(QString::number(days[i]));
    }
    m_daysLoaded = true;
    // Returns the month's first day unpadded, as M/1/YYYY.
    return QStringLiteral("%1/1/%2").arg(m_calendar->Month()).arg(m_calendar->Year());
}

void frmExportCalendar::ClearDays()
{
    for (QPushButton* b : m_days) {
        b->setEnabled(false);
        b->setText(QString());
    }
}

void frmExportCalendar::DisableDays()
{
    for (QPushButton* b : m_days) b->setEnabled(false);
}

void frmExportCalendar::MarkDays(const QString& monthStart)
{
    // With no database open, no day is enabled.
    if (!goDatabase) return;
    std::vector<qint32> subjects;
    // With zero or one entries the single glSubjectTrackID is used. Otherwise entry 0 is skipped
    // and the rest are used, and glSubjectTrackID becomes the last: {a, 4, 9} gives subjects {4,
    // 9} and glSubjectTrackID 9.
    if (glSubjectTrackIDs.size() <= 1) {
        subjects.push_back(glSubjectTrackID);
    } else {
        subjects.assign(glSubjectTrackIDs.begin() + 1, glSubjectTrackIDs.end());
        glSubjectTrackID = subjects.back();
    }
    const std::set<int> days = DaysWithData(*goDatabase, m_table, monthStart, m_exportID, subjects);
    for (QPushButton* b : m_days) {
        // A blank button never carries a day.
        if (!b->text().isEmpty() && days.count(b->text().toInt())) b->setEnabled(true);
    }
}

void frmExportCalendar::SetInfoLabel()
{
    // A fixed English locale keeps the month name in English whatever the system locale is.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    m_info->setText(QStringLiteral("Days Available for the Month of ") + english.monthName(m_calendar->Month())
                    + QStringLiteral("  ") + QString::number(m_calendar->Year()));
}

void frmExportCalendar::ShowMonthDays()
{
    ClearDays();
    const QString first = LoadDays();
    const QString monthStart = BuildFieldDate(first);
    SetInfoLabel();
    if (m_table == QLatin1String("JobTimeRecords") || m_table == QLatin1String("Inventory")
        || m_table == QLatin1String("GPSCoordinates"))
        MarkDays(monthStart);
}

void frmExportCalendar::cmdD_Click(int index)
{
    QPushButton* clicked = m_days[size_t(index - 1)];
    // The method can also be called directly by index, so blank or disabled buttons are ignored
    // here as well as by the click.
    if (clicked->text().isEmpty() || !clicked->isEnabled()) return;
    for (QPushButton* b : m_days) {
        QFont f = b->font();
        f.setPointSize(8);
        f.setUnderline(false);
        b->setFont(f);
    }
    const int day = clicked->text().toInt();
    // Zero-padded month and day: month 3, day 7 gives 03/07/YYYY.
    m_chosenDate = QStringLiteral("%1/%2/%3")
                       .arg(m_calendar->Month(), 2, 10, QLatin1Char('0'))
                       .arg(day, 2, 10, QLatin1Char('0'))
                       .arg(m_calendar->Year());
    QFont f = clicked->font();
    f.setPointSize(18);
    f.setUnderline(true);
    clicked->setFont(f);
}

void frmExportCalendar::HandBack()
{
    // Runs only once, so a later close cannot overwrite the answer already written.
    if (m_handedBack) return;
    m_handedBack = true;
    if (gsCalendarMode == QLatin1String("Export-Start")) {
        // In Export-Start mode an empty pick keeps the earlier value. In Export-Stop mode the pick
        // is always copied, so an empty one clears the date.
        if (!m_chosenDate.isEmpty()) gsCalendarDate = m_chosenDate;
    } else if (gsCalendarMode == QLatin1String("Export-Stop")) {
        gsCalendarDate = m_chosenDate;
    }
}

void frmExportCalendar::cmdReturnDate_Click()
{
    // Unlike HandBack, this copies even an empty pick, so OK with no day picked in Export-Start
    // mode gives an empty date rather than 00/00/0000.
    if (gsCalendarMode == QLatin1String("Export-Start")) gsCalendarDate = m_chosenDate;
    HandBack();
    accept();
}

void frmExportCalendar::cmdCancel_Click()
{
    // Clearing first makes HandBack leave 00/00/0000 in Export-Start mode and an empty date in
    // Export-Stop mode.
    m_chosenDate.clear();
    HandBack();
    reject();
}

void frmExportCalendar::closeEvent(QCloseEvent* event)
{
    HandBack();
    QDialog::closeEvent(event);
}

}  // namespace pontera

#include "moc_frmExportCalendar.cpp"
