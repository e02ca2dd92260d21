/*
 * Plays a tracker unit one byte at a time. Receive turns each byte into a one-letter command, or
 * gathers a value line after C or S. Command answers through the UnitWire unless a configured
 * fault takes over first. A download runs I (or Z) to reset, then D repeatedly for DATA frames
 * until END, then A to erase the memory. The cursor, sequence, running CRC and ended flag carry
 * the transfer between these calls.
 */
#include "tools/unitsim/SimulatedUnit.h"

#include "platform/track/Crc32.h"

#include <utility>

namespace {

constexpr int kLow = 9600;
constexpr int kHigh = 115200;
constexpr qsizetype kMaxFrame = 65536;

// Collection-rate codes as the unit menu offers them.
constexpr int kRateSeconds[] = {10, 3, 7, 15, 20, 30, 45, 60, 90, 120};

// A "$" record of the drive as a fix reply.
QByteArray FixFromRecord(const QByteArray& record)
{
    const QList<QByteArray> f = record.split(',');
    if (f.size() != 8 || f[0] != "$")
        return {};
    // Records and fixes both give the speed in knots.
    return "RY," + f[1] + "," + f[2] + "," + f[3] + "," + f[4] + "," + f[5] + "," + f[6] + "," + f[7];
}

}  // namespace

int SimulatedUnit::SecondsForRateCode(int code)
{
    // Codes 0 to 9 index kRateSeconds, so code 3 gives 15 s; any other code gives 0.
    return code >= 0 && code <= 9 ? kRateSeconds[code] : 0;
}

SimulatedUnit::SimulatedUnit(UnitIdentity identity, QByteArray memory, QList<QByteArray> fixes, UnitFaults faults)
    : m_identity(std::move(identity)), m_memory(std::move(memory)), m_fixes(std::move(fixes)), m_faults(std::move(faults))
{
    // Without supplied fixes, R replays the drive's own positions, taken from at most the first
    // 5000 "$" records.
    if (m_fixes.isEmpty()) {
        // The drive replayed: its first few thousand points are plenty.
        for (const QByteArray& line : m_memory.split('\n')) {
            const QByteArray fix = FixFromRecord(line.trimmed());
            if (!fix.isEmpty())
                m_fixes << fix;
            if (m_fixes.size() >= 5000)
                break;
        }
    }
    if (m_faults.highOnly)
        m_baud = kHigh;
}

QByteArray SimulatedUnit::RateText() const
{
    return QByteArray::number(m_identity.rateSeconds).rightJustified(2, '0');
}

QByteArray SimulatedUnit::NextFix()
{
    if (m_fixes.isEmpty())
        return "RN";
    // Fixes cycle: after the last one, R starts again from the first.
    const QByteArray fix = m_fixes.at(m_nextFix % m_fixes.size());
    ++m_nextFix;
    return fix;
}

void SimulatedUnit::Receive(char byte, UnitWire& wire)
{
    // While C or S awaits its value, bytes up to a CR gather in m_value and LF is dropped. The CR
    // then hands value plus CR to Command, which treats it as a value line.
    if (!m_valueFor.isEmpty()) {
        if (byte == '\n')
            return;
        if (byte != '\r') {
            m_value += byte;
            return;
        }
        Command(m_value + '\r', wire);
        return;
    }
    if (byte == '\r' || byte == '\n')
        return;
    Command(QByteArray(1, byte), wire);
}

void SimulatedUnit::LogReply(const QByteArray& command, const QByteArray& text)
{
    m_log << QString::fromLatin1(command.trimmed()) + QStringLiteral(" -> ") + QString::fromLatin1(text);
}

void SimulatedUnit::Reply(const QByteArray& command, const QByteArray& text, UnitWire& wire)
{
    LogReply(command, text);
    wire.Send(text + '\r');
}

