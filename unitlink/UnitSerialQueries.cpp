/*
 * Talks to the connected unit over its own serial port for the maintenance window. It opens the
 * port from INI settings, trades one-letter commands with the unit and reads the answers into the
 * panel's TrackerInfo record. Received bytes pile up in m_pending. Collect polls the port until a
 * completion test on m_pending holds, the time runs out or the port closes. CollectLine takes
 * whole CR-ended lines from m_pending, with record lines filtered out. XJCom1_OnComm closes the
 * port on a line error during a wait, and that ends the wait.
 */
#include "unitlink/UnitSerialQueries.h"
#include "unitlink/PortSettings.h"

#include "core/EventPause.h"
#include "core/ProgramTitle.h"

#include "core/BusyCursor.h"
#include "core/COM_Error.h"
#include "core/EventPause.h"
#include "core/MessageBox.h"
#include "core/globals.h"
#include "platform/ini/IniFile.h"
#include "platform/track/TrackLibrary.h"
#include "platform/track/cCommPort.h"
#include "unitlink/UnitMaintenancePanel.h"

#include <cmath>

// Set from the INI key GPS/DownloadControl each time OpenPortForUnitQuery runs.
long glDownloadControl = 0;

namespace {

const QString kNoInitAnswer = QStringLiteral("Failed to respond to initialization command!");
const QString kNoSerial = QStringLiteral("Procedure timed out while processing for the TrackerSerialNumber!");
const QString kNoRate = QStringLiteral("Procedure timed out while processing for the Data Collection Rate!");
const QString kNoAddress = QStringLiteral("Procedure timed out while processing for the unit network address!");
const QString kPortSetUpLog = QStringLiteral("An Error has occurred in the setting the communications port!");

// A line that starts with one of these bytes is a record line, which FilterBuffer can drop.
bool IsMarker(char c)
{
    return c == '#' || c == '$' || c == '|' || c == '!' || c == 'X';
}

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}


// The text between the end of a marker and the next CR, trimmed.
QByteArray ValueAfter(const QByteArray& text, const QByteArray& marker)
{
    // For example, "FA123 \r" with marker "F" gives "A123". With no CR after the marker, the rest
    // of the text is used; an absent marker gives an empty result.
    const qsizetype at = text.indexOf(marker);
    if (at < 0)
        return {};
    const qsizetype from = at + marker.size();
    const qsizetype end = text.indexOf('\r', from);
    return text.mid(from, end < 0 ? -1 : end - from).trimmed();
}

// Whether the marker has arrived with its line end after it.
bool HoldsLine(const QByteArray& text, const QByteArray& marker)
{
    const qsizetype at = text.indexOf(marker);
    // "SS123" is not yet complete; "SS123\r" is.
    return at >= 0 && text.indexOf('\r', at + marker.size()) >= 0;
}

// Re-enables the window and resets its pointer on every way out.
struct WindowBusy {
    UnitMaintenancePanel& panel;
    BusyCursor cursor;
    explicit WindowBusy(UnitMaintenancePanel& p) : panel(p)
    {
        panel.SetWindowEnabled(false);
        panel.SetBusy(true);
    }
    // Runs on every return of the method that owns it, so the window is never left disabled.
    ~WindowBusy()
    {
        panel.SetBusy(false);
        panel.SetWindowEnabled(true);
    }
};

// The flag is set only while Collect runs; XJCom1_OnComm ignores events when it is clear.
struct WaitMark {
    bool& running;
    explicit WaitMark(bool& r) : running(r) { running = true; }
    ~WaitMark() { running = false; }
};

}  // namespace

UnitSerialQueries::UnitSerialQueries(UnitMaintenancePanel& panel, QObject* parent)
    : QObject(parent), m_panel(panel), m_port(new cCommPort(this))
{
    // The port is a child of this object, so it is deleted along with it.
    m_port->setObjectName(QStringLiteral("XJCom1"));
    connect(m_port, &cCommPort::OnComm, this, &UnitSerialQueries::XJCom1_OnComm);
}

