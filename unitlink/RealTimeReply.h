#pragma once
// How the real-time poll reads the unit's answer to "R": what kind of answer
// it is, and the fix's coordinates in signed decimal degrees.
#include <QByteArray>
#include <QString>

enum class RealTimeReplyKind {
    Empty,           // nothing came
    Fix,             // a fix with its eight fields
    FixWrongFields,  // shaped like a fix, but not seven commas
    NoFix,           // the unit answers but has no fix yet
    Unrecognised,
};

RealTimeReplyKind ClassifyRealTimeReply(const QByteArray& reply);

struct RealTimeFix {
    enum class Outcome { Ok, NotANumber, OffTheEarth } outcome = Outcome::NotANumber;
    double latitude = 0;
    double longitude = 0;
};
// Reads the coordinates of a reply classified as a fix. NotANumber: a field
// that does not read as a number; OffTheEarth: a hemisphere letter other than
// N, S, E, W, or a value beyond 90 or 180 degrees.
RealTimeFix ReadRealTimeFix(const QByteArray& reply);

// Degrees and minutes (DDDMM.MMMM) to decimal degrees: the whole hundreds
// are the degrees, the rest the minutes (also below 100: 0045.5 is 45.5').
// ok is false for a text that is not a number.
double ConvertDegMin2Decimal(const QString& text, bool* ok = nullptr);
