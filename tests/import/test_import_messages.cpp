// The import scan's messages, one golden text per status.
#include "import/ImportMessages.h"

#include <gtest/gtest.h>
#include <ostream>

using pontera::ImportErrorMessage;
using pontera::ImportFailure;

namespace {

// One case: the status code, the errorDetail text and the whole message expected for them.
struct MessageCase {
    int status;
    const char* detail;
    const char* expected;
};
// Named in test listings and failures by what tells the cases apart.
void PrintTo(const MessageCase& c, std::ostream* os) { *os << "status " << c.status << " '" << c.detail << "'"; }

class ImportMessageCases : public ::testing::TestWithParam<MessageCase> {};

TEST_P(ImportMessageCases, GoldenText)
{
    ImportFailure f;
    f.status = GetParam().status;
    f.currentField = "City";
    f.errorDetail = GetParam().detail;
    f.lengthLimit = 20;
    f.headingCount = 3;
    f.lineNumber = 7;
    // The leading space is kept, so the status 16 text shows it inside the quotes.
    f.unknownHeading = " Address1";
    EXPECT_EQ(ImportErrorMessage(f).toStdString(), std::string(GetParam().expected));
}

// The first two tips, shared word for word by statuses 1 and 2. Statuses 3 and 16 spell out their
// own, since their numbering or spacing differs ("heading  should" has two spaces).
#define HEADING_TIPS                                                                                                 \
    "1. Each heading should match the field name you selected. \r\n"                                                \
    "2. Each heading should be seperated by commas (no spaces between the comma and the heading).\r\n"

// Comparison is by whole string, so spelling, doubled quotes, double spaces and "\r\n" breaks must
// match exactly. Statuses 3, 6, 9 and 26 append "Found Value = " and the detail. Statuses 7, 21
// and 24 use lengthLimit, and status 3 uses headingCount and lineNumber. Status 99 quotes the
// field with single quotes and ignores its detail, unlike -1.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ImportMessageCases,
    ::testing::Values(
        MessageCase{-1, "", "The field value ''City'' can not be empty.\r\nPlease enter the appropriate value for this field. "},
        MessageCase{1, "",
                    "The heading ''City'' is selected but does not exist in the text file or is in the wrong order.\r\n" HEADING_TIPS
                    "3. The heading name should be in the same order as your field selection.\r\n"
                    "4. Modify your import file and try again."},
        MessageCase{2, "",
                    "The heading ''City'' exists in the text file but it is not selected.\r\n" HEADING_TIPS
                    "3. The heading should be in the same order as your field selection.\r\n"
                    "4. Modify your import file or select City from the grid and try again."},
        MessageCase{3, "Empty Row",
                    "Expecting 3 fields  in record number 7 of your text file:\r\n"
                    "1. The number of fields selected must match the number of fields in the text file. \r\n"
                    "2. Each heading should match the field name you selected. \r\n"
                    "3. Each heading should be seperated by commas (no spaces between the comma and the heading).\r\n"
                    "4. The heading should be in the same order as your field selection.\r\n"
                    "5. Modify your import file and try again.\r\nFound Value = Empty Row"},
        MessageCase{6, "x1", "Data type mismatch: ''City'' must be an integer value .\r\nFound Value = x1"},
        MessageCase{7, "", "Invalid field type or length: ''City'' must be less than or equal to 20 characters and spaces in length."},
        MessageCase{8, "",
                    "The field ''City'' is not a valid entry in the database.\r\n1. Enter the appropriate value in the text file or\r\n"
                    "2. Delete this field from the text file and  uncheck it from the grid."},
        MessageCase{9, "200 (out of range)",
                    "The field ''City'' does not have the appropriate format.\r\nCheck the grid for the appropriate format.\r\n"
                    "Found Value = 200 (out of range)"},
        MessageCase{11, "", "The field ''City'' must be an integer value in the range 1950 - 2039."},
        MessageCase{15, "", "The value, ''City'' ,does not have a corresponding header.\r\nCheck your import text file."},
        MessageCase{16, "",
                    "The heading '' Address1'' in your file is invalid.\r\n"
                    "1. Each heading should match the field name you selected. \r\n"
                    "2. Each heading  should be seperated by commas (no spaces between the comma and the heading).\r\n"
                    "3. The heading should be in the same order as your field selection.\r\n"
                    "4. Modify your import file and try again."},
        MessageCase{21, "", "Invalid field provided: [City] - must be less than or equal to 20 Alphas,Numbers & Spaces in length."},
        MessageCase{22, "", "Invalid field provided: [City] - must be 1 Capital Charachter in length."},
        MessageCase{23, "", "Invalid field provided: [City] - must be 2 Capital Characters in length."},
        MessageCase{24, "", "Invalid field provided: [City] - must be less than or equal to 20 Characters in length."},
        MessageCase{25, "", "Invalid field provided: [City] - cannot contain single or double quotes"},
        MessageCase{26, "12", "Zip Code format mismatch:\r\nFound Value = 12"},
        MessageCase{99, "ignored", "The field 'City' can not be empty.\r\nPlease enter the appropriate value for this field. "},
        MessageCase{30, "",
                    "The heading ''City'' has created an un-expected error.\r\n1. Check your import text file. \r\n"
                    "2. Try selecting the fields again."}));

// Only equality is checked: statuses 10 and 13 give the same text, whatever that text is.
TEST(ImportMessages, BranchStateAndGroupShareTheReferenceText)
{
    ImportFailure f;
    f.currentField = "State";
    // Detail, limit and line are left at their defaults; both calls share them, so only the status
    // differs.
    f.status = 10;
    const QString state = ImportErrorMessage(f);
    f.status = 13;
    EXPECT_EQ(ImportErrorMessage(f), state);
}

}  // namespace
