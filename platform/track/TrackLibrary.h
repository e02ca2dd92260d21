#pragma once
// The unit library: the seven operations the program calls on a tracker unit,
// by their names, with the results the callers rely on. Texts cross this
// boundary as single-byte (Latin-1) strings. One process-wide instance serves
// the program; tests may put their own in its place.
//
// Every call may be made on the GUI thread: it then waits in a local event
// loop under an InputHold, so windows repaint but no click reaches a window
// in the middle of a call, and a title-bar close given meanwhile reaches its
// window as the call returns. No call waits longer than its time-out.
#include <QByteArray>
#include <QObject>
#include <functional>
#include <optional>

// Time limits of the library, in milliseconds. The link layer sets them from
// the system settings; tests shorten them.
struct TrackTimeouts {
    int replyMs = 2000;      // a reply to a command
    int stallMs = 20000;     // "E" and each download buffer: silence allowed
    // The clock a whole transfer's time and pace are measured on, in
    // milliseconds from any start; none: the system's steady clock. Tests put
    // their own, so that no test waits for a transfer's real time.
    std::function<qint64()> transferClockMs = {};
};

// The most a unit can hold: its memory pointer is six hexadecimal digits
// (FFFFFF at most) and counts from 10000. A unit that claims more is held to
// this.
constexpr qint64 kLargestUnitMemoryBytes = 0xFFFFFF - 0x10000;

// The bytes in use from the unit's answer to "M" (0x10000 + bytes used, six
// hexadecimal digits or more); nothing for an answer that is not one.
std::optional<qint64> MemoryUsedOfReply(const QByteArray& reply);

// Results of DownloadData.
enum TrackDownloadResult : long {
    kDownloadBufferTaken = 1,   // one buffer appended, more to come
    kDownloadComplete = 3,      // all received and synced; the unit forgets it on "A"
    kDownloadNoData = 4,        // the unit holds nothing: the file has the header only
    kDownloadBadTransfer = 5,   // bad frame, CRC or totals, or a transfer past its limits
    kDownloadLinkFailed = -1,   // silence for the stall time, or the line dropped
    kDownloadFileFailed = -2,   // the file could not be made, written or synced
};

class TrackLibrary : public QObject {
    Q_OBJECT
public:
    ~TrackLibrary() override = default;

    // Opens the port at 9600 baud: 1 = opened; anything else = failure (also
    // while a link is already open, so two windows never share the port).
    virtual long StartCommsLow(const QByteArray& portName) = 0;
    // Reopens the open link at 115200 baud: 1 = done. Fails at once when the
    // unit refused the switch asked for by ReceiveInitialize(1).
    virtual long StartCommsHigh(const QByteArray& portName) = 0;
    // Closes the port (and an open download file, which is kept): 1 = closed.
    virtual long EndComms(const QByteArray& portName) = 0;
    // Sends one command (a letter, or a value ending in a carriage return)
    // and returns the reply without its line end; empty when nothing came.
    virtual QByteArray EchoCommandA(const QByteArray& command) = 0;
    // Asks the unit for "version,serial,rate" (or a text beginning "Error").
    // speed 1: the unit is also told to listen at the high speed next.
    virtual QByteArray ReceiveInitialize(int speed) = 0;
    // One download step into fileName (created on the first call, never
    // overwritten, header written first); see TrackDownloadResult.
    virtual long DownloadData(const QByteArray& header, const QByteArray& fileName) = 0;
    // 1 when the download file was open and is now closed and synced.
    virtual long CloseTrackerFileA(const QByteArray& fileName) = 0;

    // The same request as EchoCommandA without waiting: EchoCommandDone
    // follows with the reply (empty after the time-out). For the real-time poll.
    virtual void EchoCommandAsync(const QByteArray& command) = 0;

    // What went wrong last (timed out, line dropped, frame n bad), for the log.
    virtual QByteArray LastError() const = 0;
    virtual bool IsOpen() const = 0;
    virtual void SetTimeouts(const TrackTimeouts& timeouts) = 0;
    virtual TrackTimeouts Timeouts() const = 0;

signals:
    void EchoCommandDone(const QByteArray& reply);
};

// The process-wide library: the serial one unless a replacement is set.
TrackLibrary& GetTrackLibrary();
// Puts a replacement in place (not owned); nullptr restores the serial one.
void SetTrackLibrary(TrackLibrary* replacement);
