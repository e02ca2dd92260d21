#pragma once
// "Database Purge Utility": removes tracking data older than a chosen age.
// Counting and purging run on a worker thread with a connection of its own;
// meanwhile the buttons are disabled and the window refuses to close.
#include <QDate>
#include <QDialog>
#include <functional>
#include <memory>

class BusyCursor;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class RecordsHost;

class frmDatabasePurge : public QDialog {
    Q_OBJECT
public:
    // today: the clock the window reads (tests fix it).
    explicit frmDatabasePurge(RecordsHost& host, QWidget* parent = nullptr,
                              std::function<QDate()> today = [] { return QDate::currentDate(); });
    ~frmDatabasePurge() override;

    bool IsBusy() const { return m_busy; }

    // Event handlers, public for the tests' sake.
    void UpDown1_Change();
    void cmdCount_Click();
    void cmdPurge_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    long Cutoff() const;
    void SetBusy(bool busy);
    // Counts on the worker, shows the count and then runs next (if any).
    void CountThen(std::function<void()> next);
    void ConfirmAndPurge();
    void WriteDaysSetting();

    RecordsHost& m_host;
    std::function<QDate()> m_today;
    QSpinBox* UpDown1;
    QLineEdit* txtPurgeDays;
    QLineEdit* txtDateToPurge;
    QLineEdit* txtRecordsEffected;
    QPushButton* cmdCount;
    QPushButton* cmdPurge;
    QPushButton* cmdClose;
    bool m_busy = false;
    std::unique_ptr<BusyCursor> m_busyCursor;
};
