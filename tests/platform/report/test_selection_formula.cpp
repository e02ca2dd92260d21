// The selection formula parser: every formula the report window builds, the
// engine syntax around it, and texts that must be refused, not spliced.
#include "platform/report/cSelectionFormula.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QStringList>
#include <functional>

namespace {

// One formula, the SQL condition it must produce, and the values bound to its placeholders in
// order.
struct Case {
    const char* formula;
    const char* condition;
    QVariantList params;
};

// Accepts every table and column, so these tests exercise only the parser.
const cSelectionFormula::ColumnCheck kAnyColumn = [](const QString&, const QString&) { return true; };

}  // namespace

TEST(SelectionFormula, ParsesTheFormulasOfTheReports)
{
    // Each field becomes a quoted "table"."column", each number or text becomes ? with its value
    // appended to Params, a bare field becomes "<> 0", True becomes 1 = 1 and UpperCase becomes
    // UPPER. Every comparison and operator group is parenthesised, and both quote styles and a
    // doubled single quote yield plain text values. The empty formula gives an empty condition and
    // no values.
    const std::vector<Case> cases = {
        {"", "", {}},
        {"{GPSTrackRPT.ReportID} = 31 ", R"(("GPSTrackRPT"."ReportID" = ?))", {31}},
        {"{GPSTrackRPT.ReportID} = 2 AND ({GPSTrackRPT.IsTransit} AND {GPSTrackRPT.TimeDuration} >= 0)",
         R"((("GPSTrackRPT"."ReportID" = ?) AND (("GPSTrackRPT"."IsTransit" <> 0) AND ("GPSTrackRPT"."TimeDuration" >= ?))))",
         {2, 0}},
        {"{GPSTrackRPT.ReportID} = 8 AND {GPSTrackRPT.IsStop} AND Not({GPSTrackRPT.TimeDuration} <= 0)",
         R"((("GPSTrackRPT"."ReportID" = ?) AND ("GPSTrackRPT"."IsStop" <> 0) AND (NOT ("GPSTrackRPT"."TimeDuration" <= ?))))",
         {8, 0}},
        {"{GPSTrackRPT.ReportID} = 12 AND {GPSTrackRPT.IsPowerRecord}",
         R"((("GPSTrackRPT"."ReportID" = ?) AND ("GPSTrackRPT"."IsPowerRecord" <> 0)))", {12}},
        {"{TimeReportsHeader.ReportID} = 107 AND {TimeReportsData.RecordType} = 'TIME' ",
         R"((("TimeReportsHeader"."ReportID" = ?) AND ("TimeReportsData"."RecordType" = ?)))", {107, "TIME"}},
        {"{TimeReportsData.End} <> 0", R"(("TimeReportsData"."End" <> ?))", {0}},
        {"UpperCase({EmployeeInfo.LastName}) = \"O'NEIL\" or {EmployeeInfo.MI} < 'b'",
         R"(((UPPER("EmployeeInfo"."LastName") = ?) OR ("EmployeeInfo"."MI" < ?)))", {"O'NEIL", "b"}},
        {"'it''s' = {A.B}", R"((? = "A"."B"))", {"it's"}},
        {"{A.Speed} > 2.5 AND True", R"((("A"."Speed" > ?) AND (1 = 1)))", {2.5}},
        {"not not {A.Flag}", R"((NOT (NOT ("A"."Flag" <> 0))))", {}},
        // Chains of one operator stay flat; a change of operator nests.
        {"{A.B} = 1 OR {A.B} = 2 OR {A.B} = 3", R"((("A"."B" = ?) OR ("A"."B" = ?) OR ("A"."B" = ?)))", {1, 2, 3}},
        {"{A.B} = 1 AND {A.C} OR {A.B} = 2 AND {A.C} AND {A.D}",
         R"(((("A"."B" = ?) AND ("A"."C" <> 0)) OR (("A"."B" = ?) AND ("A"."C" <> 0) AND ("A"."D" <> 0))))", {1, 2}},
    };
    for (const Case& c : cases) {
        const auto r = cSelectionFormula::Parse(QString::fromUtf8(c.formula), kAnyColumn);
        // ASSERT stops at the first refused case and prints its error text and position.
        ASSERT_TRUE(r.Ok) << c.formula << ": " << r.ErrorText.toStdString() << " at " << r.ErrorPosition;
        EXPECT_EQ(r.Condition.toStdString(), c.condition) << c.formula;
        EXPECT_EQ(r.Params, c.params) << c.formula;
    }
}