UnitSerialQueries::~UnitSerialQueries()
{
    m_port->Close();
}

QString UnitSerialQueries::CommEventText(int code)
{
    switch (code) {
    case comEventBreak: return QStringLiteral("A Break was received.");
    case comEventCTSTO: return QStringLiteral(" CTS Timeout.");
    case comEventDSRTO: return QStringLiteral(" DSR Timeout.");
    case comEventFrame: return QStringLiteral(" Framing Error.");
    case comEventOverrun: return QStringLiteral(" Overrun Error.");
    case comEventCDTO: return QStringLiteral(" Carrier Detect Timeout.");
    case comEventRxOver: return QStringLiteral(" Receive buffer overflow.");
    case comEventRxParity: return QStringLiteral(" Parity Error.");
    case comEventTxFull: return QStringLiteral(" Transmit buffer full.");
    case comEventDCB: return QStringLiteral(" Unexpected error retrieving DCB.");
    default: return {};
    }
}

void UnitSerialQueries::XJCom1_OnComm(int code)
{
    const QString text = CommEventText(code);
    // Codes with no text and events outside a wait are ignored.
    if (text.isEmpty() || !m_waitRunning)
        return;
    MsgBox(QStringLiteral("A critical communications error has occurred.") + QStringLiteral("\r") + text, vbCritical,
           kProgramTitle);
    // The running wait sees the closed port and ends.
    m_port->Close();
}

void UnitSerialQueries::InitializemyTrackerInfo()
{
    m_panel.Record() = TrackerInfo();
}

void UnitSerialQueries::CloseComPort()
{
    GetTrackLibrary().EndComms(gsComPort.toLatin1());
}

void UnitSerialQueries::TimeOut(const QElapsedTimer& start, long seconds, bool& timedOut)
{
    // Cleared on every call, so the global reflects only the latest check; each timeout is logged.
    gbUnitTimedOut = false;
    timedOut = start.elapsed() > seconds * 1000LL;
    if (timedOut) {
        gbUnitTimedOut = true;
        LogError(QStringLiteral("A Time Out occurred in the procedures!  Procedure may not have properly completed!"));
    }
}

// kFilterRecords drops every line that starts with a marker, including that line's end.
// kFilterLineFeeds drops the remaining LF bytes. With both options, "#12\r\nOK\r\n" becomes
// "OK\r".
QByteArray UnitSerialQueries::FilterBuffer(const QByteArray& received, int options)
{
    QByteArray kept;
    kept.reserve(received.size());
    bool lineStart = true;
    bool inRecord = false;
    for (qsizetype i = 0; i < received.size(); ++i) {
        const char c = received.at(i);
        if (inRecord) {
            // The record's own line end (CR, LF or CR LF) goes with it.
            if (IsLineEnd(c)) {
                inRecord = false;
                lineStart = true;
                if (c == '\r' && i + 1 < received.size() && received.at(i + 1) == '\n')
                    ++i;
            }
            continue;
        }
        if (lineStart && (options & kFilterRecords) && IsMarker(c)) {
            inRecord = true;
            continue;
        }
        lineStart = IsLineEnd(c);
        if (c == '\n' && (options & kFilterLineFeeds))
            continue;
        kept += c;
    }
    return kept;
}

void UnitSerialQueries::Pause()
{
    // Port input and window events are served meanwhile.
    PauseServingEvents(m_limits.pollMs);
}

void UnitSerialQueries::Send(const QByteArray& text, bool dropWaiting)
{
    // Discards unread port input and m_pending, so the next wait sees only the answer to this
    // command; false keeps them.
    if (dropWaiting) {
        if (m_port->InBufferCount() > 0)
            m_port->Input();
        m_pending.clear();
    }
    m_port->Output(text);
}

