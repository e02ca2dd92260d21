// The report window's vehicle and subject lists without a window: loading
// from the tracks, the pair an entry stands for, and the check handling.
#include "ReportTestFixture.h"
#include "core/MessageBox.h"
#include "core/ProgramTitle.h"
#include "reports/ReportLists.h"

#include <functional>

namespace {

// m_lists is handed m_cancel; the tests show that setting a pair clears it and that the no-records
// entry leaves it as it was.
class ReportListTest : public ReportDbTest {
protected:
    void SetUp() override
    {
        ReportDbTest::SetUp();
        m_lists.ProgramName = QStringLiteral("orvane");
    }
    void AddVehicle(long number, const QString& identifier)
    {
        Exec(QStringLiteral("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier) VALUES (?,?)"),
             {qlonglong(number), identifier});
    }
    void AddEmployee(long number, const QString& name)
    {
        Exec(QStringLiteral("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (?,?)"), {qlonglong(number), name});
    }
    QStringList Texts(const std::vector<ReportListEntry>& list)
    {
        QStringList out;
        for (const auto& e : list) out << e.Text;
        return out;
    }
    std::vector<bool> Marks(const std::vector<ReportListEntry>& list)
    {
        std::vector<bool> out;
        for (const auto& e : list) out.push_back(e.Checked);
        return out;
    }