TEST(SelectionFormula, RefusesMalformedAndInjectedTextsWithTheirPosition)
{
    // Each malformed text with the 0-based position its error must report: in "{A.B} = 1; DROP
    // TABLE A" the semicolon is at 9, in "{A.B} = 1 -- comment" the first dash is at 10, and in
    // "{A.B} = 1 AND 2" the stray 2 is at 14.
    const std::vector<std::pair<const char*, int>> cases = {
        {"{GPSTrackRPT.ReportID = 1", 0},
        {"{GPSTrackRPT} = 1", 0},
        {"{A.B} = 1; DROP TABLE A", 9},
        {"{A.B} = 1 -- comment", 10},
        {"{A.B} = 'open", 8},
        {"({A.B} = 1", 10},
        {"{A.B} = 1)", 9},
        {"{A.B} =", 7},
        {"1", 0},
        {"{A.B} = 1 AND 2", 14},
        {"{A.B} = 1 UNION SELECT 1", 10},
        {"{A.B) or 1=1 --.C} = 1", 0},
        {"Not(1)", 4},
        {"{A.B} = ({A.C} = 1)", 6},
        {"UpperCase{A.B}", 0},
    };
    for (const auto& [formula, position] : cases) {
        const auto r = cSelectionFormula::Parse(QString::fromUtf8(formula), kAnyColumn);
        // On failure the condition is printed too, showing what would have been built.
        EXPECT_FALSE(r.Ok) << formula << " gave " << r.Condition.toStdString();
        EXPECT_EQ(r.ErrorPosition, position) << formula << ": " << r.ErrorText.toStdString();
        EXPECT_FALSE(r.ErrorText.isEmpty());
    }
}

TEST(SelectionFormula, UnknownColumnsAreRefusedByTheCheck)
{
    // Compares without case and knows only GPSTrackRPT.ReportID.
    const cSelectionFormula::ColumnCheck check = [](const QString& t, const QString& c) {
        return t.compare(QLatin1String("GPSTrackRPT"), Qt::CaseInsensitive) == 0
               && c.compare(QLatin1String("ReportID"), Qt::CaseInsensitive) == 0;
    };
    // Passes despite the lower-case spelling because the check ignores case.
    EXPECT_TRUE(cSelectionFormula::Parse(QStringLiteral("{gpstrackrpt.reportid} = 1"), check).Ok);
    const auto r = cSelectionFormula::Parse(QStringLiteral("{GPSTrackRPT.ReportID} = 1 AND {GPSTrackRPT.Secret}"), check);
    EXPECT_FALSE(r.Ok);
    // The opening brace of {GPSTrackRPT.Secret} is at 31: the 22 characters of
    // {GPSTrackRPT.ReportID}, then " = 1 AND " bring it to offset 31.
    EXPECT_EQ(r.ErrorPosition, 31);
    EXPECT_EQ(r.ErrorText, QStringLiteral("Unknown field {GPSTrackRPT.Secret}"));
}

