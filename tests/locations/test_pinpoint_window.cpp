// The "Define PinPoints" window offscreen: screens, saves, the answers to
// other programs' changes and locks, the way in from the map.
#include "core/Com_UserInterface.h"
#include "locations/frmCommonLocations.h"
#include "platform/db/cDAO.h"
#include "test_locations_fixture.h"
#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QtTest/QTest>

#include <algorithm>

using locationstest::LocationsTest;

namespace {

// Adds window helpers to the locations fixture, which supplies the host, the message-box recorder
// and the database helpers used below.
class PinpointWindowTest : public LocationsTest {
protected:
    // Each window is built on the fixture's host and activated once as it would be on show; the
    // short lock retry wait keeps the lock tests quick.
    std::unique_ptr<frmCommonLocations> Open()
    {
        auto window = std::make_unique<frmCommonLocations>(&host);
        window->SetLockRetryWait(20);
        window->Form_Activate();
        return window;
    }
    // A missing control records a failure and returns null, so a misspelt object name shows up as
    // a named failure.
    template <class T = QWidget>
    static T* Find(QWidget* window, const char* name)
    {
        auto* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // ASSERT_TRUE inside a void helper only leaves the helper: pressing a disabled button fails
    // the test, but the test body carries on.
    static void Click(QWidget* window, const char* name)
    {
        auto* button = Find<QAbstractButton>(window, name);
        ASSERT_TRUE(button->isEnabled()) << name;
        button->click();
    }
    // keyClicks sends real key events, so the window's character filter applies as it would to
    // typing; for a masked field the cursor goes to 0 first so the text fills the mask from its
    // start.
    static void Type(QWidget* window, const char* name, const QString& text)
    {
        auto* box = Find<QLineEdit>(window, name);
        box->setFocus();
        if (!box->inputMask().isEmpty()) box->setCursorPosition(0);
        QTest::keyClicks(box, text);
    }
    // displayText includes a mask's blanks, which is how an empty zip reads "     -    ".
    static QString Text(QWidget* window, const char* name) { return Find<QLineEdit>(window, name)->displayText(); }
    // isHidden reflects the control's own hidden state even while the window itself is never
    // shown, which isVisible would not.
    static bool Visible(QWidget* window, const char* name) { return !Find<QWidget>(window, name)->isHidden(); }
    static bool Enabled(QWidget* window, const char* name) { return Find<QWidget>(window, name)->isEnabled(); }
    // The row number is bound as a qlonglong parameter instead of being pasted into the SQL.
    QVariant Column(const QString& column, long number)
    {
        return Value(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM CommonLocations WHERE CommonLocationNumber = ?"),
                     {qlonglong(number)});
    }
};

TEST_F(PinpointWindowTest, BrowseScreenByRowCount)
{
    // For each row count: whether Edit and Delete are enabled, whether Search is visible (only
    // above 10 rows), and whether pinpoints are shown on the map (any row at all).
    const struct { int rows; bool editDelete; bool search; bool shown; } cases[] = {
        {0, false, false, false}, {1, true, false, true}, {10, true, false, true},
        {11, true, true, true},   {100, true, true, true},
    };
    for (const auto& c : cases) {
        // The table is emptied per case so each window opens on exactly c.rows rows.
        Exec(QStringLiteral("DELETE FROM CommonLocations"));
        AddPinpoints(c.rows);
        auto window = Open();
        EXPECT_EQ(window->CurrentScreen(), QStringLiteral("Standard"));
        EXPECT_EQ(Enabled(window.get(), "cmdLocationEdit"), c.editDelete) << c.rows;
        EXPECT_EQ(Enabled(window.get(), "cmdLocationdelete"), c.editDelete) << c.rows;
        EXPECT_EQ(Visible(window.get(), "cmdLocationSearch"), c.search) << c.rows;
        EXPECT_EQ(gbShowPinpoints, c.shown) << c.rows;
        // The window opens on the first row, so First is always disabled and Next needs a second
        // row.
        EXPECT_FALSE(Enabled(window.get(), "cmdLocationFirst"));
        EXPECT_EQ(Enabled(window.get(), "cmdLocationNext"), c.rows > 1) << c.rows;
        EXPECT_EQ(Text(window.get(), "txtCommonLocationNumber"), c.rows ? QStringLiteral("1") : QString());
        EXPECT_EQ(Text(window.get(), "mebZipCode"), c.rows ? QStringLiteral("75001-    ") : QStringLiteral("     -    "));
        if (c.rows == 0) {
            EXPECT_EQ(Text(window.get(), "txtLocationLongitude"), QStringLiteral("0"));
        }
        // At 100 rows Add is refused with one box and the window stays on the browse screen.
        if (c.rows == 100) {
            boxes.shown.clear();
            Click(window.get(), "cmdLocationAdd");
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].prompt, QStringLiteral("You cannot add more than 100 PinPoints to the program."));
            EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Maximum PinPoints"));
            EXPECT_EQ(window->CurrentScreen(), QStringLiteral("Standard"));
        }
    }
}

