/*
 * Scans serial ports for a tracker unit through a shared cCommPort and reports each step to a
 * DetectionView. DetectUnit walks the ports and calls TryPort on each one. TryPort sends "L" at
 * the low speed, falls back to the high speed, then asks "V" at the low speed and looks for
 * "Tracker" in the reply. Every wait goes through Collect and Pause, which serve events so that
 * OnCommEvent, SetStop or StopQuietly can set m_stop mid-wait; a set flag ends each wait and the
 * scan. The port that answered is reopened at the low speed.
 */
#include "unitlink/PortDetection.h"
#include "unitlink/PortSettings.h"

#include "core/BusyCursor.h"
#include "core/COM_Error.h"
#include "core/MessageBox.h"
#include "core/ProgramTitle.h"
#include "core/globals.h"
#include "platform/track/PortNames.h"
#include "platform/track/cCommPort.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {


// True when the first "L" is at index 0 or 1, which allows one leftover byte before the echo:
// "\rL" passes, "abL" does not. It is also Collect's done test, so collection stops as soon as the
// echo arrives.
bool EchoAtStart(const QByteArray& collected)
{
    return collected.indexOf('L') == 0 || collected.indexOf('L') == 1;
}


}  // namespace

PortDetection::PortDetection(cCommPort& port, DetectionView& view, QObject* parent)
    : QObject(parent), m_port(port), m_view(view)
{
    connect(&m_port, &cCommPort::OnComm, this, &PortDetection::OnCommEvent);
}

QString PortDetection::NoResponseMessage()
{
    const QString cr = QStringLiteral("\r");
    return QStringLiteral("There was no response from the Korvin Tracker Unit.") + cr + cr
           + QStringLiteral("Possible Cause:  ") + cr
           + QStringLiteral("1. The unit did not have time to set before the connection was attempted.") + cr
           + QStringLiteral("2. The unit is not connected to the port that is indicated as the comport#. ") + cr
           + QStringLiteral("3. The unit is connected to a port that is already being used.") + cr + cr
           + QStringLiteral("Things to try: ") + cr
           + QStringLiteral("1. Try disconnecting and reconnecting the unit, wait 5 seconds then try again.") + cr
           + QStringLiteral("2. Without physically changing to a different port try each comport#.") + cr
           + QStringLiteral("3. Connect the unit to a different port then try each comport#.") + cr + cr
           + QStringLiteral("If after performing the above sequence you still cannot connect then it is possible that "
                            "your hardware is not configured appropriately. Contact your computer manufacturer for "
                            "instructions to correct this.");
}

void PortDetection::OnCommEvent(int code)
{
    switch (code) {
    case comEventBreak:
    case comEventCTSTO:
    case comEventDSRTO:
    case comEventFrame:
    case comEventCDTO:
    case comEventRxOver:
    case comEventRxParity:
    case comEventTxFull:
    case comEventDCB:
        // Any of these line errors ends the running wait and the scan at the next check of m_stop.
        m_stop = true;
        break;
    default:
        m_stop = false;
        break;
    }
}

void PortDetection::StopQuietly()
{
    // m_quiet suppresses the no-response box at the end of a scan; DetectUnit resets it at its
    // start.
    m_quiet = true;
    m_stop = true;
}

void PortDetection::SetDeviceFor(int port, const QString& device)
{
    // A blank or whitespace-only entry removes the override, so TryPort then passes an empty
    // device for that port.
    if (device.trimmed().isEmpty())
        m_devices.erase(port);
    else
        m_devices[port] = device.trimmed();
}

void PortDetection::Pause()
{
    QElapsedTimer timer;
    timer.start();
    // Each step serves events for at most pollMs, returns early on a stop and sleeps at most 5 ms;
    // with pollMs 100 the steps repeat until 100 ms have passed.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, m_limits.pollMs);
        if (m_stop)
            return;
        QThread::msleep(static_cast<unsigned long>(std::min(m_limits.pollMs, 5)));
    } while (timer.elapsed() < m_limits.pollMs);
}

QByteArray PortDetection::Collect(int seconds, const std::function<bool(const QByteArray&)>& done,
                                  QByteArray collected, bool& timedOut)
{
    timedOut = false;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // done is checked before the clock, so a reply already complete in collected returns
        // without waiting.
        if (done(collected) || m_stop)
            return collected;
        // The time-out check: clears the flag, sets it once the time passed.
        gbUnitTimedOut = timer.elapsed() > seconds * 1000LL;
        if (gbUnitTimedOut) {
            timedOut = true;
            return collected;
        }
        if (m_port.InBufferCount() > 0)
            collected += m_port.Input();
        Pause();
    }
}

void PortDetection::LogOpenFailure(int port)
{
    // A port that exists but cannot be opened is passed over; the log
    // says which device and why.
    LogError(QStringLiteral("Port detection: Com%1 not opened (%2): %3")
                 .arg(port)
                 .arg(m_port.LastError(), m_port.LastErrorDetail()));
}

