/*
 * Runs the unit link over the process-wide track library. InitializeComms opens the port named in
 * the settings, wakes the unit with "L" echoes and splits its identity reply into the unit
 * globals; GetMemoryPointer and GetAmountOfLoadedMemory read and format the memory in use;
 * CloseComms sends "Z" and ends the port. ShowLinkBusyPointer pushes at most one wait cursor,
 * which stays until RestoreLinkPointer pops it.
 */
#include "unitlink/COM_Communications.h"

#include "core/EventPause.h"
#include "core/MessageBox.h"
#include "core/ProgramTitle.h"
#include "core/globals.h"
#include "platform/events/InputHold.h"
#include "platform/ini/IniFile.h"
#include "platform/track/TrackLibrary.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <cmath>

namespace {

int gLinkWaitMs = 100;
// True while this file's wait cursor is pushed, so repeated shows push one cursor and a restore
// pops only that one.
bool gBusyShown = false;

QByteArray Latin1(const QString& text)
{
    return text.toLatin1();
}

// A timed pause that keeps serving events (the counted busy loop's length
// depended on the machine).
void LinkWait()
{
    PauseServingEvents(gLinkWaitMs);
}

// The wake-up echo: false only when the second "L" drew no reply at all;
// a wake-up that gives up lets the next command decide.
bool WakeUp()
{
    QByteArray reply = EchoToUnit("L");
    if (reply == "L")
        return true;
    // Second try: no reply at all is the only false; any reply holding an "L", such as "LL",
    // counts as awake.
    LinkWait();
    reply = EchoToUnit("L");
    int retries = 0;
    if (reply.isEmpty())
        return false;
    if (reply.contains('L'))
        return true;
    // At most nine more echoes, stopping early on an exact "L" or an empty reply; every way out of
    // the loop returns true.
    do {
        reply = EchoToUnit("L");
        if (reply == "L")
            return true;
        ++retries;
        LinkWait();
    } while (!reply.isEmpty() && retries <= 8);
    return true;
}

}  // namespace

void SetLinkWaitMs(int ms)
{
    gLinkWaitMs = std::max(ms, 0);
}

int LinkWaitMs()
{
    return gLinkWaitMs;
}

