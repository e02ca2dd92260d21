// Vehicles, employees and customers from file to table.
#include "import/ImportDefinitions.h"
#include "import/cRecordImport.h"
#include "tests/export/ExportFixture.h"

using namespace pontera;

// Runs the record import end to end against a test database. Scan writes the given bytes to a
// workspace file and builds an import grid from the named field list. It then calls ScanRecordFile
// with the fixture's reference lookups. Write passes the scan to WriteRecordRows with a callback
// that records each question and answers from a queue. SetUp seeds branch 1 and Extra2 id 7, so
// group 7 and branch 1 pass the checks; MsgBoxRecorder catches boxes shown outside the callback.
class RecordImportTest : public ExportDbTest {
protected:
    void SetUp() override
    {
        ExportDbTest::SetUp();
        gsIniFile = "Pomel.ini";
        Exec("INSERT INTO BranchInfo (BranchNumber) VALUES (1)");
        Exec("INSERT INTO Extra2 (UniqueID) VALUES (7)");
        // The lookups are built after the seeded rows exist, so branch 1 and group 7 are known to
        // them. The test that adds branch 2 later refreshes them before scanning.
        lookups = std::make_unique<cReferenceLookups>(*goDatabase);
    }
    // Headings are the first line of the bytes up to the first newline, trimmed and split on
    // commas. Trimming drops the \r of a CRLF file, so a last heading "BranchNumber\r" still
    // matches "BranchNumber". A field is checked when its definition has checked == 1 or the file
    // names it as a heading, and it keeps its mandatory flag.
    RecordScan Scan(const QString& listText, RecordKind kind, const QByteArray& bytes)
    {
        EXPECT_TRUE(m_ws.WriteFile("in.txt", bytes));
        const QStringList headings = QString::fromUtf8(bytes.left(bytes.indexOf('\n'))).trimmed().split(',');
        std::vector<ImportGridRow> grid;
        for (const QString& d : FieldDefinitionsOf(listText, true)) {
            const FieldDefinition def = *ParseFieldDefinition(d);
            grid.push_back({def.texts.value(0), def.checked == 1 || headings.contains(def.texts.value(0)), def.mandatory});
        }
        return ScanRecordFile(m_ws.File("in.txt"), grid, kind, *lookups);
    }
    // Each question is appended to questions. The answer is the next queued one, or vbYes once the
    // queue is empty, so a test that queues nothing accepts every offer to pick a number.
    ImportWriteResult Write(RecordScan& scan)
    {
        return WriteRecordRows(*goDatabase, scan, [this](const QString& q) {
            questions << q;
            return answers.isEmpty() ? int(vbYes) : answers.takeFirst();
        }, QDate(2026, 3, 9));
    }
    std::unique_ptr<cReferenceLookups> lookups;
    QStringList questions;
    // Answers a test queues; Write's callback takes them front first.
    QList<int> answers;
};

// Vehicle 5 already exists and the file holds 5 once and 6 twice, so two clashes are asked about.
// Answered yes, the three imported vehicles are stored as 6, 7 and 8 beside the stored 5.
TEST_F(RecordImportTest, VehiclesWithRenumberingAndTheirFixedColumns)
{
    Exec("INSERT INTO VehicleInfo (VehicleNumber, LicenseNumber) VALUES (5, 'OLD 1')");
    RecordScan scan = Scan("Vehicle Data", RecordKind::Vehicle,
                           "VehicleNumber,LicenseNumber,GroupID,Year,BranchNumber\r\n"
                           "5,AB 1,7,2001,1\r\n6,AB 2,7,,1\r\n6,AB 3,7,2002,1\r\n");
    ASSERT_EQ(scan.failure.status, 0) << ImportErrorMessage(scan.failure).toStdString();
    const ImportWriteResult result = Write(scan);
    EXPECT_EQ(result.status, 0) << result.message.toStdString();
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[0], QStringLiteral("Vehicle number = 5 is already in use.\rWould you like the system to select a number for you?"));
    EXPECT_EQ(goDatabase->Scalar("SELECT group_concat(VehicleNumber) FROM (SELECT VehicleNumber FROM VehicleInfo ORDER BY 1)").toString(),
              QStringLiteral("5,6,7,8"));
    // Columns the file does not carry get the same fixed values on every imported row: the write
    // date as yyyymmdd in DateAcquired, '?' as description, '0' as VIN and '7' in Field1. The
    // count of 3 shows all three rows got them.
    EXPECT_EQ(Count("SELECT count(*) FROM VehicleInfo WHERE DateAcquired = 20260309 AND VehicleDescription = '?' "
                    "AND VINNumber = '0' AND Field1 = '7'"), 3);
}

