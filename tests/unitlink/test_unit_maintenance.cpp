// The unit maintenance window: its states, registration, erase and memory
// read-out over the simulated unit, and the removal of a unit with its data.
#include "core/MessageBox.h"
#include "platform/db/cDatabase.h"
#include "tests/support/TestSupport.h"
#include "tests/unitlink/RecordingHelpSteps.h"
#include "tests/unitlink/UnitFixture.h"
#include "unitlink/UnitRemoval.h"
#include "unitlink/frmTrackerMaintenance.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QtTest/QTest>
#include <functional>
#include <sqlite3.h>

namespace {

// Tests the unit maintenance window end to end over the simulated unit and the program database.
// Each window is opened the way the main window's command opens it: gsUnitMaintMode and
// gsUnitMaintCaption are set before it is built, and the mode and captions decide which panel
// shows and what the action button does. Tests drive buttons, keys and list clicks. They then
// check the rows written, the commands the unit heard, the recorded message boxes, whether the
// link library is open, and the calls the fake host logged. The removal tests start from a fixed
// set of rows spread over seven tables and compare row counts after each step.
class FakeUnitHost : public UnitLinkHost {
public:
    // SetUp points this at the fixture's events list before any window exists; every ClearMap or
    // CommandLocked call appends to it.
    QStringList* log = nullptr;
    // Returned as the vehicles shown on the map; the removal tests set it to decide whether
    // removing a unit must clear the map.
    QList<qint64> plotted;
    bool locked = false;  // the main window's lock: a run or real-time tracking
    // keep is formatted as a number, so ClearMap(false) is logged as "ClearMap 0".
    void ClearMap(bool keep) override { log->append(QStringLiteral("ClearMap %1").arg(keep)); }
    QList<qint64> PlottedVehicles() const override { return plotted; }
    bool CommandLocked(const QString& command) const override
    {
        // The command name is logged before the answer, so a test can check that the lock was
        // asked even when the lock is not set.
        log->append(QStringLiteral("CommandLocked ") + command);
        return locked;
    }
};

class MaintenanceTest : public UnitFixture {
protected:
    void SetUp() override
    {
        UnitFixture::SetUp();
        OpenProgramDatabase();
        if (HasFatalFailure()) return;
        host.log = &events;
    }
    void TearDown() override
    {
        // Clears any handler a test installed, so the next test's boxes go to its own recorder
        // again.
        SetMsgBoxHandler({});
        CloseProgramDatabase();
        UnitFixture::TearDown();
    }
    void Exec(const QString& sql, const QVariantList& params = {})
    {
        // An ASSERT inside a helper ends only the helper; the failure message still carries the
        // statement and the database's error text.
        ASSERT_TRUE(goDatabase->Execute(sql, params)) << sql.toStdString() << ": " << goDatabase->LastErrorText().toStdString();
    }
    qlonglong Count(const QString& sql, const QVariantList& params = {})
    {
        return goDatabase->Scalar(sql, params).toLongLong();
    }
    // Opens the window as the main window's command does.
    std::unique_ptr<frmTrackerMaintenance> Open(const QString& mode, const QString& caption,
                                                 const QString& maintCaption = QString())
    {
        // Both globals are set before the window is built. Most modes pass an empty maintenance
        // caption; passing "Set Rate" as both caption and maintenance caption turns the add mode
        // into the rate-setting state.
        gsUnitMaintMode = mode;
        gsUnitMaintCaption = maintCaption;
        return std::make_unique<frmTrackerMaintenance>(caption, &host);
    }
    template <class T = QWidget>
    static T* Find(QWidget* w, const char* name)
    {
        // A missing child is reported by its name, and the null is still returned to the caller.
        auto* found = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static void Click(QWidget* w, const char* name) { Find<QPushButton>(w, name)->click(); }
    static QString Text(QWidget* w, const char* name) { return Find<QLineEdit>(w, name)->text(); }
    // The defaults are serial KT100, version 3.9 and a 10-second rate; 3.9 is the version the
    // window's actions accept.
    UnitSimulator::Options Unit(QByteArray serial = "KT100", QByteArray version = "3.9", int rate = 10)
    {
        UnitSimulator::Options options;
        options.identity.serial = std::move(serial);
        options.identity.version = std::move(version);
        options.identity.rateSeconds = rate;
        return options;
    }
    QStringList Prompts() const
    {
        QStringList prompts;
        for (const auto& shown : boxes.shown) prompts << shown.prompt;
        return prompts;
    }

    QStringList events;
    FakeUnitHost host;
    MsgBoxRecorder boxes;
};

// ---- states --------------------------------------------------------------------

TEST_F(MaintenanceTest, EachModeShowsItsPanel)
{
    // The blank and NULL identifiers of vehicles 2 and 3 keep those vehicles out of the removal
    // list.
    Exec("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (4, 'Dana Reyes'), (9, 'Sam Cole')");
    Exec("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier) VALUES (1, 'Van 7'), (2, '  '), (3, NULL), (4, 'Truck 2')");
    // Each mode must show exactly its own panel, with the unit panel's button reading Add, Set or
    // Get; an unknown mode shows none of the three panels.
    const struct {
        const char* mode;
        const char* caption;
        const char* maint;
        bool unit, erase, remove;
        const char* action;
    } cases[] = {
        {"mnuAddKorvTrack", "Add a Unit", "", true, false, false, "Add"},
        {"mnuAddKorvTrack", "Set Rate", "Set Rate", true, false, false, "Set"},
        {"mnuGetKorvTrack", "Get Unit Serial Number", "", true, false, false, "Get"},
        {"Erase", "Erase a Unit", "", false, true, false, ""},
        {"mnuRemoveKorvTrack", "Remove a Unit", "", false, false, true, ""},
        {"no such mode", "Form1", "", false, false, false, ""},
    };
    for (const auto& c : cases) {
        auto w = Open(QString::fromLatin1(c.mode), QString::fromLatin1(c.caption), QString::fromLatin1(c.maint));
        EXPECT_EQ(!Find(w.get(), "fraSetGetTrackerInfo")->isHidden(), c.unit) << c.mode;
        EXPECT_EQ(!Find(w.get(), "fraEraseLbl")->isHidden(), c.erase) << c.mode;
        EXPECT_EQ(!Find(w.get(), "frmRemoveTracker")->isHidden(), c.remove) << c.mode;
        if (c.unit) {
            EXPECT_EQ(Find<QPushButton>(w.get(), "cmdSetTrackerInfo")->text(), QString::fromLatin1(c.action)) << c.mode;
        }
        // Opening any state leaves gbMapBusy false.
        EXPECT_FALSE(gbMapBusy);
    }
    // Add: editable identifier of 20 characters, empty driver entry first, "10 second interval".
    auto add = Open("mnuAddKorvTrack", "Add a Unit");
    EXPECT_TRUE(add->NewUnit());
    EXPECT_EQ(Find<QLineEdit>(add.get(), "txtUniqueIdentifier")->maxLength(), 20);
    auto* drivers = Find<QComboBox>(add.get(), "cboDriver");
    // An empty first entry comes before the two employees; each employee carries its employee
    // number as data, and nothing is chosen at first.
    ASSERT_EQ(drivers->count(), 3);
    EXPECT_EQ(drivers->itemText(0), QString());
    EXPECT_EQ(drivers->itemData(2).toLongLong(), 9);
    EXPECT_EQ(drivers->currentIndex(), -1);
    auto* intervals = Find<QComboBox>(add.get(), "cboKorvinTrackerCollectionIntervals");
    EXPECT_EQ(intervals->currentText(), QStringLiteral("10 second interval"));
    QList<int> codes;
    for (int i = 0; i < intervals->count(); ++i) codes << intervals->itemData(i).toInt();
    // The list is not in code order: the first entry carries code 1, and code 0 stands third.
    EXPECT_EQ(codes, QList<int>({1, 2, 0, 3, 4, 5, 6, 7, 8, 9}));
    // Set Rate: identifier and driver disabled.
    auto set = Open("mnuAddKorvTrack", "Set Rate", "Set Rate");
    EXPECT_FALSE(Find(set.get(), "txtUniqueIdentifier")->isEnabled());
    EXPECT_FALSE(Find(set.get(), "cboDriver")->isEnabled());
    // Remove: identifiers only, Remove disabled.
    auto remove = Open("mnuRemoveKorvTrack", "Remove a Unit");
    auto* list = Find<QListWidget>(remove.get(), "lstTrackers");
    // Only the two vehicles with a real identifier are offered, and Remove stays disabled until
    // one is chosen.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Truck 2"));
    EXPECT_FALSE(Find(remove.get(), "cmdRemoveTracker")->isEnabled());
}

TEST_F(MaintenanceTest, DriverListEdgesAndKeys)
{
    auto empty = Open("mnuAddKorvTrack", "Add a Unit");
    EXPECT_EQ(Find<QComboBox>(empty.get(), "cboDriver")->count(), 0);
    // With no employees the list stays empty and the load returns -2.
    EXPECT_EQ(empty->loadcboDriver(), -2);
    // Employees without a name are passed over; those after them stay.
    Exec("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (1, 'Ann'), (2, NULL), (3, 'Bo'), (4, ''), (5, '  '), "
         "(6, 'Cy')");
    auto nulled = Open("mnuAddKorvTrack", "Add a Unit");
    // Names that are NULL, empty or only spaces (employees 2, 4 and 5) are skipped, and the
    // entries after them keep their own numbers; the empty first entry carries 0.
    EXPECT_EQ(nulled->loadcboDriver(), 0);
    auto* offered = Find<QComboBox>(nulled.get(), "cboDriver");
    QStringList texts;
    QList<qlonglong> numbers;
    for (int i = 0; i < offered->count(); ++i) {
        texts << offered->itemText(i);
        numbers << offered->itemData(i).toLongLong();
    }
    EXPECT_EQ(texts, QStringList({"", "Ann", "Bo", "Cy"}));
    EXPECT_EQ(numbers, QList<qlonglong>({0, 1, 3, 6}));
    EXPECT_EQ(offered->currentIndex(), -1);
    Exec("UPDATE EmployeeInfo SET Name = NULL");
    // Reloading once every name is NULL returns -2 and empties the list already on show.
    EXPECT_EQ(nulled->loadcboDriver(), -2);  // nobody to offer
    EXPECT_EQ(offered->count(), 0);

    auto* identifier = Find<QLineEdit>(nulled.get(), "txtUniqueIdentifier");
    // The dot and the underscore are each refused with a box, two boxes in all, while the space is
    // accepted, which leaves "Van 7x".
    QTest::keyClicks(identifier, "Van 7.x_");
    EXPECT_EQ(identifier->text(), QStringLiteral("Van 7x"));
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].prompt, QStringLiteral("Please enter alphanumeric values only!"));
    auto* driver = Find<QComboBox>(nulled.get(), "cboDriver");
    QTest::keyClicks(driver->lineEdit(), "Dana Reyes");
    EXPECT_EQ(driver->currentText(), QStringLiteral("Dana Reyes"));  // a two-word name can be typed
}