void ShowLinkBusyPointer()
{
    // setOverrideCursor needs a QGuiApplication; under a plain QCoreApplication the pointer is
    // left alone.
    if (gBusyShown || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    gBusyShown = true;
}

void RestoreLinkPointer()
{
    if (!gBusyShown)
        return;
    QGuiApplication::restoreOverrideCursor();
    gBusyShown = false;
}

void ApplyLinkTimeouts()
{
    TrackTimeouts timeouts = GetTrackLibrary().Timeouts();
    // A limit of zero or less keeps the library's stall limit; otherwise seconds are capped at
    // 3600 before scaling, e.g. 90 gives 90000 ms and 5000 gives 3600000 ms.
    if (glDownloadTimeOut > 0)
        timeouts.stallMs = static_cast<int>(std::min<long>(glDownloadTimeOut, 3600) * 1000);
    GetTrackLibrary().SetTimeouts(timeouts);
}

QString GetComPortFromIni()
{
    QString value;
    // A non-empty return is taken as failure; a value of " 3 " gives "Com3".
    if (!GetOneIniKey(QStringLiteral("Communication"), QStringLiteral("GPSDLComPort"), value).isEmpty())
        return QStringLiteral("Com1");
    return QStringLiteral("Com") + value.trimmed();
}

QString UnitInUseText()
{
    return QStringLiteral("The unit is in use by real-time tracking or file processing.\r\nTry again once it has ended.");
}

void ShowUnitInUse() { MsgBox(UnitInUseText(), vbExclamation, kProgramTitle); }

int InitializeComms(int speed, QString& message)
{
    message.clear();
    TrackLibrary& library = GetTrackLibrary();
    // Another window's link stays untouched: ending it here would cut it.
    if (library.IsOpen())
        return kUnitLinkInUse;
    // Cleared only after the in-use check, so a refusal leaves the other link's identity in place.
    gsUnitVersion.clear();
    gsUnitRate.clear();
    gsUnitSerial.clear();
    ShowLinkBusyPointer();
    ApplyLinkTimeouts();

    // Kept in gsComPort for EndLink and CloseComms.
    gsComPort = GetComPortFromIni();
    const QByteArray port = Latin1(gsComPort);
    auto fail = [&] {
        // The caller's failure box follows at once: a title-bar close given
        // in this last call is kept and reaches its window as the call
        // returns, as during the calls before it, and not dropped by the box.
        InputHold hold;
        library.EndComms(port);
        return -1;
    };
    if (library.StartCommsLow(port) != 1)
        return fail();
    if (!WakeUp())
        return fail();

    QByteArray reply = library.ReceiveInitialize(speed);
    if (reply.isEmpty())
        return fail();
    if (reply.left(5) == "Error") {
        message = QStringLiteral("Could not Communicate. Will attempt to close the port.");
        return fail();
    }
    // The reply is "version,serial,rate": "3.9,KT100,10" gives "3.9", "KT100" and "10"; the rate
    // takes everything after the second comma.
    const qsizetype first = reply.indexOf(',');
    if (first < 0)
        return fail();
    gsUnitVersion = QString::fromLatin1(reply.left(first));
    reply = reply.mid(first + 1);
    const qsizetype second = reply.indexOf(',');
    if (second < 0)
        return fail();
    gsUnitSerial = QString::fromLatin1(reply.left(second));
    gsUnitRate = QString::fromLatin1(reply.mid(second + 1));
    return 1;
}

QString GetMemoryPointer()
{
    if (EchoToUnit("L") != "L")
        return {};
    if (EchoToUnit("Z") != "Z")
        return {};
    // The wake-up result is ignored: "M" is sent either way.
    WakeUp();
    return QString::fromLatin1(EchoToUnit("M"));
}

// Trimmed and case-free; "1a" gives 26, an empty string gives 0, and a character that is not hex
// counts as the digit 0 but keeps its place, so "1G" gives 16.
double HexToDecimal(const QString& text)
{
    const QString digits = text.trimmed();
    double result = 0;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const QChar c = digits.at(i).toUpper();
        int value = 0;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            value = c.unicode() - '0';
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            value = c.unicode() - 'A' + 10;
        result += value * std::pow(16.0, static_cast<double>(digits.size() - 1 - i));
    }
    return result;
}

QString GetAmountOfLoadedMemory(const QString& pointer)
{
    ShowLinkBusyPointer();
    if (pointer.isEmpty()) {
        RestoreLinkPointer();
        return {};
    }
    // For a pointer ending "010400", 0x10400 is 66560, minus 65536 gives 1024 bytes, shown as "1
    // KB used".
    const double bytes = HexToDecimal(pointer.right(6)) - 65536;
    QString text;
    if (bytes == 0) {
        text = QStringLiteral("0 Bytes used");
    } else if (const double kb = bytes / 1024; kb >= 1) {
        // Cut, not rounded, two places after the point; whole numbers whole.
        QString number = QString::number(kb, 'f', 12);
        while (number.endsWith(QLatin1Char('0')))
            number.chop(1);
        if (number.endsWith(QLatin1Char('.')))
            number.chop(1);
        const qsizetype point = number.indexOf(QLatin1Char('.'));
        if (point >= 0)
            number = number.left(point + 3);
        text = number + QStringLiteral(" KB used");
    } else {
        // Under 1024 bytes the whole count is shown, e.g. "512 Bytes used".
        text = QString::number(static_cast<qint64>(bytes)) + QStringLiteral(" Bytes used");
    }
    RestoreLinkPointer();
    return text;
}

QByteArray EchoToUnit(const QByteArray& command)
{
    return GetTrackLibrary().EchoCommandA(command);
}

void EndLink()
{
    GetTrackLibrary().EndComms(gsComPort.toLatin1());
}

int CloseComms(QString& result)
{
    ShowLinkBusyPointer();
    result.clear();
    // The echo's reply is not checked; the port is ended whatever it was.
    EchoToUnit("Z");
    const long r = GetTrackLibrary().EndComms(Latin1(gsComPort));
    if (r == 1)
        result = QStringLiteral("1");
    return static_cast<int>(r);
}
