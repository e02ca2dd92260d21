/*
 * Checks how cSelectParts splits a one-table SELECT into its select list, table, bare table name
 * and alias, and how it rebuilds two statements from them. KeyedSql adds a rowid column and keeps
 * the tail of the statement. RowSql fetches a single row by rowid through parameter ?1. Each test
 * builds a fresh object, so no state carries over between cases; the second test lists the
 * statement shapes Parse must reject.
 */
#include "platform/db/cSelectParts.h"

#include <gtest/gtest.h>

using db::cSelectParts;

TEST(SelectParts, SimpleStatementsAreSplit)
{
    // One row of expectations: list is the text between SELECT and FROM with ALL dropped, table is
    // the name as written, tableName is that name with brackets or quotes removed and doubled
    // quotes collapsed, and alias is empty when there is none.
    struct Case {
        const char* sql;
        const char* list;
        const char* table;
        const char* tableName;
        const char* alias;
        // keyed expects the list followed by a rowid column named "k", qualified by the alias when
        // there is one and by the table otherwise, and then the original tail.
        const char* keyed;
        // row expects everything after the table and alias, such as WHERE, ORDER BY or LIMIT, to
        // be replaced by a rowid test on parameter ?1.
        const char* row;
    };
    // Case 2 shows that a lowercase head is rewritten as "SELECT ... FROM" while the tail "where
    // ... order by" keeps its case, and that the closing semicolon is dropped. Case 3 shows that
    // GROUP BY inside a parenthesised subquery is allowed. Case 5 shows that a trailing "--"
    // comment and newline disappear. Case 6 shows that FROM and commas inside string literals do
    // not split anything.
    const Case cases[] = {
        {"SELECT * FROM People", "*", "People", "People", "",
         "SELECT *, People.rowid AS k FROM People", "SELECT * FROM People WHERE People.rowid = ?1"},
        {"select Name, Age from People where Age > ? order by Name;", "Name, Age", "People", "People", "",
         "SELECT Name, Age, People.rowid AS k FROM People where Age > ? order by Name",
         "SELECT Name, Age FROM People WHERE People.rowid = ?1"},
        {"SELECT p.* FROM People AS p WHERE p.Name IN (SELECT Name FROM Other GROUP BY Name)", "p.*", "People",
         "People", "p",
         "SELECT p.*, p.rowid AS k FROM People AS p WHERE p.Name IN (SELECT Name FROM Other GROUP BY Name)",
         "SELECT p.* FROM People AS p WHERE p.rowid = ?1"},
        {"SELECT ALL [Name] FROM [My Table] t LIMIT 5", "[Name]", "[My Table]", "My Table", "t",
         "SELECT [Name], t.rowid AS k FROM [My Table] t LIMIT 5", "SELECT [Name] FROM [My Table] t WHERE t.rowid = ?1"},
        {"SELECT \"a\"\"b\" FROM \"Odd\"\"Name\" -- comment\n", "\"a\"\"b\"", "\"Odd\"\"Name\"", "Odd\"Name", "",
         "SELECT \"a\"\"b\", \"Odd\"\"Name\".rowid AS k FROM \"Odd\"\"Name\"",
         "SELECT \"a\"\"b\" FROM \"Odd\"\"Name\" WHERE \"Odd\"\"Name\".rowid = ?1"},
        {"SELECT Name, 'FROM x' AS Label, upper(Name) FROM People WHERE Name = 'x, y'",
         "Name, 'FROM x' AS Label, upper(Name)", "People", "People", "",
         "SELECT Name, 'FROM x' AS Label, upper(Name), People.rowid AS k FROM People WHERE Name = 'x, y'",
         "SELECT Name, 'FROM x' AS Label, upper(Name) FROM People WHERE People.rowid = ?1"},
    };
    for (const Case& c : cases) {
        cSelectParts parts;
        // ASSERT stops the whole test at the first case that fails to parse, because every later
        // expectation depends on a successful Parse.
        ASSERT_TRUE(parts.Parse(QString::fromUtf8(c.sql))) << c.sql;
        EXPECT_EQ(parts.SelectList(), QString::fromUtf8(c.list)) << c.sql;
        EXPECT_EQ(parts.Table(), QString::fromUtf8(c.table)) << c.sql;
        EXPECT_EQ(parts.TableName(), QString::fromUtf8(c.tableName)) << c.sql;
        EXPECT_EQ(parts.Alias(), QString::fromUtf8(c.alias)) << c.sql;
        EXPECT_EQ(parts.KeyedSql(QStringLiteral("k")), QString::fromUtf8(c.keyed)) << c.sql;
        EXPECT_EQ(parts.RowSql(), QString::fromUtf8(c.row)) << c.sql;
    }
}

TEST(SelectParts, OtherStatementsAreRefused)
{
    // Each entry goes beyond a plain single-table SELECT: empty text, other verbs, DISTINCT,
    // aggregates, a top-level GROUP BY, joins written with commas or JOIN, UNION, a parameter in
    // the select list, a subquery as the source, no FROM, a second statement, an unclosed quote,
    // WITH, and a schema-qualified table.
    const char* cases[] = {
        "",
        "UPDATE People SET Age = 1",
        "SELECT DISTINCT Name FROM People",
        "SELECT count(*) FROM People",
        "SELECT max(Age) AS m FROM People",
        "SELECT Name FROM People GROUP BY Name",
        "SELECT a.Name FROM People a, Other b",
        "SELECT a.Name FROM People a JOIN Other b ON a.ID = b.ID",
        "SELECT a.Name FROM People a LEFT JOIN Other b ON a.ID = b.ID",
        "SELECT Name FROM People UNION SELECT Name FROM Other",
        "SELECT Name, ? FROM People",
        "SELECT Name FROM (SELECT Name FROM People)",
        "SELECT 1",
        "SELECT Name FROM People; DELETE FROM People",
        "SELECT Name FROM 'People",
        "WITH x AS (SELECT 1) SELECT * FROM x",
        "SELECT Name FROM main.People",
    };
    for (const char* sql : cases) {
        cSelectParts parts;
        EXPECT_FALSE(parts.Parse(QString::fromUtf8(sql))) << sql;
    }
}