// The stored licence ' ab 1 ' clashes with 'AB 1' from the file, so the comparison ignores case
// and outer blanks. The box is shown and the write stops with status 7. Refusing the renumbering
// of 5 with vbNo also stops with 7, and the count of 1 shows neither attempt wrote a row.
TEST_F(RecordImportTest, ALicenceInUseOrANoStopsWithNothingWritten)
{
    Exec("INSERT INTO VehicleInfo (VehicleNumber, LicenseNumber) VALUES (5, ' ab 1 ')");
    RecordScan scan = Scan("Vehicle Data", RecordKind::Vehicle,
                           "VehicleNumber,LicenseNumber,GroupID,BranchNumber\r\n9,AB 1,7,1\r\n");
    MsgBoxRecorder boxes;
    EXPECT_EQ(Write(scan).status, 7);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].prompt.startsWith("Vehicle LicenseNumber = AB 1 is already in use."));
    RecordScan renumber = Scan("Vehicle Data", RecordKind::Vehicle,
                               "VehicleNumber,LicenseNumber,GroupID,BranchNumber\r\n5,ZZ 1,7,1\r\n");
    answers = {vbNo};
    EXPECT_EQ(Write(renumber).status, 7);
    EXPECT_EQ(Count("SELECT count(*) FROM VehicleInfo"), 1);
}

// Branch 2 is valid when the scan runs but deleted before the write. Record 3 then fails at write
// time, and records 1 and 2, already written, are undone with it, so VehicleInfo stays empty.
TEST_F(RecordImportTest, ABranchDeletedAfterTheScanRollsEverythingBack)
{
    Exec("INSERT INTO BranchInfo (BranchNumber) VALUES (2)");
    lookups->Refresh();
    RecordScan scan = Scan("Vehicle Data", RecordKind::Vehicle,
                           "VehicleNumber,LicenseNumber,GroupID,BranchNumber\r\n1,A,7,1\r\n2,B,7,1\r\n3,C,7,2\r\n");
    ASSERT_EQ(scan.failure.status, 0);
    Exec("DELETE FROM BranchInfo WHERE BranchNumber = 2");
    const ImportWriteResult result = Write(scan);
    EXPECT_EQ(result.status, -1);
    EXPECT_EQ(result.message, QStringLiteral("BranchNumber = 2  in record # 3 is not a valid entry in the database.\r\n"
                                             "No record was imported."));
    EXPECT_EQ(Count("SELECT count(*) FROM VehicleInfo"), 0);
}

