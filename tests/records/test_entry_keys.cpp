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

}  // namespace
