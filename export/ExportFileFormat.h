#pragma once
// The export file's line format: values separated by bare commas, lines
// ended by CR LF. Numbers are written bare (C locale, plain decimal
// digits), Booleans as #TRUE#/#FALSE#, everything else in double quotes
// with inner quotes doubled; line breaks stay inside the quotes.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace pontera {

enum class ExportKind { Number, Boolean, Text };

// "Number" and "Boolean" in any letter case; every other type text is Text.
ExportKind KindOfType(const QString& typeText);
// The value of a text that reads as a number (as IsNumeric reads it).
std::optional<double> ReadNumberText(QStringView text);
// A number as the file and the preview carry it: its decimal text, never an
// exponent, cut to the 15 significant digits a database value holds, so
// that 38 + 30.0123/60 reads 38.500205 and not 38.500205000000005.
QString ExportNumberText(double value);
// One value as it stands in the file.
QString FormatExportValue(ExportKind kind, const QString& text);
// The same, appended to a line being built (no temporary texts).
void AppendExportValue(QString& line, ExportKind kind, QStringView text);
// A heading is always a text.
QString FormatExportHeading(const QString& heading);
// Joined values with the closing CR LF.
QString JoinExportLine(const QStringList& formattedValues);

}  // namespace pontera