// The test runs before the first poll, so bytes already pending can satisfy it at once. Returns
// false on a timeout or a closed port.
bool UnitSerialQueries::Collect(long seconds, const std::function<bool(const QByteArray&)>& done)
{
    WaitMark mark(m_waitRunning);
    QElapsedTimer start;
    start.start();
    for (;;) {
        if (done(m_pending))
            return true;
        bool timedOut = false;
        TimeOut(start, seconds, timedOut);
        if (timedOut || !m_port->PortOpen())
            return false;
        while (m_port->InBufferCount() > 0)
            m_pending += m_port->Input();
        if (done(m_pending))
            return true;
        Pause();
    }
}

bool UnitSerialQueries::CollectLine(long seconds, QByteArray& line)
{
    // Whole lines only: a record line is recognised by its start.
    auto take = [this, &line]() {
        // Consumes one line per pass, including its CR. Blank and record-only lines are dropped
        // and the next one is tried, while a partial line stays in m_pending for the next poll.
        for (;;) {
            const qsizetype end = m_pending.indexOf('\r');
            if (end < 0)
                return false;
            const QByteArray raw = m_pending.left(end + 1);
            m_pending.remove(0, end + 1);
            const QByteArray answer = FilterBuffer(WithoutLeadingLineEnds(raw), kFilterRecords | kFilterLineFeeds);
            if (!answer.trimmed().isEmpty()) {
                line = answer.trimmed();
                return true;
            }
        }
    };
    // The completion test ignores its argument and works on m_pending through take.
    return Collect(seconds, [&take](const QByteArray&) { return take(); });
}

long UnitSerialQueries::PortErrorNumber(const QString& error)
{
    // Only the exact text "Invalid port number" gives kErrInvalidPort; any other open failure
    // gives kErrPortOpen.
    return error == QLatin1String("Invalid port number") ? kErrInvalidPort : kErrPortOpen;
}

bool UnitSerialQueries::Reopen(const QString& settings, long& error)
{
    // Closed first so that the new settings apply to the reopened port.
    m_port->Close();
    m_port->SetSettings(settings);
    if (m_port->Open())
        return true;
    error = PortErrorNumber(m_port->LastError());
    return false;
}

// Reads the INI and sends "L" at low speed, retrying at high speed if no 'L' comes back. It then
// returns to low speed for the "I" exchange. Returns 0 with the port open, the port error, or
// kErrSetUpFailed.
long UnitSerialQueries::OpenPortForUnitQuery()
{
    BusyCursor busy;
    QString failure;
    long portError = 0;
    QString value;
    auto setUp = [&]() {
        failure = GetOneIniKey(QStringLiteral("GPS"), QStringLiteral("DownloadControl"), value);
        if (!failure.isEmpty())
            return false;
        glDownloadControl = value.trimmed().toLong();
        m_port->Close();
        failure = GetOneIniKey(QStringLiteral("Communication"), QStringLiteral("GPSDLComPort"), value);
        if (!failure.isEmpty())
            return false;
        m_port->SetCommPort(value.trimmed().toInt());
        gbUnitTimedOut = false;
        m_port->SetRThreshold(0);
        m_port->SetInputLen(1024);
        const long seconds = glDownloadTimeOut;
        auto holds = [](char letter) { return [letter](const QByteArray& r) { return r.contains(letter); }; };
        if (!Reopen(kLowSpeedSettings, portError))
            return false;
        Send("L");
        if (!Collect(seconds, holds('L'))) {
            if (!Reopen(kHighSpeedSettings, portError))
                return false;
            // This wait adds up what arrives after the first try's.
            Send("L", false);
            if (!Collect(seconds, holds('L'))) {
                failure = kNoInitAnswer;
                return false;
            }
        }
        // Whichever speed answered "L", the "I" exchange runs at low speed.
        if (!Reopen(kLowSpeedSettings, portError))
            return false;
        Send("I");
        if (!Collect(seconds, holds('I'))) {
            failure = kNoInitAnswer;
            return false;
        }
        return true;
    };
    if (setUp())
        return 0;

    m_port->Close();
    // A port error takes precedence over a failure text in both the log and the result.
    if (portError != 0) {
        LogError(kPortSetUpLog + QStringLiteral("\n") + m_port->LastErrorDetail());
        return portError;
    }
    LogError(kPortSetUpLog + QStringLiteral("\n") + (failure.isEmpty() ? QStringLiteral("Unknown Error") : failure));
    return kErrSetUpFailed;
}

