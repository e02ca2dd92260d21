// The Unit View: browsing, search, rates, drivers, saving with locks, and
// the record pattern's browser underneath.
#include "records_fixture.h"

#include "records/RecordBrowser.h"
#include "records/RecordsWindows.h"
#include "records/VehicleRecords.h"
#include "records/frmVehicle.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <QToolButton>

namespace {
// Fixture for the unit window tests. It seeds three employees and shortens the locked-row wait so
// that the lock tests finish quickly. Employees 2 and 3 share one name, so the driver tests can
// tell a name that maps to one employee from a name that maps to two.
class UnitViewTest : public RecordsDbTest {
protected:
    void SetUp() override
    {
        RecordsDbTest::SetUp();
        // The wait is lowered to 50 for every test here. TearDown puts it back to 3000, so the
        // short value does not reach later test suites.
        SetLockedRowWait(50);
        // The duplicate name is deliberate. The driver list then holds four entries: the empty
        // entry at index 0, then employees 1, 2 and 3. The shared name sits at indexes 2 and 3.
        Exec("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (1, 'Ann Lee'), (2, 'Bob Ray'), (3, 'Bob Ray')");
    }
    void TearDown() override
    {
        // Restores the wait before the base tear down runs, mirroring the order used in SetUp.
        SetLockedRowWait(3000);
        RecordsDbTest::TearDown();
    }

    // Inserts one VehicleInfo row. A default QVariant binds as SQL NULL, which lets tests store a
    // null identifier, serial or rate. The driver defaults to 0, which the driver tests treat as
    // "no driver".
    void AddUnit(long number, const QVariant& identifier, const QVariant& serial, const QVariant& rate, long driver = 0,
                 const QVariant& description = QVariant())
    {
        // The long numbers are cast to qlonglong so that each binds as a 64-bit integer QVariant
        // next to the other values.
        Exec("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier, TrackerSerialNumber, DataCollectionRate, "
             "DriverNumber, VehicleDescription) VALUES (?, ?, ?, ?, ?, ?)",
             {static_cast<qlonglong>(number), identifier, serial, rate, static_cast<qlonglong>(driver), description});
    }

    void AddUnits(int n)
    {
        // Creates units 1 to n with two-digit identifiers and serials "SN1" to "SNn", all with
        // rate code 0. Unit 3 gets "U03" and unit 11 gets "U11". The padding matters in the search
        // test: "U01" does not start with "u1", but "U10" does.
        for (int i = 1; i <= n; ++i) AddUnit(i, QString("U%1").arg(i, 2, 10, QChar('0')), QString("SN%1").arg(i), 0);
    }

    std::unique_ptr<frmVehicle> Open()
    {
        // Shows the window, then processes pending events. Anything queued during show, such as
        // the "no units" message box, has then run before the test looks at the widgets.
        auto w = std::make_unique<frmVehicle>();
        w->show();
        QApplication::processEvents();
        return w;
    }