TEST_F(PinpointWindowTest, AddStoresTheFieldsAsShown)
{
    auto window = Open();
    Click(window.get(), "cmdLocationAdd");
    EXPECT_EQ(window->CurrentScreen(), QStringLiteral("Add"));
    Type(window.get(), "txtLocationName", QStringLiteral(" Main Depot"));  // leading blank dropped
    Click(window.get(), "cmdLocationSaveChanges");
    // The stored name has lost the leading blank; an untouched zip is stored as the masked blank
    // text, State as empty, Field2 as "-1" for no step chosen, IsMarked as 0.
    EXPECT_EQ(Column("LocationName", 1).toString(), QStringLiteral("Main Depot"));
    EXPECT_EQ(Column("ZipCode", 1).toString(), QStringLiteral("     -    "));
    EXPECT_EQ(Column("State", 1).toString(), QString());
    EXPECT_EQ(Column("Field2", 1).toString(), QStringLiteral("-1"));
    EXPECT_EQ(Column("IsMarked", 1).toInt(), 0);
    EXPECT_EQ(window->CurrentScreen(), QStringLiteral("Standard"));
    EXPECT_EQ(Text(window.get(), "txtCommonLocationNumber"), QStringLiteral("1"));

    Click(window.get(), "cmdLocationAdd");
    Type(window.get(), "txtLocationName", QStringLiteral("Yard"));
    Type(window.get(), "mebZipCode", QStringLiteral("75001"));
    Find<QComboBox>(window.get(), "cboLocationStates")->setCurrentText(QStringLiteral("TX"));
    // Index 8 of the deviation list is stored in Field2 as the text "8", and the state is stored
    // as its list text.
    Find<QComboBox>(window.get(), "lstDeviation")->setCurrentIndex(8);
    Click(window.get(), "cmdLocationSaveChanges");
    EXPECT_EQ(Column("ZipCode", 2).toString(), QStringLiteral("75001-    "));
    EXPECT_EQ(Column("State", 2).toString(), QStringLiteral("TX"));
    EXPECT_EQ(Column("Field2", 2).toString(), QStringLiteral("8"));
}

TEST_F(PinpointWindowTest, BlankNameIsRefusedAndNothingWritten)
{
    auto window = Open();
    Click(window.get(), "cmdLocationAdd");
    Type(window.get(), "txtLocationName", QStringLiteral("   "));
    Click(window.get(), "cmdLocationSaveChanges");
    // The refusal must write nothing and keep the Add screen so the user can correct the name.
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().prompt, QStringLiteral("Please enter a location name."));
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM CommonLocations")).toInt(), 0);
    EXPECT_EQ(window->CurrentScreen(), QStringLiteral("Add"));
}

TEST_F(PinpointWindowTest, TypedCharactersAreFiltered)
{
    auto window = Open();
    Click(window.get(), "cmdLocationAdd");
    // The space is accepted because the field already holds "A"; tilde and backtick are each
    // refused with their own box, giving two.
    Type(window.get(), "txtLocationName", QStringLiteral("A B~`"));
    EXPECT_EQ(Text(window.get(), "txtLocationName"), QStringLiteral("A B"));
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].prompt, QStringLiteral("Please enter character values only!"));
}

