// Rows of the unit windows: port settings (view and edit), download,
// real time, and unit maintenance in each task it serves.
#include "tests/windows/WindowTable.h"

#include "core/MessageBox.h"
#include "core/globals.h"
#include "platform/streetmap/cStreetMap.h"
#include "tests/unitlink/FakeTrack.h"
#include "unitlink/RealTimeHost.h"
#include "unitlink/UnitLinkHost.h"
#include "unitlink/frmComSettings.h"
#include "unitlink/frmKTStraightDownload.h"
#include "unitlink/frmReal.h"
#include "unitlink/frmTrackerMaintenance.h"

#include <QPixmap>

namespace windowtable {

namespace {

// No unit on any port: every port names a device that is not there.
void NoPorts(Env& env)
{
    // Each of the eight ports gets its own path under env.File, so no two ports share a device;
    // port 3, for example, names env.File("missing3").
    for (int port = 1; port <= 8; ++port)
        env.Put("Communication", QStringLiteral("Com%1Device").arg(port), env.File(QStringLiteral("missing%1").arg(port)));
    // The other settings the unit windows read are written too, so every row that calls NoPorts
    // opens from the same Communication and Primary values; FieldIMP is a download folder inside
    // the test's own folder, trailing slash included.
    env.Put("Communication", "GPSTransferSpeed", "False");
    env.Put("Primary", "FieldIMP", env.Folder() + "/download/");
}

// A unit library with nothing on the wire, for the length of the window.
struct SilentTrack {
    // startResult is set to 0 before the library is installed, so the window sees that result from
    // its first start call.
    FakeTrack track;
    SilentTrack()
    {
        track.startResult = 0;
        // Installed for as long as the object lives: env.Keep holds it for the window's lifetime,
        // and the destructor uninstalls it so nothing reaches the track once it is destroyed.
        SetTrackLibrary(&track);
    }
    ~SilentTrack() { SetTrackLibrary(nullptr); }
};

// A unit host whose ClearMap does nothing, so the maintenance window can ask for it without a map
// behind it.
class UnitHostStub : public UnitLinkHost {
public:
    void ClearMap(bool) override {}
};

// A real-time host that owns a street map, so ZelkMap returns a live object for as long as env
// keeps the stub; toolbar, menu and location calls are ignored.
class RealTimeHostStub : public RealTimeHost {
public:
    streetmap::cStreetMap map;
    cStreetMap* ZelkMap() override { return &map; }
    QPixmap UnitSymbolPicture() override
    {
        // A fixed 32 by 32 picture filled red gives the window a unit symbol of known size.
        QPixmap picture(32, 32);
        picture.fill(Qt::red);
        return picture;
    }
    void SetToolbarButtonEnabled(int, bool) override {}
    void SetToolbarButtonToolTip(int, const QString&) override {}
    void SetToolbarButtonKey(int, const QString&) override {}
    void SetMenuItemEnabled(const QString&, bool) override {}
    void ShowDisabledMarkLocation(const QString&) override {}
};

// Returns an opener for one maintenance task; [=] copies the three pointers, which name string
// literals that outlive the lambda.
std::function<QWidget*(Env&)> Maintenance(const char* mode, const char* caption, const char* maintCaption = "")
{
    return [=](Env& env) -> QWidget* {
        NoPorts(env);
        // env.Keep holds the shared object and returns a reference to it, so host stays valid
        // while the window uses it.
        env.Keep(std::make_shared<SilentTrack>());
        auto& host = env.Keep(std::make_shared<UnitHostStub>());
        // The two globals are set before the window is constructed, so they are already in place
        // when its constructor runs; an empty maintCaption is written as an empty string.
        gsUnitMaintMode = QString::fromLatin1(mode);
        gsUnitMaintCaption = QString::fromLatin1(maintCaption);
        return env.Show(new frmTrackerMaintenance(QString::fromLatin1(caption), &host));
    };
}

}  // namespace

// The action button of the get, add and set-rate states is the window's
// default button: Enter in a control without a key rule of its own clicks it.
std::vector<WindowCase> UnitRows()
{
    std::vector<WindowCase> rows;
    // Builds one opener per state: with edit true it presses cmdChangeSettings after the window
    // shows, so the walk starts in the editing state.
    const auto portSettings = [](bool edit) {
        return [edit](Env& env) -> QWidget* {
            NoPorts(env);
            auto* window = env.Show(new frmComSettings);
            if (edit) Press(*window, "cmdChangeSettings");
            return window;
        };
    };
    rows.push_back({
        .name = "frmComSettings_View",
        .open = portSettings(false),
        .escape = "cmdClose",
        .titleBar = kTitleBarAsEscape,
    });
    // Escape here must show exactly one box with this title; the walker queues vbNo for it and
    // fails the row if any other box shows.
    rows.push_back({
        .name = "frmComSettings_Edit",
        .open = portSettings(true),
        .escape = "cmdClose",  // captioned "Cancel" while editing
        .escapeAsks = {{"Cancel Changes?", vbNo}},
        .titleBar = kTitleBarAsEscape,
    });
    // Open queues vbOK for the one box that opening shows and fails the row if the boxes opening
    // showed differ in number or title.
    rows.push_back({
        .name = "frmKTStraightDownload_Download",
        .open = [](Env& env) -> QWidget* {
            NoPorts(env);
            env.Keep(std::make_shared<SilentTrack>());
            return env.Show(new frmKTStraightDownload);
        },
        .escape = "cmdExit",
        .titleBar = kTitleBarAsEscape,
        .openAsks = {{"Korvin Tracker Lite", vbOK}},  // no unit answers the download it starts
    });
    // Opened with the real-time host stub kept in env, so the window's map and toolbar calls land
    // on the stub.
    rows.push_back({
        .name = "frmReal_Disconnected",
        .open = [](Env& env) -> QWidget* {
            NoPorts(env);
            env.Keep(std::make_shared<SilentTrack>());
            auto& host = env.Keep(std::make_shared<RealTimeHostStub>());
            return env.Show(new frmReal(host));
        },
        .escape = "cmdStop",  // captioned "Close"
        .titleBar = kTitleBarAsEscape,  // and the same from every other state, Close usable or not
        .openAsks = {{"Warning!", vbOK}},
    });
    // Enter in any control without its own rule must click cmdSetTrackerInfo, and nothing else.
    rows.push_back({
        .name = "frmTrackerMaintenance_Get",
        .open = Maintenance("mnuGetKorvTrack", "Get Unit Serial Number"),
        .escape = "cmdCloseTrackerInformation",
        .titleBar = kTitleBarAsEscape,
        .defaultButton = "cmdSetTrackerInfo",
    });
    // In these two controls Enter instead moves the focus on to the next Tab stop and clicks
    // nothing.
    rows.push_back({
        .name = "frmTrackerMaintenance_Add",
        .open = Maintenance("mnuAddKorvTrack", "Add a Unit"),
        .escape = "cmdCloseTrackerInformation",
        .titleBar = kTitleBarAsEscape,
        .enter = {{"txtUniqueIdentifier", EnterRule::MovesOn}, {"cboDriver", EnterRule::MovesOn}},
        .defaultButton = "cmdSetTrackerInfo",
    });
    // The same mode as the add task, told apart only by the maintenance caption "Set Rate".
    rows.push_back({
        .name = "frmTrackerMaintenance_SetRate",
        .open = Maintenance("mnuAddKorvTrack", "Set Rate", "Set Rate"),
        .escape = "cmdCloseTrackerInformation",
        .titleBar = kTitleBarAsEscape,
        .defaultButton = "cmdSetTrackerInfo",
    });
    // No default button is named for erase, so Enter in its controls must do nothing.
    rows.push_back({
        .name = "frmTrackerMaintenance_Erase",
        .open = Maintenance("Erase", "Erase a Unit"),
        .escape = "cmdCancelerase",
        .titleBar = kTitleBarAsEscape,
    });
    // Entry 1 of the list is clicked and then reached by Space; cmdRemoveTracker must be enabled
    // after the Click and disabled before any click.
    rows.push_back({
        .name = "frmTrackerMaintenance_Remove",
        .open = Maintenance("mnuRemoveKorvTrack", "Remove a Unit"),
        .escape = "cmdCancelTrackerRemoval",
        .titleBar = kTitleBarAsEscape,
        .lists = {{"lstTrackers", 1, true,
                   [](Env&, QWidget& w, int) { return ButtonsEnabled(w, {"cmdRemoveTracker"}); },
                   [](Env&, QWidget& w) { return ButtonsEnabled(w, {"cmdRemoveTracker"}, false); }}},
    });
    // Returned by value; AllRows moves each row into the full table.
    return rows;
}

}  // namespace windowtable
