#pragma once
// The I/O side of cTrack: lives on the library's own thread and owns the
// serial port and the download file. Its operations block that thread only.
#include "platform/track/TrackLibrary.h"

#include <QByteArray>
#include <QFile>
#include <QMutex>
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

class QSerialPort;

class cTrackIo : public QObject {
    Q_OBJECT
public:
    cTrackIo();
    ~cTrackIo() override;

    long StartLow(const QByteArray& portName);
    long StartHigh(const QByteArray& portName);
    long End(const QByteArray& portName);
    QByteArray Echo(const QByteArray& command);
    QByteArray Initialize(int speed);
    long Download(const QByteArray& header, const QByteArray& fileName);
    long CloseFile(const QByteArray& fileName);

    // Read from any thread.
    QByteArray LastError() const;
    bool IsOpen() const;
    void SetTimeouts(const TrackTimeouts& timeouts);
    TrackTimeouts Timeouts() const;

private:
    enum class ReadEnd { Line, TimedOut, Dropped, Full, PastLimits };

    bool OpenAt(qint32 baud);
    void ClosePort();
    void Discard();
    bool Send(const QByteArray& bytes);
    // A line up to CR (LF dropped). totalMs bounds the whole wait when
    // positive; silenceMs bounds each wait for a byte. Inside a transfer the
    // transfer's limits are looked at after each wait.
    ReadEnd ReadLine(QByteArray& line, int totalMs, int silenceMs, bool inTransfer = false);
    // Up to length bytes of a transfer; silenceMs bounds each wait.
    ReadEnd ReadExact(qint64 length, QByteArray& out, int silenceMs);
    // Sets the transfer's limits from the memory the unit reports.
    void StartTransferLimits(qint64 memory);
    // True (with the error set) once the transfer ran past its time or fell
    // far below the line's pace for a whole stretch.
    bool PastTransferLimits();
    qint64 TransferNowMs() const;
    ReadEnd WaitForBytes(int ms);
    QByteArray Command(const QByteArray& command, int totalMs);
    bool SyncFile();
    void CloseDownloadFile();
    void SetError(const QByteArray& text);
    void SetOpen(bool open);

    std::unique_ptr<QSerialPort> m_port;
    QByteArray m_device;
    QByteArray m_pending;           // read beyond the last line
    bool m_highRefused = false;     // the unit said no to "H"
    bool m_highAsked = false;

    std::unique_ptr<QFile> m_file;  // the download in progress
    QByteArray m_fileName;
    long m_buffers = 0;
    qint64 m_total = 0;
    std::uint32_t m_crc = 0;
    qint64 m_limitBytes = 0;        // what the unit reported, and a frame
    bool m_memoryCapped = false;    // it reported more than a unit can hold
    // The transfer's time and pace, on the transfer's clock.
    std::function<qint64()> m_clock;
    qint64 m_endByMs = 0;           // the whole transfer ends by then
    qint64 m_stretchMs = 0;         // the pace is measured over stretches this long
    qint64 m_stretchFromMs = 0;     // the current stretch began then,
    qint64 m_stretchFromBytes = 0;  // with m_heard at this
    qint64 m_heard = 0;             // bytes heard on the line
    qint32 m_transferBaud = 0;

    mutable QMutex m_mutex;         // guards the three below
    QByteArray m_lastError;
    bool m_open = false;
    TrackTimeouts m_timeouts;
};