// Shift+Tab is a key, not a character the text fields refuse: it goes back
// to the control before, with no message; Enter still moves on.
TEST_F(PinpointWindowTest, ShiftTabLeavesTheTextFields)
{
    auto window = Open();
    // Focus moves only in an active window, so the window is shown and waited for before any key
    // is sent.
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Click(window.get(), "cmdLocationAdd");
    for (const char* name : {"txtLocationName", "txtLocationAddress1", "txtLocationAddress2", "txtLocationCity"}) {
        auto* field = Find<QLineEdit>(window.get(), name);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier);
        // gtest evaluates streamed text only on failure, so boxes.shown[0] is read only when a box
        // was in fact shown.
        EXPECT_TRUE(boxes.shown.empty()) << name << ": " << boxes.shown[0].prompt.toStdString();
        EXPECT_NE(QApplication::focusWidget(), field) << name;
        boxes.shown.clear();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_NE(QApplication::focusWidget(), field) << name << ": Enter moves on";
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PinpointWindowTest, EditingShortcutsPassAndAPasteIsCheckedWhole)
{
    auto window = Open();
    Click(window.get(), "cmdLocationAdd");
    Type(window.get(), "txtLocationName", QStringLiteral("Cafe Rio"));
    auto* name = Find<QLineEdit>(window.get(), "txtLocationName");
    auto* city = Find<QLineEdit>(window.get(), "txtLocationCity");
    // SendControlKey sends select-all, copy and cut to the name and paste to the city; none may
    // trip the character filter, so no box appears.
    testsupport::SendControlKey(name, 'a');
    EXPECT_EQ(name->selectedText(), QStringLiteral("Cafe Rio"));
    testsupport::SendControlKey(name, 'c');
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Cafe Rio"));
    testsupport::SendControlKey(name, 'x');
    EXPECT_EQ(name->text(), QString());
    testsupport::SendControlKey(city, 'v');
    EXPECT_EQ(city->text(), QStringLiteral("Cafe Rio"));
    EXPECT_TRUE(boxes.shown.empty());

    // A text the keys would refuse goes in not at all, with the keys' message;
    // the next keys land in the field.
    const QString refused[] = {QStringLiteral("Café Rio"), QStringLiteral("Rio`s"), QStringLiteral("Rio\tGrill")};
    // Each refused clipboard text leaves the city as it was and raises exactly one box with the
    // typing message.
    for (const QString& clip : refused) {
        boxes.shown.clear();
        QApplication::clipboard()->setText(clip);
        testsupport::SendControlKey(city, 'v');
        EXPECT_EQ(city->text(), QStringLiteral("Cafe Rio")) << clip.toStdString();
        ASSERT_EQ(boxes.shown.size(), 1u) << clip.toStdString();
        EXPECT_EQ(boxes.shown[0].prompt, QStringLiteral("Please enter character values only!"));
    }
    // After the refusals the cursor is still at the end, so the next key appends.
    QTest::keyClicks(city, QStringLiteral("s"));
    EXPECT_EQ(city->text(), QStringLiteral("Cafe Rios"));
}

TEST_F(PinpointWindowTest, ActivationKeepsTheTyping)
{
    AddPinpoints(2);
    auto window = Open();
    Click(window.get(), "cmdLocationAdd");
    Type(window.get(), "txtLocationName", QStringLiteral("Half typed"));
    // A second activation, as when the window regains focus, must not reset the screen or reload
    // the record over the typing.
    window->Form_Activate();
    EXPECT_EQ(window->CurrentScreen(), QStringLiteral("Add"));
    EXPECT_EQ(Text(window.get(), "txtLocationName"), QStringLiteral("Half typed"));
}

TEST_F(PinpointWindowTest, AChangeByAnotherProgramIsShownInsteadOfOverwritten)
{
    AddPinpoints(1);
    auto window = Open();
    Click(window.get(), "cmdLocationEdit");
    Find<QLineEdit>(window.get(), "txtLocationName")->setText(QStringLiteral("Mine"));
    auto other = SecondConnection();
    // The other connection changes the row after the edit began; the save compares against what
    // was loaded, shows the change and leaves the other program's value in place.
    ASSERT_TRUE(other->Execute(QStringLiteral("UPDATE CommonLocations SET LocationName = 'Theirs' WHERE CommonLocationNumber = 1")));
    Click(window.get(), "cmdLocationSaveChanges");
    EXPECT_EQ(Column("LocationName", 1).toString(), QStringLiteral("Theirs"));
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_TRUE(boxes.shown.back().prompt.startsWith(QStringLiteral("This records has been changed by another system!")));
    EXPECT_EQ(Text(window.get(), "txtLocationName"), QStringLiteral("Theirs"));
    EXPECT_EQ(window->CurrentScreen(), QStringLiteral("Standard"));
}

