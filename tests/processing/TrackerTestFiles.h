#pragma once
// File helpers of the scanner and cleaner tests.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace trackertest {

// Every byte of a file; "<unreadable>" when it cannot be opened.
inline QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return f.readAll();
}

// Path of a fixture file under tests/processing/data.
inline QString DataFile(const QString& name)
{
    return QStringLiteral(ORV_TEST_DATA_DIR "/") + name;
}

// Coordinate fields, hemisphere letters included, that no unit writes as a
// position: read as they stand, each would be a false one. A point that
// carries them is dropped by the cleaner and refused by the point reader.
struct DamagedPosition {
    const char* fields;
    const char* what;
};
inline constexpr DamagedPosition kDamagedPositions[] = {
    {"-000.5000,N,01131.0000,E", "a sign inside the latitude"},
    {"4807.0381,N,-0007.1234,W", "a sign inside the longitude"},
    {"9500.0000,N,01131.0000,E", "a latitude of 95 degrees"},
    {"4807.0381,N,19000.0000,E", "a longitude of 190 degrees"},
    {"4899.9999,N,01131.0000,E", "minutes of 99.9999"},
    {"4807.0381,N,01160.0000,E", "minutes of 60"},
    {"9000.0001,S,01131.0000,E", "a ten-thousandth of a minute past the pole"},
    {"4807.0381,N,18000.0001,W", "a ten-thousandth of a minute past the date line"},
    {"0000.0000,N,01131.0000,E", "a field of zeros (no fix)"},
};

}  // namespace trackertest