TEST_F(MaintenanceTest, EditingShortcutsPassAndAPasteIsCheckedWhole)
{
    auto w = Open("mnuAddKorvTrack", "Add a Unit");
    auto* identifier = Find<QLineEdit>(w.get(), "txtUniqueIdentifier");
    auto* driver = Find<QComboBox>(w.get(), "cboDriver")->lineEdit();
    identifier->setText(QStringLiteral("Van 7"));
    // Ctrl+A, Ctrl+C, Ctrl+V and Ctrl+X pass without any box, copying text between the identifier
    // and the driver's edit field.
    testsupport::SendControlKey(identifier, 'a');
    testsupport::SendControlKey(identifier, 'c');
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Van 7"));
    testsupport::SendControlKey(driver, 'v');
    EXPECT_EQ(driver->text(), QStringLiteral("Van 7"));
    testsupport::SendControlKey(identifier, 'x');
    EXPECT_EQ(identifier->text(), QString());
    EXPECT_TRUE(boxes.shown.empty());
    // A pasted text with one refused character is dropped whole, not filtered: the field stays
    // empty and one box is shown.
    QApplication::clipboard()->setText(QStringLiteral("Van_7"));
    testsupport::SendControlKey(identifier, 'v');
    EXPECT_EQ(identifier->text(), QString());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, QStringLiteral("Please enter alphanumeric values only!"));
}

TEST_F(MaintenanceTest, ClosingEndsTheHelpCardByItsKind)
{
    RecordingHelpSteps help;
    SetHelpSteps(&help);
    // A DownloadUnit card ends with the cmdDownloadUnit step, an AddUnit card with ClearFrmHelp,
    // and an empty card records no step.
    const struct { const char* card; const char* step; } cases[] = {
        {"DownloadUnit", "cmdDownloadUnit"}, {"AddUnit", "ClearFrmHelp"}, {"", nullptr}};
    for (const auto& c : cases) {
        help.steps.clear();
        gsHelpCard = QString::fromLatin1(c.card);
        auto w = Open("mnuAddKorvTrack", "Add a Unit");
        Click(w.get(), "cmdCloseTrackerInformation");
        EXPECT_TRUE(w->Closed());
        EXPECT_EQ(help.steps, c.step ? QStringList{QString::fromLatin1(c.step)} : QStringList()) << c.card;
    }
    // The help steps and the card global are reset so later tests do not inherit them.
    SetHelpSteps(nullptr);
    gsHelpCard.clear();
}

// Every focus stop of each state lies where the user sees it: the speed list
// beyond the panel's edge takes none.
// Each interval is shown whole in its box ("10 second interval", not cut),
// and the buttons beside the boxes stay clear of them and inside the window.
TEST_F(MaintenanceTest, TheIntervalListShowsEachEntryWhole)
{
    for (const char* caption : {"Add a Unit", "Set Rate"}) {
        auto w = Open("mnuAddKorvTrack", caption, caption);
        auto* list = Find<QComboBox>(w.get(), "cboKorvinTrackerCollectionIntervals");
        ASSERT_EQ(list->count(), 10);
        // The style option mirrors the combo box, so the style reports the same edit field it
        // draws into.
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.frame = list->hasFrame();
        option.subControls = QStyle::SC_All;
        // The label is drawn one pixel in from each side of the field.
        const int room = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list).width() - 2;
        for (int i = 0; i < list->count(); ++i)
            EXPECT_LE(list->fontMetrics().horizontalAdvance(list->itemText(i)), room) << caption << ": " << list->itemText(i).toStdString();
        for (const char* name : {"cmdSetTrackerInfo", "cmdMemory", "cmdCloseTrackerInformation"}) {
            const QRect button = Find(w.get(), name)->geometry();
            // Each button must start to the right of the interval box and lie wholly inside the
            // window.
            EXPECT_GT(button.left(), list->geometry().right()) << name;
            EXPECT_TRUE(w->rect().contains(button)) << name;
        }
    }
}