TEST(SelectionFormula, NestingIsLimitedWithAClearError)
{
    // Each way to nest, at the limit and far beyond it (once a crash).
    // levels: how deep one opening goes (Not and its parenthesis are two).
    struct Nest { const char* open; const char* inner; const char* close; int levels; };
    // Each pattern is opened depth times around the inner term and closed as often; levels is how
    // many nesting levels one opening adds.
    const std::vector<Nest> nests = {
        {"(", "{A.B} = 1", ")", 1},
        {"Not(", "{A.B} = 1", ")", 2},
        {"not ", "{A.B}", "", 1},
        {"({A.C} AND (", "{A.B} = 1", "))", 2},
    };
    for (const Nest& n : nests) {
        // Tries the most openings that still fit kMaxDepth, one more, and 5000. With levels 2,
        // kMaxDepth / 2 openings use at most kMaxDepth levels even when kMaxDepth is odd, and one
        // more always exceeds it.
        for (const int depth : {cSelectionFormula::kMaxDepth / n.levels, cSelectionFormula::kMaxDepth / n.levels + 1, 5000}) {
            QString formula;
            for (int i = 0; i < depth; ++i) formula += QLatin1String(n.open);
            formula += QLatin1String(n.inner);
            for (int i = 0; i < depth; ++i) formula += QLatin1String(n.close);
            if (QLatin1String(n.open).startsWith(QLatin1String("Upper"))) formula += QStringLiteral(" = 'X'");
            const auto r = cSelectionFormula::Parse(formula, kAnyColumn);
            // Too deep exactly when the total levels exceed kMaxDepth.
            const bool deep = depth * n.levels > cSelectionFormula::kMaxDepth;
            EXPECT_EQ(r.Ok, !deep) << n.open << " x " << depth << ": " << r.ErrorText.toStdString();
            if (!r.Ok) {
                EXPECT_EQ(r.ErrorText, QStringLiteral("The formula nests more than %1 levels deep").arg(cSelectionFormula::kMaxDepth))
                    << n.open << " x " << depth;
            }
        }
    }
}

