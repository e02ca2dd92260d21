// Rows of the processing windows: the processing window, its folder chooser
// and the failed-files window.
#include "tests/windows/WindowTable.h"

#include "processing/MainWindowServices.h"
#include "processing/frmFailedFiles.h"
#include "processing/frmGetPathAndFile.h"
#include "processing/frmProcessFile.h"
#include "tests/processing/test_window_fixture.h"

namespace windowtable {

namespace {

// Processing that touches nothing: the rows check keys, not processing.
ProcessingDriver IdleDriver()
{
    // Every callback returns a fixed result: no work, zero from both processing calls, true from
    // the delete, and Skipped as the outcome, so no file is read.
    ProcessingDriver driver;
    driver.ProcessCurrentFile = [](const QString&, const QString&, ProcessingProgress*) { return 0L; };
    driver.ProcessGPSFile = [](const QString&, ProcessingProgress*) { return 0L; };
    driver.DeleteFailedFileEntries = [](const QString&) { return true; };
    driver.LastOutcome = [] { return FileOutcome::Skipped; };
    return driver;
}

frmProcessFile* OpenProcessing(Env& env)
{
    // The fake main window is kept in env because frmProcessFile is given its address and needs it
    // for as long as the row runs.
    auto& main = env.Keep(std::make_shared<windowtest::FakeMainWindow>());
    return env.Show(new frmProcessFile(&main, nullptr, IdleDriver()));
}

// The processing window behind the folder chooser's row.
frmProcessFile* gChooserOwner = nullptr;

}  // namespace

std::vector<WindowCase> ProcessingRows()
{
    std::vector<WindowCase> rows;
    rows.push_back({
        .name = "frmProcessFile_Files",
        .open = [](Env& env) -> QWidget* { return OpenProcessing(env); },
        .escape = "cmdClose",
        .titleBar = kTitleBarAsEscape,
        .lists = {{"ProcessGrid", 1, true,
                   [](Env&, QWidget& w, int entry) -> std::string {
                       // The static_cast holds because this row's opener returns a frmProcessFile.
                       auto& window = static_cast<frmProcessFile&>(w);
                       // The grid's row is the picked entry plus one: entry 1 reads row 2, column
                       // 0, and status panel 1 must show that same text.
                       const QString name = window.CellText(entry + 1, 0);
                       if (window.PanelText(1) != name)
                           return "panel 1 reads \"" + window.PanelText(1).toStdString() + "\", not the picked file";
                       // Only after the panel matches are cmdNow and cmdDelete checked for being
                       // enabled.
                       return ButtonsEnabled(w, {"cmdNow", "cmdDelete"});
                   }}},
        .enterButtons = {"cmdRefresh"},
    });
    rows.push_back({
        .name = "frmGetPathAndFile_Folder",
        .open = [](Env& env) -> QWidget* {
            auto& main = env.Keep(std::make_shared<windowtest::FakeMainWindow>());
            // The owner is kept but never shown; its address goes into gChooserOwner because the
            // title-bar check receives only Env.
            auto& owner = env.Keep(std::make_shared<frmProcessFile>(&main, nullptr, IdleDriver()));
            gChooserOwner = &owner;
            return env.Show(new frmGetPathAndFile(&owner));
        },
        .escape = "cmdCancel",
        // Not Cancel: the processing window goes on as after OK.
        .titleBar = {TitleBar::Closes, {},
                     [](Env&) -> std::string {
                         // Passes when the owner's PathPickCancelled is false, or when no owner
                         // was recorded.
                         return gChooserOwner && gChooserOwner->PathPickCancelled ? "the chooser was cancelled"
                                                                                  : std::string();
                     }},
    });
    rows.push_back({
        .name = "frmFailedFiles_Files",
        .open = [](Env& env) -> QWidget* {
            return env.Show(new frmFailedFiles);
        },
        .escape = "cmdClose",
        .titleBar = kTitleBarAsEscape,
        .lists = {{"lstFilesNotProcessed", 0, true,
                   [](Env&, QWidget& w, int) { return ButtonsEnabled(w, {"cmdDeleteFile", "cmdResubmitFile"}); },
                   [](Env&, QWidget& w) { return ButtonsEnabled(w, {"cmdDeleteFile", "cmdResubmitFile"}, false); }}},
    });
    return rows;
}

}  // namespace windowtable
