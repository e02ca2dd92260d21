#pragma once
// Shared steps of the record lookups: reporting a failed query, reading a
// whole-number field, and opening a snapshot through goDAO.
#include "platform/db/cDatabase.h"

#include <QString>
#include <memory>

namespace lookup {

inline void SetOk(bool* ok)
{
    if (ok) *ok = true;
}

// Through ok when the caller asked, otherwise to the log so the failure is
// not lost: "Error occurred in <routine>: <module>" and the message.
void ReportFailure(bool* ok, const QString& module, const QString& routine, const QString& message);

// Text of the last failure of goDAO.
QString DaoErrorText();

// Snapshot through goDAO; nullptr when it is missing or the query fails.
std::unique_ptr<db::cRecordset> OpenStat(const QString& sql, const db::Params& params);

// Whole number of a field; false when it has no value or is not a number.
bool FieldLong(const db::cRecordset& rs, const QString& name, long& out);

}  // namespace lookup