    // Looks a child widget up by object name. It returns null when no child of type T has that
    // name, and the callers dereference the result straight away.
    template <class T>
    static T* C(QWidget& w, const char* name)
    {
        return w.findChild<T*>(QString::fromLatin1(name));
    }
    static QString Identifier(QWidget& w) { return C<QComboBox>(w, "cboTrackerSerialNumbers")->currentText(); }
    static QString Serial(QWidget& w) { return C<QLabel>(w, "lblSerial")->text(); }
    static QString Driver(QWidget& w) { return C<QComboBox>(w, "cboDriver")->currentText(); }
    // Some commands are push buttons and others are tool buttons. A QPushButton is tried first,
    // and the QToolButton lookup is used only when no push button has the name.
    static void Click(QWidget& w, const char* name)
    {
        if (auto* b = C<QPushButton>(w, name))
            b->click();
        else
            C<QToolButton>(w, name)->click();
    }
    static bool Enabled(QWidget& w, const char* name) { return C<QWidget>(w, name)->isEnabled(); }
    qlonglong DriverOf(long unit)
    {
        // Count is used here to read the single DriverNumber value of the unit, not a number of
        // rows.
        return Count("SELECT DriverNumber FROM VehicleInfo WHERE VehicleNumber = ?", {static_cast<qlonglong>(unit)});
    }
};
// Checks the collection-rate labels. Codes 0 and 10 and a null value all give "10 seconds". The
// string "5" gives "30 seconds", so a code that arrives as text is read as its number.
TEST(CollectionRate, Texts)
{
    struct Case { QVariant code; const char* text; };
    const Case cases[] = {{0, "10 seconds"}, {1, "3 seconds"}, {2, "7 seconds"}, {9, "120 seconds"},
                          {10, "10 seconds"}, {QVariant(), "10 seconds"}, {"5", "30 seconds"}};
    for (const Case& c : cases) EXPECT_EQ(CollectionRateText(c.code), QString::fromLatin1(c.text));
}

// The prefix test is literal and folds only ASCII case. "%" is no wildcard, so "Alpha" does not
// start with "a%" while "a%b" does. A prefix longer than the text, such as "A1" against "A", never
// matches.
TEST(PrefixSearch, LiteralAndAsciiCase)
{
    EXPECT_TRUE(StartsWithIgnoringAsciiCase("Alpha", "al"));
    EXPECT_TRUE(StartsWithIgnoringAsciiCase("O'Brien truck", "o'b"));
    EXPECT_FALSE(StartsWithIgnoringAsciiCase("Alpha", "a%"));
    EXPECT_TRUE(StartsWithIgnoringAsciiCase("a%b", "A%"));
    EXPECT_FALSE(StartsWithIgnoringAsciiCase("A", "A1"));
}

TEST_F(UnitViewTest, NavigationAtFirstMiddleLastAndSingle)
{
    // With three units the window opens on the first. Each navigation button is enabled only when
    // a move in its direction exists. In the middle unit all four are enabled.
    AddUnits(3);
    auto w = Open();
    EXPECT_EQ(Identifier(*w), "U01");
    EXPECT_FALSE(Enabled(*w, "cmdFirst"));
    EXPECT_FALSE(Enabled(*w, "cmdPrevious"));
    EXPECT_TRUE(Enabled(*w, "cmdNext"));
    EXPECT_TRUE(Enabled(*w, "cmdLast"));
    Click(*w, "cmdNext");
    EXPECT_EQ(Identifier(*w), "U02");
    EXPECT_EQ(Serial(*w), "SN2");
    for (const char* b : {"cmdFirst", "cmdPrevious", "cmdNext", "cmdLast"}) EXPECT_TRUE(Enabled(*w, b)) << b;
    Click(*w, "cmdLast");
    EXPECT_EQ(Identifier(*w), "U03");
    EXPECT_FALSE(Enabled(*w, "cmdNext"));
    EXPECT_FALSE(Enabled(*w, "cmdLast"));
    EXPECT_TRUE(Enabled(*w, "cmdFirst"));
}

TEST_F(UnitViewTest, SingleUnitDisablesAllFour)
{
    // With one unit there is nowhere to move, so all four navigation buttons are disabled.
    AddUnits(1);
    auto w = Open();
    for (const char* b : {"cmdFirst", "cmdPrevious", "cmdNext", "cmdLast"}) EXPECT_FALSE(Enabled(*w, b)) << b;
}

TEST_F(UnitViewTest, NoUnitsCloses)
{
    // An empty VehicleInfo gives exactly one message box and the window closes. QTRY_VERIFY polls
    // because the hide can happen after Open has returned.
    MsgBoxRecorder boxes;
    auto w = Open();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "There are no units to view at this time.");
    QTRY_VERIFY(!w->isVisible());
}

TEST_F(UnitViewTest, SearchOfferedFromElevenUnits)
{
    // Ten units keep Search hidden. The inner block destroys that window before the eleventh unit
    // is added and a fresh window is opened.
    AddUnits(10);
    {
        auto w = Open();
        EXPECT_FALSE(C<QPushButton>(*w, "cmdSearch")->isVisible());
    }
    AddUnit(11, "U11", "SN11", 0);
    auto w = Open();
    EXPECT_TRUE(C<QPushButton>(*w, "cmdSearch")->isVisible());
}

