// Driver Records: zip and name rules, numbers in use, renumbering in one
// transaction, deletes, user names, and adding at a marked map point.
#include "records_fixture.h"

#include "records/EmployeeRecords.h"
#include "records/frmEmployeeInfo.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>

namespace {
// Two drivers cover both display paths. Number 5 has a listed state, a zip and no user; number 7
// has the unlisted state XX, no zip and user 1. Teardown clears the map-add globals that one test
// raises.
class DriverRecordsTest : public RecordsDbTest {
protected:
    void SetUp() override
    {
        RecordsDbTest::SetUp();
        Exec("INSERT INTO EmployeeInfo (EmployeeNumber, Name, City, State, Zip, UserID) VALUES "
             "(5, 'Ann Lee', 'Alton', 'IL', '62002', NULL), (7, 'Bob Ray', 'Cuba', 'XX', NULL, 1)");
    }
    void TearDown() override
    {
        gbMapAddRecord = false;
        gdMarkLongitude = gdMarkLatitude = 0;
        RecordsDbTest::TearDown();
    }

    std::unique_ptr<frmEmployeeInfo> Open()
    {
        auto w = std::make_unique<frmEmployeeInfo>();
        w->show();
        // Events queued by show are handled before the window is returned, so the first record is
        // already loaded when a test reads it.
        QApplication::processEvents();
        return w;
    }
    static QLineEdit* E(QWidget& w, const char* name) { return w.findChild<QLineEdit*>(name); }
    static QPushButton* B(QWidget& w, const char* name) { return w.findChild<QPushButton*>(name); }
    QVariant Value(const QString& sql) { return goDatabase->Scalar(sql); }
};
TEST(ZipDisplay, StoredToShown)
{
    struct Case { QVariant stored; const char* shown; };
    // Null, empty, a bare "     -" and spaces alone all show the empty mask. Five digits get "-
    // " appended, a full ZIP+4 is kept, and a padded value keeps its spaces, so " 12345 " becomes
    // " 12345 -    ".
    const Case cases[] = {{QVariant(), "     -    "}, {"", "     -    "},  {"     -", "     -    "},
                          {"   ", "     -    "},      {"12345", "12345-    "}, {"12345-6789", "12345-6789"},
                          {" 12345 ", " 12345 -    "}};
    for (const Case& c : cases) EXPECT_EQ(ZipDisplayText(c.stored), QString::fromLatin1(c.shown));
}

TEST(EmployeeName, Checks)
{
    EXPECT_EQ(ValidateEmployeeName("  "), NameCheck::Blank);
    EXPECT_EQ(ValidateEmployeeName("12345"), NameCheck::Numeric);
    EXPECT_EQ(ValidateEmployeeName("12a"), NameCheck::Ok);
}

TEST_F(DriverRecordsTest, NextUserName)
{
    Exec("INSERT INTO UserNames (UserID, UserName, Password) VALUES (2, 'jsmith', ''), (3, 'jsmith1', ''), "
         "(4, 'bob7', ''), (5, 'O''Neil', '')");
    // A taken name counts up from 1 past the taken suffixes: jsmith and jsmith1 are used, so
    // jsmith2 follows. bob7 gives bob1, so its trailing digits are not continued. The quote in
    // O'Neil survives the lookup, and an unused name comes back unchanged.
    EXPECT_EQ(GetNextUserName("jsmith"), "jsmith2");
    EXPECT_EQ(GetNextUserName("bob7"), "bob1");
    EXPECT_EQ(GetNextUserName("O'Neil"), "O'Neil1");
    EXPECT_EQ(GetNextUserName("new"), "new");
}

TEST_F(DriverRecordsTest, ShowsZipStateAndNavigation)
{
    auto w = Open();
    EXPECT_EQ(E(*w, "txtid")->text(), "5");
    EXPECT_EQ(E(*w, "mebZipCode")->displayText(), "62002-    ");
    EXPECT_EQ(w->findChild<QComboBox*>("cboPatientStates")->currentText(), "IL");
    EXPECT_FALSE(B(*w, "cmdSearch")->isVisible());
    w->findChild<QWidget*>("cmdNext")->setFocus();
    QTest::keyClick(w->findChild<QWidget*>("cmdNext"), Qt::Key_Space);
    EXPECT_EQ(E(*w, "txtid")->text(), "7");
    // Space on Next moves to the last record, number 7. Its state XX is not in the list, so
    // nothing is selected; its null zip shows the empty mask; and Last is disabled at the end of
    // the list.
    EXPECT_EQ(w->findChild<QComboBox*>("cboPatientStates")->currentIndex(), -1);  // XX is not in the list
    EXPECT_EQ(E(*w, "mebZipCode")->displayText(), "     -    ");
    EXPECT_FALSE(w->findChild<QWidget*>("cmdLast")->isEnabled());
}

TEST_F(DriverRecordsTest, NamesAreChecked)
{
    MsgBoxRecorder boxes;
    auto w = Open();
    B(*w, "cmdEdit")->click();
    // Both a name of spaces and a name of digits alone are refused with their own message, and the
    // box is emptied each time. A name of digits and a letter is saved.
    for (const char* name : {"  ", "12345"}) {
        E(*w, "txtLastName")->setText(name);
        B(*w, "cmdSaveChanges")->click();
        EXPECT_TRUE(E(*w, "txtLastName")->text().isEmpty());
    }
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].prompt, "You must enter a name in order\r\nto add or update driver information.");
    EXPECT_EQ(boxes.shown[1].prompt,
              "You must enter a non numeric name in order\r\nto add or update driver information.");
    E(*w, "txtLastName")->setText("12a");
    B(*w, "cmdSaveChanges")->click();
    EXPECT_EQ(Value("SELECT Name FROM EmployeeInfo WHERE EmployeeNumber = 5").toString(), "12a");
}