TEST_F(MaintenanceTest, EveryFocusStopIsInSight)
{
    const struct { const char* mode; const char* caption; } states[] = {
        {"mnuAddKorvTrack", "Add a Unit"},
        {"mnuAddKorvTrack", "Set Rate"},
        {"mnuGetKorvTrack", "Get Unit Serial Number"},
        {"Erase", "Erase a Unit"},
        {"mnuRemoveKorvTrack", "Remove a Unit"}};
    for (const auto& state : states) {
        auto w = Open(state.mode, state.caption, state.caption);
        // The window is shown and activated so that a real focus widget exists; the first stop is
        // wherever the focus lands on opening.
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get())) << state.caption;
        QWidget* first = QApplication::focusWidget();
        ASSERT_NE(first, nullptr) << state.caption;
        QWidget* stop = first;
        int stops = 0;
        do {
            // Each stop's rectangle is mapped into window coordinates. It must overlap the window
            // and have some visible region, so a control clipped beyond a panel's edge fails.
            const QRect onWindow(stop->mapTo(w.get(), QPoint(0, 0)), stop->size());
            EXPECT_TRUE(w->rect().intersects(onWindow))
                << state.caption << ": " << stop->objectName().toStdString() << " takes the focus out of sight";
            EXPECT_FALSE(stop->visibleRegion().isEmpty()) << state.caption << ": " << stop->objectName().toStdString();
            QTest::keyClick(stop, Qt::Key_Tab);
            stop = QApplication::focusWidget();
        } while (stop && stop != first && ++stops < 20);
        EXPECT_EQ(stop, first) << state.caption << ": Tab comes round";
    }
}

// Escape is the Close button, wherever the focus is: the help card ends too.
TEST_F(MaintenanceTest, EscapeClosesAsCloseDoes)
{
    RecordingHelpSteps help;
    SetHelpSteps(&help);
    // The DownloadUnit card makes the close visible through its cmdDownloadUnit step.
    gsHelpCard = QStringLiteral("DownloadUnit");
    auto w = Open("mnuAddKorvTrack", "Add a Unit");
    w->show();
    QTest::keyClick(Find(w.get(), "txtUniqueIdentifier"), Qt::Key_Escape);
    EXPECT_TRUE(boxes.shown.empty()) << "Escape is no typed character";
    EXPECT_TRUE(w->Closed());
    EXPECT_EQ(help.steps, QStringList{QStringLiteral("cmdDownloadUnit")});
    SetHelpSteps(nullptr);
    gsHelpCard.clear();
}

// Shift+Tab is a key, not a character the boxes refuse: the focus goes back
// from the identifier and from the driver, with no message.
TEST_F(MaintenanceTest, ShiftTabLeavesTheEntryBoxes)
{
    auto w = Open("mnuAddKorvTrack", "Add a Unit");
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    for (const char* name : {"txtUniqueIdentifier", "cboDriver"}) {
        QWidget* box = Find(w.get(), name);
        box->setFocus();
        // The key goes to whatever holds the focus; for the driver that is the combo box's edit
        // field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(boxes.shown.empty()) << name << ": " << Prompts().join(", ").toStdString();
        EXPECT_NE(QApplication::focusWidget(), box) << name;
        // Cleared so the second box is judged on its own.
        boxes.shown.clear();
    }
}

// ---- registration --------------------------------------------------------------

TEST_F(MaintenanceTest, AddingANewUnitNumbersItAfterTheHighestAndSendsTheInterval)
{
    // Vehicles 5 and 2 exist, so the new unit is numbered 6: one past the highest number, not one
    // past the count.
    Exec("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier, TrackerSerialNumber) VALUES (5, 'A', 'S5'), (2, 'B', 'S2')");
    Exec("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (3, 'Kim Lo')");
    StartUnit(Unit("KT777"));
    auto w = Open("mnuAddKorvTrack", "Add a Unit");
    Find<QLineEdit>(w.get(), "txtUniqueIdentifier")->setText("Van 9");
    // A driver name not in the list becomes a new employee numbered 4, one past the existing 3,
    // and the name is cut to 30 characters.
    Find<QComboBox>(w.get(), "cboDriver")->setEditText("Pat New Driver With A Much Longer Name");
    Find<QComboBox>(w.get(), "cboKorvinTrackerCollectionIntervals")->setCurrentIndex(0);  // 3 s: code 1
    Click(w.get(), "cmdSetTrackerInfo");
    EXPECT_EQ(Count("SELECT VehicleNumber FROM VehicleInfo WHERE TrackerSerialNumber = 'KT777'"), 6);
    EXPECT_EQ(Count("SELECT DataCollectionRate FROM VehicleInfo WHERE VehicleNumber = 6"), 1);
    const qlonglong driver = Count("SELECT DriverNumber FROM VehicleInfo WHERE VehicleNumber = 6");
    EXPECT_EQ(driver, 4);
    EXPECT_EQ(goDatabase->Scalar("SELECT Name FROM EmployeeInfo WHERE EmployeeNumber = 4").toString(),
              QStringLiteral("Pat New Driver With A Much Lon"));  // the 30 characters a Name holds
    // The new driver joins the list at index 2, after the empty entry and the existing employee.
    EXPECT_EQ(Find<QComboBox>(w.get(), "cboDriver")->findData(qlonglong(4)), 2);
    EXPECT_EQ(Find<QComboBox>(w.get(), "cboDriver")->itemText(2), QStringLiteral("Pat New Driver With A Much Lon"));
    // Carriage returns are stripped before comparing; the chosen code 1 follows C, and Z ends the
    // session.
    EXPECT_EQ(Heard().join(QLatin1Char('|')).remove(QLatin1Char('\r')), QStringLiteral("L|?|C|1|Z"));
    EXPECT_TRUE(Prompts().contains(QStringLiteral("This unit has been added.\r\nYou may begin collecting data now!")));
    // After a successful add the button is disabled and the link is closed.
    EXPECT_FALSE(Find(w.get(), "cmdSetTrackerInfo")->isEnabled());
    EXPECT_FALSE(GetTrackLibrary().IsOpen());
}

