// Pontera's launch arguments, settings, database and rights.
#include "ExportFixture.h"
#include "export/ExportFields.h"
#include "export/StartRights.h"
#include "platform/ini/IniFile.h"
#include <ostream>

using namespace pontera;

// Checks the startup services. It covers splitting the launch line into token, settings file,
// export switch and user, and the full mode tied to one settings file name. It also covers reading
// the database location from the settings file and opening the database only once, the message-box
// questions, the user's rights per mode, and the export field lists and field ordering. Every
// function under test reads shared globals such as gsIniFile, gsUserID and psArgument, so tests
// set them before each call and clear them afterwards. MsgBoxRecorder captures each box shown,
// along with its prompt, title and style. ParseCase holds one launch line and everything parsing
// it should leave behind.
struct ParseCase {
    const char* line;
    int result;
    const char* ini;
    const char* user;
    const char* token;
    bool exportSwitch;
    int boxes;
};
// Named in test listings and failures by what tells the cases apart.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class LaunchArguments : public ::testing::TestWithParam<ParseCase> {};

TEST_P(LaunchArguments, SplitsTheFourFields)
{
    const ParseCase& c = GetParam();
    // ParseLaunchArguments writes these globals, so each case starts from empty values.
    gsIniFile.clear();
    gsUserID.clear();
    psArgument.clear();
    MsgBoxRecorder boxes;
    bool exportSwitch = false;
    EXPECT_EQ(ParseLaunchArguments(QString::fromUtf8(c.line), exportSwitch), c.result);
    EXPECT_EQ(gsIniFile, QString::fromUtf8(c.ini));
    EXPECT_EQ(gsUserID, QString::fromUtf8(c.user));
    EXPECT_EQ(psArgument, QString::fromUtf8(c.token));
    EXPECT_EQ(exportSwitch, c.exportSwitch);
    ASSERT_EQ(int(boxes.shown.size()), c.boxes);
    // Only a parse with too few fields shows a box, and its prompt is always the same.
    if (c.boxes) { EXPECT_EQ(boxes.shown[0].prompt, QStringLiteral("Critical Condition Have Occurred")); }
}

// In these cases the first field has its whitespace removed ("KTL1 \t1" becomes "KTL11"). The
// switch is trimmed and counts only as true in either case; "yes" is false. A fifth field is
// ignored. With no comma, the result is -1 and nothing is set. With fewer than four fields, the
// result is 0, one box is shown, and the settings name and switch are still kept. The user field
// is kept verbatim.
INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchArguments,
    ::testing::Values(ParseCase{"11,orvane.ini,TRUE,7", 1, "orvane.ini", "7", "11", true, 0},
                      ParseCase{"KTL1 \t1,Pomel.ini, true ,3,extra", 1, "Pomel.ini", "3", "KTL11", true, 0},
                      ParseCase{"11,Pomel.ini,yes,3", 1, "Pomel.ini", "3", "11", false, 0},
                      ParseCase{"11,Pomel.ini,FALSE,3", 1, "Pomel.ini", "3", "11", false, 0},
                      ParseCase{"no comma at all", -1, "", "", "", false, 0},
                      ParseCase{"11,Pomel.ini", 0, "Pomel.ini", "", "", false, 1},
                      ParseCase{"11,Pomel.ini,TRUE", 0, "Pomel.ini", "", "", true, 1},
                      ParseCase{"11,Pomel.ini,TRUE,0 or 1=1", 1, "Pomel.ini", "0 or 1=1", "11", true, 0}));

TEST(PonteraMode, FullModeOnlyForPomelIniExactly)
{
    // The match is exact and case-sensitive: "pomel.ini" is not full mode.
    for (const auto& [name, full] : std::vector<std::pair<QString, bool>>{
             {"Pomel.ini", true}, {"pomel.ini", false}, {"orvane.ini", false}, {"Other.ini", false}}) {
        gsIniFile = name;
        EXPECT_EQ(IsFullMode(), full) << name.toStdString();
    }
    // Cleared so later tests start without a mode.
    gsIniFile.clear();
}

class PonteraSettings : public ::testing::Test {
protected:
    // Globals are reset on both sides, so a failed test cannot leave database paths for the next
    // one.
    void SetUp() override { ResetGlobals(); }
    void TearDown() override
    {
        CloseExportDatabase();
        ResetGlobals();
        gsIniFile.clear();
    }
    testsupport::TempWorkspace ws;
};

