// The record fields' texts and filters, and the search criteria, without a window.
#include "core/COM_Mapping.h"
#include "locations/PinpointFields.h"
#include "locations/PinpointTable.h"
#include "test_locations_fixture.h"

using locationstest::LocationsTest;

TEST(PinpointFields, CoordinateTexts)
{
    // Degrees, minutes and seconds come out with seconds rounded to a whole number: 1.4 seconds
    // shows as 1, and -0.0001 degrees (0.36 seconds) rounds to zero and loses its sign; a null or
    // blank value shows plain "0".
    const struct { QVariant value; QString text; } cases[] = {
        {3.0, QString::fromUtf8("3°0'0\"")},
        {-97.5, QString::fromUtf8("-97°30'0\"")},
        {-0.0001, QString::fromUtf8("0°0'0\"")},                   // rounds to 0: no sign
        {-(122.0 + 10.0 / 60 + 15.0 / 3600), QString::fromUtf8("-122°10'15\"")},  // kept whole
        {10.25, QString::fromUtf8("10°15'0\"")},
        {32.0 + 1.4 / 3600, QString::fromUtf8("32°0'1\"")},
        {QVariant(), QStringLiteral("0")},
        {QStringLiteral("  "), QStringLiteral("0")},
    };
    for (const auto& c : cases) EXPECT_EQ(CoordinateDmsText(c.value), c.text) << c.value.toString().toStdString();
}

TEST(PinpointFields, ZipTexts)
{
    // A null or blank zip shows the empty mask; a five-digit zip, with or without a trailing dash,
    // is padded to the masked "75001-    " form, and a value that fits neither form, such as a
    // postal code with a letter, is shown as stored.
    const struct { QVariant stored; QString shown; } cases[] = {
        {QVariant(), QStringLiteral("     -    ")},
        {QStringLiteral("   "), QStringLiteral("     -    ")},
        {QStringLiteral("75001"), QStringLiteral("75001-    ")},
        {QStringLiteral("75001-"), QStringLiteral("75001-    ")},
        {QStringLiteral("75001-1234"), QStringLiteral("75001-1234")},
        {QStringLiteral("K1A 0B6"), QStringLiteral("K1A 0B6")},
    };
    for (const auto& c : cases) EXPECT_EQ(PinpointZipText(c.stored), c.shown) << c.stored.toString().toStdString();
}

TEST(PinpointFields, DeviationSteps)
{
    // Field2 is trimmed and read as a step position 0 to 11; null, empty, -1 and out-of-range 12
    // all give -1 with ok still true, and only text that is no number clears ok.
    const struct { QVariant field2; int position; bool ok; } cases[] = {
        {QVariant(), -1, true}, {QStringLiteral(""), -1, true}, {QStringLiteral("-1"), -1, true},
        {QStringLiteral("0"), 0, true}, {QStringLiteral("11"), 11, true}, {QStringLiteral("12"), -1, true},
        {QStringLiteral(" 3 "), 3, true}, {QStringLiteral("abc"), -1, false},
    };
    for (const auto& c : cases) {
        // ok starts true so a false can only come from DeviationPositionOf itself.
        bool ok = true;
        EXPECT_EQ(DeviationPositionOf(c.field2, &ok), c.position) << c.field2.toString().toStdString();
        EXPECT_EQ(ok, c.ok) << c.field2.toString().toStdString();
    }
    // DeviationScaleStep returns C strings for a step's caption and its width in degrees, compared
    // by content with EXPECT_STREQ.
    EXPECT_STREQ(DeviationScaleStep(0).text, "<= 100 feet");
    EXPECT_STREQ(DeviationScaleStep(11).text, "<= 1600 feet");
    EXPECT_STREQ(DeviationScaleStep(8).degreesText, "0.0020");
}

TEST(PinpointFields, StateMatchesExactlyIncludingCase)
{
    const QStringList states{"AL", "TX", "WA"};
    // The lookup is exact and case-sensitive: "tx" does not find "TX", and a null value finds
    // nothing.
    EXPECT_EQ(StateEntryIndex(states, QStringLiteral("TX")), 1);
    EXPECT_EQ(StateEntryIndex(states, QStringLiteral("tx")), -1);
    EXPECT_EQ(StateEntryIndex(states, QStringLiteral("ZZ")), -1);
    EXPECT_EQ(StateEntryIndex(states, QVariant()), -1);
}