TEST_F(MaintenanceTest, AnIntervalTheUnitRefusesWritesNothing)
{
    UnitSimulator::Options options = Unit("KT778");
    // The unit's reply C5 matches only code 5, and the interval is left at its default here, so
    // the add is refused and "0\r" is never heard.
    options.faults.reply["C"] = "C5";
    StartUnit(options);
    auto w = Open("mnuAddKorvTrack", "Add a Unit");
    Find<QLineEdit>(w.get(), "txtUniqueIdentifier")->setText("Van 10");
    Find<QComboBox>(w.get(), "cboDriver")->setEditText("Someone New");
    Click(w.get(), "cmdSetTrackerInfo");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM VehicleInfo"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EmployeeInfo"), 0);  // no driver without its unit
    EXPECT_TRUE(Prompts().contains(QStringLiteral("The unit did not accept the collection interval.\r\nNothing was changed.")));
    EXPECT_FALSE(Heard().contains(QStringLiteral("0\r")));
    EXPECT_FALSE(GetTrackLibrary().IsOpen());
}

TEST_F(MaintenanceTest, SetRateTakesAReplyBeginningWithCAndStoresTheCode)
{
    // Vehicle 3 is stored with rate 0 so that the update to 5 shows.
    Exec("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier, TrackerSerialNumber, DataCollectionRate) "
         "VALUES (3, 'Van 7', 'KT100', 0)");
    UnitSimulator::Options options = Unit();
    // This time the reply C5 agrees with the code 5 chosen below, so it is accepted.
    options.faults.reply["C"] = "C5";
    StartUnit(options);
    auto w = Open("mnuAddKorvTrack", "Set Rate", "Set Rate");
    Find<QComboBox>(w.get(), "cboKorvinTrackerCollectionIntervals")->setCurrentIndex(5);  // 30 s: code 5
    Click(w.get(), "cmdSetTrackerInfo");
    EXPECT_EQ(Count("SELECT DataCollectionRate FROM VehicleInfo WHERE VehicleNumber = 3"), 5);
    EXPECT_EQ(Heard().join(QLatin1Char('|')).remove(QLatin1Char('\r')), QStringLiteral("L|?|C|5|Z"));
    EXPECT_TRUE(Prompts().contains(QStringLiteral("The collection interval has successfully been set.")));
}

// The database is written first and commits only once the unit took the
// interval. Held by another program past the wait, it leaves the unit as it
// was; refusing the commit after the unit took the interval, the unit is
// set back. Either way the user is told, and the window stays for another
// try.
TEST_F(MaintenanceTest, UnitAndDatabaseAgreeWhenTheDatabaseRefuses)
{
    struct Case {
        const char* name;
        bool setRate;
        bool commitRefused;     // else held by another program from the start
        const char* heard;
        const char* told;
    };
    // In the held cases the unit hears only L, ? and Z, because the database write is tried first.
    // In the refused-commit cases the unit takes code 5 and is then sent C and 0, its former rate.
    const Case cases[] = {
        {"Set Rate, held", true, false, "L|?|Z",
         "The database is in use by another program and could not be changed.\r\nThe unit was not changed. Please try again."},
        {"Add, held", false, false, "L|?|Z",
         "The database is in use by another program and could not be changed.\r\nThe unit was not changed. Please try again."},
        {"Set Rate, commit refused", true, true, "L|?|C|5|C|0|Z",
         "The unit was set back to its former collection interval. Please try again."},
        {"Add, commit refused", false, true, "L|?|C|5|C|0|Z",
         "The unit was set back to its former collection interval. Please try again."},
    };
    Exec("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier, TrackerSerialNumber, DataCollectionRate) "
         "VALUES (3, 'Van 7', 'KT100', 0)");
    // 50 ms keeps the held cases' wait on the other connection short.
    goDatabase->SetBusyTimeout(50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.shown.clear();
        StartUnit(Unit(c.setRate ? "KT100" : "KT777"));
        auto w = c.setRate ? Open("mnuAddKorvTrack", "Set Rate", "Set Rate") : Open("mnuAddKorvTrack", "Add a Unit");
        if (!c.setRate) {
            Find<QLineEdit>(w.get(), "txtUniqueIdentifier")->setText("Van 9");
            Find<QComboBox>(w.get(), "cboDriver")->setEditText("Pat New");
        }
        Find<QComboBox>(w.get(), "cboKorvinTrackerCollectionIntervals")->setCurrentIndex(5);  // 30 s: code 5
        db::cDatabase other;
        if (c.commitRefused) {
            // SQLite turns a commit into a rollback when the commit hook returns nonzero, so the
            // window's write is undone after the unit has taken the interval.
            sqlite3_commit_hook(goDatabase->Handle(), [](void*) { return 1; }, nullptr);
        } else {
            ASSERT_TRUE(other.Open(workspace.File("tracking.db"), kDefaultDBPassword));
            // The other connection's open transaction is what the window's write has to wait on.
            ASSERT_TRUE(other.Begin());
        }
        Click(w.get(), "cmdSetTrackerInfo");
        // The hook is removed and the other connection closed right after the click, so the checks
        // below and the next round see the database as usual.
        sqlite3_commit_hook(goDatabase->Handle(), nullptr, nullptr);
        other.Close();

        EXPECT_EQ(Heard().join(QLatin1Char('|')).remove(QLatin1Char('\r')), QLatin1String(c.heard));
        ASSERT_FALSE(boxes.shown.empty());
        EXPECT_TRUE(boxes.shown.back().prompt.endsWith(QLatin1String(c.told))) << boxes.shown.back().prompt.toStdString();
        // In every case nothing stays written: the rate is still 0, there is one vehicle and no
        // new employee, and the window stays open with its button usable.
        EXPECT_EQ(Count("SELECT DataCollectionRate FROM VehicleInfo WHERE VehicleNumber = 3"), 0);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM VehicleInfo"), 1);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM EmployeeInfo"), 0);
        EXPECT_FALSE(w->Closed());
        EXPECT_TRUE(Find(w.get(), "cmdSetTrackerInfo")->isEnabled());
        EXPECT_FALSE(GetTrackLibrary().IsOpen());
        // The unit is stopped so that the next round's StartUnit begins with that round's serial.
        unit->Stop();
    }
}

TEST_F(MaintenanceTest, SetRateForAnUnknownUnitClosesTheWindow)
{
    // No row holds KT999, so Set Rate tells the user to add the unit first and closes the window.
    StartUnit(Unit("KT999"));
    auto w = Open("mnuAddKorvTrack", "Set Rate", "Set Rate");
    Click(w.get(), "cmdSetTrackerInfo");
    EXPECT_TRUE(Prompts().contains(QStringLiteral("This unit does not exist in the database!\r\nPlease Add this unit first!")));
    EXPECT_TRUE(w->Closed());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM VehicleInfo"), 0);
}

TEST_F(MaintenanceTest, GetShowsTheStoredRecordAndWritesNothing)
{
    Exec("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (4, 'Dana'), (9, 'Sam')");
    Exec("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier, TrackerSerialNumber, DriverNumber) "
         "VALUES (3, 'Van 7', 'KT100', 9)");
    // The unit's own rate of 5 seconds fills the rate box, and employee 9, stored as the driver,
    // is selected. Only L and ? are heard, so no setting is sent.
    StartUnit(Unit("KT100", "3.9", 5));
    auto w = Open("mnuGetKorvTrack", "Get Unit Serial Number");
    Click(w.get(), "cmdSetTrackerInfo");
    EXPECT_EQ(Text(w.get(), "txtUniqueIdentifier"), QStringLiteral("Van 7"));
    EXPECT_EQ(Text(w.get(), "txtSerialNumber"), QStringLiteral("KT100"));
    EXPECT_EQ(Text(w.get(), "txtCollectionRate"), QStringLiteral("5 seconds"));
    EXPECT_EQ(Find<QComboBox>(w.get(), "cboDriver")->currentText(), QStringLiteral("Sam"));
    EXPECT_FALSE(Find(w.get(), "cmdSetTrackerInfo")->isEnabled());
    EXPECT_EQ(Heard(), QStringList({"L", "?"}));
}

