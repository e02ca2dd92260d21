#pragma once
// Durations in the report rows: whole minutes, except stops measured in
// seconds (stop gaps under a minute), which carry the marker digits "40" in
// front of their seconds (45 s -> 4045, 130 s -> 40130). This file is the
// one place that writes and reads the marker; every summary sums through
// DurationSum.

// The stored form of a stop of so many seconds.
long MarkSeconds(long seconds);
// True when a stored duration carries the marker: its decimal text starts
// with "40" and is longer than three characters. Plain minutes never do
// (a row's duration stays within its own date, under 1440 minutes).
bool IsMarkedDuration(long stored);
// The seconds of a marked duration; 0 for a plain one.
long MarkedSeconds(long stored);

// Sums stored durations: plain minutes and marked seconds apart.
struct DurationSum {
    long Minutes = 0;
    long Seconds = 0;
    void Add(long stored);
    void Add(const DurationSum& other) { Minutes += other.Minutes; Seconds += other.Seconds; }
    // The minutes, with the whole minutes of the seconds once they pass 60
    // (60 seconds or less add nothing).
    long TotalMinutes() const;
    // Minutes and seconds as a time of day HHMMSS (wraps at 24 hours).
    long AsClockNumber() const;
};