// Whatever the parser lets through, SQLite prepares: a formula past SQLite's
// parser stack or expression height is refused here, in words a user can act
// on, not by the database with its own message.
TEST(SelectionFormula, EveryAcceptedFormulaIsAcceptedBySQLite)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // Tables A(B, C) and D(E) let prepare resolve every column a condition can name.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE A(B, C); CREATE TABLE D(E)", nullptr, nullptr, nullptr), SQLITE_OK);
    // Shaped as the engine's statement: a lookup join and an order.
    const auto prepares = [db](const QString& condition, std::string& message) {
        // The condition is only prepared, never run; on failure SQLite's message is copied out for
        // the assertion.
        const QByteArray sql = ("SELECT \"A\".\"B\", \"D\".\"E\" FROM \"A\" LEFT JOIN \"D\" ON \"D\".\"E\" = \"A\".\"B\" WHERE "
                                + condition + " ORDER BY \"A\".\"B\"").toUtf8();
        sqlite3_stmt* st = nullptr;
        const int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
        if (rc != SQLITE_OK) message = sqlite3_errmsg(db);
        // Finalising a null statement, which prepare leaves on failure, is a no-op in SQLite.
        sqlite3_finalize(st);
        return rc == SQLITE_OK;
    };
    // Returns a generator of n openings, the inner term, n closings and the trailing text;
    // nested("(", "x", ")")(2) gives "((x))".
    const auto nested = [](const char* open, const char* inner, const char* close, const char* after = "") {
        return [=](int n) { return QString::fromLatin1(open).repeated(n) + QLatin1String(inner)
                                   + QString::fromLatin1(close).repeated(n) + QLatin1String(after); };
    };
    // Joins n copies of the part with the word between spaces; chain("P", "AND")(3) gives "P AND P
    // AND P".
    const auto chain = [](const char* part, const char* word) {
        return [=](int n) { QStringList l; for (int i = 0; i < n; ++i) l << QLatin1String(part);
                            return l.join(QLatin1Char(' ') + QLatin1String(word) + QLatin1Char(' ')); };
    };
    // Alternates AND and OR starting with AND; for n = 2 it gives "{A.C} AND ({A.C} OR ({A.B} =
    // 1))".
    const auto alternating = [](int n) {
        QString s;
        for (int i = 0; i < n; ++i) s += QStringLiteral("{A.C} %1 (").arg(i % 2 ? QStringLiteral("OR") : QStringLiteral("AND"));
        return s + QStringLiteral("{A.B} = 1") + QString(QLatin1Char(')')).repeated(n);
    };
    struct Shape { const char* name; std::function<QString(int)> make; int accepted; int refused; };
    // accepted: a size that must still pass (the limits are not set absurdly
    // low); refused: a size SQLite itself refuses (seen with SQLite 3.40).
    const std::vector<Shape> shapes = {
        {"parentheses", nested("(", "{A.B} = 1", ")"), 40, 41},
        {"Not", nested("Not(", "{A.B} = 1", ")"), 20, 21},
        {"UpperCase", nested("UpperCase(", "{A.B}", ")", " = 'X'"), 25, 31},
        {"AND/OR", alternating, 25, 31},
        {"AND NOT", nested("{A.C} AND NOT (", "{A.B} = 1", ")"), 15, 19},
        {"OR NOT AND", nested("{A.C} = 1 OR NOT ({A.B} = 2 AND (", "{A.B} = 1", "))"), 10, 12},
        {"UpperCase in a chain", nested("UpperCase({A.C}) = 'A' AND (", "{A.B} = 1", ")"), 25, 30},
        {"flat AND", chain("{A.B} = 1", "AND"), 800, 999},
        {"flat OR of UpperCase", chain("UpperCase({A.B}) = 'x'", "OR"), 800, 998},
    };
    for (const Shape& shape : shapes) {
        std::vector<int> sizes;
        // Sizes 1 to 60 step past the cut-off of every nested shape; the larger listed sizes cover
        // the flat chains.
        for (int n = 1; n <= 60; ++n) sizes.push_back(n);
        for (const int n : {shape.accepted, shape.refused, 500, 990, 999, 1000, 1200}) sizes.push_back(n);
        for (const int n : sizes) {
            const auto r = cSelectionFormula::Parse(shape.make(n), kAnyColumn);
            std::string message;
            // Any accepted formula must prepare. A refused one needs only a message and a
            // position, since each shape's exact cut-off may lie anywhere between its accepted and
            // refused sizes.
            if (r.Ok) {
                EXPECT_TRUE(prepares(r.Condition, message)) << shape.name << " x " << n << ": " << message;
            } else {
                EXPECT_FALSE(r.ErrorText.isEmpty());
                EXPECT_GE(r.ErrorPosition, 0);
            }
            if (n == shape.accepted) {
                EXPECT_TRUE(r.Ok) << shape.name << " x " << n << ": " << r.ErrorText.toStdString();
            }
            if (n == shape.refused) {
                EXPECT_FALSE(r.Ok) << shape.name << " x " << n;
            }
        }
    }
    // 31 is the refused AND/OR size; this message differs from the kMaxDepth one checked above.
    const auto deep = cSelectionFormula::Parse(alternating(31), kAnyColumn);
    EXPECT_EQ(deep.ErrorText, QStringLiteral("The formula nests too deeply: use fewer levels of parentheses, Not and UpperCase"));
    // 999 is the refused size of the flat AND chain, which fails on length rather than depth.
    const auto longChain = cSelectionFormula::Parse(chain("{A.B} = 1", "AND")(999), kAnyColumn);
    EXPECT_EQ(longChain.ErrorText, QStringLiteral("The formula is too long: join fewer conditions"));
    sqlite3_close(db);
}

