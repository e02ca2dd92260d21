#include "platform/track/cTrackIo.h"

#include "platform/track/Crc32.h"
#include "platform/track/PortNames.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSerialPort>
#include <chrono>
#include <unistd.h>

namespace {

constexpr qint32 kLowBaud = 9600;
constexpr qint32 kHighBaud = 115200;
constexpr int kMaxLine = 4096;
constexpr qint64 kMaxFrame = 65536;

// "DATA seq length crc" or "END buffers length crc": the three numbers.
bool ParseFrame(const QByteArray& line, const QByteArray& word, long& count, qint64& length, std::uint32_t& crc)
{
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 4 || parts[0] != word)
        return false;
    bool ok1 = false, ok2 = false, ok3 = false;
    count = parts[1].toLong(&ok1);
    length = parts[2].toLongLong(&ok2);
    crc = parts[3].toUInt(&ok3, 16);
    return ok1 && ok2 && ok3 && parts[3].size() <= 8;
}

// Time for a transfer of this many bytes: ten bit times a byte at the line's
// rate, twice over for the unit's pauses between frames, and one stall
// allowance on top.
qint64 TransferTimeLimitMs(qint64 bytes, qint32 baud, int stallMs)
{
    const qint64 lineMs = bytes * 10 * 1000 / std::max<qint32>(baud, 1);
    return 2 * lineMs + stallMs;
}

// The pace a transfer must keep. An honest unit sends at half its line's
// rate at the least (the time limit's margin); one that sends less than a
// sixteenth of it for a whole stretch (two minutes and a stall allowance,
// so one long pause between frames is no trickle) is cut off then, long
// before the time that the most a unit can hold takes on the line.
constexpr qint64 kPaceFloorDivisor = 16;
constexpr qint64 kPaceStretchMs = 120 * 1000;

}  // namespace

cTrackIo::cTrackIo() = default;

qint64 cTrackIo::TransferNowMs() const
{
    if (m_clock)
        return m_clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void cTrackIo::StartTransferLimits(qint64 memory)
{
    const TrackTimeouts t = Timeouts();
    m_clock = t.transferClockMs;
    m_transferBaud = m_port->baudRate();
    const qint64 now = TransferNowMs();
    m_endByMs = now + TransferTimeLimitMs(memory, m_transferBaud, t.stallMs);
    m_stretchMs = kPaceStretchMs + t.stallMs;
    m_stretchFromMs = now;
    m_stretchFromBytes = m_heard;
}

bool cTrackIo::PastTransferLimits()
{
    const qint64 now = TransferNowMs();
    if (now >= m_endByMs) {
        const QByteArray bytes = QByteArray::number(m_limitBytes - kMaxFrame);
        SetError("the transfer took longer than " + (m_memoryCapped ? "the " + bytes + " bytes a unit can hold" : bytes + " bytes")
                 + " may take at this line speed");
        return true;
    }
    const qint64 stretchMs = now - m_stretchFromMs;
    if (stretchMs < m_stretchMs)
        return false;
    const qint64 heard = m_heard - m_stretchFromBytes;
    // Ten bits a byte on the line: below baud / 10 / divisor bytes a second.
    if (heard * 10 * kPaceFloorDivisor * 1000 < qint64(std::max<qint32>(m_transferBaud, 1)) * stretchMs) {
        SetError("the unit sent " + QByteArray::number(heard) + " bytes in " + QByteArray::number(stretchMs / 1000)
                 + " seconds, far below the line's speed");
        return true;
    }
    m_stretchFromMs = now;
    m_stretchFromBytes = m_heard;
    return false;
}

cTrackIo::~cTrackIo()
{
    CloseDownloadFile();
    ClosePort();
}

QByteArray cTrackIo::LastError() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastError;
}

bool cTrackIo::IsOpen() const
{
    QMutexLocker lock(&m_mutex);
    return m_open;
}

void cTrackIo::SetTimeouts(const TrackTimeouts& timeouts)
{
    QMutexLocker lock(&m_mutex);
    // A limit of 0 would mean no wait at all, or none ever ending.
    m_timeouts.replyMs = std::max(timeouts.replyMs, 1);
    m_timeouts.stallMs = std::max(timeouts.stallMs, 1);
    m_timeouts.transferClockMs = timeouts.transferClockMs;
}