TEST_F(PinpointWindowTest, ALockedTableAsksThenWaitsAndSaves)
{
    // Both the default and this connection's busy timeouts are cut to 50 so each blocked write
    // gives up quickly and the window asks again.
    db::cDatabase::SetDefaultBusyTimeout(50);
    goDatabase->SetBusyTimeout(50);
    auto window = Open();
    auto other = SecondConnection();
    ASSERT_TRUE(other->Begin());  // holds the write lock
    ASSERT_TRUE(other->Execute(QStringLiteral("INSERT INTO CommonLocations (CommonLocationNumber, LocationName) VALUES (50, 'Held')")));

    Click(window.get(), "cmdLocationAdd");
    Type(window.get(), "txtLocationName", QStringLiteral("Waiting"));
    // Answering No to the wait question abandons the save but keeps the Add screen and the typed
    // name.
    boxes.answers = {vbNo};
    Click(window.get(), "cmdLocationSaveChanges");
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().title, QStringLiteral("Wait to save?"));
    EXPECT_EQ(window->CurrentScreen(), QStringLiteral("Add"));         // not saved: the typing stays
    EXPECT_EQ(Text(window.get(), "txtLocationName"), QStringLiteral("Waiting"));

    // Yes: the window waits, the other program lets go, the save lands.
    boxes.shown.clear();
    int asked = 0;
    // The handler answers Yes to every box, and on the second "Wait to save?" commits the other
    // connection, so the lock is freed and the following retry writes the row.
    SetMsgBoxHandler([&](const QString&, int, const QString& title) {
        if (title == QStringLiteral("Wait to save?") && ++asked == 2) other->Commit();
        return int(vbYes);
    });
    Click(window.get(), "cmdLocationSaveChanges");
    SetMsgBoxHandler({});
    EXPECT_EQ(asked, 2);
    // The other program's row 50 was committed first, and the number is taken at write time, so
    // the new row gets 51.
    EXPECT_EQ(Value(QStringLiteral("SELECT LocationName FROM CommonLocations WHERE CommonLocationNumber = 51")).toString(),
              QStringLiteral("Waiting"));
    // The busy timeout default is set back so later tests wait normally.
    db::cDatabase::SetDefaultBusyTimeout(5000);
}

// Processing writes through the program's other connection (goDAO's): a
// save while its pass holds the database would wait on the program's own
// run, which cannot go on meanwhile. It is refused at once, saying why;
// nothing is written, the typing stays, and it saves once the pass is over.
TEST_F(PinpointWindowTest, ASaveWhileThisProgramProcessesFilesIsRefusedAndKept)
{
    db::cDatabase::SetDefaultBusyTimeout(50);
    goDatabase->SetBusyTimeout(50);
    // goDAO opens the same database file as a second connection of this program; its open
    // transaction stands for a processing pass holding the write lock.
    goDAO = std::make_shared<cDAO>();
    ASSERT_TRUE(goDAO->DB_Connect(ws.File("tracking.db"), QStringLiteral("Zelk"), QStringLiteral("ADMIN"),
                                  kDefaultDBPassword));
    auto window = Open();
    ASSERT_TRUE(goDAO->Db->Begin());  // a file's pass under way: it holds the write lock

    Click(window.get(), "cmdLocationAdd");
    Type(window.get(), "txtLocationName", QStringLiteral("Depot"));
    boxes.answers = {vbNo};  // were it asked to wait, it would wait for ever
    Click(window.get(), "cmdLocationSaveChanges");
    // Exactly one box: the save is refused with the processing message without first offering to
    // wait.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt,
              QStringLiteral("Files are being processed.\r\nSave the PinPoint again once processing has finished."));
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Korvin Tracker Lite"));
    EXPECT_EQ(window->CurrentScreen(), QStringLiteral("Add"));
    EXPECT_EQ(Text(window.get(), "txtLocationName"), QStringLiteral("Depot"));

    // Once the pass commits, the same save goes through and writes one row.
    ASSERT_TRUE(goDAO->Db->Commit());
    boxes.shown.clear();
    Click(window.get(), "cmdLocationSaveChanges");
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM CommonLocations WHERE LocationName = 'Depot'")).toInt(), 1);
    // The global connection is closed and dropped so later tests do not see it.
    goDAO->DB_Close();
    goDAO.reset();
    db::cDatabase::SetDefaultBusyTimeout(5000);
}

TEST_F(PinpointWindowTest, AnotherWriteErrorKeepsTheWindowAndTheTyping)
{
    // The trigger aborts every insert with its own message, standing for any write error other
    // than a lock.
    Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON CommonLocations BEGIN SELECT RAISE(ABORT, 'disk says no'); END"));
    auto window = Open();
    Click(window.get(), "cmdLocationAdd");
    Type(window.get(), "txtLocationName", QStringLiteral("Kept"));
    Click(window.get(), "cmdLocationSaveChanges");
    ASSERT_FALSE(boxes.shown.empty());
    // The box reports the failure and carries the database's message text; the window keeps the
    // Add screen and the typing.
    EXPECT_TRUE(boxes.shown.back().prompt.startsWith(QStringLiteral("The PinPoint could not be saved.")));
    EXPECT_TRUE(boxes.shown.back().prompt.contains(QStringLiteral("disk says no")));
    EXPECT_EQ(window->CurrentScreen(), QStringLiteral("Add"));
    EXPECT_EQ(Text(window.get(), "txtLocationName"), QStringLiteral("Kept"));
}

