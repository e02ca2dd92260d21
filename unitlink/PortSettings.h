#pragma once
// The port settings as the port settings window reads and writes them:
// section Communication of the default settings file.
#include <QByteArray>
#include <QString>

// The serial control's settings for the unit's two line speeds.
inline const QString kLowSpeedSettings = QStringLiteral("9600,N,8,1");
inline const QString kHighSpeedSettings = QStringLiteral("115200,N,8,1");

// A reply without the CR and LF left over from the line before it: the line
// end of an echo may still be waiting when the next command goes out.
QByteArray WithoutLeadingLineEnds(const QByteArray& text);

// GPSTransferSpeed as the low-speed option: "True" (any case) or a number
// other than 0 is true; "False", 0, a missing key and any other text false.
bool ReadLowSpeedSetting();
// GPSDLComPort trimmed; false when it cannot be read.
bool ReadComPortSetting(QString& port);
// ComNDevice of port 1 to 8 (empty when missing).
QString ReadPortDeviceSetting(int port);
// Writes GPSDLComPort := port, then (when that worked) GPSTransferSpeed
// "True"/"False" and ComNDevice := device: 0 when all went in, -1 otherwise.
int WriteComSettings(int port, bool lowSpeed, const QString& device);
