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
         R"(((("GPSTrackRPT"."ReportID" = ?) AND ("GPSTrackRPT"."IsStop" <> 0)) AND (NOT ("GPSTrackRPT"."TimeDuration" <= ?))))",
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
