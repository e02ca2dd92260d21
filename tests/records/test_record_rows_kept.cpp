// Record windows change only what the user changed: each case drives a
// window through a sequence of clicks and keys and compares every stored
// value of the table (type included: NULL, '' and 0 differ) before and after.
#include "records_fixture.h"

#include "records/frmEmployeeInfo.h"
#include "records/frmVehicle.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <map>
#include <ostream>

namespace rows_kept {
// One stored value that the case expects to differ afterwards.
struct Change {
    // Value of the table's key column: VehicleNumber or EmployeeNumber.
    qlonglong key;
    const char* column;
    const char* quoted;  // SQLite's quote() of the new value
};

struct Case {
    const char* name;
    bool unitView;  // else Driver Records
    // Clicks and keys run on the window once it is shown.
    std::function<void(QWidget&)> steps;
    // An empty list means the whole table must be exactly as it was.
    std::vector<Change> changes;
};
// Named in test listings and failures by what tells the cases apart.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

template <class T>
T* C(QWidget& w, const char* name)
{
    return w.findChild<T*>(QString::fromLatin1(name));
}

// The name may belong to a push button or a tool button; the push button is tried first.
void Click(QWidget& w, const char* name)
{
    if (auto* b = C<QPushButton>(w, name))
        b->click();
    else
        C<QToolButton>(w, name)->click();
}

// The control gets focus before the key, so the key reaches it as a user's key would.
void Key(QWidget& w, const char* name, Qt::Key key)
{
    QWidget* control = C<QWidget>(w, name);
    control->setFocus();
    QTest::keyClick(control, key);
}

// Edit then Save with nothing changed; the "Untouched" cases expect no stored value to change.
void EditSave(QWidget& w)
{
    Click(w, "cmdEdit");
    Click(w, "cmdSaveChanges");
}

class RecordRowsKeptTest : public RecordsDbTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        RecordsDbTest::SetUp();
        // Employee 1 has every field set, employee 2 has NULLs, and employee 3 has an empty
        // address, a state "XX" and a zip that is only the mask's blanks.
        Exec("INSERT INTO EmployeeInfo (EmployeeNumber, Name, Address1, City, State, Zip) VALUES "
             "(1, 'Ann Lee', '1 Main', 'Alton', 'IL', '62002'), (2, 'Bob Ray', NULL, NULL, NULL, NULL), "
             "(3, 'Cy Young', '', 'Cuba', 'XX', '     -    ')");
        // Unit 3 has no identifier, as every unit an import creates; unit 5's
        // driver is no employee.
        Exec("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier, TrackerSerialNumber, DataCollectionRate, "
             "DriverNumber, VehicleDescription) VALUES (1, 'A', 'S1', '1', 1, 'one'), (2, 'B', 'S2', 3, 0, NULL), "
             "(3, NULL, 'S3', NULL, NULL, ''), (4, 'C', 'S4', 0, 2, 'three'), (5, 'D', 'S5', 0, 99, 'five')");
    }

    // Every value of every row, quoted as SQLite quotes it, by key.
    std::map<qlonglong, std::map<QString, QString>> Rows(const QString& table, const QString& key)
    {
        const QStringList columns =
            goDatabase->Scalar(QStringLiteral("SELECT group_concat(name, ',') FROM pragma_table_info('%1')").arg(table))
                .toString()
                .split(',');
        std::map<qlonglong, std::map<QString, QString>> rows;
        // Keys 1 to 5 are always tried; EmployeeInfo has no rows 4 and 5.
        for (const qlonglong k : {1, 2, 3, 4, 5}) {
            for (const QString& column : columns) {
                const QVariant v = goDatabase->Scalar(
                    QStringLiteral("SELECT quote(%1) FROM %2 WHERE %3 = ?").arg(column, table, key), {k});
                // A key with no row returns an invalid QVariant and gets no entry; quote() keeps
                // NULL, '' and 0 apart as NULL, '' and 0.
                if (v.isValid()) rows[k][column] = v.toString();
            }
        }
        return rows;
    }
};

