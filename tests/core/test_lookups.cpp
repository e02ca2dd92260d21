// Subject, vehicle, unit and record lookups on a small fixture database.
#include "core/COM_DBValues.h"
#include "core/KorvinMapper.h"
#include "platform/ini/IniFile.h"
#include "test_coreservices_support.h"

#include <QComboBox>

namespace {

// Dates are yyyymmdd numbers, and a Monitor row whose MInActiveDate is 0 or NULL has no end date.
// Field1 is the active flag: "1" active, "0" inactive, and NULL counts as active.
class LookupTest : public CoreDbTest {
protected:
    void SetUp() override
    {
        CoreDbTest::SetUp();
        if (HasFatalFailure()) return;
        // Vehicles 7 and 3 share a serial number; 9 has none; 8 is inactive.
        const QString v = QStringLiteral(
            "INSERT INTO VehicleInfo (VehicleNumber, TrackerSerialNumber, DriverNumber, Field1) VALUES (?,?,?,?)");
        Exec(v, {7, "SN100", 22, "1"});
        Exec(v, {3, "SN100", 21, QVariant()});
        Exec(v, {8, "SN200", 22, "0"});
        Exec(v, {9, "", 21, "1"});
        Exec(v, {10, "SN300", 23, "1"});
        const QString e = QStringLiteral("INSERT INTO EmployeeInfo (EmployeeNumber, Name, Field1) VALUES (?,?,?)");
        // Employee 22's blank-only name shows as "Unknown", 23's leading blank is kept, 24 and 25
        // share a name, and 26 has a quote in its name.
        Exec(e, {21, "Alice Smith", QVariant()});
        Exec(e, {22, "   ", "1"});
        Exec(e, {23, " Bob", "0"});
        Exec(e, {24, "Twin", "1"});
        Exec(e, {25, "Twin", "1"});
        Exec(e, {26, "O'Brien", "1"});
        const QString m = QStringLiteral(
            "INSERT INTO Monitor (MonitorID, TrackerSerialNumber, VehicleNumber, MActiveDate, MInActiveDate) "
            "VALUES (?,?,?,?,?)");
        // SN200 has two rows for vehicle 8, one ending 0 and one ending NULL, and from 20050201
        // both cover the same dates.
        Exec(m, {11, "SN100", 3, 20050301, 0});
        Exec(m, {12, "SN100", 7, 20050302, 0});
        Exec(m, {13, "SN200", 8, 20050101, 0});
        Exec(m, {14, "SN200", 8, 20050201, QVariant()});
        Exec(m, {15, "SN300", 10, 20050101, 20050201});
    }
};

// Vehicle 3 comes before 7 for SN100 because the lowest vehicle number wins. Case is ignored, an
// empty or unknown serial gives -1, and a quote is matched as text. With gsDBName cleared the
// answer is 0, but an empty serial still gives -1.
TEST_F(LookupTest, VehicleFromTracker)
{
    struct Case { QString serial; long expected; };
    const Case cases[] = {
        {"", -1},
        {"SN100", 3},          // the lowest of the vehicles that carry it
        {"SN200", 8},
        {"sn200", 8},          // serials compare without regard to case
        {"SN999", -1},
        {"SN100' OR '1'='1", -1},  // a quote in a serial is only a character
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetVehicleFromTracker(c.serial), c.expected) << c.serial.toStdString();
    gsDBName.clear();
    EXPECT_EQ(GetVehicleFromTracker("SN100"), 0);
    EXPECT_EQ(GetVehicleFromTracker(""), -1);
}

TEST_F(LookupTest, TrackerFromVehicle)
{
    // A negative vehicle number returns empty without querying or logging. A vehicle with an empty
    // serial (9) and an unknown vehicle (99) each return empty and log one error, giving two log
    // mentions.
    EXPECT_EQ(GetTrackerFromVehicle(-99), "");
    EXPECT_FALSE(LogText().contains("GetTrackerFromVehicle"));
    EXPECT_EQ(GetTrackerFromVehicle(3), "SN100");
    EXPECT_EQ(GetTrackerFromVehicle(9), "");
    EXPECT_TRUE(LogText().contains("Error: occurred in GetTrackerFromVehicle: KorvinMapper"));
    EXPECT_EQ(GetTrackerFromVehicle(99), "");
    EXPECT_EQ(LogText().count("GetTrackerFromVehicle"), 2);
}

TEST_F(LookupTest, MonitorAssignment)
{
    struct Case { QString serial; long vehicle; long date; long expected; int boxes; };
    // A monitor id is returned when the date lies between the active and inactive dates, both days
    // included, or from the active date onward when there is no end date. No covering row gives
    // -2. SN200 on 20050301 is covered by both 13 (from 0101) and 14 (from 0201), which gives -1
    // and a warning box; on 20050115 only 13 covers it.
    const Case cases[] = {
        {"SN100", 3, 20050301, 11, 0},   // open, active from that very day
        {"SN100", 3, 20050228, -2, 0},   // before the assignment
        {"SN100", 7, 20050301, -2, 0},   // active one day later
        {"SN100", 7, 20050302, 12, 0},
        {"SN200", 8, 20050301, -1, 1},   // two open assignments
        {"SN200", 8, 20050115, 13, 0},
        {"SN300", 10, 20050115, 15, 0},  // within a closed assignment
        {"SN300", 10, 20050201, 15, 0},  // its last day
        {"SN300", 10, 20050202, -2, 0},
        {"SN300", 3, 20050115, -2, 0},   // serial of another vehicle
    };
    for (const Case& c : cases) {
        // A new recorder for each case, so the box count belongs to that single call.
        MsgBoxRecorder boxes;
        EXPECT_EQ(GetVehiclesAssignedMonitorID(c.serial, c.vehicle, c.date), c.expected)
            << c.serial.toStdString() << " " << c.vehicle << " " << c.date;
        ASSERT_EQ(boxes.shown.size(), static_cast<size_t>(c.boxes));
        if (c.boxes) {
            EXPECT_EQ(boxes.shown[0].prompt,
                      "There are multiple assignments with this vehicle, please contact Technical Support!");
            EXPECT_EQ(boxes.shown[0].title, "Korvin Tracker");
            EXPECT_EQ(boxes.shown[0].style, vbExclamation);
        }
    }
}

// A row whose MonitorID is 0 still yields a negative answer. A query that fails because the table
// is gone returns a negative value other than kNoMonitorAssignment and is logged.
TEST_F(LookupTest, MonitorFailuresNeverLookLikeAnId)
{
    // A row without a usable id must not pass for an assignment.
    Exec("INSERT INTO Monitor (MonitorID, TrackerSerialNumber, VehicleNumber, MActiveDate, MInActiveDate) "
         "VALUES (0, 'SN900', 3, 20050101, 0)");
    EXPECT_LT(GetVehiclesAssignedMonitorID("SN900", 3, 20050301), 0);
    Exec("DROP TABLE Monitor");
    const long failed = GetVehiclesAssignedMonitorID("SN100", 3, 20050301);
    EXPECT_LT(failed, 0);
    EXPECT_NE(failed, kNoMonitorAssignment);
    EXPECT_TRUE(LogText().contains("Error occurred in the GetVehiclesAssignedMonitorID!"));
}

TEST_F(LookupTest, InactiveSubject)
{
    {
        MsgBoxRecorder boxes;
        // With the prompt flag false no box is shown and the row is unchanged: 1 means active, 2
        // inactive, and -1 means no such record or an unknown subject kind (0).
        EXPECT_EQ(CheckInactiveSubject(21, kSubjectEmployee, true), 1);  // no value: active
        EXPECT_EQ(CheckInactiveSubject(8, kSubjectVehicle, false), 2);
        EXPECT_EQ(CheckInactiveSubject(999, kSubjectEmployee, true), -1);
        EXPECT_EQ(CheckInactiveSubject(999, 0, true), -1);
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(goDatabase->Scalar("SELECT Field1 FROM VehicleInfo WHERE VehicleNumber = 8").toString(), "0");
    }
    {
        MsgBoxRecorder boxes;
        // The recorder answers No, so the subject stays inactive (2); the box title names the kind
        // of subject.
        boxes.answers = {vbNo};
        EXPECT_EQ(CheckInactiveSubject(23, kSubjectEmployee, true), 2);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].prompt,
                  "This employee's record was INACTIVATED, you cannot continue unless the status is changed.\r"
                  "Do you wish to change the status to ACTIVE now?");
        EXPECT_EQ(boxes.shown[0].title, "InActive Employee");
        EXPECT_EQ(boxes.shown[0].style, vbYesNo);
    }
    {
        MsgBoxRecorder boxes;
        boxes.answers = {vbYes};
        // Answering Yes sets Field1 to "1" and returns 1 as active; with gsDBFolder cleared the
        // check returns 0.
        EXPECT_EQ(CheckInactiveSubject(8, kSubjectVehicle, true), 1);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, "InActive Vehicle");
        EXPECT_EQ(goDatabase->Scalar("SELECT Field1 FROM VehicleInfo WHERE VehicleNumber = 8").toString(), "1");
    }
    gsDBFolder.clear();
    EXPECT_EQ(CheckInactiveSubject(8, kSubjectVehicle, true), 0);
}

