// Map-location and pinpoint values: fields in order, required and optional.
#include "import/ImportMessages.h"
#include "import/cLocationValidator.h"
#include "tests/export/ExportFixture.h"
#include "tests/import/ValidatorLine.h"

using namespace pontera;

class LocationValidatorTest : public ExportDbTest {
protected:
    void SetUp() override
    {
        ExportDbTest::SetUp();
        // OR IGNORE keeps the insert from failing if the fixture already holds rows with these
        // keys.
        Exec("INSERT INTO BranchInfo (BranchNumber, BranchName) VALUES (12, 'Main')");
        Exec("INSERT OR IGNORE INTO StatesAndProvinces (PomvarAbbreviation, StateName) VALUES ('TX', 'Texas'), ('NY', 'New York')");
        // The lookups are built only after the inserts, so the tests can expect branch 12 and the
        // TX and NY states to be found.
        lookups = std::make_unique<cReferenceLookups>(*goDatabase);
    }
    // One line through a validator with the given fields selected.
    std::pair<int, LocationImportRecord> Line(bool pinpoints, const std::vector<LocationField>& fields,
                                              const QStringList& required, const QStringList& values)
    {
        // A fresh validator is made for every line, but the report is a shared member. After each
        // call it describes the most recent line, which is why tests read it right after calling
        // Line.
        cLocationValidator v(pinpoints, *lookups);
        return RunValidatorLine<cLocationValidator, LocationImportRecord>(v, fields, required, values, report);
    }
    std::unique_ptr<cReferenceLookups> lookups;
    CheckReport report;
    using F = LocationField;
};

TEST_F(LocationValidatorTest, LookupsReadOnce)
{
    // Branch -1 is accepted alongside the inserted 12, while 0 is refused. A state code is found
    // after trimming and regardless of case, and no group exists in this database.
    EXPECT_TRUE(lookups->BranchExists(-1));
    EXPECT_TRUE(lookups->BranchExists(12));
    EXPECT_FALSE(lookups->BranchExists(0));
    EXPECT_TRUE(lookups->StateCodeExists(" ny "));
    EXPECT_FALSE(lookups->GroupExists(1));
}

TEST_F(LocationValidatorTest, SelectedColumnsFillTheirFieldsInOrder)
{
    auto [code, row] = Line(false, {F::LocationName, F::Address1, F::City}, {"LOCATIONNAME", "ADDRESS1"},
                            {"Depot", "  12 Main St.  ", "Springfield"});
    // Values map to the selected fields by position, so the three strings land in LocationName,
    // Address1 and City. Text is trimmed, and fields that were not selected keep their defaults,
    // such as branch 0 and longitude 0.0.
    EXPECT_EQ(code, 0);
    EXPECT_EQ(row.LocationName, QStringLiteral("Depot"));
    EXPECT_EQ(row.Address1, QStringLiteral("12 Main St."));
    EXPECT_EQ(row.City, QStringLiteral("Springfield"));
    EXPECT_EQ(row.BranchNumber, 0);
    EXPECT_EQ(row.Longitude, 0.0);
}

TEST_F(LocationValidatorTest, RequiredStopsOptionalIsDropped)
{
    const QStringList required = {"LOCATIONNAME", "ADDRESS1"};
    const std::vector<F> fields = {F::LocationName, F::Address1, F::Address2, F::City};
    // A blank value in the required LocationName stops the line with 99.
    EXPECT_EQ(Line(false, fields, required, {" ", "a", "b", "c"}).first, 99);
    // When an optional field is blank or holds a refused value, it is left empty and the line
    // still returns 0. The Address2 text here is the same one refused as the required Address1
    // below.
    auto [code, row] = Line(false, fields, required, {"n", "a", "Smith & Sons Plaza", " "});
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(row.Address2.isEmpty());
    EXPECT_EQ(Line(false, fields, required, {"n", "Smith & Sons Plaza", "b", "c"}).first, 24);
    // Location names allow up to 30 characters and pinpoint names up to 20. One character over the
    // limit returns 24.
    EXPECT_EQ(Line(false, fields, required, {QString(31, 'x'), "a", "b", "c"}).first, 24);
    EXPECT_EQ(Line(false, fields, required, {QString(30, 'x'), "a", "b", "c"}).first, 0);
    EXPECT_EQ(Line(true, {F::LocationName}, {"PINPOINTNAME"}, {QString(21, 'x')}).first, 24);
    EXPECT_EQ(Line(true, {F::LocationName}, {"PINPOINTNAME"}, {QString(20, 'x')}).first, 0);
    // "Café Rio": é is above code 122.
    EXPECT_EQ(Line(false, {F::LocationName}, {"LOCATIONNAME"}, {QString::fromUtf8("Café Rio")}).first, 24);
}