TrackTimeouts cTrackIo::Timeouts() const
{
    QMutexLocker lock(&m_mutex);
    return m_timeouts;
}

void cTrackIo::SetError(const QByteArray& text)
{
    QMutexLocker lock(&m_mutex);
    m_lastError = text;
}

void cTrackIo::SetOpen(bool open)
{
    QMutexLocker lock(&m_mutex);
    m_open = open;
}

bool cTrackIo::OpenAt(qint32 baud)
{
    ClosePort();
    m_port = std::make_unique<QSerialPort>();
    m_port->setPortName(QString::fromLocal8Bit(m_device));
    m_port->setBaudRate(baud);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(FlowControlFor(ReadFlowControlSetting()));
    if (!m_port->open(QIODevice::ReadWrite)) {
        SetError("cannot open " + m_device + ": " + m_port->errorString().toLocal8Bit());
        m_port.reset();
        return false;
    }
    m_pending.clear();
    SetOpen(true);
    return true;
}

void cTrackIo::ClosePort()
{
    if (m_port) {
        m_port->close();
        m_port.reset();
    }
    m_pending.clear();
    SetOpen(false);
}

long cTrackIo::StartLow(const QByteArray& portName)
{
    if (m_port) {
        SetError("the link is already open on " + m_device);
        return 0;
    }
    const QString device = ResolvePortDevice(QString::fromLatin1(portName));
    if (device.isEmpty()) {
        SetError("no device for " + portName);
        return 0;
    }
    const QFileInfo info(device);
    m_device = device.toLocal8Bit();
    if (!info.exists()) {
        SetError("no device " + m_device);
        return 0;
    }
    m_highAsked = m_highRefused = false;
    return OpenAt(kLowBaud) ? 1 : 0;
}

long cTrackIo::StartHigh(const QByteArray& /*portName*/)
{
    if (!m_port) {
        SetError("the link is not open");
        return 0;
    }
    if (!m_highAsked || m_highRefused) {
        SetError("the unit did not take the high speed");
        return 0;
    }
    return OpenAt(kHighBaud) ? 1 : 0;
}

long cTrackIo::End(const QByteArray& /*portName*/)
{
    CloseDownloadFile();
    ClosePort();
    return 1;
}

void cTrackIo::Discard()
{
    if (!m_port)
        return;
    m_pending.clear();
    m_port->readAll();
    m_port->clear(QSerialPort::Input);
    while (m_port->waitForReadyRead(0))
        m_port->readAll();
}

bool cTrackIo::Send(const QByteArray& bytes)
{
    if (!m_port || !m_port->isOpen())
        return false;
    if (m_port->write(bytes) != bytes.size())
        return false;
    while (m_port->bytesToWrite() > 0)
        if (!m_port->waitForBytesWritten(Timeouts().replyMs))
            return false;
    return true;
}

cTrackIo::ReadEnd cTrackIo::WaitForBytes(int ms)
{
    if (!m_port || !m_port->isOpen())
        return ReadEnd::Dropped;
    if (m_port->waitForReadyRead(std::max(ms, 0))) {
        const QByteArray bytes = m_port->readAll();
        m_heard += bytes.size();
        m_pending += bytes;
        return ReadEnd::Line;
    }
    const auto error = m_port->error();
    if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError || error == QSerialPort::PermissionError
        || !m_port->isOpen())
        return ReadEnd::Dropped;
    m_port->clearError();
    return ReadEnd::TimedOut;
}

cTrackIo::ReadEnd cTrackIo::ReadLine(QByteArray& line, int totalMs, int silenceMs, bool inTransfer)
{
    QDeadlineTimer total(totalMs > 0 ? totalMs : -1);
    for (;;) {
        const qsizetype cr = m_pending.indexOf('\r');
        if (cr >= 0 && cr <= kMaxLine) {
            line = m_pending.left(cr);
            line.replace("\n", "");
            m_pending.remove(0, cr + 1);
            return ReadEnd::Line;
        }
        if (m_pending.size() >= kMaxLine) {
            line = m_pending.left(kMaxLine);
            line.replace("\n", "");
            m_pending.remove(0, kMaxLine);
            return ReadEnd::Full;
        }
        int wait = silenceMs > 0 ? silenceMs : totalMs;
        if (totalMs > 0)
            wait = std::min<qint64>(wait, total.remainingTime());
        if (totalMs > 0 && total.hasExpired()) {
            line = m_pending;
            line.replace("\n", "");
            m_pending.clear();
            return ReadEnd::TimedOut;
        }
        const ReadEnd got = WaitForBytes(wait);
        if (inTransfer && PastTransferLimits())
            return ReadEnd::PastLimits;
        if (got != ReadEnd::Line) {
            line = m_pending;
            line.replace("\n", "");
            m_pending.clear();
            return got;
        }
    }
}

