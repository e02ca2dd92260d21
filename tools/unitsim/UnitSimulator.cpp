/*
 * Runs a SimulatedUnit behind a pseudo-terminal. Start opens the pair and a thread running Serve,
 * which polls the master side. Serve feeds the unit each byte the host sent at the unit's
 * listening speed, under the mutex, and appends new log entries to the log file. The unit answers
 * through Wire, which writes to the master with optional pacing, pauses, or hangs up by closing
 * both ends. The accessors take the same mutex, and Stop sets the stop flag and joins the thread
 * before closing the descriptors.
 */
#include "tools/unitsim/UnitSimulator.h"

#include <QDateTime>
#include <QFile>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

int BaudOf(speed_t speed)
{
    // Any speed other than these two maps to 0, which matches no listening baud, so all such bytes
    // are ignored.
    switch (speed) {
    case B9600:
        return 9600;
    case B115200:
        return 115200;
    default:
        return 0;
    }
}

}  // namespace

class UnitSimulator::Wire : public UnitWire {
public:
    explicit Wire(UnitSimulator& sim) : m_sim(sim) {}
    void Send(const QByteArray& bytes) override
    {
        if (m_sim.m_master < 0)
            return;
        const char* data = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0 && !m_sim.m_stop) {
            const qsizetype chunk = m_sim.m_options.pace ? std::min<qsizetype>(left, 64) : left;
            const ssize_t n = ::write(m_sim.m_master, data, static_cast<size_t>(chunk));
            // The master is non-blocking, so a full host buffer comes back as EAGAIN instead of
            // blocking; any other write error drops the remaining bytes.
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                if (errno == EAGAIN) {
                    // The host's input buffer is full: go on as soon as it
                    // has read some, looking at the stop flag now and then.
                    pollfd writable{m_sim.m_master, POLLOUT, 0};
                    ::poll(&writable, 1, 5);
                    continue;
                }
                return;
            }
            data += n;
            left -= n;
            // Paced: ten bit times a byte at the speed the unit speaks.
            if (m_sim.m_options.pace) {
                // Ten bit times per byte: a 64-byte chunk at 9600 baud takes 64 × 10,000,000 /
                // 9600 = 66,666 µs.
                const qint64 us = n * 10'000'000LL / m_sim.m_unit->ListeningBaud();
                if (m_sim.m_options.passTime)
                    m_sim.m_options.passTime(us);
                else
                    std::this_thread::sleep_for(std::chrono::microseconds(us));
            }
        }
    }
    bool Pause(int ms) override
    {
        // With passTime the clock is virtual, so a pause only advances it.
        if (m_sim.m_options.passTime) {
            // The host must see the bytes before the pause at the time they
            // came, not after it: the pause begins once it has read them.
            if (!WaitUntilHostRead())
                return false;
            m_sim.m_options.passTime(ms * 1000LL);
            return true;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            if (m_sim.m_stop)
                return false;
            // Sleeping in slices of at most 20 ms keeps Stop from waiting out a long pause.
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 20)));
        }
        return !m_sim.m_stop;
    }
    void HangUp() override
    {
        // Closing both ends of our side drops the line for the host.
        ::close(m_sim.m_master);
        // Setting the descriptor to -1 also ends the byte loop in Serve and makes later Send calls
        // do nothing.
        m_sim.m_master = -1;
        if (m_sim.m_slave >= 0) {
            ::close(m_sim.m_slave);
            m_sim.m_slave = -1;
        }
        m_sim.m_hungUp = true;
    }

