#pragma once
// Gives one line of a tracker file its meaning: header and identification
// lines fill the download's working records, data lines are stored.
#include <QStringList>

// fields: the scanner's list for the line (element 0 = field count).
// Returns 0 when the line was taken, passed over or stored; the file's
// negative result code when the pass must stop.
long InterpretRecord(const QStringList& fields, long& lineNumber, int percentage);