TEST_F(MaintenanceTest, RefusalsBeforeAnythingIsWritten)
{
    // An old unit version.
    StartUnit(Unit("KT100", "3.0"));
    auto w = Open("mnuAddKorvTrack", "Add a Unit");
    Find<QLineEdit>(w.get(), "txtUniqueIdentifier")->setText("Van 1");
    // A 3.0 unit is refused under a Version Failure box before anything is written, and the button
    // is disabled.
    Click(w.get(), "cmdSetTrackerInfo");
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().title, QStringLiteral("Version Failure"));
    EXPECT_FALSE(Find(w.get(), "cmdSetTrackerInfo")->isEnabled());
    unit->Stop();

    // An identifier another unit carries (any case).
    Exec("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier, TrackerSerialNumber) VALUES (1, 'Van 1', 'OTHER')");
    StartUnit(Unit("KT200"));
    auto w2 = Open("mnuAddKorvTrack", "Add a Unit");
    Find<QLineEdit>(w2.get(), "txtUniqueIdentifier")->setText("VAN 1");
    // The check ignores case, so "VAN 1" clashes with "Van 1"; the identifier is cleared and no
    // row is added.
    Click(w2.get(), "cmdSetTrackerInfo");
    EXPECT_TRUE(Prompts().contains(QStringLiteral("This identifier is currently in use!\r\nPlease select a new one and re-enter.")));
    EXPECT_EQ(Text(w2.get(), "txtUniqueIdentifier"), QString());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM VehicleInfo"), 1);
}

TEST_F(MaintenanceTest, AChangedIdentifierMustStayUnique)
{
    Exec("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier, TrackerSerialNumber) VALUES (1, 'Van 1', 'KT100'), "
         "(2, 'Van 2', 'KT200')");
    StartUnit(Unit("KT100"));
    auto w = Open("mnuAddKorvTrack", "Add a Unit");
    Find<QLineEdit>(w.get(), "txtUniqueIdentifier")->setText("Van 2");
    // KT100 is stored as Van 1, and Van 2 belongs to KT200. Asking for Van 2 brings an Identifier
    // Mismatch box, answered OK, and the stored name stays.
    boxes.answers = {vbOK};
    Click(w.get(), "cmdSetTrackerInfo");
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Identifier Mismatch"));
    EXPECT_EQ(goDatabase->Scalar("SELECT VehicleIdentifier FROM VehicleInfo WHERE VehicleNumber = 1").toString(),
              QStringLiteral("Van 1"));
    // A free identifier is taken.
    boxes.shown.clear();
    Find<QLineEdit>(w.get(), "txtUniqueIdentifier")->setText("Van 1 Blue");
    // The button is enabled again by hand before the second try.
    Find(w.get(), "cmdSetTrackerInfo")->setEnabled(true);
    boxes.answers = {vbOK};
    // A name no other unit carries is stored on the same vehicle row.
    Click(w.get(), "cmdSetTrackerInfo");
    EXPECT_EQ(goDatabase->Scalar("SELECT VehicleIdentifier FROM VehicleInfo WHERE VehicleNumber = 1").toString(),
              QStringLiteral("Van 1 Blue"));
}

// ---- erase and memory ----------------------------------------------------------

TEST_F(MaintenanceTest, EraseAsksForRecordingsAndReportsOnlyAConfirmedErase)
{
    UnitSimulator::Options holding = Unit();
    // One stored record makes the unit count as still holding recordings.
    holding.memory = "$,120000,3829.8000,N,08929.4000,W,12,140326\r\n";
    StartUnit(holding);
    {
        auto w = Open("Erase", "Erase a Unit");
        // Answering No sends no E and sets the label to "Erase Halted!".
        boxes.answers = {vbNo};
        w->cmdEraseTracker_Click();
        EXPECT_TRUE(boxes.shown[0].prompt.startsWith(QStringLiteral("This unit still holds recordings")));
        EXPECT_FALSE(Heard().contains(QStringLiteral("E")));
        EXPECT_EQ(Find<QLabel>(w.get(), "Label1")->text(), QStringLiteral("Erase Halted!"));
        boxes.shown.clear();
        // Answering Yes sends E once, sets the label to "Erase Complete!" and hides the erase
        // panel.
        boxes.answers = {vbYes};
        w->cmdEraseTracker_Click();
        EXPECT_EQ(Heard().count(QStringLiteral("E")), 1);
        EXPECT_EQ(Find<QLabel>(w.get(), "Label1")->text(), QStringLiteral("Erase Complete!"));
        EXPECT_TRUE(Prompts().contains(QStringLiteral("Tracking unit was successfully erased.")));
        EXPECT_TRUE(Find(w.get(), "FraErase")->isHidden());
    }
    unit->Stop();
    UnitSimulator::Options refusing = Unit();
    // A reply of "E?" is not taken as a confirmation, so the label reads halted.
    refusing.faults.reply["E"] = "E?";
    StartUnit(refusing);
    auto w = Open("Erase", "Erase a Unit");
    boxes.shown.clear();
    w->cmdEraseTracker_Click();
    EXPECT_EQ(Find<QLabel>(w.get(), "Label1")->text(), QStringLiteral("Erase Halted!"));
    EXPECT_TRUE(Prompts().contains(QStringLiteral("The unit did not confirm the erase.")));
}

TEST_F(MaintenanceTest, EraseRefusesOtherVersionsAndAMissingUnit)
{
    // The version must match exactly: 3.0, and "3.9 " with its trailing space, are both refused
    // before any E is sent, and the link is left closed.
    for (const char* version : {"3.0", "3.9 "}) {
        StartUnit(Unit("KT100", version));
        auto w = Open("Erase", "Erase a Unit");
        boxes.shown.clear();
        w->cmdEraseTracker_Click();
        EXPECT_TRUE(Prompts().contains(QStringLiteral("The attached unit is not a valid tracking unit!"))) << version;
        EXPECT_FALSE(Heard().contains(QStringLiteral("E"))) << version;
        EXPECT_FALSE(GetTrackLibrary().IsOpen());
        unit->Stop();
    }
    // With the port pointed at a missing device, the label asks the user to connect the unit.
    ASSERT_EQ(PutOneIniKey("Communication", "Com1Device", workspace.File("no-tty")), QString());
    auto w = Open("Erase", "Erase a Unit");
    w->cmdEraseTracker_Click();
    EXPECT_EQ(Find<QLabel>(w.get(), "Label1")->text(), QStringLiteral("Connect Unit then click Erase"));
    EXPECT_EQ(boxes.shown.back().title, QStringLiteral("Korvin Tracker Lite"));
}

