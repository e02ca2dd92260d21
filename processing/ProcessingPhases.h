#pragma once
// Where the time of the last processed file went, for the benchmarks: the
// content check before the run, the scan that copies and counts the file,
// the records read and written, and the end (record of the file, commit
// with its sync).
#include <QtGlobal>

struct ProcessingPhases {
    qint64 checkNs = 0;
    qint64 scanNs = 0;
    qint64 recordsNs = 0;
    qint64 finishNs = 0;
};

extern ProcessingPhases gProcessingPhases;
