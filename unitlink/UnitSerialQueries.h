#pragma once
// The unit maintenance window's own talk with a unit over its serial-port
// control XJCom1, without the unit library: the port set-up at 9600 or
// 115200 with a one-letter handshake, and the queries of the unit's
// version, serial number, collection rate and network address into the
// window's record. Also the window's small helpers of the same family: the
// coordinate sensitivity setting and the numbers-to-letters map.
//
// The waits serve events with a timed pause (no spinning) and end on the
// expected reply, on their time limit or when the port closes under them.
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>

class cCommPort;
class UnitMaintenancePanel;

// The settings key GPS/DownloadControl as the port set-up last read it.
extern long glDownloadControl;

// The fixed limits of the high-speed set-up, in one place so tests can
// shorten them; every other wait uses glDownloadTimeOut.
struct SerialQueryLimits {
    int highSpeedAnswerSeconds = 25;    // first input after "H"
    int highSpeedFallbackSeconds = 10;  // "I" at 115200
    int pollMs = 10;                    // pause between looks at the port
};

class UnitSerialQueries : public QObject {
    Q_OBJECT
public:
    // FilterBuffer options.
    enum FilterOption : int {
        kFilterRecords = 1,    // cut the unit's record lines ("#", "$", "|", "!", "X" at a line start)
        kFilterLineFeeds = 2,  // drop line feeds (replies end with CR)
    };

    // Errors of the port control, by the control's numbers.
    static constexpr long kErrInvalidPort = 8002;
    static constexpr long kErrPortOpen = 8005;
    // A set-up that failed without an error of the port control.
    static constexpr long kErrSetUpFailed = -177;
    // SetCurrentTrackingInformation: no answer to "V"; no version field.
    static constexpr long kNoVersionAnswer = -999;
    static constexpr long kNoVersionField = -998;

    explicit UnitSerialQueries(UnitMaintenancePanel& panel, QObject* parent = nullptr);
    ~UnitSerialQueries() override;

    cCommPort& XJCom1() { return *m_port; }
    void SetLimits(const SerialQueryLimits& limits) { m_limits = limits; }

    // Queries the connected unit into the window's record: 0 when done,
    // kNoVersionAnswer or kNoVersionField (each with its box), -1 on other
    // failures (logged; the window goes to "StartUp"). The window is
    // disabled and busy while it runs; the port is closed afterwards.
    long SetCurrentTrackingInformation();
    // Resets the record, sets the port up with SetComByIniToHighSpeed and
    // reads the version and "F" settings at 115200; the unit is sent back to
    // 9600 afterwards. 0 when read, else as SetCurrentTrackingInformation
    // (without the version test and without "StartUp").
    long GetUnitVersionNumber();
    // Ends the unit link on gsComPort.
    void CloseComPort();
    void InitializemyTrackerInfo();

    // Opens XJCom1 for the queries: "L" at 9600 (then at 115200), then "I"
    // at 9600. 0 with the port open; kErrInvalidPort / kErrPortOpen for an
    // error of the port; kErrSetUpFailed for a time-out or a missing setting.
    long OpenPortForUnitQuery();
    // "H" at 9600; without an "H" back, "I" at 115200. The port is closed
    // at the end. 0, or the port error (its text shown).
    long SetComByIniToHighSpeed();

    // Sets gbUnitTimedOut and timedOut once seconds have passed since start
    // (and logs the time-out); clears both otherwise.
    static void TimeOut(const QElapsedTimer& start, long seconds, bool& timedOut);
    // The received text with the unit's record lines cut, so only the answer
    // to the query remains. A record line starts with a marker at the start
    // of the text or after a line end and runs through its line end (or to
    // the end of the text).
    static QByteArray FilterBuffer(const QByteArray& received, int options = kFilterRecords);

    // SystemInfo.CoordinateSensitivityRange of the first row as a whole
    // number; -1 for an empty table.
    static long GetCoordinateSensitivityRange();
    // Stores n / 10000 into it: 0, or -1 for n < 0 or an empty table.
    static long SetCoordinateSensitivityRange(long n);
    // 1 to 26 -> "A" to "Z", 27 to 52 -> "a" to "z"; empty otherwise.
    static QString NumberToLetter(int n);
    // The text of a line event of the port control (empty for the others).
    static QString CommEventText(int code);

public slots:
    // While a wait runs, a line error is reported and the port closed.
    void XJCom1_OnComm(int code);

private:
    // Sends one letter (what waits at the port is dropped first).
    void Send(const QByteArray& text, bool dropWaiting = true);
    // Adds what arrives to m_pending until done says so; false on time-out
    // or when the port closed.
    bool Collect(long seconds, const std::function<bool(const QByteArray&)>& done);
    // Waits for one answer line (record lines cut) and takes it, trimmed.
    bool CollectLine(long seconds, QByteArray& line);
    void Pause();
    // Closes, sets the speed and opens; false with the port's error number.
    bool Reopen(const QString& settings, long& error);
    // "V" and its checks: 0, kNoVersionAnswer or kNoVersionField.
    long QueryVersion();
    // "F": serial, rate and network address; the failure text or empty.
    QString QueryByF();
    QString QueryAdding();
    // The rate and network address lines that end both queries.
    QString CollectRateAndAddress();
    static long PortErrorNumber(const QString& error);

    UnitMaintenancePanel& m_panel;
    cCommPort* m_port;
    SerialQueryLimits m_limits;
    QByteArray m_pending;
    bool m_waitRunning = false;
};