// While the unit is in use elsewhere no action reaches it: the erase, whose
// window leaves the main window usable, asks the main window's lock first;
// and a set-up refused because another window's link is open leaves that
// link open. Either way the user is told the unit is in use.
TEST_F(MaintenanceTest, WhileTheUnitIsInUseNoActionReachesItOrEndsTheLinkOpen)
{
    const struct {
        const char* what;
        const char* mode;
        const char* caption;
        const char* maint;
        const char* button;
        bool locked;     // the main window's lock
        bool linkOpen;   // another window's link
    } cases[] = {
        {"Erase, the main window locked", "Erase", "Erase a Unit", "", "CMDErase", true, false},
        {"Erase, another window's link open", "Erase", "Erase a Unit", "", "CMDErase", false, true},
        {"Memory, another window's link open", "mnuGetKorvTrack", "Get Unit Serial Number", "", "cmdMemory", false,
         true},
        {"Set Rate, another window's link open", "mnuAddKorvTrack", "Set Rate", "Set Rate", "cmdSetTrackerInfo", false,
         true},
    };
    Exec("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier, TrackerSerialNumber) VALUES (3, 'Van 7', 'KT100')");
    // In each round one button is clicked while the host is locked or another link is already
    // open. The only box must be UnitInUseText, nothing new may be heard, and the unit's memory
    // must stay as it was.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UnitSimulator::Options holding = Unit();
        holding.memory = "$,120000,3829.8000,N,08929.4000,W,12,140326\r\n";
        StartUnit(holding);
        QString message;
        if (c.linkOpen) {
            // Opening the link first, as another window would, must return 1.
            ASSERT_EQ(InitializeComms(0, message), 1);
        }
        // A snapshot, so that any command the click sent would show as a difference.
        const QStringList heardBefore = Heard();
        host.locked = c.locked;
        events.clear();
        boxes.shown.clear();
        auto w = Open(QString::fromLatin1(c.mode), QString::fromLatin1(c.caption), QString::fromLatin1(c.maint));
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        QTest::mouseClick(Find<QPushButton>(w.get(), c.button), Qt::LeftButton);
        EXPECT_EQ(Prompts().join(" | ").toStdString(), UnitInUseText().toStdString());
        EXPECT_EQ(Heard(), heardBefore);
        EXPECT_EQ(unit->Memory(), holding.memory);
        // The link stays as it was: open when another window opened it, closed otherwise, and an
        // open link still echoes L.
        EXPECT_EQ(GetTrackLibrary().IsOpen(), c.linkOpen);
        if (c.linkOpen) {
            EXPECT_EQ(GetTrackLibrary().EchoCommandA("L"), "L");
        }
        if (QByteArray(c.button) == "CMDErase") {
            // The erase asks the host's lock under mnuEraseTracker, hides its panel and closes the
            // window whatever the outcome.
            EXPECT_TRUE(events.contains(QStringLiteral("CommandLocked mnuEraseTracker"))) << events.join(", ").toStdString();
            EXPECT_TRUE(Find(w.get(), "FraErase")->isHidden());
            EXPECT_FALSE(w->isVisible());  // Erase closes the window whatever the outcome
        } else {
            // The other buttons leave the window enabled and their own button usable.
            EXPECT_TRUE(w->isEnabled());
            EXPECT_TRUE(Find(w.get(), c.button)->isEnabled());
        }
        w.reset();
        // A link left open is ended on gsComPort before the unit stops, so the next round starts
        // with it closed.
        if (GetTrackLibrary().IsOpen()) GetTrackLibrary().EndComms(gsComPort.toLatin1());
        StopUnit();
    }
    // The lock over, the erase reaches the unit again.
    host.locked = false;
    StartUnit(Unit());
    boxes.shown.clear();
    auto w = Open("Erase", "Erase a Unit");
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QTest::mouseClick(Find<QPushButton>(w.get(), "CMDErase"), Qt::LeftButton);
    EXPECT_EQ(Heard().count(QStringLiteral("E")), 1);
    EXPECT_TRUE(Prompts().contains(QStringLiteral("Tracking unit was successfully erased.")));
}

TEST_F(MaintenanceTest, MemoryReadOutShowsTheUnitAndItsRecord)
{
    Exec("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (4, 'Dana'), (9, 'Sam')");
    Exec("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier, TrackerSerialNumber, DriverNumber) "
         "VALUES (3, 'Van 7', 'KT100', 9)");
    // A registered serial shows its identifier and driver, and an unknown one shows "Not Found";
    // either way the rate text comes from the unit's own rate.
    const struct { const char* serial; int rate; const char* identifier; const char* rateText; } cases[] = {
        {"KT100", 5, "Van 7", "5 seconds"}, {"KT404", 30, "Not Found", "30 seconds"}};
    for (const auto& c : cases) {
        StartUnit(Unit(c.serial, "3.9", c.rate));
        auto w = Open("mnuGetKorvTrack", "Get Unit Serial Number");
        boxes.shown.clear();
        Click(w.get(), "cmdMemory");
        EXPECT_EQ(Text(w.get(), "txtUniqueIdentifier"), QString::fromLatin1(c.identifier));
        EXPECT_EQ(Text(w.get(), "txtCollectionRate"), QString::fromLatin1(c.rateText));
        EXPECT_EQ(Text(w.get(), "txtSerialNumber"), QString::fromLatin1(c.serial));
        EXPECT_TRUE(Prompts().contains(QStringLiteral("Memory of unit: 0 Bytes used"))) << c.serial;
        if (QByteArray(c.serial) == "KT100") {
            EXPECT_EQ(Find<QComboBox>(w.get(), "cboDriver")->currentText(), QStringLiteral("Sam"));
        }
        // Z ends the session, and the link is closed afterwards.
        EXPECT_EQ(Heard().last(), QStringLiteral("Z"));
        EXPECT_FALSE(GetTrackLibrary().IsOpen());
        unit->Stop();
    }
}

// ---- removal -------------------------------------------------------------------

class RemovalTest : public MaintenanceTest {
protected:
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        Fill();
    }
    void Fill()
    {
        // Vehicle 1 owns downloads 10 and 11 and tracks 100 and 101, and vehicle 2 owns download
        // 20 and track 200; the issue and monitor rows belong to vehicle 1.
        Exec("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier) VALUES (1, 'Van O''Neil'), (2, 'Truck 2')");
        Exec("INSERT INTO DownloadTrackingTable (DownloadID, VehicleID) VALUES (10, 1), (11, 1), (20, 2)");
        Exec("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) "
             "VALUES (100, 5, 1, 20260301), (101, 5, 1, 20260302), (200, 6, 2, 20260301)");
        for (int track : {100, 101, 200})
            for (int i = 0; i < 3; ++i) {
                // Each track gets three GPS points and three EVM readings with DownloadID set to
                // the track divided by 10, so tracks 100 and 101 both point at 10 and track 200 at
                // 20. The counts start at 9, 9, 3, 3, 2, 1, 1.
                Exec("INSERT INTO GPSCoordinates (TrackID, DownloadID, RCVTime) VALUES (?, ?, ?)", {track, track / 10, i});
                Exec("INSERT INTO EVMData (TrackID, DownloadID, RCVTime) VALUES (?, ?, ?)", {track, track / 10, i});
            }
        Exec("INSERT INTO VehicleIssue (VehicleIssueID, VehicleNumber, EmployeeID) VALUES (1, 1, 5)");
        Exec("INSERT INTO Monitor (MonitorID, VehicleNumber) VALUES (1, 1)");
    }
    QList<qlonglong> Counts()
    {
        return {Count("SELECT COUNT(*) FROM GPSCoordinates"), Count("SELECT COUNT(*) FROM EVMData"),
                Count("SELECT COUNT(*) FROM EmployeeTrackActivity"), Count("SELECT COUNT(*) FROM DownloadTrackingTable"),
                Count("SELECT COUNT(*) FROM VehicleInfo"), Count("SELECT COUNT(*) FROM VehicleIssue"),
                Count("SELECT COUNT(*) FROM Monitor")};
    }
};

