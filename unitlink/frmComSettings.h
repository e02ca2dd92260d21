#pragma once
// The port settings window: shows and changes the unit's serial port and the
// low-speed option, stores both, and finds out whether a unit answers
// (Save offers to detect on the chosen port, Detect scans ports 1 to 8).
#include "unitlink/PortDetection.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class cCommPort;

class frmComSettings : public QDialog, private DetectionView {
    Q_OBJECT
public:
    explicit frmComSettings(QWidget* owner = nullptr);
    ~frmComSettings() override;

    PortDetection& Detection() { return *m_detection; }
    cCommPort& CommOne() { return *m_commOne; }

    // The window's procedures, public for the tests.
    void SetInputsLocked(bool locked);
    void FillPortList();
    void SaveComSettings(int& result);
    void ReadComSettings(int& result);

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Activate();
    void OnSpeedClicked();
    void OnEdit();
    void OnClose();
    void OnSave();
    void OnDetect();
    void OnPortChosen();
    void SetDetecting();
    void EndDetecting(long result);
    void ShowPictures(bool shown);
    int ChosenPort() const;
    // The device to store for a port: the typed one, else the stored one.
    QString DeviceFor(int port) const;
    // Ends a running detection quietly; the window closes once it returns.
    void StopDetectionToClose();
    // True when a close waited for the detection: the window goes now.
    bool CloseIfPending();

    // DetectionView
    void ShowPortTried(int port) override;
    QString PortText() const override;
    void SetVerifyText(const QString& text) override;
    void ShowConnected(bool connected) override;

    QGroupBox* Frame1 = nullptr;
    QGroupBox* fraGPSDLInfo = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtGPSDLComPort = nullptr;
    QComboBox* ddlPort = nullptr;
    QLabel* lblPortDevice = nullptr;
    QLineEdit* txtPortDevice = nullptr;
    QCheckBox* chkComSpeed = nullptr;
    QLabel* lblVerify = nullptr;
    QLabel* imgConnected = nullptr;
    QLabel* imgNotConnected = nullptr;
    QPushButton* cmdSaveSettings = nullptr;
    QPushButton* cmdChangeSettings = nullptr;
    QPushButton* cmdVerify = nullptr;
    QPushButton* cmdClose = nullptr;
    cCommPort* m_commOne = nullptr;
    PortDetection* m_detection = nullptr;
    // The device typed for a port in edit mode (port 0: none typed).
    int m_typedPort = 0;
    QString m_typedDevice;
    bool m_activated = false;
    bool m_closePending = false;
};