long UnitSerialQueries::SetComByIniToHighSpeed()
{
    m_port->Close();
    QString value;
    // A missing INI key gives 0 for the port number and for handshaking.
    m_port->SetCommPort(GetOneIniKey(QStringLiteral("Communication"), QStringLiteral("GPSDLComPort"), value).isEmpty()
                            ? value.trimmed().toInt()
                            : 0);
    m_port->SetHandshaking(GetOneIniKey(QStringLiteral("Communication"), QStringLiteral("GPSDLFlowControl"), value).isEmpty()
                               ? value.trimmed().toInt()
                               : 0);
    long error = 0;
    auto setUp = [&]() {
        if (!Reopen(kLowSpeedSettings, error))
            return false;
        Send("H");
        // Waits for any byte at all; the answer is judged afterwards by whether m_pending holds an
        // 'H'.
        Collect(m_limits.highSpeedAnswerSeconds, [](const QByteArray& r) { return !r.isEmpty(); });
        if (m_pending.contains('H'))
            return true;
        if (!Reopen(kHighSpeedSettings, error))
            return false;
        Send("I");
        Collect(m_limits.highSpeedFallbackSeconds, [](const QByteArray& r) { return r.contains('I'); });
        // Returns true whether or not 'I' arrived; only a port that fails to open makes this setup
        // fail.
        return true;
    };
    const bool done = setUp();
    m_port->Close();
    if (done)
        return 0;
    QString text;
    // error is set by the Reopen that failed; codes other than the two named ones get the general
    // message.
    switch (error) {
    case kErrInvalidPort: text = QStringLiteral("Invalid port number"); break;
    case kErrPortOpen: text = QStringLiteral("Port already open"); break;
    default:
        text = QStringLiteral("An Error has occurred!  Please contact Technical Support in SetCom By INI to High Speed Setting");
        break;
    }
    MsgBox(text, vbExclamation, kProgramTitle);
    return error;
}

long UnitSerialQueries::QueryVersion()
{
    Send("V");
    QByteArray reply;
    if (!CollectLine(glDownloadTimeOut, reply)) {
        MsgBox(QStringLiteral("The attached unit failed to properly respond to commands in a timely manner!") + QStringLiteral("\r")
                   + QStringLiteral("This procedure has timed out!") + QStringLiteral("\r")
                   + QStringLiteral("Please disonnect then reconnect the unit, check your Com Port Settings and try again!"),
               vbInformation, kProgramTitle);
        return kNoVersionAnswer;
    }
    const qsizetype field = reply.indexOf("FieldV");
    // The colon is searched from "FieldV" onward, so an earlier colon does not count.
    const qsizetype colon = reply.indexOf(':', field < 0 ? 0 : field);
    if (field < 0 || colon < 0) {
        MsgBox(QStringLiteral("The attached unit failed to return required version information!") + QStringLiteral("\r")
                   + QStringLiteral("This procedure has timed out!") + QStringLiteral("\r")
                   + QStringLiteral("Please disconnect then reconnect the unit, check your Com Port Settings and try again!"),
               vbInformation, kProgramTitle);
        return kNoVersionField;
    }
    // "FieldV", one separator, the version up to ":", then the build.
    const qsizetype from = field + 7;
    TrackerInfo& record = m_panel.Record();
    // For example, "FieldV 2.9:17" gives version "2.9" (from index 7 up to the colon at 10) and
    // versionText2 "17".
    record.version = QString::fromLatin1(reply.mid(from, std::max<qsizetype>(colon - from, 0))).trimmed();
    record.versionText2 = QString::fromLatin1(reply.mid(colon + 1)).trimmed();
    return 0;
}

