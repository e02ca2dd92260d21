// Rows of the records and administration windows: Unit View and Driver
// Records in each of their states, the utilities, purge, user name and
// password windows and About.
#include "tests/windows/WindowTable.h"

#include "core/MessageBox.h"
#include "core/globals.h"
#include "records/RecordsHost.h"
#include "tests/records/records_fixture.h"
#include "records/frmAbout.h"
#include "records/frmChangeUserNamePassword.h"
#include "records/frmDatabasePurge.h"
#include "records/frmEmployeeInfo.h"
#include "records/frmMain.h"
#include "records/frmOptions.h"
#include "records/frmVehicle.h"

#include <QDate>

namespace windowtable {

namespace {

// Each call keeps a new FakeRecordsHost, so every window opened with Host gets its own host.
RecordsHost& Host(Env& env) { return env.Keep(std::make_shared<FakeRecordsHost>()); }

// Returns an opener that shows a new Window and then presses each named button in order;
// {"cmdEdit"} shows the window and presses Edit, while {} only shows it.
template <class Window>
std::function<QWidget*(Env&)> RecordWindow(std::initializer_list<const char*> presses)
{
    // Copied into a vector because the initializer_list's array ends with this call, while the
    // lambda runs later.
    std::vector<const char*> buttons(presses);
    return [buttons](Env& env) -> QWidget* {
        auto* window = env.Show(new Window);
        for (const char* b : buttons) Press(*window, b);
        return window;
    };
}

// Answers No to the cancel question, so Escape while editing or adding leaves the record being
// edited.
const Answer kKeepEditing{"Cancel Changes?", vbNo};

}  // namespace

std::vector<WindowCase> RecordRows()
{
    std::vector<WindowCase> rows;
    rows.push_back({
        .name = "frmVehicle_Browse",
        .open = RecordWindow<frmVehicle>({}),
        .escape = "cmdClose",
        .titleBar = kTitleBarAsEscape,
    });
    // In Edit, Enter in the driver box moves on to the next field; Escape asks before giving up
    // the edit.
    rows.push_back({
        .name = "frmVehicle_Edit",
        .open = RecordWindow<frmVehicle>({"cmdEdit"}),
        .escape = "cmdCancel",
        .escapeAsks = {kKeepEditing},
        .titleBar = kTitleBarAsEscape,
        .enter = {{"cboDriver", EnterRule::MovesOn}},
    });
    rows.push_back({
        .name = "frmVehicle_Search",
        .open = RecordWindow<frmVehicle>({"cmdSearch"}),
        .escape = "cmdCancelCrit",
        .titleBar = kTitleBarAsEscape,
    });

    rows.push_back({
        .name = "frmEmployeeInfo_Browse",
        .open = RecordWindow<frmEmployeeInfo>({}),
        .escape = "cmdClose",
        .titleBar = kTitleBarAsEscape,
    });
    rows.push_back({
        .name = "frmEmployeeInfo_Edit",
        .open = RecordWindow<frmEmployeeInfo>({"cmdEdit"}),
        .escape = "cmdCancel",
        .escapeAsks = {kKeepEditing},
        .titleBar = kTitleBarAsEscape,
        .enter = {{"txtid", EnterRule::MovesOn}},
    });
    // Add behaves like Edit: the same question on Escape and the same Enter rule for the id box.
    rows.push_back({
        .name = "frmEmployeeInfo_Add",
        .open = RecordWindow<frmEmployeeInfo>({"cmdAdd"}),
        .escape = "cmdCancel",
        .escapeAsks = {kKeepEditing},
        .titleBar = kTitleBarAsEscape,
        .enter = {{"txtid", EnterRule::MovesOn}},
    });
    rows.push_back({
        .name = "frmEmployeeInfo_Search",
        .open = RecordWindow<frmEmployeeInfo>({"cmdSearch"}),
        .escape = "cmdCancelCrit",
        .titleBar = kTitleBarAsEscape,
    });

    // The records host is given by reference, so Host keeps it alive in env for the window's life.
    rows.push_back({
        .name = "frmMain_Cleanup",
        .open = [](Env& env) -> QWidget* { return env.Show(new frmMain(Host(env))); },
        .escape = "cmdExit",
        .titleBar = kTitleBarAsEscape,
    });
    rows.push_back({
        .name = "frmOptions_Settings",
        .open = [](Env& env) -> QWidget* {
            // Passed a callback that returns an empty QString whatever three strings it gets.
            return env.Show(new frmOptions(nullptr, [](const QString&, const QString&, const QString&) { return QString(); }));
        },
        .escape = "cmdCancel",
        .titleBar = kTitleBarAsEscape,
    });
    rows.push_back({
        .name = "frmDatabasePurge_Days",
        .open = [](Env& env) -> QWidget* {
            // Passed a function that returns a fixed date in place of today, so the purge's days
            // do not depend on when the test runs.
            return env.Show(new frmDatabasePurge(Host(env), nullptr, [] { return QDate(2026, 6, 1); }));
        },
        .escape = "cmdClose",
        .titleBar = kTitleBarAsEscape,
    });
    // Two rows from one loop; mode points at a string literal, so capturing the pointer by value
    // stays valid.
    for (const char* mode : {"UserName", "Password"}) {
        rows.push_back({
            .name = std::string("frmChangeUserNamePassword_") + mode,
            .open = [mode](Env& env) -> QWidget* {
                // The globals are set before Form_Load reads them; each row sets them again since
                // an earlier row may have changed them.
                gsChangeMode = QString::fromLatin1(mode);
                glEditUserID = 1;
                gsEditUserName = QStringLiteral("admin");
                auto* window = new frmChangeUserNamePassword;
                // A failed Form_Load deletes the window unshown and returns nullptr instead of a
                // window.
                if (!window->Form_Load()) {
                    delete window;
                    return nullptr;
                }
                return env.Show(window);
            },
            .escape = "cmdCancel",
            .titleBar = kTitleBarAsEscape,
        });
    }
    // The password prompt has no Cancel or Close button: Escape does nothing.
    rows.push_back({
        .name = "frmLogin_Password",
        .open = [](Env& env) -> QWidget* { return env.Show(new frmLogin); },
        .titleBar = kTitleBarCloses,
    });
    // About's one button closes it.
    rows.push_back({
        .name = "frmAbout_Orvane",
        .open = [](Env& env) -> QWidget* { return env.Show(new frmAbout(Host(env))); },
        .escape = "cmdOK",
        .titleBar = kTitleBarAsEscape,
    });
    return rows;
}

}  // namespace windowtable