TEST_F(PinpointWindowTest, FromTheMapTheMarkedPointIsStored)
{
    // These globals stand for a point marked on the map: opening then lands on the Add screen with
    // those coordinates.
    gbMapAddRecord = true;
    gdMarkLongitude = -97.125;
    gdMarkLatitude = 32.75;
    auto window = Open();
    EXPECT_EQ(window->CurrentScreen(), QStringLiteral("Add"));
    window->Form_Activate();  // a second activation does not press Add again
    Type(window.get(), "txtLocationName", QStringLiteral("Marked"));
    Click(window.get(), "cmdLocationSaveChanges");
    // The marked coordinates and IsMarked 1 are stored, a success box follows, and the host is
    // told to turn the zoom-in menu back on.
    EXPECT_DOUBLE_EQ(Column("Longitude", 1).toDouble(), -97.125);
    EXPECT_DOUBLE_EQ(Column("Latitude", 1).toDouble(), 32.75);
    EXPECT_EQ(Column("IsMarked", 1).toInt(), 1);
    EXPECT_EQ(boxes.shown.back().prompt, QStringLiteral("The new record has been successfully pinpointed."));
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), QStringLiteral("menu mnuZoomIN on")), host.calls.end());
}

TEST_F(PinpointWindowTest, CancelFromTheMapTakesOnlyThePinpointSymbolsOff)
{
    gbMapAddRecord = true;
    gdMarkLongitude = -97.125;
    gdMarkLatitude = 32.75;
    auto window = Open();
    // Cancelling a map-started add asks its own question, asks the host once to remove the fixed
    // symbols, and writes nothing.
    Click(window.get(), "cmdLocationCancel");
    EXPECT_EQ(boxes.shown.back().title, QStringLiteral("Cancel New Record?"));
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), QStringLiteral("remove fixed symbols")), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM CommonLocations")).toInt(), 0);
}

TEST_F(PinpointWindowTest, DeletionLandsOnTheNextRowElseThePrevious)
{
    AddPinpoints(3);
    auto window = Open();
    // Deleting row 2 moves to the next row, 3; deleting 3, the last, falls back to 1; deleting the
    // only row empties the form and turns off showing pinpoints.
    Click(window.get(), "cmdLocationNext");
    EXPECT_EQ(Text(window.get(), "txtCommonLocationNumber"), QStringLiteral("2"));
    Click(window.get(), "cmdLocationdelete");
    EXPECT_EQ(Text(window.get(), "txtCommonLocationNumber"), QStringLiteral("3"));
    Click(window.get(), "cmdLocationdelete");
    EXPECT_EQ(Text(window.get(), "txtCommonLocationNumber"), QStringLiteral("1"));
    Click(window.get(), "cmdLocationdelete");
    EXPECT_EQ(Text(window.get(), "txtCommonLocationNumber"), QString());
    EXPECT_FALSE(gbShowPinpoints);
}

TEST_F(PinpointWindowTest, ModifyKeepsWhatTheFieldsCannotShow)
{
    // Each stored value is one the form cannot show as stored: a name the test treats as too long,
    // a lower-case state, a non-US zip, a step beyond 11.
    Exec(QStringLiteral("INSERT INTO CommonLocations (CommonLocationNumber, LocationName, Address1, State, ZipCode, Field2) "
                        "VALUES (1, 'A name that is longer than twenty', '1 Oak', 'tx', 'K1A 0B6', '15')"));
    auto window = Open();
    Click(window.get(), "cmdLocationEdit");
    auto* address = Find<QLineEdit>(window.get(), "txtLocationAddress1");
    address->setText(QStringLiteral("2 Elm"));
    Click(window.get(), "cmdLocationSaveChanges");
    // Only the changed address is written; every field the form could not show keeps its stored
    // value.
    EXPECT_EQ(Column("Address1", 1).toString(), QStringLiteral("2 Elm"));
    EXPECT_EQ(Column("LocationName", 1).toString(), QStringLiteral("A name that is longer than twenty"));
    EXPECT_EQ(Column("State", 1).toString(), QStringLiteral("tx"));
    EXPECT_EQ(Column("ZipCode", 1).toString(), QStringLiteral("K1A 0B6"));
    EXPECT_EQ(Column("Field2", 1).toString(), QStringLiteral("15"));
}

