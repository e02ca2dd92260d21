#pragma once
// The port settings as the port settings window reads and writes them:
// section Communication of the default settings file.
#include <QString>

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
