// Employees that pontera imports are drivers like those entered by hand:
// every list of drivers in the main program offers them, and a unit
// assigned to one, chosen or typed by name, stores that employee's number.
#include "core/EmployeeDrivers.h"
#include "core/MessageBox.h"
#include "export/PonteraServices.h"
#include "import/frmImport.h"
#include "mapwindow/Primary.h"
#include "mapwindow/TrackDisplay.h"
#include "records/frmEmployeeInfo.h"
#include "records/frmVehicle.h"
#include "reports/ReportLists.h"
#include "tests/unitlink/UnitFixture.h"
#include "unitlink/frmTrackerMaintenance.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class ImportedDriversTest : public UnitFixture {
protected:
    void SetUp() override
    {
        UnitFixture::SetUp();
        const QString path = workspace.File(QStringLiteral("tracking.db"));
        QString error;
        ASSERT_TRUE(testsupport::MakeSchemaDatabase(path, &error)) << error.toStdString();
        gsDBFolder = workspace.Path() + QStringLiteral("/");
        gsDBName = QStringLiteral("tracking.db");
        gsDBPassword = kDefaultDBPassword;
        goDAO = std::make_shared<cDAO>();
        ASSERT_TRUE(goDAO->DB_Connect(path, QString(), QStringLiteral("Admin"), gsDBPassword));
        goDatabase = goDAO->Db;
        // Pontera in full mode on the same database, named in its settings.
        ASSERT_EQ(PutOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("Field1"), gsDBFolder,
                               QVariant(pontera::kFullModeIniFile)),
                  QString());
        ASSERT_EQ(PutOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("Field2"), gsDBName,
                               QVariant(pontera::kFullModeIniFile)),
                  QString());
        pontera::gsIniFile = pontera::kFullModeIniFile;
        pontera::gsUserID = QStringLiteral("1");
        pontera::gbDatabaseOpen = true;
    }
    void TearDown() override
    {
        pontera::gsIniFile.clear();
        pontera::gsUserID.clear();
        pontera::gbDatabaseOpen = false;
        goDatabase.reset();
        if (goDAO) goDAO->DB_Close();
        goDAO.reset();
        UnitFixture::TearDown();
    }
    void Exec(const QString& sql, const db::Params& params = {})
    {
        ASSERT_TRUE(goDatabase->Execute(sql, params)) << sql.toStdString() << ": "
                                                      << goDatabase->LastErrorText().toStdString();
    }
    qlonglong Count(const QString& sql, const db::Params& params = {})
    {
        return goDatabase->Scalar(sql, params).toLongLong();
    }
    // The import window's steps: data type, file, OK, Import to Database.
    void ImportEmployees(const QByteArray& lines)
    {
        ASSERT_TRUE(workspace.WriteFile(QStringLiteral("employees.txt"), lines));
        pontera::frmImport window;
        window.ShowTableFields(QStringLiteral("Employee Data"));
        window.ShowChosenFile(workspace.Path() + QStringLiteral("/"), QStringLiteral("employees.txt"));
        window.cmdOk_Click();
        window.cmdImportToDB_Click();
        ASSERT_EQ(window.StatusText(), QStringLiteral("Importing File ''employees.txt'' Completed Successfully"));
    }
    static QStringList Texts(const QComboBox& box)
    {
        QStringList texts;
        for (int i = 0; i < box.count(); ++i) texts << box.itemText(i);
        return texts;
    }
    static QList<qlonglong> Numbers(const QComboBox& box)
    {
        QList<qlonglong> numbers;
        for (int i = 0; i < box.count(); ++i) numbers << box.itemData(i).toLongLong();
        return numbers;
    }
    template <class T = QWidget>
    static T* Find(QWidget& w, const char* name)
    {
        auto* found = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Add a Unit as the user works it: the identifier and the driver typed,
    // Add clicked, with the unit connected.
    std::unique_ptr<frmTrackerMaintenance> OpenAddAUnit()
    {
        gsUnitMaintMode = QStringLiteral("mnuAddKorvTrack");
        gsUnitMaintCaption.clear();
        auto w = std::make_unique<frmTrackerMaintenance>(QStringLiteral("Add a Unit"), nullptr);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
    void AddUnitTypingTheDriver(frmTrackerMaintenance& w, const QString& identifier, const QString& driver)
    {
        QTest::keyClicks(Find<QLineEdit>(w, "txtUniqueIdentifier"), identifier);
        QLineEdit* driverBox = Find<QComboBox>(w, "cboDriver")->lineEdit();
        QTest::keyClicks(driverBox, driver);
        ASSERT_EQ(driverBox->text(), driver);
        QTest::mouseClick(Find<QPushButton>(w, "cmdSetTrackerInfo"), Qt::LeftButton);
    }

    static UnitSimulator::Options Unit(const QByteArray& serial)
    {
        UnitSimulator::Options options;
        options.identity.serial = serial;
        options.identity.version = "3.9";
        options.identity.rateSeconds = 10;
        return options;
    }

    void ExpectOnlyTheUnitAddedBox() const
    {
        for (const auto& box : boxes.shown) {
            if (box.prompt != QStringLiteral("This unit has been added.\r\nYou may begin collecting data now!"))
                ADD_FAILURE() << box.prompt.toStdString();
        }
    }

    MsgBoxRecorder boxes;
};

// Dana Reyes entered by hand, numbered between Kim Doe and Lee Roe of the
// imported roster.
TEST_F(ImportedDriversTest, EveryListOfDriversOffersTheImportedOnesAndAUnitStoresTheirNumber)
{
    Exec("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (4, 'Dana Reyes')");
    ImportEmployees("EmployeeNumber,LastName,FirstName\r\n2,Doe,Kim\r\n7,Roe,Lee\r\n");
    EXPECT_EQ(goDatabase->Scalar("SELECT group_concat(Name, '|') FROM (SELECT Name FROM EmployeeInfo ORDER BY "
                                 "EmployeeNumber)").toString(),
              QStringLiteral("Kim Doe|Dana Reyes|Lee Roe"));
    const QStringList offered = {"", "Kim Doe", "Dana Reyes", "Lee Roe"};

    // Add a Unit offers all three; Kim typed by name is Kim, not a new employee.
    StartUnit(Unit("KT777"));
    {
        auto add = OpenAddAUnit();
        auto* drivers = Find<QComboBox>(*add, "cboDriver");
        EXPECT_EQ(Texts(*drivers), offered);
        EXPECT_EQ(Numbers(*drivers), QList<qlonglong>({0, 2, 4, 7}));
        AddUnitTypingTheDriver(*add, QStringLiteral("Van 9"), QStringLiteral("Kim Doe"));
    }
    EXPECT_EQ(Count("SELECT DriverNumber FROM VehicleInfo WHERE VehicleIdentifier = 'Van 9'"), 2);
    EXPECT_EQ(Count("SELECT count(*) FROM EmployeeInfo"), 3);

    // The Unit View shows Kim as the unit's driver and offers all three; Lee
    // typed by name is Lee.
    {
        frmVehicle view;
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        auto* drivers = Find<QComboBox>(view, "cboDriver");
        EXPECT_EQ(Texts(*drivers), offered);
        EXPECT_EQ(drivers->currentText(), QStringLiteral("Kim Doe"));
        QTest::mouseClick(Find<QPushButton>(view, "cmdEdit"), Qt::LeftButton);
        QLineEdit* driverBox = drivers->lineEdit();
        driverBox->setFocus();
        testsupport::SendControlKey(driverBox, 'a');
        QTest::keyClicks(driverBox, QStringLiteral("Lee Roe"));
        ASSERT_EQ(drivers->currentText(), QStringLiteral("Lee Roe"));
        QTest::mouseClick(Find<QPushButton>(view, "cmdSaveChanges"), Qt::LeftButton);
    }
    EXPECT_EQ(Count("SELECT DriverNumber FROM VehicleInfo WHERE VehicleIdentifier = 'Van 9'"), 7);
    EXPECT_EQ(Count("SELECT count(*) FROM EmployeeInfo"), 3);

    // Each drove the unit: the map's subjects and the reports' lists name all three.
    const qlonglong van = Count("SELECT VehicleNumber FROM VehicleInfo WHERE VehicleIdentifier = 'Van 9'");
    for (const qlonglong employee : {2, 4, 7})
        Exec("INSERT INTO EmployeeTrackActivity (TrackID, EmployeeNumber, VehicleNumber, TrackingDate) "
             "VALUES (?, ?, ?, 20260105)",
             {employee, employee, van});
    {
        gsSystemPath = workspace.Path() + QStringLiteral("/");
        Primary map;
        map.SetZelkMapDB(goDatabase);
        EXPECT_FALSE(map.Tracks()->LoadTrackingSubjectList());
        QStringList subjects;
        for (int i = 0; i < map.Tracks()->lstTrackingSubject()->count(); ++i)
            subjects << map.Tracks()->lstTrackingSubject()->item(i)->text();
        EXPECT_EQ(subjects, QStringList({"Van 9 - Kim Doe", "Van 9 - Dana Reyes", "Van 9 - Lee Roe"}));
    }
    std::atomic<bool> cancel{false};
    cReportLists reports(cancel);
    reports.ProgramName = QStringLiteral("orvane");
    const auto texts = [](const std::vector<ReportListEntry>& list) {
        QStringList out;
        for (const ReportListEntry& e : list) out << e.Text;
        return out;
    };
    reports.loadaoObject(true, -1);
    EXPECT_EQ(texts(reports.Vehicles), QStringList({"Van 9 - Dana Reyes  ID#: 4", "Van 9 - Kim Doe  ID#: 2",
                                                    "Van 9 - Lee Roe  ID#: 7"}));
    reports.loadaoObject(false, -1);
    EXPECT_EQ(texts(reports.Vehicles), QStringList({"Van 9 - Lee Roe 7"}));
    reports.LoadlstTrackingSubject(true, -1);
    EXPECT_EQ(texts(reports.Subjects), QStringList({" All Employees", "Dana Reyes", "Kim Doe", "Lee Roe"}));
    reports.LoadlstTrackingSubject(false, -1);
    EXPECT_EQ(texts(reports.Subjects), QStringList({" All Employees", "Dana Reyes", "Kim Doe", "Lee Roe"}));
    ExpectOnlyTheUnitAddedBox();
}

// How the driver box of Add a Unit is worked: an entry picked with the mouse
// or the keys (taken by its employee, not its text), or a name typed.
struct DriverAction {
    enum Kind { Mouse, Keys, Typed, KeysThenTyped } kind;
    long employee = 0;  // the entry picked
    QString text;       // typed
};

void TypeOver(QComboBox& box, const QString& text)
{
    box.lineEdit()->setFocus();
    testsupport::SendControlKey(box.lineEdit(), 'a');
    QTest::keyClicks(box.lineEdit(), text);
}

// The unit stores the driver the user chose: an entry picked is that
// employee, whatever other employee shares its name (Kim Doe typed once in
// Add a Unit, then imported with the roster), the "no driver" employee -99
// and names with characters a typed name may not hold included; a typed name
// finds the one employee it names (cut as a Name is stored), is refused when
// several share it, and only a name nobody has makes a new employee.
TEST_F(ImportedDriversTest, AddAUnitStoresTheDriverChosen)
{
    StartUnit(Unit("KT800"));
    {
        auto add = OpenAddAUnit();
        AddUnitTypingTheDriver(*add, QStringLiteral("Van 1"), QStringLiteral("Kim Doe"));
    }
    ASSERT_EQ(Count("SELECT DriverNumber FROM VehicleInfo WHERE VehicleIdentifier = 'Van 1'"), 1);
    // 31 characters as first and last name: stored as its first 30.
    ImportEmployees("EmployeeNumber,LastName,FirstName\r\n2,Doe,Kim\r\n3,Featherstonehaughwell,Alexandra\r\n");
    const QString longName = QStringLiteral("Alexandra Featherstonehaughwell");
    ASSERT_EQ(longName.size(), 31);
    ASSERT_EQ(goDatabase->Scalar("SELECT Name FROM EmployeeInfo WHERE EmployeeNumber = 3").toString(), longName.left(30));
    Exec("INSERT INTO EmployeeInfo (EmployeeNumber, Name) VALUES (-99, 'Vehicle Only'), (8, ?), (9, ?)",
         {QStringLiteral("Sean O'Neil"), QStringLiteral("Ann-Marie Cole")});
    const QString several = QStringLiteral("More than one employee is named Kim Doe.\r\nPlease pick the driver from the list.");

    struct Case {
        const char* name;
        DriverAction action;
        qlonglong stored;      // the unit's DriverNumber; 0 with refused
        bool refused = false;  // no unit added, the user asked to pick
        int newEmployees = 0;
    };
    const Case cases[] = {
        {"the Kim Doe typed first, by mouse", {DriverAction::Mouse, 1, {}}, 1},
        {"the imported Kim Doe, by keys", {DriverAction::Keys, 2, {}}, 2},
        {"the imported Kim Doe, by mouse", {DriverAction::Mouse, 2, {}}, 2},
        {"no driver", {DriverAction::Mouse, -99, {}}, -99},
        {"an apostrophe", {DriverAction::Mouse, 8, {}}, 8},
        {"a hyphen", {DriverAction::Keys, 9, {}}, 9},
        {"a long name typed whole", {DriverAction::Typed, 0, longName}, 3},
        {"a long name typed as stored", {DriverAction::Typed, 0, longName.left(30)}, 3},
        {"a shared name typed", {DriverAction::Typed, 0, QStringLiteral("Kim Doe")}, 0, true},
        {"a shared name typed in other letters", {DriverAction::Typed, 0, QStringLiteral("kim doe")}, 0, true},
        {"an entry picked, then its name typed over it", {DriverAction::KeysThenTyped, 2, QStringLiteral("Kim Doe")}, 0, true},
        {"a new name typed", {DriverAction::Typed, 0, QStringLiteral("Ada Quill")}, 10, false, 1},
    };
    int unit = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString identifier = QStringLiteral("Van %1").arg(10 + unit);
        StartUnit(Unit("KT9" + QByteArray::number(unit++)));
        const qlonglong employees = Count("SELECT count(*) FROM EmployeeInfo");
        boxes.shown.clear();
        {
            auto add = OpenAddAUnit();
            QTest::keyClicks(Find<QLineEdit>(*add, "txtUniqueIdentifier"), identifier);
            auto* drivers = Find<QComboBox>(*add, "cboDriver");
            const int entry = drivers->findData(qlonglong(c.action.employee));
            switch (c.action.kind) {
            case DriverAction::Mouse:
                ASSERT_GT(entry, 0);
                ASSERT_TRUE(testsupport::PickComboEntryWithMouse(*drivers, entry));
                break;
            case DriverAction::Keys:
                ASSERT_GT(entry, 0);
                ASSERT_TRUE(testsupport::PickComboEntryWithKeys(*drivers, entry));
                break;
            case DriverAction::KeysThenTyped:
                ASSERT_TRUE(testsupport::PickComboEntryWithKeys(*drivers, entry));
                TypeOver(*drivers, c.action.text);
                break;
            case DriverAction::Typed:
                TypeOver(*drivers, c.action.text);
                break;
            }
            QTest::mouseClick(Find<QPushButton>(*add, "cmdSetTrackerInfo"), Qt::LeftButton);
            if (c.refused) {
                EXPECT_TRUE(drivers->hasFocus());
                // Picked from the list then, the driver is that entry.
                ASSERT_TRUE(testsupport::PickComboEntryWithMouse(*drivers, drivers->findData(qlonglong(2))));
                QTest::mouseClick(Find<QPushButton>(*add, "cmdSetTrackerInfo"), Qt::LeftButton);
            }
        }
        QStringList prompts;
        for (const auto& box : boxes.shown) prompts << box.prompt;
        QStringList expected;
        if (c.refused) expected << several;
        expected << QStringLiteral("This unit has been added.\r\nYou may begin collecting data now!");
        EXPECT_EQ(prompts, expected);
        EXPECT_EQ(Count("SELECT DriverNumber FROM VehicleInfo WHERE VehicleIdentifier = ?", {identifier}),
                  c.refused ? 2 : c.stored);
        EXPECT_EQ(Count("SELECT count(*) FROM EmployeeInfo"), employees + c.newEmployees);
    }
    EXPECT_EQ(Count("SELECT count(*) FROM EmployeeInfo WHERE Name = 'Kim Doe'"), 2);
    EXPECT_EQ(goDatabase->Scalar("SELECT Name FROM EmployeeInfo WHERE EmployeeNumber = 10").toString(),
              QStringLiteral("Ada Quill"));
}

