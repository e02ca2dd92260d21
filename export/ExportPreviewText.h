#pragma once
// The text preview of the export window: the lines as the file will hold
// them (without their line ends).
#include <QString>
#include <QStringList>

namespace pontera {

// "A","B"
QString PreviewHeadingText(const QStringList& headings);
// One record line from the cell texts and the fields' type texts.
QString PreviewLineText(const QStringList& cells, const QStringList& types);
// Status after a preview: "First 20 records out of N found" or "N  Record(s) found".
QString PreviewSummaryText(long count);

}  // namespace pontera