TEST_F(UnitViewTest, SearchFindsByPrefixQuotesAndPercentArePlain)
{
    // Thirteen units in all, so Search is offered. Units 12 and 13 carry a quote and a percent
    // sign, to show that both are matched as plain characters.
    AddUnits(11);
    AddUnit(12, "O'Brien van", "SN12", 0);
    AddUnit(13, "50% load", "SN13", 0);
    MsgBoxRecorder boxes;
    auto w = Open();
    struct Case { const char* text; const char* found; };
    // Each search opens the search frame and lands on the first identifier that starts with the
    // text, ignoring ASCII case. It then hides the frame again. For "u1" that is "U10", since
    // "U01" starts with "U0".
    for (const Case c : {Case{"u1", "U10"}, Case{"o'b", "O'Brien van"}, Case{"50%", "50% load"}}) {
        Click(*w, "cmdSearch");
        EXPECT_TRUE(C<QGroupBox>(*w, "fraSearch")->isVisible());
        C<QLineEdit>(*w, "txtSearchVehicleNumber")->setText(c.text);
        Click(*w, "cmdBegin");
        EXPECT_EQ(Identifier(*w), c.found) << c.text;
        EXPECT_FALSE(C<QGroupBox>(*w, "fraSearch")->isVisible());
    }
    EXPECT_TRUE(boxes.shown.empty());
    // "%" is no wildcard, blank asks for a text.
    boxes.answers = {vbNo, vbNo};
    Click(*w, "cmdSearch");
    C<QLineEdit>(*w, "txtSearchVehicleNumber")->setText("%");
    Click(*w, "cmdBegin");
    Click(*w, "cmdSearch");
    C<QLineEdit>(*w, "txtSearchVehicleNumber")->setText("  ");
    Click(*w, "cmdBegin");
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].prompt,
              "Failed to locate this specific Unit. Do you wish to try a different search criteria?");
    // Blank text gets a different box from a failed search, so the box is told apart by its title,
    // not its prompt.
    EXPECT_EQ(boxes.shown[1].title, "Try a search critieria?");
    EXPECT_EQ(Identifier(*w), "50% load");
}

TEST_F(UnitViewTest, APrefixIdentifierShowsItsOwnUnitAndSavesIt)
{
    // "A1" is a prefix of "A10". Moving to the second unit must show unit 3's own serial and rate,
    // and saving must write unit 3, not the first identifier that starts with "A1". Rate code 1
    // reads "3 seconds", as in CollectionRate.Texts.
    AddUnit(2, "A10", "SN-TWO", 5);
    AddUnit(3, "A1", "SN-THREE", 1);
    MsgBoxRecorder boxes;
    auto w = Open();
    Click(*w, "cmdNext");
    EXPECT_EQ(Identifier(*w), "A1");
    EXPECT_EQ(Serial(*w), "SN-THREE");
    EXPECT_EQ(C<QLabel>(*w, "lblDataCollection")->text(), "3 seconds");
    Click(*w, "cmdEdit");
    C<QLineEdit>(*w, "txtVehicleDescription")->setText("three");
    Click(*w, "cmdSaveChanges");
    // Unit 2 still holds "A10", which shows the save touched only unit 3's row.
    EXPECT_EQ(goDatabase->Scalar("SELECT VehicleIdentifier FROM VehicleInfo WHERE VehicleNumber = 2").toString(), "A10");
    EXPECT_EQ(goDatabase->Scalar("SELECT VehicleDescription FROM VehicleInfo WHERE VehicleNumber = 3").toString(),
              "three");
    // Back on the first unit after a save.
    EXPECT_EQ(Identifier(*w), "A10");
}

TEST_F(UnitViewTest, NullValuesShowEmpty)
{
    // A unit whose identifier, serial and rate are all null opens without any message box. The
    // null serial shows as empty text, and the null rate falls back to "10 seconds".
    AddUnit(1, QVariant(), QVariant(), QVariant());
    MsgBoxRecorder boxes;
    auto w = Open();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(Serial(*w), "");
    EXPECT_EQ(C<QLabel>(*w, "lblDataCollection")->text(), "10 seconds");
}

