#pragma once
// Splits a simple single-table SELECT into the pieces a dynaset needs to
// carry the row id of each row and to read one row again by its id.
//
// "Simple" means: SELECT [ALL] <list> FROM <table> [[AS] alias]
// [WHERE …] [ORDER BY …] [LIMIT …], without aggregates, groups, joins,
// compound selects or parameters in the list. Anything else is refused and
// the caller reads the statement without row ids (read-only).
#include <QString>

namespace db {

class cSelectParts {
public:
    // False when the statement is not a simple single-table SELECT.
    bool Parse(const QString& sql);

    QString SelectList() const { return m_list; }
    QString Table() const { return m_table; }        // as written (may be quoted)
    QString TableName() const;                       // without quotes or brackets
    QString Alias() const { return m_alias; }
    // The statement with "<qualifier>.rowid AS <rowIdName>" as last column.
    QString KeyedSql(const QString& rowIdName) const;
    // Reads the list of one row: parameter ?1 is the row id.
    QString RowSql() const;

private:
    QString Qualifier() const { return m_alias.isEmpty() ? m_table : m_alias; }
    QString m_list;
    QString m_table;
    QString m_alias;
    QString m_from;   // table and alias as written
    QString m_rest;   // WHERE / ORDER BY / LIMIT, as written
};

}  // namespace db