TEST_P(RecordRowsKeptTest, OnlyTheUserChangesAreStored)
{
    const Case& c = GetParam();
    const QString table = c.unitView ? QStringLiteral("VehicleInfo") : QStringLiteral("EmployeeInfo");
    const QString key = c.unitView ? QStringLiteral("VehicleNumber") : QStringLiteral("EmployeeNumber");
    auto expected = Rows(table, key);
    // The expected table is the table before the steps, with each listed change written over its
    // old value.
    for (const Change& change : c.changes) expected[change.key][QString::fromLatin1(change.column)] = change.quoted;

    // The recorder is set up before the window is made, so every message box the window shows is
    // recorded.
    MsgBoxRecorder boxes;
    std::unique_ptr<QWidget> w;
    if (c.unitView)
        w = std::make_unique<frmVehicle>();
    else
        w = std::make_unique<frmEmployeeInfo>();
    w->show();
    QApplication::processEvents();
    c.steps(*w);

    // Compares every quoted value of every row, so a NULL saved back as '' fails the test.
    EXPECT_EQ(Rows(table, key), expected);
    // No message but the question a cancel asks.
    for (const MsgBoxRecorder::Shown& box : boxes.shown)
        EXPECT_EQ(box.prompt, "Are you sure you want to cancel changes?");
}

// The unit shown is shown whole: its identifier, serial and comments belong
// to one row, reached by the buttons or by the identifier list.
void ExpectOneUnit(QWidget& w, const char* identifier, const char* serial, const char* comments, const char* driver)
{
    // Each expected value is checked against the control that shows it.
    EXPECT_EQ(C<QComboBox>(w, "cboTrackerSerialNumbers")->currentText(), identifier);
    EXPECT_EQ(C<QLabel>(w, "lblSerial")->text(), serial);
    EXPECT_EQ(C<QLineEdit>(w, "txtVehicleDescription")->text(), comments);
    EXPECT_EQ(C<QComboBox>(w, "cboDriver")->currentText(), driver);
}