QString UnitSerialQueries::CollectRateAndAddress()
{
    // Each value is taken only while the record's field is not yet set.
    auto take = [](const QByteArray& text, int& field) {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        if (ok && field <= 0)
            field = value;
    };
    // The rate line comes first, then the address line. A line that is not a number, or a field
    // already above 0, leaves the field unchanged.
    QByteArray line;
    if (!CollectLine(glDownloadTimeOut, line))
        return kNoRate;
    take(line, m_panel.Record().collectionRate);
    if (!CollectLine(glDownloadTimeOut, line))
        return kNoAddress;
    take(line, m_panel.Record().networkAddress);
    return {};
}

QString UnitSerialQueries::QueryByF()
{
    TrackerInfo& record = m_panel.Record();
    Send("F");
    QByteArray line;
    if (!CollectLine(glDownloadTimeOut, line))
        return kNoSerial;
    // CollectLine has already stripped the CR, so one is added back for ValueAfter; "F123456"
    // gives "123456". An existing serial is kept.
    const QByteArray serial = ValueAfter(line + '\r', "F");
    if (record.serialNumber.isEmpty())
        record.serialNumber = QString::fromLatin1(serial);
    return CollectRateAndAddress();
}

QString UnitSerialQueries::QueryAdding()
{
    TrackerInfo& record = m_panel.Record();
    Send("S");
    // The serial line is found after record lines are filtered out.
    if (!Collect(glDownloadTimeOut, [](const QByteArray& r) { return HoldsLine(FilterBuffer(r), "SS"); }))
        return kNoSerial;
    const QByteArray serial = ValueAfter(FilterBuffer(m_pending), "SS");
    if (record.serialNumber.isEmpty())
        record.serialNumber = QString::fromLatin1(serial);
    // The serial is sent back to the unit before the interval exchange.
    Send(record.serialNumber.toLatin1() + "\r\n");

    Send("C");
    if (!Collect(glDownloadTimeOut, [](const QByteArray& r) { return HoldsLine(FilterBuffer(r), "C"); }))
        return kNoRate;
    // Cleared so that the rate and address lines are read only after the 'C' answer; the next send
    // keeps whatever arrives.
    m_pending.clear();
    Send(record.serialNumber.toLatin1() + "\r\n", false);
    return CollectRateAndAddress();
}

long UnitSerialQueries::SetCurrentTrackingInformation()
{
    WindowBusy busy(m_panel);
    QString failure;
    bool failed = false;
    long result = 0;
    if (OpenPortForUnitQuery() != 0) {
        failed = true;
        failure = QStringLiteral("Failed to Initialize Communications Port settings from INI file!");
    } else if (!m_port->PortOpen()) {
        failed = true;
        failure = QStringLiteral("Unable to Load ID due to port being closed!");
    } else if ((result = QueryVersion()) != 0) {
        m_port->Close();
        return result;
    } else {
        const QString version = m_panel.Record().version;
        if (version == QLatin1String("3.0") || version == QLatin1String("1.0")) {
            failed = true;
            failure = QStringLiteral("Not a valid unit!");
        } else if (version != QLatin1String("2.3") && version != QLatin1String("2.8")
                   && version != QLatin1String("2.9")) {
            failed = true;
        } else {
            // A new unit goes through the "S" exchange, and a registered one through "F".
            failure = m_panel.NewUnit() ? QueryAdding() : QueryByF();
            failed = !failure.isEmpty();
        }
    }
    m_port->Close();

    if (failed) {
        if (failure.isEmpty())
            LogError(QStringLiteral("Error has occurred in the SetCurrentTrackingInformation! :") + QStringLiteral("Unknown Error"));
        else
            LogError(QStringLiteral("Error occurred in the obtain tracking information routine!") + QStringLiteral("\n") + failure);
        m_panel.SetMaintenanceScreen(QStringLiteral("StartUp"));
        return -1;
    }

    TrackerInfo& record = m_panel.Record();
    // The network address read from the unit is replaced by the stored row's value; a NULL gives
    // -1.
    if (!record.serialNumber.isEmpty() && goDatabase) {
        auto rs = goDatabase->OpenRecordset(
            QStringLiteral("SELECT TrackerNetworkAddress, TrackerNetworkID FROM VehicleInfo WHERE TrackerSerialNumber = ?"),
            db::RecordsetType::Snapshot, {record.serialNumber});
        if (rs && !rs->AtEOF()) {
            const QVariant address = rs->Field(QStringLiteral("TrackerNetworkAddress"));
            const QVariant id = rs->Field(QStringLiteral("TrackerNetworkID"));
            record.networkAddress = address.isNull() ? -1 : address.toInt();
            record.networkId = id.isNull() ? -1 : id.toInt();
        } else {
            // Not registered: neither network field is known.
            record.networkAddress = -1;
            record.networkId = -1;
        }
    }
    return 0;
}

