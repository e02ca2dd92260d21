#pragma once
// Low-level steps of database repair and compaction, directly on SQLite
// files (no connection of the program may be open on them).
#include <QString>

struct sqlite3;

struct DbFileResult {
    bool ok = true;
    long number = 0;      // the suite's database error number
    QString message;
};

// Sole hold on a database file while it is repaired or compacted: as long as
// it lasts no other connection, of this program or another, can read or
// write the file. A program that opens it meanwhile waits up to its busy
// time-out: when the hold ends first, it goes on with the new content (the
// file is rewritten in place, never replaced by another file, which its open
// descriptor would not see); otherwise it fails as on any lock.
class DatabaseHold {
public:
    DatabaseHold() = default;
    ~DatabaseHold() { Release(); }
    DatabaseHold(const DatabaseHold&) = delete;
    DatabaseHold& operator=(const DatabaseHold&) = delete;

    // Takes the hold, waiting up to busyMilliseconds for other connections'
    // locks; any connection still open then refuses it (kErrLocked with
    // DatabaseInUseText()). A write-ahead log is written back, so the
    // file alone holds the whole database; nothing else changes in it.
    DbFileResult Take(const QString& path, int busyMilliseconds);
    bool Held() const { return m_db != nullptr; }
    // The hold's own connection: the one way to read the file while held.
    sqlite3* Handle() const { return m_db; }
    // Writes the database in the file source over the held one in one synced
    // transaction: all of it or, on any failure, none.
    DbFileResult WriteFrom(const QString& source);
    void Release();

private:
    sqlite3* m_db = nullptr;
};

// Why the work is refused while another connection is open.
QString DatabaseInUseText();

// "ok" when the file opens and passes SQLite's integrity check; otherwise
// not ok with the first problem found.
DbFileResult CheckDatabaseFile(const QString& path);

// Writes a new file at target from the damaged source: the shipped schema,
// then table by table the rows of the shipped tables and columns that can
// still be read (rows on unreadable pages are skipped). Nothing of the
// source's own schema text is run. rowsCopied / rowsLost count rows written
// and stretches skipped. The target must not exist.
DbFileResult RebuildDatabaseFile(const QString& source, const QString& target, long long* rowsCopied = nullptr,
                                 long long* gapsSkipped = nullptr);
// The same from the held file.
DbFileResult RebuildDatabaseFile(const DatabaseHold& source, const QString& target, long long* rowsCopied = nullptr,
                                 long long* gapsSkipped = nullptr);

// VACUUM INTO target: a compact copy of the held file. The target must not
// exist.
DbFileResult CompactDatabaseFile(const DatabaseHold& source, const QString& target);

// True when a rollback journal or write-ahead log with content, or the log's
// shared-memory file, lies beside the file: a connection is still open (or
// one ended without cleaning up).
bool HasPendingJournal(const QString& path);
// Removes empty journal side files left beside the file.
void RemoveEmptySideFiles(const QString& path);
