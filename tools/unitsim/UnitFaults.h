#pragma once
// Faults the simulated unit plays, set by a test or by a script file (one
// fault a line, as the program's options without "--"; see ParseFaultLine).
#include <QByteArray>
#include <QList>
#include <QString>
#include <map>

struct UnitFaults {
    // Commands are named by their letter ("L", "?", "H", "D", ...).
    std::map<QByteArray, bool> silent;          // never answers this command
    int silentFrom = 0;                         // answers nothing from the n-th command on (1 = first)
    std::map<QByteArray, QByteArray> reply;     // answers this text (and CR) instead
    std::map<QByteArray, QList<QByteArray>> replies;  // answers these in turn, then as usual
    std::map<QByteArray, QByteArray> garbage;   // answers these bytes as they are, no CR
    std::map<QByteArray, int> lateMs;           // answers after this many milliseconds
    int stallInBuffer = 0;                      // download buffer n stops half way
    int hangUpInBuffer = 0;                     // the line drops half way through buffer n
    int badCrcBuffer = 0;                       // buffer n carries a wrong CRC
    bool wrongTotals = false;                   // END states a wrong length
    bool noAck = false;                         // "A" is not answered
    bool lostAck = false;                       // "A" is carried out, its reply lost
    bool endless = false;                       // never ENDs: the memory is sent again and again
    int trickleMs = 0;                          // a buffer's bytes one at a time, this far apart
    int frameBytes = 0;                         // frames of up to this many bytes, not the buffer's
    bool highOnly = false;                      // starts listening at 115200 only
};

// One fault from a script line or option: "silent L", "silent-from 3",
// "reply ?=Error 3", "replies L=X|xL", "garbage L", "late V=3000", "stall 2", "hangup 2",
// "bad-crc 1", "wrong-totals", "no-ack", "lost-ack", "high-only", "endless", "trickle 2000",
// "frame-bytes 65536". False (and error) for
// a line it does not know.
bool ParseFaultLine(const QString& line, UnitFaults& faults, QString* error = nullptr);
// Reads a script file of such lines ("#" starts a comment line).
bool ReadFaultScript(const QString& path, UnitFaults& faults, QString* error = nullptr);
