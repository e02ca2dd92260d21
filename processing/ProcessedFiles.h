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
    // The same of the recordings: the lines after the download's header
    // ("*" and "}" lines), which a unit sends again until told to forget
    // them. Empty when there are none.
    qint64 recordingsSize = 0;
    QString recordingsHash;
};

// Name, size and content hash of the file; nothing when it cannot be read.
std::optional<FileFingerprint> FingerprintOf(const QString& path);

// 1 when the file is recorded as processed, 0 when not, -1 on failure.
int IsRecordedAsProcessed(const FileFingerprint& file);

// 1 when a download with the same recordings is recorded as processed
// (recorded with withRecordings), 0 when not or the file has none, -1 on
// failure.
int AreRecordingsStored(const FileFingerprint& file);

// Adds the file to the record on the current connection, and with
// withRecordings its recordings too; false on failure.
bool RecordProcessedFile(const FileFingerprint& file, bool withRecordings = false);
