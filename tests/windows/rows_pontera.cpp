// Rows of pontera's windows: the start window and its About, the login, the
// export window with its type list and its field grid, the subject chooser,
// the calendar, the folder and file chooser, and the import window.
#include "tests/windows/WindowTable.h"

#include "core/LaunchToken.h"
#include "core/globals.h"
#include "export/ImportFileTarget.h"
#include "export/PonteraServices.h"
#include "export/frmExport.h"
#include "export/frmExportCalendar.h"
#include "export/frmFirst.h"
#include "export/frmGetPathAndFile.h"
#include "export/frmPonteraLogin.h"
#include "export/frmTrackSubjects.h"
#include "import/frmImport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTest>

namespace windowtable {

namespace {

// Pontera as orvane starts it: its settings name, the user, its database.
struct PonteraSession {
    bool open = false;
    PonteraSession()
    {
        pontera::gsIniFile = QStringLiteral("orvane.ini");
        pontera::gsUserID = QStringLiteral("1");
        pontera::psArgument = QStringLiteral("11");
        open = pontera::OpenExportDatabase();
        pontera::gbDatabaseOpen = open;
    }
    ~PonteraSession()
    {
        pontera::CloseExportDatabase();
        pontera::gbDatabaseOpen = false;
        pontera::gsIniFile.clear();
        pontera::gsUserID.clear();
        pontera::psArgument.clear();
        pontera::glSubjectTrackIDs.clear();
        pontera::glSubjectTrackID = 0;
    }
};

bool StartSession(Env& env) { return env.Keep(std::make_shared<PonteraSession>()).open; }

struct ChosenFile : pontera::ImportFileTarget {
    QString folder, name;
    void ShowChosenFile(const QString& f, const QString& n) override
    {
        folder = f;
        name = n;
    }
};

// The import window of the folder chooser's row.
ChosenFile* gChosen = nullptr;

// A real mouse click on an entry of a list of the window.
void ClickEntry(QWidget& window, const char* list, int entry)
{
    auto* view = Child<QListWidget>(window, list);
    if (!view || entry >= view->count()) return;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(view->item(entry)).center());
}

// What the calendar left for the export window once it closed.
std::function<std::string(Env&)> CalendarHandsBack(const char* date)
{
    return [date](Env&) -> std::string {
        if (pontera::gsCalendarDate == QLatin1String(date)) return {};
        return "the calendar handed back \"" + pontera::gsCalendarDate.toStdString() + "\", not \"" + date + "\"";
    };
}

// A data type chosen: the field grid replaces the type list.
std::string ShowsFieldGrid(Env&, QWidget& w)
{
    auto* grid = Child<QWidget>(w, "fpFields");
    auto* types = Child<QWidget>(w, "lstTables");
    if (!grid || !grid->isVisible()) return "the field grid is not shown";
    if (types && types->isVisible()) return "the type list is still shown";
    return {};
}

}  // namespace

