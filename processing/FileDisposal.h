#pragma once
// What becomes of a tracker file after its last pass: deleted on request,
// deleted as processed (its pass committed, its old notes removed), or set
// aside in the unprocessed folder with a failure note (its pass rolled back).
#include "platform/db/cDatabase.h"
#include "processing/ProcessedFiles.h"

#include <QString>
#include <functional>
#include <optional>

enum class FileFate {
    Untouched,   // the run was stopped: file and database as they were
    Killed,      // deleted without a note
    Processed,   // rows committed, file deleted
    StoredBefore,  // its rows stored by an earlier run or download: nothing written, file deleted
    Failed,      // rows rolled back, file set aside with its note
    NotMoved,    // failed, but could not be moved: rows rolled back, the file
                 // stays where it is with its note
};

// The transaction of a pass over a file: its write lock, taken before the
// pass asks what of the file is stored and held until the file is settled,
// and inside it what the pass writes, which can be undone with the lock
// still held (a file found stored is deleted under the lock that found it
// so).
class PassTransaction {
public:
    explicit PassTransaction(db::cDatabase& d) : m_lock(d)
    {
        if (m_lock.Active())
            m_writes.emplace(d);
    }
    bool Active() const { return m_lock.Active() && m_writes && m_writes->Active(); }
    // Undoes what the pass wrote; the lock stays.
    void UndoWrites()
    {
        if (m_writes)
            m_writes->Rollback();
    }
    bool Commit() { return m_writes && m_writes->Commit() && m_lock.Commit(); }
    void Rollback()
    {
        UndoWrites();
        m_lock.Rollback();
    }
    db::cTransaction& Lock() { return m_lock; }

private:
    db::cTransaction m_lock;
    std::optional<db::cTransaction> m_writes;
};

// pass: the open transaction of the file's last pass (committed or rolled
// back here); stored: the lines whose rows were stored already, which the
// pass read and took back. Never fails towards the caller; failures are
// logged.
FileFate FinishProcessedFile(const QString& folder, PassTransaction& pass, const StoredLines& stored = {});

// Deletes a file whose rows are stored already (by an earlier run, or from
// another file) with its failure notes, the record of a waiting copy of its
// recordings and its kept text, and logs why; writes none of its rows.
// lock: the open write transaction under which the file was found stored,
// with nothing else written in it; the file is removed before it commits
// here, so that no purge or removal commits between the answer and the
// removal.
void DeleteAsAlreadyStored(const QString& path, const FileFingerprint& file, const QString& why,
                           db::cTransaction& lock);

// Test seam: runs as the last pass ends, before the file's fate is decided
// (where another run may take the file away).
extern std::function<void(const QString& path)> gBeforeFinishHook;

// Test seam: runs between the commit of a processed file's rows and the
// deletion of the file (where a crash would leave both).
extern std::function<void(const QString& path)> gAfterCommitHook;

// Test seam: runs when a file found stored is about to be deleted as such,
// right before it is removed.
extern std::function<void(const QString& path)> gBeforeStoredFileGoesHook;