// A refused value of any check is shown cut to 60 characters and "...".
TEST_F(RecordImportTest, ARefusedValueIsCutInItsMessage)
{
    // Each case puts a value of 1 << 20 characters in one checked column. The expected found value
    // is 60 sevens followed by "...".
    const QByteArray huge(1 << 20, '7');
    const QString cut = QString(60, QLatin1Char('7')) + "...";
    const struct {
        const char* label;
        QByteArray line;
        QString found;
    } cases[] = {
        {"long number", huge + ",AB 1,7,1", cut},
        {"long licence", "1," + huge + ",7,1", cut + " - Invalid Length"},
        {"long branch", "1,AB 1,7," + huge, cut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const RecordScan scan = Scan("Vehicle Data", RecordKind::Vehicle,
                                     "VehicleNumber,LicenseNumber,GroupID,BranchNumber\n" + c.line + "\n");
        ASSERT_NE(scan.failure.status, 0);
        const QString message = ImportErrorMessage(scan.failure);
        // The found value is on the last CRLF-separated line of the message. The licence check
        // adds " - Invalid Length" after the cut value.
        EXPECT_EQ(message.split("\r\n").constLast().toStdString(), ("Found Value = " + c.found).toStdString());
        // The whole message stays short, so the megabyte value is never carried into it in full.
        EXPECT_LT(message.size(), 400);
    }
}

// Zip and phone columns get their masks on write. A five-digit zip gains a trailing "-", a missing
// zip becomes blanks around "-", and missing phones become the blank phone mask.
TEST_F(RecordImportTest, EmployeesGetTheMasks)
{
    RecordScan scan = Scan("Employee Data", RecordKind::Employee,
                           "EmployeeNumber,LastName,FirstName,ZipCode,BranchNumber\r\n1,Lee,Ann,12345,1\r\n2,Roe,Pat,,1\r\n");
    ASSERT_EQ(scan.failure.status, 0) << ImportErrorMessage(scan.failure).toStdString();
    ASSERT_EQ(Write(scan).status, 0);
    EXPECT_EQ(goDatabase->Scalar("SELECT Zip FROM EmployeeInfo WHERE EmployeeNumber = 1").toString(), QStringLiteral("12345-"));
    EXPECT_EQ(goDatabase->Scalar("SELECT Zip FROM EmployeeInfo WHERE EmployeeNumber = 2").toString(), QStringLiteral("     -    "));
    EXPECT_EQ(Count("SELECT count(*) FROM EmployeeInfo WHERE MobilePhone = '(   )    -    ' AND Phone = '(   )    -    '"), 2);
}

// Every list of drivers goes by Name: an imported employee gets its first
// and last name, cut to what Driver Records holds (30), with no blank left
// at the end of a cut.
TEST_F(RecordImportTest, EmployeesGetANameOfFirstAndLastName)
{
    // Twenty letters. With the joining blank, a last name of 9 letters reaches 30 exactly: 20 + 1
    // + 9. "Abcdefgh Xyz" is cut at 30 to "Abcdefgh ", and that trailing blank is then dropped.
    const QString first20 = QStringLiteral("Abcdefghijklmnopqrst");
    const struct {
        const char* label;
        QString first, last, name;
    } cases[] = {
        {"plain", "Kim", "Doe", "Kim Doe"},
        {"blanks around and inside", "  Mary Ann ", " Van Dyke  ", "Mary Ann Van Dyke"},
        {"one under the limit", first20, "Abcdefgh", first20 + " Abcdefgh"},
        {"at the limit", first20, "Abcdefghi", first20 + " Abcdefghi"},
        {"one past the limit", first20, "Abcdefghij", first20 + " Abcdefghi"},
        {"a cut that ends on a blank", first20, "Abcdefgh Xyz", first20 + " Abcdefgh"},
        {"both at their import limits", first20, QString(30, 'Z'), first20 + QLatin1Char(' ') + QString(9, 'Z')},
        {"a one-letter first name", "K", QString(30, 'Z'), "K " + QString(28, 'Z')},
    };
    // Rows are numbered 1, 2, … in case order. The check loop below resets number and counts again
    // to find each case's row.
    QByteArray file = "EmployeeNumber,LastName,FirstName,BranchNumber\r\n";
    int number = 0;
    for (const auto& c : cases)
        file += QByteArray::number(++number) + ',' + c.last.toLatin1() + ',' + c.first.toLatin1() + ",1\r\n";
    RecordScan scan = Scan("Employee Data", RecordKind::Employee, file);
    ASSERT_EQ(scan.failure.status, 0) << ImportErrorMessage(scan.failure).toStdString();
    ASSERT_EQ(Write(scan).status, 0);
    number = 0;
    for (const auto& c : cases) {
        ++number;
        EXPECT_EQ(goDatabase->Scalar("SELECT Name FROM EmployeeInfo WHERE EmployeeNumber = ?", {number}).toString(), c.name)
            << c.label;
    }
    // The parts are kept as they were.
    EXPECT_EQ(goDatabase->Scalar("SELECT FirstName || '|' || LastName FROM EmployeeInfo WHERE EmployeeNumber = 2").toString(),
              QStringLiteral("Mary Ann|Van Dyke"));
}

// A row's values can be changed between scan and write. A 37-character company name put in after
// the scan is cut to 30 when written, and the zip "12345-" is padded to ten characters.
TEST_F(RecordImportTest, CustomersAreFittedToTheirColumns)
{
    RecordScan scan = Scan("Customer Data", RecordKind::Customer,
                           "CustomerNumber,CompanyName,LastName,FirstName,ZipCode,BranchNumber\r\n"
                           "1,Acme,Lee,Ann,12345-,1\r\n");
    ASSERT_EQ(scan.failure.status, 0) << ImportErrorMessage(scan.failure).toStdString();
    scan.rows[0].values.insert("CompanyName", QString(35, 'x') + " y");
    ASSERT_EQ(Write(scan).status, 0);
    EXPECT_EQ(goDatabase->Scalar("SELECT length(CompanyName) FROM CustomerInfo").toInt(), 30);
    EXPECT_EQ(goDatabase->Scalar("SELECT Zip FROM CustomerInfo").toString(), QStringLiteral("12345-    "));
    EXPECT_EQ(goDatabase->Scalar("SELECT Pager FROM CustomerInfo").toString(), QStringLiteral("(   )    -    "));
}

// The number check runs again at write time. While the first question is open, a second connection
// stores vehicle 6, so the row still numbered 6 is asked about too. Both imported rows then take
// numbers after it: AB 1 gets 7 and AB 2 gets 8.
TEST_F(RecordImportTest, ANumberAnotherSessionTookMeanwhileIsAskedAbout)
{
    Exec("INSERT INTO VehicleInfo (VehicleNumber, LicenseNumber) VALUES (5, 'OLD 1')");
    RecordScan scan = Scan("Vehicle Data", RecordKind::Vehicle,
                           "VehicleNumber,LicenseNumber,GroupID,BranchNumber\r\n5,AB 1,7,1\r\n6,AB 2,7,1\r\n");
    ASSERT_EQ(scan.failure.status, 0);
    // A second connection to the same database file as the fixture's.
    db::cDatabase other;
    ASSERT_TRUE(other.Open(m_path, kDefaultDBPassword));
    const ImportWriteResult result = WriteRecordRows(*goDatabase, scan, [&](const QString& q) {
        questions << q;
        if (questions.size() == 1) {
            // While this session asks, another one stores vehicle 6.
            EXPECT_TRUE(other.Execute("INSERT INTO VehicleInfo (VehicleNumber, LicenseNumber) VALUES (6, 'ZZ 9')"));
        }
        return int(vbYes);
    }, QDate(2026, 3, 9));
    EXPECT_EQ(result.status, 0) << result.message.toStdString();
    ASSERT_EQ(questions.size(), 2);
    EXPECT_TRUE(questions[1].startsWith("Vehicle number = 6 is already in use."));
    EXPECT_EQ(goDatabase->Scalar("SELECT group_concat(VehicleNumber || ':' || LicenseNumber) FROM "
                                 "(SELECT * FROM VehicleInfo ORDER BY VehicleNumber)").toString(),
              QStringLiteral("5:OLD 1,6:ZZ 9,7:AB 1,8:AB 2"));
}

// The licence check also runs again at write time. The answer callback stores 'ab 1' through the
// other connection, so the import stops with the box and status 7. The count of 2 is the stored
// vehicle 5 plus that foreign row.
TEST_F(RecordImportTest, ALicenceAnotherSessionStoredMeanwhileStops)
{
    Exec("INSERT INTO VehicleInfo (VehicleNumber, LicenseNumber) VALUES (5, 'OLD 1')");
    RecordScan scan = Scan("Vehicle Data", RecordKind::Vehicle,
                           "VehicleNumber,LicenseNumber,GroupID,BranchNumber\r\n5,AB 1,7,1\r\n");
    db::cDatabase other;
    ASSERT_TRUE(other.Open(m_path, kDefaultDBPassword));
    MsgBoxRecorder boxes;
    const ImportWriteResult result = WriteRecordRows(*goDatabase, scan, [&](const QString&) {
        EXPECT_TRUE(other.Execute("INSERT INTO VehicleInfo (VehicleNumber, LicenseNumber) VALUES (9, 'ab 1')"));
        return int(vbYes);
    }, QDate(2026, 3, 9));
    EXPECT_EQ(result.status, 7);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].prompt.startsWith("Vehicle LicenseNumber = AB 1 is already in use."));
    EXPECT_EQ(Count("SELECT count(*) FROM VehicleInfo"), 2);
}