TEST_F(LookupTest, DisplayNames)
{
    struct Case { long number; QString subject; };
    // Numbers 0 and below give "UnAssigned Vehicle" without a query. A blank-only or missing name
    // gives "Unknown", and a leading blank is kept. The program name matches without regard to
    // case.
    const Case subjects[] = {
        {0, "UnAssigned Vehicle"}, {-99, "UnAssigned Vehicle"}, {22, "Unknown"},
        {999, "Unknown"}, {23, " Bob"}, {21, "Alice Smith"},
    };
    for (const Case& c : subjects) {
        EXPECT_EQ(GetSubjectDisplayName(c.number, "ORVANE"), c.subject) << c.number;
        EXPECT_EQ(GetSubjectDisplayName(c.number, "orvane"), c.subject) << c.number;
        EXPECT_EQ(GetEmployeeDisplayName(c.number, "ORVANE"), c.subject) << c.number;
    }
    // For vehicles, -99 gives "None - Subject Only", an empty serial or missing vehicle gives
    // "Error", and any other vehicle gives its serial.
    const Case vehicles[] = {{-99, "None - Subject Only"}, {9, "Error"}, {999, "Error"}, {3, "SN100"}};
    for (const Case& c : vehicles) EXPECT_EQ(GetVehicleDisplayName(c.number, "ORVANE"), c.subject) << c.number;

    // Without a database location no query runs.
    gsDBName.clear();
    // The fixed texts for 0 and -99 still come back without a database location, while names that
    // need a query come back empty.
    EXPECT_EQ(GetSubjectDisplayName(0, "ORVANE"), "UnAssigned Vehicle");
    EXPECT_EQ(GetEmployeeDisplayName(-99, "ORVANE"), "UnAssigned Vehicle");
    EXPECT_EQ(GetSubjectDisplayName(21, "ORVANE"), "");
    EXPECT_EQ(GetEmployeeDisplayName(21, "ORVANE"), "");
    EXPECT_EQ(GetVehicleDisplayName(3, "ORVANE"), "");
}