TEST_F(PonteraSettings, MissingFolderOrFileIsFatal)
{
    // Field2 is present but Field1, the folder, is missing. The folder is checked first.
    ASSERT_TRUE(ws.WriteFile("Pomel.ini", "[PRIMARY]\nField2=tracking.mdb\n"));
    gsIniFile = "Pomel.ini";
    MsgBoxRecorder boxes;
    EXPECT_FALSE(pontera::SetGlobalsFromINIFile());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, QStringLiteral("Failed to locate Primary Database Path!"));
    EXPECT_EQ(boxes.shown[0].title, kExportTitle);
    EXPECT_TRUE(boxes.shown[0].style & vbCritical);

    // This time the folder exists but Field2 is missing, which gives the second message.
    ASSERT_TRUE(ws.WriteFile("Pomel.ini", "[PRIMARY]\nField1=" + ws.Path().toUtf8() + "\n"));
    EXPECT_FALSE(pontera::SetGlobalsFromINIFile());
    EXPECT_EQ(boxes.shown.back().prompt, QStringLiteral("Failed to locate Primary Database!"));
}

TEST_F(PonteraSettings, ABareNameIsFoundWithoutRegardToCaseAndTheFolderIsJoined)
{
    QString error;
    ASSERT_TRUE(testsupport::MakeSchemaDatabase(ws.File("tracking.mdb"), &error));
    // A folder without its closing separator, as orvane may store it.
    ASSERT_TRUE(ws.WriteFile("Orvane.ini", "[PRIMARY]\nField1=" + ws.Path().toUtf8() + "\nField2=tracking.mdb\n"));
    gsIniFile = "orvane.ini";
    MsgBoxRecorder boxes;
    ASSERT_TRUE(pontera::SetGlobalsFromINIFile());
    // With no DBPassword in the settings, the default password is used.
    EXPECT_EQ(gsDBPassword, kDefaultDBPassword);
    ASSERT_TRUE(OpenExportDatabase());
    const auto first = goDAO;
    ASSERT_TRUE(OpenExportDatabase());
    // A second open reuses the same goDAO rather than opening again.
    EXPECT_EQ(goDAO, first);  // opened once
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PonteraSettings, AWrongPasswordOrAMissingFileCannotBeOpened)
{
    QString error;
    ASSERT_TRUE(testsupport::MakeSchemaDatabase(ws.File("tracking.mdb"), &error));
    // This folder has its closing "/", unlike the previous test, so both forms are accepted.
    ASSERT_TRUE(ws.WriteFile("Pomel.ini", "[PRIMARY]\nField1=" + ws.Path().toUtf8()
                                              + "/\nField2=tracking.mdb\nDBPassword=wrong\n"));
    gsIniFile = "Pomel.ini";
    MsgBoxRecorder boxes;
    ASSERT_TRUE(pontera::SetGlobalsFromINIFile());
    EXPECT_FALSE(OpenExportDatabase());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, QStringLiteral("Cannot open the database"));
    // Even with the right password, a database file that does not exist cannot be opened.
    gsDBPassword = kDefaultDBPassword;
    gsDBName = "missing.mdb";
    EXPECT_FALSE(OpenExportDatabase());
}

TEST(PonteraQuestions, KindsAndAnswers)
{
    MsgBoxRecorder boxes;
    // The recorded answers are handed out one per box, in order.
    boxes.answers = {vbNo, vbRetry};
    EXPECT_EQ(AskExportQuestion(0, "q"), vbNo);
    EXPECT_EQ(boxes.shown[0].style, int(vbYesNo));
    EXPECT_EQ(AskExportQuestion(1, "q"), vbRetry);
    EXPECT_EQ(boxes.shown[1].style, int(vbRetryCancel));
    // Kind 2 shows no box and returns 0, so only two boxes were recorded.
    EXPECT_EQ(AskExportQuestion(2, "q"), 0);
    EXPECT_EQ(boxes.shown.size(), 2u);
    ShowExportMessage(0, "i");
    EXPECT_TRUE(boxes.shown.back().style & vbInformation);
}

