/*
 * Turns a selection formula into a parameterized SQL condition in two passes. Lexer splits the
 * text into tokens that end with one End token, or it stops at the first failure and gives its
 * position. Parser then descends from Or through And, Not and Comparison to Term. It builds Pieces
 * that carry the SQL, the bound values in placeholder order, and running counts of SQLite's parser
 * stack and expression height. Parse runs both passes and copies either the piece or the first
 * recorded failure into Result. TopLevelAndTerms uses only the lexer, and SchemaCheck builds a
 * checker that reads and caches column lists.
 */
#include "platform/report/cSelectionFormula.h"

#include "platform/db/cDatabase.h"

#include <QHash>
#include <QSet>
#include <memory>
#include <algorithm>
#include <optional>

namespace {

enum class Tok { End, Field, Number, Text, Op, LParen, RParen, Word };

struct Token {
    Tok kind = Tok::End;
    QString text;   // field "Table.Column", operator, word in capitals, text value
    QVariant value; // numbers
    // Offset of the token's first character in the formula, counted from 0, which becomes
    // Result::ErrorPosition; the End token sits at the text's length.
    int pos = 0;
};

struct Failure {
    int pos;
    QString text;
};

// Holds only a reference to the text, so a Lexer must not outlive the string it was built on.
class Lexer {
public:
    explicit Lexer(const QString& s) : m_s(s) {}

    // Reads all tokens or the first failure.
    std::optional<Failure> Run(std::vector<Token>& out)
    {
        int i = 0;
        const int n = int(m_s.size());
        while (true) {
            while (i < n && m_s[i].isSpace()) ++i;
            Token t;
            t.pos = i;
            // The list always closes with one End token, which lets the parser's Peek stop there
            // instead of reading past the end.
            if (i >= n) {
                out.push_back(t);
                return std::nullopt;
            }
            const QChar c = m_s[i];
            if (c == u'{') {
                const int close = int(m_s.indexOf(u'}', i));
                if (close < 0) return Failure{i, QStringLiteral("Missing } after the field name")};
                // Spaces inside the braces are trimmed, so "{ Orders.Total }" reads, but "{Orders
                // . Total}" fails because "Orders " with its trailing space is not a name.
                const QString name = m_s.mid(i + 1, close - i - 1).trimmed();
                const QStringList parts = name.split(u'.');
                if (parts.size() != 2 || !IsName(parts[0]) || !IsName(parts[1]))
                    return Failure{i, QStringLiteral("A field is written {Table.Column}")};
                t.kind = Tok::Field;
                t.text = name;
                i = close + 1;
            } else if (c.isDigit() || (c == u'.' && i + 1 < n && m_s[i + 1].isDigit())) {
                int j = i;
                while (j < n && (m_s[j].isDigit() || m_s[j] == u'.')) ++j;
                const QString digits = m_s.mid(i, j - i);
                bool ok = false;
                // A dot gives a double and no dot gives a long long, so whole numbers are bound as
                // integers; "1.2.3", and integers too big for long long, fail as malformed.
                if (digits.contains(u'.')) {
                    t.value = digits.toDouble(&ok);
                } else {
                    t.value = digits.toLongLong(&ok);
                }
                if (!ok) return Failure{i, QStringLiteral("Malformed number")};
                t.kind = Tok::Number;
                i = j;
            } else if (c == u'\'' || c == u'"') {
                // A doubled quote inside stands for one.
                QString value;
                // The same quote character must close the text, and the other one may stand inside
                // it unchanged: 'It''s' gives It's, and "say 'hi'" keeps its single quotes.
                int j = i + 1;
                bool closed = false;
                while (j < n) {
                    if (m_s[j] == c) {
                        if (j + 1 < n && m_s[j + 1] == c) {
                            value += c;
                            j += 2;
                            continue;
                        }
                        closed = true;
                        break;
                    }
                    value += m_s[j++];
                }
                if (!closed) return Failure{i, QStringLiteral("Missing closing quote")};
                t.kind = Tok::Text;
                t.text = value;
                // Steps past the closing quote.
                i = j + 1;
            } else if (c == u'(') {
                t.kind = Tok::LParen;
                ++i;
            } else if (c == u')') {
                t.kind = Tok::RParen;
                ++i;
            } else if (c == u'=' || c == u'<' || c == u'>') {
                QString op(c);
                // Only <>, <= and >= take two characters; "=<" reads as "=" then "<", and "!="
                // fails at the '!'.
                if (i + 1 < n && ((c == u'<' && (m_s[i + 1] == u'>' || m_s[i + 1] == u'='))
                                  || (c == u'>' && m_s[i + 1] == u'=')))
                    op += m_s[i + 1];
                t.kind = Tok::Op;
                t.text = op;
                i += int(op.size());
            } else if (c.isLetter()) {
                int j = i;
                while (j < n && (m_s[j].isLetterOrNumber() || m_s[j] == u'_')) ++j;
                t.kind = Tok::Word;
                // Words are stored in capitals, so "and", "And" and "AND" all match; the lexer
                // takes any word, and the parser refuses the ones it does not know.
                t.text = m_s.mid(i, j - i).toUpper();
                i = j;
            } else {
                return Failure{i, QStringLiteral("Unexpected character '%1'").arg(c)};
            }
            out.push_back(t);
        }
    }