TEST_F(LocationValidatorTest, BranchNumbers)
{
    const std::vector<F> fields = {F::LocationName, F::BranchNumber};
    const QStringList required = {"LOCATIONNAME", "BRANCHNUMBER"};
    // Non-numeric or empty branch text returns 6. Branch 7 is numeric but absent from BranchInfo,
    // so it returns 8 and names BranchNumber as the current field.
    EXPECT_EQ(Line(false, fields, required, {"n", "abc"}).first, 6);
    EXPECT_EQ(Line(false, fields, required, {"n", ""}).first, 6);
    EXPECT_EQ(Line(false, fields, required, {"n", "7"}).first, 8);
    EXPECT_EQ(report.currentField, QStringLiteral("BranchNumber"));
    // If the branch is not required, an unknown branch is dropped to 0 instead of stopping the
    // line.
    EXPECT_EQ(Line(false, fields, {"LOCATIONNAME"}, {"n", "7"}).second.BranchNumber, 0);
    // The text 12.5 is read as branch 12 and is not refused for its fraction.
    auto [code, row] = Line(false, fields, required, {"n", "12.5"});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(row.BranchNumber, 12);
}

TEST_F(LocationValidatorTest, StatesZipsAndCoordinates)
{
    const std::vector<F> fields = {F::LocationName, F::State, F::ZipCode, F::Longitude, F::Latitude};
    const QStringList required = {"LOCATIONNAME"};
    auto [code, row] = Line(false, fields, required, {"n", "TX", "12345", "-95.5", "90"});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(row.State, QStringLiteral("TX"));
    // A five-digit zip is stored with a dash and four spaces appended. A full 12345-6789 zip is
    // kept as written.
    EXPECT_EQ(row.ZipCode, QStringLiteral("12345-    "));
    EXPECT_EQ(row.Longitude, -95.5);
    EXPECT_EQ(row.Latitude, 90.0);
    // Here every optional check fails: an unknown state, a four-digit zip, longitude 200 and
    // latitude 90.5. Each value is cleared, and the line still succeeds, whereas latitude 90 above
    // sits exactly on the limit and is kept.
    auto dropped = Line(false, fields, required, {"n", "ZZ", "1234", "200", "90.5"});
    EXPECT_EQ(dropped.first, 0);
    EXPECT_TRUE(dropped.second.State.isEmpty());
    EXPECT_TRUE(dropped.second.ZipCode.isEmpty());
    EXPECT_EQ(dropped.second.Longitude, 0.0);
    EXPECT_EQ(dropped.second.Latitude, 0.0);
    EXPECT_EQ(Line(false, fields, required, {"n", "tx", "12345-6789", "abc", ""}).second.ZipCode,
              QStringLiteral("12345-6789"));
    // A required coordinate out of range stops the line with 9 and puts the value and the allowed
    // range in the detail.
    EXPECT_EQ(Line(false, {F::Longitude}, {"LONGITUDE"}, {"200"}).first, 9);
    EXPECT_EQ(report.errorDetail, QStringLiteral("200 - expected range -180 to +180"));
}

TEST_F(LocationValidatorTest, AValueWithoutAFieldStops)
{
    // A value with no selected field to fill returns 15, and the report holds that value as both
    // the field and the detail.
    EXPECT_EQ(Line(false, {F::LocationName}, {"LOCATIONNAME"}, {"n", "extra"}).first, 15);
    EXPECT_EQ(report.currentField, QStringLiteral("extra"));
    EXPECT_EQ(report.errorDetail, QStringLiteral("extra"));
}

// A coordinate out of range is shown in its message as the decimal text of
// the value read, however the file wrote it.
TEST_F(LocationValidatorTest, ARefusedCoordinateIsShownAsItsDecimalText)
{
    const struct {
        F field;
        const char* written;
        const char* found;
    } cases[] = {
        {F::Longitude, "100000", "100000 - expected range -180 to +180"},
        {F::Longitude, "1e5", "100000 - expected range -180 to +180"},
        {F::Longitude, "1E+06", "1000000 - expected range -180 to +180"},
        {F::Longitude, "1e15", "1000000000000000 - expected range -180 to +180"},
        {F::Longitude, "-180.0000001", "-180.0000001 - expected range -180 to +180"},
        {F::Latitude, "235959", "235959 - expected range -90 to +90"},
        {F::Latitude, "90.00001", "90.00001 - expected range -90 to +90"},
    };
    // ASSERT_EQ ends the test at the first case whose code is wrong, and SCOPED_TRACE tags each
    // failure with the text as written. Exponent forms such as 1e5 must show as 100000.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        const QString name = c.field == F::Longitude ? QStringLiteral("LONGITUDE") : QStringLiteral("LATITUDE");
        const int code = Line(false, {c.field}, {name}, {QString::fromLatin1(c.written)}).first;
        ASSERT_EQ(code, 9);
        EXPECT_EQ(report.errorDetail.toStdString(), c.found);
        // The failure copies the status and the report's fields so that the final line of the full
        // message, split on CRLF, can be checked.
        ImportFailure failure;
        failure.status = code;
        failure.currentField = report.currentField;
        failure.errorDetail = report.errorDetail;
        EXPECT_EQ(ImportErrorMessage(failure).split("\r\n").constLast().toStdString(),
                  std::string("Found Value = ") + c.found);
    }
}