// First and last name at their import limits (20 and 30 characters) make
// more than Driver Records holds (30): the Name is cut there, Driver
// Records shows it whole, and typed whole in Assigned To it is found.
TEST_F(ImportedDriversTest, ANameAtItsLimitIsShownWholeAndFoundWhenTyped)
{
    const QString first = QStringLiteral("Maximilianalexandria");            // 20
    const QString last = QStringLiteral("Featherstonehaughwilloughbyson");   // 30
    ImportEmployees("EmployeeNumber,LastName,FirstName\r\n5," + last.toLatin1() + "," + first.toLatin1() + "\r\n");
    const QString name = first + QLatin1Char(' ') + last.left(9);
    ASSERT_EQ(name.size(), kEmployeeNameLength);
    EXPECT_EQ(goDatabase->Scalar("SELECT Name FROM EmployeeInfo WHERE EmployeeNumber = 5").toString(), name);
    {
        frmEmployeeInfo records;
        records.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&records));
        EXPECT_EQ(Find<QLineEdit>(records, "txtid")->text(), QStringLiteral("5"));
        EXPECT_EQ(Find<QLineEdit>(records, "txtLastName")->text(), name);
    }
    StartUnit(Unit("KT778"));
    {
        auto add = OpenAddAUnit();
        EXPECT_EQ(Texts(*Find<QComboBox>(*add, "cboDriver")), QStringList({QString(), name}));
        AddUnitTypingTheDriver(*add, QStringLiteral("Van 10"), name);
    }
    EXPECT_EQ(Count("SELECT DriverNumber FROM VehicleInfo WHERE VehicleIdentifier = 'Van 10'"), 5);
    EXPECT_EQ(Count("SELECT count(*) FROM EmployeeInfo"), 1);
    ExpectOnlyTheUnitAddedBox();
}

}  // namespace
