#pragma once
// Low-level steps of database repair and compaction, directly on SQLite
// files (no connection of the program may be open on them).
#include <QString>

struct DbFileResult {
    bool ok = true;
    long number = 0;      // the suite's database error number
    QString message;
};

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

// VACUUM INTO target: a compact copy of source. The target must not exist.
DbFileResult CompactDatabaseFile(const QString& source, const QString& target);

// True when a rollback journal or write-ahead log with content, or the log's
// shared-memory file, lies beside the file: a connection is still open (or
// one ended without cleaning up).
bool HasPendingJournal(const QString& path);
// Removes empty journal side files left beside the file.
void RemoveEmptySideFiles(const QString& path);
