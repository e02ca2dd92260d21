// cXMLreport's report tables and field formatters.
#include "reports/XmlReportText.h"
#include "reports/cXMLreport.h"

#include <gtest/gtest.h>

namespace {

using Doc = cXMLreport::Document;

// The table named " stops " for report 12 and user "ann" comes out as root STOPS, trimmed and
// upper-cased. Fields 1..fields get aliases C1, C2 and so on. Each record list starts with its
// value count.
Doc TableWithRows(cXMLreport& x, const std::vector<QVariantList>& rows, int fields = 2)
{
    Doc t = x.NewXML_Table(QStringLiteral(" stops "), 12, QStringLiteral("ann"));
    EXPECT_TRUE(t);
    for (int f = 1; f <= fields; ++f)
        EXPECT_TRUE(x.NewXML_TableField(f, QStringLiteral("C"), QStringLiteral("Field%1").arg(f), *t));
    for (const QVariantList& r : rows) EXPECT_TRUE(x.xmlTable_AddRecord(r, QStringLiteral("C"), *t));
    return t;
}

}  // namespace

TEST(XmlReportTable, BuildsTablesInCreationOrder)
{
    cXMLreport x;
    // {3, " a ", 2.5, "x&y"} gives C1="a" (trimmed), C2="2.5" and C3 escaped. {0} gives an empty
    // ROW. The Description element holds ReportID, User and one FIELD per field.
    Doc t = TableWithRows(x, {{3, QStringLiteral(" a "), 2.5, QStringLiteral("x&y")}, {0}});
    EXPECT_EQ(t->ToXml().toStdString(),
              "<STOPS><Description ReportID=\"12\" User=\"ann\"><FIELD Alias=\"C1\" Name=\"Field1\"/>"
              "<FIELD Alias=\"C2\" Name=\"Field2\"/></Description><ROW C1=\"a\" C2=\"2.5\" C3=\"x&amp;y\"/><ROW/></STOPS>");
    // Table names with a space inside, blank names and names that start with a digit are refused.
    EXPECT_FALSE(x.NewXML_Table(QStringLiteral("two words"), 1, 2));
    EXPECT_FALSE(x.NewXML_Table(QStringLiteral("  "), 1, 2));
    EXPECT_FALSE(x.NewXML_Table(QStringLiteral("9lives"), 1, 2));
    // Null id and user give empty attributes, and "t" becomes root T.
    Doc empty = x.NewXML_Table(QStringLiteral("t"), QVariant(), QVariant());
    EXPECT_EQ(empty->ToXml(), QStringLiteral("<T><Description ReportID=\"\" User=\"\"/></T>"));
}

TEST(XmlReportTable, EditsByPositionAndRefusesShortRows)
{
    cXMLreport x;
    Doc t = TableWithRows(x, {{2, QStringLiteral("a"), QStringLiteral("b")}});
    // Row 1 is the first ROW, since child 0 is the Description. Unlike xmlTable_AddRecord, editing
    // stores " p " untrimmed.
    EXPECT_TRUE(x.xmlTable_EditRecord({2, QStringLiteral(" p "), QStringLiteral("q")}, 1, *t));
    EXPECT_EQ(t->DocumentElement()->Child(1)->Attribute(QStringLiteral("C1")), QStringLiteral(" p "));
    // Each refusal is a separate rule. A count of 3 exceeds the row's two attributes, a count of 2
    // comes with one value, a null value is refused, and row 5 does not exist.
    EXPECT_FALSE(x.xmlTable_EditRecord({3, 1, 2, 3}, 1, *t));             // more values than attributes
    EXPECT_FALSE(x.xmlTable_EditRecord({2, 1}, 1, *t));                   // short rowArray
    EXPECT_FALSE(x.xmlTable_EditRecord({1, cXMLreport::Null()}, 1, *t));  // null value
    EXPECT_FALSE(x.xmlTable_EditRecord({1, 1}, 5, *t));                   // past the last row
    // Adding is refused when the count 4 exceeds the one value given, or when the list is empty.
    EXPECT_FALSE(x.xmlTable_AddRecord({4, 1}, QStringLiteral("C"), *t));
    EXPECT_FALSE(x.xmlTable_AddRecord({}, QStringLiteral("C"), *t));
}

