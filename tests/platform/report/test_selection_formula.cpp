// The selection formula parser: every formula the report window builds, the
// engine syntax around it, and texts that must be refused, not spliced.
#include "platform/report/cSelectionFormula.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* formula;
    const char* condition;
    QVariantList params;
};

const cSelectionFormula::ColumnCheck kAnyColumn = [](const QString&, const QString&) { return true; };

}  // namespace

TEST(SelectionFormula, ParsesTheFormulasOfTheReports)
{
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
        ASSERT_TRUE(r.Ok) << c.formula << ": " << r.ErrorText.toStdString() << " at " << r.ErrorPosition;
        EXPECT_EQ(r.Condition.toStdString(), c.condition) << c.formula;
        EXPECT_EQ(r.Params, c.params) << c.formula;
    }
}

TEST(SelectionFormula, RefusesMalformedAndInjectedTextsWithTheirPosition)
{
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
        EXPECT_FALSE(r.Ok) << formula << " gave " << r.Condition.toStdString();
        EXPECT_EQ(r.ErrorPosition, position) << formula << ": " << r.ErrorText.toStdString();
        EXPECT_FALSE(r.ErrorText.isEmpty());
    }
}

TEST(SelectionFormula, UnknownColumnsAreRefusedByTheCheck)
{
    const cSelectionFormula::ColumnCheck check = [](const QString& t, const QString& c) {
        return t.compare(QLatin1String("GPSTrackRPT"), Qt::CaseInsensitive) == 0
               && c.compare(QLatin1String("ReportID"), Qt::CaseInsensitive) == 0;
    };
    EXPECT_TRUE(cSelectionFormula::Parse(QStringLiteral("{gpstrackrpt.reportid} = 1"), check).Ok);
    const auto r = cSelectionFormula::Parse(QStringLiteral("{GPSTrackRPT.ReportID} = 1 AND {GPSTrackRPT.Secret}"), check);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.ErrorPosition, 31);
    EXPECT_EQ(r.ErrorText, QStringLiteral("Unknown field {GPSTrackRPT.Secret}"));
}

TEST(SelectionFormula, NestingIsLimitedWithAClearError)
{
    // Each way to nest, at the limit and far beyond it (once a crash).
    // levels: how deep one opening goes (Not and its parenthesis are two).
    struct Nest { const char* open; const char* inner; const char* close; int levels; };
    const std::vector<Nest> nests = {
        {"(", "{A.B} = 1", ")", 1},
        {"Not(", "{A.B} = 1", ")", 2},
        {"not ", "{A.B}", "", 1},
        {"UpperCase(", "{A.B}", ")", 1},
        {"({A.C} AND (", "{A.B} = 1", "))", 2},
    };
    for (const Nest& n : nests) {
        for (const int depth : {cSelectionFormula::kMaxDepth / n.levels, cSelectionFormula::kMaxDepth / n.levels + 1, 5000}) {
            QString formula;
            for (int i = 0; i < depth; ++i) formula += QLatin1String(n.open);
            formula += QLatin1String(n.inner);
            for (int i = 0; i < depth; ++i) formula += QLatin1String(n.close);
            if (QLatin1String(n.open).startsWith(QLatin1String("Upper"))) formula += QStringLiteral(" = 'X'");
            const auto r = cSelectionFormula::Parse(formula, kAnyColumn);
            const bool deep = depth * n.levels > cSelectionFormula::kMaxDepth;
            EXPECT_EQ(r.Ok, !deep) << n.open << " x " << depth << ": " << r.ErrorText.toStdString();
            if (!r.Ok) {
                EXPECT_EQ(r.ErrorText, QStringLiteral("The formula nests more than %1 levels deep").arg(cSelectionFormula::kMaxDepth))
                    << n.open << " x " << depth;
            }
        }
    }
}
