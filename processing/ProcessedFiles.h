#pragma once
// The record of tracker files whose rows were committed (table
// ProcessedFiles). The record is written inside the pass's transaction, so
// it lands exactly when the rows do; a file found in it later is one whose
// deletion was cut off after the commit. A file, and the recordings of a
// download's file, count as stored only while the download that stored
// them is on file: a purge or the unit's removal takes it, and they are
// then stored again, all but their job, time, inventory and mark rows,
// which neither deletes.
#include <QString>
#include <functional>
#include <limits>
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
    // Bytes and lines before the recordings.
    qint64 headerSize = 0;
    qint64 headerLines = 0;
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

// Lines of a file whose rows are stored already, numbered as the processing
// loop counts them (from 1, empty lines included).
struct StoredLines {
    qint64 first = 0;
    qint64 count = 0;
    bool Holds(qint64 line) const { return count > 0 && line >= first && line < first + count; }
    static StoredLines All() { return StoredLines{1, std::numeric_limits<qint64>::max() - 1}; }
};

// What of a file an earlier pass stored. rows: a beginning of its
// recordings stored under a download still on file (all their rows are
// there). dataRecords: the lines whose job, time, inventory and mark rows
// are on file, as neither a purge nor the unit's removal deletes those
// rows: every line when the same file or recordings were stored under a
// download that is gone since, else the longest beginning of its
// recordings stored before; it holds the lines of rows.
struct StoredBeginning {
    StoredLines rows;
    StoredLines dataRecords;
    // The file itself (name, size and content) is recorded as processed
    // and what it stored is on file: nothing of it is to be written.
    bool wholeFile = false;
};

// Name, size and content hash of the file; nothing when it cannot be read.
// serveEvents, when given, is called after every few megabytes read.
std::optional<FileFingerprint> FingerprintOf(const QString& path, const std::function<void()>& serveEvents = {});

// Runs move, which moves from to to and gives 0 or an error number, and
// returns what it gives. The fingerprint last taken, when it is of from as
// it is now, then stands for to, which is not read again: a rename keeps
// the content. A file copied or written on the way is read anew.
int MoveKeepingFingerprint(const QString& from, const QString& to, const std::function<int()>& move);

// 1 when the file (name, size and content) is recorded as processed and
// what it stored is still on file: its download, or, for a file that
// stored data records alone, those rows, which neither a purge nor a
// removal deletes. 0 when not, -1 on failure.
int IsRecordedAsProcessed(const FileFingerprint& file);

// 1 when the same recordings of the same unit were stored by another pass
// whose download is still on file, whether as a transfer of their own or
// as the first part of a longer one (recordings stored without a download
// row stay stored), 0 when not or the file carries no download's
// recordings, -1 on failure. pass: the download the asking pass stores.
int AreRecordingsStored(const FileFingerprint& file, const StoringDownload& pass);

// What of the file is stored already: the file itself (as
// IsRecordedAsProcessed tells), the lines of the longest beginning of its
// recordings that are recordings of the same unit stored (shorter than its
// own, their download on file), and the lines whose data records were
// stored. 1 found, 0 none, -1 on failure (the file could not be read
// either). Asked inside the transaction that writes the file's rows, so
// that what another run commits meanwhile is seen.
int FindStoredBeginning(const QString& path, const FileFingerprint& file, StoredBeginning& found);

// Adds the file to the record on the current connection, and the
// recordings of a download's file with the unit and the download that
// stores them, with the copies of earlier transfers of the unit they begin
// with; the copies are then no longer waiting. False on failure.
bool RecordProcessedFile(const QString& path, const FileFingerprint& file, const StoringDownload& download);

// A copy of these recordings no longer waits (they are stored); on the
// current connection. Its record still names the unit. False on failure.
bool ForgetDownloadCopy(const FileFingerprint& file);

// Before a download's file is handed on: records, in a synced commit of
// its own, that a copy of the recordings of the unit with this serial (the
// one the download talked to) waits to be stored. The unit may send them
// again as the first part of a longer transfer that is stored first; the
// copy then counts as stored with it. The copy counts as that unit's
// recordings whichever unit its vehicle shows when it is processed. False
// on failure, and when the connection is inside another transaction (the
// record would not be durable at once); error then says why.
bool RecordDownloadCopy(const QString& path, const QString& serial, QString* error = nullptr);
