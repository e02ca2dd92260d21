/*
 * Tokenizes a SELECT and, when it has the simple single-table shape, keeps its select list, table,
 * alias and trailing WHERE/ORDER BY/LIMIT text exactly as written. KeyedSql and RowSql rebuild
 * statements from those pieces, one adding a row id column and one reading a single row by id.
 * Tokenize tags every token with its parenthesis depth, so Parse looks for FROM and refused clause
 * words only at the top level and lets subqueries and calls pass. Parse must run before the other
 * methods, and each call clears the previous result.
 */
#include "platform/db/cSelectParts.h"

#include <QStringList>
#include <vector>

namespace db {
namespace {

// Word covers keywords and plain names, QuotedName the double-quoted, backtick and bracket forms,
// String single-quoted text.
enum class Kind { Word, QuotedName, String, Number, Param, Punct };

struct Token {
    Kind kind;
    qsizetype start;
    qsizetype end;   // one past the last character
    // An opening parenthesis takes the outer depth and a closing one the depth after decrementing,
    // so both of a pair share one depth.
    int depth;       // parenthesis depth at the token
};

bool IsWordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
// '$' may continue a word but cannot start one; at the start it opens a parameter instead.
bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Tokens of the statement, comments dropped. False on an unterminated
// quote or comment.
bool Tokenize(const QString& s, std::vector<Token>& out)
{
    int depth = 0;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) { ++i; continue; }
        if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            while (i < n && s[i] != QLatin1Char('\n')) ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const qsizetype close = s.indexOf(QLatin1String("*/"), i + 2);
            if (close < 0) return false;
            i = close + 2;
            continue;
        }
        const qsizetype start = i;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            ++i;
            for (;;) {
                if (i >= n) return false;
                if (s[i] == c) {
                    // A doubled quote stays inside the token: 'it''s' is one String token.
                    if (i + 1 < n && s[i + 1] == c) { i += 2; continue; }
                    ++i;
                    break;
                }
                ++i;
            }
            out.push_back({c == QLatin1Char('\'') ? Kind::String : Kind::QuotedName, start, i, depth});
            continue;
        }
        if (c == QLatin1Char('[')) {
            // Bracket names have no escape; the name ends at the first ']'.
            const qsizetype close = s.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0) return false;
            i = close + 1;
            out.push_back({Kind::QuotedName, start, i, depth});
            continue;
        }
        if (IsWordStart(c)) {
            while (i < n && IsWordChar(s[i])) ++i;
            out.push_back({Kind::Word, start, i, depth});
            continue;
        }
        if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
            while (i < n && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('.'))) ++i;
            out.push_back({Kind::Number, start, i, depth});
            continue;
        }
        // Covers ?, ?1, :name, @name and $name.
        if (c == QLatin1Char('?') || c == QLatin1Char(':') || c == QLatin1Char('@')
            || c == QLatin1Char('$')) {
            ++i;
            while (i < n && IsWordChar(s[i])) ++i;
            out.push_back({Kind::Param, start, i, depth});
            continue;
        }
        if (c == QLatin1Char('(')) {
            out.push_back({Kind::Punct, start, i + 1, depth});
            ++depth;
            ++i;
            continue;
        }
        if (c == QLatin1Char(')')) {
            // An unmatched ')' makes the whole statement untokenizable.
            if (--depth < 0) return false;
            out.push_back({Kind::Punct, start, i + 1, depth});
            ++i;
            continue;
        }
        out.push_back({Kind::Punct, start, i + 1, depth});
        ++i;
    }
    return depth == 0;
}

bool WordIs(const QString& s, const Token& t, const char* word)
{
    return t.kind == Kind::Word
        && QStringView(s).mid(t.start, t.end - t.start).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool WordIsAnyOf(const QString& s, const Token& t, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (WordIs(s, t, w)) return true;
    return false;
}

}  // namespace