TEST_F(UnitViewTest, DriversEmptyChosenUnknownShared)
{
    // Three units cover three driver cases: a known employee, a number no employee has, and the
    // second of the two employees sharing a name.
    AddUnit(1, "A", "S1", 0, 1);
    AddUnit(2, "B", "S2", 0, 99);  // a number no employee carries
    AddUnit(3, "C", "S3", 0, 3);
    MsgBoxRecorder boxes;
    auto w = Open();
    EXPECT_EQ(Driver(*w), "Ann Lee");
    // Emptied: driver 0.
    Click(*w, "cmdEdit");
    // Index 0 is the empty entry, whose data is 0, so saving stores driver 0.
    C<QComboBox>(*w, "cboDriver")->setCurrentIndex(0);
    Click(*w, "cmdSaveChanges");
    EXPECT_EQ(DriverOf(1), 0);
    // Unknown number: no driver shown; saving unchanged keeps the number.
    Click(*w, "cmdNext");
    // Driver 99 matches no entry, so the combo shows nothing. Saving without touching the combo
    // must still keep 99, not turn it into 0.
    EXPECT_EQ(Driver(*w), "");
    Click(*w, "cmdEdit");
    Click(*w, "cmdSaveChanges");
    EXPECT_EQ(DriverOf(2), 99);
    // The shared name, chosen from the list, keeps the chosen employee.
    Click(*w, "cmdLast");
    // Index 3 is employee 3, the second holder of the shared name. Saving unchanged must keep 3,
    // not the first employee with that name, and must add no employee.
    EXPECT_EQ(C<QComboBox>(*w, "cboDriver")->currentIndex(), 3);
    Click(*w, "cmdEdit");
    Click(*w, "cmdSaveChanges");
    EXPECT_EQ(DriverOf(3), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EmployeeInfo"), 3);
    // A typed name nobody has becomes a new employee, last in the list.
    Click(*w, "cmdFirst");
    Click(*w, "cmdEdit");
    // A typed name that no employee carries is stored as a new employee, here number 4. The unit
    // points to that new employee, and the name is appended as the last list entry.
    C<QComboBox>(*w, "cboDriver")->setEditText("Cy Young");
    Click(*w, "cmdSaveChanges");
    EXPECT_EQ(DriverOf(1), 4);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EmployeeInfo WHERE EmployeeNumber = 4 AND Name = 'Cy Young'"), 1);
    auto* drivers = C<QComboBox>(*w, "cboDriver");
    EXPECT_EQ(drivers->itemText(drivers->count() - 1), "Cy Young");
    EXPECT_TRUE(boxes.shown.empty());
    // A typed shared name is not guessed: the user is asked to pick, and
    // nothing is saved until a driver is picked from the list.
    Click(*w, "cmdEdit");
    // Clearing the selection leaves only the typed text. The lower-case "bob ray" still hits the
    // shared name, so matching ignores case. The prompt repeats the text as it was typed.
    C<QComboBox>(*w, "cboDriver")->setCurrentIndex(-1);
    C<QComboBox>(*w, "cboDriver")->setEditText("bob ray");
    Click(*w, "cmdSaveChanges");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "More than one employee is named bob ray.\r\nPlease pick the driver from the list.");
    EXPECT_EQ(DriverOf(1), 4);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EmployeeInfo"), 4);
    // The Save button is still visible, which means the window stays in edit mode so that a driver
    // can be picked.
    EXPECT_TRUE(C<QPushButton>(*w, "cmdSaveChanges")->isVisible());
}

// An entry picked is the employee stored, the "no driver" employee -99 and
// the second of two who share a name included; nothing new is made.
TEST_F(UnitViewTest, TheDriverPickedIsTheOneStored)
{
    // Employee -99 gives the list an entry with a negative number. findData must place it above
    // index 0, which belongs to the empty entry.
    Exec("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (-99, 'Vehicle Only')");
    AddUnit(1, "A", "S1", 0, 1);
    MsgBoxRecorder boxes;
    auto w = Open();
    auto* drivers = C<QComboBox>(*w, "cboDriver");
    // The picks alternate between mouse and keyboard, so both ways of choosing an entry are
    // checked. -99 is picked once each way, and employee 3 is the second holder of the shared
    // name.
    const struct {
        long employee;
        bool mouse;
    } picks[] = {{-99, true}, {3, false}, {2, true}, {-99, false}};
    for (const auto& pick : picks) {
        SCOPED_TRACE(pick.employee);
        Click(*w, "cmdEdit");
        const int entry = drivers->findData(static_cast<qlonglong>(pick.employee));
        // ASSERT_GT fails both when findData returns -1 and when it returns the empty entry at
        // index 0.
        ASSERT_GT(entry, 0);
        ASSERT_TRUE(pick.mouse ? testsupport::PickComboEntryWithMouse(*drivers, entry)
                               : testsupport::PickComboEntryWithKeys(*drivers, entry));
        // Save is clicked through a real mouse event, not through click(), so the save follows a
        // pick exactly as a user would make it.
        QTest::mouseClick(C<QPushButton>(*w, "cmdSaveChanges"), Qt::LeftButton);
        EXPECT_EQ(DriverOf(1), pick.employee);
        EXPECT_EQ(drivers->currentIndex(), entry);
    }
    // Still four employees: three from SetUp and -99. Picking from the list never creates an
    // employee.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EmployeeInfo"), 4);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(UnitViewTest, CommentsBlankOrAsTyped)
{
    // A description made only of spaces is stored as empty. A description with leading spaces is
    // stored unchanged, not trimmed.
    AddUnit(1, "A", "S1", 0);
    auto w = Open();
    Click(*w, "cmdEdit");
    C<QLineEdit>(*w, "txtVehicleDescription")->setText("   ");
    Click(*w, "cmdSaveChanges");
    EXPECT_EQ(goDatabase->Scalar("SELECT VehicleDescription FROM VehicleInfo").toString(), "");
    Click(*w, "cmdEdit");
    C<QLineEdit>(*w, "txtVehicleDescription")->setText("  two blanks");
    Click(*w, "cmdSaveChanges");
    EXPECT_EQ(goDatabase->Scalar("SELECT VehicleDescription FROM VehicleInfo").toString(), "  two blanks");
}

TEST_F(UnitViewTest, DriverKeyFilter)
{
    AddUnit(1, "A", "S1", 0);
    MsgBoxRecorder boxes;
    auto w = Open();
    Click(*w, "cmdEdit");
    // Keys go straight to the combo's line edit. "." and "-" are refused with one message box
    // each, while letters, digits and the space are kept. "Al.-b 2" therefore becomes "Alb 2" with
    // two boxes.
    auto* edit = C<QComboBox>(*w, "cboDriver")->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, "Al.-b 2");
    EXPECT_EQ(edit->text(), "Alb 2");
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].prompt, "Please enter alphanumeric values only!");
}