    // Names start with a letter or underscore and go on with letters, digits or underscores, so
    // they never hold a quote that could break the quoting in FieldPiece.
    static bool IsName(const QString& s)
    {
        if (s.isEmpty() || !(s[0].isLetter() || s[0] == u'_')) return false;
        for (QChar ch : s)
            if (!(ch.isLetterOrNumber() || ch == u'_')) return false;
        return true;
    }

private:
    const QString& m_s;
};

// One piece of condition with its values in placeholder order, and what its
// SQL asks of SQLite's parser: the deepest parser stack it needs (SQLite
// stops at 100 entries) and the height of its expression tree (SQLite stops
// at 1000). Both grow with the SQL text, so they are counted as it is built.
struct Piece {
    // Value is a placeholder or UPPER(...), Field is a quoted column, and Condition is Boolean
    // SQL; each join checks these kinds so that values and conditions are never mixed.
    enum Kind { Value, Field, Condition } kind = Value;
    QString sql;
    QVariantList params;
    int stack = 1;
    int height = 1;
};

class Parser {
public:
    // Keeps a reference to the checker, which must outlive the parser.
    Parser(std::vector<Token> tokens, const cSelectionFormula::ColumnCheck& check)
        : m_t(std::move(tokens)), m_check(check) {}

    std::optional<Piece> Formula()
    {
        auto p = Or();
        if (!p) return std::nullopt;
        // The whole formula must be used up: "{A.B} = 1 2" fails at the 2.
        if (Peek().kind != Tok::End) return Fail(Peek().pos, QStringLiteral("Unexpected text after the formula"));
        return p;
    }

    // Only the first failure is kept, because Fail writes it only while the text is still empty
    // and later nullopts just pass upward.
    Failure error{0, QString()};

private:
    const Token& Peek() const { return m_t[m_i]; }
    const Token& Next() { return m_t[m_i++]; }
    bool IsWord(const char* w) const { return Peek().kind == Tok::Word && Peek().text == QLatin1String(w); }

    std::optional<Piece> Fail(int pos, const QString& text)
    {
        if (error.text.isEmpty()) error = Failure{pos, text};
        return std::nullopt;
    }