std::vector<WindowCase> PonteraRows()
{
    std::vector<WindowCase> rows;
    // The start window: Exit is a menu command; no button closes it.
    rows.push_back({
        .name = "frmFirst_Start",
        .open = [](Env& env) -> QWidget* {
            qputenv(kLaunchTokenVariable, IssueLaunchToken());
            auto* window = new pontera::frmFirst;
            env.Keep(std::make_shared<PonteraSession>());
            if (window->Start(QStringLiteral("11,orvane.ini,TRUE,1")) != 0) {
                delete window;
                return nullptr;
            }
            return env.Show(window);
        },
        .titleBar = kTitleBarCloses,
        .enterButtons = {"cmdImport", "cmdTime"},
    });
    rows.push_back({
        .name = "frmAbout_Pontera",
        .open = [](Env& env) -> QWidget* { return env.Show(new pontera::frmAbout); },
        .escape = "cmdOk",
        .titleBar = kTitleBarAsEscape,
    });
    // Like orvane's start-up, the login's OK takes Enter from its boxes.
    rows.push_back({
        .name = "frmPonteraLogin_Login",
        .open = [](Env& env) -> QWidget* { return env.Show(new pontera::frmPonteraLogin); },
        .escape = "cmdCancel",
        .titleBar = kTitleBarAsEscape,
        .defaultButton = "cmdOK",
    });

    const auto exportWindow = [](bool chosen) {
        return [chosen](Env& env) -> QWidget* {
            if (!StartSession(env)) return nullptr;
            auto* window = env.Show(new pontera::frmExport);
            if (chosen) ClickEntry(*window, "lstTables", 0);
            return window;
        };
    };
    rows.push_back({
        .name = "frmExport_Types",
        .open = exportWindow(false),
        .escape = "cmdCancelClose",
        .titleBar = kTitleBarAsEscape,
        .enter = {{"lstTables", EnterRule::Chooses, ShowsFieldGrid, {Qt::Key_Home}}},
        .lists = {{"lstTables", 0, false, [](Env& env, QWidget& w, int) { return ShowsFieldGrid(env, w); }}},
    });
    rows.push_back({
        .name = "frmExport_Fields",
        .open = exportWindow(true),
        .escape = "cmdCancelClose",
        .titleBar = kTitleBarAsEscape,
    });
    rows.push_back({
        .name = "frmTrackSubjects_Subjects",
        .open = [](Env& env) -> QWidget* {
            if (!StartSession(env)) return nullptr;
            return env.Show(new pontera::frmTrackSubjects);
        },
        .escape = "cmdCancel",
        .titleBar = kTitleBarAsEscape,  // closing by the frame is Cancel
    });
    // The subject chosen before the dates has GPS data on the 5th (button 9:
    // January 2026 begins on a Thursday).
    const auto calendar = [](const char* mode, bool pick) {
        return [mode, pick](Env& env) -> QWidget* {
            if (!StartSession(env)) return nullptr;
            pontera::gsCalendarMode = QString::fromLatin1(mode);
            pontera::glSubjectTrackID = 1;
            auto* window = env.Show(
                new pontera::frmExportCalendar(QStringLiteral("GPSCoordinates"), 0, nullptr, QDate(2026, 1, 8)));
            if (pick) Press(*window, "cmdD_9");
            return window;
        };
    };
    rows.push_back({
        .name = "frmExportCalendar_Days",
        .open = calendar("Export-Start", false),
        .escape = "cmdCancel",
        .titleBar = {TitleBar::Closes, {}, CalendarHandsBack("00/00/0000")},
    });
    // A day picked: the close box hands it back, as OK does.
    rows.push_back({
        .name = "frmExportCalendar_Picked",
        .open = calendar("Export-Stop", true),
        .escape = "cmdCancel",
        .titleBar = {TitleBar::Closes, {}, CalendarHandsBack("01/05/2026")},
    });
    // A click on a file hands it to the import window and closes the chooser.
    rows.push_back({
        .name = "frmGetPathAndFile_ImportFile",
        .open = [](Env& env) -> QWidget* {
            env.Keep(std::make_shared<PonteraSession>());
            auto& target = env.Keep(std::make_shared<ChosenFile>());
            gChosen = &target;
            QFile::remove(env.File(QStringLiteral("import/pinpoints.txt")));
            QDir().mkpath(env.File(QStringLiteral("import")));
            QFile f(env.File(QStringLiteral("import/pinpoints.txt")));
            if (f.open(QIODevice::WriteOnly)) f.write("LocationName\r\n");
            auto* chooser = new pontera::frmGetPathAndFile(&target);
            chooser->SetDrives({{QStringLiteral("Work"), env.Folder(), true}});
            chooser->Dir1_Change(env.File(QStringLiteral("import")));
            return env.Show(chooser);
        },
        .escape = "cmdCancel",
        .titleBar = kTitleBarAsEscape,
        .lists = {{"File1", 0, true,
                   [](Env&, QWidget&, int) -> std::string {
                       if (!gChosen || gChosen->name != QLatin1String("pinpoints.txt"))
                           return "the import window was handed no file";
                       return {};
                   }}},
    });
    // The import window as far as the steps go: 1 the data type chosen, 2 a
    // file chosen, 3 the file read and waiting for the import.
    const auto importWindow = [](int steps) {
        return [steps](Env& env) -> QWidget* {
            if (!StartSession(env)) return nullptr;
            auto* window = env.Show(new pontera::frmImport);
            if (steps >= 1) ClickEntry(*window, "lstTables", 0);
            if (steps >= 2) {
                QFile f(env.File(QStringLiteral("pins.txt")));
                if (f.open(QIODevice::WriteOnly)) f.write("PinpointName\r\nFuel Stop\r\nScale House\r\n");
                f.close();
                env.fileAnswer = env.File(QStringLiteral("pins.txt"));
                Press(*window, "cmdGetFile");
                env.fileAnswer.clear();
            }
            if (steps >= 3) Press(*window, "cmdOk");
            return window;
        };
    };
    rows.push_back({
        .name = "frmImport_Types",
        .open = importWindow(0),
        .escape = "cmdCancel",
        .titleBar = kTitleBarCloses,
        .enter = {{"lstTables", EnterRule::Chooses, ShowsFieldGrid, {Qt::Key_Home}}},
        .lists = {{"lstTables", 0, false, [](Env& env, QWidget& w, int) { return ShowsFieldGrid(env, w); }}},
    });
    // The close box unloads the import window in every state.
    rows.push_back({.name = "frmImport_Fields", .open = importWindow(1), .escape = "cmdCancel", .titleBar = kTitleBarCloses});
    rows.push_back(
        {.name = "frmImport_FileChosen", .open = importWindow(2), .escape = "cmdCancel", .titleBar = kTitleBarCloses});
    // Read and waiting: the same button, captioned "Cancel", backs out of the
    // file; the close box does not.
    rows.push_back(
        {.name = "frmImport_Confirming", .open = importWindow(3), .escape = "cmdCancel", .titleBar = kTitleBarCloses});
    return rows;
}

}  // namespace windowtable
