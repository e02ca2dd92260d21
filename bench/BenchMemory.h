#pragma once
// Peak resident memory of a benchmark run, in MB (VmHWM), and its reset so
// that set-up work (making a database hashes its password with a deliberately
// memory-hard function) stays out of the figure.
#include <QFile>
#include <sys/resource.h>

inline void ResetPeakRss()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

inline double PeakRssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    // Without the status file: the peak of the whole run.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}