cTrackIo::ReadEnd cTrackIo::ReadExact(qint64 length, QByteArray& out, int silenceMs)
{
    while (m_pending.size() < length) {
        const ReadEnd got = WaitForBytes(silenceMs);
        if (PastTransferLimits())
            return ReadEnd::PastLimits;
        if (got != ReadEnd::Line)
            return got;
    }
    out = m_pending.left(length);
    m_pending.remove(0, length);
    return ReadEnd::Line;
}

QByteArray cTrackIo::Command(const QByteArray& command, int totalMs)
{
    if (!m_port) {
        SetError("the link is not open");
        return {};
    }
    Discard();
    if (!Send(command)) {
        SetError("cannot send " + command.left(16) + " on " + m_device);
        return {};
    }
    QByteArray reply;
    switch (ReadLine(reply, totalMs, 0)) {
    case ReadEnd::TimedOut:
        SetError("timed out waiting for the reply to " + command.left(16).trimmed());
        break;
    case ReadEnd::Dropped:
        SetError("line dropped on " + m_device);
        break;
    default:
        break;
    }
    return reply;
}

QByteArray cTrackIo::Echo(const QByteArray& command)
{
    const TrackTimeouts t = Timeouts();
    // Erasing takes the unit a while: the stall limit bounds it.
    const int limit = command == "E" ? t.stallMs : t.replyMs;
    const QByteArray reply = Command(command, limit);
    // "L" or "Z" at the high speed brings the unit back to the low one.
    if (m_port && m_port->baudRate() == kHighBaud && (command == "L" || command == "Z") && reply == command)
        OpenAt(kLowBaud);
    return reply;
}

QByteArray cTrackIo::Initialize(int speed)
{
    m_highAsked = false;
    m_highRefused = false;
    const QByteArray reply = Command("?", Timeouts().replyMs);
    if (speed == 1 && !reply.isEmpty() && !reply.startsWith("Error")) {
        m_highAsked = true;
        m_highRefused = Command("H", Timeouts().replyMs) != "H";
    }
    return reply;
}

bool cTrackIo::SyncFile()
{
    if (!m_file)
        return false;
    return m_file->flush() && ::fsync(m_file->handle()) == 0;
}

void cTrackIo::CloseDownloadFile()
{
    if (!m_file)
        return;
    SyncFile();
    m_file->close();
    m_file.reset();
    m_fileName.clear();
}

long cTrackIo::CloseFile(const QByteArray& /*fileName*/)
{
    if (!m_file) {
        SetError("no download file is open");
        return 0;
    }
    const bool synced = SyncFile();
    m_file->close();
    const bool closed = m_file->error() == QFileDevice::NoError;
    m_file.reset();
    m_fileName.clear();
    if (!synced || !closed) {
        SetError("the download file could not be synced");
        return kDownloadFileFailed;
    }
    return 1;
}

