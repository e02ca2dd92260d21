/*
 * Builds the preview lines with the same value formatting as the file, joined by commas and
 * without a line end, plus the record-count summary.
 */
#include "export/ExportPreviewText.h"

#include "export/ExportFileFormat.h"

namespace pontera {

QString PreviewHeadingText(const QStringList& headings)
{
    QStringList values;
    for (const QString& heading : headings) values << FormatExportHeading(heading);
    return values.join(QLatin1Char(','));
}

QString PreviewLineText(const QStringList& cells, const QStringList& types)
{
    QString line;
    for (qsizetype c = 0; c < cells.size(); ++c) {
        if (c > 0) line += QLatin1Char(',');
        // Cells past the end of types get an empty type text and are written as Text.
        AppendExportValue(line, KindOfType(c < types.size() ? types.at(c) : QString()), cells.at(c));
    }
    return line;
}

QString PreviewSummaryText(long count)
{
    // From 20 up, the text reports the 20 shown out of the total.
    if (count >= 20) return QStringLiteral("First 20 records out of ") + QString::number(count) + QStringLiteral(" found");
    return QString::number(count) + QStringLiteral("  Record(s) found");
}

}  // namespace pontera