// Licences repeated within one file are not checked against each other: 'AB 1' and 'ab 1 ' both go
// in without a box. Both are stored as 'AB 1', so the value is trimmed and upper-cased on the way.
TEST_F(RecordImportTest, LicencesRepeatedInsideTheFileGoIn)
{
    RecordScan scan = Scan("Vehicle Data", RecordKind::Vehicle,
                           "VehicleNumber,LicenseNumber,GroupID,BranchNumber\r\n1,AB 1,7,1\r\n2,ab 1 ,7,1\r\n");
    ASSERT_EQ(scan.failure.status, 0);
    MsgBoxRecorder boxes;
    EXPECT_EQ(Write(scan).status, 0);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(Count("SELECT count(*) FROM VehicleInfo WHERE LicenseNumber = 'AB 1'"), 2);
}

// Forgiven values do not fail the scan. They are counted in forgiven.total and listed with record
// number, field and value, here the State 'tx' of record 1 and the MobilePhone '555' of record 2.
TEST_F(RecordImportTest, ForgivenValuesOfRecordsAreListed)
{
    RecordScan scan = Scan("Employee Data", RecordKind::Employee,
                           "EmployeeNumber,LastName,FirstName,State,MobilePhone,BranchNumber\r\n"
                           "1,Lee,Ann,tx,,1\r\n2,Roe,Pat,,555,1\r\n");
    ASSERT_EQ(scan.failure.status, 0) << ImportErrorMessage(scan.failure).toStdString();
    ASSERT_EQ(scan.forgiven.total, 2);
    ASSERT_EQ(scan.forgiven.first.size(), 2u);
    EXPECT_EQ(scan.forgiven.first[0].record, 1);
    EXPECT_EQ(scan.forgiven.first[0].field, QStringLiteral("State"));
    EXPECT_EQ(scan.forgiven.first[0].value, QStringLiteral("tx"));
    EXPECT_EQ(scan.forgiven.first[1].record, 2);
    EXPECT_EQ(scan.forgiven.first[1].field, QStringLiteral("MobilePhone"));
}
