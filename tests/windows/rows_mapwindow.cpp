// Rows of the map window's windows: start-up and intro, the main window (and
// its pinpoint list), the speed legend, the query dialog in its four modes,
// the backup progress, and the street map's own find and route dialogs.
#include "tests/windows/WindowTable.h"

#include "core/MessageBox.h"
#include "core/globals.h"
#include "locations/cMapLocations.h"
#include "mapwindow/BackupProgressWindow.h"
#include "mapwindow/Primary.h"
#include "mapwindow/ReportWindowLink.h"
#include "mapwindow/frmSpeed.h"
#include "mapwindow/frmSplash.h"
#include "mapwindow/frmSplash1.h"
#include "mapwindow/frmTrackingParameters.h"
#include "platform/streetmap/cCoordinateDialog.h"
#include "platform/streetmap/cFindDialog.h"
#include "platform/streetmap/cRouteDialog.h"
#include "platform/streetmap/cStreetMap.h"

#include <QAbstractButton>
#include <QDate>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <cmath>

namespace windowtable {

namespace {

// The test town's street data, found under ORV_SOURCE_DIR at build time; OpenMainWindow and
// TownMap both point the map's first data folder here, so every map in these rows loads the same
// streets.
const QString kMapData = QStringLiteral(ORV_SOURCE_DIR "/tests/platform/streetmap/data");

// The report window as the query dialog sees it in the report modes.
class QueryReportLink : public ReportWindowLink {
public:
    // Fixed answers, so in a report mode the dialog always sees report 2 at position 2 without a
    // real report window behind it.
    std::optional<long> CurrentReportID() override { return 2; }
    int CurrentReportPosition() override { return 2; }
    void SetMaxSpeedText(const QString&) override {}
    // Counts calls instead of loading anything; HandsNothingBack fails the row if this count is
    // not zero after the frame close.
    void LoadTrackingParameters() override { ++loads; }
    int loads = 0;
};

// Installs the stub link when built and clears the global link when destroyed; kept in env, it
// stays installed for the row's run, and afterwards the global does not point at a destroyed
// object.
struct ReportLinkInstalled {
    QueryReportLink link;
    ReportLinkInstalled() { SetReportWindowLink(&link); }
    ~ReportLinkInstalled() { SetReportWindowLink(nullptr); }
};

// The main window on the test town's map, with the locations part installed.
Primary* OpenMainWindow(Env& env)
{
    // Unlike TownMap's map, this one belongs to the window; it gets a fixed 900 by 600 size and
    // the global database before its map is set up.
    auto* window = new Primary;
    window->SetZelkMapDB(goDatabase);
    window->resize(900, 600);
    streetmap::cStreetMap* map = window->ZelkMap();
    // Same order as TownMap: cache off and data folder set before FinishLoading, then the zoom
    // level is set on the loaded map.
    map->SetCacheEnabled(false);
    map->SetDataFolder1(kMapData);
    map->FinishLoading();
    map->SetZoomLevel(12);
    // Installed before env.Show, so the window appears with the locations part already in place
    // for Primary_PinpointList's menu command.
    InstallMapLocations(*window);
    return env.Show(window);
}

// Builds an opener for one of the four query rows; an empty reportMode gives the two map rows, any
// other text a report row with the stub link installed.
std::function<QWidget*(Env&)> QueryDialog(const char* reportMode, bool singleSubject)
{
    return [=](Env& env) -> QWidget* {
        // These are process-wide globals, so each opening sets all of them again rather than
        // relying on what an earlier row left behind.
        gsReportMode = QString::fromLatin1(reportMode);
        gbSingleSubject = singleSubject;
        // Cleared before opening so HandsNothingBack's aborted check sees only what this dialog
        // did.
        gbTrackQueryAborted = false;
        glReportEmployee = 1;
        glReportVehicle = 1;
        // Only a non-empty mode installs the report link; the map rows run with no link.
        if (*reportMode) env.Keep(std::make_shared<ReportLinkInstalled>());
        // A fixed QDate is passed in place of the current date.
        return env.Show(new frmTrackingParameters(nullptr, QDate(2026, 1, 8)));
    };
}

// In a report mode the frame's close hands nothing back: the report window
// is not called, the query is not marked aborted, and so the print flow
// shows the dialog again.
TitleBar HandsNothingBack()
{
    // Passes with an empty string; fails if the stub link is gone, if it was asked to load, or if
    // the query was marked aborted.
    return {TitleBar::Closes, {}, [](Env&) -> std::string {
                // The dynamic_cast yields null when the installed link is not this file's
                // QueryReportLink.
                auto* link = dynamic_cast<QueryReportLink*>(&GetReportWindowLink());
                if (!link) return "the report window's link is gone";
                if (link->loads != 0) return "the report window's LoadTrackingParameters was called";
                if (gbTrackQueryAborted) return "the query was marked aborted";
                return {};
            }};
}

// The time boxes take digits only: Enter is a character they refuse.
const EnterRule kTimeBoxEnter[] = {
    {"mebStartTime", EnterRule::Chooses,
     [](Env& env, QWidget&) -> std::string {
         // Passes if any box shown during the row carried the numeric-only prompt; the Enter was
         // refused only if that box appeared.
         for (const ShownBox& box : env.boxes)
             if (box.prompt == QLatin1String("Please enter numeric values only!")) return {};
         return "no \"Please enter numeric values only!\"";
     }},
    {"mebStopTime", EnterRule::Chooses,
     [](Env& env, QWidget&) -> std::string {
         // Same check as for the start time box.
         for (const ShownBox& box : env.boxes)
             if (box.prompt == QLatin1String("Please enter numeric values only!")) return {};
         return "no \"Please enter numeric values only!\"";
     }},
};

// A street map of its own for the street map dialogs, kept in env because each dialog is given it
// by reference and needs it to outlive this function.
streetmap::cStreetMap& TownMap(Env& env)
{
    auto& map = env.Keep(std::make_shared<streetmap::cStreetMap>());
    map.SetCacheEnabled(false);
    map.SetDataFolder1(kMapData);
    map.FinishLoading();
    return map;
}

}  // namespace

std::vector<WindowCase> MapWindowRows()
{
    std::vector<WindowCase> rows;
    // The start-up window's Start takes Enter from the name and password boxes.
    rows.push_back({
        .name = "frmSplash_Login",
        .open = [](Env& env) -> QWidget* {
            // The login is asked for after the window is shown, with the user name filled in.
            auto* window = env.Show(new frmSplash);
            window->ShowLogin(QStringLiteral("admin"));
            return window;
        },
        .escape = "cmdExit",
        .titleBar = kTitleBarAsEscape,
        .defaultButton = "cmdOK",
    });
    rows.push_back({
        .name = "frmSplash1_Intro",
        .open = [](Env& env) -> QWidget* { return env.Show(new frmSplash1); },
        .escape = "cmdClose",
        .titleBar = kTitleBarAsEscape,
    });
    rows.push_back({
        .name = "Primary_Map",
        .open = [](Env& env) -> QWidget* { return OpenMainWindow(env); },
        .titleBar = kTitleBarCloses,
    });
    // PinPoint > Display: the list beside the map centres it on the pinpoint clicked.
    rows.push_back({
        .name = "Primary_PinpointList",
        .open = [](Env& env) -> QWidget* {
            // The menu command runs on the shown main window, so the pinpoint list opens beside a
            // loaded map.
            Primary* window = OpenMainWindow(env);
            window->RunMenuCommand(QStringLiteral("mnuCommonLocations"));
            return window;
        },
        .titleBar = kTitleBarCloses,
        .lists = {{"lstFixedLocations", 1, true,
                   [](Env&, QWidget& w, int entry) -> std::string {
                       // The entry's pinpoint number is kept in its UserRole data; the map must be
                       // centred on that pinpoint's stored Longitude.
                       auto* list = Child<QListWidget>(w, "lstFixedLocations");
                       const QVariant number = list->item(entry)->data(Qt::UserRole);
                       const QVariant x = goDatabase->Scalar(
                           QStringLiteral("SELECT Longitude FROM CommonLocations WHERE CommonLocationNumber = ?"),
                           {number});
                       // The static_cast holds because this row's opener returns a Primary.
                       const double centre = static_cast<Primary&>(w).ZelkMap()->CenterX();
                       // A tolerance instead of equality, so a round trip through the map's
                       // coordinates may differ in the last bits; a stored -80.5 against a centre
                       // of -80.5000000001 still passes.
                       if (std::abs(centre - x.toDouble()) > 1e-9)
                           return "the map is not centred on " + list->item(entry)->text().toStdString();
                       return {};
                   }}},
    });
    rows.push_back({
        .name = "frmSpeed_Legend",
        .open = [](Env& env) -> QWidget* { return env.Show(new frmSpeed); },
        .titleBar = kTitleBarCloses,
    });

    // After a date is picked, cmdTrackingSubjects must be enabled; the second check expects it
    // disabled.
    rows.push_back({
        .name = "frmTrackingParameters_MapSingle",
        .open = QueryDialog("", true),
        .escape = "cmdcancelTracking",
        .titleBar = kTitleBarAsEscape,
        .lists = {{"lstDates", 0, true,
                   [](Env&, QWidget& w, int) { return ButtonsEnabled(w, {"cmdTrackingSubjects"}); },
                   [](Env&, QWidget& w) { return ButtonsEnabled(w, {"cmdTrackingSubjects"}, false); }}},
    });
    rows.push_back({
        .name = "frmTrackingParameters_MapRange",
        .open = QueryDialog("", false),
        .escape = "cmdcancelTracking",
        .titleBar = kTitleBarAsEscape,
    });
    // The report rows copy the two time box rules into the row's enter list and use the
    // frame-close check that nothing was handed back.
    rows.push_back({
        .name = "frmTrackingParameters_ReportPrinter",
        .open = QueryDialog("Report-Printer", false),
        .escape = "cmdcancelTracking",
        .titleBar = HandsNothingBack(),
        .enter = {std::begin(kTimeBoxEnter), std::end(kTimeBoxEnter)},
    });
    rows.push_back({
        .name = "frmTrackingParameters_ReportScreen",
        .open = QueryDialog("Report-Screen", false),
        .escape = "cmdcancelTracking",
        .titleBar = HandsNothingBack(),
        .enter = {std::begin(kTimeBoxEnter), std::end(kTimeBoxEnter)},
    });
    rows.push_back({
        .name = "BackupProgressWindow_Copying",
        .open = [](Env& env) -> QWidget* {
            // Report is called once after showing, so the row meets the window while it is
            // copying.
            auto* window = env.Show(new BackupProgressWindow);
            window->Report(1, 10);
            return window;
        },
        .escape = "cmdCancel",
        .titleBar = kTitleBarAsEscape,
    });

    // The street map's own dialogs. Enter from a box or the results of the
    // find dialog is its Go To (a search first, then the result chosen).
    rows.push_back({
        .name = "cFindDialog_City",
        .open = [](Env& env) -> QWidget* {
            // Each find dialog gets a new map from TownMap, so no dialog sees another's search.
            return env.Show(new streetmap::cFindDialog(TownMap(env), streetmap::cFindDialog::eMode::City));
        },
        .escape = "Cancel",
        .titleBar = kTitleBarAsEscape,
        .enterButtons = {"Search", "Go To"},
        .defaultButton = "Go To",
    });
    rows.push_back({
        .name = "cFindDialog_Street",
        .open = [](Env& env) -> QWidget* {
            return env.Show(new streetmap::cFindDialog(TownMap(env), streetmap::cFindDialog::eMode::Street));
        },
        .escape = "Cancel",
        .titleBar = kTitleBarAsEscape,
        .enterButtons = {"Search", "Go To"},
        .defaultButton = "Go To",
    });
    // Results listed: Go To goes to the one chosen.
    rows.push_back({
        .name = "cFindDialog_Found",
        .open = [](Env& env) -> QWidget* {
            auto* dialog = env.Show(new streetmap::cFindDialog(TownMap(env), streetmap::cFindDialog::eMode::City));
            // If no line edit is found, the name stays empty and the search runs on whatever the
            // dialog holds.
            if (auto* name = dialog->findChild<QLineEdit*>()) name->setText(QStringLiteral("Alderbrook"));
            // The button's text includes the mnemonic ampersand, so a match on "Search" alone
            // would click nothing and leave no results listed.
            for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
                if (b->text() == QLatin1String("&Search")) QTest::mouseClick(b, Qt::LeftButton);
            return dialog;
        },
        .escape = "Cancel",
        .titleBar = kTitleBarAsEscape,
        .enterButtons = {"Search", "Go To"},
        .defaultButton = "Go To",
    });
    rows.push_back({
        .name = "cCoordinateDialog_Coordinates",
        .open = [](Env& env) -> QWidget* { return env.Show(new streetmap::cCoordinateDialog); },
        .escape = "Cancel",
        .titleBar = kTitleBarAsEscape,
        .enterButtons = {"OK"},
        .defaultButton = "OK",
    });
    rows.push_back({
        .name = "cRouteDialog_Route",
        .open = [](Env& env) -> QWidget* {
            // The route dialog is given its title and an empty QString as its third argument.
            return env.Show(new streetmap::cRouteDialog(TownMap(env), QStringLiteral("Create Route"), QString()));
        },
        .escape = "Close",
        .titleBar = kTitleBarAsEscape,
        .enterButtons = {"Plan Route"},
        .defaultButton = "Plan Route",
    });
    return rows;
}

}  // namespace windowtable
