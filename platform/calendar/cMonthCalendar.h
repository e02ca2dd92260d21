#pragma once
// A month-and-year chooser: previous and next month, a month list and a
// year box. Raises MonthChanged / YearChanged on every change, the
// program's own included (the owner guards against those it makes), and
// Clicked when the user clicks it.
#include <QWidget>

class QComboBox;
class QSpinBox;
class QToolButton;

class cMonthCalendar : public QWidget {
    Q_OBJECT
public:
    explicit cMonthCalendar(QWidget* parent = nullptr);
    int Year() const;
    int Month() const;
    int Day() const { return m_day; }
    void SetYear(int year);
    void SetMonth(int month);
    void SetDay(int day) { m_day = day; }
    void PreviousMonth();
    void NextMonth();

signals:
    void Clicked();
    void MonthChanged();
    void YearChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QToolButton* m_previous;
    QToolButton* m_next;
    QComboBox* m_month;
    QSpinBox* m_year;
    int m_day = 1;
};