    // Declared before m_lists, so it is constructed before m_lists takes it.
    std::atomic<bool> m_cancel{false};
    cReportLists m_lists{m_cancel};
};

using Buttons = cReportLists::Buttons;

// Two tracks of employee 5 in van 9 make a single entry. Employee -99 has no EmployeeInfo row but
// is shown as "None - Vehicle Tracking Only". Every entry's item data is the vehicle number.
TEST_F(ReportListTest, OneEntryPerVehicleAndEmployeePair)
{
    AddVehicle(9, QStringLiteral("Van"));
    AddEmployee(5, QStringLiteral("Doe, Jane"));
    AddEmployee(6, QStringLiteral("Roe, Rick"));
    AddTrack(1, 5, 9, 20260105);
    AddTrack(2, 5, 9, 20260106);
    AddTrack(3, 6, 9, 20260105);
    AddTrack(4, -99, 9, 20260105);
    m_lists.loadaoObject(true, -1);
    EXPECT_EQ(Texts(m_lists.Vehicles), QStringList({QStringLiteral("Van - Doe, Jane  ID#: 5"),
                                                    QStringLiteral("Van - None - Vehicle Tracking Only  ID#: -99"),
                                                    QStringLiteral("Van - Roe, Rick  ID#: 6")}));
    for (const auto& e : m_lists.Vehicles) EXPECT_EQ(e.ItemData, 9);
    // The -99 pair sets the employee -99.
    EXPECT_EQ(m_lists.VehicleCheckChanged(1, true), (Buttons{true, true}));
    EXPECT_EQ(glReportVehicle, 9);
    EXPECT_EQ(glReportEmployee, -99);
    EXPECT_EQ(m_lists.CheckedPairs(), (std::vector<ReportPair>{{9, -99}}));
}

// The track's vehicle has no VehicleInfo row, so only the entry with the leading space appears.
// Setting m_cancel first shows that checking it changes nothing.
TEST_F(ReportListTest, NoVehicleRowGivesTheNoRecordsEntryWhichTakesNoCheck)
{
    AddTrack(1, 5, 9, 20260105);
    m_lists.loadaoObject(true, -1);
    ASSERT_EQ(Texts(m_lists.Vehicles),
              QStringList({QStringLiteral(" There are no tracking records available for reporting.")}));
    m_cancel = true;
    EXPECT_FALSE(m_lists.VehicleCheckChanged(0, true));
    EXPECT_FALSE(m_lists.Vehicles[0].Checked);
    EXPECT_TRUE(m_cancel);  // nothing else happens
}

// The entries come in order of their text, so Allen Bros is entry 0 although it is vehicle 10.
// Only one vehicle entry stays checked.
TEST_F(ReportListTest, ACheckMovesAndUncheckingKeepsThePair)
{
    AddVehicle(9, QStringLiteral("Truck:7 (old)"));
    AddVehicle(10, QStringLiteral("Allen Bros"));
    AddEmployee(5, QStringLiteral("O'Neil, Pat"));
    AddTrack(1, 5, 9, 20260105);
    AddTrack(2, 5, 10, 20260105);
    m_lists.loadaoObject(true, -1);
    ASSERT_EQ(Texts(m_lists.Vehicles), QStringList({QStringLiteral("Allen Bros - O'Neil, Pat  ID#: 5"),
                                                    QStringLiteral("Truck:7 (old) - O'Neil, Pat  ID#: 5")}));
    m_cancel = true;
    // "Allen Bros" is an ordinary entry: it sets its pair.
    EXPECT_EQ(m_lists.VehicleCheckChanged(0, true), (Buttons{true, true}));
    EXPECT_FALSE(m_cancel);
    EXPECT_EQ(glReportVehicle, 10);
    EXPECT_FALSE(m_lists.AllEntryChecked);
    // The colon and parenthesis in the identifier do not matter: the pair is item data.
    EXPECT_EQ(m_lists.VehicleCheckChanged(1, true), (Buttons{true, true}));
    EXPECT_EQ(Marks(m_lists.Vehicles), (std::vector<bool>{false, true}));
    EXPECT_EQ(glReportVehicle, 9);
    EXPECT_EQ(glReportEmployee, 5);
    EXPECT_EQ(m_lists.CheckedPairs(), (std::vector<ReportPair>{{9, 5}}));
    // Unchecking leaves the pair and disables both buttons.
    EXPECT_EQ(m_lists.VehicleCheckChanged(1, false), (Buttons{false, false}));
    EXPECT_EQ(glReportVehicle, 9);
    EXPECT_TRUE(m_lists.CheckedPairs().empty());
    // Without the printer flag only the screen button comes back.
    m_lists.PrinterButtonFlag = false;
    EXPECT_EQ(m_lists.VehicleCheckChanged(0, true), (Buttons{true, false}));
}

// Employee 0 has tracks but gets no entry; " All Employees" comes first.
TEST_F(ReportListTest, TheAllEmployeesEntryKeepsTheOthersUnchecked)
{
    AddEmployee(5, QStringLiteral("Doe, Jane"));
    AddEmployee(6, QStringLiteral("Roe, Rick"));
    AddEmployee(0, QStringLiteral("Nobody"));
    AddTrack(1, 5, 9, 20260105);
    AddTrack(2, 6, 9, 20260105);
    AddTrack(3, 5, 9, 20260106);
    AddTrack(4, 0, 9, 20260106);
    m_lists.LoadlstTrackingSubject(true, -1);
    ASSERT_EQ(Texts(m_lists.Subjects), QStringList({QStringLiteral(" All Employees"), QStringLiteral("Doe, Jane"),
                                                    QStringLiteral("Roe, Rick")}));
    m_lists.SubjectCheckChanged(1, true);
    m_lists.SubjectCheckChanged(2, true);  // ordinary entries check together
    EXPECT_EQ(Marks(m_lists.Subjects), (std::vector<bool>{false, true, true}));
    // Checking the all entry clears the others, and while it is checked, an ordinary check is
    // taken back at once; once it is unchecked, an ordinary check holds.
    EXPECT_EQ(m_lists.SubjectCheckChanged(0, true), (Buttons{true, true}));
    EXPECT_EQ(Marks(m_lists.Subjects), (std::vector<bool>{true, false, false}));
    m_lists.SubjectCheckChanged(2, true);  // undone at once
    EXPECT_EQ(Marks(m_lists.Subjects), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(m_lists.SubjectCheckChanged(0, false), (Buttons{false, false}));
    m_lists.SubjectCheckChanged(2, true);
    EXPECT_EQ(Marks(m_lists.Subjects), (std::vector<bool>{false, false, true}));
}

// With no tracks, nothing validates, not even (-99, -99).
TEST_F(ReportListTest, TheUncalledOperations)
{
    EXPECT_EQ(m_lists.GetNumberOfTracksPossible(), 0);
    EXPECT_FALSE(m_lists.ValidateForExistingTracking(-99, -99));
    // With a track of employee 5 in vehicle -99, (-99, -99) passes and DoesNoneExist finds
    // employee 5's track, but not employee 6's; (9, 6) still fails, as no track has that pair.
    AddTrack(1, 5, -99, 20260105);
    AddTrack(2, 5, 9, 20260105);
    EXPECT_EQ(m_lists.GetNumberOfTracksPossible(), 2);
    EXPECT_FALSE(m_lists.ValidateForExistingTracking(0, 5));
    EXPECT_FALSE(m_lists.ValidateForExistingTracking(9, 0));
    EXPECT_TRUE(m_lists.ValidateForExistingTracking(-99, -99));
    EXPECT_TRUE(m_lists.ValidateForExistingTracking(9, 5));
    EXPECT_FALSE(m_lists.ValidateForExistingTracking(9, 6));
    EXPECT_TRUE(m_lists.DoesNoneExist(QStringLiteral("lstVehicle"), 0));
    EXPECT_FALSE(m_lists.DoesNoneExist(QStringLiteral("lstSubject"), 0));
    // Another list name asks for the employee's tracks without a vehicle.
    EXPECT_TRUE(m_lists.DoesNoneExist(QString(), 5));
    EXPECT_FALSE(m_lists.DoesNoneExist(QString(), 6));
}

TEST_F(ReportListTest, AFailedListOperationIsShownAndLogged)
{
    // With the table gone, every operation fails.
    Exec(QStringLiteral("DROP TABLE EmployeeTrackActivity"));
    struct Case { const char* operation; std::function<void()> run; bool lineBreak; };
    const Case cases[] = {
        {"LoadlstTrackingSubject", [this] { m_lists.LoadlstTrackingSubject(true, -1); }, true},
        {"DoesNoneExist", [this] { EXPECT_FALSE(m_lists.DoesNoneExist(QStringLiteral("lstVehicle"), 0)); }, false},
        {"ValidateForExistingTracking", [this] { EXPECT_FALSE(m_lists.ValidateForExistingTracking(9, 5)); }, true},
        {"GetNumberOfTracksPossible", [this] { EXPECT_EQ(m_lists.GetNumberOfTracksPossible(), 0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // A recorder per case, so each case counts only its own boxes: exactly one information box
        // under the program title, naming the table, with a closing line break for all but
        // DoesNoneExist, and a log entry naming the operation and the form.
        MsgBoxRecorder boxes;
        c.run();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].prompt.contains(QLatin1String("EmployeeTrackActivity")))
            << boxes.shown[0].prompt.toStdString();
        EXPECT_EQ(boxes.shown[0].prompt.endsWith(QLatin1String("\r\n")), c.lineBreak);
        EXPECT_EQ(boxes.shown[0].style, vbInformation);
        EXPECT_EQ(boxes.shown[0].title, kProgramTitle);
        EXPECT_TRUE(UnwrappedLog().contains(QStringLiteral("Critical Error:  %1: frmReports1").arg(QLatin1String(c.operation))));
    }
}

}  // namespace
