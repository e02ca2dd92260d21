/*
 * Lays out a month-and-year chooser of previous and next arrows, a month list and a year box, and
 * turns the list's and box's changes into MonthChanged and YearChanged. Month() and Year() read
 * the controls directly, so the stepping methods work through the same setters any caller uses. A
 * step that crosses a year changes both controls, raising both signals, month first.
 */
#include "platform/calendar/cMonthCalendar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QSpinBox>
#include <QToolButton>

cMonthCalendar::cMonthCalendar(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_previous = new QToolButton(this);
    m_previous->setObjectName("cmdPreviousMonth");
    m_previous->setArrowType(Qt::LeftArrow);
    m_next = new QToolButton(this);
    m_next->setObjectName("cmdNextMonth");
    m_next->setArrowType(Qt::RightArrow);
    m_month = new QComboBox(this);
    m_month->setObjectName("cboMonth");
    // Month names in English, whatever the machine's locale.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The list holds twelve entries, so index 0 is January; Month() adds one and SetMonth
    // subtracts it.
    for (int m = 1; m <= 12; ++m) m_month->addItem(english.monthName(m));
    m_year = new QSpinBox(this);
    m_year->setObjectName("spnYear");
    // The box clamps out-of-range values, so stepping back from January 1900 gives December 1900.
    m_year->setRange(1900, 2100);
    layout->addWidget(m_previous);
    layout->addWidget(m_month, 1);
    layout->addWidget(m_year);
    layout->addWidget(m_next);
    connect(m_previous, &QToolButton::clicked, this, &cMonthCalendar::PreviousMonth);
    connect(m_next, &QToolButton::clicked, this, &cMonthCalendar::NextMonth);
    connect(m_month, &QComboBox::currentIndexChanged, this, [this] { emit MonthChanged(); });
    // Emitted for the program's own changes as well as the user's.
    connect(m_year, &QSpinBox::valueChanged, this, [this] { emit YearChanged(); });
}

int cMonthCalendar::Year() const { return m_year->value(); }
int cMonthCalendar::Month() const { return m_month->currentIndex() + 1; }
void cMonthCalendar::SetYear(int year) { m_year->setValue(year); }
void cMonthCalendar::SetMonth(int month) { m_month->setCurrentIndex(month - 1); }

void cMonthCalendar::PreviousMonth()
{
    if (Month() == 1) {
        SetMonth(12);
        // January 2020 becomes December 2019.
        SetYear(Year() - 1);
    } else {
        SetMonth(Month() - 1);
    }
}

void cMonthCalendar::NextMonth()
{
    if (Month() == 12) {
        SetMonth(1);
        SetYear(Year() + 1);
    } else {
        SetMonth(Month() + 1);
    }
}

void cMonthCalendar::mousePressEvent(QMouseEvent* event)
{
    // Raised before the base class handles the press.
    emit Clicked();
    QWidget::mousePressEvent(event);
}

#include "moc_cMonthCalendar.cpp"
