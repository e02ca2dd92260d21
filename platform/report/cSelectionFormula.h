#pragma once
// A record-selection formula in the report engine's syntax, turned into an
// SQL condition whose values are bound, never spliced:
//   {Table.Column}, numbers, 'text' or "text", = <> < <= > >=,
//   AND, OR, Not(...), parentheses, bare Boolean columns, UpperCase(...).
// Table and column names are checked against the schema (when a checker is
// given) and quoted in the SQL, so "End" and "Date" need no care.
// Anything else is refused with its position (0-based) in the text, and so
// is nesting deeper than kMaxDepth or more than kMaxValues values. A chain
// of AND or of OR is one flat list.
// The SQL made is always one SQLite accepts: a formula that would pass
// SQLite's parser stack or expression height is refused here instead.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

namespace db { class cDatabase; }

class cSelectionFormula {
public:
    // Deepest nesting of parentheses, Not and UpperCase accepted.
    static constexpr int kMaxDepth = 40;
    // SQLite's own limits are 100 parser-stack entries and an expression
    // height of 1000; the engine's statement around the condition takes a
    // few entries of the stack, so these keep a margin.
    static constexpr int kMaxParserStack = 88;
    static constexpr int kMaxExpressionHeight = 950;
    // Most values (numbers and texts) a formula may bind: far above what a
    // report selects by, far below SQLite's limit on bound variables, and
    // quick to prepare.
    static constexpr int kMaxValues = 2000;

    // Answers whether the table has the column (both compared without case).
    using ColumnCheck = std::function<bool(const QString& table, const QString& column)>;

    struct Result {
        bool Ok = false;
        QString Condition;     // empty for an empty formula
        QVariantList Params;
        int ErrorPosition = -1;
        QString ErrorText;
    };

    static Result Parse(const QString& formula, const ColumnCheck& check = {});

    // The formula cut at its outermost ANDs: each term's text and the fields
    // it names ("Table.Column" as written). Empty when the text does not read.
    struct Term {
        QString Text;
        QStringList Fields;
    };
    static std::vector<Term> TopLevelAndTerms(const QString& formula);
    // A checker over the open database's tables (read once per table).
    static ColumnCheck SchemaCheck(db::cDatabase& database);
};