TEST_F(DriverRecordsTest, RenumberingMovesEveryReferenceInOneTransaction)
{
    Exec("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) VALUES "
         "(1, 7, 1, 20260301)");
    Exec("INSERT INTO DownloadTrackingTable (DownloadID, EmployeeID) VALUES (1, 7)");
    Exec("INSERT INTO VehicleInfo (VehicleNumber, DriverNumber) VALUES (1, 7)");
    Exec("INSERT INTO VehicleIssue (VehicleNumber, EmployeeID, StartDateofIssue) VALUES (1, 7, 20260101)");
    Exec("INSERT INTO JobTimeRecords (EmployeeNumber) VALUES (7)");
    Exec("INSERT INTO InventoryHistory (EmployeeID) VALUES (7)");
    MsgBoxRecorder boxes;
    auto w = Open();
    w->findChild<QWidget*>("cmdLast")->setFocus();
    QTest::keyClick(w->findChild<QWidget*>("cmdLast"), Qt::Key_Return);
    B(*w, "cmdEdit")->click();
    E(*w, "txtid")->setText("12");
    B(*w, "cmdSaveChanges")->click();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EmployeeInfo WHERE EmployeeNumber = 12 AND Name = 'Bob Ray'"), 1);
    for (const char* sql :
         {"SELECT EmployeeNumber FROM EmployeeTrackActivity", "SELECT EmployeeID FROM DownloadTrackingTable",
          "SELECT DriverNumber FROM VehicleInfo", "SELECT EmployeeID FROM VehicleIssue",
          "SELECT EmployeeNumber FROM JobTimeRecords", "SELECT EmployeeID FROM InventoryHistory"})
        EXPECT_EQ(Count(sql), 12) << sql;

    // A failing renumbering step leaves the number and every reference as they were.
    Exec("CREATE TRIGGER refuse BEFORE UPDATE ON InventoryHistory BEGIN SELECT RAISE(ABORT, 'no'); END");
    B(*w, "cmdEdit")->click();
    E(*w, "txtid")->setText("20");
    B(*w, "cmdSaveChanges")->click();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EmployeeInfo WHERE EmployeeNumber = 12"), 1);
    EXPECT_EQ(Count("SELECT EmployeeNumber FROM EmployeeTrackActivity"), 12);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].prompt.contains(gsSupportText));
    QTRY_VERIFY(!w->isVisible());
}

