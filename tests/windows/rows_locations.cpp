// Rows of the location windows: the PinPoint records in each state, the
// area deviation and the map-data relocation.
#include "tests/windows/WindowTable.h"

#include "core/MessageBox.h"
#include "core/globals.h"
#include "locations/PinpointRecordsHost.h"
#include "locations/frmCommonLocations.h"
#include "locations/frmRelocateMapData.h"
#include "locations/frmTarget.h"

namespace windowtable {

namespace {

class PinpointHostStub : public PinpointRecordsHost {
public:
    void SetToolbarButtonEnabled(int, bool) override {}
    void SetMenuItemEnabled(const QString&, bool) override {}
    void RemoveFixedLocationSymbols() override {}
};

std::function<QWidget*(Env&)> PinpointRecords(const char* press)
{
    return [press](Env& env) -> QWidget* {
        auto& host = env.Keep(std::make_shared<PinpointHostStub>());
        auto* window = env.Show(new frmCommonLocations(&host));
        if (press) Press(*window, press);
        return window;
    };
}

// Closed from an edit: nothing of it reached the table.
std::string NothingStored(Env& env)
{
    return env.DatabaseTouched() ? "the table was written" : std::string();
}

// The degrees the area deviation list writes for each of its entries.
const char* const kDeviationDegrees[] = {"0.0002", "0.0005", "0.0007", "0.0009", "0.0011", "0.0013",
                                         "0.0015", "0.0017", "0.0020", "0.0023", "0.0029", "0.0035"};

}  // namespace

std::vector<WindowCase> LocationRows()
{
    std::vector<WindowCase> rows;
    rows.push_back({
        .name = "frmCommonLocations_Browse",
        .open = PinpointRecords(nullptr),
        .escape = "cmdLocationClose",
        .titleBar = kTitleBarAsEscape,
    });
    for (const char* state : {"Edit", "Add"}) {
        rows.push_back({
            .name = std::string("frmCommonLocations_") + state,
            .open = PinpointRecords(state == std::string("Edit") ? "cmdLocationEdit" : "cmdLocationAdd"),
            .escape = "cmdLocationCancel",
            .escapeAsks = {{"Cancel Changes?", vbNo}},
            // Closes from every screen: the edit is given up on Cancel's Yes.
            .titleBar = {TitleBar::Closes, {{"Cancel Changes?", vbYes}}, NothingStored},
            // The name and address fields send Enter on as a Tab.
            .enter = {{"txtLocationName", EnterRule::MovesOn},
                      {"txtLocationAddress1", EnterRule::MovesOn},
                      {"txtLocationAddress2", EnterRule::MovesOn},
                      {"txtLocationCity", EnterRule::MovesOn}},
        });
    }
    rows.push_back({
        .name = "frmCommonLocations_Search",
        .open = PinpointRecords("cmdLocationSearch"),
        .escape = "cmdCancelCrit",
        .titleBar = kTitleBarCloses,
    });

    // A stored deviation off the scale: no entry is selected until the user
    // picks one, and the pick is written at once.
    rows.push_back({
        .name = "frmTarget_Deviation",
        .open = [](Env& env) -> QWidget* {
            gdTargetAreaDeviation = 0.0008;
            return env.Show(new frmTarget);
        },
        .escape = "cmdClose",
        .titleBar = kTitleBarAsEscape,
        .lists = {{"lstTarget", 3, true,
                   [](Env& env, QWidget&, int entry) -> std::string {
                       const QString stored = env.Setting("GPS", "GPSTargetAreaDeviation");
                       if (stored != QLatin1String(kDeviationDegrees[entry]))
                           return "the settings file holds " + stored.toStdString() + ", not " + kDeviationDegrees[entry];
                       return {};
                   },
                   [](Env& env, QWidget&) -> std::string {
                       const QString stored = env.Setting("GPS", "GPSTargetAreaDeviation");
                       return stored == QLatin1String("0.0008") ? std::string()
                                                                 : "the settings file holds " + stored.toStdString();
                   }}},
    });
    rows.push_back({
        .name = "frmRelocateMapData_Drive",
        .open = [](Env& env) -> QWidget* { return env.Show(new frmRelocateMapData); },
        .escape = "Command8",
        .titleBar = kTitleBarAsEscape,
    });
    return rows;
}

}  // namespace windowtable
