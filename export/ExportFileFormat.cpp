#include "export/ExportFileFormat.h"

#include "core/COM_Date.h"

#include <charconv>

namespace pontera {

ExportKind KindOfType(const QString& typeText)
{
    if (typeText.compare(QLatin1String("Number"), Qt::CaseInsensitive) == 0) return ExportKind::Number;
    if (typeText.compare(QLatin1String("Boolean"), Qt::CaseInsensitive) == 0) return ExportKind::Boolean;
    return ExportKind::Text;
}

QString ShortestNumberText(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

namespace {

QString Quoted(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out.append(QLatin1Char('"'));
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) out.append(QLatin1Char('"'));
        out.append(c);
    }
    out.append(QLatin1Char('"'));
    return out;
}

}  // namespace

QString FormatExportValue(ExportKind kind, const QString& text)
{
    if (kind == ExportKind::Number && IsNumeric(text)) return ShortestNumberText(Val(text));
    if (kind == ExportKind::Boolean) {
        if (text == QLatin1String("True")) return QStringLiteral("#TRUE#");
        if (text == QLatin1String("False")) return QStringLiteral("#FALSE#");
    }
    return Quoted(text);
}

QString FormatExportHeading(const QString& heading)
{
    return Quoted(heading);
}

QString JoinExportLine(const QStringList& formattedValues)
{
    return formattedValues.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

}  // namespace pontera