TEST_F(RemovalTest, OnlyTheUnitsRowsGoAndAQuoteIsJustACharacter)
{
    // Removing vehicle 1 takes its six points, six readings, two tracks, two downloads and its own
    // row, leaving 3, 3, 1, 1, 1; its issue and monitor rows stay.
    EXPECT_EQ(RemoveTracker(QStringLiteral("Van O'Neil")), 0);
    EXPECT_EQ(Counts(), QList<qlonglong>({3, 3, 1, 1, 1, 1, 1}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GPSCoordinates WHERE TrackID = 200"), 3);
    // An identifier that no row carries still returns 0.
    EXPECT_EQ(RemoveTracker(QStringLiteral("nobody")), 0);
}

TEST_F(RemovalTest, EachNamedStepDeletesItsOwnTableForOneVehicle)
{
    // Counts: points, readings, tracks, downloads, units, issues, monitors.
    EXPECT_TRUE(DeleteVehicleGPSCoordinates(*goDatabase, 1));
    // Only the points go: 9 drop to 3, and the readings stay at 9.
    EXPECT_EQ(Counts(), QList<qlonglong>({3, 9, 3, 3, 2, 1, 1}));
    // Deleting the tracks also takes their readings: the 9 readings drop to 3, and the 3 tracks to
    // 1.
    EXPECT_TRUE(DeleteVehicleTracks(*goDatabase, 1));
    EXPECT_EQ(Counts(), QList<qlonglong>({3, 3, 1, 3, 2, 1, 1}));
    // Downloads drop from 3 to 1, and nothing else changes.
    EXPECT_TRUE(DeleteVehicleDownloads(*goDatabase, 1));
    EXPECT_EQ(Counts(), QList<qlonglong>({3, 3, 1, 1, 2, 1, 1}));
    // The whole data of a unit, its row left for the removal's last step.
    EXPECT_TRUE(DeleteTrackerData(*goDatabase, QStringLiteral("Truck 2")));
    EXPECT_EQ(Counts(), QList<qlonglong>({0, 0, 0, 0, 2, 1, 1}));
    // An unknown identifier still succeeds.
    EXPECT_TRUE(DeleteTrackerData(*goDatabase, QStringLiteral("nobody")));
}

TEST_F(RemovalTest, EveryRowOfADuplicatedIdentifierTakesItsDataAlong)
{
    // Both rows named Twin lose all their data and their rows, while the issue and monitor rows
    // stay.
    Exec("UPDATE VehicleInfo SET VehicleIdentifier = 'Twin'");
    EXPECT_EQ(RemoveTracker(QStringLiteral("Twin")), 0);
    EXPECT_EQ(Counts(), QList<qlonglong>({0, 0, 0, 0, 0, 1, 1}));
}

TEST_F(RemovalTest, AFailureChangesNothing)
{
    // The trigger aborts any delete on the downloads table. The removal returns nonzero and every
    // count is as before, so no step of it is kept.
    Exec("CREATE TRIGGER refuse BEFORE DELETE ON DownloadTrackingTable BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const QList<qlonglong> before = Counts();
    EXPECT_NE(RemoveTracker(QStringLiteral("Truck 2")), 0);
    EXPECT_EQ(Counts(), before);
}

TEST_F(RemovalTest, TheWindowClearsTheMapFirstForTheShownUnitAndNoKeepsAll)
{
    // Vehicle 1 is the one presented, so removing it carries the warning that the track will be
    // cleared.
    gTrackingParameters.VehicleNumber = 1;
    auto w = Open("mnuRemoveKorvTrack", "Remove a Unit");
    auto* list = Find<QListWidget>(w.get(), "lstTrackers");
    list->setCurrentRow(0);
    emit list->itemClicked(list->item(0));
    EXPECT_TRUE(Find(w.get(), "cmdRemoveTracker")->isEnabled());
    // After a No the prompt still carries the warning, the host is not called, both vehicles
    // remain, and Remove is disabled again.
    boxes.answers = {vbNo};
    Click(w.get(), "cmdRemoveTracker");
    EXPECT_TRUE(boxes.shown[0].prompt.endsWith(QStringLiteral("Once it is removed, the track will be cleared.")));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(Counts()[4], 2);
    EXPECT_FALSE(Find(w.get(), "cmdRemoveTracker")->isEnabled());

    // The handler records how many vehicles exist when the question is asked. The events show the
    // question came while both existed, and that the map was cleared with keep false afterwards.
    SetMsgBoxHandler([&](const QString& prompt, int, const QString&) {
        events << QStringLiteral("asked; %1 units").arg(Count("SELECT COUNT(*) FROM VehicleInfo"));
        Q_UNUSED(prompt);
        return int(vbYes);
    });
    list->setCurrentRow(0);
    emit list->itemClicked(list->item(0));
    Click(w.get(), "cmdRemoveTracker");
    EXPECT_EQ(events, QStringList({"asked; 2 units", "ClearMap 0"}));
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Truck 2"));
    // Reset so later tests see the default tracking parameters.
    gTrackingParameters = TrackingParameters();
}

// Van O'Neil (1) was presented last; Truck 2 (2) may be plotted beside it.
TEST_F(RemovalTest, APlottedUnitClearsTheMapThoughPresentedEarlier)
{
    // With vehicles 1 and 2 plotted, removing Truck 2 clears the map and the prompt warns; with
    // only 1 plotted there is no host call and no warning.
    const struct {
        QList<qint64> plotted;
        QStringList events;
    } cases[] = {
        {{1, 2}, {"ClearMap 0"}},
        {{1}, {}},
    };
    for (const auto& c : cases) {
        // Each round empties and refills the tables, because the previous round removed Truck 2.
        for (const char* table : {"GPSCoordinates", "EVMData", "EmployeeTrackActivity", "DownloadTrackingTable",
                                  "VehicleInfo", "VehicleIssue", "Monitor"})
            Exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        Fill();
        events.clear();
        boxes.shown.clear();
        host.plotted = c.plotted;
        gTrackingParameters.VehicleNumber = 1;
        auto w = Open("mnuRemoveKorvTrack", "Remove a Unit");
        auto* list = Find<QListWidget>(w.get(), "lstTrackers");
        ASSERT_EQ(list->item(1)->text(), QStringLiteral("Truck 2"));
        list->setCurrentRow(1);
        emit list->itemClicked(list->item(1));
        boxes.answers = {vbYes};
        Click(w.get(), "cmdRemoveTracker");
        EXPECT_EQ(events, c.events);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].prompt.endsWith(QStringLiteral("the track will be cleared.")), !c.events.isEmpty());
        gTrackingParameters = TrackingParameters();
    }
}

// The list holds one selection: Ctrl cannot take it away, Shift adds no
// other unit to it, and Remove asks once, about the unit highlighted.
TEST_F(RemovalTest, TheListHoldsOneUnitAndRemoveAsksAboutIt)
{
    const auto press = [](QListWidget* list, int row, Qt::KeyboardModifiers modifiers) {
        // Clicks the centre of a row with the given modifiers.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(list->item(row)).center());
    };
    // Each way must end with exactly the expected row selected; Remove then asks once and takes
    // only that unit out of the list.
    const struct {
        const char* way;
        std::function<void(QListWidget*)> act;
        int selected;
    } ways[] = {
        {"Ctrl+click on the selected unit", [&](QListWidget* list) { press(list, 0, Qt::ControlModifier); }, 0},
        {"Ctrl+Space on the selected unit",
         [](QListWidget* list) { QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier); }, 0},
        {"a click below the units",
         [](QListWidget* list) {
             const QRect last = list->visualItemRect(list->item(list->count() - 1));
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 20));
         },
         0},
        {"Ctrl+click on another", [&](QListWidget* list) { press(list, 1, Qt::ControlModifier); }, 1},
        {"Shift+click on another", [&](QListWidget* list) { press(list, 2, Qt::ShiftModifier); }, 2},
        {"Shift+Down", [](QListWidget* list) { QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier); }, 1},
    };
    const QStringList units{"Van O'Neil", "Truck 2", "Bus 3"};
    for (const auto& w : ways) {
        for (const char* table : {"GPSCoordinates", "EVMData", "EmployeeTrackActivity", "DownloadTrackingTable",
                                  "VehicleInfo", "VehicleIssue", "Monitor"})
            Exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        Fill();
        // A third vehicle gives Shift a range to extend over.
        Exec("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier) VALUES (3, 'Bus 3')");
        boxes.shown.clear();
        auto window = Open("mnuRemoveKorvTrack", "Remove a Unit");
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get())) << w.way;
        auto* list = Find<QListWidget>(window.get(), "lstTrackers");
        // Every way starts from a plain click on the first unit.
        press(list, 0, Qt::NoModifier);
        w.act(list);
        QList<int> selected;
        for (const QListWidgetItem* item : list->selectedItems()) selected << list->row(item);
        EXPECT_EQ(selected, QList<int>{w.selected}) << w.way;
        EXPECT_TRUE(Find(window.get(), "cmdRemoveTracker")->isEnabled()) << w.way;
        boxes.answers = {vbYes};
        Click(window.get(), "cmdRemoveTracker");
        EXPECT_EQ(boxes.shown.size(), 1u) << w.way;
        QStringList left;
        for (int i = 0; i < list->count(); ++i) left << list->item(i)->text();
        QStringList expected = units;
        expected.removeAt(w.selected);
        EXPECT_EQ(left, expected) << w.way;
    }
}