long UnitSerialQueries::GetUnitVersionNumber()
{
    WindowBusy busy(m_panel);
    // The record is reset first, so QueryByF fills the serial, rate and address afresh.
    InitializemyTrackerInfo();
    if (SetComByIniToHighSpeed() != 0)
        return -1;
    long error = 0;
    if (!Reopen(kHighSpeedSettings, error))
        return -1;
    long result = QueryVersion();
    if (result == 0) {
        const QString failure = QueryByF();
        if (!failure.isEmpty()) {
            LogError(QStringLiteral("Error occurred in the obtain tracking information routine!") + QStringLiteral("\n") + failure);
            result = -1;
        }
    }
    // "L" at the high speed sends the unit back to 9600, where the unit link
    // expects it.
    if (m_port->PortOpen()) {
        Send("L");
        Collect(glDownloadTimeOut, [](const QByteArray& r) { return r.contains('L'); });
    }
    m_port->Close();
    return result;
}

long UnitSerialQueries::GetCoordinateSensitivityRange()
{
    if (!goDatabase)
        return -1;
    const QVariant value = goDatabase->Scalar(
        QStringLiteral("SELECT CoordinateSensitivityRange FROM SystemInfo ORDER BY SystemInfoID LIMIT 1"));
    // No database, no row or a NULL value gives -1; any other value is rounded to the nearest
    // whole number.
    if (!value.isValid() || value.isNull())
        return -1;
    return static_cast<long>(std::lround(value.toDouble()));
}

long UnitSerialQueries::SetCoordinateSensitivityRange(long n)
{
    // A negative n is refused. Only the first SystemInfo row by id is written, as n / 10000 (25 is
    // stored as 0.0025), and 0 is returned only when a row changed.
    if (n < 0 || !goDatabase)
        return -1;
    const bool done = goDatabase->Execute(
        QStringLiteral("UPDATE SystemInfo SET CoordinateSensitivityRange = ? WHERE SystemInfoID = "
                       "(SELECT SystemInfoID FROM SystemInfo ORDER BY SystemInfoID LIMIT 1)"),
        {static_cast<double>(n) / 10000.0});
    return done && goDatabase->RowsAffected() > 0 ? 0 : -1;
}

QString UnitSerialQueries::NumberToLetter(int n)
{
    // 1 gives "A" and 26 gives "Z"; 27 gives "a" and 52 gives "z"; any other number gives an empty
    // string.
    if (n >= 1 && n <= 26)
        return QString(QChar(u'A' + (n - 1)));
    if (n >= 27 && n <= 52)
        return QString(QChar(u'a' + (n - 27)));
    return {};
}

#include "moc_UnitSerialQueries.cpp"