// The user's keys reach the focused driver combo, not its box: the filter
// sees them there. Enter moves on to the description; a full stop is refused.
TEST_F(UnitViewTest, DriverKeysAsTheUserTypesThem)
{
    AddUnit(1, "A", "S1", 0);
    MsgBoxRecorder boxes;
    auto w = Open();
    // Waiting for the window to be exposed lets focus and key events reach the widgets as they
    // would for a user.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    Click(*w, "cmdEdit");
    auto* driver = C<QComboBox>(*w, "cboDriver");
    driver->setFocus();
    // Keys are sent to whatever holds focus, which is where a user's typing goes. The refused "."
    // leaves "Alb" and one box.
    QTest::keyClicks(QApplication::focusWidget(), "Al.b");
    EXPECT_EQ(driver->currentText(), "Alb");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "Please enter alphanumeric values only!");
    // Return moves focus to the description box and shows no further box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), C<QWidget>(*w, "txtVehicleDescription"));
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(UnitViewTest, CancelNoKeepsEditing)
{
    AddUnit(1, "A", "S1", 0);
    MsgBoxRecorder boxes;
    // The answers are taken in order. The first Cancel gets No and keeps editing with the typed
    // text. The second gets Yes, leaves edit mode and shows the stored empty description again.
    boxes.answers = {vbNo, vbYes};
    auto w = Open();
    Click(*w, "cmdEdit");
    C<QLineEdit>(*w, "txtVehicleDescription")->setText("typed");
    Click(*w, "cmdCancel");
    EXPECT_TRUE(C<QPushButton>(*w, "cmdSaveChanges")->isVisible());
    EXPECT_EQ(C<QLineEdit>(*w, "txtVehicleDescription")->text(), "typed");
    Click(*w, "cmdCancel");
    EXPECT_FALSE(C<QPushButton>(*w, "cmdSaveChanges")->isVisible());
    EXPECT_EQ(C<QLineEdit>(*w, "txtVehicleDescription")->text(), "");
}

// Escape and the title bar's close run the Cancel or Close of the state the
// window is in: they never drop an edit without its question.
TEST_F(UnitViewTest, EscapeAndTheTitleBarRunTheCancelOrCloseOfTheState)
{
    // Eleven units are needed so that Search is offered for the searching step.
    AddUnits(11);
    // Escape goes to the focused widget, or to the window when nothing has focus. Both ways then
    // run the same sequence of states below.
    const std::pair<const char*, std::function<void(QWidget&)>> ways[] = {
        {"Escape", [](QWidget& w) { QTest::keyClick(w.focusWidget() ? w.focusWidget() : &w, Qt::Key_Escape); }},
        {"title bar", [](QWidget& w) { testsupport::CloseByTitleBar(&w); }},
    };
    for (const auto& [way, close] : ways) {
        MsgBoxRecorder boxes;
        // The answers are queued per way: No for the first Cancel question and Yes for the second.
        boxes.answers = {vbNo, vbYes};
        auto w = Open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        // Editing: Cancel's question; No keeps the edit.
        Click(*w, "cmdEdit");
        auto* description = C<QLineEdit>(*w, "txtVehicleDescription");
        description->setFocus();
        description->setText("typed");
        close(*w);
        ASSERT_EQ(boxes.shown.size(), 1u) << way;
        EXPECT_EQ(boxes.shown[0].title, "Cancel Changes?") << way;
        EXPECT_TRUE(w->isVisible()) << way;
        EXPECT_TRUE(C<QPushButton>(*w, "cmdSaveChanges")->isVisible()) << way;
        EXPECT_EQ(description->text(), "typed") << way;
        // Yes ends the edit and the window stays.
        close(*w);
        EXPECT_EQ(boxes.shown.size(), 2u) << way;
        EXPECT_TRUE(w->isVisible()) << way;
        EXPECT_FALSE(C<QPushButton>(*w, "cmdSaveChanges")->isVisible()) << way;
        EXPECT_EQ(description->text(), "") << way;
        // Searching: the search's Cancel.
        Click(*w, "cmdSearch");
        ASSERT_TRUE(C<QGroupBox>(*w, "fraSearch")->isVisible()) << way;
        close(*w);
        EXPECT_FALSE(C<QGroupBox>(*w, "fraSearch")->isVisible()) << way;
        EXPECT_TRUE(C<QGroupBox>(*w, "frmPrimary")->isVisible()) << way;
        EXPECT_TRUE(w->isVisible()) << way;
        // Browsing: Close.
        close(*w);
        EXPECT_FALSE(w->isVisible()) << way;
        // Closing while browsing asks nothing, so the count of boxes stays at two.
        EXPECT_EQ(boxes.shown.size(), 2u) << way;
    }
}

