#pragma once
// The tracker unit's side of the wire protocol (platform/track/PROTOCOL.md):
// takes the bytes it hears one at a time and answers through a UnitWire.
// Knows nothing of the pseudo-terminal; UnitSimulator carries it.
#include "tools/unitsim/UnitFaults.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <cstdint>

// What the unit does to the line.
class UnitWire {
public:
    virtual ~UnitWire() = default;
    virtual void Send(const QByteArray& bytes) = 0;
    // Waits; false when the simulator is stopping.
    virtual bool Pause(int ms) = 0;
    virtual void HangUp() = 0;
};

struct UnitIdentity {
    QByteArray serial = "KT100";
    QByteArray version = "3.9";
    int rateSeconds = 10;
    QByteArray networkAddress = "1";
};

class SimulatedUnit {
public:
    SimulatedUnit(UnitIdentity identity, QByteArray memory, QList<QByteArray> fixes, UnitFaults faults);

    // One byte heard at the speed the unit listens at.
    void Receive(char byte, UnitWire& wire);

    int ListeningBaud() const { return m_baud; }
    const QByteArray& Memory() const { return m_memory; }
    const UnitIdentity& Identity() const { return m_identity; }
    // Each command heard, with the speed: "L@9600", "5\r@9600".
    const QStringList& Commands() const { return m_commands; }
    // Each command and its reply, as the log file gets them.
    const QStringList& Log() const { return m_log; }
    void SetFaults(const UnitFaults& faults) { m_faults = faults; }
    // The unit's send buffer: a download frame's reply line and its data
    // (whole lines) fit in it together. At 16 KB a frame streams through the
    // host terminal's 4 KB input buffer while the unit writes on, and a
    // download asks for a quarter of the frames it would at 4 KB.
    static constexpr int kBufferBytes = 16384;
    // Room kept in it for the reply line ("DATA seq length crc" and CR).
    static constexpr int kReplyLineBytes = 32;
    // The interval in seconds for a collection-rate code, 0 for none.
    static int SecondsForRateCode(int code);

private:
    void Command(const QByteArray& command, UnitWire& wire);
    void Reply(const QByteArray& command, const QByteArray& text, UnitWire& wire);
    void LogReply(const QByteArray& command, const QByteArray& text);
    void SendFrame(UnitWire& wire, const QByteArray& command);
    QByteArray NextFix();
    QByteArray RateText() const;

    UnitIdentity m_identity;
    QByteArray m_memory;
    QList<QByteArray> m_fixes;
    int m_nextFix = 0;
    UnitFaults m_faults;
    int m_baud = 9600;
    int m_commandCount = 0;
    QByteArray m_valueFor;      // "C" or "S" while a value line is awaited
    QByteArray m_value;
    // Transfer in progress.
    qsizetype m_cursor = 0;
    long m_sequence = 0;
    std::uint32_t m_crc = 0;
    bool m_ended = false;
    QStringList m_commands;
    QStringList m_log;
};