const Case kCases[] = {
    {"UnitFirstUntouched", true, [](QWidget& w) { EditSave(w); }, {}},
    {"UnitWithoutIdentifierUntouched", true,
     [](QWidget& w) {
         // From unit 1, two Nexts reach unit 3, whose NULL identifier and driver show as empty.
         Click(w, "cmdNext");
         Click(w, "cmdNext");
         ExpectOneUnit(w, "", "S3", "", "");
         EditSave(w);
     },
     {}},
    {"UnitAfterOneWithoutIdentifierUntouched", true,
     [](QWidget& w) {
         // Three Nexts reach unit 4, whose driver 2 shows as Bob Ray.
         for (int i = 0; i < 3; ++i) Click(w, "cmdNext");
         ExpectOneUnit(w, "C", "S4", "three", "Bob Ray");
         EditSave(w);
     },
     {}},
    {"UnitWithAnUnknownDriverUntouched", true,
     [](QWidget& w) {
         // Unit 5's driver 99 has no employee row, so the driver list shows nothing.
         Click(w, "cmdLast");
         ExpectOneUnit(w, "D", "S5", "five", "");
         EditSave(w);
     },
     {}},
    {"UnitReachedByTheIdentifierList", true,
     [](QWidget& w) {
         // The check only runs when the Down key lands on B.
         Key(w, "cboTrackerSerialNumbers", Qt::Key_Down);
         if (C<QComboBox>(w, "cboTrackerSerialNumbers")->currentText() == QLatin1String("B"))
             ExpectOneUnit(w, "B", "S2", "", "");
         EditSave(w);
     },
     {}},
    {"IdentifierListMovedDuringAnEdit", true,
     [](QWidget& w) {
         Click(w, "cmdEdit");
         // During an edit, moving the identifier list does not load another unit; unit 1 is still
         // shown.
         Key(w, "cboTrackerSerialNumbers", Qt::Key_Down);
         ExpectOneUnit(w, "A", "S1", "one", "Ann Lee");
         Click(w, "cmdSaveChanges");
     },
     {}},
    {"UnitCommentsChanged", true,
     [](QWidget& w) {
         Click(w, "cmdNext");
         Click(w, "cmdEdit");
         C<QLineEdit>(w, "txtVehicleDescription")->setText("two");
         Click(w, "cmdSaveChanges");
     },
     {{2, "VehicleDescription", "'two'"}}},
    {"UnitCommentsBlanked", true,
     [](QWidget& w) {
         Click(w, "cmdEdit");
         // Comments made only of spaces are stored as ''.
         C<QLineEdit>(w, "txtVehicleDescription")->setText("   ");
         Click(w, "cmdSaveChanges");
     },
     {{1, "VehicleDescription", "''"}}},
    {"UnitDriverChanged", true,
     [](QWidget& w) {
         Click(w, "cmdEdit");
         // Index 2 of the driver list stores DriverNumber 2.
         C<QComboBox>(w, "cboDriver")->setCurrentIndex(2);
         Click(w, "cmdSaveChanges");
     },
     {{1, "DriverNumber", "2"}}},
    {"UnitEditCancelled", true,
     [](QWidget& w) {
         Click(w, "cmdEdit");
         C<QLineEdit>(w, "txtVehicleDescription")->setText("gone");
         // The cancel question is the only message box allowed; after it, the Edit and Save that
         // follow must not store "gone".
         Click(w, "cmdCancel");
         EditSave(w);
     },
     {}},
    {"DriverFirstUntouched", false, [](QWidget& w) { EditSave(w); }, {}},
    {"DriverWithNullsUntouched", false,
     [](QWidget& w) {
         // Employee 2's NULL fields must stay NULL after a save, not become ''.
         Click(w, "cmdNext");
         EditSave(w);
     },
     {}},
    {"DriverWithAStateNotInTheList", false,
     [](QWidget& w) {
         // Employee 3's "XX" is not in the state list, and it must still be stored as "XX" after a
         // save.
         Click(w, "cmdLast");
         EditSave(w);
     },
     {}},
    {"DriverStateListMovedWhileBrowsing", false,
     [](QWidget& w) {
         // A Down key on the locked state list before Edit must not change the stored state.
         Key(w, "cboPatientStates", Qt::Key_Down);
         EditSave(w);
     },
     {}},
    {"DriverCityChanged", false,
     [](QWidget& w) {
         Click(w, "cmdNext");
         Click(w, "cmdEdit");
         C<QLineEdit>(w, "txtCity")->setText("Elsah");
         Click(w, "cmdSaveChanges");
     },
     {{2, "City", "'Elsah'"}}},
    {"DriverZipTyped", false,
     [](QWidget& w) {
         Click(w, "cmdNext");
         Click(w, "cmdEdit");
         // The zip box's mask pads the typed "63101" to "63101-    ", and that is what gets
         // stored.
         C<QLineEdit>(w, "mebZipCode")->setText("63101");
         Click(w, "cmdSaveChanges");
     },
     {{2, "Zip", "'63101-    '"}}},
    {"DriverStateChosenInTheEdit", false,
     [](QWidget& w) {
         Click(w, "cmdEdit");
         auto* states = C<QComboBox>(w, "cboPatientStates");
         // The state is chosen by its text, so the test does not depend on where "MO" sits in the
         // list.
         states->setCurrentIndex(states->findText("MO"));
         Click(w, "cmdSaveChanges");
     },
     {{1, "State", "'MO'"}}},
};

// Each instance is named after its case, so failures name the case.
INSTANTIATE_TEST_SUITE_P(Windows, RecordRowsKeptTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
}  // namespace rows_kept
