#include "processing/ProcessingSummary.h"

QString ProcessingSummaryText(const ProcessingTally& tally)
{
    // Short enough for the processing window's narrow third panel.
    return QStringLiteral("%1 stored, %2 set aside").arg(tally.Stored).arg(tally.SetAside);
}