    // A chain of one operator becomes one flat list in one pair of
    // parentheses: nesting each pair would soon pass SQLite's parser depth.
    std::optional<Piece> Joined(const char* word, std::optional<Piece> (Parser::*part)())
    {
        const int start = Peek().pos;
        auto left = (this->*part)();
        if (!left) return std::nullopt;
        // A lone part comes back unchanged, with no extra parentheses.
        if (!IsWord(word)) return left;
        QStringList parts{left->sql};
        // "(a AND b AND c)": SQLite holds "(", the joined part and the word
        // while it reads the next part; the tree leans left, so the first
        // part sits deepest.
        int stack = 1 + left->stack;
        int height = left->height;
        while (IsWord(word)) {
            const int at = Next().pos;
            auto right = (this->*part)();
            if (!right) return std::nullopt;
            if (left->kind != Piece::Condition || right->kind != Piece::Condition)
                return Fail(at, QStringLiteral("%1 joins conditions only").arg(QLatin1String(word)));
            parts << right->sql;
            // Values are appended in the order the parts appear, which matches the order of the
            // "?" marks in the joined SQL.
            left->params += right->params;
            stack = std::max(stack, 3 + right->stack);
            height = std::max(height, right->height) + 1;
        }
        left->sql = u'(' + parts.join(u' ' + QLatin1String(word) + u' ') + u')';
        left->stack = stack;
        left->height = height;
        return Checked(std::move(left), start);
    }

    // Refuses a piece whose SQL SQLite would refuse, with a message a user
    // can act on instead of the database's own.
    std::optional<Piece> Checked(std::optional<Piece> piece, int pos)
    {
        if (piece->stack > cSelectionFormula::kMaxParserStack)
            return Fail(pos, QStringLiteral("The formula nests too deeply: use fewer levels of parentheses, Not and UpperCase"));
        if (piece->height > cSelectionFormula::kMaxExpressionHeight)
            return Fail(pos, QStringLiteral("The formula is too long: join fewer conditions"));
        return piece;
    }

    // Parentheses, Not and UpperCase nest; each level is a step deeper in
    // this parser and in the statement SQLite parses.
    struct Level {
        Parser& p;
        explicit Level(Parser& parser) : p(parser) { ++p.m_depth; }
        ~Level() { --p.m_depth; }
    };
    std::optional<Piece> TooDeep(int pos)
    {
        return Fail(pos, QStringLiteral("The formula nests more than %1 levels deep").arg(cSelectionFormula::kMaxDepth));
    }

    // OR is joined over ANDs, so "a OR b AND c" reads as a OR (b AND c).
    std::optional<Piece> Or() { return Joined("OR", &Parser::And); }
    std::optional<Piece> And() { return Joined("AND", &Parser::Not); }

    // Not applies to a whole comparison: "Not {A.B} = 1" gives (NOT ("A"."B" = ?)). It recurses,
    // so "Not Not x" works, and each Not counts as one level.
    std::optional<Piece> Not()
    {
        if (!IsWord("NOT")) return Comparison();
        const int at = Next().pos;
        const Level level(*this);
        // Checked after the level is taken, so the level that passes kMaxDepth is refused.
        if (m_depth > cSelectionFormula::kMaxDepth) return TooDeep(at);
        auto inner = Not();
        if (!inner) return std::nullopt;
        if (inner->kind != Piece::Condition) return Fail(at, QStringLiteral("Not takes a condition"));
        inner->sql = QStringLiteral("(NOT %1)").arg(inner->sql);
        // Adds the "(" and the NOT that SQLite holds while it reads the inner part.
        inner->stack += 2;
        inner->height += 1;
        return Checked(std::move(inner), at);
    }

