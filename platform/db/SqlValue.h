#pragma once
// Conversions between QVariant and SQLite values, shared by statements and
// recordsets of the database layer.
#include <QString>
#include <QVariant>

struct sqlite3_stmt;

namespace db::detail {

// Binds one value (1-based index); returns the SQLite result code.
int BindValue(sqlite3_stmt* stmt, int index, const QVariant& value);
int BindString(sqlite3_stmt* stmt, int index, const QString& value);
// Binds a whole parameter list. The list must match the statement's
// parameters in number: fewer is "Too few parameters" (kErrUnknownName, as
// the suite's callers expect), more is refused too. Returns kErrNone or the
// error number, with the text in errorText.
long BindParams(sqlite3_stmt* stmt, const QVariantList& params, QString* errorText);
// Reads one column of the current row: qlonglong, double, QString,
// QByteArray, or QVariant() for Null.
QVariant ReadColumn(sqlite3_stmt* stmt, int index);
// Equality as SQL sees it: numbers by value (a text that reads as a number
// counts as one), texts without regard to case; two nulls are equal here.
bool SqlEquals(const QVariant& a, const QVariant& b);
// A name quoted as an SQL identifier.
QString QuoteIdentifier(const QString& name);

}  // namespace db::detail
