/*
 * Picks the message box and status panel texts for a failed read from the data type, the step and
 * whether the read is by date. Probe failures are settled first, with the database's description
 * added after a CR to the GPS and location messages. Other steps go to a helper per type, and GPS,
 * map location and pinpoint reads fall to the shared common-location text at the end when no
 * earlier case returns. An empty message means no box; keepsStatus leaves the panel alone.
 */
#include "export/ExportFailureTexts.h"

namespace pontera {

namespace {

// Adds the record index as plain digits, so index 7 ends the text with "# 7".
QString Numbered(const char* text, long index)
{
    return QLatin1String(text) + QString::number(index);
}

// A message-only result: the status is empty and keepsStatus is true, so the panel keeps its
// current text.
ExportFailureText Unchanged(const char* message)
{
    return {QLatin1String(message), QString(), true};
}

ExportFailureText TimeText(ExportStep step, bool byDate, long index)
{
    // Undated time reads show both a box and the numbered status. Dated reads change only the box.
    if (!byDate)
        return {QStringLiteral("Cannot read Time Record(s)"), Numbered("Error Retrieving Record at # ", index)};
    // The dated count reports the employee table, as it always has.
    if (step == ExportStep::Count) return Unchanged("Cannot read Employee record(s)");
    return Unchanged("Cannot read Time record(s)");
}

ExportFailureText InventoryText(ExportStep step, bool byDate, long index)
{
    // Dated inventory failures leave the status as it was. Undated ones show the index, and only
    // the preview's message uses the plural.
    if (byDate) return Unchanged("Cannot read Inventory record(s)");
    const QString status = Numbered("Error retrieving record at # ", index);
    if (step == ExportStep::Preview) return {QStringLiteral("Cannot read Inventory record(s)"), status};
    return {QStringLiteral("Cannot read Inventory record"), status};
}

}  // namespace

ExportFailureText FailureTextOf(ExportDataType type, ExportStep step, bool byDate, long index, bool several,
                                const QString& description)
{
    const QString cr = QStringLiteral("\r");
    if (step == ExportStep::Probe) {
        switch (type) {
        case ExportDataType::Time:
        case ExportDataType::Inventory: {
            const QString text = QStringLiteral("Error opening Inventory data.");
            return {text, text};
        }
        case ExportDataType::Gps: {
            const QString text = QStringLiteral("Error opening GPS data.");
            return {text + cr + description, text};
        }
        case ExportDataType::MapLocations:
        case ExportDataType::Pinpoints: {
            const QString text = QStringLiteral("Error opening Pinpoint  data.");
            return {text + cr + description, text};
        }
        }
    }
    switch (type) {
    case ExportDataType::Time: return TimeText(step, byDate, index);
    case ExportDataType::Inventory: return InventoryText(step, byDate, index);
    case ExportDataType::Gps:
        // The GPS members say it in the status panel only.
        if (step == ExportStep::Count && several) return {QString(), QStringLiteral("Error Retrieving Record")};
        return {QString(), Numbered("Error Retrieving Record # ", index)};
    case ExportDataType::MapLocations:
        // The scan of map locations reads them whole; the file rereads them
        // as pinpoints do.
        if (step == ExportStep::Count)
            return {Numbered("Cannot read Common Location record # ", index), Numbered("Error Retrieving Record # ", index)};
        if (step == ExportStep::Preview)
            return {Numbered("Cannot read Common Location Record # ", index), Numbered("Error Retrieving Record # ", index)};
        // Map-location retrieval falls through to the shared common-location text below, as every
        // non-probe pinpoint step does.
        break;
    case ExportDataType::Pinpoints: break;
    }
    return {QStringLiteral("Cannot read Common Location Record(s)"), Numbered("Error Retrieving Record # ", index)};
}

QString NoRecordsToObtainText(const QString& firstName, const QString& lastName)
{
    return QStringLiteral("There are no records to obtain for  ") + firstName + QStringLiteral("  ") + lastName
           + QLatin1Char('.');
}

}  // namespace pontera
