#pragma once
// Finding a unit on the serial ports through the port settings window's own
// serial-port control: "L" at 9600 (then at 115200), "V" at 9600, and "Z" on
// the port where the unit answered. The waits serve events and end on a
// reply, a time limit or the stop flag, which a line event or the window
// sets.
#include <QObject>
#include <QString>
#include <functional>
#include <map>

class cCommPort;

// The detection's time limits, in one place so tests can shorten them.
struct DetectionLimits {
    int echoSeconds = 25;        // "L" at 9600
    int highEchoSeconds = 25;    // "L" at 115200
    int versionSeconds = 20;     // "V"
    int pollMs = 100;            // pause between looks at the port
};

// What the detection shows while it runs (the window's controls).
class DetectionView {
public:
    virtual ~DetectionView() = default;
    // Selects list entry port - 1 and shows the bare number in the text box.
    virtual void ShowPortTried(int port) = 0;
    virtual QString PortText() const = 0;
    virtual void SetVerifyText(const QString& text) = 0;
    // Brings the connected (true) or the not-connected picture to the front.
    virtual void ShowConnected(bool connected) = 0;
};

class PortDetection : public QObject {
    Q_OBJECT
public:
    PortDetection(cCommPort& port, DetectionView& view, QObject* parent = nullptr);

    // port 1 to 8: that port only; 0 or less: ports 1 to 8 in turn.
    // Returns 0 when a unit answered (the control stays open on its port at
    // 9600), -1 when none did.
    long DetectUnit(int port);

    // mbStopDetect: ends every running wait; a scan ends as not found.
    void SetStop(bool stop) { m_stop = stop; }
    bool Stopped() const { return m_stop; }
    // Ends a running detection for a closing window: no message follows.
    void StopQuietly();
    bool Running() const { return m_running; }

    void SetLimits(const DetectionLimits& limits) { m_limits = limits; }
    const DetectionLimits& Limits() const { return m_limits; }
    // A device typed for a port, used instead of the one in the settings.
    void SetDeviceFor(int port, const QString& device);

    // The no-response message of a scan that found nothing.
    static QString NoResponseMessage();

public slots:
    // Line events: the error codes set the stop flag, any other clears it.
    void OnCommEvent(int code);

private:
    enum class Probe { Found, NotFound, Failed };
    Probe TryPort(int port);
    // Serves events for one poll step; false when the stop flag is set.
    void Pause();
    // Adds what arrives to collected until done says so, the seconds pass
    // (timedOut) or the stop flag is set.
    QByteArray Collect(int seconds, const std::function<bool(const QByteArray&)>& done, QByteArray collected,
                       bool& timedOut);
    void LogOpenFailure(int port);

    cCommPort& m_port;
    DetectionView& m_view;
    DetectionLimits m_limits;
    std::map<int, QString> m_devices;
    bool m_stop = false;
    bool m_quiet = false;
    bool m_running = false;
};
