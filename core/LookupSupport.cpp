/*
 * Gives the record lookups their shared steps. A failure goes either to the caller's ok flag or to
 * the log. Snapshots open only while goDAO exists, and whole-number fields are read into a long.
 */
#include "core/LookupSupport.h"

#include "core/COM_Error.h"
#include "core/globals.h"

namespace lookup {

void ReportFailure(bool* ok, const QString& module, const QString& routine, const QString& message)
{
    // A caller that passes ok handles the failure itself, so nothing is logged.
    if (ok) {
        *ok = false;
        return;
    }
    LogError(QStringLiteral("Error occurred in ") + routine + QStringLiteral(": ") + module + QLatin1Char('\n')
             + message);
}

QString DaoErrorText()
{
    if (!goDAO) return QStringLiteral("The database is not open.");
    return QStringLiteral("Database error %1").arg(goDAO->LastErrorNumber);
}

std::unique_ptr<db::cRecordset> OpenStat(const QString& sql, const db::Params& params)
{
    return goDAO ? goDAO->RecSet_Stat(sql, params) : nullptr;
}

bool FieldLong(const db::cRecordset& rs, const QString& name, long& out)
{
    const QVariant v = rs.Field(name);
    // An absent or null field leaves out untouched, as a failed conversion does.
    if (!v.isValid() || v.isNull()) return false;
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok) return false;
    out = static_cast<long>(n);
    return true;
}

}  // namespace lookup
