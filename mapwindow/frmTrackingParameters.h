#pragma once
// The query dialog: period, daily time window, stop interval and (reports)
// maximum speed of a historical query, in four modes (report to screen,
// report to printer, map single date, map date range). The values move
// through TrackingParameterSettings; OK hands the completed record to the
// map (OnBuild) or to the report window link.
//
// Controls: frmTrackingInformation, lblStart, dtpStartDate, lstDates,
// cboDates, lblStop, Label1, Label4, dtpStopDate, mebStartTime,
// mebStopTime, Label2_0, mebTimeDuration, UpDown1 (UpDown1Up, UpDown1Down),
// Label3_0, Label2_1, txtMaxSpeed, Label3_1, cmdTrackingSubjects,
// cmdcancelTracking.
#include "mapwindow/TrackingParameterSettings.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

class frmTrackingParameters : public QDialog {
    Q_OBJECT
public:
    // Loads as the dialog's load event does: ToScreen, then the mode set-up.
    // today is the date the settings' missing dates fall back to.
    explicit frmTrackingParameters(QWidget* owner = nullptr, const QDate& today = QDate::currentDate());

    // Map modes: the loader, run after ToStructure.
    std::function<void()> OnBuild;

    QueryMode Mode() const { return m_mode; }
    TrackingParameterInputs Inputs() const;
    void cmdTrackingSubjects_Click();
    void cmdcancelTracking_Click();
    void UpDown1_Change(bool up);

    QDateEdit* dtpStartDate() const { return m_start; }
    QDateEdit* dtpStopDate() const { return m_stop; }
    QListWidget* lstDates() const { return m_lstDates; }
    QComboBox* cboDates() const { return m_cboDates; }
    QLineEdit* mebStartTime() const { return m_startTime; }
    QLineEdit* mebStopTime() const { return m_stopTime; }
    QLineEdit* mebTimeDuration() const { return m_duration; }
    QLineEdit* txtMaxSpeed() const { return m_maxSpeed; }
    QLabel* lblStart() const { return m_lblStart; }
    QLabel* lblStop() const { return m_lblStop; }
    QLabel* DurationUnit() const { return m_unit; }
    QWidget* UpDown1() const { return m_upDown; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CloseButton() const { return m_close; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void SetUpMode();
    void Show(const TrackingParameterInputs& inputs);
    QWidget* FocusOfCode(int code) const;
    bool TimeBoxKey(QLineEdit* box, QKeyEvent* key);

    QueryMode m_mode;
    QString msLastMaxSpeed;
    QString msSelectedDate;
    bool m_done = false;
    QFrame* m_frame = nullptr;
    QLabel* m_lblStart = nullptr;
    QLabel* m_lblStop = nullptr;
    QLabel* m_label1 = nullptr;
    QLabel* m_label4 = nullptr;
    QLabel* m_speedLabel = nullptr;
    QLabel* m_mph = nullptr;
    QLabel* m_unit = nullptr;
    QDateEdit* m_start = nullptr;
    QDateEdit* m_stop = nullptr;
    QListWidget* m_lstDates = nullptr;
    QComboBox* m_cboDates = nullptr;
    QLineEdit* m_startTime = nullptr;
    QLineEdit* m_stopTime = nullptr;
    QLineEdit* m_duration = nullptr;
    QLineEdit* m_maxSpeed = nullptr;
    QWidget* m_upDown = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_close = nullptr;
};