    // Only one operator is allowed: in "a = b = c" the second "=" is left over, and it fails as
    // text after the formula or as a missing ).
    std::optional<Piece> Comparison()
    {
        const int at = Peek().pos;
        auto left = Term();
        if (!left) return std::nullopt;
        if (Peek().kind != Tok::Op) {
            // A bare field is a Boolean column: true when not zero.
            if (left->kind == Piece::Field) {
                // In SQL a NULL column makes (x <> 0) NULL, which is not true.
                left->sql = QStringLiteral("(%1 <> 0)").arg(left->sql);
                left->kind = Piece::Condition;
                left->stack = 1 + std::max(left->stack, 3);
                left->height += 1;
            }
            // A lone number, text or UPPER(...) is refused.
            if (left->kind != Piece::Condition) return Fail(at, QStringLiteral("A value is not a condition"));
            return left;
        }
        const Token op = Next();
        auto right = Term();
        if (!right) return std::nullopt;
        // Refuses "TRUE = 1" and "({A.B} = 1) = 1".
        if (left->kind == Piece::Condition || right->kind == Piece::Condition)
            return Fail(op.pos, QStringLiteral("Comparison of a condition"));
        Piece out;
        out.kind = Piece::Condition;
        // Only the operator is spliced, and it is one of the lexer's six; values arrive as "?" and
        // names arrive quoted.
        out.sql = QStringLiteral("(%1 %2 %3)").arg(left->sql, op.text, right->sql);
        out.params = left->params + right->params;
        out.stack = 1 + std::max(left->stack, 2 + right->stack);
        out.height = 1 + std::max(left->height, right->height);
        return Checked(std::move(out), at);
    }

    std::optional<Piece> Term()
    {
        const Token t = Next();
        switch (t.kind) {
        case Tok::Field: return FieldPiece(t);
        case Tok::Number:
        case Tok::Text:
            // Counts every bound value across the whole formula, at any depth.
            if (++m_values > cSelectionFormula::kMaxValues)
                return Fail(t.pos, QStringLiteral("The formula holds more than %1 values").arg(cSelectionFormula::kMaxValues));
            return Piece{Piece::Value, QStringLiteral("?"), {t.kind == Tok::Number ? t.value : QVariant(t.text)}};
        // Brackets add no SQL of their own, because the inner piece is already parenthesized.
        case Tok::LParen: {
            const Level level(*this);
            if (m_depth > cSelectionFormula::kMaxDepth) return TooDeep(t.pos);
            auto inner = Or();
            if (!inner) return std::nullopt;
            if (Peek().kind != Tok::RParen) return Fail(Peek().pos, QStringLiteral("Missing )"));
            Next();
            return inner;
        }
        case Tok::Word:
            if (t.text == QLatin1String("TRUE") || t.text == QLatin1String("FALSE"))
                return Piece{Piece::Condition, t.text == QLatin1String("TRUE") ? QStringLiteral("(1 = 1)")
                                                                                : QStringLiteral("(1 = 0)"), {}, 4, 2};
            // The argument is one Term, so a field, a value or another UpperCase; a bracketed
            // condition is refused as not being a value.
            if (t.text == QLatin1String("UPPERCASE")) {
                const Level level(*this);
                if (m_depth > cSelectionFormula::kMaxDepth) return TooDeep(t.pos);
                if (Next().kind != Tok::LParen) return Fail(t.pos, QStringLiteral("UpperCase takes ( )"));
                auto inner = Term();
                if (!inner) return std::nullopt;
                if (inner->kind == Piece::Condition) return Fail(t.pos, QStringLiteral("UpperCase takes a value"));
                if (Peek().kind != Tok::RParen) return Fail(Peek().pos, QStringLiteral("Missing )"));
                Next();
                inner->sql = QStringLiteral("UPPER(%1)").arg(inner->sql);
                // A field in UPPER becomes a Value, so "UpperCase({A.B})" alone is not taken as a
                // Boolean column and has to be compared.
                inner->kind = Piece::Value;
                inner->stack += 3;
                inner->height += 1;
                return Checked(std::move(inner), t.pos);
            }
            // Any other word, "Like" for example, ends here.
            return Fail(t.pos, QStringLiteral("Unknown word %1").arg(t.text));
        // For example "{A.B} =" runs out here.
        case Tok::End: return Fail(t.pos, QStringLiteral("The formula ends too soon"));
        // An operator or ")" where a term should start, as in "= 1" or "()".
        default: return Fail(t.pos, QStringLiteral("Unexpected %1").arg(t.kind == Tok::Op ? t.text : QStringLiteral(")")));
        }
    }

