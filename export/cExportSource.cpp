/*
 * Shared helpers for the sources. They turn statement columns into export texts, step a run's
 * statement, and read a single row. A failure either ends up in the source's error text or is
 * shown as a message.
 */
#include "export/cExportSource.h"

#include "core/COM_Date.h"
#include "export/ExportFileFormat.h"
#include "export/PonteraServices.h"


namespace pontera {

QString ColumnTextOf(db::cStatement& st, int column)
{
    if (st.ColumnIsNull(column)) return QString();
    const QVariant v = st.Column(column);
    // Reals go through ExportNumberText so they come out in the file's number text; any other
    // value uses QVariant's text.
    if (v.typeId() == QMetaType::Double) return ExportNumberText(v.toDouble());
    return v.toString();
}

bool cExportSource::StepRows(std::unique_ptr<db::cStatement>& rows)
{
    if (!rows) return false;
    if (rows->Step()) return true;
    // Step's false means either the end or a failure, and Done tells them apart. The statement is
    // dropped in both cases, so later calls return false at once.
    if (!rows->Done()) SetError(rows->LastErrorText());
    rows.reset();
    return false;
}

QString BooleanTextOf(db::cStatement& st, int column)
{
    if (st.ColumnIsNull(column)) return QString();
    return st.ColumnInt64(column) != 0 ? QStringLiteral("True") : QStringLiteral("False");
}

QString DateValueText(const QString& stored, bool formatted)
{
    // An empty stored value stays empty instead of being converted.
    if (!formatted || stored.isEmpty()) return stored;
    return ConvertField2StandardDate(stored);
}

QString TimeValueText(const QString& stored, bool formatted)
{
    if (!formatted || stored.isEmpty()) return stored;
    return FormatFieldTimeAmPm(stored.toLong(), false);
}

LookupResult LookUpRow(db::cDatabase& database, const QString& sql, const db::Params& params, QVariantList& row,
                       const QString& failureMessage)
{
    row.clear();
    auto st = database.Prepare(sql);
    if (st && st->BindAll(params)) {
        if (st->Step()) {
            // NULL columns become invalid QVariants, so the row keeps one entry per column.
            for (int c = 0; c < st->ColumnCount(); ++c) row << (st->ColumnIsNull(c) ? QVariant() : st->Column(c));
            return LookupResult::Found;
        }
        // Only a clean end with no row is Missing; a failed prepare, bind or step shows the
        // message and answers Failed.
        if (st->Done()) return LookupResult::Missing;
    }
    ShowExportMessage(0, failureMessage);
    return LookupResult::Failed;
}

}  // namespace pontera
