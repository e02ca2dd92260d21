#pragma once
// Repairs a damaged tracker file so that processing can read it again.
//
// Removes NUL characters and noise, recovers records run together on one
// line, drops records that fail their checks or go back in time, keeps one
// power-on marker where several follow each other and rebuilds ignition
// records whose own date or time was damaged. A point is checked in the
// layout of the unit's version, as the last version line kept gives it.
//
// The file is read and cleaned line by line and the cleaned text goes to a
// new file (the work copy, dest) that replaces the original only when the
// whole clean succeeded. On any failure the original stays as it was, byte
// for byte, and AnalizeFile returns false.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <functional>
#include <memory>

class QFile;

class cFileAnalizer {
public:
    // Vehicle number of the unit with a serial number, > 0 when a vehicle is
    // registered to it.
    using VehicleLookup = std::function<long(const QString& serial)>;

    // ReadResult values.
    static constexpr qint16 kRead = 0;
    static constexpr qint16 kReadError = 1;
    static constexpr qint16 kFileMissing = 10;
    static constexpr qint16 kFileEmpty = 11;
    // WriteResult values.
    static constexpr int kWritten = 0;
    static constexpr int kWorkCopyFailed = 1;    // the cleaned copy could not be made
    static constexpr int kReplaceFailed = 2;     // the original could not be replaced
    static constexpr int kNotReplaced = 3;       // BeforeReplace said no

    // Serial numbers are looked up in the unit table (GetVehicleFromTracker)
    // unless another lookup is given.
    cFileAnalizer();
    explicit cFileAnalizer(VehicleLookup vehicleLookup);
    ~cFileAnalizer();
    cFileAnalizer(const cFileAnalizer&) = delete;
    cFileAnalizer& operator=(const cFileAnalizer&) = delete;

    // Result of reading the raw file: 0 read, 10 missing, 11 empty, 1 error.
    qint16 ReadResult = kRead;
    qint32 LinesRead = 0;
    qint32 LinesWritten = 0;
    // Result of writing: 0 the cleaned file is in place, else a failure
    // (the original untouched). ErrorText says why a read or a write failed.
    int WriteResult = kWritten;
    QString ErrorText;
    // Runs once the cleaned copy is written and on disk, before it replaces
    // the source; false keeps the source as it was (WriteResult kNotReplaced).
    std::function<bool(const QString& cleanedCopy)> BeforeReplace;

    // Cleans source, using dest as the new file that replaces it. True when
    // the file was read, cleaned and replaced.
    bool AnalizeFile(const QString& source, const QString& dest);

    // The work copy beside source: its path followed by "_temp", or, where
    // that name would be too long for the file system, the name's first
    // characters and a hash of the whole name followed by "_temp".
    static QString WorkCopyOf(const QString& source);

    // The day the future-date test compares with (default: the system date).
    void SetToday(const QDate& today);

private:
    struct Walk;

    bool ReplaceOriginal(const QString& source, const QString& dest);
    void Fail(int code, const QString& text);

    VehicleLookup m_vehicleLookup;
    QDate m_today;
};
