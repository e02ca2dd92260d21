// The utility options window: what Apply and OK write into the utility
// object, the display-only boxes, the tabs and the status of the cleanup
// window.
#include "records_fixture.h"

#include "core/clsDBUtil.h"
#include "platform/ini/IniFile.h"
#include "records/UtilityOptions.h"
#include "records/frmMain.h"
#include "records/frmOptions.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

namespace {
// Fixture that writes the current database folder and name into the PRIMARY section as Field1 and
// Field2, then opens frmOptions with a file picker the test can replace.
class OptionsTest : public RecordsDbTest {
protected:
    void SetUp() override
    {
        RecordsDbTest::SetUp();
        // Field1 holds the folder and Field2 the file name, matching the values that the load test
        // expects to see.
        PutOneIniKey("PRIMARY", "Field1", gsDBFolder);
        PutOneIniKey("PRIMARY", "Field2", gsDBName);
    }

    std::unique_ptr<frmOptions> Open(frmOptions::FilePicker picker = {})
    {
        // With no picker given, the default returns an empty path, so no test shows a real file
        // dialog.
        if (!picker) picker = [](const QString&, const QString&, const QString&) { return QString(); };
        auto w = std::make_unique<frmOptions>(nullptr, picker);
        w->show();
        return w;
    }
    static QLineEdit* E(QWidget& w, const char* name) { return w.findChild<QLineEdit*>(name); }
    static QPushButton* B(QWidget& w, const char* name) { return w.findChild<QPushButton*>(name); }
    static QCheckBox* C(QWidget& w, const char* name) { return w.findChild<QCheckBox*>(name); }
    // Several buttons share the object name cmdShowFiles; they are told apart by their integer
    // "Index" property, and the result is nullptr when no button has that index.
    static QPushButton* ShowFiles(QWidget& w, int index)
    {
        for (auto* b : w.findChildren<QPushButton*>("cmdShowFiles"))
            if (b->property("Index").toInt() == index) return b;
        return nullptr;
    }
    QString Log()
    {
        QString text = LogText();
        // Turns each line break and the indentation after it into one space, so a message wrapped
        // over lines such as "New\n    Parameters" can be matched as "New Parameters".
        text.replace(QRegularExpression("\\r?\\n\\s+"), " ");
        return text;
    }
};
// A fresh window shows the seeded name and folder, "Default" for the settings file and "None" for
// both error boxes, with logging on and Apply disabled.
TEST_F(OptionsTest, LoadsFromAFreshUtilityObject)
{
    auto w = Open();
    EXPECT_EQ(E(*w, "txtDbName")->text(), gsDBName);
    EXPECT_EQ(E(*w, "txtDbLocation")->text(), gsDBFolder);
    EXPECT_EQ(E(*w, "txtIniFile")->text(), "Default");
    EXPECT_EQ(E(*w, "txtErrorNum")->text(), "None");
    EXPECT_EQ(E(*w, "txtErrorMsg")->text(), "None");
    EXPECT_TRUE(C(*w, "chkUseLog")->isChecked());
    EXPECT_FALSE(B(*w, "cmdApply")->isEnabled());
}

TEST_F(OptionsTest, PickedDatabaseIsKeptAndTheIniNameUntouched)
{
    const QString other = m_ws.File("other.db");
    // The picker checks that it was asked for a database with a *.db filter, then answers with
    // other.db in the workspace.
    auto w = Open([&](const QString& title, const QString&, const QString& filter) {
        EXPECT_EQ(title, "Locate Database");
        EXPECT_TRUE(filter.contains("*.db"));
        return other;
    });
    // Index 0 is the database picker; after a pick the settings-file box shows "None".
    ShowFiles(*w, 0)->click();
    EXPECT_EQ(E(*w, "txtIniFile")->text(), "None");
    B(*w, "CMDOK")->click();
    // OK splits the picked path into the bare file name and the workspace folder with a trailing
    // "/", and leaves IniName empty.
    EXPECT_EQ(goDBUtil->DBName, "other.db");
    EXPECT_EQ(goDBUtil->DBLocation, m_ws.Path() + "/");
    EXPECT_EQ(goDBUtil->IniName, "");
}

TEST_F(OptionsTest, AnotherSettingsFileIsReadAndLogged)
{
    const QString ini = m_ws.File("second.ini");
    // This file uses the section name "Primary", while SetUp writes "PRIMARY".
    PutOneIniKey("Primary", "Field1", "/data/second", ini);
    PutOneIniKey("Primary", "Field2", "second.mdb", ini);
    auto w = Open();
    E(*w, "txtIniFile")->setText(ini);
    // A disabled QPushButton ignores click(), so Apply has to be enabled before it is clicked.
    w->EnableApplyButton();
    B(*w, "cmdApply")->click();
    EXPECT_EQ(E(*w, "txtDbName")->text(), "second.mdb");
    // The folder read from the second file, "/data/second", is shown with a "/" added.
    EXPECT_EQ(E(*w, "txtDbLocation")->text(), "/data/second/");
    EXPECT_TRUE(Log().contains("Database settings changed. New Parameters: "));
    EXPECT_FALSE(B(*w, "cmdApply")->isEnabled());
    // Cleared: back to the program's own file.
    E(*w, "txtIniFile")->clear();
    // Apply is disabled again after the first apply, so it is enabled by hand before the second
    // click.
    B(*w, "cmdApply")->setEnabled(true);
    B(*w, "cmdApply")->click();
    // An empty box falls back to the program's own file: the box shows "Default", IniName is
    // empty, and the name comes back from what SetUp wrote.
    EXPECT_EQ(E(*w, "txtIniFile")->text(), "Default");
    EXPECT_EQ(goDBUtil->IniName, "");
    EXPECT_EQ(E(*w, "txtDbName")->text(), gsDBName);
}

// Runs ApplyUtilitySettings directly on a utility object, without a window.
TEST(UtilityOptionsApply, FolderGetsItsSeparator)
{
    struct Case { const char* location; const char* name; const char* result; };
    // Traced: "/data" with "a.db" gets a "/" added; "/data/" keeps its one "/"; a name starting
    // with "/" leaves "/data" bare; "C:\db\" keeps its backslash; an empty folder stays empty.
    for (const Case c : {Case{"/data", "a.db", "/data/"}, Case{"/data/", "a.db", "/data/"},
                         Case{"/data", "/a.db", "/data"}, Case{"C:\\db\\", "a.db", "C:\\db\\"},
                         Case{"", "a.db", ""}}) {
        // Each case starts from a new utility object, so no case sees what an earlier case
        // applied.
        clsDBUtil util(QStringLiteral("/db x.db"));
        UtilityOptionsForm form = OptionsFromUtil(util);
        form.dbLocation = c.location;
        form.dbName = c.name;
        ApplyUtilitySettings(util, form);
        EXPECT_EQ(util.DBLocation, QString::fromLatin1(c.result)) << c.location;
    }
}

// The two display-only boxes end in fixed states after a click, while chkUseLog enables Apply and
// switches NoLog, and the log's last line records the change.
TEST_F(OptionsTest, DisplayOnlyBoxesAndLogging)
{
    auto w = Open();
    C(*w, "chkAutoExec")->click();
    C(*w, "chkSuccess")->click();
    EXPECT_FALSE(C(*w, "chkAutoExec")->isChecked());
    EXPECT_TRUE(C(*w, "chkSuccess")->isChecked());
    C(*w, "chkUseLog")->click();
    EXPECT_TRUE(B(*w, "cmdApply")->isEnabled());
    B(*w, "cmdApply")->click();
    EXPECT_TRUE(goDBUtil->NoLog);
    EXPECT_TRUE(Log().trimmed().endsWith("Logging is Off"));
    C(*w, "chkUseLog")->click();
    B(*w, "cmdApply")->click();
    EXPECT_FALSE(goDBUtil->NoLog);
    EXPECT_TRUE(Log().trimmed().endsWith("Logging is On"));
}

TEST_F(OptionsTest, CtrlTabWrapsAndCancelAppliesNothing)
{
    auto w = Open();
    auto* tabs = w->findChild<QTabWidget*>("tbsOptions");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), "Other");
    // Ctrl+Tab from a box on the first tab moves to the second; sent again to the window, it wraps
    // from the last tab back to the first.
    QTest::keyClick(E(*w, "txtDbName"), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), 1);
    QTest::keyClick(w.get(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), 0);
    E(*w, "txtDbName")->setText("changed.db");
    // After Cancel, the name typed into the box has not reached goDBUtil.
    B(*w, "cmdCancel")->click();
    EXPECT_EQ(goDBUtil->DBName, gsDBName);
}

TEST_F(OptionsTest, ShowParametersActsOnAnOpenCleanupWindow)
{
    // The cleanup window is built after the host's databases are closed, on a utility object made
    // from an empty string.
    host.CloseDatabases();
    goDBUtil = std::make_shared<clsDBUtil>(QString());
    frmMain cleanup(host);
    cleanup.show();
    auto w = Open();
    // Checking the box replaces the cleanup window's status with its parameter report; unchecking
    // it brings back the Begin prompt.
    C(*w, "chkShowParameters")->click();
    EXPECT_TRUE(cleanup.StatusText().startsWith("No command line switches"));
    C(*w, "chkShowParameters")->click();
    EXPECT_TRUE(cleanup.StatusText().startsWith("Click the 'Begin' button"));
    cleanup.close();
}

TEST_F(OptionsTest, Screenshot)
{
    auto w = Open();
    // Sample values, set only for the picture.
    E(*w, "txtDbLocation")->setText("/home/user/Orvane/DB/");
    E(*w, "txtDbName")->setText("tracking.db");
    EXPECT_TRUE(SaveScreenshot(w.get(), "utility-options.png"));
}

}  // namespace
