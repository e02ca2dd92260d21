/*
 * Converts stored pinpoint values into what the record fields show, judges typed and pasted
 * characters, and builds the prefix search and the drive-path parsing the window uses. IsBlank
 * makes Null, invalid and whitespace-only values count as empty throughout.
 */
#include "locations/PinpointFields.h"

#include "core/COM_Date.h"
#include "core/COM_Mapping.h"

#include <cmath>
#include <cstdlib>

namespace {
bool IsBlank(const QVariant& value)
{
    return value.isNull() || !value.isValid() || value.toString().trimmed().isEmpty();
}
}  // namespace

QString CoordinateDmsText(const QVariant& value)
{
    if (IsBlank(value)) return QStringLiteral("0");
    // nearbyint rounds half to even in the default rounding mode.
    long long s = static_cast<long long>(std::nearbyint(value.toDouble() * 3600.0));
    // Example: -97.5 gives -351000 seconds. The sign is written first and then removed, leaving 97
    // degrees; the 1800 seconds left over make 30 minutes, with 0 seconds.
    QString text;
    if (s < 0) {
        text = QStringLiteral("-");
        s = -s;
    }
    text += QString::number(s / 3600) + QChar(0x00B0) + QString::number((s % 3600) / 60) + QLatin1Char('\'')
          + QString::number(s % 60) + QLatin1Char('"');
    return text;
}

QString PinpointZipText(const QVariant& stored)
{
    if (IsBlank(stored)) return kEmptyZipText;
    const QString text = stored.toString();
    const QString trimmed = text.trimmed();
    // "12345" becomes "12345-    ", and a six-character value such as "12345-" gets four spaces;
    // both fit the ten-character layout of the mask. Values of other lengths come back untrimmed,
    // as stored.
    if (trimmed.size() == 5) return trimmed + QStringLiteral("-    ");
    if (trimmed.size() == 6) return trimmed + QStringLiteral("    ");
    return text;
}

int DeviationPositionOf(const QVariant& field2, bool* ok)
{
    if (ok) *ok = true;
    // A blank value is a valid "no step". Only a non-numeric text sets ok to false; a number out
    // of range gives -1 with ok still true.
    if (IsBlank(field2)) return -1;
    const QString text = field2.toString().trimmed();
    if (!IsNumeric(text)) {
        if (ok) *ok = false;
        return -1;
    }
    const long position = CIntRound(Val(text));
    if (position < 0 || position >= kDeviationStepCount) return -1;
    return static_cast<int>(position);
}

int StateEntryIndex(const QStringList& entries, const QVariant& stored)
{
    if (IsBlank(stored)) return -1;
    const QString value = stored.toString();
    // The untrimmed stored value is compared exactly, so a value with spaces around it matches no
    // entry; the first equal entry wins.
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i] == value) return i;
    return -1;
}

KeyFilterAction FilterTypedCharacter(int code, bool fieldEmpty)
{
    if (code >= '0' && code <= '9') return KeyFilterAction::Accept;
    if (code == 32) return fieldEmpty ? KeyFilterAction::DropSilently : KeyFilterAction::AcceptSpace;
    if (code == 8 || code == 9 || code == 10) return KeyFilterAction::Accept;
    if (code == 13) return KeyFilterAction::MoveFocusOn;
    // Codes 96, 126 and above, and the control codes not handled above, are refused.
    if ((code >= 33 && code <= 47) || (code >= 58 && code <= 95) || (code >= 97 && code <= 125))
        return KeyFilterAction::Accept;
    return KeyFilterAction::RefuseWithMessage;
}

bool IsPinpointFieldText(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 32 || FilterTypedCharacter(c.unicode(), false) == KeyFilterAction::RefuseWithMessage)
            return false;
    return true;
}

QString LikePrefixPattern(const QString& text)
{
    QString pattern;
    pattern.reserve(text.size() + 2);
    for (const QChar c : text) {
        // Example: "A_1%" becomes "A\_1\%%". The text is not trimmed, so typed spaces must match
        // too.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) pattern += QLatin1Char('\\');
        pattern += c;
    }
    return pattern + QLatin1Char('%');
}

PinpointSearch BuildPinpointSearch(const QString& name, const QString& address1)
{
    PinpointSearch search;
    const bool hasName = !name.trimmed().isEmpty();
    const bool hasAddress = !address1.trimmed().isEmpty();
    const QString nameClause = QStringLiteral("LocationName LIKE ? ESCAPE '\\'");
    const QString addressClause = QStringLiteral("Address1 LIKE ? ESCAPE '\\'");
    if (hasName && hasAddress) {
        search.where = nameClause + QStringLiteral(" AND ") + addressClause;
        search.params = {LikePrefixPattern(name), LikePrefixPattern(address1)};
    } else if (hasName) {
        search.where = nameClause;
        search.params = {LikePrefixPattern(name)};
    } else if (hasAddress) {
        search.where = addressClause;
        search.params = {LikePrefixPattern(address1)};
    }
    return search;
}

QString StripDriveLabel(const QString& text, bool* ok)
{
    if (ok) *ok = true;
    const int open = text.indexOf(QLatin1Char('['));
    if (open < 0) return text;
    const int close = text.indexOf(QLatin1Char(']'), open + 1);
    if (close < 0) {
        if (ok) *ok = false;
        return QString();
    }
    // Example: "E:/ [Backup]" gives "E:/". Without a "[" the text comes back untrimmed.
    return text.left(open).trimmed() + text.mid(close + 1).trimmed();
}
