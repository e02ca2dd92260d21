/*
 * Maps port names and the numbers 1 to 8 to serial device paths, and reads and translates the
 * flow-control setting. A number is first looked up in the settings and otherwise taken as a
 * position in the system's list: USB adapters first, then built-in ports, each group in numeric
 * name order. ResolvePortDevice passes absolute paths through as they are and sends "ComN" on to
 * ResolvePortNumber.
 */
#include "platform/track/PortNames.h"

#include "platform/ini/IniFile.h"

#include <QRegularExpression>
#include <QSerialPortInfo>
#include <algorithm>

namespace {

// ttyUSB10 after ttyUSB9: the number counts, not its text.
bool NameOrder(const QString& a, const QString& b)
{
    // The lazy prefix leaves every trailing digit to the second group, so "ttyUSB10" splits into
    // "ttyUSB" and "10". A name with no trailing digits gets an empty number, which counts as 0.
    static const QRegularExpression tail(QStringLiteral("^(.*?)(\\d*)$"));
    const auto ma = tail.match(a);
    const auto mb = tail.match(b);
    if (ma.captured(1) != mb.captured(1))
        return ma.captured(1) < mb.captured(1);
    return ma.captured(2).toLongLong() < mb.captured(2).toLongLong();
}

}  // namespace

QStringList ListedSerialDevices()
{
    QStringList adapters, builtIn;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString name = info.portName();
        if (name.startsWith(QLatin1String("ttyUSB")) || name.startsWith(QLatin1String("ttyACM")))
            adapters << info.systemLocation();
        else if (name.startsWith(QLatin1String("ttyS")))
            builtIn << info.systemLocation();
    }
    std::sort(adapters.begin(), adapters.end(), NameOrder);
    std::sort(builtIn.begin(), builtIn.end(), NameOrder);
    return adapters + builtIn;
}

QString ResolvePortNumber(int port)
{
    if (port < 1 || port > 8)
        return {};
    QString device;
    // An empty return from GetOneIniKey is taken as the key having been read. A key that holds
    // only blanks falls through to the system's list.
    if (GetOneIniKey(QStringLiteral("Communication"), QStringLiteral("Com%1Device").arg(port), device).isEmpty()
        && !device.trimmed().isEmpty())
        return device.trimmed();
    const QStringList listed = ListedSerialDevices();
    // With two listed devices, port 3 gets an empty path.
    return port <= listed.size() ? listed.at(port - 1) : QString();
}

QString ResolvePortDevice(const QString& portName)
{
    const QString name = portName.trimmed();
    if (name.startsWith(QLatin1Char('/')))
        return name;
    // The optional minus sign lets "Com-1" and "Com0" parse, so that the 1 to 8 range check
    // rejects them. Digits too many for an int fail toInt and give an empty path.
    static const QRegularExpression com(QStringLiteral("^com(-?\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    const auto m = com.match(name);
    if (!m.hasMatch())
        return {};
    bool ok = false;
    const int port = m.captured(1).toInt(&ok);
    return ok ? ResolvePortNumber(port) : QString();
}

int ReadFlowControlSetting()
{
    QString value;
    // A missing key gives 0, and so does a value that is not a number.
    if (!GetOneIniKey(QStringLiteral("Communication"), QStringLiteral("GPSDLFlowControl"), value).isEmpty())
        return 0;
    return value.trimmed().toInt();
}

QSerialPort::FlowControl FlowControlFor(int handshaking)
{
    switch (handshaking) {
    case 1:
        return QSerialPort::SoftwareControl;
    case 2:
    case 3:
        return QSerialPort::HardwareControl;
    default:
        return QSerialPort::NoFlowControl;
    }
}
