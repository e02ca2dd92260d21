#pragma once
// The road of one tracker file through processing: read it line by line,
// interpret and store every record in one transaction per pass, clean it
// and read it again when the first pass fails on bad data, then delete it
// as processed or set it aside with a failure note.
#include "processing/ProcessingProgress.h"
#include "processing/ProcessingState.h"
#include "processing/ProcessingSummary.h"

#include <QString>
#include <functional>

// Processes folder + fileName (the caller has set gsProcessFileName to the
// same name). Returns the result of ProcessGPSFile, or -1 (as that gives)
// when the file was not there: 0 only for a file processed.
long ProcessCurrentFile(const QString& fileName, const QString& folder, ProcessingProgress* window);

// Processes folder + gsProcessFileName. Returns 0 only when the file was
// processed and deleted; otherwise the negative result code of the file
// (-1 when it was not found, could not be read, or the run was stopped).
long ProcessGPSFile(const QString& folder, ProcessingProgress* window);

// What became of the file of the last ProcessCurrentFile or ProcessGPSFile
// (their results do not tell a file left in place from one set aside).
FileOutcome LastFileOutcome();
// The file of the last ProcessCurrentFile or ProcessGPSFile was deleted as
// stored by an earlier run or download: nothing of it was written.
bool LastFileWasStoredBefore();

// The pass loop behind ProcessGPSFile; returns 0.
long CycleRead(const QString& folder, ProcessingProgress* window);

// Test seam: runs in each pass once it has looked up, under its write
// lock, what of the file is stored already.
extern std::function<void(const QString& path)> gAfterStoredLookupHook;

// Has the cleaner rewrite the file in place, its text before kept first;
// false when it could not (a text that cannot be kept: not cleaned).
bool CleanGPSFile(const QString& path);