TEST(XmlReportTable, DeletingRowsKeepsTheDescription)
{
    // For 0, 1 and 5 rows, deleting leaves only the Description with its two FIELD children.
    for (int rows : {0, 1, 5}) {
        cXMLreport x;
        std::vector<QVariantList> r(size_t(rows), QVariantList{1, QStringLiteral("v")});
        Doc t = TableWithRows(x, r);
        EXPECT_TRUE(x.xmlTable_DeleteAllRecords(*t));
        EXPECT_EQ(t->DocumentElement()->ChildCount(), 1);
        EXPECT_EQ(t->DocumentElement()->Child(0)->ChildCount(), 2);
    }
}

TEST(XmlReportTable, Readers)
{
    cXMLreport x;
    Doc none = TableWithRows(x, {});
    // An empty table gives an empty list rather than no value.
    EXPECT_TRUE(x.xmlTable_SelectSingleColumn(QStringLiteral("C1"), *none)->isEmpty());
    Doc t = TableWithRows(x, {{7, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("4"),
                               QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("seven")},
                              {7, QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("y"), QStringLiteral("4"),
                               QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("eight")},
                              {7, QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("z"), QStringLiteral("4"),
                               QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("nine")}});
    // The list starts with the row count, 3, so index 3 is the third row's "A". An unknown column
    // gives no value.
    const QVariantList column = *x.xmlTable_SelectSingleColumn(QStringLiteral("C1"), *t);
    ASSERT_EQ(column.size(), 4);
    EXPECT_EQ(column[0].toInt(), 3);
    EXPECT_EQ(column[3].toString(), QStringLiteral("A"));
    EXPECT_FALSE(x.xmlTable_SelectSingleColumn(QStringLiteral("C9"), *t));

    // Rows of seven values give 5 lists with the row count at [0][0]. [2] reads C4 and [3] reads
    // C2, so [3][2] is the second row's "2". A one-field table gives an empty result. With no
    // rows, 5 lists still come back, the first holding one element.
    const auto ecv = *x.UseXML_ECVList(QVariant(), *t);
    ASSERT_EQ(ecv.size(), 5u);
    EXPECT_EQ(ecv[0][0].toInt(), 3);
    EXPECT_EQ(ecv[2][1].toString(), QStringLiteral("4"));  // C4
    EXPECT_EQ(ecv[3][2].toString(), QStringLiteral("2"));  // C2
    cXMLreport y;
    Doc oneField = TableWithRows(y, {{1, QStringLiteral("A")}}, 1);
    EXPECT_TRUE(y.UseXML_ECVList(QVariant(), *oneField)->empty());
    const auto noRows = *x.UseXML_ECVList(QVariant(), *none);
    ASSERT_EQ(noRows.size(), 5u);
    EXPECT_EQ(noRows[0].size(), 1);

    // "2" yields the second row's C7 "eight", and "3" yields empty text rather than no value.
    EXPECT_EQ(*x.UseXML_ContextName(QStringLiteral("2"), 2, *t), QStringLiteral("eight"));
    EXPECT_EQ(*x.UseXML_ContextName(QStringLiteral("3"), 2, *t), QString());
    // Row numbers start at 1, and 0 means no match. The first C1 "A" is row 1. The number 2 never
    // equals the text "2", while the text finds row 2. C1 "A" with C2 "2" is first met at row 3.
    EXPECT_EQ(*x.UseXML_FindRow_By1Value(QStringLiteral("C1"), QStringLiteral("A"), *t), 1);
    EXPECT_EQ(*x.UseXML_FindRow_By1Value(QStringLiteral("C2"), 2, *t), 0);  // a number never equals a text
    EXPECT_EQ(*x.UseXML_FindRow_By1Value(QStringLiteral("C2"), QStringLiteral("2"), *t), 2);
    EXPECT_EQ(*x.UseXML_FindRow_By2Values(QStringLiteral("C1"), QStringLiteral("A"), QStringLiteral("C2"),
                                          QStringLiteral("2"), *t),
              3);
    // The matched row's C3 is returned. A miss still yields a value, of type Int.
    EXPECT_EQ(*x.UseXML_FindValue_By2Conditions(QStringLiteral("C3"), QStringLiteral("C1"), QStringLiteral("A"),
                                                QStringLiteral("C2"), QStringLiteral("2"), *t),
              QVariant(QStringLiteral("z")));
    const QVariant miss = *x.UseXML_FindValue_By2Conditions(QStringLiteral("C3"), QStringLiteral("C1"),
                                                            QStringLiteral("Q"), QStringLiteral("C2"),
                                                            QStringLiteral("2"), *t);
    EXPECT_EQ(miss.typeId(), QMetaType::Int);
    // C4 "4" comes back as the number 4. C7 "nine" cannot be read as a number, so no value comes
    // back.
    EXPECT_EQ(*x.UseXML_FindValue_By3Conditions(QStringLiteral("C4"), QStringLiteral("C1"), QStringLiteral("A"),
                                                QStringLiteral("C2"), QStringLiteral("2"), QStringLiteral("C3"),
                                                QStringLiteral("z"), *t),
              4);
    EXPECT_FALSE(x.UseXML_FindValue_By3Conditions(QStringLiteral("C7"), QStringLiteral("C1"), QStringLiteral("A"),
                                                  QStringLiteral("C2"), QStringLiteral("2"), QStringLiteral("C3"),
                                                  QStringLiteral("z"), *t));  // "nine" is no number
    // Row 9 is past the last row, which yields no value. A null value to match yields a held
    // false.
    EXPECT_FALSE(x.MatchAttrib1(9, QStringLiteral("C1"), QStringLiteral("A"), *t->DocumentElement()));
    EXPECT_FALSE(*x.MatchAttrib1(1, QStringLiteral("C1"), cXMLreport::Null(), *t->DocumentElement()));
}

