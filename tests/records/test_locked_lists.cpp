// A locked list of a record window (the driver of Unit View, the state of
// Driver Records while browsing) keeps its entry whatever the user does
// with keys, wheel or mouse; Edit unlocks it.
#include "records_fixture.h"

#include "records/frmEmployeeInfo.h"
#include "records/frmVehicle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <functional>

namespace {

// Fixture with three employees and one unit whose driver is employee 2, so both windows open with
// a locked list that has several entries it could move to.
class LockedListsTest : public RecordsDbTest {
protected:
    void SetUp() override
    {
        RecordsDbTest::SetUp();
        // Three employees with three different states give both the driver list and the state list
        // more than one entry, so any move that got through would change the shown text.
        Exec("INSERT INTO EmployeeInfo (EmployeeNumber, Name, State) VALUES (1, 'Ann Lee', 'IL'), (2, 'Bob Ray', "
             "'IN'), (3, 'Cy Young', 'IA')");
        Exec("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier, TrackerSerialNumber, DataCollectionRate, "
             "DriverNumber) VALUES (1, 'U01', 'SN1', 0, 2)");
    }

    // What the user tries on the combo: it must keep its text.
    static void TryToChange(QComboBox* combo)
    {
        // Each key is a usual way for a QComboBox to change its entry; Key_C tries the
        // first-letter search.
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown, Qt::Key_C})
            QTest::keyClick(combo, key);
        // Alt+Down is the usual shortcut that opens the drop-down.
        QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
        // A y delta of -120 is one wheel notch downward, aimed at a point inside the combo.
        QWheelEvent wheel(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo, &wheel);
        QTest::mouseClick(combo, Qt::LeftButton);
        combo->hidePopup();
    }
};

// Each window is tried twice: first locked, where nothing may move the entry, then after Edit,
// where one Down key must move it.
TEST_F(LockedListsTest, BrowsingKeepsTheEntryAndEditFreesIt)
{
    // Each case gives a name for failure messages, a factory that builds the window, and the
    // object name of its locked combo.
    const struct {
        const char* window;
        std::function<std::unique_ptr<QWidget>()> open;
        const char* combo;
    } cases[] = {
        {"Unit View", [] { return std::unique_ptr<QWidget>(new frmVehicle()); }, "cboDriver"},
        {"Driver Records", [] { return std::unique_ptr<QWidget>(new frmEmployeeInfo()); }, "cboPatientStates"},
    };
    for (const auto& c : cases) {
        // Each case gets a new window, which is destroyed when the loop iteration ends.
        auto w = c.open();
        w->show();
        // Lets the shown window finish its pending events before the combo is read.
        QApplication::processEvents();
        auto* combo = w->findChild<QComboBox*>(QString::fromLatin1(c.combo));
        // A missing combo stops the whole test, so the cases after it are not run.
        ASSERT_TRUE(combo) << c.window;
        const QString shown = combo->currentText();
        TryToChange(combo);
        EXPECT_EQ(combo->currentText(), shown) << c.window;
        EXPECT_FALSE(combo->view()->isVisible()) << c.window << ": no drop-down while locked";
        w->findChild<QPushButton*>(QStringLiteral("cmdEdit"))->click();
        QTest::keyClick(combo, Qt::Key_Down);
        // The same key that changed nothing while locked now changes the entry, so the earlier
        // check proves the lock and not a dead key.
        EXPECT_NE(combo->currentText(), shown) << c.window << ": Edit unlocks it";
    }
}

}  // namespace
