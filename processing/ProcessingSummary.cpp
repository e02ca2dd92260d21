/*
 * Counts what became of each file of a processing run and turns the counts into the short text for
 * the third status-bar panel. Count is called once per file, then ProcessingSummaryText reads the
 * finished tally.
 */
#include "processing/ProcessingSummary.h"

void ProcessingTally::Count(FileOutcome outcome)
{
    switch (outcome) {
    case FileOutcome::Stored: ++Stored; break;
    case FileOutcome::SetAside: ++SetAside; break;
    case FileOutcome::LeftInPlace: ++LeftInPlace; break;
    case FileOutcome::Skipped: ++Skipped; break;
    case FileOutcome::Deleted: ++Deleted; break;
    }
}

QString ProcessingSummaryText(const ProcessingTally& tally)
{
    // Short enough for the processing window's narrow third panel: the rarer
    // outcomes only when they happened.
    QString text = QStringLiteral("%1 stored, %2 set aside").arg(tally.Stored).arg(tally.SetAside);
    // A tally of 2 stored, 1 set aside and 1 skipped gives "2 stored, 1 set aside, 1 skipped"; a
    // zero count of a rarer outcome adds nothing.
    if (tally.LeftInPlace > 0) text += QStringLiteral(", %1 left in place").arg(tally.LeftInPlace);
    if (tally.Skipped > 0) text += QStringLiteral(", %1 skipped").arg(tally.Skipped);
    if (tally.Deleted > 0) text += QStringLiteral(", %1 deleted").arg(tally.Deleted);
    return text;
}