TEST_F(PinpointWindowTest, EditAndSaveUntouchedLeavesEveryStoredValue)
{
    // Null, empty text and numbers kept as text stay exactly as stored.
    Exec(QStringLiteral("INSERT INTO CommonLocations (CommonLocationNumber, LocationName, Address1, Address2, City, State, "
                        "ZipCode, Longitude, Latitude, Field1, Field2) VALUES "
                        "(1, 'One', NULL, '', NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
                        "(2, 'Two', ' 2 Elm', '', 'Alton', 'XX', '62002', '-90.1', 38, '', '3'), "
                        "(3, 'Three', 'x', NULL, '', 'IL', '     -    ', 0, 0, NULL, '')"));
    // quote() renders NULL, empty text, integers, reals and text numbers differently, so the dump
    // changes if any value's type or presence shifts, such as the text longitude '-90.1' turning
    // into a number.
    const QString dump = QStringLiteral(
        "SELECT group_concat(quote(CommonLocationNumber) || quote(LocationName) || quote(Address1) || quote(Address2) || "
        "quote(City) || quote(State) || quote(ZipCode) || quote(Longitude) || quote(Latitude) || quote(BranchNumber) || "
        "quote(IsMarked) || quote(AlwaysShowOnMap) || quote(Field1) || quote(Field2), ';') FROM CommonLocations");
    const QString before = Value(dump).toString();
    auto window = Open();
    // Each row is opened for edit and saved with no change; Next moves on between rows.
    for (int row = 0; row < 3; ++row) {
        if (row > 0) Click(window.get(), "cmdLocationNext");
        Click(window.get(), "cmdLocationEdit");
        Click(window.get(), "cmdLocationSaveChanges");
    }
    EXPECT_EQ(Value(dump).toString(), before);
}

TEST_F(PinpointWindowTest, AFieldThatCannotLoadIsReportedAndTheRestFilled)
{
    AddPinpoints(1);
    // Row 2 carries an unreadable step 'abc' and nulls in State and ZipCode; moving to it must
    // give one box naming record 2 while every other field still loads.
    Exec(QStringLiteral("INSERT INTO CommonLocations (CommonLocationNumber, LocationName, State, ZipCode, Field2, Longitude) "
                        "VALUES (2, 'Bad step', NULL, NULL, 'abc', -97.5)"));
    auto window = Open();
    boxes.shown.clear();
    Click(window.get(), "cmdLocationNext");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, QStringLiteral("There was a problem loading a field in record #2"));
    EXPECT_EQ(Text(window.get(), "txtLocationName"), QStringLiteral("Bad step"));
    // The null zip shows the empty mask, the null state selects nothing, and the longitude shows
    // in degrees, minutes and seconds.
    EXPECT_EQ(Text(window.get(), "mebZipCode"), QStringLiteral("     -    "));
    EXPECT_EQ(Find<QComboBox>(window.get(), "cboLocationStates")->currentIndex(), -1);
    EXPECT_EQ(Text(window.get(), "txtLocationLongitude"), QString::fromUtf8("-97°30'0\""));
}

// The record buttons take a character, Enter or Space as a click; Tab and
// the modifiers move on or do nothing.
TEST_F(PinpointWindowTest, TabOrAModifierOnAButtonDoesNotPressIt)
{
    // Twelve rows make the Search button visible; each key is sent to it in a fresh window after
    // one Next.
    AddPinpoints(12);
    const struct { Qt::Key key; Qt::KeyboardModifiers modifiers; bool opens; } keys[] = {
        {Qt::Key_Tab, Qt::NoModifier, false}, {Qt::Key_Backtab, Qt::ShiftModifier, false},
        {Qt::Key_Shift, Qt::ShiftModifier, false}, {Qt::Key_Control, Qt::ControlModifier, false},
        {Qt::Key_Tab, Qt::AltModifier, false}, {Qt::Key_S, Qt::NoModifier, true}, {Qt::Key_Space, Qt::NoModifier, true},
    };
    for (const auto& k : keys) {
        auto window = Open();
        Click(window.get(), "cmdLocationNext");
        QTest::keyClick(Find<QWidget>(window.get(), "cmdLocationSearch"), k.key, k.modifiers);
        // Only a character or Space presses it; Tab, Shift+Tab, Alt+Tab and bare modifiers must
        // leave the search frame closed.
        EXPECT_EQ(Visible(window.get(), "fraSearch"), k.opens) << k.key;
    }
}