long cTrackIo::Download(const QByteArray& header, const QByteArray& fileName)
{
    if (!m_port) {
        SetError("the link is not open");
        return kDownloadLinkFailed;
    }
    if (!m_file || m_fileName != fileName) {
        CloseDownloadFile();
        auto file = std::make_unique<QFile>(QString::fromLocal8Bit(fileName));
        // Never over an existing file: a download is never lost to the next.
        if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            SetError("cannot make " + fileName + ": " + file->errorString().toLocal8Bit());
            return kDownloadFileFailed;
        }
        if (file->write(header) != header.size() || !file->flush()) {
            SetError("cannot write " + fileName + ": " + file->errorString().toLocal8Bit());
            return kDownloadFileFailed;
        }
        m_file = std::move(file);
        m_fileName = fileName;
        m_buffers = 0;
        m_total = 0;
        m_crc = 0;
        // What the unit says it holds bounds the transfer, in bytes (one
        // frame more) and in the time that takes at the line's speed, never
        // past what a unit can hold, whatever it says; a unit that sends
        // without end, or a byte now and then, ends as a failed transfer,
        // its memory kept. No honest unit is cut off: the bounds follow its
        // memory and its line, not a fixed ceiling.
        const QByteArray used = Command("M", Timeouts().replyMs);
        const std::optional<qint64> reported = MemoryUsedOfReply(used);
        if (!reported) {
            m_limitBytes = 0;
            SetError("the unit did not report its memory: " + used.left(16));
            return kDownloadBadTransfer;
        }
        m_memoryCapped = *reported > kLargestUnitMemoryBytes;
        const qint64 memory = std::min(*reported, kLargestUnitMemoryBytes);
        m_limitBytes = memory + kMaxFrame;
        StartTransferLimits(memory);
    }

    const int stall = Timeouts().stallMs;
    Discard();
    if (!Send("D")) {
        SetError("line dropped on " + m_device);
        return kDownloadLinkFailed;
    }
    QByteArray line;
    const ReadEnd got = ReadLine(line, 0, stall, true);
    if (got == ReadEnd::PastLimits)
        return kDownloadBadTransfer;
    if (got == ReadEnd::TimedOut) {
        SetError("timed out waiting for buffer " + QByteArray::number(m_buffers + 1));
        return kDownloadLinkFailed;
    }
    if (got == ReadEnd::Dropped) {
        SetError("line dropped before buffer " + QByteArray::number(m_buffers + 1));
        return kDownloadLinkFailed;
    }

    long count = 0;
    qint64 length = 0;
    std::uint32_t crc = 0;
    if (line == "EMPTY" && m_buffers == 0)
        return kDownloadNoData;
    if (ParseFrame(line, "DATA", count, length, crc)) {
        const QByteArray n = QByteArray::number(m_buffers + 1);
        // Checked before anything is read or allocated.
        if (count != m_buffers + 1 || length <= 0 || length > kMaxFrame) {
            SetError("frame " + n + " bad: " + line.left(64));
            return kDownloadBadTransfer;
        }
        if (m_total + length > m_limitBytes) {
            SetError("frame " + n + " goes past the " + QByteArray::number(m_limitBytes - kMaxFrame)
                     + (m_memoryCapped ? " bytes a unit can hold" : " bytes the unit reported"));
            return kDownloadBadTransfer;
        }
        QByteArray payload;
        const ReadEnd body = ReadExact(length, payload, stall);
        if (body == ReadEnd::PastLimits)
            return kDownloadBadTransfer;
        if (body == ReadEnd::TimedOut) {
            SetError("timed out inside buffer " + n);
            return kDownloadLinkFailed;
        }
        if (body == ReadEnd::Dropped) {
            SetError("line dropped inside buffer " + n);
            return kDownloadLinkFailed;
        }
        if (Crc32(payload) != crc) {
            SetError("frame " + n + " bad: CRC");
            return kDownloadBadTransfer;
        }
        if (m_file->write(payload) != payload.size() || !m_file->flush()) {
            SetError("cannot write " + m_fileName + ": " + m_file->errorString().toLocal8Bit());
            return kDownloadFileFailed;
        }
        ++m_buffers;
        m_total += length;
        m_crc = Crc32(payload, m_crc);
        return kDownloadBufferTaken;
    }
    if (ParseFrame(line, "END", count, length, crc)) {
        if (count != m_buffers || length != m_total || crc != m_crc) {
            SetError("transfer totals bad: " + line.left(64));
            return kDownloadBadTransfer;
        }
        if (!SyncFile()) {
            SetError("cannot sync " + m_fileName);
            return kDownloadFileFailed;
        }
        // No acknowledgement here: the caller sends "A" once the file is
        // safe where it goes next, so the unit never forgets data that only
        // this file holds.
        return kDownloadComplete;
    }
    SetError("frame " + QByteArray::number(m_buffers + 1) + " bad: " + line.left(64));
    return kDownloadBadTransfer;
}

#include "moc_cTrackIo.cpp"