class PonteraRights : public ExportDbTest {
protected:
    void AddUser(int id, bool admin)
    {
        Exec("INSERT INTO UserNames (UserID, UserName, Administrator) VALUES (?, ?, ?)",
             {id, QStringLiteral("user%1").arg(id), admin ? 1 : 0});
    }
    void Grant(int user, int form, bool view, bool add, bool modify)
    {
        Exec("INSERT INTO Permissions (UserID, FormID, CanView, CanAdd, CanModify) VALUES (?, ?, ?, ?, ?)",
             {user, form, view ? 1 : 0, add ? 1 : 0, modify ? 1 : 0});
    }
};

TEST_F(PonteraRights, AdministratorHasEveryRight)
{
    // User 1 is the fixture's only UserNames row, and these checks show it is treated as an
    // administrator for any mode and form.
    gsUserID = "1";
    EXPECT_TRUE(CheckUserPermission("IMP", 99));
    EXPECT_TRUE(CheckUserPermission("EXP2", 26));
    EXPECT_TRUE(CheckUserPermission("EXP", 4));
}

TEST_F(PonteraRights, ModesReadThePermissionRows)
{
    AddUser(5, false);
    gsUserID = "5";
    Grant(5, 12, false, true, true);
    Grant(5, 11, true, false, false);
    // IMP is granted through add or modify rights even with view off; form 11, with view only, is
    // refused.
    EXPECT_TRUE(CheckUserPermission("IMP", 12));
    EXPECT_FALSE(CheckUserPermission("IMP", 11));
    EXPECT_TRUE(CheckUserPermission("EXP", 11));
    // EXP2 also needs view on form 31, beyond the asked form.
    EXPECT_FALSE(CheckUserPermission("EXP2", 11));  // form 31 missing
    Grant(5, 31, true, false, false);
    EXPECT_TRUE(CheckUserPermission("EXP2", 11));
    // An unknown mode is refused even when the form's view right is set.
    EXPECT_FALSE(CheckUserPermission("EXPX", 11));
    // A user without a UserNames row is judged by Permissions alone.
    Grant(0, 4, true, false, false);
    gsUserID = "0";
    EXPECT_TRUE(CheckUserPermission("EXP", 4));
}

TEST_F(PonteraRights, AUserIdThatIsNoNumberHasNoRightAndRunsNoStatement)
{
    for (const char* id : {"0 or 1=1", "", "1; DROP TABLE UserNames", "abc"}) {
        gsUserID = id;
        // An id that is not a number is refused in every mode without running a statement. The
        // count below shows the UserNames table still holds its single row.
        EXPECT_FALSE(CheckUserPermission("IMP", 2)) << id;
        EXPECT_FALSE(CheckUserPermission("EXP2", 26)) << id;
    }
    EXPECT_EQ(Count("SELECT count(*) FROM UserNames"), 1);
    gsIniFile = "Pomel.ini";
    MsgBoxRecorder boxes;
    // In full mode the refusal also disables the button and shows RefusalText once.
    const RightsAnswer answer = CheckUserRights("EXPORT");
    EXPECT_FALSE(answer.allowed);
    EXPECT_TRUE(answer.disableButton);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, RefusalText());
}

TEST_F(PonteraRights, StartButtonsByModeAndRights)
{
    MsgBoxRecorder boxes;
    gsIniFile = "orvane.ini";
    // In orvane mode an export with no common locations is refused with its own message, but the
    // button stays enabled.
    RightsAnswer answer = CheckUserRights("EXPORT");
    EXPECT_FALSE(answer.allowed);
    EXPECT_FALSE(answer.disableButton);
    EXPECT_EQ(boxes.shown.back().prompt, QStringLiteral("There are no Common Location Records Available."));
    EXPECT_TRUE(CheckUserRights("IMPORT").allowed);
    Exec("INSERT INTO CommonLocations (CommonLocationNumber, LocationName) VALUES (1, 'Depot')");
    EXPECT_TRUE(CheckUserRights("EXPORT").allowed);

    gsIniFile = "Pomel.ini";
    AddUser(5, false);
    gsUserID = "5";
    Grant(5, 31, true, false, false);
    Grant(5, 11, true, false, false);
    psArgument = "KTL01";  // time flag off
    boxes.shown.clear();
    // With the time flag off, the export is refused and its button disabled even though both view
    // rights are granted.
    answer = CheckUserRights("EXPORT");
    EXPECT_FALSE(answer.allowed);
    EXPECT_TRUE(answer.disableButton);
    psArgument = "KTL11";
    EXPECT_TRUE(CheckUserRights("EXPORT").allowed);
    // Import needs the add and modify rights on form 12, not just view rights.
    EXPECT_FALSE(CheckUserRights("IMPORT").allowed);
    Grant(5, 12, false, true, true);
    EXPECT_TRUE(CheckUserRights("IMPORT").allowed);
}

