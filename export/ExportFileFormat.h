#pragma once
// The export file's line format: values separated by bare commas, lines
// ended by CR LF. Numbers are written bare (C locale, the shortest decimal
// that reads back), Booleans as #TRUE#/#FALSE#, everything else in double
// quotes with inner quotes doubled; line breaks stay inside the quotes.
#include <QString>
#include <QStringList>
#include <vector>

namespace pontera {

enum class ExportKind { Number, Boolean, Text };

// "Number" and "Boolean" in any letter case; every other type text is Text.
ExportKind KindOfType(const QString& typeText);
// Shortest decimal text of a double that reads back to the same value.
QString ShortestNumberText(double value);
// One value as it stands in the file.
QString FormatExportValue(ExportKind kind, const QString& text);
// A heading is always a text.
QString FormatExportHeading(const QString& heading);
// Joined values with the closing CR LF.
QString JoinExportLine(const QStringList& formattedValues);

}  // namespace pontera