bool cSelectParts::Parse(const QString& sql)
{
    m_list.clear();
    m_table.clear();
    m_alias.clear();
    m_from.clear();
    m_rest.clear();

    std::vector<Token> t;
    if (!Tokenize(sql, t)) return false;
    // Trailing semicolons are dropped; any left after that means a second statement, refused
    // below.
    while (!t.empty() && t.back().kind == Kind::Punct && sql[t.back().start] == QLatin1Char(';'))
        t.pop_back();
    // SELECT, one list token, FROM and a table are the fewest tokens a simple statement can have.
    if (t.size() < 4 || !WordIs(sql, t[0], "SELECT")) return false;
    for (const Token& tok : t)
        if (tok.kind == Kind::Punct && sql[tok.start] == QLatin1Char(';')) return false;

    size_t i = 1;
    // A DISTINCT row may stand for several table rows, so the statement is refused.
    if (WordIs(sql, t[i], "DISTINCT")) return false;
    if (WordIs(sql, t[i], "ALL")) ++i;
    const size_t listBegin = i;
    size_t from = listBegin;
    while (from < t.size() && !(t[from].depth == 0 && WordIs(sql, t[from], "FROM"))) {
        const Token& tok = t[from];
        // RowSql keeps the list and binds only ?1 as the row id, so parameters in the list are
        // refused.
        if (tok.kind == Kind::Param) return false;
        // An aggregate call at any depth in the list is refused, since its row stands for many
        // table rows.
        if (WordIsAnyOf(sql, tok, {"count", "sum", "min", "max", "avg", "total", "group_concat"})
            && from + 1 < t.size() && sql[t[from + 1].start] == QLatin1Char('('))
            return false;
        ++from;
    }
    if (from == listBegin || from + 1 >= t.size()) return false;
    // The list is copied as written, from its first token to the last before FROM, including any
    // comments between.
    m_list = sql.mid(t[listBegin].start, t[from - 1].end - t[listBegin].start);

    size_t k = from + 1;
    const Token& table = t[k];
    if (table.kind != Kind::Word && table.kind != Kind::QuotedName) return false;
    // A table token must be a name; "FROM (SELECT …)" or "FROM VALUES" is refused here.
    if (table.kind == Kind::Word && WordIsAnyOf(sql, table, {"SELECT", "VALUES"})) return false;
    m_table = sql.mid(table.start, table.end - table.start);
    qsizetype fromEnd = table.end;
    ++k;
    static const std::initializer_list<const char*> kClauseWords = {
        "WHERE", "ORDER", "LIMIT", "GROUP", "HAVING", "WINDOW", "JOIN", "INNER", "LEFT", "RIGHT",
        "FULL", "CROSS", "NATURAL", "OUTER", "UNION", "EXCEPT", "INTERSECT", "ON", "USING",
        "INDEXED", "NOT"};
    // Both "FROM items AS i" and "FROM items i" give alias i, while "FROM items WHERE" has none
    // because WHERE is a clause word.
    if (k < t.size() && WordIs(sql, t[k], "AS")) {
        ++k;
        if (k >= t.size() || (t[k].kind != Kind::Word && t[k].kind != Kind::QuotedName)) return false;
        m_alias = sql.mid(t[k].start, t[k].end - t[k].start);
        fromEnd = t[k].end;
        ++k;
    } else if (k < t.size() && (t[k].kind == Kind::QuotedName
                                || (t[k].kind == Kind::Word && !WordIsAnyOf(sql, t[k], kClauseWords)))) {
        m_alias = sql.mid(t[k].start, t[k].end - t[k].start);
        fromEnd = t[k].end;
        ++k;
    }
    m_from = sql.mid(table.start, fromEnd - table.start);
    if (k < t.size()) {
        // Anything else after the table is refused: joins, comma lists, INDEXED BY, and
        // "main.items", whose '.' follows the table token.
        if (!WordIsAnyOf(sql, t[k], {"WHERE", "ORDER", "LIMIT"})) return false;
        for (size_t j = k; j < t.size(); ++j) {
            // Only top-level words count, so a GROUP BY inside a WHERE subquery is allowed.
            if (t[j].depth == 0
                && WordIsAnyOf(sql, t[j], {"GROUP", "HAVING", "UNION", "EXCEPT", "INTERSECT", "WINDOW"}))
                return false;
        }
        m_rest = sql.mid(t[k].start, t.back().end - t[k].start);
    }
    return true;
}

QString cSelectParts::TableName() const
{
    if (m_table.size() >= 2) {
        const QChar first = m_table.front();
        if (first == QLatin1Char('"') || first == QLatin1Char('`')) {
            QString inner = m_table.mid(1, m_table.size() - 2);
            // Doubled quotes are unescaped: "my""t" gives my"t; bracket names are only stripped.
            inner.replace(QString(2, first), QString(first));
            return inner;
        }
        if (first == QLatin1Char('[')) return m_table.mid(1, m_table.size() - 2);
    }
    return m_table;
}

QString cSelectParts::KeyedSql(const QString& rowIdName) const
{
    // Last, so that "ORDER BY 2" still names the statement's own columns.
    QString sql = QLatin1String("SELECT ") + m_list + QLatin1String(", ") + Qualifier()
                + QLatin1String(".rowid AS ") + rowIdName + QLatin1String(" FROM ") + m_from;
    if (!m_rest.isEmpty()) sql += QLatin1Char(' ') + m_rest;
    return sql;
}

QString cSelectParts::RowSql() const
{
    // The statement's WHERE, ORDER BY and LIMIT are left out, so a row is found by its id alone.
    return QLatin1String("SELECT ") + m_list + QLatin1String(" FROM ") + m_from
         + QLatin1String(" WHERE ") + Qualifier() + QLatin1String(".rowid = ?1");
}

}  // namespace db
