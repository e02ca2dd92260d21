#pragma once
// A number as a person writes it: decimal digits with an optional point,
// never an exponent, never a locale's separators. Files, pages, windows,
// messages and the settings file all write numbers through here.
#include <QString>
#include <string>

namespace orv {

// Cut to the 15 significant digits a stored double holds, trailing zeros
// dropped: 100000 -> "100000", 0.00001 -> "0.00001", 1e15 ->
// "1000000000000000", 38.500205000000005 -> "38.500205", -0 -> "0".
// Not-a-number and infinities, which no stored value is, come out as
// "NaN", "Infinity" and "-Infinity".
QString PlainNumberText(double value);
// The same appended to a text being built (no temporary), for hot loops.
void AppendPlainNumber(QString& out, double value);
// The same as Latin-1 bytes, for code that writes files without Qt texts.
std::string PlainNumberBytes(double value);
// Every digit the value needs to read back exactly, still without an
// exponent: for a value that is kept, not only shown (0.1 + 0.2 ->
// "0.30000000000000004").
QString ExactNumberText(double value);

}  // namespace orv