void SimulatedUnit::Command(const QByteArray& command, UnitWire& wire)
{
    ++m_commandCount;
    m_commands << QString::fromLatin1(command) + QLatin1Char('@') + QString::number(m_baud);
    const bool valueLine = command.endsWith('\r');
    // Faults keyed "value" match any value line, whichever command asked for it.
    const QByteArray key = valueLine ? QByteArray("value") : command;

    // Faults are checked in this order: silent, garbage, fixed reply, queued replies, delay. The
    // first match decides, and only the delay lets the normal answer follow.
    if ((m_faults.silentFrom > 0 && m_commandCount >= m_faults.silentFrom) || m_faults.silent.count(key)) {
        m_log << QString::fromLatin1(command.trimmed()) + QStringLiteral(" -> (silent)");
        return;
    }
    if (auto it = m_faults.garbage.find(key); it != m_faults.garbage.end()) {
        m_log << QString::fromLatin1(command.trimmed()) + QStringLiteral(" -> (garbage)");
        wire.Send(it->second);
        return;
    }
    if (auto it = m_faults.reply.find(key); it != m_faults.reply.end()) {
        m_valueFor.clear();
        m_value.clear();
        Reply(command, it->second, wire);
        return;
    }
    // Each queued reply is used once; when the list is empty, the command is answered normally.
    if (auto it = m_faults.replies.find(key); it != m_faults.replies.end() && !it->second.isEmpty()) {
        m_valueFor.clear();
        m_value.clear();
        Reply(command, it->second.takeFirst(), wire);
        return;
    }
    if (auto it = m_faults.lateMs.find(key); it != m_faults.lateMs.end())
        if (!wire.Pause(it->second))
            return;

    if (valueLine) {
        const QByteArray value = m_value.trimmed();
        // The pending kind is taken and cleared before answering, so the next byte is read as a
        // command again.
        const QByteArray kind = std::exchange(m_valueFor, QByteArray());
        m_value.clear();
        bool isCode = false;
        const int code = value.toInt(&isCode);
        // A valid code such as 3 sets a 15-second rate and echoes "3". A value like "10" or any
        // text gets the rate and address lines instead.
        if (kind == "C" && isCode && SecondsForRateCode(code) > 0) {
            m_identity.rateSeconds = SecondsForRateCode(code);
            Reply(command, value, wire);
        } else if (kind == "C") {
            // Anything but a code asks for the settings: rate, then address.
            Reply(command, RateText(), wire);
            wire.Send(m_identity.networkAddress + '\r');
        } else {
            // A value for S is only logged; the serial number is not changed.
            m_log << QString::fromLatin1(value) + QStringLiteral(" -> (taken)");
        }
        return;
    }

    const char letter = command.at(0);
    switch (letter) {
    case 'L':
    case 'Z':
        // The echo is sent before the speed drops to 9600, so it is paced at the speed in use when
        // the command arrived.
        Reply(command, command, wire);
        if (letter == 'Z') {
            m_cursor = 0;
            m_sequence = 0;
            m_crc = 0;
            m_ended = false;
        }
        m_baud = kLow;
        break;
    case '?':
        Reply(command, m_identity.version + "," + m_identity.serial + "," + RateText(), wire);
        break;
    case 'H':
        Reply(command, "H", wire);
        m_baud = kHigh;
        break;
    case 'I':
        m_cursor = 0;
        m_sequence = 0;
        m_crc = 0;
        m_ended = false;
        Reply(command, "I", wire);
        break;
    case 'D':
        SendFrame(wire, command);
        break;
    case 'A':
        if (m_faults.noAck) {
            m_log << QStringLiteral("A -> (not acknowledged, memory kept)");
        } else if (m_ended) {
            m_memory.clear();
            m_cursor = 0;
            m_sequence = 0;
            m_crc = 0;
            m_ended = false;
            if (m_faults.lostAck)
                m_log << QStringLiteral("A -> (memory forgotten, reply lost)");
            else
                Reply(command, "A", wire);
        } else {
            Reply(command, "Error no transfer to acknowledge", wire);
        }
        break;
    case 'M':
        // More digits only for a memory past what six can tell (the benchmarks' drives).
        Reply(command, QByteArray::number(0x10000 + m_memory.size(), 16).toUpper().rightJustified(6, '0'), wire);
        break;
    case 'E':
        m_memory.clear();
        m_cursor = 0;
        m_ended = false;
        Reply(command, "EE", wire);
        break;
    case 'C':
        m_valueFor = "C";
        Reply(command, "C", wire);
        break;
    case 'S':
        m_valueFor = "S";
        Reply(command, "SS" + m_identity.serial, wire);
        break;
    case 'F':
        Reply(command, "F" + m_identity.serial, wire);
        // F sends the serial reply, then the rate and the network address as two more CR-ended
        // lines.
        wire.Send(RateText() + '\r' + m_identity.networkAddress + '\r');
        break;
    case 'R':
        Reply(command, NextFix(), wire);
        break;
    case 'V':
        Reply(command, "V Tracker FieldV " + m_identity.version + ":0412", wire);
        break;
    default:
        Reply(command, "Error unknown command", wire);
        break;
    }
}

