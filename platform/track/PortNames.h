#pragma once
// Port names of the settings ("Com1" to "Com8") and the devices behind them.
// "ComN" stands for Communication/ComNDevice of the default settings file;
// without that key, for the N-th of the USB adapters (ttyUSB*, ttyACM*) in
// name order, then the ttyS* ports. An absolute path is used as it is
// (pseudo-terminals are not listed by the system's port list).
#include <QSerialPort>
#include <QString>
#include <QStringList>

// Device path for a port name; empty when it names nothing (a number
// outside 1 to 8, no such port).
QString ResolvePortDevice(const QString& portName);
// Device path for port number 1 to 8 (empty otherwise).
QString ResolvePortNumber(int port);
// The serial devices the system lists, in the order ComN counts them.
QStringList ListedSerialDevices();
// Handshaking value of Communication/GPSDLFlowControl (0 when missing).
int ReadFlowControlSetting();
// 0 none, 1 XON/XOFF, 2 and 3 RTS/CTS; anything else none.
QSerialPort::FlowControl FlowControlFor(int handshaking);