// The values a formula binds are bounded: at the limit it prepares; one
// more, or many more, and the checker refuses it in its own words at the
// first value too many, before SQLite spends long preparing it or refuses
// it with its own message.
TEST(SelectionFormula, TheNumberOfValuesIsLimitedWithAClearError)
{
    // Groups of 50 comparisons joined by OR, the groups joined by AND: far
    // within the nesting and length limits whatever the number of values.
    const auto formula = [](int values) {
        // Packs comparisons into OR groups of at most 50; 120 values give groups of 50, 50 and 20,
        // joined by AND.
        QStringList groups;
        QStringList group;
        for (int i = 0; i < values; ++i) {
            group << QStringLiteral("{A.B} = %1").arg(i);
            // A group closes at 50 comparisons or at the last value, so only the final group can
            // be shorter.
            if (group.size() == 50 || i + 1 == values) {
                groups << QLatin1Char('(') + group.join(QStringLiteral(" OR ")) + QLatin1Char(')');
                group.clear();
            }
        }
        return groups.join(QStringLiteral(" AND "));
    };
    const int limit = cSelectionFormula::kMaxValues;
    const auto atLimit = cSelectionFormula::Parse(formula(limit), kAnyColumn);
    ASSERT_TRUE(atLimit.Ok) << atLimit.ErrorText.toStdString();
    EXPECT_EQ(atLimit.Params.size(), limit);
    // Values run from 0, so the last is limit - 1, and an integer comes back as a qlonglong.
    EXPECT_EQ(atLimit.Params.back(), QVariant(qlonglong(limit - 1)));

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE A(B)", nullptr, nullptr, nullptr), SQLITE_OK);
    const QByteArray sql = ("SELECT B FROM A WHERE " + atLimit.Condition).toUtf8();
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // The parser's limit sits below SQLite's variable limit for this connection; passing -1 reads
    // that limit without changing it.
    EXPECT_LT(limit, sqlite3_limit(db, SQLITE_LIMIT_VARIABLE_NUMBER, -1));
    sqlite3_finalize(st);
    sqlite3_close(db);

    // One value too many, and far too many.
    for (const int values : {limit + 1, 40000}) {
        SCOPED_TRACE(values);
        const QString text = formula(values);
        const auto r = cSelectionFormula::Parse(text, kAnyColumn);
        EXPECT_FALSE(r.Ok);
        // In the expected position, the 9 characters of "({A.B} = " are skipped to reach the first
        // digit of the value numbered limit, the first one past the limit.
        EXPECT_EQ(r.ErrorText, QStringLiteral("The formula holds more than %1 values").arg(limit));
        // The first value too many opens its group.
        EXPECT_EQ(r.ErrorPosition, text.indexOf(QStringLiteral("({A.B} = %1").arg(limit)) + 9);
    }
    // Texts count as values too.
    const QString texts = QStringLiteral("{A.B} = 'x' OR ").repeated(limit) + QStringLiteral("{A.B} = 'y'");
    // limit copies of 'x' plus one 'y' give limit + 1 text values in one flat OR chain, and the
    // values error is expected rather than any other.
    EXPECT_EQ(cSelectionFormula::Parse(texts, kAnyColumn).ErrorText,
              QStringLiteral("The formula holds more than %1 values").arg(limit));
}

TEST(SelectionFormula, TopLevelAndTermsKeepNestedAndQuotedAnds)
{
    // Splits on AND, in any case, only outside parentheses and quotes, and lists the fields each
    // term names without their braces.
    const auto terms = cSelectionFormula::TopLevelAndTerms(
        QStringLiteral("{R.ReportID} = 12 and ({A.B} = 1 OR {A.C} AND {A.D}) AND 'x AND y' = {A.E}"));
    ASSERT_EQ(terms.size(), 3u);
    EXPECT_EQ(terms[0].Text, QStringLiteral("{R.ReportID} = 12"));
    EXPECT_EQ(terms[0].Fields, QStringList{QStringLiteral("R.ReportID")});
    EXPECT_EQ(terms[1].Text, QStringLiteral("({A.B} = 1 OR {A.C} AND {A.D})"));
    EXPECT_EQ(terms[1].Fields, (QStringList{QStringLiteral("A.B"), QStringLiteral("A.C"), QStringLiteral("A.D")}));
    EXPECT_EQ(terms[2].Text, QStringLiteral("'x AND y' = {A.E}"));
    // An unclosed quote yields no terms at all.
    EXPECT_TRUE(cSelectionFormula::TopLevelAndTerms(QStringLiteral("{A.B} = 'open")).empty());
}