void SimulatedUnit::SendFrame(UnitWire& wire, const QByteArray& command)
{
    if (m_memory.isEmpty()) {
        Reply(command, "EMPTY", wire);
        return;
    }
    // With endless, the cursor wraps before the end test, so END is never reached.
    if (m_cursor >= m_memory.size() && m_faults.endless)
        m_cursor = 0;
    if (m_cursor >= m_memory.size()) {
        // END gives the number of frames sent, the byte total and the CRC over all payloads, as
        // eight hex digits.
        const qint64 total = m_memory.size() + (m_faults.wrongTotals ? 1 : 0);
        m_ended = true;
        Reply(command, "END " + QByteArray::number(m_sequence) + " " + QByteArray::number(total) + " "
                           + QByteArray::number(m_crc, 16).rightJustified(8, '0'), wire);
        return;
    }
    // Whole lines up to the buffer's room for data (or the frame size a
    // fault sets); a longer line goes alone.
    const qsizetype room = m_faults.frameBytes > 0 ? m_faults.frameBytes : kBufferBytes - kReplyLineBytes;
    // The default room is 16384 - 32 = 16352 bytes. Searching back from cursor + room - 2 finds
    // the last CRLF whose payload, CRLF included, still fits.
    qsizetype end = m_memory.lastIndexOf("\r\n", m_cursor + room - 2);
    // If no CRLF is in reach, or the only one found lies before the cursor, the next line goes
    // alone, capped at 64 KB. If no CRLF is left at all, the frame takes the rest of memory, up to
    // 64 KB.
    if (end < m_cursor) {
        end = m_memory.indexOf("\r\n", m_cursor);
        if (end < 0 || end + 2 - m_cursor > kMaxFrame)
            end = std::min(m_memory.size(), m_cursor + kMaxFrame) - 2;
    }
    const QByteArray payload = m_memory.mid(m_cursor, end + 2 - m_cursor);
    const long sequence = m_sequence + 1;
    std::uint32_t crc = Crc32(payload);
    // Only the announced CRC is altered; the running CRC below is computed from the payload
    // itself.
    if (m_faults.badCrcBuffer == sequence)
        crc ^= 0x1u;
    const QByteArray frame = "DATA " + QByteArray::number(sequence) + " " + QByteArray::number(payload.size()) + " "
                             + QByteArray::number(crc, 16).rightJustified(8, '0');
    // Stall and hang-up send the header and half the payload, then return before the state
    // advances. A repeated D therefore resends the same frame number.
    if (m_faults.stallInBuffer == sequence) {
        Reply(command, frame, wire);
        wire.Send(payload.left(payload.size() / 2));
        m_log << QStringLiteral("(stalled inside buffer %1)").arg(sequence);
        return;
    }
    if (m_faults.hangUpInBuffer == sequence) {
        Reply(command, frame, wire);
        wire.Send(payload.left(payload.size() / 2));
        m_log << QStringLiteral("(hung up inside buffer %1)").arg(sequence);
        wire.HangUp();
        return;
    }
    if (m_faults.trickleMs > 0) {
        Reply(command, frame, wire);
        for (qsizetype i = 0; i < payload.size(); ++i) {
            wire.Send(payload.mid(i, 1));
            if (!wire.Pause(m_faults.trickleMs))
                return;
        }
    } else {
        // The reply and its bytes leave in one write, back to back as a
        // unit's UART sends them: the host then wakes once for the buffer.
        LogReply(command, frame);
        wire.Send(frame + '\r' + payload);
    }
    // The transfer state advances only after a frame has gone out in full; a trickle cut short by
    // stopping returns before this.
    m_sequence = sequence;
    m_cursor += payload.size();
    m_crc = Crc32(payload, m_crc);
}
