/*
 * Builds the main window's command table once and looks entries up by command name. Each entry's
 * SetFirst sets the mode globals and help steps that the target window reads before it opens. Its
 * After runs once the opener returns and receives the main window as a NavigationHost. Every help
 * step passes through RunHelpStep, which drops it when no help panel is installed. Many steps are
 * further limited to a quick card in progress, meaning gsHelpCard is not empty.
 */
#include "mapwindow/NavigationTable.h"

#include "core/HelpSteps.h"
#include "core/globals.h"

namespace {
// A help step taken only while some quick card is in progress.
void StepDuringAnyCard(const std::function<void(HelpSteps&)>& step)
{
    // Any card will do here, unlike entries that compare gsHelpCard against one named card.
    if (!gsHelpCard.isEmpty()) RunHelpStep(step);
}

std::vector<NavigationEntry> MakeTable()
{
    auto nothing = [] {};
    auto noAfter = [](NavigationHost&) {};
    // Each call gives a closure that holds its own copy of the mode. The user being edited is
    // always the current user, and the caller is always "Primary".
    auto changeUser = [](const QString& mode) {
        return [mode] {
            gsChangeCaller = QStringLiteral("Primary");
            gsChangeMode = mode;
            glEditUserID = glUserID;
            gsEditUserName = gsUserName;
        };
    };
    std::vector<NavigationEntry> t;
    t.push_back({"mnuRealTime", "mnuRealTime", nothing, "", false,
                 [](NavigationHost&) { StepDuringAnyCard([](HelpSteps& h) { h.DisplayRealTime2(); }); }});
    t.push_back({"mnuReports", "mnuReports", nothing, "", true, [](NavigationHost& host) { host.SetNormalPointer(); }});
    t.push_back({"mnuCommonLocationRecords", "mnuCommonLocationRecords",
                 [] {
                     // Only the "DefineAPinpoint" card takes this step.
                     if (gsHelpCard == QLatin1String("DefineAPinpoint"))
                         RunHelpStep([](HelpSteps& h) { h.DefineAPinpoint(); });
                 },
                 "", true,
                 [](NavigationHost& host) {
                     // The locations' opener refreshes the pinpoints on the map itself.
                     host.SetMenuItemEnabled(QStringLiteral("mnuCommonLocationRecords"), true);
                     host.Form_Activate();
                 }});
    t.push_back({"mnuTarget", "mnuTarget", nothing, "", true, noAfter});
    t.push_back({"mnuRelocateMapData", "mnuRelocateMapData", nothing, "", true, noAfter});
    t.push_back({"mnuDownloadKorvinTracker", "mnuDownloadKorvinTracker",
                 [] {
                     StepDuringAnyCard([](HelpSteps& h) { h.frmDownloadCmdExit(); });
                     gsDownloadMode = QStringLiteral("DOWNLOAD");
                 },
                 "Route Download", true, noAfter});
    // The toolbar variant shares the opener, caption and download mode of the menu item but takes
    // no help step.
    t.push_back({"Toolbar1:Download", "mnuDownloadKorvinTracker",
                 [] { gsDownloadMode = QStringLiteral("DOWNLOAD"); }, "Route Download", true, noAfter});
    t.push_back({"mnuView", "mnuView",
                 [] { StepDuringAnyCard([](HelpSteps& h) { h.UpdateTxtHelp(QStringLiteral("mnuView")); }); }, "",
                 true, [](NavigationHost& host) {
                     host.Form_Activate();
                     StepDuringAnyCard([](HelpSteps& h) { h.UpdateTxtHelp(QStringLiteral("AfterMnuView")); });
                 }});
    t.push_back({"mnuAddTracker", "mnuAddTracker",
                 [] {
                     // Add a Unit and Set Rate set the same mode, so clearing the caption keeps a
                     // "Set Rate" caption from carrying over.
                     gsUnitMaintCaption.clear();
                     gsUnitMaintMode = QStringLiteral("mnuAddKorvTrack");
                     StepDuringAnyCard([](HelpSteps& h) { h.UpdateTxtHelp(QStringLiteral("mnuAddUnit")); });
                 },
                 "Add a Unit", true, noAfter});
    // Remove and Erase leave gsUnitMaintCaption as it was.
    t.push_back({"mnuRemoveTracker", "mnuRemoveTracker",
                 [] { gsUnitMaintMode = QStringLiteral("mnuRemoveKorvTrack"); }, "Remove a Unit", true, noAfter});
    t.push_back({"mnuEraseTracker", "mnuEraseTracker", [] { gsUnitMaintMode = QStringLiteral("Erase"); },
                 "Erase a Unit", false, noAfter});
    t.push_back({"mnuSetComPort", "mnuSetComPort",
                 [] { StepDuringAnyCard([](HelpSteps& h) { h.SetCommunicationPort(); }); }, "", true, noAfter});
    t.push_back({"mnuCollection", "mnuCollection",
                 [] {
                     // The shared add mode is told apart from Add a Unit only by this caption.
                     gsUnitMaintMode = QStringLiteral("mnuAddKorvTrack");
                     gsUnitMaintCaption = QStringLiteral("Set Rate");
                     if (gsHelpCard == QLatin1String("SetCollRate"))
                         RunHelpStep([](HelpSteps& h) { h.PrimarySetCollRate(); });
                 },
                 "Set Rate", true, noAfter});
    t.push_back({"mnuGetSerialNumber", "mnuGetSerialNumber",
                 [] {
                     gsUnitMaintCaption.clear();
                     gsUnitMaintMode = QStringLiteral("mnuGetKorvTrack");
                 },
                 "Get Unit Serial Number", true, noAfter});
    t.push_back({"mnuDatabasePurge", "mnuDatabasePurge", nothing, "", true, noAfter});
    t.push_back({"mnuChangeUserName", "mnuChangeUserName", changeUser(QStringLiteral("UserName")), "", true,
                 noAfter});
    t.push_back({"mnuChangePassword", "mnuChangePassword", changeUser(QStringLiteral("Password")), "", true,
                 noAfter});
    t.push_back({"mnuTopic", "mnuTopic", nothing, "", false, noAfter});
    t.push_back({"mnuTraining", "mnuTraining", nothing, "", false, noAfter});
    t.push_back({"mnuAbout", "mnuAbout", nothing, "", true, noAfter});
    return t;
}
}  // namespace

const std::vector<NavigationEntry>& NavigationTable()
{
    // A function-local static is built on first use, so pointers from FindNavigationEntry stay
    // valid for the rest of the program.
    static const std::vector<NavigationEntry> table = MakeTable();
    return table;
}

const NavigationEntry* FindNavigationEntry(const QString& command)
{
    // This is a linear scan, and the first entry whose Command matches wins.
    for (const NavigationEntry& entry : NavigationTable())
        if (entry.Command == command) return &entry;
    return nullptr;
}

void RunHelpStep(const std::function<void(HelpSteps&)>& step)
{
    // When GetHelpSteps gives null, the step is dropped without running.
    if (HelpSteps* help = GetHelpSteps()) step(*help);
}
