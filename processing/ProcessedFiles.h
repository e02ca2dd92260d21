#pragma once
// The record of tracker files whose rows were committed (table
// ProcessedFiles). The record is written inside the pass's transaction, so
// it lands exactly when the rows do; a file found in it later is one whose
// deletion was cut off after the commit.
#include <QString>
#include <optional>

struct FileFingerprint {
    QString name;    // file name without folder
    qint64 size = 0;
    QString hash;    // SHA-256 of the content, hex
    // Of a file that carries a download's header ("*E", "*V", "*D", "*T"
    // and "}" lines, as the download writes them): the same of its
    // recordings, the lines after the header ("*" and "}" lines), which a
    // unit sends again until told to forget them, and the header's vehicle
    // (the text after "*V"). Empty when the file carries no such header or
    // no recordings.
    qint64 recordingsSize = 0;
    QString recordingsHash;
    QString headerVehicle;
};

// The download row a pass stores a file's rows under: its key, and what
// tells it from a later row given the same key. id -1: the pass stores no
// download row (data records only).
struct StoringDownload {
    qint64 id = -1;
    qint64 vehicle = -1;
    qint64 startDate = -1;
    qint64 startTime = -1;
    qint64 stopDate = -1;
    qint64 stopTime = -1;
};

// Name, size and content hash of the file; nothing when it cannot be read.
std::optional<FileFingerprint> FingerprintOf(const QString& path);

// 1 when the file is recorded as processed, 0 when not, -1 on failure.
int IsRecordedAsProcessed(const FileFingerprint& file);

// 1 when the same recordings of the same unit were stored by another pass
// whose download is still on file (a purge or the unit's removal deletes
// it; recordings stored without a download row stay stored), 0 when not or
// the file carries no download's recordings, -1 on failure. pass: the
// download the asking pass stores.
int AreRecordingsStored(const FileFingerprint& file, const StoringDownload& pass);

// Adds the file to the record on the current connection, and the
// recordings of a download's file with the unit and the download that
// stores them; false on failure.
bool RecordProcessedFile(const FileFingerprint& file, const StoringDownload& download);
