#include "platform/track/cTrack.h"

#include "platform/events/InputHold.h"
#include "platform/track/cTrackIo.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

cTrack::cTrack()
{
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("track-io"));
    m_io = new cTrackIo;
    m_io->moveToThread(m_thread);
    QObject::connect(m_thread, &QThread::finished, m_io, &QObject::deleteLater);
    m_thread->start();
}

cTrack::~cTrack()
{
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

namespace {
constexpr std::chrono::milliseconds kDirectWait(5);
}  // namespace

// Runs the job on the I/O thread and waits for it: on the GUI thread in a
// local event loop that lets windows repaint but takes no user input (a
// title-bar close given meanwhile is given to its window as the call
// returns).
template <class Result, class Job>
Result cTrack::Run(Job job)
{
    struct State {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        bool looping = false;  // the caller waits in its event loop
        Result result{};
    };
    auto state = std::make_shared<State>();
    auto* app = QCoreApplication::instance();
    const bool serveEvents = app && QThread::currentThread() == app->thread();
    std::optional<QEventLoop> loop;
    if (serveEvents)
        loop.emplace();
    QEventLoop* wake = serveEvents ? &*loop : nullptr;

    QMetaObject::invokeMethod(m_io, [state, wake, job]() mutable {
        Result result = job();
        std::lock_guard lock(state->mutex);
        state->result = std::move(result);
        state->finished = true;
        // Posted under the lock: once the caller sees finished, the post is
        // done, and a loop destroyed afterwards drops the event.
        if (wake && state->looping)
            QMetaObject::invokeMethod(wake, "quit", Qt::QueuedConnection);
        state->done.notify_all();
    }, Qt::QueuedConnection);

    if (serveEvents) {
        // Most jobs (a reply, a buffer) end within a moment: waiting for
        // them directly spares two trips through the event loops, which a
        // download makes for every buffer. A longer job is waited for in the
        // event loop, so windows repaint meanwhile.
        std::unique_lock lock(state->mutex);
        if (!state->done.wait_for(lock, kDirectWait, [&] { return state->finished; })) {
            state->looping = true;
            lock.unlock();
            InputHold hold;
            loop->exec();
        }
    }
    std::unique_lock lock(state->mutex);
    state->done.wait(lock, [&] { return state->finished; });
    return std::move(state->result);
}

long cTrack::StartCommsLow(const QByteArray& portName)
{
    return Run<long>([io = m_io, portName] { return io->StartLow(portName); });
}

long cTrack::StartCommsHigh(const QByteArray& portName)
{
    return Run<long>([io = m_io, portName] { return io->StartHigh(portName); });
}

long cTrack::EndComms(const QByteArray& portName)
{
    return Run<long>([io = m_io, portName] { return io->End(portName); });
}

QByteArray cTrack::EchoCommandA(const QByteArray& command)
{
    return Run<QByteArray>([io = m_io, command] { return io->Echo(command); });
}

QByteArray cTrack::ReceiveInitialize(int speed)
{
    return Run<QByteArray>([io = m_io, speed] { return io->Initialize(speed); });
}

long cTrack::DownloadData(const QByteArray& header, const QByteArray& fileName)
{
    return Run<long>([io = m_io, header, fileName] { return io->Download(header, fileName); });
}

long cTrack::CloseTrackerFileA(const QByteArray& fileName)
{
    return Run<long>([io = m_io, fileName] { return io->CloseFile(fileName); });
}

void cTrack::EchoCommandAsync(const QByteArray& command)
{
    QMetaObject::invokeMethod(m_io, [this, command] {
        const QByteArray reply = m_io->Echo(command);
        emit EchoCommandDone(reply);
    }, Qt::QueuedConnection);
}

QByteArray cTrack::LastError() const
{
    return m_io->LastError();
}

bool cTrack::IsOpen() const
{
    return m_io->IsOpen();
}

void cTrack::SetTimeouts(const TrackTimeouts& timeouts)
{
    m_io->SetTimeouts(timeouts);
}

TrackTimeouts cTrack::Timeouts() const
{
    return m_io->Timeouts();
}

#include "moc_cTrack.cpp"