PortDetection::Probe PortDetection::TryPort(int port)
{
    m_port.SetCommPort(port);
    m_port.SetDevice(m_devices.count(port) ? m_devices[port] : QString());
    m_view.ShowPortTried(port);
    m_port.SetSettings(kLowSpeedSettings);
    if (!m_port.Open())
        return Probe::Failed;
    m_view.ShowConnected(m_port.PortOpen());
    m_view.SetVerifyText(QStringLiteral("Attempting A Connection..."));

    bool timedOut = false;
    m_port.Output("L");
    // The echo test is made again on the returned bytes, because Collect also returns on a stop or
    // a time-out.
    const bool echoed = EchoAtStart(Collect(m_limits.echoSeconds, EchoAtStart, {}, timedOut));

    // No echo at the low speed and no stop: the port is reopened at the high speed and tried once
    // more.
    if (!echoed && !m_stop) {
        m_port.Close();
        m_port.SetSettings(kHighSpeedSettings);
        if (!m_port.Open())
            return Probe::Failed;
        m_port.Output("L");
        // Waits for at most highEchoSeconds until any byte is waiting.
        Collect(m_limits.highEchoSeconds, [this](const QByteArray&) { return m_port.InBufferCount() > 0; }, {}, timedOut);
        if (m_port.InBufferCount() == 0) {
            m_port.Close();
            return Probe::NotFound;
        }
        if (!m_port.PortOpen())
            return Probe::NotFound;
        const bool highEcho = m_port.Input().contains('L');
        m_port.Close();
        // An echo at the high speed also closes the port, so the version check below reopens it at
        // the low speed.
        if (!highEcho)
            return Probe::NotFound;
    }

    // The version is always asked at the low speed.
    if (!m_port.PortOpen()) {
        m_port.SetSettings(kLowSpeedSettings);
        if (!m_port.Open())
            return Probe::Failed;
    }
    m_port.Output("V");
    // Bytes already waiting, such as the echo's line end, start the collection so they are
    // stripped with it.
    const QByteArray waiting = m_port.InBufferCount() > 0 ? m_port.Input() : QByteArray();
    const QByteArray version = WithoutLeadingLineEnds(Collect(
        m_limits.versionSeconds, [](const QByteArray& c) { return WithoutLeadingLineEnds(c).contains('\r'); },
        waiting, timedOut));
    // indexOf from 1 finds "Tracker" only at position 1 or later, so at least one byte must come
    // before it; a match leaves the port open.
    if (version.indexOf("Tracker", 1) > 0)
        return Probe::Found;
    m_port.Close();
    return Probe::NotFound;
}

long PortDetection::DetectUnit(int port)
{
    BusyCursor busy;
    m_running = true;
    m_quiet = false;
    // Done clears m_running on every return path, including the early returns inside the loop.
    struct Done {
        bool& running;
        ~Done() { running = false; }
    } done{m_running};

    m_port.Close();
    // The stop flag is cleared here, so a stop asked before DetectUnit does not carry over.
    m_stop = false;
    m_port.SetHandshaking(ReadFlowControlSetting());
    m_view.SetVerifyText(QStringLiteral("Checking Port..."));
    const bool single = port > 0;
    long result = single ? -1 : 0;
    bool found = false;
    // With port 3 only port 3 is tried; with 0, ports 1 to 8 are tried in turn until one answers
    // or m_stop is set.
    for (int p = single ? port : 1; p <= (single ? port : 8); ++p) {
        if (m_stop)
            break;
        const Probe probe = TryPort(p);
        if (probe == Probe::Found) {
            found = true;
            break;
        }
        if (probe == Probe::Failed) {
            m_port.Close();
            m_view.ShowPortTried(p);
            // Failed means an Open call was refused; the log names the port and the port's error
            // texts.
            LogOpenFailure(p);
            if (m_port.LastError() == QLatin1String("Framing Error"))
                MsgBox(m_port.LastError(), vbExclamation, kProgramTitle);
            // A failure on port 8 marks the scan stopped.
            if (m_view.PortText() == QLatin1String("8")) {
                m_stop = true;
                result = -1;
            }
            if (single)
                return -1;
        }
        // Events are served between ports so that a stop from the window is seen before the next
        // probe.
        QCoreApplication::processEvents();
    }

    if (found) {
        if (single)
            result = 0;
        m_port.Close();
        // The port that answered is taken from the view's text box, where ShowPortTried put its
        // bare number.
        const int foundPort = m_view.PortText().toInt();
        m_port.SetCommPort(foundPort);
        m_port.SetDevice(m_devices.count(foundPort) ? m_devices[foundPort] : QString());
        m_port.SetSettings(kLowSpeedSettings);
        if (m_port.Open()) {
            m_port.SetRThreshold(0);
            m_port.SetInputLen(1024);
            m_port.Output("Z");
            if (!single)
                result = 0;
            return result;
        }
        m_view.SetVerifyText(QStringLiteral("Connections Failed"));
        return -1;
    }

    m_port.Close();
    if (!single) {
        // A quiet stop skips the box; a single-port call never shows it.
        if (!m_quiet)
            MsgBox(NoResponseMessage(), vbInformation, kProgramTitle);
        m_view.SetVerifyText(QStringLiteral("Connection Attempt Failed"));
    }
    return -1;
}

#include "moc_PortDetection.cpp"