// Escape cancels the search in hand, and otherwise closes as Close does:
// the main window's buttons come back.
TEST_F(PinpointWindowTest, EscapeCancelsTheSearchElseCloses)
{
    AddPinpoints(12);
    auto window = Open();
    window->show();
    Click(window.get(), "cmdLocationNext");
    Click(window.get(), "cmdLocationSearch");
    ASSERT_TRUE(Visible(window.get(), "fraSearch"));
    // Escape from the search field drops the search and returns to browsing with the window still
    // open.
    QTest::keyClick(Find<QWidget>(window.get(), "txtSearchLocationName"), Qt::Key_Escape);
    EXPECT_EQ(window->CurrentScreen(), QStringLiteral("Standard"));
    EXPECT_TRUE(window->isVisible());
    host.calls.clear();
    boxes.shown.clear();
    // Escape from the name field closes the window without the typing message, and the host is
    // told to enable the main window's button 3.
    QTest::keyClick(Find<QWidget>(window.get(), "txtLocationName"), Qt::Key_Escape);
    EXPECT_TRUE(boxes.shown.empty()) << "Escape is no typed character";
    EXPECT_FALSE(window->isVisible());
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), QStringLiteral("button 3 on")), host.calls.end());
}

// The close box closes the window from every screen, as the window system
// sends it. An add or change in hand asks the Cancel question first: No
// keeps the window and the typing, Yes closes without writing; from the map
// the pinpoint symbols come off as Cancel takes them off.
TEST_F(PinpointWindowTest, TheCloseBoxClosesFromEveryScreenAskingFirstAboutAnEdit)
{
    // Each case names the screen reached, the button pressed to get there (null when opening is
    // enough), whether the add came from the map, and the question expected on close.
    struct Case {
        const char* screen;
        const char* press;  // the button that brings the window there
        bool fromMap;
        const char* question;  // "" where nothing is asked
    };
    const Case cases[] = {
        {"Standard", nullptr, false, ""},
        {"Add", "cmdLocationAdd", false, "Cancel Changes?"},
        {"Modify", "cmdLocationEdit", false, "Cancel Changes?"},
        {"Search", "cmdLocationSearch", false, ""},
        {"Add", nullptr, true, "Cancel New Record?"},
    };
    AddPinpoints(12);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + (c.fromMap ? " from the map" : ""));
        gbMapAddRecord = c.fromMap;
        const QString rows = Value(QStringLiteral("SELECT group_concat(LocationName, '|') FROM CommonLocations")).toString();
        for (const int answer : {vbNo, vbYes}) {
            // No is tried only where a question is asked; otherwise the close box closes at once.
            if (answer == vbNo && !*c.question) continue;
            auto window = Open();
            window->show();
            // The window must be exposed for the close sent through the title bar to arrive.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
            if (c.press) Click(window.get(), c.press);
            ASSERT_EQ(window->CurrentScreen(), QString::fromLatin1(c.screen));
            // A name is typed only where an edit is in hand, so the No branch can show the typing
            // survives.
            if (*c.question) Type(window.get(), "txtLocationName", QStringLiteral("Typed"));
            const QString typed = Text(window.get(), "txtLocationName");
            host.calls.clear();
            boxes.shown.clear();
            boxes.answers = {answer};
            testsupport::CloseByTitleBar(window.get());
            if (*c.question) {
                ASSERT_EQ(boxes.shown.size(), 1u);
                EXPECT_EQ(boxes.shown[0].title, QString::fromLatin1(c.question));
            } else {
                EXPECT_TRUE(boxes.shown.empty());
            }
            // No keeps the window, its screen and the typed name.
            if (answer == vbNo) {
                EXPECT_TRUE(window->isVisible());
                EXPECT_EQ(window->CurrentScreen(), QString::fromLatin1(c.screen));
                EXPECT_EQ(Text(window.get(), "txtLocationName"), typed);
                continue;
            }
            // Yes closes, re-enables the host's button 3, removes the fixed symbols only for a
            // map-started add, and leaves every stored name as it was.
            EXPECT_FALSE(window->isVisible());
            EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), QStringLiteral("button 3 on")), host.calls.end());
            EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), QStringLiteral("remove fixed symbols")),
                      c.fromMap ? 1 : 0);
            EXPECT_EQ(Value(QStringLiteral("SELECT group_concat(LocationName, '|') FROM CommonLocations")).toString(),
                      rows);
        }
    }
}

