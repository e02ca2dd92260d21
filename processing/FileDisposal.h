#pragma once
// What becomes of a tracker file after its last pass: deleted on request,
// deleted as processed (its pass committed, its old notes removed), or set
// aside in the unprocessed folder with a failure note (its pass rolled back).
#include "platform/db/cDatabase.h"
#include "processing/ProcessedFiles.h"

#include <QString>
#include <functional>

enum class FileFate {
    Untouched,   // the run was stopped: file and database as they were
    Killed,      // deleted without a note
    Processed,   // rows committed, file deleted
    StoredBefore,  // its rows stored by an earlier run or download: nothing written, file deleted
    Failed,      // rows rolled back, file set aside with its note
    NotMoved,    // failed, but could not be moved: rows rolled back, the file
                 // stays where it is with its note
};

// pass: the open transaction of the file's last pass (committed or rolled
// back here); stored: the lines whose rows were stored already, which the
// pass read and took back. Never fails towards the caller; failures are
// logged.
FileFate FinishProcessedFile(const QString& folder, db::cTransaction& pass, const StoredLines& stored = {});

// Deletes a file whose rows are stored already (by an earlier run, or from
// another file) with its failure notes, the record of a waiting copy of its
// recordings and its kept text, and logs why; writes none of its rows.
void DeleteAsAlreadyStored(const QString& path, const FileFingerprint& file, const QString& why);

// Test seam: runs as the last pass ends, before the file's fate is decided
// (where another run may take the file away).
extern std::function<void(const QString& path)> gBeforeFinishHook;

// Test seam: runs between the commit of a processed file's rows and the
// deletion of the file (where a crash would leave both).
extern std::function<void(const QString& path)> gAfterCommitHook;
