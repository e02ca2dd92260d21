#pragma once
// What a processing run did, for panel 3 of the status bars (the processing
// window's and the main window's): the window's own texts ("100 % Complete",
// "No files to process") do not say that a file failed.
#include <QString>

struct ProcessingTally {
    int Stored = 0;
    int SetAside = 0;  // failed: moved to the unprocessed folder with a note
    void Count(long result) { ++(result == 0 ? Stored : SetAside); }
    int Handled() const { return Stored + SetAside; }
};

// "2 stored, 1 set aside": files stored, files set aside (their notes are
// listed under Resubmit).
QString ProcessingSummaryText(const ProcessingTally& tally);