TEST(PinpointFields, TypedCharacters)
{
    using A = KeyFilterAction;
    // The second field says whether the field is still empty: a space there is dropped without a
    // word, later it is accepted as a space; Enter (13) in a filled field moves focus on; backtick
    // (96), tilde (126), codes above 126 and control codes other than 8, 9 and 10 are refused with
    // a message.
    const struct { int code; bool empty; A action; } cases[] = {
        {'7', true, A::Accept},      {'A', true, A::Accept},         {'z', true, A::Accept},
        {32, true, A::DropSilently}, {32, false, A::AcceptSpace},    {8, true, A::Accept},
        {9, true, A::Accept},        {10, true, A::Accept},          {13, false, A::MoveFocusOn},
        {33, true, A::Accept},       {47, true, A::Accept},          {95, true, A::Accept},
        {96, true, A::RefuseWithMessage}, {125, true, A::Accept},    {126, true, A::RefuseWithMessage},
        {0xE9, true, A::RefuseWithMessage}, {3, true, A::RefuseWithMessage}, {31, true, A::RefuseWithMessage},
    };
    for (const auto& c : cases) EXPECT_EQ(FilterTypedCharacter(c.code, c.empty), c.action) << c.code;
}

TEST(PinpointFields, PastedTexts)
{
    const struct { const char* text; bool taken; } cases[] = {
        {"Cafe Rio & Grill", true}, {" 12 Oak St. #4", true}, {"", true},   {"{a}|b", true},
        {"Rio`s", false},           {"Rio~", false},          {"a\tb", false}, {"a\nb", false},
    };
    // A pasted text is judged whole: backtick, tilde, tab or newline anywhere refuses all of it,
    // while braces, pipe, ampersand, a leading blank and the empty text pass.
    for (const auto& c : cases) EXPECT_EQ(IsPinpointFieldText(QString::fromLatin1(c.text)), c.taken) << c.text;
    // An accented letter above 126 is refused, matching the refusal of 0xE9 when typed.
    EXPECT_FALSE(IsPinpointFieldText(QString::fromUtf8("Café")));
}