TEST_F(DriverRecordsTest, AddRenumbersNothingAndTakenNumbersAsk)
{
    Exec("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) VALUES "
         "(1, 5, 1, 20260301)");
    MsgBoxRecorder boxes;
    auto w = Open();
    // Taken number, No: nothing written, focus back on the number.
    boxes.answers = {vbNo};
    B(*w, "cmdAdd")->click();
    E(*w, "txtid")->setText("7");
    E(*w, "txtLastName")->setText("Cy");
    B(*w, "cmdSaveChanges")->click();
    EXPECT_EQ(boxes.shown.back().title, "Assign Driver Number?");
    EXPECT_TRUE(boxes.shown.back().prompt.startsWith("You have entered a driver number currently in use!\r\n"));
    EXPECT_TRUE(E(*w, "txtid")->text().isEmpty());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EmployeeInfo"), 2);
    // Yes: the next number.
    boxes.answers = {vbYes};
    E(*w, "txtid")->setText("7");
    B(*w, "cmdSaveChanges")->click();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EmployeeInfo WHERE EmployeeNumber = 8 AND Name = 'Cy'"), 1);
    EXPECT_EQ(Count("SELECT EmployeeNumber FROM EmployeeTrackActivity"), 5);
    EXPECT_EQ(E(*w, "txtid")->text(), "8");  // the saved row is shown
}

TEST_F(DriverRecordsTest, LeadingZeroIsTheSameNumber)
{
    MsgBoxRecorder boxes;
    auto w = Open();
    B(*w, "cmdEdit")->click();
    // "05" counts as driver 5, so no in-use question appears and only the city changes. The zip is
    // stored as "62002", not as the masked text shown.
    E(*w, "txtid")->setText("05");
    E(*w, "txtCity")->setText("Godfrey");
    B(*w, "cmdSaveChanges")->click();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(Value("SELECT City FROM EmployeeInfo WHERE EmployeeNumber = 5").toString(), "Godfrey");
    // The untouched zip keeps its stored form.
    EXPECT_EQ(Value("SELECT Zip FROM EmployeeInfo WHERE EmployeeNumber = 5").toString(), "62002");
}

TEST_F(DriverRecordsTest, NumberKeysOnly)
{
    MsgBoxRecorder boxes;
    auto w = Open();
    B(*w, "cmdAdd")->click();
    E(*w, "txtid")->setFocus();
    // The letter is dropped and the two digits stay. The refusal box appears once, for the one
    // refused key.
    QTest::keyClicks(E(*w, "txtid"), "1a2");
    EXPECT_EQ(E(*w, "txtid")->text(), "12");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "Please enter numeric values only!");
}