TEST_F(RemovalTest, AKeyboardSelectionEnablesRemove)
{
    // Down, End and a letter key each choose a unit and enable Remove.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_End, Qt::Key_T}) {
        auto w = Open("mnuRemoveKorvTrack", "Remove a Unit");
        w->show();
        auto* list = Find<QListWidget>(w.get(), "lstTrackers");
        QTest::keyClick(list, Qt::Key_Tab);  // Tab chooses nothing
        EXPECT_FALSE(Find(w.get(), "cmdRemoveTracker")->isEnabled());
        QTest::keyClick(list, key);
        EXPECT_TRUE(Find(w.get(), "cmdRemoveTracker")->isEnabled()) << key;
    }
}

// The focus that reaches the list makes the first unit current and selects
// none; the user's selecting it (Space, Ctrl+Space, Home, a click on it) is a
// click on the list, and so is the first mouse press on another unit.
TEST_F(RemovalTest, SelectingTheCurrentUnitOrPressingOnOneEnablesRemove)
{
    const auto press = [](QListWidget* list, int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    };
    const struct {
        const char* way;
        std::function<void(QListWidget*)> act;
        int row;
    } ways[] = {
        {"Space", [](QListWidget* list) { QTest::keyClick(list, Qt::Key_Space); }, 0},
        {"Ctrl+Space", [](QListWidget* list) { QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier); }, 0},
        {"Home", [](QListWidget* list) { QTest::keyClick(list, Qt::Key_Home); }, 0},
        {"a click on it", [&](QListWidget* list) { press(list, 0); }, 0},
        {"a mouse press on the second", [&](QListWidget* list) { press(list, 1); }, 1},
    };
    for (const auto& w : ways) {
        auto window = Open("mnuRemoveKorvTrack", "Remove a Unit");
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        auto* list = Find<QListWidget>(window.get(), "lstTrackers");
        // Focus given with the Tab reason makes row 0 current with nothing selected, and Remove
        // stays disabled until the user acts.
        list->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(list->currentRow(), 0) << w.way;
        ASSERT_TRUE(list->selectedItems().isEmpty()) << w.way;
        EXPECT_FALSE(Find(window.get(), "cmdRemoveTracker")->isEnabled()) << w.way;
        w.act(list);
        EXPECT_TRUE(Find(window.get(), "cmdRemoveTracker")->isEnabled()) << w.way;
        ASSERT_EQ(list->selectedItems().size(), 1) << w.way;
        EXPECT_EQ(list->row(list->selectedItems().front()), w.row) << w.way;
    }
}

TEST_F(RemovalTest, AnEmptyTableListsNoneAvailable)
{
    Exec("DELETE FROM VehicleInfo");
    auto w = Open("mnuRemoveKorvTrack", "Remove a Unit");
    auto* list = Find<QListWidget>(w.get(), "lstTrackers");
    // An empty table leaves a single kNoUnitsAvailable entry, and clicking it keeps Remove
    // disabled.
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), kNoUnitsAvailable);
    emit list->itemClicked(list->item(0));
    EXPECT_FALSE(Find(w.get(), "cmdRemoveTracker")->isEnabled());
}

TEST_F(RemovalTest, Screenshots)
{
    const auto save = [](QWidget* w, const QString& name) {
        // Pending events run before the grab, so the picture shows the text and selection just
        // set.
        QApplication::processEvents();
        const QPixmap picture = w->grab();
        EXPECT_TRUE(testsupport::SaveScreenshot(picture, name));
    };
    Exec("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (4, 'Dana Reyes')");
    auto add = Open("mnuAddKorvTrack", "Add a Unit");
    Find<QLineEdit>(add.get(), "txtUniqueIdentifier")->setText("Van 9");
    // Index 1 is the one employee, after the empty first entry.
    Find<QComboBox>(add.get(), "cboDriver")->setCurrentIndex(1);
    save(add.get(), QStringLiteral("unit-maintenance-add.png"));
    auto remove = Open("mnuRemoveKorvTrack", "Remove a Unit");
    Find<QListWidget>(remove.get(), "lstTrackers")->setCurrentRow(1);
    save(remove.get(), QStringLiteral("unit-remove.png"));
}

}  // namespace