TEST(PinpointFields, DriveLabels)
{
    bool ok = false;
    // A bracketed label is cut out together with the blanks around it, so "c: [SYSTEM] x" joins to
    // "c:x"; a path without a label comes back unchanged with ok true.
    EXPECT_EQ(StripDriveLabel(QStringLiteral("/media/disk [DISK1]"), &ok), QStringLiteral("/media/disk"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(StripDriveLabel(QStringLiteral("c: [SYSTEM] x"), &ok), QStringLiteral("c:x"));
    EXPECT_EQ(StripDriveLabel(QStringLiteral("/home/user"), &ok), QStringLiteral("/home/user"));
    EXPECT_TRUE(ok);
    // An opening bracket with no closing one clears ok.
    StripDriveLabel(QStringLiteral("/media/disk [DISK1"), &ok);
    EXPECT_FALSE(ok);
}

TEST_F(LocationsTest, SearchMatchesTheBeginningLiterallyInNumberOrder)
{
    // The names put LIKE's wildcards, a quote and a backslash into the data, so a search that
    // treated % or _ as wildcards, or failed to escape, would match the wrong row or none.
    Exec(QStringLiteral("INSERT INTO CommonLocations (CommonLocationNumber, LocationName, Address1) VALUES "
                        "(1, 'Depot', '1 Oak'), (2, 'depot north', '2 Elm'), (3, 'O''Brien Yard', '3 Oak'),"
                        "(4, '100% Fuel', '4 Pine'), (5, '100 Fuel', '5 Pine'), (6, 'A_B', '6 Ash'), (7, 'AxB', '7 Ash'),"
                        "(8, 'Back\\Lot', '8 Ash')"));
    cPinpointTable table(*goDatabase);
    ASSERT_TRUE(table.Open());
    // Each case gives a name prefix, an address prefix and the lowest row number expected to
    // match, 0 for none; matching ignores case, keeps a trailing blank ("100 " misses "100%
    // Fuel"), and when both texts are given both must match.
    const struct { QString name; QString address; long number; } cases[] = {
        {"depot", "", 1},  {"DEPOT N", "", 2},  {"o'b", "", 3},  {"100%", "", 4},  {"100 ", "", 5},
        {"A_", "", 6},     {"Ax", "", 7},       {"back\\", "", 8}, {"", "3 o", 3}, {"depot", "2", 2},
        {"zzz", "", 0},    {"%", "", 0},        {"_", "", 0},
    };
    for (const auto& c : cases) {
        const PinpointSearch search = BuildPinpointSearch(c.name, c.address);
        ASSERT_FALSE(search.IsEmpty());
        // The cursor is put on the last row first, so a correct answer shows the search starts
        // from the lowest number rather than from the current row.
        table.Records()->MoveLast();
        const bool found = table.FindFirstMatch(search);
        EXPECT_EQ(found ? table.CurrentNumber() : 0, c.number) << c.name.toStdString() << "|" << c.address.toStdString();
    }
    // Criteria made only of blanks are trimmed away and count as no search at all.
    EXPECT_TRUE(BuildPinpointSearch(QStringLiteral("  "), QStringLiteral(" ")).IsEmpty());
}

TEST_F(LocationsTest, NewNumbersComeFromTheTableAtWriteTime)
{
    cPinpointTable table(*goDatabase);
    ASSERT_TRUE(table.Open());
    // On an empty table the first number offered is 1.
    EXPECT_EQ(table.NewNumber(), 1);
    PinpointValues values;
    values.text[kPinName] = QStringLiteral("First");
    EXPECT_EQ(table.Add(values, {}).number, 1);
    // Another program adds rows meanwhile; this add takes the next free number.
    auto other = SecondConnection();
    ASSERT_TRUE(other->Execute(QStringLiteral("INSERT INTO CommonLocations (CommonLocationNumber, LocationName) VALUES (2, 'X'), (7, 'Y')")));
    // Rows 2 and 7 were written through another connection after the first add; the number is
    // taken from the table when writing, one past the highest, so this add gets 8 rather than 2.
    const PinpointWriteResult result = table.Add(values, {});
    EXPECT_TRUE(result.Ok()) << result.errText.toStdString();
    EXPECT_EQ(result.number, 8);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM CommonLocations")).toInt(), 4);
}

TEST_F(LocationsTest, RowsAreFoundByNumberAcrossGaps)
{
    // The numbers leave gaps, so FindNumber has to seek the value itself rather than count rows.
    Exec(QStringLiteral("INSERT INTO CommonLocations (CommonLocationNumber, LocationName) VALUES "
                        "(1, 'a'), (3, 'b'), (7, 'c'), (20, 'd'), (21, 'e')"));
    cPinpointTable table(*goDatabase);
    ASSERT_TRUE(table.Open());
    for (long number : {1L, 3L, 7L, 20L, 21L}) {
        EXPECT_TRUE(table.FindNumber(number)) << number;
        EXPECT_EQ(table.CurrentNumber(), number);
    }
    ASSERT_TRUE(table.FindNumber(7));
    // A missing number returns false and leaves the cursor on the row it was on, 7.
    EXPECT_FALSE(table.FindNumber(5));
    EXPECT_EQ(table.CurrentNumber(), 7);  // a number not there keeps the row
    // A row another program deleted under the set is passed over.
    auto other = SecondConnection();
    ASSERT_TRUE(other->Execute(QStringLiteral("DELETE FROM CommonLocations WHERE CommonLocationNumber = 3")));
    // Row 3 is deleted through another connection while this set is open; seeking 20 still lands
    // there, and seeking 3 now fails.
    EXPECT_TRUE(table.FindNumber(20));
    EXPECT_EQ(table.CurrentNumber(), 20);
    EXPECT_FALSE(table.FindNumber(3));
}
