#pragma once
// The serial-port control used by the windows that probe a unit themselves:
// port number, settings text, open and close, handshaking, receive
// threshold, read length, output, waiting count, input and line events with
// the control's codes. It lives on the GUI thread and never blocks: input
// arrives while the caller serves events.
#include <QByteArray>
#include <QObject>
#include <QString>

class QSerialPort;

// Line events of the control.
enum CommEventCode : int {
    comEvReceive = 2,
    comEventBreak = 1001,
    comEventCTSTO = 1002,
    comEventDSRTO = 1003,
    comEventFrame = 1004,
    comEventOverrun = 1006,
    comEventCDTO = 1007,
    comEventRxOver = 1008,
    comEventRxParity = 1009,
    comEventTxFull = 1010,
    comEventDCB = 1011,
};

class cCommPort : public QObject {
    Q_OBJECT
public:
    explicit cCommPort(QObject* parent = nullptr);
    ~cCommPort() override;

    // Port number 1 to 8, resolved to a device through the settings (see
    // PortNames.h) when the port opens.
    void SetCommPort(int port);
    int CommPort() const;
    // Uses this device instead of the one the port number stands for
    // (empty: back to the port number).
    void SetDevice(const QString& devicePath);
    QString Device() const;
    // "9600,N,8,1" or "115200,N,8,1"; false for a text it cannot take.
    bool SetSettings(const QString& settings);
    QString Settings() const;
    void SetHandshaking(int handshaking);
    int Handshaking() const;
    void SetRThreshold(int threshold);   // > 0: comEvReceive when input arrives
    int RThreshold() const;
    void SetInputLen(int length);        // 0: Input returns all that waits
    int InputLen() const;

    // Opens the port. False with LastError() = "Invalid port number" (no such
    // device), "Port already open" (open here, or busy), or the system's reason.
    bool Open();
    void Close();
    bool PortOpen() const;
    // The device and system reason of the last failed open, for the log.
    QString LastError() const;
    QString LastErrorDetail() const;

    // Writes the text as it is (Latin-1 bytes); false when the port is closed.
    bool Output(const QByteArray& text);
    int InBufferCount() const;
    // Takes up to InputLen waiting bytes (all when InputLen is 0).
    QByteArray Input();

    // Raises a line event as the port would (tests; the control itself
    // raises 1011 when the device vanishes or hangs up).
    void RaiseCommEvent(int code);

signals:
    void OnComm(int eventCode);

private:
    void HandleError();
    void HandleReadyRead();

    QSerialPort* m_port = nullptr;
    int m_portNumber = 1;
    QString m_device;
    QString m_settings = QStringLiteral("9600,N,8,1");
    qint32 m_baud = 9600;
    int m_handshaking = 0;
    int m_threshold = 0;
    int m_inputLen = 0;
    QString m_lastError;
    QString m_lastErrorDetail;
};
