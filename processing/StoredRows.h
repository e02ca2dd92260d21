#pragma once
// The rows keyed in at the unit (job, time and odometer entries, unissued
// entries, inventory updates, marked locations) that are on file before the
// pass in hand. A unit's recordings can reach processing twice, the second
// time as the beginning of a longer file or as a copy of one that is stored
// already (made by hand, or a transfer cut off): a record whose row is on
// file is not written again, just as a point that is on file is not. Rows
// are matched one to one, so a file that holds a record twice stores it
// twice. Also what the pass wrote and found on file, to tell a file that
// adds nothing.
#include "platform/db/cDatabase.h"

namespace storedrows {

enum class Table { JobTime, UnIssued, Inventory, Mark };

// While it lives, the pass in hand matches its rows against those on file
// when it began. Begun inside the pass's write transaction, so that no
// other run writes meanwhile.
class PassScope {
public:
    PassScope();
    ~PassScope();
    PassScope(const PassScope&) = delete;
    PassScope& operator=(const PassScope&) = delete;
};

// The row the pass is about to write, its values in the order of the
// table's compared columns (every column but the key, the download and the
// export state; see StoredRows.cpp). 1: a row alike was on file before the
// pass and no earlier row of the pass was matched to it; it is matched to
// this one now, and this one is not written. 0: write it (no pass in hand,
// no such row, or a row without a date and time or with one the clocks
// show twice, which cannot be told from another entry of its kind). -1:
// the rows on file could not be read.
int Take(Table table, const db::Params& row);

// A local date (YYYYMMDD) and time (HHMMSS) the clocks show twice, in the
// hour before they go back: it names two moments an hour apart, and a
// point, reading or row alike on file may be of the other pass (a van
// parked through the change), so none there is taken for a copy by its
// values. Judged by the zone in force when the pass first asks.
bool ShownTwice(qlonglong date, qlonglong time);

// What the pass did with a point, a reading or a row keyed in at the unit.
void NoteWritten();
void NoteFoundStored();
// After the stored beginning of a file was read and its rows taken back:
// only what follows it counts.
void ForgetNotes();
// Some of what the pass read was on file already and none of it was
// written: the file adds nothing.
bool PassAddsNothing();

}  // namespace storedrows
