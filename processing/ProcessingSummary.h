#pragma once
// What a processing run did, for panel 3 of the status bars (the processing
// window's and the main window's): the window's own texts ("100 % Complete",
// "No files to process") do not say that a file failed.
#include <QString>

// What became of one file handed to processing.
enum class FileOutcome {
    Stored,       // rows committed (now or by an earlier run), file deleted
    SetAside,     // failed: in the unprocessed folder with a note
    LeftInPlace,  // still in its folder: without a note (still failing after
                  // cleaning, unreadable, or the run was stopped), or failed
                  // with its note where it could not be moved
    Skipped,      // not there: gone before processing or taken by another run
    Deleted,      // deleted without a note (its download names nobody)
};

struct ProcessingTally {
    int Stored = 0;
    int SetAside = 0;
    int LeftInPlace = 0;
    int Skipped = 0;
    int Deleted = 0;
    void Count(FileOutcome outcome);
    int Handled() const { return Stored + SetAside + LeftInPlace + Skipped + Deleted; }
};

// "2 stored, 1 set aside", followed by the files left in place, skipped or
// deleted when there are any ("…, 1 left in place").
QString ProcessingSummaryText(const ProcessingTally& tally);
