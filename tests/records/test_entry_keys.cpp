// The key-filtered boxes of the record windows: editing shortcuts pass,
// a pasted text is taken whole or refused with the keys' message.
#include "records_fixture.h"

#include "core/MessageBox.h"
#include "records/frmEmployeeInfo.h"
#include "records/frmVehicle.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {
class EntryKeysTest : public RecordsDbTest {
protected:
    // Select all, copy, cut and paste back: the box ends as it began and
    // nothing is refused; then a paste of `refused` is turned down.
    void Check(QLineEdit* box, const QString& typed, const QString& refused, const QString& message)
    {
        box->setFocus();
        box->setText(typed);
        boxes.shown.clear();
        for (const char letter : {'a', 'c', 'x'}) testsupport::SendControlKey(box, letter);
        EXPECT_EQ(box->text(), QString());
        EXPECT_EQ(QApplication::clipboard()->text(), typed);
        testsupport::SendControlKey(box, 'v');
        EXPECT_EQ(box->text(), typed);
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].prompt.toStdString();
        QApplication::clipboard()->setText(refused);
        testsupport::SendControlKey(box, 'v');
        EXPECT_EQ(box->text(), typed);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].prompt, message);
    }
    MsgBoxRecorder boxes;
};
TEST_F(EntryKeysTest, DriverNumberAndUnitDriver)
{
    auto drivers = std::make_unique<frmEmployeeInfo>();
    drivers->show();
    drivers->findChild<QPushButton*>("cmdAdd")->click();
    Check(drivers->findChild<QLineEdit*>("txtid"), "123", "12a", "Please enter numeric values only!");
    drivers.reset();

    Exec("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier, TrackerSerialNumber) VALUES (1, 'U1', 'SN1')");
    auto units = std::make_unique<frmVehicle>();
    units->show();
    units->findChild<QPushButton*>("cmdEdit")->click();
    Check(units->findChild<QComboBox*>("cboDriver")->lineEdit(), "Ann Lee", "Ann-Lee",
          "Please enter alphanumeric values only!");
}

// A character with Alt that no mnemonic takes types nothing: not in a text
// box, not in a key-filtered box (no refusal either), not as a combo's typed
// search. The buttons' mnemonics still click them, from any of those boxes.
TEST_F(EntryKeysTest, ACharacterWithAltTypesNothingAndMnemonicsStillClick)
{
    const auto press = [](QWidget* control, std::initializer_list<Qt::Key> keys) {
        control->setFocus();
        for (const Qt::Key key : keys) QTest::keyClick(control, key, Qt::AltModifier);
    };
    Exec("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier, TrackerSerialNumber, VehicleDescription) "
         "VALUES (1, 'U1', 'SN1', 'Kept'), (2, 'V2', 'SN2', '')");
    auto units = std::make_unique<frmVehicle>();
    units->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(units.get()));
    auto* identifier = units->findChild<QComboBox*>("cboTrackerSerialNumbers");
    press(identifier, {Qt::Key_V});
    EXPECT_EQ(identifier->currentText(), "U1");
    // Edit's mnemonic; the button clicks a moment later, as it shows itself pressed.
    QSignalSpy edited(units->findChild<QPushButton*>("cmdEdit"), &QPushButton::clicked);
    press(identifier, {Qt::Key_E});
    ASSERT_TRUE(!edited.isEmpty() || edited.wait(30000));
    ASSERT_TRUE(units->findChild<QPushButton*>("cmdSaveChanges")->isVisible());
    auto* comments = units->findChild<QLineEdit*>("txtVehicleDescription");
    press(comments, {Qt::Key_S, Qt::Key_Period, Qt::Key_Space});  // Save Changes has no mnemonic
    EXPECT_EQ(comments->text(), "Kept");
    auto* driver = units->findChild<QComboBox*>("cboDriver");
    press(driver, {Qt::Key_S, Qt::Key_Period});
    EXPECT_EQ(driver->currentText(), QString());
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].prompt.toStdString();
    units.reset();

    auto drivers = std::make_unique<frmEmployeeInfo>();
    drivers->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(drivers.get()));
    auto* number = drivers->findChild<QLineEdit*>("txtid");
    QSignalSpy added(drivers->findChild<QPushButton*>("cmdAdd"), &QPushButton::clicked);
    press(number, {Qt::Key_A});  // Add's mnemonic
    ASSERT_TRUE(!added.isEmpty() || added.wait(30000));
    ASSERT_TRUE(drivers->findChild<QPushButton*>("cmdSaveChanges")->isVisible());
    for (const char* name : {"txtid", "txtLastName", "txtCity"}) {
        auto* box = drivers->findChild<QLineEdit*>(QString::fromLatin1(name));
        press(box, {Qt::Key_S, Qt::Key_7});
        EXPECT_EQ(box->text(), QString()) << name;
    }
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].prompt.toStdString();
}

}  // namespace