TEST_F(UnitViewTest, ALockedRowWaitsOnYesAndIsLeftOnNo)
{
    AddUnit(1, "A", "S1", 0);
    // Both busy timeouts are lowered so that a locked write gives up quickly. The default is put
    // back to 5000 at the end.
    db::cDatabase::SetDefaultBusyTimeout(50);
    goDatabase->SetBusyTimeout(50);
    db::cDatabase other;
    ASSERT_TRUE(other.Open(DatabasePath(), kDefaultDBPassword));
    MsgBoxRecorder boxes;
    auto w = Open();
    // No: the row stays as it was.
    ASSERT_TRUE(other.Begin());
    // An UPDATE inside an open transaction makes the other connection hold the write lock until it
    // commits. The save therefore finds the database locked and asks "Wait to save?".
    ASSERT_TRUE(other.Execute("UPDATE EmployeeInfo SET City = 'x' WHERE EmployeeNumber = 1"));
    boxes.answers = {vbNo};
    Click(*w, "cmdEdit");
    C<QLineEdit>(*w, "txtVehicleDescription")->setText("no");
    Click(*w, "cmdSaveChanges");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Wait to save?");
    // Yes: the lock goes during the wait and the save goes through.
    boxes.answers = {vbYes};
    Click(*w, "cmdEdit");
    C<QLineEdit>(*w, "txtVehicleDescription")->setText("yes");
    // The commit is queued on a timer. It can fire only while the save's wait lets the Qt event
    // loop run, which releases the lock during the wait after Yes.
    QTimer::singleShot(10, [&] { other.Commit(); });
    Click(*w, "cmdSaveChanges");
    other.Close();
    // Exactly one more box appears, which was the question answered Yes. The save then succeeded
    // without any error box.
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(goDatabase->Scalar("SELECT VehicleDescription FROM VehicleInfo").toString(), "yes");
    db::cDatabase::SetDefaultBusyTimeout(5000);
}

TEST_F(UnitViewTest, ARowDeletedOrChangedByAnotherConnectionIsReportedAndKept)
{
    struct Case { const char* statement; const char* left; };
    // A second connection deletes or changes the row after editing has begun. The expected text
    // joins the row count with the stored description: "0" means deleted, and "1theirs" means the
    // other writer's text survived.
    for (const Case c : {Case{"DELETE FROM VehicleInfo", "0"},
                         Case{"UPDATE VehicleInfo SET VehicleDescription = 'theirs'", "1theirs"}}) {
        SCOPED_TRACE(c.statement);
        Exec("DELETE FROM VehicleInfo");
        AddUnit(1, "A", "S1", 0);
        MsgBoxRecorder boxes;
        auto w = Open();
        Click(*w, "cmdEdit");
        {
            db::cDatabase other;
            ASSERT_TRUE(other.Open(DatabasePath(), kDefaultDBPassword));
            ASSERT_TRUE(other.Execute(c.statement));
        }
        C<QLineEdit>(*w, "txtVehicleDescription")->setText("mine");
        Click(*w, "cmdSaveChanges");
        ASSERT_EQ(boxes.shown.size(), 1u);
        // The save reports "Error 3197" together with the procedure and form names, and writes the
        // error to the log. The window then closes without writing "mine".
        EXPECT_TRUE(boxes.shown[0].prompt.startsWith("Error 3197: ")) << boxes.shown[0].prompt.toStdString();
        EXPECT_TRUE(boxes.shown[0].prompt.contains(", Procedure: UpdateTable, Form: frmVehicle"));
        EXPECT_TRUE(LogText().contains("UpdateTable"));
        QTRY_VERIFY(!w->isVisible());
        // Count and description are joined into one string, so one comparison checks both.
        EXPECT_EQ(goDatabase->Scalar("SELECT COUNT(*) || IFNULL(MAX(VehicleDescription), '') FROM VehicleInfo")
                      .toString(),
                  c.left);
    }
}

