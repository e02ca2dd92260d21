#pragma once
// The unit link as the windows share it: opening it with the unit's
// identity, reading the memory pointer, ending it. Built on the process-wide
// unit library (platform/track/TrackLibrary.h), on the program-wide link
// variables gsComPort, gsUnitVersion, gsUnitSerial, gsUnitRate and
// gbLowSpeedTransfer (core/globals.h), and on glDownloadTimeOut for the
// library's stall limit. No operation here shows a message box.
#include <QString>

// Opens the port named by GetComPortFromIni at the low speed, wakes the unit
// and reads its identity: 1 = open, identity set; -1 = failed, port ended;
// kUnitLinkInUse = refused. speed is passed to ReceiveInitialize (1 when
// StartCommsHigh follows). message is emptied, and set only for an "Error"
// reply.
int InitializeComms(int speed, QString& message);
// InitializeComms' answer while a link is open already (another window's):
// that link, its port and the unit's identity are left as they are, and
// the caller, which opened nothing, ends nothing.
inline constexpr int kUnitLinkInUse = -2;
// What the user is told when the unit is in use elsewhere.
QString UnitInUseText();
// Tells the user so, in a box.
void ShowUnitInUse();
// "Com" & the trimmed Communication/GPSDLComPort; "Com1" when unreadable.
QString GetComPortFromIni();
// The reply to "M" after "L", "Z" and the wake-up; empty when "L" or "Z"
// was not echoed exactly.
QString GetMemoryPointer();
// "n Bytes used" or "x.yy KB used" for a pointer (last six hex digits,
// minus 0x10000); empty for an empty pointer; "Unknown" on a failure.
QString GetAmountOfLoadedMemory(const QString& pointer);
double HexToDecimal(const QString& text);
// Sends "Z", ends the link on gsComPort; result "1" when that returned 1.
int CloseComms(QString& result);

// Ends the link on gsComPort without a word to the unit.
void EndLink();

// Sends a command and waits for its echo; the reply, empty on none.
QByteArray EchoToUnit(const QByteArray& command);

// Hands the library its time limits: replies 2 s, the stall limit
// glDownloadTimeOut seconds. InitializeComms calls it; call it again after
// changing glDownloadTimeOut.
void ApplyLinkTimeouts();

// The pause between wake-up retries: a timed wait that serves events.
// 100 ms unless a test shortens it.
void SetLinkWaitMs(int ms);
int LinkWaitMs();

// The busy pointer the link operations leave on; the calling window puts the
// normal one back when its operation ends.
void ShowLinkBusyPointer();
void RestoreLinkPointer();
