#pragma once
// The simulated unit on a pseudo-terminal: the host opens SlavePath() as it
// would a serial device. Runs on a thread of its own, so tests and the
// benchmark use it in-process; the unitsim program wraps it.
#include "tools/unitsim/SimulatedUnit.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class UnitSimulator {
public:
    struct Options {
        UnitIdentity identity;
        QByteArray memory;          // whole CR LF lines in tracker-file syntax
        QList<QByteArray> fixes;    // replies to "R"; empty: the drive replayed
        UnitFaults faults;
        QString logPath;            // each command and reply; empty: none
        bool pace = false;          // the nominal line rate
        // Time the test controls: when set, the unit's waits (its paced
        // bytes, trickles and late replies) move this clock on by their
        // length in microseconds instead of passing, each once the host
        // has read what came before it.
        std::function<void(qint64 us)> passTime;
    };

    UnitSimulator();
    explicit UnitSimulator(Options options);
    ~UnitSimulator();
    UnitSimulator(const UnitSimulator&) = delete;
    UnitSimulator& operator=(const UnitSimulator&) = delete;

    // Opens the pseudo-terminal (raw at once) and starts serving. False with
    // the system's reason when the terminal cannot be made.
    bool Start(QString* error = nullptr);
    void Stop();
    QString SlavePath() const;

    // What the unit holds and has heard (safe while it serves).
    QByteArray Memory() const;
    QStringList Commands() const;
    QStringList Log() const;
    int ListeningBaud() const;
    int IgnoredBytes() const;
    bool HungUp() const;
    void SetFaults(const UnitFaults& faults);

private:
    class Wire;
    void Serve();

    Options m_options;
    mutable std::mutex m_mutex;
    std::unique_ptr<SimulatedUnit> m_unit;
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_hungUp{false};
    std::atomic<int> m_ignored{0};
};