TEST_F(UnitViewTest, DeleteRemovesTheUnitWithItsTracksOrNothing)
{
    AddUnit(1, "A", "S1", 0);
    AddUnit(2, "B", "S2", 0);
    // The tracking rows link unit 1 to one download, so a delete of unit 1 must also remove the
    // related GPS and download rows.
    Exec("INSERT INTO DownloadTrackingTable (DownloadID, DownloadStartingDate) VALUES (1, 20260301)");
    Exec("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) VALUES "
         "(1, 1, 1, 20260301)");
    Exec("INSERT INTO GPSCoordinates (TrackID, DownloadID, RCVDate) VALUES (1, 1, 20260301)");
    MsgBoxRecorder boxes;
    auto w = Open();
    EXPECT_FALSE(C<QPushButton>(*w, "cmdDelete")->isVisible());
    // Delete is reachable only through UpdateTable, since its button is hidden. It removes the
    // shown unit 1 and its tracking rows, leaving unit 2, and returns 0.
    EXPECT_EQ(w->UpdateTable("Delete"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM VehicleInfo"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GPSCoordinates"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DownloadTrackingTable"), 0);
    // A failing tracking step keeps the row.
    Exec("CREATE TRIGGER refuse BEFORE DELETE ON EmployeeTrackActivity BEGIN SELECT RAISE(ABORT, 'no'); END");
    Exec("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) VALUES "
         "(2, 1, 2, 20260301)");
    // Now unit 2 is shown. The failed tracking delete returns -2 with one box, and unit 2's row is
    // kept. An action name other than Add or Delete returns -1.
    EXPECT_EQ(w->UpdateTable("Delete"), -2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM VehicleInfo"), 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].prompt.contains("Failed to delete all related vehicle records.  Deletion Halted!"));
    EXPECT_EQ(w->UpdateTable("Other"), -1);
}

TEST_F(UnitViewTest, HelpStepsOnlyWithTheAssignDriverCard)
{
    AddUnit(1, "A", "S1", 0);
    // gsHelpCard is a global. It is set for this test and cleared at the end so that it does not
    // leak into later tests.
    gsHelpCard = "AssignDriver";
    auto w = Open();  // no help panel installed: the steps are skipped
    Click(*w, "cmdEdit");
    Click(*w, "cmdSaveChanges");
    EXPECT_TRUE(w->isVisible());
    gsHelpCard.clear();
}

TEST_F(UnitViewTest, BrowserNextNumber)
{
    // NextNumber gives one above the highest VehicleNumber: 1 on an empty table, and 8 after unit
    // 7. With gsDBFolder cleared it returns 0.
    RecordBrowser browser("VehicleInfo", "VehicleNumber", "VehicleIdentifier");
    EXPECT_EQ(browser.NextNumber(), 1);
    AddUnit(7, "A", "S", 0);
    EXPECT_EQ(browser.NextNumber(), 8);
    gsDBFolder.clear();
    EXPECT_EQ(browser.NextNumber(), 0);
}

TEST_F(UnitViewTest, Screenshot)
{
    AddUnit(1, "Truck 12", "KT-000412", 3, 1, "Blue van, north route");
    AddUnit(2, "Truck 14", "KT-000414", 1, 2);
    auto w = Open();
    EXPECT_TRUE(SaveScreenshot(w.get(), "unit-view.png"));
}

TEST_F(UnitViewTest, AddMakesANewUnitNumberedAfterTheHighest)
{
    // Units 1 and 4 exist, so the next number is 5. Add takes the identifier selected in the
    // locked list, which is "A" from the shown unit 1. It resolves the typed driver name to
    // employee 1.
    AddUnit(1, "A", "S1", 0, 1);
    AddUnit(4, "B", "S2", 0);
    MsgBoxRecorder boxes;
    auto w = Open();
    EXPECT_EQ(w->GetVehicleNumber(), 5);
    C<QComboBox>(*w, "cboDriver")->setEditText("Ann Lee");
    C<QLineEdit>(*w, "txtVehicleDescription")->setText("spare");
    EXPECT_EQ(w->UpdateTable("Add"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM VehicleInfo"), 3);
    // The identifier is the one the locked list shows.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM VehicleInfo WHERE VehicleNumber = 5 AND VehicleIdentifier = 'A' "
                    "AND DriverNumber = 1 AND VehicleDescription = 'spare'"),
              1);
    // The unit shown before is left as it was.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM VehicleInfo WHERE VehicleNumber = 1 AND VehicleIdentifier = 'A'"), 1);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(UnitViewTest, AddTakesTheNextNumberWhileTheNumberIsTaken)
{
    // AddVehicleRow asks the supplier for a number and asks again while that number is taken.
    // Numbers 1 and 2 exist, so 3 is the third answer and the one used.
    AddUnit(1, "A", "S1", 0);
    AddUnit(2, "B", "S2", 0);
    RecordBrowser browser("VehicleInfo", "VehicleNumber", "VehicleIdentifier");
    ASSERT_TRUE(browser.Open());
    // A number read before another user added units 1 and 2.
    std::vector<long> numbers = {1, 2, 3};
    size_t asked = 0;
    VehicleSaveInput input;
    input.identifier = "C";
    long added = 0;
    QString error;
    // std::min holds the index at the last element, so a fourth request would get 3 again instead
    // of reading past the end.
    EXPECT_EQ(AddVehicleRow(*browser.Recordset(), input, [&] { return numbers[std::min(asked++, numbers.size() - 1)]; },
                            &added, nullptr, &error),
              0)
        << error.toStdString();
    EXPECT_EQ(asked, 3u);
    EXPECT_EQ(added, 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM VehicleInfo WHERE VehicleNumber = 3 AND VehicleIdentifier = 'C'"), 1);
}

TEST_F(UnitViewTest, AUnitWithoutIdentifierHasAnEmptyEntryAndTheUnitsAfterItStay)
{
    // A null identifier gives an empty list entry at index 1. The unit after it still gets its own
    // entry, and nothing is logged as a critical error.
    AddUnit(1, "A", "S1", 0);
    AddUnit(2, QVariant(), "S2", 0);
    AddUnit(3, "C", "S3", 0);
    auto w = Open();
    auto* list = C<QComboBox>(*w, "cboTrackerSerialNumbers");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(1), "");
    EXPECT_EQ(list->itemText(2), "C");
    EXPECT_FALSE(LogText().contains("Critical Error"));
}

// An employee without a name cannot be chosen: the driver list passes over
// it and goes on with the employees after it.
TEST_F(UnitViewTest, TheDriverListPassesOverEmployeesWithoutAName)
{
    // Employees with a NULL, empty or blank-only name are skipped. The list holds the empty entry
    // (data 0), then employees 1, 2, 3 and 7, and unit 1's driver 7 is shown.
    Exec("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (4, NULL), (5, ''), (6, '  '), (7, 'Cy Young')");
    AddUnit(1, "A", "S1", 0, 7);
    auto w = Open();
    auto* drivers = C<QComboBox>(*w, "cboDriver");
    QStringList texts;
    QList<qlonglong> numbers;
    for (int i = 0; i < drivers->count(); ++i) {
        texts << drivers->itemText(i);
        numbers << drivers->itemData(i).toLongLong();
    }
    EXPECT_EQ(texts, QStringList({"", "Ann Lee", "Bob Ray", "Bob Ray", "Cy Young"}));
    EXPECT_EQ(numbers, QList<qlonglong>({0, 1, 2, 3, 7}));
    EXPECT_EQ(Driver(*w), "Cy Young");
}

TEST_F(UnitViewTest, ViewAllUnitsLeavesTheMenuStepsToTheNavigation)
{
    std::map<QString, WindowOpener> openers;
    // Each opener is captured under its command, so the test can run "mnuView" directly. host
    // records the activation calls made on it.
    InstallRecordsWindows([&](const QString& command, WindowOpener opener) { openers[command] = std::move(opener); },
                          host);
    gsHelpCard = "AssignDriver";
    MsgBoxRecorder boxes;
    openers["mnuView"](nullptr);
    gsHelpCard.clear();
    // No units: the window says so and closes; the opener runs no
    // activation of its own (the navigation runs it once).
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "There are no units to view at this time.");
    // With no units the opener shows the one message and makes no activation call on host.
    EXPECT_TRUE(host.calls.isEmpty());
}

}  // namespace
