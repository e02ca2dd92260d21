/*
 * Turns field values into the export file's text. A type text chooses Number, Boolean or Text;
 * numbers are parsed by a hand-written reader and rewritten through orv::AppendPlainNumber.
 * Anything that fails to parse falls back to a quoted text. The Append forms write into a line in
 * place, and the Format forms wrap them for single values.
 */
#include "export/ExportFileFormat.h"

#include "core/COM_Date.h"
#include "core/NumberText.h"

#include <charconv>

namespace pontera {

ExportKind KindOfType(const QString& typeText)
{
    if (typeText.compare(QLatin1String("Number"), Qt::CaseInsensitive) == 0) return ExportKind::Number;
    if (typeText.compare(QLatin1String("Boolean"), Qt::CaseInsensitive) == 0) return ExportKind::Boolean;
    return ExportKind::Text;
}

namespace {

void AppendNumber(QString& out, double value)
{
    orv::AppendPlainNumber(out, value);
}

void AppendQuoted(QString& out, QStringView text)
{
    out.append(QLatin1Char('"'));
    // Text without quotes is copied whole. Otherwise each quote is doubled, so a"b becomes "a""b".
    if (!text.contains(QLatin1Char('"'))) {
        out.append(text);
    } else {
        for (const QChar c : text) {
            if (c == QLatin1Char('"')) out.append(QLatin1Char('"'));
            out.append(c);
        }
    }
    out.append(QLatin1Char('"'));
}

QString Quoted(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    AppendQuoted(out, text);
    return out;
}

}  // namespace

std::optional<double> ReadNumberText(QStringView text)
{
    // Blanks and tabs around; sign, digits, optional point and fraction,
    // optional exponent: the numbers IsNumeric accepts, read without a
    // regular expression (this runs for every number of a large file).
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && (text[b] == QLatin1Char(' ') || text[b] == QLatin1Char('\t'))) ++b;
    while (e > b && (text[e - 1] == QLatin1Char(' ') || text[e - 1] == QLatin1Char('\t'))) --e;
    // Anything longer than the 64-byte buffer after trimming goes through IsNumeric and Val
    // instead. Within the limit the buffer cannot overflow, because each byte written uses up at
    // least one character.
    if (e - b > 64) return IsNumeric(text.toString()) ? std::optional<double>(Val(text.toString())) : std::nullopt;
    char buffer[64];
    qsizetype n = 0;
    qsizetype i = b;
    auto digit = [&](qsizetype k) { return k < e && text[k] >= QLatin1Char('0') && text[k] <= QLatin1Char('9'); };
    if (i < e && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        // A leading '+' is dropped because std::from_chars does not accept it.
        if (text[i] == QLatin1Char('-')) buffer[n++] = '-';
        ++i;
    }
    int mantissaDigits = 0;
    while (digit(i)) { buffer[n++] = char(text[i++].unicode()); ++mantissaDigits; }
    if (i < e && text[i] == QLatin1Char('.')) {
        buffer[n++] = '.';
        ++i;
        while (digit(i)) { buffer[n++] = char(text[i++].unicode()); ++mantissaDigits; }
    }
    // At least one digit is needed before or after the point: ".5" reads 0.5, while "." or "e5" is
    // not a number.
    if (mantissaDigits == 0) return std::nullopt;
    if (i < e && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        buffer[n++] = 'e';
        ++i;
        if (i < e && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) buffer[n++] = char(text[i++].unicode());
        // An exponent marker needs digits after its optional sign, so "1e" and "1e+" are rejected.
        if (!digit(i)) return std::nullopt;
        while (digit(i)) buffer[n++] = char(text[i++].unicode());
    }
    // Any leftover character fails the whole text, as in "12abc".
    if (i != e) return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(buffer, buffer + n, value);
    // Values beyond the range of double are handed to Val rather than rejected.
    if (result.ec == std::errc::result_out_of_range) return Val(text.toString());
    if (result.ec != std::errc()) return std::nullopt;
    return value;
}

QString ExportNumberText(double value)
{
    QString out;
    AppendNumber(out, value);
    return out;
}

QString FormatExportValue(ExportKind kind, const QString& text)
{
    QString out;
    AppendExportValue(out, kind, text);
    return out;
}

void AppendExportValue(QString& line, ExportKind kind, QStringView text)
{
    if (kind == ExportKind::Number) {
        // A Number field whose text does not read as a number, such as "abc", is written quoted
        // like a text.
        if (const std::optional<double> number = ReadNumberText(text)) {
            AppendNumber(line, *number);
            return;
        }
    }
    if (kind == ExportKind::Boolean) {
        // Only the exact texts True and False are converted. "true" or "1" are quoted.
        if (text == QLatin1String("True")) {
            line.append(QLatin1StringView("#TRUE#"));
            return;
        }
        if (text == QLatin1String("False")) {
            line.append(QLatin1StringView("#FALSE#"));
            return;
        }
    }
    AppendQuoted(line, text);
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