// Shift+Tab and Escape are keys, not characters the number box refuses:
// the focus goes back, and Escape is the Cancel of the edit.
TEST_F(DriverRecordsTest, ShiftTabAndEscapeInTheNumberBoxAreNoTypedCharacters)
{
    for (const char* start : {"cmdEdit", "cmdAdd"}) {
        MsgBoxRecorder boxes;
        boxes.answers = {vbNo};
        auto w = Open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        B(*w, start)->click();
        QLineEdit* number = E(*w, "txtid");
        number->setFocus();
        // Shift+Tab only moves the focus. Escape asks Cancel's question, and the queued No keeps
        // the edit open in both the edit and add states.
        QTest::keyClick(number, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(boxes.shown.empty()) << start << ": " << boxes.shown[0].prompt.toStdString();
        EXPECT_NE(QApplication::focusWidget(), number) << start;
        number->setFocus();
        QTest::keyClick(number, Qt::Key_Escape);
        ASSERT_EQ(boxes.shown.size(), 1u) << start;
        EXPECT_EQ(boxes.shown[0].title, "Cancel Changes?") << start;
        EXPECT_TRUE(B(*w, "cmdSaveChanges")->isVisible()) << start;
    }
}

TEST_F(DriverRecordsTest, OwnRecordIsKept)
{
    // User 1 belongs to Bob Ray, so moving to his record and deleting it is refused with a return
    // of 0 and no row removed.
    glUserID = 1;
    MsgBoxRecorder boxes;
    auto w = Open();
    w->findChild<QWidget*>("cmdLast")->setFocus();
    QTest::keyClick(w->findChild<QWidget*>("cmdLast"), Qt::Key_Space);
    EXPECT_EQ(w->UpdateTable("Delete"), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "You may not delete your own driver record!");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EmployeeInfo"), 2);
}

TEST_F(DriverRecordsTest, DeleteWithAndWithoutConversion)
{
    Exec("INSERT INTO DownloadTrackingTable (DownloadID, EmployeeID) VALUES (1, 5), (2, 7)");
    Exec("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) VALUES "
         "(1, 5, 1, 20260301), (2, 7, 1, 20260301)");
    Exec("INSERT INTO GPSCoordinates (TrackID, DownloadID, RCVDate) VALUES (1, 1, 20260301), (2, 2, 20260301)");
    MsgBoxRecorder boxes;
    auto w = Open();
    // Yes keeps Ann's tracking under driver -99 along with its GPS rows, and the window then shows
    // number 7. No for Bob removes his download and its GPS row too. With no drivers left, Edit
    // hides and Add stays enabled, and an unknown action returns -1.
    boxes.answers = {vbYes};  // convert Ann's tracking
    EXPECT_EQ(w->UpdateTable("Delete"), 0);
    EXPECT_EQ(Count("SELECT EmployeeNumber FROM EmployeeTrackActivity WHERE TrackID = 1"), -99);
    EXPECT_EQ(Count("SELECT EmployeeID FROM DownloadTrackingTable WHERE DownloadID = 1"), -99);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GPSCoordinates"), 2);
    EXPECT_EQ(E(*w, "txtid")->text(), "7");
    boxes.answers = {vbNo};  // delete Bob's tracking
    EXPECT_EQ(w->UpdateTable("Delete"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EmployeeInfo"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GPSCoordinates"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DownloadTrackingTable"), 1);
    EXPECT_FALSE(B(*w, "cmdEdit")->isVisible());
    EXPECT_TRUE(B(*w, "cmdAdd")->isEnabled());
    EXPECT_EQ(w->UpdateTable("Other"), -1);
}

TEST_F(DriverRecordsTest, ARowChangedByAnotherUserShowsTheNoticeAndTheStoredRow)
{
    MsgBoxRecorder boxes;
    auto w = Open();
    B(*w, "cmdEdit")->click();
    // The row is changed on the shared connection after Edit. Save then shows the notice, reloads
    // the stored city over the typed one and keeps the window open.
    ASSERT_TRUE(goDatabase->Execute("UPDATE EmployeeInfo SET City = 'Elsah' WHERE EmployeeNumber = 5"));
    E(*w, "txtCity")->setText("Mine");
    B(*w, "cmdSaveChanges")->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].prompt.startsWith("This records has been changed by another system!"));
    EXPECT_EQ(E(*w, "txtCity")->text(), "Elsah");
    EXPECT_TRUE(w->isVisible());
}

TEST_F(DriverRecordsTest, AddAtTheMarkedMapPoint)
{
    // With the map-add flag raised, the window opens already adding. The saved row is marked and
    // takes the mark's longitude and latitude, then the window closes after its success box.
    gbMapAddRecord = true;
    gdMarkLongitude = -90.2;
    gdMarkLatitude = 38.6;
    MsgBoxRecorder boxes;
    auto w = Open();
    EXPECT_TRUE(B(*w, "cmdSaveChanges")->isVisible());  // adding at once
    E(*w, "txtid")->setText("30");
    E(*w, "txtLastName")->setText("Dee");
    B(*w, "cmdSaveChanges")->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "The new record has been successfully saved.");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EmployeeInfo WHERE EmployeeNumber = 30 AND IsMarked = 1 AND "
                    "Longitude = -90.2 AND Latitude = 38.6"),
              1);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(DriverRecordsTest, SearchByNameAtElevenRows)
{
    // Nine more rows make eleven, enough for Search to show. The lowercase "name 1" finds "Name
    // 10" first, so the match ignores case.
    for (int i = 10; i < 19; ++i)
        Exec("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (?, ?)", {i, QString("Name %1").arg(i)});
    MsgBoxRecorder boxes;
    auto w = Open();
    EXPECT_TRUE(B(*w, "cmdSearch")->isVisible());
    B(*w, "cmdSearch")->click();
    E(*w, "txtSearchLastName")->setText("name 1");
    B(*w, "cmdBegin")->click();
    EXPECT_EQ(E(*w, "txtid")->text(), "10");
    EXPECT_TRUE(boxes.shown.empty());
}

