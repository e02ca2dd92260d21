#include "export/ExportPreviewText.h"

#include "core/COM_Date.h"

namespace pontera {

namespace {
QString Apostrophed(const QString& text)
{
    return QStringLiteral("''") + text + QStringLiteral("''");
}
}  // namespace

QString PreviewHeadingText(const QStringList& headings)
{
    QString text;
    for (qsizetype i = 0; i < headings.size(); ++i) {
        if (i > 0) text += QStringLiteral(" , ");
        text += Apostrophed(headings.at(i));
    }
    return text;
}

QString PreviewLineText(const QStringList& cells, const QStringList& types)
{
    QString line;
    for (qsizetype c = 0; c < cells.size(); ++c) {
        const QString& cell = cells.at(c);
        const QString type = c < types.size() ? types.at(c) : QString();
        const bool number = type.compare(QLatin1String("Number"), Qt::CaseInsensitive) == 0 && IsNumeric(cell);
        const bool boolean = cell == QLatin1String("True") || cell == QLatin1String("False");
        const bool last = c == cells.size() - 1;
        if (number) line += cell;
        else if (boolean && (!last || type.compare(QLatin1String("Boolean"), Qt::CaseInsensitive) == 0))
            line += QLatin1Char('#') + cell + QLatin1Char('#');
        else line += Apostrophed(cell);
        if (!last) line += QStringLiteral(" , ");
    }
    return line;
}

QString PreviewSummaryText(long count)
{
    if (count >= 20) return QStringLiteral("First 20 records out of ") + QString::number(count) + QStringLiteral(" found");
    return QString::number(count) + QStringLiteral("  Record(s) found");
}

}  // namespace pontera
