#pragma once
// The export calendar: a month with only the days that hold exportable data
// of the chosen type enabled. The picked day goes back in gsCalendarDate.
#include <QDialog>
#include <QDate>
#include <array>

class QLabel;
class QPushButton;
class cMonthCalendar;

namespace pontera {

class frmExportCalendar : public QDialog {
    Q_OBJECT
public:
    // tableName: the export window's ExportTableName; exportID its filter.
    frmExportCalendar(const QString& tableName, qint32 exportID, QWidget* parent = nullptr,
                      const QDate& today = QDate());

    QString LoadDays();
    void ShowMonthDays();
    void cmdD_Click(int index);
    QPushButton* cmdD(int index) const { return m_days[size_t(index - 1)]; }
    cMonthCalendar* Calendar1() const { return m_calendar; }
    QString ChosenDate() const { return m_chosenDate; }

public slots:
    void cmdReturnDate_Click();
    void cmdCancel_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ClearDays();
    void DisableDays();
    void MarkDays(const QString& monthStart);
    void SetInfoLabel();
    void HandBack();

    QString m_table;
    qint32 m_exportID;
    cMonthCalendar* m_calendar;
    QLabel* m_info;
    std::array<QPushButton*, 42> m_days{};
    bool m_daysLoaded = false;
    bool m_handedBack = false;
    QString m_chosenDate;
};

}  // namespace pontera