    std::optional<Piece> FieldPiece(const Token& t)
    {
        const QString table = t.text.section(u'.', 0, 0);
        const QString column = t.text.section(u'.', 1, 1);
        // With no checker given, every well-formed name is accepted.
        if (m_check && !m_check(table, column))
            return Fail(t.pos, QStringLiteral("Unknown field {%1}").arg(t.text));
        // "Table" . "Column" stand on the stack together before they reduce.
        return Piece{Piece::Field, QStringLiteral("\"%1\".\"%2\"").arg(table, column), {}, 3, 1};
    }

    std::vector<Token> m_t;
    size_t m_i = 0;
    int m_depth = 0;
    int m_values = 0;  // bound so far
    const cSelectionFormula::ColumnCheck& m_check;
};

}  // namespace

// A formula that is empty or only spaces is Ok, with an empty Condition and no Params.
cSelectionFormula::Result cSelectionFormula::Parse(const QString& formula, const ColumnCheck& check)
{
    Result r;
    if (formula.trimmed().isEmpty()) {
        r.Ok = true;
        return r;
    }
    std::vector<Token> tokens;
    if (auto f = Lexer(formula).Run(tokens)) {
        r.ErrorPosition = f->pos;
        r.ErrorText = f->text;
        return r;
    }
    Parser parser(std::move(tokens), check);
    auto piece = parser.Formula();
    if (!piece) {
        r.ErrorPosition = parser.error.pos;
        r.ErrorText = parser.error.text;
        return r;
    }
    r.Ok = true;
    r.Condition = piece->sql;
    r.Params = piece->params;
    return r;
}

// The text only has to lex; it is not parsed, so it may be cut even where Parse would refuse it.
// Fields are collected at any depth. For example "{A.X} = 1 AND ({B.Y} = 2 AND {C.Z} = 3)" gives
// two terms, the second naming B.Y and C.Z.
std::vector<cSelectionFormula::Term> cSelectionFormula::TopLevelAndTerms(const QString& formula)
{
    std::vector<Token> tokens;
    if (Lexer(formula).Run(tokens)) return {};
    std::vector<Term> terms(1);
    int depth = 0;
    qsizetype start = 0;
    for (const Token& t : tokens) {
        if (t.kind == Tok::LParen) ++depth;
        else if (t.kind == Tok::RParen) --depth;
        else if (t.kind == Tok::Field) terms.back().Fields << t.text;
        else if (t.kind == Tok::End) terms.back().Text = formula.mid(start).trimmed();
        else if (depth == 0 && t.kind == Tok::Word && t.text == QLatin1String("AND")) {
            terms.back().Text = formula.mid(start, t.pos - start).trimmed();
            // Skips the three letters of AND, whatever their case in the source.
            start = t.pos + 3;
            terms.emplace_back();
        }
    }
    return terms;
}

// The checker keeps a reference to the database and must not outlive it. Its copies share one
// cache through the shared pointer.
cSelectionFormula::ColumnCheck cSelectionFormula::SchemaCheck(db::cDatabase& database)
{
    auto known = std::make_shared<QHash<QString, QSet<QString>>>();
    return [&database, known](const QString& table, const QString& column) {
        const QString t = table.toLower();
        auto it = known->find(t);
        if (it == known->end()) {
            QSet<QString> columns;
            auto rs = database.OpenRecordset(QStringLiteral("SELECT name FROM pragma_table_info(?)"),
                                             db::RecordsetType::Snapshot, {table});
            while (rs && !rs->AtEOF()) {
                columns.insert(rs->Text(QStringLiteral("name")).toLower());
                rs->MoveNext();
            }
            it = known->insert(t, columns);
        }
        return it->contains(column.toLower());
    };
}