TEST_F(LookupTest, VehicleAndDriverBySerial)
{
    // The return value is the driver number, and the vehicle is written to the out-parameter only
    // on a match. SN100 picks vehicle 3, the same lowest vehicle GetVehicleFromTracker picks,
    // whose driver is 21.
    long vehicle = 55;
    EXPECT_EQ(GetVehicleAndDriverBySerial("SN999", vehicle), -1);
    EXPECT_EQ(vehicle, 55);
    EXPECT_EQ(GetVehicleAndDriverBySerial("SN100", vehicle), 21);
    EXPECT_EQ(vehicle, 3);
    EXPECT_EQ(GetVehicleAndDriverBySerial("SN300", vehicle), 23);
    EXPECT_EQ(vehicle, 10);
}

TEST_F(LookupTest, FailedQueriesGiveNeutralAnswers)
{
    // With the program disconnected every lookup gives its neutral answer and sets ok to false,
    // and the out-parameter keeps its 55.
    DisconnectProgram();
    bool ok = true;
    long vehicle = 55;
    EXPECT_EQ(GetVehicleAndDriverBySerial("SN100", vehicle, &ok), -1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(vehicle, 55);
    EXPECT_EQ(GetSubjectDisplayName(21, "ORVANE", &ok), "Unknown");
    EXPECT_FALSE(ok);
    EXPECT_EQ(GetEmployeeNumberByName("Alice Smith", &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(GetUserNameByID(1, &ok), "Missing");
    EXPECT_FALSE(ok);
    EXPECT_EQ(GetVehicleFromTracker("SN100"), -1);
    EXPECT_LT(GetVehiclesAssignedMonitorID("SN100", 3, 20050301), 0);
    // Without ok the failure goes to the log.
    GetEmployeeDisplayName(21, "ORVANE");
    EXPECT_TRUE(LogText().contains("GetEmployeeDisplayName"));
}

TEST(LastInStrTest, Table)
{
    struct Case { QString text, search; int expected; };
    // Positions are 1-based and 0 means not found or an empty search. Matching ignores case
    // ("ABC"/"b" gives 2), and "aaa"/"aa" gives 2, the start of the later overlapping match.
    const Case cases[] = {
        {"C:\\A\\B.GPS", "\\", 5}, {"abc", "", 0}, {"ABC", "b", 2}, {"aaa", "aa", 2},
        {"abc", "x", 0}, {"", "a", 0}, {"/tmp/x/y.gps", "/", 7}, {"a.b.c", ".", 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LastInStr(c.text, c.search), c.expected) << c.text.toStdString() << " / " << c.search.toStdString();
}

TEST_F(LookupTest, StatesList)
{
    // The stale item must be gone after loading, so the combo is cleared first. Filled from the
    // table, the items come out sorted and the call returns false.
    QComboBox combo;
    combo.addItem("stale");
    EXPECT_FALSE(LoadcboStates(&combo));
    ASSERT_GT(combo.count(), 0);
    for (int i = 1; i < combo.count(); ++i) EXPECT_LE(combo.itemText(i - 1), combo.itemText(i));
    EXPECT_NE(combo.findText("TX"), -1);

    // An empty table returns true, leaves the combo empty and logs one critical error; with
    // gsDBFolder cleared the call returns false and also leaves the combo empty.
    Exec("DELETE FROM StatesAndProvinces");
    EXPECT_TRUE(LoadcboStates(&combo));
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(LogText().count("Critical Error:  LoadcboStates: KorvinMapper"), 1);

    combo.addItem("stale");
    gsDBFolder.clear();
    EXPECT_FALSE(LoadcboStates(&combo));
    EXPECT_EQ(combo.count(), 0);
}

TEST_F(LookupTest, UserAndEmployeeNumbers)
{
    EXPECT_EQ(GetUserNameByID(1), "admin");
    EXPECT_EQ(GetUserNameByID(999), "Missing");

    struct Case { QString name; long expected; };
    // A shared name gives -1 and an unknown one gives 0. Case is ignored, a trailing blank is not
    // trimmed (so "Alice Smith " finds nothing), and an empty name gives 0.
    const Case cases[] = {
        {"Twin", -1}, {"Nobody", 0}, {"Alice Smith", 21}, {"alice smith", 21},
        {"O'Brien", 26}, {"Alice Smith ", 0}, {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetEmployeeNumberByName(c.name), c.expected) << c.name.toStdString();
    gsDBName.clear();
    EXPECT_EQ(GetEmployeeNumberByName("Alice Smith"), 0);
}

// True means no row has that key: 21 exists so it gives false, and 999 is free so it gives true.
// An unknown table or a missing folder gives false.
TEST_F(LookupTest, RecordKeyIsFree)
{
    EXPECT_FALSE(RecordExists("EmployeeInfo", 21));
    EXPECT_TRUE(RecordExists("EmployeeInfo", 999));
    EXPECT_FALSE(RecordExists("Unknown", 999));
    gsDBFolder.clear();
    EXPECT_FALSE(RecordExists("EmployeeInfo", 999));
}

TEST_F(LookupTest, CustomerDisplayName)
{
    const QString c = QStringLiteral(
        "INSERT INTO CustomerInfo (CustomerNumber, CompanyName, ContactCompanyName, ContactLastName, "
        "ContactFirstName, ContactMI) VALUES (?,?,?,?,?,?)");
    // The name joins the company with the contact as "Last, First MI". If every field is empty the
    // answer is "Unknown", a contact company stands in when the company name is empty, and an
    // unknown customer gives "Error".
    Exec(c, {1, "Acme", "", "Doe", "Jane", "Q"});
    Exec(c, {2, "", "", "", "", ""});
    Exec(c, {3, "", "Beta Co", "", "", ""});
    EXPECT_EQ(GetCustomerDisplayName(1), "Acme - Doe, Jane Q");
    EXPECT_EQ(GetCustomerDisplayName(2), "Unknown");
    EXPECT_EQ(GetCustomerDisplayName(3), "Beta Co");
    EXPECT_EQ(GetCustomerDisplayName(4), "Error");
    // Without a location in memory, the settings file gives it.
    const QString folder = gsDBFolder;
    const QString name = gsDBName;
    gsDBName.clear();
    // With only gsDBName cleared and nothing in the settings file, the answer is empty. Once the
    // PRIMARY keys hold the location and the folder is cleared too, the lookup reads both values
    // back from the file into gsDBFolder and gsDBName.
    EXPECT_EQ(GetCustomerDisplayName(1), "");
    ASSERT_EQ(PutOneIniKey("PRIMARY", "Field1", folder), QString());
    ASSERT_EQ(PutOneIniKey("PRIMARY", "Field2", name), QString());
    gsDBFolder.clear();
    EXPECT_EQ(GetCustomerDisplayName(1), "Acme - Doe, Jane Q");
    EXPECT_EQ(gsDBFolder, folder);
    EXPECT_EQ(gsDBName, name);
}

}  // namespace
