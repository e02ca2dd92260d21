#include "export/cExportSource.h"

#include "core/COM_Date.h"
#include "export/ExportFileFormat.h"


namespace pontera {

QString ColumnTextOf(db::cStatement& st, int column)
{
    if (st.ColumnIsNull(column)) return QString();
    const QVariant v = st.Column(column);
    if (v.typeId() == QMetaType::Double) return ShortestNumberText(v.toDouble());
    return v.toString();
}

bool cExportSource::StepRows(std::unique_ptr<db::cStatement>& rows)
{
    if (!rows) return false;
    if (rows->Step()) return true;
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
    if (!formatted || stored.isEmpty()) return stored;
    return ConvertField2StandardDate(stored);
}

QString TimeValueText(const QString& stored, bool formatted)
{
    if (!formatted || stored.isEmpty()) return stored;
    return FormatFieldTimeAmPm(stored.toLong(), false);
}

}  // namespace pontera