private:
    // Waits (looking at the stop flag) until nothing the unit sent waits
    // unread on the host's side of the terminal; false when stopping.
    bool WaitUntilHostRead()
    {
        for (;;) {
            if (m_sim.m_stop)
                return false;
            int unread = 0;
            // A closed slave or a failed ioctl counts as read, so the wait never hangs on a line
            // that is already gone.
            if (m_sim.m_slave < 0 || ::ioctl(m_sim.m_slave, FIONREAD, &unread) != 0 || unread == 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    UnitSimulator& m_sim;
};

UnitSimulator::UnitSimulator() = default;
UnitSimulator::UnitSimulator(Options options) : m_options(std::move(options)) {}

UnitSimulator::~UnitSimulator()
{
    Stop();
}

bool UnitSimulator::Start(QString* error)
{
    // A simulator that is already running is left as it is, and Start reports success.
    if (m_thread.joinable())
        return true;
    char name[256] = {};
    struct termios raw {};
    cfmakeraw(&raw);
    raw.c_cflag |= CLOCAL | CREAD;
    cfsetispeed(&raw, B9600);
    cfsetospeed(&raw, B9600);
    if (::openpty(&m_master, &m_slave, name, &raw, nullptr) != 0) {
        if (error)
            *error = QStringLiteral("openpty failed: ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    m_slavePath = QString::fromLocal8Bit(name);
    // Each Start builds a fresh unit from the options, so memory, logs and transfer state begin
    // again. SetFaults keeps the options' faults current for this.
    m_unit = std::make_unique<SimulatedUnit>(m_options.identity, m_options.memory, m_options.fixes, m_options.faults);
    m_stop = false;
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void UnitSimulator::Stop()
{
    m_stop = true;
    // Serve checks the flag at least every 50 ms of polling, and Send and Pause check it as well,
    // so the join does not wait indefinitely.
    if (m_thread.joinable())
        m_thread.join();
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    m_master = m_slave = -1;
}

QString UnitSimulator::SlavePath() const
{
    return m_slavePath;
}

QByteArray UnitSimulator::Memory() const
{
    std::lock_guard lock(m_mutex);
    // Before Start there is no unit, so the memory given in the options is returned.
    return m_unit ? m_unit->Memory() : m_options.memory;
}

QStringList UnitSimulator::Commands() const
{
    std::lock_guard lock(m_mutex);
    return m_unit ? m_unit->Commands() : QStringList();
}

QStringList UnitSimulator::Log() const
{
    std::lock_guard lock(m_mutex);
    return m_unit ? m_unit->Log() : QStringList();
}

int UnitSimulator::ListeningBaud() const
{
    std::lock_guard lock(m_mutex);
    return m_unit ? m_unit->ListeningBaud() : 9600;
}

int UnitSimulator::IgnoredBytes() const
{
    return m_ignored;
}

bool UnitSimulator::HungUp() const
{
    return m_hungUp;
}

void UnitSimulator::SetFaults(const UnitFaults& faults)
{
    std::lock_guard lock(m_mutex);
    m_options.faults = faults;
    if (m_unit)
        m_unit->SetFaults(faults);
}

void UnitSimulator::Serve()
{
    Wire wire(*this);
    std::unique_ptr<QFile> log;
    if (!m_options.logPath.isEmpty()) {
        log = std::make_unique<QFile>(m_options.logPath);
        if (!log->open(QIODevice::WriteOnly | QIODevice::Append))
            log.reset();
    }
    qsizetype logged = 0;
    while (!m_stop && m_master >= 0) {
        struct pollfd pfd {m_master, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, 50);
        // A timeout or lack of input just loops again, so the stop flag is checked at least every
        // 50 ms.
        if (ready <= 0 || !(pfd.revents & POLLIN))
            continue;
        char buffer[512];
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        // On Linux the master reports the line settings the host gave the
        // slave: bytes sent at another speed are noise to the unit.
        struct termios line {};
        // The host's speed is read once per read, so every byte of one batch is judged against the
        // same setting.
        const int hostBaud = ::tcgetattr(m_master, &line) == 0 ? BaudOf(cfgetispeed(&line)) : 0;
        std::lock_guard lock(m_mutex);
        // The m_master check stops feeding the rest of the batch once the unit has hung up.
        for (ssize_t i = 0; i < n && m_master >= 0; ++i) {
            if (hostBaud != m_unit->ListeningBaud()) {
                ++m_ignored;
                continue;
            }
            m_unit->Receive(buffer[i], wire);
        }
        if (log) {
            const QStringList& entries = m_unit->Log();
            // logged counts the entries already written, so each pass writes only new ones, each
            // stamped with the current UTC time.
            for (; logged < entries.size(); ++logged)
                log->write((QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) + QLatin1Char(' ')
                            + entries.at(logged) + QLatin1Char('\n')).toLatin1());
            log->flush();
        }
    }
}
