#include "processing/ProcessingSummary.h"

QString ProcessingSummaryText(const ProcessingTally& tally)
{
    QString text = QStringLiteral("%1 %2 stored, %3 set aside")
                       .arg(tally.Stored)
                       .arg(tally.Stored == 1 ? QStringLiteral("file") : QStringLiteral("files"))
                       .arg(tally.SetAside);
    // The failed files' notes are listed in the window's Resubmit view.
    if (tally.SetAside > 0) text += QStringLiteral(" (see Resubmit)");
    return text;
}