TEST_F(PinpointWindowTest, SearchFindsAndCancelReturns)
{
    AddPinpoints(12);
    auto window = Open();
    Click(window.get(), "cmdLocationNext");
    Click(window.get(), "cmdLocationSearch");
    EXPECT_TRUE(Visible(window.get(), "fraSearch"));
    // Searching "place 11" lands on row 11 and closes the search frame.
    Type(window.get(), "txtSearchLocationName", QStringLiteral("place 11"));
    Click(window.get(), "cmdBegin");
    EXPECT_EQ(Text(window.get(), "txtCommonLocationNumber"), QStringLiteral("11"));
    Click(window.get(), "cmdLocationSearch");
    Type(window.get(), "txtSearchLocationName", QStringLiteral("nowhere"));
    // A search with no match asks whether to try again; No keeps the row that was current, 11.
    boxes.answers = {vbNo};
    Click(window.get(), "cmdBegin");
    EXPECT_EQ(boxes.shown.back().title, QStringLiteral("Try different search critieria?"));
    EXPECT_EQ(Text(window.get(), "txtCommonLocationNumber"), QStringLiteral("11"));
    Click(window.get(), "cmdLocationSearch");
    boxes.answers = {vbNo};
    // With both search texts blank the window asks for criteria instead of searching.
    Click(window.get(), "cmdBegin");  // both search texts blank
    EXPECT_EQ(boxes.shown.back().prompt,
              QStringLiteral("No Search Critieria has been given. Do you wish to try a search criteria?"));
    EXPECT_EQ(boxes.shown.back().title, QStringLiteral("Try a search critieria?"));
    Click(window.get(), "cmdLocationSearch");
    // Cancelling the criteria returns to browsing on the same row.
    Click(window.get(), "cmdCancelCrit");
    EXPECT_EQ(window->CurrentScreen(), QStringLiteral("Standard"));
    EXPECT_EQ(Text(window.get(), "txtCommonLocationNumber"), QStringLiteral("11"));
}

// While browsing, the locked combo boxes show the locked grey the locked
// text boxes show; editing, both show the window colour. Read from what the
// controls draw, in the middle of their fields' free right part.
TEST_F(PinpointWindowTest, LockedCombosShowTheLockedColourAsTheTextBoxes)
{
    AddPinpoints(2);
    auto window = Open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The sample point sits 3 pixels left of the right edge of the field area at mid-height; for a
    // combo that area is the style's edit-field rectangle, so the arrow is skipped. Multiplying by
    // the device pixel ratio maps the logical point onto the grabbed image's pixels.
    const auto shown = [&](const char* name) {
        QWidget* control = Find(window.get(), name);
        QRect field = control->rect().adjusted(2, 2, -2, -2);
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.subControls = QStyle::SC_All;
            field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        }
        const QPoint free(field.right() - 3, field.center().y());
        return control->grab().toImage().pixelColor(free * control->devicePixelRatioF());
    };
    const char* fields[] = {"txtLocationName", "cboLocationStates", "lstDeviation"};
    // Browsing, the name field and both combos must show the locked colour; after Edit all three
    // show the editable colour.
    for (const char* name : fields) EXPECT_EQ(shown(name), kLockedBackColor) << "browsing: " << name;
    Click(window.get(), "cmdLocationEdit");
    for (const char* name : fields) EXPECT_EQ(shown(name), kEditableBackColor) << "editing: " << name;
}

TEST_F(PinpointWindowTest, Screenshot)
{
    // One fully filled row is inserted first so the screenshot opens on it; more rows follow so
    // the navigation buttons are enabled.
    Exec(QStringLiteral("INSERT INTO CommonLocations (CommonLocationNumber, LocationName, Address1, Address2, City, State, "
                        "ZipCode, Field2, Longitude, Latitude, IsMarked) VALUES (1, 'Alderbrook Depot', '410 Mill Road', "
                        "'Gate 2', 'Alderbrook', 'TX', '75001-2210', '2', -97.12458, 32.75133, 1)"));
    AddPinpoints(11, 2);
    auto window = Open();
    // A fixed width of 520 with the hinted height keeps screenshots the same size from run to run.
    window->resize(520, window->sizeHint().height());
    SaveScreenshot(window.get(), QStringLiteral("pinpoint-records.png"));
}

}  // namespace
