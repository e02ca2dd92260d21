/*
 * Turns a database file length into the status bar text and the caution decision. Both
 * DatabaseSizeText and DatabaseSizeNeedsCaution divide the bytes by 1024 and compare the KB value
 * with the same limits, so the text and the caution never disagree.
 */
#include "core/DatabaseSizeText.h"

#include <cmath>

namespace {
constexpr double kRoutineKB = 500000.0;
constexpr double kCautionKB = 700000.0;

// "###,###": rounded to whole KB with thousands separators, independent of
// the machine's locale.
QString GroupedKB(double kb)
{
    const qint64 whole = static_cast<qint64>(std::llround(kb));
    QString digits = QString::number(whole);
    // Commas go in from the right every three digits: "1234567" gets one at index 4, then at index
    // 1, giving "1,234,567".
    for (int i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(','));
    return digits;
}
}  // namespace

QString DatabaseSizeText(qint64 bytes)
{
    const double kb = static_cast<double>(bytes) / 1024.0;
    const QString n = GroupedKB(kb);
    // Exactly 500,000 KB still counts as plain size. Only this text ends in a blank.
    if (kb <= kRoutineKB) return QStringLiteral("Database Size - ") + n + QStringLiteral(" KB ");
    if (kb < kCautionKB) return QStringLiteral("Routine Database Maintenance Needed - ") + n + QStringLiteral(" KB");
    return QStringLiteral("CAUTION - DB Maintenance Needed - ") + n + QStringLiteral(" KB");
}

bool DatabaseSizeNeedsCaution(qint64 bytes)
{
    return static_cast<double>(bytes) / 1024.0 >= kCautionKB;
}

QString DatabaseSizeCautionText()
{
    return QStringLiteral(
        "Your Database is reaching the maximum size limit. Maintenance is necessary to continue adding records.");
}

QString DatabaseSizeCautionTitle() { return QStringLiteral("Caution"); }
