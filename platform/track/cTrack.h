#pragma once
// The serial unit library: the operations of TrackLibrary over a serial
// port owned by the library's own I/O thread. The wire protocol is in
// PROTOCOL.md beside this file.
#include "platform/track/TrackLibrary.h"

#include <memory>

class cTrackIo;
class QThread;

class cTrack : public TrackLibrary {
    Q_OBJECT
public:
    cTrack();
    ~cTrack() override;

    long StartCommsLow(const QByteArray& portName) override;
    long StartCommsHigh(const QByteArray& portName) override;
    long EndComms(const QByteArray& portName) override;
    QByteArray EchoCommandA(const QByteArray& command) override;
    QByteArray ReceiveInitialize(int speed) override;
    long DownloadData(const QByteArray& header, const QByteArray& fileName) override;
    long CloseTrackerFileA(const QByteArray& fileName) override;
    void EchoCommandAsync(const QByteArray& command) override;
    QByteArray LastError() const override;
    bool IsOpen() const override;
    void SetTimeouts(const TrackTimeouts& timeouts) override;
    TrackTimeouts Timeouts() const override;

private:
    template <class Result, class Job>
    Result Run(Job job);

    QThread* m_thread = nullptr;
    cTrackIo* m_io = nullptr;   // lives on m_thread
};