TEST_F(PonteraRights, DataTypesOfferedByModeFlagsAndRights)
{
    gsIniFile = "orvane.ini";
    // In orvane mode the callback's answer decides whether "Pinpoint Data" is offered after "GPS
    // Data".
    EXPECT_EQ(LoadDataTypeList([] { return false; }).listTexts, QStringList{"GPS Data"});
    EXPECT_EQ(LoadDataTypeList([] { return true; }).listTexts, (QStringList{"GPS Data", "Pinpoint Data"}));

    gsIniFile = "Pomel.ini";
    psArgument = "KTL10";
    EXPECT_EQ(LoadDataTypeList([] { return true; }).listTexts,
              (QStringList{"Time Data", "GPS Data", "Map Locations Data"}));
    psArgument = "KTL11";
    // In full mode with "KTL11", the list is Time, Inventory and GPS; with "KTL10" and the
    // callback true it is Time, GPS and Map Locations.
    EXPECT_EQ(LoadDataTypeList([] { return false; }).listTexts, (QStringList{"Time Data", "Inventory Data", "GPS Data"}));
    AddUser(5, false);
    gsUserID = "5";
    Grant(5, 11, true, false, false);  // no view on form 31
    // Without view on form 31 nothing is offered at all.
    EXPECT_TRUE(LoadDataTypeList([] { return true; }).listTexts.isEmpty());
}

TEST(FieldOrder, TickClearAndTickAgain)
{
    cFieldOrder order;
    order.Reset(5);
    order.Tick(1);
    order.Tick(2);
    order.Tick(3);
    EXPECT_EQ(order.OrderText(3), QStringLiteral("Field 3"));
    // Unticking clears that row and closes the gap, so row 3 moves from Field 3 to Field 2.
    order.Untick(2);
    EXPECT_EQ(order.OrderText(2), QString());
    EXPECT_EQ(order.OrderText(3), QStringLiteral("Field 2"));
    // A row ticked again goes to the end of the order.
    order.Tick(2);
    EXPECT_EQ(order.OrderText(2), QStringLiteral("Field 3"));
    EXPECT_EQ(order.RowsInOrder(), (std::vector<int>{1, 3, 2}));
    // "Date", four letters, is given 10, while the 16-letter "EmployeeLastName" is given 16.
    EXPECT_EQ(PreviewColumnWidth("Date"), 10);
    EXPECT_EQ(PreviewColumnWidth("EmployeeLastName"), 16);
}

TEST(FieldLists, ByDataTypeAndMode)
{
    gsIniFile = "orvane.ini";
    // Orvane mode offers 8 GPS fields, starting with "Assigned To"; full mode offers 10.
    EXPECT_EQ(FieldListOf(ExportDataType::Gps).size(), 8u);
    EXPECT_EQ(FieldListOf(ExportDataType::Gps)[0].name, QStringLiteral("Assigned To"));
    EXPECT_EQ(FieldListOf(ExportDataType::Pinpoints).size(), 8u);
    EXPECT_EQ(InfoOf(ExportDataType::Gps).caption, QStringLiteral("GPS Coordinates:  Select the fields to export."));
    gsIniFile = "Pomel.ini";
    EXPECT_EQ(FieldListOf(ExportDataType::Gps).size(), 10u);
    EXPECT_EQ(FieldListOf(ExportDataType::Time).size(), 15u);
    EXPECT_EQ(FieldListOf(ExportDataType::Inventory).size(), 11u);
    EXPECT_EQ(FieldListOf(ExportDataType::MapLocations).size(), 10u);
    // Cleared so later tests start without a mode.
    gsIniFile.clear();
}