TEST(XmlReportTable, ThreeConditionValueIsASixteenBitIntegerOrOverflows)
{
    struct Case { const char* text; std::optional<int> value; };
    // Halves round to even before the 16-bit range check. 32766.5 → 32766 and 2.5 → 2, but 32767.5
    // → 32768 overflows. -32768.5 → -32768 fits, while -32768.6 → -32769 does not.
    const Case cases[] = {{"32767.4", 32767}, {"32766.5", 32766}, {"32767.5", std::nullopt}, {"32768", std::nullopt},
                          {"-32768.5", -32768}, {"-32768.6", std::nullopt}, {"2.5", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        cXMLreport x;
        Doc t = TableWithRows(x, {{4, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QString::fromLatin1(c.text)}});
        const auto v = x.UseXML_FindValue_By3Conditions(QStringLiteral("C4"), QStringLiteral("C1"), QStringLiteral("A"),
                                                        QStringLiteral("C2"), QStringLiteral("B"), QStringLiteral("C3"),
                                                        QStringLiteral("C"), *t);
        EXPECT_EQ(v.has_value(), c.value.has_value());
        if (v && c.value) {
            EXPECT_EQ(int(*v), *c.value);
        }
    }
}

TEST(XmlReportTable, UniqueValuesAreASetOfSeenValues)
{
    cXMLreport x;
    Doc t = TableWithRows(x, {{1, QStringLiteral("A")}, {1, QStringLiteral("B")}, {1, QStringLiteral("A")},
                              {1, QStringLiteral("a")}, {1, QStringLiteral("12:30")}, {1, QStringLiteral("12")}});
    // Entry 0 holds the count, 5: the second "A" is dropped, while "a", "12:30" and "12" each stay
    // distinct. The later entries follow the order in which values are first seen.
    const QVariantList u = *x.UseXML_UniqueColumnValues(QStringLiteral("C1"), *t);
    ASSERT_EQ(u.size(), 6);
    EXPECT_EQ(u[0].toInt(), 5);
    EXPECT_EQ(u[3].toString(), QStringLiteral("a"));
    EXPECT_EQ(u[5].toString(), QStringLiteral("12"));
}

TEST(XmlReportTable, InitPreparesTheColumnTable)
{
    cXMLreport x;
    // columnArray is absent until Init creates it with 3 rows and a count of 0. Init clears
    // itemSelectionList and keeps htmlStream.
    EXPECT_FALSE(x.columnArray.has_value());
    x.itemSelectionList = QStringLiteral("x");
    x.htmlStream = QStringLiteral("kept");
    x.Init();
    ASSERT_TRUE(x.columnArray.has_value());
    EXPECT_EQ(x.columnArray->size(), 3u);
    EXPECT_EQ((*x.columnArray)[0][0].toInt(), 0);
    EXPECT_TRUE(x.itemSelectionList.isEmpty());
    EXPECT_EQ(x.htmlStream, QStringLiteral("kept"));
}

TEST(XmlReportFormatters, Table)
{
    cXMLreport x;
    struct Case { std::optional<QString> got; const char* want; };
    // Durations are seconds split into hours, minutes and seconds, with hours growing past two
    // digits (360000 → 100:00:00). FieldHours reads minutes (125 → 02:05:00). Round2digits rounds
    // halves to even (0.125 → 0.12, 0.375 → 0.38) and drops the sign of a result that rounds to
    // zero. FieldTime reads hhmmss, and ShortTimeField shows hour 0 as 12AM.
    const Case cases[] = {
        {x.QN_Lite3_Duration(3725), "01:02:05"}, {x.QN_Lite3_Duration(45), "00:00:45"},
        {x.QN_Lite3_Duration(0), "00:00:00"}, {x.QN_Lite3_Duration(59), "00:00:59"},
        {x.QN_Lite3_Duration(3600), "01:00:00"}, {x.QN_Lite3_Duration(36000), "10:00:00"},
        {x.QN_Lite3_Duration(360000), "100:00:00"},
        {x.FieldHours(125), "02:05:00"}, {x.FieldHours(0), "00:00:00"}, {x.FieldHours(QString()), "0"},
        {x.Round2digits(0.125), "0.12"}, {x.Round2digits(0.375), "0.38"}, {x.Round2digits(QString()), "0.00"},
        {x.Round2digits(7), "7.00"}, {x.Round2digits(0.5), "0.50"}, {x.Round2digits(1.256), "1.26"},
        {x.Round2digits(2.5), "2.50"}, {x.Round2digits(1.234), "1.23"}, {x.Round2digits(0), "0.00"},
        {x.Round2digits(100000), "100000.00"}, {x.Round2digits(1000000), "1000000.00"},
        {x.Round2digits(1e15), "1000000000000000.00"}, {x.Round2digits(0.00001), "0.00"},
        {x.Round2digits(-0.0005), "0.00"}, {x.Round2digits(-0.125), "-0.12"},
        {x.FieldTime(143000), "14:30:00"}, {x.FieldTime(5), "00:00:05"},
        {x.ShortTimeField(QTime(14, 30)), "02:30PM"}, {x.ShortTimeField(QStringLiteral("9:05")), "09:05AM"},
        {x.ShortTimeField(QTime(0, 10)), "12:10AM"}, {x.ShortHoursField(QTime(14, 30)), "14:30"},
        {x.FieldDate(QDate(2026, 1, 5)), "01/05/2026"},
        {cXMLreport::FieldDay(QStringLiteral("20260105")), "Monday"},
        {cXMLreport::USDateFormat(20260105), "Monday January 05,2026"},
        {cXMLreport::QN_Lite3_Date(QStringLiteral("20260105")), "January 05,2026"},
        {cXMLreport::FieldDate2(20260105), "01/05/2026"},
        {cXMLreport::FieldName(QStringLiteral("Ann"), QString(), QStringLiteral("Lee")), "Ann  Lee "},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.got.has_value()) << c.want;
        EXPECT_EQ(c.got->toStdString(), c.want);
    }
    // Text that is not a number yields no value from these three formatters.
    EXPECT_FALSE(x.FieldHours(QStringLiteral("abc")));
    EXPECT_FALSE(x.Round2digits(QStringLiteral("abc")));
    EXPECT_FALSE(x.QN_Lite3_Duration(QStringLiteral("x")));
    // A selection is improper when either side is 0, or when "0" meets a null. 5 with 5 and 5 with
    // -1 are proper, and "many" gives no value.
    EXPECT_TRUE(*x.UnProperSelection(0, 5));
    EXPECT_TRUE(*x.UnProperSelection(5, 0));
    EXPECT_FALSE(*x.UnProperSelection(5, 5));
    EXPECT_FALSE(*x.UnProperSelection(5, -1));
    EXPECT_TRUE(*x.UnProperSelection(QStringLiteral("0"), QVariant()));
    EXPECT_FALSE(x.UnProperSelection(QStringLiteral("many"), 1));
}

// A double field printed on a page: decimal text at the edges where a short
// form turns to an exponent.
TEST(XmlReportText, ADoubleIsPrintedAsItsDecimalText)
{
    struct Case { double value; const char* want; };
    // Large and small magnitudes keep full decimal digits (1e15, 1e-7), while 38.500205000000005
    // loses its trailing digits. A null variant prints as empty text.
    const Case cases[] = {{0, "0"}, {100000, "100000"}, {235959, "235959"}, {1000000, "1000000"},
                          {1e15, "1000000000000000"}, {0.0005, "0.0005"}, {-0.0001, "-0.0001"},
                          {0.00001, "0.00001"}, {1e-7, "0.0000001"}, {38.500205000000005, "38.500205"}};
    for (const Case& c : cases) EXPECT_EQ(xmlreport::TextOfValue(QVariant(c.value)).toStdString(), c.want);
    EXPECT_EQ(xmlreport::TextOfValue(QVariant()).toStdString(), "");
}
