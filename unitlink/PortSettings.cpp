/*
 * Reads and writes the Communication section of the settings through GetOneIniKey and
 * PutOneIniKey, treating a non-empty result from either as failure, and strips leading line ends
 * from unit replies.
 */
#include "unitlink/PortSettings.h"

#include "platform/ini/IniFile.h"

namespace {

const QString kSection = QStringLiteral("Communication");

}  // namespace

bool ReadLowSpeedSetting()
{
    QString value;
    // A failed read counts as false, and so does an empty value.
    if (!GetOneIniKey(kSection, QStringLiteral("GPSTransferSpeed"), value).isEmpty())
        return false;
    value = value.trimmed();
    if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    bool isNumber = false;
    // "1" or "-1" give true; "0", "False" and other text give false.
    const double number = value.toDouble(&isNumber);
    return isNumber && number != 0;
}

bool ReadComPortSetting(QString& port)
{
    QString value;
    if (!GetOneIniKey(kSection, QStringLiteral("GPSDLComPort"), value).isEmpty())
        return false;
    port = value.trimmed();
    return true;
}

QString ReadPortDeviceSetting(int port)
{
    QString value;
    // Ports outside 1 to 8 return empty without reading the file.
    if (port < 1 || port > 8 || !GetOneIniKey(kSection, QStringLiteral("Com%1Device").arg(port), value).isEmpty())
        return {};
    return value.trimmed();
}

int WriteComSettings(int port, bool lowSpeed, const QString& device)
{
    if (!PutOneIniKey(kSection, QStringLiteral("GPSDLComPort"), QString::number(port)).isEmpty())
        return -1;
    if (!PutOneIniKey(kSection, QStringLiteral("GPSTransferSpeed"), lowSpeed ? QStringLiteral("True") : QStringLiteral("False")).isEmpty())
        return -1;
    // Each write runs only if the one before it succeeded; the device key is written only for
    // ports 1 to 8.
    if (port >= 1 && port <= 8
        && !PutOneIniKey(kSection, QStringLiteral("Com%1Device").arg(port), device.trimmed()).isEmpty())
        return -1;
    return 0;
}

QByteArray WithoutLeadingLineEnds(const QByteArray& text)
{
    // "\r\nV3.9\r" gives "V3.9\r": only leading bytes are removed.
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == '\r' || text.at(i) == '\n'))
        ++i;
    return text.mid(i);
}