// Escape and the title bar's close run the Cancel or Close of the state the
// window is in: adding and editing ask Cancel's question, No keeps the
// typing; searching returns to browsing; browsing closes.
TEST_F(DriverRecordsTest, EscapeAndTheTitleBarRunTheCancelOrCloseOfTheState)
{
    for (int i = 10; i < 19; ++i)
        Exec("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (?, ?)", {i, QString("Name %1").arg(i)});
    const std::pair<const char*, std::function<void(QWidget&)>> ways[] = {
        {"Escape", [](QWidget& w) { QTest::keyClick(w.focusWidget() ? w.focusWidget() : &w, Qt::Key_Escape); }},
        {"title bar", [](QWidget& w) { testsupport::CloseByTitleBar(&w); }},
    };
    for (const auto& [way, close] : ways)
        for (const char* start : {"cmdEdit", "cmdAdd"}) {
            const std::string at = std::string(way) + " after " + start;
            MsgBoxRecorder boxes;
            // No declines the first cancel and Yes accepts the second. From browsing, a closing
            // step returns from search, and the next one closes the window. Two boxes are shown in
            // all, and the typed name is never saved.
            boxes.answers = {vbNo, vbYes};
            auto w = Open();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
            B(*w, start)->click();
            E(*w, "txtLastName")->setFocus();
            E(*w, "txtLastName")->setText("Typed Name");
            close(*w);
            ASSERT_EQ(boxes.shown.size(), 1u) << at;
            EXPECT_EQ(boxes.shown[0].title, "Cancel Changes?") << at;
            EXPECT_TRUE(w->isVisible()) << at;
            EXPECT_TRUE(B(*w, "cmdSaveChanges")->isVisible()) << at;
            EXPECT_EQ(E(*w, "txtLastName")->text(), "Typed Name") << at;
            close(*w);
            EXPECT_TRUE(w->isVisible()) << at;
            EXPECT_FALSE(B(*w, "cmdSaveChanges")->isVisible()) << at;
            EXPECT_NE(E(*w, "txtLastName")->text(), "Typed Name") << at;
            B(*w, "cmdSearch")->click();
            ASSERT_TRUE(w->findChild<QGroupBox*>("fraSearch")->isVisible()) << at;
            close(*w);
            EXPECT_FALSE(w->findChild<QGroupBox*>("fraSearch")->isVisible()) << at;
            EXPECT_TRUE(B(*w, "cmdClose")->isEnabled()) << at;
            EXPECT_TRUE(w->isVisible()) << at;
            close(*w);
            EXPECT_FALSE(w->isVisible()) << at;
            EXPECT_EQ(boxes.shown.size(), 2u) << at;
            EXPECT_EQ(Value("SELECT COUNT(*) FROM EmployeeInfo WHERE Name = 'Typed Name'").toInt(), 0) << at;
        }
}

TEST_F(DriverRecordsTest, Screenshot)
{
    auto w = Open();
    EXPECT_TRUE(SaveScreenshot(w.get(), "driver-records.png"));
}

TEST_F(DriverRecordsTest, NextUserIdOnItsOwnConnectionAndTheEditUserFromTheRow)
{
    auto w = Open();
    // The next id is the highest UserID plus one, and 1 once the user tables are empty. With the
    // folder cleared it returns 0, because the id is read on the method's own connection, not
    // through goDatabase.
    const long top = static_cast<long>(Value("SELECT MAX(UserID) FROM UserNames").toLongLong());
    EXPECT_EQ(w->GetNextUserID(), top + 1);
    Exec("DELETE FROM Permissions");
    Exec("DELETE FROM UserNames");
    EXPECT_EQ(w->GetNextUserID(), 1);
    gsDBFolder.clear();
    EXPECT_EQ(w->GetNextUserID(), 0);

    // Bob Ray (number 7) carries user 1.
    glEditUserID = -5;
    w->findChild<QAbstractButton*>("cmdLast")->click();
    w->SetEditUserFromRecord();
    EXPECT_EQ(glEditUserID, 1);
    glEditUserID = 0;
}

}  // namespace
